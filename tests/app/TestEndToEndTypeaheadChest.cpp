#include "SpeakingClient.h"
#include "support/SkipOrFail.h"

#include <QTest>

#include <optional>

using namespace typingclient;

namespace {

const QString kArea = QStringLiteral("typeahead_end_to_end");
const QString kLook = QStringLiteral("look in chest");
// What the demo world's chest holds of coins as the client signs in.
constexpr int kCoinsAtFirst = 5;

// The words the sheet gives a screen reader for the temple chest's coins and candles.
QString coins(int count)
{
    if (count == 1)
        return QStringLiteral("a copper coin, takeable");
    return QStringLiteral("a copper coin ×%1, takeable").arg(count);
}

QString candles(int count)
{
    return QStringLiteral("a beeswax candle ×%1, takeable").arg(count);
}

// The picture about to be taken shows the chest's sheet whole: every control assistive
// tools reach lies inside the card in front, and its Take and Done are there to click.
void expectTheSheetInView(Client& client)
{
    const qsizetype from = client.mark();
    const QStringList controls = client.exposedControls();
    QVERIFY2(client.saw(QStringLiteral("^exposed panel=container outside=0 "), from), qPrintable(controls.join(u',')));
    for (const QString& name : {QStringLiteral("container_done"), QStringLiteral("container_take_coin")})
        QVERIFY2(controls.contains(name) && client.where(name), qPrintable(name));
}

} // namespace

// The real client, its bridge to assistive tools on, with the temple chest's sheet left
// open while the player acts on it: what the sheet says always matches what it shows,
// and each look into the chest the player types is answered with the sheet's words.
class TestEndToEndTypeaheadChest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aTakeBySheetThenATypedLookSaysTheNewCount();
    void aTypedTakeAndPutThenATypedLookIsAnswered();
    void takesByTheSheetKeepTheKeysOnTheirRow();
    void aTypedLookAfterAPutShowsTheContents();
};

void TestEndToEndTypeaheadChest::initTestCase()
{
    if (const std::optional<const char*> missing = missingKeyboardDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

// A click on the sheet's Take, then a typed look at once, 1 s and 3 s later, quickly and
// slowly typed (a line longer than a screen reader's news waits), the sheet open all the
// while: the new count is said once, as the look is answered, and the count before the
// take never is.
void TestEndToEndTypeaheadChest::aTakeBySheetThenATypedLookSaysTheNewCount()
{
    SpeakingClient run;
    if (const std::optional<QString> why = run.start())
        LARKSPIRE_SKIP_OR_FAIL(qPrintable(*why));
    Client& client = run.client;

    int left = kCoinsAtFirst;
    qsizetype from = client.mark();
    run.typeLine(kLook);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(coins(left)), from), kStepTimeoutMs);
    // The player hears the chest before taking from it.
    QTRY_VERIFY_WITH_TIMEOUT(run.saidCount(coins(left), from) > 0, kStepTimeoutMs);
    const qsizetype opened = client.mark();

    // A key each 0.2 s: the line takes longer than a notification is held.
    constexpr int kSlowKeyGapMs = 200;
    const struct {
        int delayMs;
        int keyGapMs;
    } rounds[] = {{0, kKeyGapMs}, {1000, kKeyGapMs}, {1000, kSlowKeyGapMs}, {3000, kKeyGapMs}};
    QStringList faults;
    for (const auto& [delayMs, keyGapMs] : rounds) {
        // The player's click on Take, which leaves the keys on the sheet.
        const std::optional<QPoint> take = client.where(QStringLiteral("container_take_coin"));
        QVERIFY(take);
        from = client.mark();
        client.keyboard.click(take->x(), take->y());
        --left;
        // The take's answer and the client's own look after it redraw the sheet.
        QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(coins(left)), from),
                                 kStepTimeoutMs);
        QTest::qWait(delayMs);

        from = client.mark();
        const qsizetype looks = run.server.receivedTexts().count(kLook);
        run.typeLine(kLook, keyGapMs);
        QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().count(kLook) > looks, kStepTimeoutMs);
        (void)QTest::qWaitFor([&] { return run.saidCount(coins(left), from) > 0; }, kStepTimeoutMs);
        QTest::qWait(kSettleMs);
        const qsizetype fresh = run.saidCount(coins(left), from);
        // Any count the chest held before.
        qsizetype stale = 0;
        for (int before = left + 1; before <= kCoinsAtFirst; ++before)
            stale += run.saidCount(coins(before), from);
        qInfo().noquote() << QStringLiteral("take by the sheet, look after %1 ms at a key each %2 ms: ×%3 said %4 times, "
                                            "an earlier count %5 times")
                                 .arg(delayMs)
                                 .arg(keyGapMs)
                                 .arg(left)
                                 .arg(fresh)
                                 .arg(stale);
        if (fresh != 1 || stale != 0)
            faults << QStringLiteral("look after %1 ms at %2 ms a key").arg(delayMs).arg(keyGapMs);
    }
    // The sheet stayed open all the while.
    QVERIFY(!client.saw(QStringLiteral("^panel=(?!container )"), opened));
    expectTheSheetInView(client);
    client.shoot(kArea, QStringLiteral("chest_open_after_takes_and_looks"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

// A typed take brings the sheet up (the demo world's answer carries the chest's frame),
// then a typed look; a typed put, then a typed look 3 s later: the sheet stays open and
// each look says the chest's words once.
void TestEndToEndTypeaheadChest::aTypedTakeAndPutThenATypedLookIsAnswered()
{
    SpeakingClient run;
    if (const std::optional<QString> why = run.start())
        LARKSPIRE_SKIP_OR_FAIL(qPrintable(*why));
    Client& client = run.client;

    const struct {
        const char* line;
        int candlesLeft;
        int delayMs;
    } steps[] = {
        {"get candle from chest", 2, 0},
        {"put beeswax in chest", 3, 3000},
    };
    QStringList faults;
    std::optional<qsizetype> opened;
    for (const auto& step : steps) {
        const QString words = candles(step.candlesLeft);
        qsizetype from = client.mark();
        run.typeLine(QString::fromLatin1(step.line));
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(words), from), step.line,
                                  kStepTimeoutMs);
        if (!opened)
            opened = client.mark();
        // What the take or put said is over before the look.
        QTest::qWait(kSettleMs + step.delayMs);

        from = client.mark();
        const qsizetype looks = run.server.receivedTexts().count(kLook);
        run.typeLine(kLook);
        QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().count(kLook) > looks, kStepTimeoutMs);
        (void)QTest::qWaitFor([&] { return run.saidCount(words, from) > 0; }, kStepTimeoutMs);
        QTest::qWait(kSettleMs);
        const qsizetype said = run.saidCount(words, from);
        qInfo().noquote() << QStringLiteral("%1, then a look after %2 ms: the chest said %3 times")
                                 .arg(QString::fromLatin1(step.line))
                                 .arg(step.delayMs)
                                 .arg(said);
        if (said != 1)
            faults << QStringLiteral("look after %1: said %2 times").arg(QString::fromLatin1(step.line)).arg(said);
        QCOMPARE(client.focus(), kCommandField);
    }
    // The sheet stayed open all the while.
    QVERIFY(opened && !client.saw(QStringLiteral("^panel=(?!container )"), *opened));
    expectTheSheetInView(client);
    client.shoot(kArea, QStringLiteral("chest_open_after_typed_take_and_put"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

// Return three times in a row on the coin's Take, then clicks on it, then the candle's
// Take: each press takes one, the sheet stays open, and the keys stay on the row's
// Take until its row goes (then the candle's), and back in the command field once
// nothing is left to take; nothing else takes the focus on the way.
void TestEndToEndTypeaheadChest::takesByTheSheetKeepTheKeysOnTheirRow()
{
    SpeakingClient run;
    if (const std::optional<QString> why = run.start())
        LARKSPIRE_SKIP_OR_FAIL(qPrintable(*why));
    Client& client = run.client;
    const QString take = QStringLiteral("get coin from chest");
    const auto gets = [&run, &take] { return run.server.receivedTexts().count(take); };
    const QString coinTake = QStringLiteral("container_take_coin");

    qsizetype from = client.mark();
    run.typeLine(kLook);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(coins(kCoinsAtFirst)), from),
                             kStepTimeoutMs);
    QCOMPARE(client.tabUntil(XKeyboard::kTab, coinTake, 8), coinTake);

    from = client.mark();
    for (int press = 0; press < 3; ++press)
        client.press(XKeyboard::kReturn);
    QTRY_COMPARE_WITH_TIMEOUT(gets(), 3, kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(coins(kCoinsAtFirst - 3)), from),
                             kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    qInfo().noquote() << "three Returns: focus moves" << client.focusSince(from) << "| now" << client.focus();
    QCOMPARE(client.focusSince(from), QStringList());
    QVERIFY(!client.saw(QStringLiteral("^panel=(?!container )"), from));

    // Clicks on the coin's Take until the last coin is gone: the keys stay on it, then go
    // to the candle's, the row before.
    for (int left = kCoinsAtFirst - 4; left >= 0; --left) {
        const std::optional<QPoint> at = client.where(coinTake);
        QVERIFY(at);
        const qsizetype before = gets();
        from = client.mark();
        client.keyboard.click(at->x(), at->y());
        QTRY_COMPARE_WITH_TIMEOUT(gets(), before + 1, kStepTimeoutMs);
        QTest::qWait(kSettleMs);
        const QStringList moves = client.focusSince(from);
        qInfo().noquote() << QStringLiteral("a click, %1 left: focus moves").arg(left) << moves << "| now" << client.focus();
        QCOMPARE(moves, left > 0 ? QStringList() : QStringList {QStringLiteral("container_take_candle")});
    }

    // The candles, by Return: once only the altar cloth is left, the keys go straight
    // back to the command field, and the sheet closes by itself with no other move.
    from = client.mark();
    for (int press = 0; press < 3; ++press)
        client.press(XKeyboard::kReturn);
    QTRY_COMPARE_WITH_TIMEOUT(run.server.receivedTexts().count(QStringLiteral("get candle from chest")), 3,
                              kStepTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(client.focusSince(from).value(0), kCommandField, kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=(?!container )"), from), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    qInfo().noquote() << "the candles by Return: focus moves" << client.focusSince(from);
    QCOMPARE(client.focusSince(from), QStringList {kCommandField});
}

// A candle taken, then put back through "Put something in", then a typed look: the sheet
// turns from the picker back to what the chest holds, and says it once.
void TestEndToEndTypeaheadChest::aTypedLookAfterAPutShowsTheContents()
{
    SpeakingClient run;
    if (const std::optional<QString> why = run.start())
        LARKSPIRE_SKIP_OR_FAIL(qPrintable(*why));
    Client& client = run.client;
    const auto lastPanel = [&client] {
        client.read();
        for (qsizetype i = client.lines.size() - 1; i >= 0; --i) {
            if (client.lines.at(i).startsWith(QLatin1String("panel=")))
                return client.lines.at(i);
        }
        return QString();
    };
    const auto clickOn = [&client](const QString& name) {
        const std::optional<QPoint> at = client.where(name);
        QVERIFY2(at, qPrintable(name));
        client.keyboard.click(at->x(), at->y());
    };
    const QString picker = QStringLiteral("Put in an offering chest");

    qsizetype from = client.mark();
    run.typeLine(QStringLiteral("get candle from chest"));
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(candles(2)), from), kStepTimeoutMs);
    clickOn(QStringLiteral("container_stow"));
    QTRY_VERIFY_WITH_TIMEOUT(lastPanel().contains(QStringLiteral("a beeswax candle, put in an offering chest")),
                             kStepTimeoutMs);
    // The candle's row lies below the pack's other things, out of view: the probe presses it.
    client.ask("click container_stow_item_beeswax");
    QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().contains(QStringLiteral("put beeswax in chest")), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().contains(kLook), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY2(lastPanel().contains(picker), qPrintable(lastPanel()));

    from = client.mark();
    const qsizetype looks = run.server.receivedTexts().count(kLook);
    run.typeLine(kLook);
    QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().count(kLook) > looks, kStepTimeoutMs);
    (void)QTest::qWaitFor([&] { return run.saidCount(candles(3), from) > 0; }, kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    const QString shown = lastPanel();
    const qsizetype said = run.saidCount(candles(3), from);
    qInfo().noquote() << "a typed look after a put: the chest said" << said << "times; the sheet shows:" << shown.left(160);
    QVERIFY2(!shown.contains(picker) && shown.contains(QStringLiteral("Take a beeswax candle ×3")), qPrintable(shown));
    QCOMPARE(said, 1);
    expectTheSheetInView(client);
    client.shoot(kArea, QStringLiteral("chest_contents_after_a_put_and_a_typed_look"));
}

QTEST_MAIN(TestEndToEndTypeaheadChest)
#include "TestEndToEndTypeaheadChest.moc"
