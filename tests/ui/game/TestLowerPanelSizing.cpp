#include "ui/game/LowerPanelSizing.h"

#include <QTest>

#include <limits>

using namespace lowerpanel;

Q_DECLARE_METATYPE(QList<RowGive>)

namespace {

// The rows of a short game screen as the room view finds them, in the order they give:
// the players' row, the command field, the status bar, the description strip and the
// tour card (whose buttons can move beside its words).
QList<RowGive> panelRows(int cardCompactingPx)
{
    return {{8, 0}, {6, 0}, {10, 0}, {8, 0}, {12, cardCompactingPx}};
}

Measures measuresFor(int view, int atEase, const QList<RowGive>& rows, int least = 49)
{
    Measures measures;
    measures.viewPx = view;
    measures.sceneFloorPx = 170;
    measures.panelAtEasePx = atEase;
    measures.logLeastPx = least;
    measures.logMostPx = 76;
    measures.rows = rows;
    return measures;
}

} // namespace

class TestLowerPanelSizing final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void planForAHeight_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<int>>("paddings");
        QTest::addColumn<QList<bool>>("compact");
        QTest::addColumn<int>("log");
        QTest::addColumn<int>("scene");
        // Panel at its ease without the log: 300 px; floor 170; log 49 to 76 px.
        const QList<int> none {0, 0, 0, 0, 0};
        const QList<bool> loose {false, false, false, false, false};
        QTest::addRow("room to spare: the scene takes it") << 700 << none << loose << 76 << 324;
        QTest::addRow("the scene at its floor, the log full") << 546 << none << loose << 76 << 170;
        QTest::addRow("the log gives first") << 530 << none << loose << 60 << 170;
        QTest::addRow("the log at its least lines") << 519 << none << loose << 49 << 170;
        QTest::addRow("one pixel short: the players' row gives it") << 518 << QList<int> {1, 0, 0, 0, 0} << loose << 49 << 170;
        QTest::addRow("then the command field") << 509 << QList<int> {8, 2, 0, 0, 0} << loose << 49 << 170;
        QTest::addRow("every padding but the card's") << 487 << QList<int> {8, 6, 10, 8, 0} << loose << 49 << 170;
        QTest::addRow("every padding") << 475 << QList<int> {8, 6, 10, 8, 12} << loose << 49 << 170;
        // 45 px short: the card's buttons go beside its words (30 px), the paddings give 15.
        QTest::addRow("the card's buttons beside its words") << 474 << QList<int> {8, 6, 1, 0, 0}
                                                             << QList<bool> {false, false, false, false, true} << 49 << 170;
        QTest::addRow("all given") << 445 << QList<int> {8, 6, 10, 8, 12}
                                   << QList<bool> {false, false, false, false, true} << 49 << 170;
        QTest::addRow("past that the scene gives way") << 400 << QList<int> {8, 6, 10, 8, 12}
                                                       << QList<bool> {false, false, false, false, true} << 49 << 125;
        QTest::addRow("a view too short for the panel") << 100 << QList<int> {8, 6, 10, 8, 12}
                                                        << QList<bool> {false, false, false, false, true} << 49 << 0;
    }
    // The panel's rows at its ease take 300 px without the log: as the view gets shorter
    // the scene goes down to its floor, then the log to its least lines, then the rows give
    // what is needed and no more, and only then does the scene give way.
    void planForAHeight()
    {
        QFETCH(int, view);
        QFETCH(QList<int>, paddings);
        QFETCH(QList<bool>, compact);
        QFETCH(int, log);
        QFETCH(int, scene);
        const Measures measures = measuresFor(view, 300, panelRows(30));
        const Plan made = plan(measures);
        QCOMPARE(made.paddingPx, paddings);
        QCOMPARE(made.compact, compact);
        QCOMPARE(logHeight(measures, made), log);
        QCOMPARE(sceneHeight(measures, made), scene);
    }

    void sceneNeverGrowsAsTheViewShrinks_data()
    {
        QTest::addColumn<int>("atEase");
        QTest::addColumn<int>("least");
        QTest::addColumn<QList<RowGive>>("rows");
        QTest::addRow("no rows give") << 280 << 49 << QList<RowGive> {};
        QTest::addRow("paddings only") << 280 << 49 << panelRows(0);
        QTest::addRow("a card that saves less than the paddings") << 330 << 55 << panelRows(24);
        QTest::addRow("a card that saves as much as the paddings") << 330 << 55 << panelRows(44);
        QTest::addRow("a card that saves more than the paddings") << 330 << 49 << panelRows(60);
        QTest::addRow("a card alone") << 300 << 49 << QList<RowGive> {{0, 20}};
        QTest::addRow("players that join the party's line, after the card")
            << 330 << 49 << QList<RowGive> {{8, 44, 1, true, 1}, {8, 0}, {6, 0}, {12, 30}};
    }
    // The player makes the window shorter a pixel at a time: the scene never grows, the
    // rows never take back what they gave, and the scene keeps its floor as long as the
    // rows can give.
    void sceneNeverGrowsAsTheViewShrinks()
    {
        QFETCH(int, atEase);
        QFETCH(int, least);
        QFETCH(QList<RowGive>, rows);
        int capacity = 0;
        for (const RowGive& row : rows)
            capacity += row.paddingPx + row.compactingPx;
        int scene = std::numeric_limits<int>::max();
        int given = 0;
        for (int view = 900; view >= 0; --view) {
            const Measures measures = measuresFor(view, atEase, rows, least);
            const Plan made = plan(measures);
            const int now = sceneHeight(measures, made);
            QVERIFY2(now <= scene, qPrintable(QStringLiteral("at %1 px the scene grew from %2 to %3 px").arg(view).arg(scene).arg(now)));
            QVERIFY2(made.givenPx >= given, qPrintable(QStringLiteral("at %1 px the rows took back %2 px").arg(view).arg(given - made.givenPx)));
            QVERIFY(logHeight(measures, made) >= least);
            if (view >= atEase - capacity + least + measures.sceneFloorPx)
                QVERIFY2(now >= measures.sceneFloorPx, qPrintable(QStringLiteral("at %1 px the scene is %2 px").arg(view).arg(now)));
            scene = now;
            given = made.givenPx;
        }
    }

    void joiningALineGivesBothPaddings_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QList<int>>("paddings");
        QTest::addColumn<QList<bool>>("compact");
        QTest::addColumn<int>("given");
        // Panel at its ease 300 px, floor 170, log 49 to 76: the paddings (22 px) do down to 497.
        QTest::addRow("the paddings do") << 497 << QList<int> {8, 8, 6} << QList<bool> {false, false, false} << 22;
        // A pixel more: the players join the party's line; both give all their padding and
        // the command field gives nothing, the rest going to the log.
        QTest::addRow("a pixel short: the players join") << 496 << QList<int> {8, 8, 0}
                                                         << QList<bool> {true, false, false} << 60;
        QTest::addRow("joined, the command field gives") << 456 << QList<int> {8, 8, 3}
                                                         << QList<bool> {true, false, false} << 63;
    }
    // The players' row rearranges last and takes the party bar's padding with its own: the
    // plan counts what the joined line saves once, and never gives a padding twice.
    void joiningALineGivesBothPaddings()
    {
        QFETCH(int, view);
        QFETCH(QList<int>, paddings);
        QFETCH(QList<bool>, compact);
        QFETCH(int, given);
        const QList<RowGive> rows {{8, 44, 1, true, 1}, {8, 0}, {6, 0}};
        const Measures measures = measuresFor(view, 300, rows);
        const Plan made = plan(measures);
        QCOMPARE(made.paddingPx, paddings);
        QCOMPARE(made.compact, compact);
        QCOMPARE(made.givenPx, given);
        QVERIFY(sceneHeight(measures, made) >= measures.sceneFloorPx);
        QCOMPARE(logHeight(measures, made), std::clamp(view - 170 - (300 - given), 49, 76));
    }

    void scrollAfterHeightChange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("newestEnd");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("expected");
        // 500 px of rows, the newest line ending 4 px above their end.
        QTest::addRow("at the newest line, a row comes: still at it") << 424 << 500 << 496 << 76 << 49 << 451;
        QTest::addRow("at the newest line, a row goes: still at it") << 451 << 500 << 496 << 49 << 76 << 424;
        QTest::addRow("the newest line whole, short of the end: to the end") << 421 << 500 << 496 << 76 << 49 << 451;
        QTest::addRow("the newest line cut: its top stays") << 410 << 500 << 496 << 76 << 49 << 410;
        QTest::addRow("reading back, the view shrinks: its top stays") << 100 << 500 << 496 << 76 << 49 << 100;
        QTest::addRow("reading back, the view grows: its top stays") << 100 << 500 << 496 << 49 << 76 << 100;
        QTest::addRow("reading back near the end, the view grows past it") << 440 << 500 << 496 << 49 << 76 << 424;
        QTest::addRow("a short log that fitted shows its end") << 0 << 60 << 56 << 76 << 49 << 11;
        QTest::addRow("a short log that fits stays at the top") << 0 << 40 << 36 << 76 << 49 << 0;
        QTest::addRow("an empty log") << 0 << 0 << 0 << 76 << 49 << 0;
    }
    // Where the log's view goes when the log changes height: one that shows the newest
    // line keeps it in view; one the player scrolled back keeps its top.
    void scrollAfterHeightChange()
    {
        QFETCH(int, value);
        QFETCH(int, content);
        QFETCH(int, newestEnd);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, expected);
        QCOMPARE(lowerpanel::scrollAfterHeightChange(value, content, newestEnd, before, after), expected);
    }
};

QTEST_GUILESS_MAIN(TestLowerPanelSizing)
#include "TestLowerPanelSizing.moc"
