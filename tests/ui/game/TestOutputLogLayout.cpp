#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "support/UnbrokenText.h"
#include "ui/game/GameBackdrop.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextLayout.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QVariantAnimation>

#include <memory>

// The log over a large scrollback: only the rows near the part in view are laid out (and
// their layouts kept), heights put right as rows are laid out leave the view where the
// player had it, and the keyboard can scroll a focused log.
namespace {

enum class Fill { shortLines, unbrokenAtCap, wordsAtCap };

// Words of uneven lengths: wrapping leaves ragged lines, so estimated heights are short.
QString words(int seed, qsizetype length)
{
    QString row;
    row.reserve(length + 40);
    for (int word = 0; row.size() < length; ++word)
        row += QStringLiteral("x").repeated(3 + (word * 7 + seed) % 23) + QLatin1Char(' ');
    return row;
}

QFont logFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(OutputLogCanvas::kFontPx);
    return font;
}

constexpr qsizetype kEntryChars = WorldState::kMaxOutputEntryBytes / qsizetype(sizeof(QChar));

void fill(WorldState& world, Fill kind)
{
    if (kind == Fill::shortLines) {
        for (int i = 0; i < WorldState::kMaxOutputEntries; ++i)
            world.appendOutput(OutputType::plain(), QStringLiteral("Line %1 of the scrollback, a short one.").arg(i));
        return;
    }
    // Until the byte cap makes the oldest rows leave.
    for (int i = 0; world.outputLog->isEmpty() || world.outputLog->first().id == 0; ++i)
        world.appendOutput(OutputType::paged(), kind == Fill::unbrokenAtCap ? unbrokenText(i, kEntryChars) : words(i, kEntryChars));
}

// A log view in a window of the game's background, expanded.
struct LogWindow {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QWidget window;
    std::unique_ptr<OutputLogView> log;

    void build(int width = 640)
    {
        fillWithGameBackground(window, Theme::background());
        log = std::make_unique<OutputLogView>(world, scheduler, &window);
        log->setExpanded(true);
        window.resize(width, OutputLogView::kExpandedHeightPx + 24);
        log->resize(window.size());
    }
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    // Lets queued layout passes and paints run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QScrollBar* bar() const { return log->scrollArea()->verticalScrollBar(); }
    int viewHeight() const { return log->scrollArea()->viewport()->height(); }
    OutputLogCanvas* canvas() const { return log->canvas(); }
    // Rows reaching into the part in view and the layout margin around it.
    qsizetype rowsNearView() const
    {
        const QRect near(0, bar()->value() - OutputLogCanvas::kLayoutMarginPx, canvas()->width(),
                         viewHeight() + 2 * OutputLogCanvas::kLayoutMarginPx + 1);
        qsizetype count = 0;
        for (qsizetype i = 0; i < canvas()->rowCount(); ++i)
            count += canvas()->rowRect(canvas()->rowId(i)).intersects(near) ? 1 : 0;
        return count;
    }
    // The entry at the view's top and how far the view's top is into it.
    std::pair<qint64, int> topRow() const
    {
        for (qsizetype i = 0; i < canvas()->rowCount(); ++i) {
            const QRect row = canvas()->rowRect(canvas()->rowId(i));
            if (row.bottom() >= bar()->value())
                return {canvas()->rowId(i), bar()->value() - row.top()};
        }
        return {-1, 0};
    }
};

} // namespace

Q_DECLARE_METATYPE(Fill)

class TestOutputLogLayout final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void onlyRowsNearTheViewAreLaidOut_data()
    {
        QTest::addColumn<Fill>("kind");
        QTest::addRow("500 short lines") << Fill::shortLines;
        QTest::addRow("8 MiB of unbroken rows") << Fill::unbrokenAtCap;
        QTest::addRow("8 MiB of rows with words") << Fill::wordsAtCap;
    }
    void onlyRowsNearTheViewAreLaidOut()
    {
        QFETCH(Fill, kind);
        LogWindow w;
        fill(w.world, kind);
        w.build();
        // Built before it is shown, the log has no width yet: nothing is laid out.
        QCOMPARE(w.canvas()->layoutsMade(), 0);
        w.show();
        const qsizetype afterShow = w.canvas()->layoutsMade();
        QVERIFY(afterShow > 0);
        QVERIFY2(afterShow <= w.rowsNearView(), qPrintable(QStringLiteral("%1 laid out, %2 near the view")
                                                                .arg(afterShow)
                                                                .arg(w.rowsNearView())));
        QVERIFY(w.canvas()->isRowLaidOut(0));

        // A new width lays out the rows in view again, not the scrollback.
        w.window.resize(480, w.window.height());
        w.log->resize(w.window.size());
        w.settle();
        const qsizetype forResize = w.canvas()->layoutsMade() - afterShow;
        QVERIFY(forResize > 0);
        QVERIFY2(forResize <= w.rowsNearView(), qPrintable(QString::number(forResize)));

        // The bottom of the log is laid out when scrolled to; the layouts kept stay few.
        w.bar()->setValue(w.bar()->maximum());
        w.settle();
        QVERIFY(w.canvas()->isRowLaidOut(w.canvas()->rowCount() - 1));
        if (kind != Fill::shortLines)
            QVERIFY2(w.canvas()->keptLayoutCount() < 16, qPrintable(QString::number(w.canvas()->keptLayoutCount())));

        // A new width at the bottom lays out the rows that show there, once: not first where
        // a paint finds them at their estimated places.
        const auto rowsShowing = [&] {
            const QRect view(0, w.bar()->value(), w.canvas()->width(), w.viewHeight());
            qsizetype count = 0;
            for (qsizetype i = 0; i < w.canvas()->rowCount(); ++i)
                count += w.canvas()->rowRect(w.canvas()->rowId(i)).intersects(view) ? 1 : 0;
            return count;
        };
        const qsizetype beforeBottomResize = w.canvas()->layoutsMade();
        w.window.resize(600, w.window.height());
        w.log->resize(w.window.size());
        w.settle();
        QCOMPARE(w.bar()->value(), w.bar()->maximum());
        if (kind != Fill::shortLines)
            QCOMPARE(w.canvas()->layoutsMade() - beforeBottomResize, rowsShowing());

        // A long row just below the view waits until it shows; a short one does not.
        const qsizetype below = w.canvas()->rowCount() / 2;
        const qint64 belowId = w.canvas()->rowId(below);
        QVERIFY(!w.canvas()->isRowLaidOut(below));
        // The view on the row above it first, so that its height no longer moves.
        for (int round = 0; round < 2; ++round) {
            w.bar()->setValue(w.canvas()->rowRect(belowId).top() - w.viewHeight() - OutputLogCanvas::kLayoutMarginPx / 2);
            w.settle();
        }
        QVERIFY(w.canvas()->rowRect(belowId).top() > w.bar()->value() + w.viewHeight());
        QVERIFY(w.canvas()->rowRect(belowId).top() <= w.bar()->value() + w.viewHeight() + OutputLogCanvas::kLayoutMarginPx);
        QCOMPARE(w.canvas()->isRowLaidOut(below), kind == Fill::shortLines);
        screentest::writeScreenshot(&w.window, QStringLiteral("game"),
                                    QStringLiteral("log_full_scrollback_%1").arg(int(kind)));
    }

    void theViewStaysPutAsHeightsArePutRight_data()
    {
        QTest::addColumn<bool>("atBottom");
        QTest::addRow("at the bottom") << true;
        QTest::addRow("in the middle") << false;
    }
    void theViewStaysPutAsHeightsArePutRight()
    {
        QFETCH(bool, atBottom);
        LogWindow w;
        // Ragged rows of a few hundred characters: their estimates fall short.
        for (int i = 0; i < 200; ++i)
            w.world.appendOutput(OutputType::plain(), QStringLiteral("%1: ").arg(i) + words(i, 300 + (i % 5) * 90));
        w.build();
        w.show();
        const int middle = w.bar()->maximum() / 2;
        w.bar()->setValue(atBottom ? w.bar()->maximum() : middle);
        w.settle();
        const std::pair<qint64, int> top = w.topRow();
        QVERIFY(top.first >= 0);
        if (atBottom)
            QCOMPARE(w.bar()->value(), w.bar()->maximum());

        // A new width: every height is an estimate until the rows in view are laid out.
        for (const int width : {520, 700, 430}) {
            w.window.resize(width, w.window.height());
            w.log->resize(w.window.size());
            w.settle();
            if (atBottom) {
                QCOMPARE(w.bar()->value(), w.bar()->maximum());
                QVERIFY(w.log->isEntryVisible(w.world.outputLog->last().id));
            } else {
                QCOMPARE(w.topRow().first, top.first);
                QVERIFY2(std::abs(w.topRow().second) <= 2 * w.canvas()->rowRect(top.first).height(),
                         qPrintable(QString::number(w.topRow().second)));
            }
        }

        // Scrolling up brings rows never laid out into view; the row the player scrolled
        // to stays at the top while they are.
        w.bar()->setValue(w.bar()->value() - 3 * w.viewHeight());
        const std::pair<qint64, int> scrolledTo = w.topRow();
        const qsizetype before = w.canvas()->layoutsMade();
        w.settle();
        QVERIFY(w.canvas()->layoutsMade() > before);
        QCOMPARE(w.topRow(), scrolledTo);
    }

    // Lines arriving while the view glides to the newest one (each glide cut short by the
    // next line, as in a flood) cost their own layout: the rows the view is headed for keep
    // theirs, however far the view is from them.
    void linesArrivingDuringTheGlideAreLaidOutOnce()
    {
        const MotionPreference::ScopedChoice motion(false);
        LogWindow w;
        fill(w.world, Fill::wordsAtCap);
        w.build();
        w.show();
        w.bar()->setValue(0);
        w.settle();
        // Long rows among the lines: the layouts made at the bottom outgrow the budget.
        constexpr int kLines = 80;
        const qsizetype before = w.canvas()->layoutsMade();
        const qint64 oldest = w.world.outputLog->first().id;
        // No turn of the event loop in between: the glide never gets under way.
        for (int i = 0; i < kLines; ++i) {
            const QString line = i % 8 ? QStringLiteral("A line of the flood, number %1.").arg(i) : words(i, kEntryChars);
            w.world.appendOutput(OutputType::plain(), line);
            w.scheduler.advance(OutputLogView::kScrollDelay);
        }
        const qsizetype made = w.canvas()->layoutsMade() - before;
        // One per line, and one per row that left the top of the view at the cap (the next
        // comes into view), and the rows at the bottom once.
        const qint64 left = w.world.outputLog->first().id - oldest;
        QVERIFY2(made <= kLines + left + 2, qPrintable(QStringLiteral("%1 made, %2 left").arg(made).arg(left)));
    }

    // Long rows arriving in one burst: their scrolls fall due together, and only the last
    // one, the one that is drawn, lays out the rows it ends on.
    void scrollsOvertakenInTheSameTurnLayOutNothing()
    {
        const MotionPreference::ScopedChoice motion(true);
        LogWindow w;
        fill(w.world, Fill::wordsAtCap);
        w.build();
        w.show();
        w.bar()->setValue(w.bar()->maximum());
        w.settle();
        constexpr int kRows = 6;
        for (int i = 0; i < kRows; ++i)
            w.world.appendOutput(OutputType::paged(), words(100 + i, kEntryChars));
        const qsizetype before = w.canvas()->layoutsMade();
        w.scheduler.advance(OutputLogView::kScrollDelay);
        const qsizetype made = w.canvas()->layoutsMade() - before;
        QVERIFY2(made <= 2, qPrintable(QString::number(made)));
        // The view ends on the newest row, laid out (taller than the view, it shows its end).
        QVERIFY(w.canvas()->isRowLaidOut(w.canvas()->rowCount() - 1));
        const QRect last = w.canvas()->rowRect(w.world.outputLog->last().id);
        QCOMPARE(last.bottom() + OutputLogCanvas::kInsetY + 1, w.bar()->value() + w.viewHeight());
    }

    // A glide from far up passes rows never laid out: they take their real heights on the
    // way, and lines arriving at the cap make the oldest rows leave under it. It still ends
    // with the newest line at the bottom of the view.
    void aGlideFromFarUpEndsOnTheNewestLine_data()
    {
        QTest::addColumn<Fill>("kind");
        QTest::addColumn<int>("linesDuringGlide");
        QTest::addRow("rows with words") << Fill::wordsAtCap << 0;
        QTest::addRow("rows with words, lines arriving") << Fill::wordsAtCap << 2;
        QTest::addRow("unbroken rows, lines arriving") << Fill::unbrokenAtCap << 2;
    }
    void aGlideFromFarUpEndsOnTheNewestLine()
    {
        QFETCH(Fill, kind);
        QFETCH(int, linesDuringGlide);
        const MotionPreference::ScopedChoice motion(false);
        LogWindow w;
        fill(w.world, kind);
        w.build();
        w.show();
        w.bar()->setValue(0);
        w.settle();
        auto* glide = w.log->findChild<QVariantAnimation*>();
        QVERIFY(glide);
        // Short lines, and a long row between them.
        int arrived = 0;
        const auto arrive = [&] {
            const QString line = QStringLiteral("A new line, number %1.").arg(arrived);
            w.world.appendOutput(OutputType::plain(), arrived++ % 2 ? words(arrived, kEntryChars / 2) : line);
        };
        // The glide is held and stepped frame by frame, with the layout passes of each
        // frame; a line arriving takes over with its own glide 50 ms later.
        const auto hold = [&] {
            if (glide->state() == QAbstractAnimation::Running)
                glide->pause();
        };
        arrive();
        w.scheduler.advance(OutputLogView::kScrollDelay);
        QCOMPARE(glide->state(), QAbstractAnimation::Running);
        hold();
        for (int frame = 0; frame < 40 && glide->state() != QAbstractAnimation::Stopped; ++frame) {
            glide->setCurrentTime(glide->currentTime() + 16);
            if (arrived <= linesDuringGlide && frame >= 1)
                arrive();
            w.scheduler.advance(std::chrono::milliseconds(16));
            hold();
            w.settle();
        }
        QCOMPARE(glide->state(), QAbstractAnimation::Stopped);
        w.settle();
        const qint64 newest = w.world.outputLog->last().id;
        QVERIFY(w.canvas()->isRowLaidOut(w.canvas()->rowCount() - 1));
        QVERIFY(w.log->isEntryVisible(newest));
        const QRect last = w.canvas()->rowRect(newest);
        QCOMPARE(last.bottom() + OutputLogCanvas::kInsetY + 1, w.bar()->value() + w.viewHeight());
    }

    // A new log view over a full scrollback renders it oldest first, a budget of mark-up a
    // turn, so that the window keeps drawing; a line arriving before it is done is still
    // scrolled to, all rows rendered.
    void aFullScrollbackIsRenderedOverAFewTurns()
    {
        const MotionPreference::ScopedChoice motion(true);
        LogWindow w;
        fill(w.world, Fill::unbrokenAtCap);
        const QList<OutputEntry>& log = w.world.outputLog;
        const auto renderedChars = [&] {
            qsizetype chars = 0;
            for (qsizetype i = 0; i < w.canvas()->rowCount(); ++i)
                chars += log.at(i).html.size();
            return chars;
        };
        w.build();
        QVERIFY(w.canvas()->isBehind(log));
        QCOMPARE(w.canvas()->rowId(0), log.first().id);
        QVERIFY(renderedChars() < OutputLogCanvas::kRenderBudgetChars + kEntryChars);
        qsizetype turns = 1;
        for (qsizetype before = renderedChars(); w.canvas()->isBehind(log) && turns < 100; ++turns) {
            QCoreApplication::processEvents();
            QVERIFY(renderedChars() - before < OutputLogCanvas::kRenderBudgetChars + kEntryChars);
            before = renderedChars();
        }
        QVERIFY2(turns > 2, qPrintable(QString::number(turns)));
        QCOMPARE(w.canvas()->rowCount(), log.size());
        QCOMPARE(w.canvas()->rowId(log.size() - 1), log.last().id);

        // Again, with a line arriving at once.
        LogWindow again;
        fill(again.world, Fill::unbrokenAtCap);
        again.build();
        again.window.show();
        again.world.appendOutput(OutputType::plain(), QStringLiteral("A line that came at once."));
        again.scheduler.advance(OutputLogView::kScrollDelay);
        QVERIFY(!again.canvas()->isBehind(again.world.outputLog));
        const qint64 newest = again.world.outputLog->last().id;
        QVERIFY(again.log->isEntryVisible(newest));
        QVERIFY(QTest::qWaitForWindowExposed(&again.window));
        again.settle();
        QVERIFY(again.log->isEntryVisible(newest));
    }

    void aLongUnbrokenRowIsBrokenLineByLine()
    {
        const QFont font = logFont();
        const QString text = unbrokenText(7, kEntryChars);
        RichTextLayout row(RichText {RichTextRun {text, {}, {}}}, font);
        const qreal width = 400.0;
        row.layout(width);
        // The lines are those of breaking anywhere (the run has no other break), and they
        // were broken where the width ends rather than after looking for the end of the
        // run, but for the run's last few.
        QTextLayout anywhere(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        anywhere.setTextOption(option);
        anywhere.beginLayout();
        QList<int> expected;
        for (QTextLine line = anywhere.createLine(); line.isValid(); line = anywhere.createLine()) {
            line.setLineWidth(width);
            expected << line.textStart();
        }
        anywhere.endLayout();
        QList<int> starts;
        for (int i = 0; i < row.lineCount(); ++i)
            starts << row.lineStart(i);
        QCOMPARE(starts, expected);
        QVERIFY2(row.linesBrokenInRuns() > row.lineCount() * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(row.linesBrokenInRuns()).arg(row.lineCount())));
    }

    void rowsBreakAsWordWrappingDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        const QString run = unbrokenText(3, 3000);
        QTest::addRow("words") << words(1, 3000) << 300.0;
        QTest::addRow("a run among words") << QStringLiteral("see: ") + run + QStringLiteral(" and then ") + words(2, 600) << 431.0;
        QTest::addRow("a run just longer than the limit")
            << words(4, 200) + unbrokenText(5, RichTextLayout::kLongRunChars + 3) + QLatin1Char(' ') + words(6, 200) << 250.0;
        QTest::addRow("a line wider than the run") << words(4, 100) + unbrokenText(5, 400) + QLatin1Char(' ') + words(6, 900) << 3900.0;
        QTest::addRow("dashes") << QStringLiteral("-").repeated(2500) + QStringLiteral(" end") << 333.0;
        QTest::addRow("an address") << QStringLiteral("https://example.org/") + run + QStringLiteral("/index.html?q=") + run << 512.0;
        QTest::addRow("line breaks") << run.left(900) + QLatin1Char('\n') + words(8, 500) + QLatin1Char('\n') + run << 280.0;
    }
    void rowsBreakAsWordWrappingDoes()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        const QFont font = logFont();
        RichTextLayout row(RichText {RichTextRun {text, {}, {}}}, font);
        row.layout(width);
        QTextLayout plain(QString(text).replace(u'\n', QChar::LineSeparator), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        plain.setTextOption(option);
        plain.beginLayout();
        QList<int> expected;
        for (QTextLine line = plain.createLine(); line.isValid(); line = plain.createLine()) {
            line.setLineWidth(width);
            expected << line.textStart();
        }
        plain.endLayout();
        QList<int> starts;
        for (int i = 0; i < row.lineCount(); ++i)
            starts << row.lineStart(i);
        QCOMPARE(starts.size(), expected.size());
        QCOMPARE(starts, expected);
    }

    void scrollKeysMoveAFocusedLog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addRow("page up") << int(Qt::Key_PageUp) << QStringLiteral("one page up");
        QTest::addRow("page down") << int(Qt::Key_PageDown) << QStringLiteral("one page down");
        QTest::addRow("home") << int(Qt::Key_Home) << QStringLiteral("top");
        QTest::addRow("end") << int(Qt::Key_End) << QStringLiteral("bottom");
    }
    void scrollKeysMoveAFocusedLog()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        LogWindow w;
        fill(w.world, Fill::shortLines);
        w.build();
        w.show();
        QApplication::setActiveWindow(&w.window);
        const int start = w.bar()->maximum() / 2;
        w.bar()->setValue(start);
        w.settle();
        // A log without links still takes the keyboard, with a ring to show it.
        w.canvas()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.canvas()->hasFocus());
        QVERIFY(!w.canvas()->focusedLink());
        QTest::keyClick(w.canvas(), Qt::Key(key));
        w.settle();
        const int page = w.bar()->pageStep();
        const QMap<QString, int> values {{QStringLiteral("one page up"), start - page},
                                         {QStringLiteral("one page down"), start + page},
                                         {QStringLiteral("top"), 0},
                                         {QStringLiteral("bottom"), w.bar()->maximum()}};
        QCOMPARE(w.bar()->value(), values.value(expected));
        if (key == Qt::Key_End)
            screentest::writeScreenshot(&w.window, QStringLiteral("game"), QStringLiteral("log_focused_without_links"));
        QVERIFY_ACCESSIBLE(&w.window);
    }
};

QTEST_MAIN(TestOutputLogLayout)
#include "TestOutputLogLayout.moc"
