#include "GameLayoutRig.h"
#include "KeysComing.h"
#include "support/AccessibilityBridge.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomView.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Where the log's links stand when the keyboard comes to it.
enum class Links { none, aboveOnly, belowOnly, inView };

void ignoreEvents(QAccessibleEvent*) { }

const QString kFirstLink = QStringLiteral("mud-cmd:look");
const QString kLastLink = QStringLiteral("mud-cmd:sit");

// Plain lines, as four `say`s and what came before them bring.
void sayLines(WorldState& world, int count)
{
    for (int i = 0; i < count; ++i)
        world.appendOutput(OutputType::communication(QStringLiteral("say_self")),
                           QStringLiteral("You say, 'line %1 of the evening'").arg(i + 1));
}

void linkLine(WorldState& world)
{
    world.appendOutput(OutputType::plain(),
                       QStringLiteral("A bench by the fountain. {cmd:look}Look about{/cmd} or {cmd:sit}sit down{/cmd}."));
}

} // namespace

Q_DECLARE_METATYPE(Links)

// The keyboard comes to the game log by Tab or Shift+Tab as the player walks the screen,
// and the log stays where it was: on its newest line, as a rule, with the first link in
// view taking the keys (the last going backwards), or the log itself when none is.
class TestLogTabKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = startKeyTests(ignoreEvents))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void cleanupTestCase() { accessibilitybridge::stop(); }

    void enteringKeepsTheView_data();
    void enteringKeepsTheView();
};

void TestLogTabKeys::enteringKeepsTheView_data()
{
    QTest::addColumn<Links>("links");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<bool>("bridge");
    const struct {
        const char* name;
        Links links;
    } cases[] = {{"no links", Links::none},
                 {"links above the view", Links::aboveOnly},
                 {"links below the view", Links::belowOnly},
                 {"links in view", Links::inView}};
    for (const auto& each : cases) {
        for (const bool backwards : {false, true}) {
            for (const bool bridge : {false, true})
                QTest::addRow("%s, %s, bridge %s", each.name, backwards ? "Shift+Tab" : "Tab", bridge ? "on" : "off")
                    << each.links << backwards << bridge;
        }
    }
}

void TestLogTabKeys::enteringKeepsTheView()
{
    QFETCH(Links, links);
    QFETCH(bool, backwards);
    QFETCH(bool, bridge);
    QAccessible::setActive(bridge);
    GameLayoutRig rig;
    GameLayout& layout = rig.make(QSize(1100, 760));
    QVERIFY(windowtest::showActive(&layout, QSize(1100, 760)));
    auto* command = layout.findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QVERIFY(command);
    command->setFocus();
    OutputLogView* log = qobject_cast<RoomView*>(layout.roomView())->outputLog();
    OutputLogCanvas* canvas = log->canvas();
    QScrollBar* bar = log->scrollArea()->verticalScrollBar();
    WorldState& world = rig.sample.world;

    // The scrollback as the player left it: a dozen lines played, the view following.
    if (links == Links::aboveOnly)
        linkLine(world);
    sayLines(world, 12);
    if (links == Links::belowOnly || links == Links::inView)
        linkLine(world);
    if (links == Links::inView)
        sayLines(world, 1);
    const qint64 newest = world.outputLog->constLast().id;
    QTRY_VERIFY(log->isEntryVisible(newest));
    QVERIFY(bar->maximum() > 0);
    // Below only: the player read back to the top of the log before leaving it.
    if (links == Links::belowOnly) {
        bar->setValue(0);
        QVERIFY(!log->isEntryVisible(newest));
    }
    QCoreApplication::processEvents();
    const int before = bar->value();

    // Tab (or Shift+Tab) from the empty command field, stop by stop, to the log; no stop
    // on the way moves it.
    QWindow* window = layout.windowHandle();
    for (int step = 0; step < 150 && QApplication::focusWidget() != canvas; ++step) {
        QTest::keyClick(window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(bar->value(), before);
    }
    QCOMPARE(QApplication::focusWidget(), canvas);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), before);

    switch (links) {
    case Links::inView:
        QCOMPARE(canvas->focusedLinkUrl(), backwards ? kLastLink : kFirstLink);
        QVERIFY(QRect(0, bar->value(), canvas->width(), log->scrollArea()->viewport()->height())
                    .contains(canvas->focusedLinkRect()));
        break;
    case Links::none:
    case Links::aboveOnly:
    case Links::belowOnly:
        QCOMPARE(canvas->focusedLink(), std::nullopt);
        QCOMPARE(canvas->accessibleName(), QStringLiteral("Game log"));
        break;
    }
    if (links != Links::belowOnly)
        QVERIFY(log->isEntryVisible(newest));
    if (bridge) {
        // A screen reader starts at the newest line, which is the one in view.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(canvas);
        QVERIFY(node && node->textInterface());
        int start = -1;
        int end = -1;
        const QString atCaret = node->textInterface()->textAtOffset(node->textInterface()->cursorPosition(),
                                                                     QAccessible::LineBoundary, &start, &end);
        QCOMPARE(atCaret.trimmed(), canvas->rowText(canvas->rowCount() - 1));
    }

    // It holds while the view settles and its rows are laid out.
    QTest::qWait(2 * static_cast<int>(OutputLogView::kScrollDelay.count()));
    QCOMPARE(bar->value(), before);
    // Leaving the log moves it no more than coming to it did.
    QTest::keyClick(window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    if (links == Links::inView)
        QTest::keyClick(window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(QApplication::focusWidget() != canvas);
    QCOMPARE(bar->value(), before);

    if (!bridge && !backwards && (links == Links::inView || links == Links::aboveOnly)) {
        command->setFocus();
        for (int step = 0; step < 150 && QApplication::focusWidget() != canvas; ++step)
            QTest::keyClick(window, Qt::Key_Tab);
        const QRect shown(log->scrollArea()->mapTo(&layout, QPoint()), log->scrollArea()->size());
        QVERIFY(layout.rect().contains(shown));
        QVERIFY(!screentest::writeScreenshot(&layout, QStringLiteral("log_tab_keys"),
                                             links == Links::inView ? QStringLiteral("log_entered_on_a_link_in_view")
                                                                    : QStringLiteral("log_entered_with_links_above"))
                     .isEmpty());
    }
    QVERIFY_ACCESSIBLE(&layout);
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestLogTabKeys)
#include "TestLogTabKeys.moc"
