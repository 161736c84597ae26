#include "RealClient.h"
#include "SpeakingClient.h"
#include "TypingClient.h"
#include "support/ServerScript.h"
#include "support/SkipOrFail.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace typingclient;

namespace {

const QString kArea = QStringLiteral("typeahead_end_to_end");
const QString kPrompt = QStringLiteral("<div class='prompt' bars='90/120 80/80 30/45'>&gt;</div>");

// The demo world, where examining someone who is not in the room gets the server's
// "Huh?".
std::optional<QString> serve(ScriptedServer& server)
{
    server.answer(QStringLiteral("examine innkeeper"),
                  {ScriptedMessage::text(QStringLiteral("<div class='echo'>examine innkeeper</div>")),
                   ScriptedMessage::text(QStringLiteral("Huh?")), ScriptedMessage::text(kPrompt)});
    return realclient::serveAndRemember(server);
}

} // namespace

// The real client played with real key presses at a quick typist's pace, with the bridge
// to assistive tools off and on (a screen reader taking each key first): a command that
// brings up a sheet does not swallow the next command typed while its answer arrives, nor
// does a sheet brought up by a click on a chip; a sheet the player opens from a control
// takes the keys, starting at its first control, and hides the game from assistive tools.
// A line the player types is the player's, whatever the client sent just before it: its
// answer shows and is spoken.
class TestEndToEndTypeahead final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void typingGoesOnWhileSheetsOpen_data();
    void typingGoesOnWhileSheetsOpen();
    void aLookTypedAfterATakeIsThePlayers();
    void aLineTypedAfterTheClientsOwnIsThePlayers();
};

void TestEndToEndTypeahead::initTestCase()
{
    if (const std::optional<const char*> missing = missingKeyboardDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestEndToEndTypeahead::typingGoesOnWhileSheetsOpen_data()
{
    QTest::addColumn<bool>("bridge");
    QTest::addRow("bridge off") << false;
    QTest::addRow("bridge on") << true;
}

void TestEndToEndTypeahead::typingGoesOnWhileSheetsOpen()
{
    QFETCH(bool, bridge);
    // The pictures of each run.
    const QString suffix = bridge ? QStringLiteral("_bridge_on") : QString();
    ScreenReaderStandIn reader;
    QProcessEnvironment probing;
    probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), QStringLiteral("1"));
    if (const std::optional<QByteArray> why = bridgeFor(bridge, reader, probing))
        LARKSPIRE_SKIP_OR_FAIL(why->constData());
    ScriptedServer server;
    const std::optional<QString> error = serve(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QTemporaryDir config;
    Client client;
    const auto finishClient = qScopeGuard([&client, &server] {
        if (QTest::currentTestFailed())
            client.tell(server);
        if (client.process.state() != QProcess::NotRunning) {
            client.process.kill();
            client.process.waitForFinished();
        }
    });
    const std::optional<QString> started =
        client.startInTheTemple(QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port(), probing);
    QVERIFY2(!started, qPrintable(started.value_or(QString())));

    // A command whose answer opens a sheet, then at once the next command: the sheet
    // opens, the keys stay in the field, the second command leaves and shows, and no
    // control of the sheet is pressed (it stays open until Escape).
    const struct {
        const char* command;
        const char* panel;
        const char* next;
        const char* picture;
    } cases[] = {
        {"quests", "quest_log_sheet", "say typed while quests opened", "quests_open_while_typing"},
        {"examine innkeeper", "examine", "say typed while examining", "examine_open_while_typing"},
    };
    for (const auto& step : cases) {
        const qsizetype from = client.mark();
        QVERIFY(client.type(QString::fromLatin1(step.command)));
        client.press(XKeyboard::kReturn);
        QVERIFY(client.type(QString::fromLatin1(step.next)));
        client.press(XKeyboard::kReturn);
        const QString said = QString::fromLatin1(step.next).mid(4);
        QTRY_VERIFY2_WITH_TIMEOUT(server.receivedTexts().contains(QString::fromLatin1(step.next)), step.next,
                                  kStepTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^room=.*log=You say, '%1'").arg(said), from), step.next,
                                  kStepTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=%1 ").arg(QLatin1String(step.panel)), from),
                                  step.panel, kStepTimeoutMs);
        client.shoot(kArea, QString::fromLatin1(step.picture) + suffix);
        // Nothing of the sheet took the focus, nor was pressed: it is still in front.
        const QStringList focus = client.focusSince(from);
        QVERIFY2(focus.isEmpty() || focus == QStringList(focus.size(), kCommandField), qPrintable(focus.join(QLatin1Char(','))));
        client.ask("exposed");
        // The tools reach only the sheet's controls, not the game behind it.
        QTRY_VERIFY2_WITH_TIMEOUT(
            client.saw(QStringLiteral("^exposed panel=%1 outside=0 ").arg(QLatin1String(step.panel)), from), step.panel,
            kStepTimeoutMs);
        // Escape in the field closes the sheet; the keys stay in the field.
        const qsizetype beforeEscape = client.mark();
        client.press(XKeyboard::kEscape);
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=(?!%1 )").arg(QLatin1String(step.panel)), beforeEscape),
                                  "the sheet closes on Escape", kStepTimeoutMs);
        QCOMPARE(client.focus(), kCommandField);
    }

    if (bridge) {
        // The keys really went through the screen reader first.
        const QStringList keys = reader.keys();
        QVERIFY2(keys.contains(QStringLiteral("q")) && keys.contains(QStringLiteral("Return")), qPrintable(keys.join(u' ')));
    }

    // A click on a chip whose command brings up a sheet, then at once the next command:
    // the sheet takes the keys for its Done button, but the letters go on into the field
    // and the command leaves; nothing of the sheet is pressed (it stays open).
    {
        const QStringList controls = client.exposedControls();
        const auto chip = std::find_if(controls.cbegin(), controls.cend(),
                                       [](const QString& name) { return name.startsWith(QLatin1String("suggestion_examine ")); });
        QVERIFY2(chip != controls.cend(), qPrintable(controls.join(u',')));
        const QString examine = chip->mid(11);
        const std::optional<QPoint> at = client.where(*chip);
        QVERIFY2(at, qPrintable(*chip));
        const qsizetype from = client.mark();
        const qsizetype sentBefore = server.receivedTexts().size();
        client.keyboard.click(at->x(), at->y());
        QVERIFY(client.type(QStringLiteral("say typed after examine click")));
        client.press(XKeyboard::kReturn);
        QTRY_VERIFY_WITH_TIMEOUT(server.receivedTexts().contains(QStringLiteral("say typed after examine click")),
                                 kStepTimeoutMs);
        QCOMPARE(server.receivedTexts().mid(sentBefore),
                 (QStringList {examine, QStringLiteral("say typed after examine click")}));
        QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^room=.*log=You say, 'typed after examine click'"), from),
                                 kStepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=examine "), from), kStepTimeoutMs);
        client.shoot(kArea, QStringLiteral("examine_click_then_typing") + suffix);
        QCOMPARE(client.focus(), kCommandField);
        const qsizetype beforeWalk = client.mark();
        client.ask("exposed");
        QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^exposed panel=examine "), beforeWalk), kStepTimeoutMs);
        const qsizetype beforeEscape = client.mark();
        client.press(XKeyboard::kEscape);
        QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=(?!examine )"), beforeEscape), kStepTimeoutMs);
        QCOMPARE(client.focus(), kCommandField);
    }

    // A sheet the player opens from a control takes the keys at its first control, and
    // the tools reach only its controls.
    const qsizetype from = client.mark();
    // Settings is the last stop of the screen's order, one Shift+Tab back from the field.
    QCOMPARE(client.tabUntil(XKeyboard::kBackTab, QStringLiteral("mac_settings"), 40), QStringLiteral("mac_settings"));
    client.press(XKeyboard::kSpace);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=settings "), from), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(client.focus() != QLatin1String("mac_settings"), kStepTimeoutMs);
    QVERIFY2(client.focus() != QLatin1String("settings_view"), "the scroll area took the focus");
    QVERIFY2(!client.focus().isEmpty() && client.focus() != QLatin1String("settings"), qPrintable(client.focus()));
    client.shoot(kArea, QStringLiteral("settings_from_the_keyboard") + suffix);
    const qsizetype beforeWalk = client.mark();
    client.ask("exposed");
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^exposed panel=settings outside=0 "), beforeWalk), kStepTimeoutMs);
    const qsizetype beforeClose = client.mark();
    client.press(XKeyboard::kEscape);
    QTRY_VERIFY_WITH_TIMEOUT(client.focus() == QLatin1String("mac_settings"), kStepTimeoutMs);
    // Straight back to the opener: nothing else had the focus on the way.
    QCOMPARE(client.focusSince(beforeClose), QStringList {QStringLiteral("mac_settings")});

    // The mini-map's card: a room reached with Tab opens it with Return and closes it
    // with Escape, the keys staying on the room; a command typed while it is open leaves,
    // and its answer does not pull the keys into the map.
    const QString room = client.tabUntil(XKeyboard::kTab, QStringLiteral("minimap_room_"), 120);
    QVERIFY2(room.startsWith(QLatin1String("minimap_room_")), qPrintable(room));
    // The probe's question can overtake the key that opens or closes the card (they come
    // by different ways), so the card is asked about until it shows as wanted.
    const auto cardOpen = [&client](bool open) {
        const QString pattern = QStringLiteral("^exposed .*controls=.*minimap_walk_here");
        QDeadlineTimer deadline(kStepTimeoutMs);
        while (!deadline.hasExpired()) {
            const qsizetype at = client.mark();
            client.ask("exposed");
            if (!QTest::qWaitFor([&] { return client.saw(QStringLiteral("^exposed "), at); },
                                  static_cast<int>(deadline.remainingTime())))
                return false;
            if (client.saw(pattern, at) == open)
                return true;
            QTest::qWait(50);
        }
        return false;
    };
    client.press(XKeyboard::kReturn);
    QVERIFY(cardOpen(true));
    const qsizetype beforeCardEscape = client.mark();
    client.press(XKeyboard::kEscape);
    QVERIFY(cardOpen(false));
    QVERIFY(client.focusSince(beforeCardEscape).isEmpty());
    QCOMPARE(client.focus(), room);
    client.press(XKeyboard::kReturn);
    QVERIFY(cardOpen(true));
    client.shoot(kArea, QStringLiteral("map_card_open") + suffix);
    const qsizetype beforeLook = client.mark();
    QVERIFY(client.type(QStringLiteral("look")));
    client.press(XKeyboard::kReturn);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^room=Temple of the Dawn .*log=> look"), beforeLook), kStepTimeoutMs);
    QTest::qWait(1000); // the answer's frames reach the map
    QCOMPARE(client.focus(), kCommandField);
    QVERIFY(cardOpen(true));
}

// Something taken from the temple's chest (by the sheet's Take, or typed), the sheet
// closed, then the player's own look into the chest, at once, 3 s or 8 s later: each
// time the sheet opens again and the look and the chest are spoken.
void TestEndToEndTypeahead::aLookTypedAfterATakeIsThePlayers()
{
    SpeakingClient run;
    if (const std::optional<QString> why = run.start())
        LARKSPIRE_SKIP_OR_FAIL(qPrintable(*why));
    Client& client = run.client;

    // How the take is made, how long the player waits after closing the sheet, and what
    // the chest then holds of the thing taken.
    const struct {
        bool typedTake;
        int delayMs;
        const char* left;
    } rounds[] = {
        {false, 0, "copper coin ×4, takeable"},      {false, 3000, "copper coin ×3, takeable"},
        {false, 8000, "copper coin ×2, takeable"},   {true, 0, "beeswax candle ×2, takeable"},
        {true, 3000, "beeswax candle, takeable"},
    };
    QStringList faults;
    for (const auto& round : rounds) {
        const QString name = QStringLiteral("%1 take, look after %2 ms")
                                 .arg(round.typedTake ? QStringLiteral("typed") : QStringLiteral("sheet"))
                                 .arg(round.delayMs);
        const QString left = QString::fromUtf8(round.left);
        qsizetype from = client.mark();
        const qsizetype gets = run.server.receivedTexts().size();
        if (round.typedTake) {
            run.typeLine(QStringLiteral("get candle from chest"));
        } else {
            run.typeLine(QStringLiteral("look in chest"));
            QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container "), from), kStepTimeoutMs);
            client.ask("click container_take_coin");
        }
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=container .*%1").arg(left), from), qPrintable(name),
                                  kStepTimeoutMs);
        QVERIFY(run.server.receivedTexts().size() > gets);
        // Escape closes the sheet, wherever the keys were.
        client.press(XKeyboard::kEscape);
        QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=(?!container )"), from), kStepTimeoutMs);
        QVERIFY(run.toCommandField());
        QTest::qWait(round.delayMs);

        from = client.mark();
        const qsizetype looks = run.server.receivedTexts().count(QStringLiteral("look in chest"));
        run.typeLine(QStringLiteral("look in chest"));
        QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().count(QStringLiteral("look in chest")) > looks, kStepTimeoutMs);
        // The echo and the chest, said as the sheet opens.
        const QString spoken = QStringLiteral("look in chest. Inside an offering chest");
        const bool opened = QTest::qWaitFor(
            [&] { return client.saw(QStringLiteral("^panel=container .*%1").arg(left), from); }, kStepTimeoutMs);
        const bool said = opened && QTest::qWaitFor([&] { return run.saidCount(spoken, from) > 0; }, kStepTimeoutMs);
        qInfo().noquote() << name << (opened ? "opens the sheet," : "opens no sheet,") << (said ? "is said" : "is not said");
        if (!opened || !said)
            faults << name;
        else
            client.shoot(kArea, QStringLiteral("look_after_take_%1_%2").arg(round.typedTake ? "typed" : "sheet").arg(round.delayMs));
        from = client.mark();
        client.press(XKeyboard::kEscape);
        (void)QTest::qWaitFor([&] { return client.saw(QStringLiteral("^panel=(?!container )"), from); }, kStepTimeoutMs);
        QVERIFY(run.toCommandField());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

// The client asks for a frame by itself (a section of the character pane, the quest log,
// the mail, the bank), and the player types the same line at once: the player's echo and
// answer are spoken, the client's own are not. Opening the bank reads nothing of the
// client's own "balance".
void TestEndToEndTypeahead::aLineTypedAfterTheClientsOwnIsThePlayers()
{
    constexpr int kAtRestMs = 5000;
    SpeakingClient run;
    if (const std::optional<QString> why = run.start())
        LARKSPIRE_SKIP_OR_FAIL(qPrintable(*why));
    Client& client = run.client;
    ScriptedServer& server = run.server;

    // What makes the client send the line by itself (probe commands; the quest log sends
    // its own "quests" as the player's typed one opens it), the line, and words of its
    // answer. (The pane asks for the inventory only at signing in, before the keys are
    // the player's.) Each answer to the player is said once; the client's own is not.
    const struct {
        QList<QByteArray> clientActions;
        QString line;
        QString answer;
    } cases[] = {
        {{"click char_section_Score"}, QStringLiteral("score"), QStringLiteral("the Wanderer, a level")},
        {{"click mac_rail_Social", "click social_section_Mail"}, QStringLiteral("mail"),
         QStringLiteral("Letters waiting for you")},
        {{}, QStringLiteral("quests"), QStringLiteral("You are on 2 quests")},
    };
    QStringList faults;
    for (const auto& step : cases) {
        const qsizetype from = client.mark();
        const qsizetype sent = server.receivedTexts().count(step.line);
        const bool typedFirst = step.clientActions.isEmpty();
        for (const QByteArray& action : step.clientActions)
            client.ask(action);
        if (typedFirst) {
            // A player at rest: nothing else went out for a while whose answer might
            // carry the same frame.
            QTest::qWait(kAtRestMs);
            run.typeLine(step.line);
        }
        const qsizetype players = typedFirst ? 2 : 1;
        QTRY_VERIFY2_WITH_TIMEOUT(server.receivedTexts().count(step.line) >= sent + players, qPrintable(step.line),
                                  kStepTimeoutMs);
        if (typedFirst) {
            // The line typed and the client's own after it: one echo and one answer said.
            (void)QTest::qWaitFor([&] { return run.saidCount(step.answer, from) > 0; }, kStepTimeoutMs);
            QTest::qWait(kSettleMs);
            const qsizetype answers = run.saidCount(step.answer, from);
            const qsizetype echoes = run.saidCount(step.line + QLatin1Char('.'), from);
            qInfo().noquote() << QStringLiteral("%1 typed once, the client's own after it: the answer said %2 times, "
                                                "the echo %3 times")
                                     .arg(step.line)
                                     .arg(answers)
                                     .arg(echoes);
            if (answers != 1 || echoes != 1)
                faults << QStringLiteral("%1 typed once: the answer said %2 times, the echo %3 times")
                              .arg(step.line)
                              .arg(answers)
                              .arg(echoes);
        }
        QVERIFY(run.toCommandField());
        run.typeLine(step.line);
        QTRY_VERIFY_WITH_TIMEOUT(server.receivedTexts().count(step.line) >= sent + players + 1, kStepTimeoutMs);
        (void)QTest::qWaitFor([&] { return run.saidCount(step.answer, from) >= players; }, kStepTimeoutMs);
        QTest::qWait(kSettleMs);
        const qsizetype said = run.saidCount(step.answer, from);
        // The echo of each line typed is said, as the player typed it; not that of the
        // client's own line of the same words.
        const qsizetype echoes = run.saidCount(step.line + QLatin1Char('.'), from);
        qInfo().noquote() << QStringLiteral("%1: the answer said %2 times and the echo %3 times for %4 typed")
                                 .arg(step.line)
                                 .arg(said)
                                 .arg(echoes)
                                 .arg(players);
        if (said != players)
            faults << QStringLiteral("%1 said %2 times").arg(step.line).arg(said);
        if (echoes != players)
            faults << QStringLiteral("the echo of %1 said %2 times").arg(step.line).arg(echoes);
        QVERIFY(run.toCommandField());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));

    // The bank, southwest of the square: its own "balance" is in the log, not said.
    for (const char* way : {"south", "southwest"})
        run.typeLine(QString::fromLatin1(way));
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^room=Oskvale Bank ")), kStepTimeoutMs);
    qsizetype from = client.mark();
    client.ask("click suggestion_$openbank");
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=bank .*in the bank"), from), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^room=.*log=Osric finds your account"), from), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QCOMPARE(run.saidCount(QStringLiteral("Osric finds your account"), from), 0);
    client.shoot(kArea, QStringLiteral("bank_opened_quietly"));
    QVERIFY(run.toCommandField());
    from = client.mark();
    run.typeLine(QStringLiteral("balance"));
    QTRY_VERIFY2_WITH_TIMEOUT(run.saidCount(QStringLiteral("Osric finds your account"), from) > 0, "the typed balance",
                              kStepTimeoutMs);
}

QTEST_MAIN(TestEndToEndTypeahead)
#include "TestEndToEndTypeahead.moc"
