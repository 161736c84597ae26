/*
 * Checks how the keyboard moves through the links in the output log. The pure functions
 * loglinks::step and loglinks::enter are tested first against tables that give the number of links
 * in each row. Each table row also gives a starting Position or none, and a direction. A real
 * OutputLogView then gets lines with {cmd:...} mark-up, and the test drives its canvas with Tab,
 * Backtab, Return and Space. A QSignalSpy on linkActivated records what the keys follow, and the
 * test checks the focused link's URL, rectangle and accessible name.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/game/GameBackdrop.h"
#include "ui/game/LogLinkFocus.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using loglinks::Position;

// These declarations let addColumn and QFETCH carry Position and std::optional<Position> in
// QVariant; without them the data columns would not compile.
Q_DECLARE_METATYPE(Position)
Q_DECLARE_METATYPE(std::optional<Position>)

namespace {

// Returns a set optional, so that a data row reads at(1, 0) for a link and
// std::optional<Position>() for none.
std::optional<Position> at(qsizetype row, qsizetype link)
{
    return Position {row, link};
}

} // namespace

// The keyboard's way through the links of the output log: the order Tab walks, where it
// enters, following a link with Return, the ring and the name a screen reader hears.
class TestLogLinkFocus final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void step_data()
    {
        QTest::addColumn<QList<qsizetype>>("counts");
        QTest::addColumn<std::optional<Position>>("from");
        QTest::addColumn<bool>("next");
        QTest::addColumn<std::optional<Position>>("expected");
        // Rows 0 and 2 have no links, so the only links are (1, 0), (1, 1) and (3, 0), in that
        // order.
        const QList<qsizetype> log {0, 2, 0, 1};
        // With no starting link, going forward lands on the first link and going backward on the
        // last.
        QTest::addRow("first of all") << log << std::optional<Position>() << true << at(1, 0);
        QTest::addRow("last of all") << log << std::optional<Position>() << false << at(3, 0);
        QTest::addRow("within a row") << log << at(1, 0) << true << at(1, 1);
        // Rows with a count of 0 are skipped, so from (1, 1) the next link is (3, 0).
        QTest::addRow("over an empty row") << log << at(1, 1) << true << at(3, 0);
        QTest::addRow("back over an empty row") << log << at(3, 0) << false << at(1, 1);
        // Stepping off either end gives an empty optional and does not wrap around.
        QTest::addRow("past the end") << log << at(3, 0) << true << std::optional<Position>();
        QTest::addRow("before the start") << log << at(1, 0) << false << std::optional<Position>();
        QTest::addRow("no links") << QList<qsizetype> {0, 0} << std::optional<Position>() << true
                                  << std::optional<Position>();
        QTest::addRow("empty log") << QList<qsizetype> {} << std::optional<Position>() << false
                                   << std::optional<Position>();
        // Row 9 is past the four counted rows, yet stepping forward still ends on the first link,
        // (1, 0).
        QTest::addRow("row gone") << log << at(9, 0) << true << at(1, 0);
    }
    void step()
    {
        QFETCH(QList<qsizetype>, counts);
        QFETCH(std::optional<Position>, from);
        QFETCH(bool, next);
        QFETCH(std::optional<Position>, expected);
        QCOMPARE(loglinks::step(counts, from, next), expected);
    }

    // Entering takes the first link in view (the last going backwards) and never one
    // out of view, which would scroll the log; with none in view the log itself has the keys.
    void enter_data()
    {
        QTest::addColumn<QList<qsizetype>>("counts");
        QTest::addColumn<qsizetype>("firstRow");
        QTest::addColumn<qsizetype>("lastRow");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QList<Position>>("cut");
        QTest::addColumn<std::optional<Position>>("expected");
        // The links here are (0, 0), (2, 0), (2, 1) and (4, 0).
        const QList<qsizetype> log {1, 0, 2, 0, 1, 0};
        // With rows 1 to 3 in view, only (2, 0) and (2, 1) can be entered; (0, 0) and (4, 0) are
        // outside the view.
        QTest::addRow("first in view") << log << qsizetype(1) << qsizetype(3) << true << QList<Position>() << at(2, 0);
        QTest::addRow("last in view") << log << qsizetype(1) << qsizetype(3) << false << QList<Position>() << at(2, 1);
        // Only row 5 is in view and it has no links, so nothing is entered in either direction.
        QTest::addRow("links above the view only")
            << log << qsizetype(5) << qsizetype(5) << true << QList<Position>() << std::optional<Position>();
        QTest::addRow("links above the view only, backwards")
            << log << qsizetype(5) << qsizetype(5) << false << QList<Position>() << std::optional<Position>();
        QTest::addRow("links below the view only")
            << log << qsizetype(1) << qsizetype(1) << true << QList<Position>() << std::optional<Position>();
        QTest::addRow("links below the view only, backwards")
            << log << qsizetype(1) << qsizetype(1) << false << QList<Position>() << std::optional<Position>();
        // (2, 0) is only partly shown at the top, so going forward enters (2, 1) instead.
        QTest::addRow("link cut at the top") << log << qsizetype(2) << qsizetype(4) << true
                                             << QList<Position> {Position {2, 0}} << at(2, 1);
        QTest::addRow("link cut at the bottom") << log << qsizetype(0) << qsizetype(4) << false
                                                << QList<Position> {Position {4, 0}} << at(2, 1);
        // Row 5 has no links and (4, 0) is cut, so no link in rows 4 to 5 qualifies.
        QTest::addRow("only link cut") << log << qsizetype(4) << qsizetype(5) << true
                                       << QList<Position> {Position {4, 0}} << std::optional<Position>();
        // lastRow 9 runs past the six rows, and going backward still finds (4, 0).
        QTest::addRow("rows past the end") << log << qsizetype(4) << qsizetype(9) << false << QList<Position>()
                                           << at(4, 0);
        QTest::addRow("empty log") << QList<qsizetype> {} << qsizetype(0) << qsizetype(0) << true << QList<Position>()
                                   << std::optional<Position>();
    }
    void enter()
    {
        QFETCH(QList<qsizetype>, counts);
        QFETCH(qsizetype, firstRow);
        QFETCH(qsizetype, lastRow);
        QFETCH(bool, next);
        QFETCH(QList<Position>, cut);
        QFETCH(std::optional<Position>, expected);
        // A position counts as in view unless the data row lists it in cut.
        const auto inView = [&cut](const Position& position) { return !cut.contains(position); };
        QCOMPARE(loglinks::enter(counts, firstRow, lastRow, next, inView), expected);
    }

    void keyboardFollowsLinks()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world(scheduler, settings.settings());
        // This line has no links, so the Tab order is buy some bread, then sit down, then Wave
        // back.
        world.appendOutput(OutputType::plain(), QStringLiteral("A quiet line."));
        world.appendOutput(OutputType::plain(), QStringLiteral("You could {cmd:buy%20bread}buy some bread{/cmd} or "
                                                               "{cmd:sit}sit down{/cmd}."));
        world.appendOutput(OutputType::plain(), QStringLiteral("The baker waves. {cmd:wave}Wave back{/cmd}"));
        QWidget window;
        fillWithGameBackground(window, Theme::background());
        OutputLogView log(world, scheduler, &window);
        log.setExpanded(true);
        window.resize(520, 260);
        log.resize(520, 260);
        window.show();
        // The window is made active so that setFocus can take effect, and QTRY_VERIFY then waits
        // for it.
        QApplication::setActiveWindow(&window);
        OutputLogCanvas* canvas = log.canvas();
        QCOMPARE(canvas->focusPolicy(), Qt::TabFocus);
        QSignalSpy activated(&log, &OutputLogView::linkActivated);

        // Entering by Tab takes the first link in view. The canvas reports it as a mud-cmd: URL
        // with the %20 left as it is, and names it "Link: " followed by the link's text.
        canvas->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(canvas->hasFocus());
        QCOMPARE(canvas->focusedLinkUrl(), QStringLiteral("mud-cmd:buy%20bread"));
        QCOMPARE(canvas->accessibleName(), QStringLiteral("Link: buy some bread"));
        QVERIFY(canvas->focusedLinkRect().isValid());
        screentest::writeScreenshot(&window, QStringLiteral("game"), QStringLiteral("log_link_focus"));

        // Tab moves to the next link inside the log rather than moving focus out of it.
        QTest::keyClick(canvas, Qt::Key_Tab);
        QCOMPARE(canvas->focusedLinkUrl(), QStringLiteral("mud-cmd:sit"));
        // Return emits linkActivated once, with the focused link's URL as its first argument.
        QTest::keyClick(canvas, Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), QStringLiteral("mud-cmd:sit"));
        QTest::keyClick(canvas, Qt::Key_Tab);
        // Space follows a link the same way Return does.
        QTest::keyClick(canvas, Qt::Key_Space);
        QCOMPARE(activated.last().first().toString(), QStringLiteral("mud-cmd:wave"));
        // Backtab goes back to the previous link, sit.
        QTest::keyClick(canvas, Qt::Key_Backtab);
        QCOMPARE(canvas->focusedLinkUrl(), QStringLiteral("mud-cmd:sit"));

        // Leaving forgets the link and the name.
        canvas->clearFocus();
        // Once focus is gone, no link is focused and the accessible name is the log's own name
        // again.
        QVERIFY(!canvas->focusedLink());
        QCOMPARE(canvas->accessibleName(), QStringLiteral("Game log"));
        QVERIFY_ACCESSIBLE(&window);
    }

    // The log is a Tab stop with or without links, so that it can be reviewed; a click
    // never takes the keyboard from the command field.
    void aLogWithoutLinksIsAStopToo()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world(scheduler, settings.settings());
        world.appendOutput(OutputType::plain(), QStringLiteral("Nothing to follow here."));
        // This view has no parent window and is never shown, so only its focus policy is checked.
        OutputLogView log(world, scheduler);
        QCOMPARE(log.canvas()->focusPolicy(), Qt::TabFocus);
        world.appendOutput(OutputType::plain(), QStringLiteral("{cmd:look}Look{/cmd}"));
        // A link arriving leaves the policy at Qt::TabFocus, so the log stays a Tab stop that a
        // click does not focus.
        QCOMPARE(log.canvas()->focusPolicy(), Qt::TabFocus);
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests in this class need.
QTEST_MAIN(TestLogLinkFocus)
#include "TestLogLinkFocus.moc"
