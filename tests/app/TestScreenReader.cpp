#include "DemoWorld.h"
#include "OrcaPlayer.h"
#include "RealClient.h"
#include "XDisplay.h"
#include "XKeyboard.h"
#include "support/SkipOrFail.h"
#include "support/SourceTree.h"
#include "ui/kit/Announcer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>

using namespace orcaplayer;

namespace {

constexpr int kBurstLines = 50;
// How long Orca may still speak of an answer after its expected words.
constexpr int kSettleMs = 2500;
// Two moves this far apart, Return to Return.
constexpr int kQuickMovesMs = 250;
const QString kPrompt = QStringLiteral("<div class='prompt' bars='90/120 80/80 30/45'>&gt;</div>");

QString tallyLine(int n)
{
    return QStringLiteral("Tally line %1 of %2: a sack of barley.").arg(n).arg(kBurstLines);
}

// The demo world of scripts/demo.sh, and one command anywhere in it whose answer is a
// burst of lines, each its own message, as a long listing from the game server comes.
std::optional<QString> writeWorld(const QString& path)
{
    QFile demo(sourcetree::path(QStringLiteral("tools/demo/demo.script")));
    if (!demo.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the demo world");
    QByteArray script = demo.readAll();
    script += "\nplace\nanswer tally\nreply <div class='echo'>tally</div>\n";
    for (int n = 1; n <= kBurstLines; ++n)
        script += "reply " + tallyLine(n).toUtf8() + '\n';
    script += "reply " + kPrompt.toUtf8() + '\n';
    QFile world(path);
    if (!world.open(QIODevice::WriteOnly) || world.write(script) != script.size())
        return QStringLiteral("cannot write the test world");
    return std::nullopt;
}

// One thing the player types, and what Orca must say of the game's answer: the words
// said exactly once, the command's echo exactly once, and in how few utterances the
// answer comes (those holding `counted`). The command's word may be in the answer
// too (`inAnswer` times, as "south" in a list of exits), besides its echo.
struct Step {
    QString command;
    QStringList sayOnce;
    QString counted;
    int mostUtterances = 1;
    qsizetype inAnswer = 0;
};

qsizetype wordCount(const QStringList& said, const QString& word)
{
    const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
    qsizetype found = 0;
    for (const QString& utterance : said) {
        // One letter is Orca's echo of a key, not the command.
        if (utterance.size() <= 1)
            continue;
        for (QRegularExpressionMatchIterator match = whole.globalMatch(utterance); match.hasNext(); match.next())
            ++found;
    }
    return found;
}

// How often a chip is clicked with the next command typed after it.
constexpr int kChipRounds = 4;
// Words not said within this long of the click are lost.
constexpr int kHeardWithinMs = 8000;
// How long the game server stays away while the client retries.
constexpr int kServerAwayMs = 8000;
// How soon a menu opened from the keyboard must be spoken.
constexpr int kMenuHeardWithinMs = 4000;
// Tab stops from a mail section's tab through its two letters.
constexpr int kMostMailTabs = 12;

// The real client started with its probe named `probe` on the game server at `port`,
// and Orca's speech read from now on.
bool startListened(QProcess& client, OrcaSpeech& orca, const QString& config, quint16 port, const QString& probe)
{
    if (!orca.open())
        return false;
    realclient::startProbed(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config, port, probe);
    return client.waitForStarted();
}

// Where `first` was said before `then` in what Orca said, words run together.
bool saidBefore(const QStringList& said, const QString& first, const QString& then)
{
    const QString all = said.join(QLatin1Char(' '));
    const qsizetype a = all.indexOf(first);
    const qsizetype b = all.indexOf(then);
    return a >= 0 && b >= 0 && a < b;
}

} // namespace

// The real client in the demo world with the Orca screen reader listening, as a blind
// player meets it: Orca's speech (its debug file's "SPEECH OUTPUT" lines) must hold the
// game's answers while the focus stays in the command field, where the player types.
// Runs under tests/support/with-orca.sh, which starts Orca on the private buses.
class TestScreenReader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void speaksTheGameWhileThePlayerTypes();
    void speaksEveryArrival();
    void speaksAnExamineAndTheConnection();
    void speaksAConversation();
    void speaksTheMailTheMenuAndTheReturn();
    void speaksALookTypedAfterATake();
    void speaksTheFieldOnceWhenTheChestRunsOut();
    void speaksWhereTabGoesAsTheChestRunsOut();
    void speaksTheGiveSheetWithoutItsOwnInventory();
    void speaksTheQueueAndWhatWasNotSent();
    void speaksAChipMenuByNameAndTheWayBack();
    void speaksTheFocusedLogAndAnArticleOnce();
    void speaksALineOnceHoweverTheLogGotTheKeys();
    void speaksALineSoonAfterTheWheel();
};

void TestScreenReader::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LARKSPIRE_ORCA_DEBUG_FILE")) {
        LARKSPIRE_SKIP_OR_FAIL("needs the Orca screen reader of tests/support/with-orca.sh");
    }
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
    if (!XKeyboard().isReady())
        LARKSPIRE_SKIP_OR_FAIL("needs the XTEST extension of the X server");
}

void TestScreenReader::speaksTheGameWhileThePlayerTypes()
{
    QTemporaryDir scratch;
    const QString world = scratch.filePath(QStringLiteral("world.script"));
    const std::optional<QString> written = writeWorld(world);
    QVERIFY2(!written, qPrintable(written.value_or(QString())));
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server, world);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    OrcaSpeech orca(qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE"));
    QProcess client;
    QVERIFY(startListened(client, orca, scratch.filePath(QStringLiteral("config")), server.port(),
                          QStringLiteral("screen_reader")));
    ProbeReader probe(client);
    const auto finishClient = qScopeGuard([&client, &probe, &orca, &server] {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "The server received:" << server.receivedTexts().join(QStringLiteral(" | "));
            qWarning().noquote() << "Orca said:\n" << orca.all().join(QLatin1Char('\n'));
            qWarning().noquote() << "The screen probe saw:\n" << probe.all();
            qWarning().noquote() << "The client's log:\n" << client.readAllStandardError();
        }
        realclient::stop(client);
    });

    // In the game, the keyboard in the command field as a window manager gives it.
    QTRY_VERIFY2_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=Temple of the Dawn \\|"))),
                              "see the probe's lines below", kStepTimeoutMs);
    XDisplay display;
    XKeyboard keyboard;
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(QStringLiteral("Larkspire"))).has_value(), kStepTimeoutMs);
    keyboard.focus(*window);
    QTRY_VERIFY2_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^focus=game_command_compact$"))),
                              "the command field never had the focus", kStepTimeoutMs);

    QStringList tally;
    for (int n = 1; n <= kBurstLines; ++n)
        tally << tallyLine(n);
    const QList<Step> steps {
        {QStringLiteral("look"),
         {QStringLiteral("Pale light falls through tall windows onto a worn stone floor.")},
         QStringLiteral("Pale light"), 1},
        {QStringLiteral("tally"), tally, QStringLiteral("Tally line"), 3},
        {QStringLiteral("south"),
         {QStringLiteral("Oskvale Village Square. Exits: north, east, south, west, northeast, southwest."),
          QStringLiteral("Cobbles ring a mossy fountain.")},
         QStringLiteral("Oskvale Village Square"), 1, 2},
    };
    // Orca works through the flood of a new window and, once it takes the window's
    // activation, swaps its listeners with the accessibility registry. A key typed in the
    // middle of that swap waits in the registry for Orca while Orca waits on the registry,
    // and Orca comes out of it deaf to the client (seen on a machine busy building). So
    // the player starts typing once Orca has gone quiet.
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);
    // What the game says as the screen opens is said before the first command.
    QVERIFY(typeLine(keyboard, QStringLiteral("say mark 0")));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(0, QStringLiteral("You say, 'mark 0'")) > 0, "mark 0", kStepTimeoutMs);
    for (const Step& step : steps) {
        const qsizetype before = orca.mark();
        QVERIFY(typeLine(keyboard, step.command));
        for (const QString& words : step.sayOnce)
            QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(before, words) > 0, qPrintable(step.command + ": " + words),
                                      kStepTimeoutMs);

        // Orca says what else it is to say of this answer within a few seconds.
        QTest::qWait(kSettleMs);
        const QStringList said = orca.since(before);

        for (const QString& words : step.sayOnce)
            QVERIFY2(said.join(QLatin1Char('\n')).count(words) == 1, qPrintable(step.command + ": " + words));
        QVERIFY2(wordCount(said, step.command) == 1 + step.inAnswer, qPrintable(step.command + ": " + said.join(QLatin1Char('|'))));
        const qsizetype utterances = std::count_if(said.cbegin(), said.cend(),
                                                   [&step](const QString& s) { return s.contains(step.counted); });
        QVERIFY2(utterances >= 1 && utterances <= step.mostUtterances,
                 qPrintable(step.command + ": " + said.join(QLatin1Char('|'))));
    }

    // The square's description, collapsed to one line on the screen, is read whole as
    // the section's text over the accessibility bus.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {sourcetree::path(QStringLiteral("tests/support/atspi-text.py")),
                  QStringLiteral("Larkspire"), QStringLiteral("Room description")});
    QVERIFY(reader.waitForFinished(kStepTimeoutMs));
    const QString read = QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
    QVERIFY2(read.contains(QStringLiteral("showing=True")), qPrintable(read));
    QVERIFY2(read.contains(QStringLiteral("text=Cobbles ring a mossy fountain. Lanes lead off in every direction")),
             qPrintable(read));
    QVERIFY2(read.contains(QStringLiteral("and the bank's barred door to the southwest.")), qPrintable(read));
}

// Every arrival is spoken, whatever moved the player: signed in through the form, then
// every room by typed moves, by arrow keys, by an exit of the scene pressed with the
// focus on it, by the map's Walk here and by the Recall chip's walk; two moves a
// quarter of a second apart; and the room after a reconnection. Each time Orca's
// speech holds the room's name and exits.
void TestScreenReader::speaksEveryArrival()
{
    QTemporaryDir scratch;
    ScriptedServer server;
    const std::optional<QString> error = serveDemoWorld(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    OrcaSpeech orca(qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE"));
    QProcess client;
    QVERIFY(startListened(client, orca, scratch.filePath(QStringLiteral("config")), server.port(),
                          QStringLiteral("screen_reader_arrivals")));
    ProbeReader probe(client);
    XDisplay display;
    XKeyboard keyboard;
    Player player {probe, keyboard, orca};
    const auto finishClient = qScopeGuard([&client, &probe, &orca, &server] {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "The server received:" << server.receivedTexts().join(QStringLiteral(" | "));
            qWarning().noquote() << "Orca said:\n" << orca.all().mid(orca.all().size() - 200).join(QLatin1Char('\n'));
            qWarning().noquote() << "The screen probe saw:\n" << probe.all().right(20000);
            qWarning().noquote() << "The client's log:\n" << client.readAllStandardError().right(20000);
        }
        realclient::stop(client);
    });

    // No password stored: the start screen, then the sign-in form, typed.
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(QStringLiteral("Larkspire"))).has_value(), kStepTimeoutMs);
    keyboard.focus(*window);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);
    QVERIFY2(player.tabTo(QStringLiteral("fork_signin")), qPrintable(player.focus()));
    QVERIFY(keyboard.press(XKeyboard::kSpace));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == QLatin1String("login_username"), kStepTimeoutMs);
    QVERIFY(typeKeys(keyboard, QStringLiteral("Wren")));
    QVERIFY(player.caughtUp());
    // Tab to the password field: it is named with what it is, as the name field is.
    qsizetype mark = orca.mark();
    QVERIFY(keyboard.press(XKeyboard::kTab));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == QLatin1String("login_password"), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    QVERIFY2(orca.count(mark, QRegularExpression(QStringLiteral("^Password password text\\b"))) == 1,
             qPrintable("the password field: " + player.saidSince(mark)));
    qInfo().noquote() << "Orca on the password field:" << player.saidSince(mark);
    mark = orca.mark();
    QVERIFY(typeLine(keyboard, QStringLiteral("pw")));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("temple")), qPrintable("after sign-in: " + player.saidSince(mark)));
    // The password's characters are never read out as the field's text (Orca's echo of
    // a key pressed, "p ", is its own).
    QVERIFY2(orca.count(mark, QRegularExpression(QStringLiteral("^[pw]$"))) == 0, qPrintable(player.saidSince(mark)));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == kCommandField, kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);

    // Typed, a key at a time.
    for (const Leg& leg : kTour) {
        mark = orca.mark();
        QVERIFY(typeLine(keyboard, leg.way));
        QVERIFY2(player.heardArrival(mark, leg.to), qPrintable("typed " + leg.way + ": " + player.saidSince(mark)));
    }

    // Arrow keys from the empty command field (Alt climbs); the diagonals have none.
    QVERIFY(player.toCommandField());
    for (const Leg& leg : kTour) {
        const std::optional<std::pair<std::uint32_t, bool>> arrow = arrowFor(leg.way);
        if (!arrow)
            continue;
        mark = orca.mark();
        QVERIFY(arrow->second ? keyboard.pressWithAlt(arrow->first) : keyboard.press(arrow->first));
        QVERIFY2(player.heardArrival(mark, leg.to), qPrintable("arrow " + leg.way + ": " + player.saidSince(mark)));
    }
    // Back to the temple the way the arrows could not walk.
    QVERIFY(player.where == QLatin1String("temple"));

    // The scene's exit, reached with Tab and pressed with Return while it has the focus.
    for (const Leg& leg : kTour) {
        QVERIFY(player.toCommandField());
        const QString exit = QStringLiteral("dir_") + fullWay(leg.way);
        QVERIFY2(player.tabTo(exit), qPrintable(exit + " never had the focus; it went to " + player.focus()));
        // A player hears where the focus landed before pressing it.
        QVERIFY(player.caughtUp());
        mark = orca.mark();
        QVERIFY(keyboard.press(XKeyboard::kReturn));
        QVERIFY2(player.heardArrival(mark, leg.to), qPrintable("exit " + exit + ": " + player.saidSince(mark)));
    }

    // The map: a room chosen with Return, then its Walk here pressed with Return. The
    // map shows the rooms a few steps around the player, so each walk is a short one.
    const QStringList destinations {QStringLiteral("shrine"),  QStringLiteral("bank"),      QStringLiteral("south_road"),
                                    QStringLiteral("orchard"), QStringLiteral("market"),    QStringLiteral("east_lane"),
                                    QStringLiteral("square"),  QStringLiteral("temple"),    QStringLiteral("inn"),
                                    QStringLiteral("inn_loft")};
    for (const QString& room : destinations) {
        QVERIFY(player.toCommandField());
        const QString cell = QStringLiteral("minimap_room_oskvale:") + room;
        QVERIFY2(player.tabTo(cell, true), qPrintable(cell + " never had the focus; it went to " + player.focus()));
        QVERIFY(keyboard.press(XKeyboard::kReturn));
        QVERIFY2(player.tabTo(QStringLiteral("minimap_walk_here")), qPrintable(player.focus()));
        QVERIFY(player.caughtUp());
        mark = orca.mark();
        QVERIFY(keyboard.press(XKeyboard::kReturn));
        QVERIFY2(player.heardArrival(mark, room), qPrintable("walk here to " + room + ": " + player.saidSince(mark)));
        QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    }

    // The Recall chip walks from the loft back to the temple.
    QVERIFY(player.toCommandField());
    QVERIFY2(player.tabTo(QStringLiteral("suggestion_$recall")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("temple")), qPrintable("recall: " + player.saidSince(mark)));

    // The connection drops; the client signs in again by itself and says where the
    // player stands, though it is the room they were in.
    QVERIFY(player.toCommandField());
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    mark = orca.mark();
    QVERIFY(server.dropConnection());
    QVERIFY2(player.heardArrival(mark, QStringLiteral("temple")), qPrintable("reconnection: " + player.saidSince(mark)));
    QTRY_VERIFY_WITH_TIMEOUT(server.connectionCount() == 2, kStepTimeoutMs);

    // Two moves a quarter of a second apart: where the player ends is said.
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == kCommandField || player.toCommandField(), kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    mark = orca.mark();
    QVERIFY(typeLine(keyboard, QStringLiteral("s")));
    QTest::qWait(kQuickMovesMs - kKeyGapMs);
    QVERIFY(typeLine(keyboard, QStringLiteral("e")));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("market")), qPrintable("two moves: " + player.saidSince(mark)));
}

// What shows without taking the keyboard from the command field is spoken too: an
// examined thing's sheet (its name and description, not "Sheet"), and the connection
// dropping and coming back.
void TestScreenReader::speaksAnExamineAndTheConnection()
{
    QTemporaryDir scratch;
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    OrcaSpeech orca(qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE"));
    QProcess client;
    QVERIFY(startListened(client, orca, scratch.filePath(QStringLiteral("config")), server.port(),
                          QStringLiteral("screen_reader_news")));
    ProbeReader probe(client);
    const auto finishClient = qScopeGuard([&client, &orca] {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "Orca said:\n" << orca.all().join(QLatin1Char('\n'));
        realclient::stop(client);
    });
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=Temple of the Dawn \\|"))),
                             kStepTimeoutMs);
    XDisplay display;
    XKeyboard keyboard;
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(QStringLiteral("Larkspire"))).has_value(), kStepTimeoutMs);
    keyboard.focus(*window);
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^focus=game_command_compact$"))),
                             kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);

    const qsizetype examined = orca.mark();
    qsizetype before = examined;
    QVERIFY(typeLine(keyboard, QStringLiteral("examine altar")));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(before, QStringLiteral("A block of grey granite")) > 0,
                              "the altar's description", kStepTimeoutMs);
    // Named as it opens: by the focus going into it ("… dialog"), or, while the keys
    // stay in the command field, together with its words.
    const QRegularExpression named(QStringLiteral("Altar dialog|Altar\\. A block of grey granite"));
    QVERIFY2(orca.count(before, named) > 0, "the sheet by its name");
    QCOMPARE(orca.occurrences(before, QStringLiteral("Sheet")), 0);
    QVERIFY(keyboard.press(XKeyboard::kEscape));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);

    // A chip clicked and the next command typed: the keys go on into the command field
    // past the sheet's Done, and the sheet's words are said where the keys went, whether
    // the typing began before they were said (they wait for it) or just after (the focus
    // moving on cuts a screen reader off, so they are said again).
    const QString chip = QStringLiteral("suggestion_examine priest");
    const QString words = QStringLiteral("A calm priest in a grey robe");
    QStringList unheard;
    for (int round = 1; round <= kChipRounds; ++round) {
        const bool waitsForTheWords = round % 2 == 0;
        QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
        const std::optional<QPoint> at = whereOnScreen(client, probe, chip);
        QVERIFY2(at, qPrintable(chip));
        before = orca.mark();
        keyboard.click(at->x(), at->y());
        if (waitsForTheWords) {
            QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(before, words) > 0, "the sheet's words", kStepTimeoutMs);
            before = orca.mark();
        }
        QVERIFY(typeLine(keyboard, QStringLiteral("say round %1").arg(round)));
        QTRY_VERIFY_WITH_TIMEOUT(orca.occurrences(before, QStringLiteral("You say, 'round %1'").arg(round)) > 0,
                                 kStepTimeoutMs);
        if (!QTest::qWaitFor([&] { return orca.occurrences(before, words) > 0; }, kHeardWithinMs))
            unheard << QStringLiteral("round %1: %2").arg(round).arg(orca.since(before).join(QStringLiteral(" | ")));
        QVERIFY(keyboard.press(XKeyboard::kEscape));
        QTRY_VERIFY_WITH_TIMEOUT(!probe.latest(QStringLiteral("panel=")).startsWith(QLatin1String("examine ")),
                                 kStepTimeoutMs);
    }
    qInfo().noquote() << QStringLiteral("the examine's words where the keys went after a chip: heard %1 of %2")
                             .arg(kChipRounds - unheard.size())
                             .arg(kChipRounds);
    QVERIFY2(unheard.isEmpty(), qPrintable(unheard.join(QLatin1Char('\n'))));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);

    // The server goes away for 8 s while the client retries: the drop is said once, and
    // the return once.
    before = orca.mark();
    const int failedBefore = static_cast<int>(client.readAllStandardError().count("connection attempt failed"));
    server.setRefusing(true);
    QVERIFY(server.dropConnection());
    QTest::qWait(kServerAwayMs);
    server.setRefusing(false);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(before, QStringLiteral("Back online")) > 0, "the return",
                              kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    const qsizetype retries = client.readAllStandardError().count("connection attempt failed") - failedBefore;
    const qsizetype reconnecting = orca.occurrences(before, QStringLiteral("Reconnecting"));
    const qsizetype backOnline = orca.occurrences(before, QStringLiteral("Back online"));
    qInfo().noquote() << QStringLiteral("failed retries: %1, \"Reconnecting\" said %2 times, \"Back online\" %3")
                             .arg(retries)
                             .arg(reconnecting)
                             .arg(backOnline);
    QVERIFY2(retries >= 3, qPrintable(QString::number(retries)));
    QCOMPARE(reconnecting, 1);
    QCOMPARE(backOnline, 1);
    QCOMPARE(orca.count(before, QRegularExpression(QStringLiteral("\\bConnecting|Connection lost"))), 0);
    qInfo().noquote() << "Orca said:\n" << orca.since(examined).join(QLatin1Char('\n'));
}

// A conversation with a character, opened and typed from the keyboard: the field keeps
// the keys, and each answer the character gives is said once.
void TestScreenReader::speaksAConversation()
{
    QTemporaryDir scratch;
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    FakeHttpService service;
    const QString config = scratch.filePath(QStringLiteral("config"));
    QCOMPARE(realclient::serveConversations(service, config), std::nullopt);
    OrcaSpeech orca(qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE"));
    QProcess client;
    QVERIFY(startListened(client, orca, config, server.port(), QStringLiteral("screen_reader_conversation")));
    ProbeReader probe(client);
    XDisplay display;
    XKeyboard keyboard;
    Player player {probe, keyboard, orca};
    const qsizetype start = orca.mark();
    const auto finishClient = qScopeGuard([&client, &probe, &orca, start] {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "Orca said:\n" << orca.since(start).join(QLatin1Char('\n'));
            qWarning().noquote() << "The screen probe saw:\n" << probe.all().right(20000);
        }
        realclient::stop(client);
    });
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=Temple of the Dawn \\|"))),
                             kStepTimeoutMs);
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(QStringLiteral("Larkspire"))).has_value(), kStepTimeoutMs);
    keyboard.focus(*window);
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == kCommandField, kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);

    QVERIFY2(player.tabTo(QStringLiteral("npc_talk_priest")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == QLatin1String("npc_chat_input"), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    const QList<std::pair<QString, QString>> exchanges {
        {QStringLiteral("Who are you?"), QStringLiteral("Peace to you. The dawn came early today; I was glad of the quiet.")},
        {QStringLiteral("What of Hanne?"),
         QStringLiteral("Hanne's letter? Bring it here when you have read it. She worries about the cellar more than she says.")},
    };
    for (const auto& [question, answer] : exchanges) {
        const qsizetype mark = orca.mark();
        QVERIFY(typeLine(keyboard, question));
        QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, answer) > 0, qPrintable(question + ": " + player.saidSince(mark)),
                                  kStepTimeoutMs);
        QVERIFY(player.caughtUp());
        qInfo().noquote() << "Orca on the answer to" << question << ":" << player.saidSince(mark);
        QCOMPARE(orca.occurrences(mark, answer), 1);
        QCOMPARE(orca.occurrences(mark, QStringLiteral("Collapse")), 0);
        QCOMPARE(player.focus(), QStringLiteral("npc_chat_input"));
    }
    QVERIFY(server.receivedTexts().filter(QStringLiteral("Hanne")).isEmpty());
}

// What a blind player hears of things that do not move them: signing in (the room, and
// no answers to what the client asked by itself), a player's action menu opened from the
// chip, the connection coming back ("Back online." before the room), the quest log and
// the notice board once each, a purchase without the inventory the client asks for after
// it, and two letters of the mail read by the keyboard alone. What Orca said of each is
// written out, and every fault is told at the end.
void TestScreenReader::speaksTheMailTheMenuAndTheReturn()
{
    QTemporaryDir scratch;
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    OrcaSpeech orca(qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE"));
    QProcess client;
    QVERIFY(startListened(client, orca, scratch.filePath(QStringLiteral("config")), server.port(),
                          QStringLiteral("screen_reader_mail")));
    // The client has only just started: nothing it shows has been said yet.
    const qsizetype start = orca.mark();
    ProbeReader probe(client);
    XDisplay display;
    XKeyboard keyboard;
    Player player {probe, keyboard, orca};
    QStringList faults;
    const auto finishClient = qScopeGuard([&] {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "The server received:" << server.receivedTexts().join(QStringLiteral(" | "));
            qWarning().noquote() << "Orca said:\n" << orca.since(start).join(QLatin1Char('\n'));
            qWarning().noquote() << "The screen probe saw:\n" << probe.all().right(20000);
        }
        realclient::stop(client);
    });
    const auto tell = [&](const QString& what, qsizetype mark) {
        qInfo().noquote() << "Orca," << what << ":" << player.saidSince(mark);
    };

    // Signed in by the stored password: the room, and nothing of the block list or of
    // the inventory the character panel asks for.
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=Temple of the Dawn \\|"))),
                             kStepTimeoutMs);
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(QStringLiteral("Larkspire"))).has_value(), kStepTimeoutMs);
    keyboard.focus(*window);
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == kCommandField, kStepTimeoutMs);
    QVERIFY2(player.heardArrival(start, QStringLiteral("temple")), qPrintable(player.saidSince(start)));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);
    tell(QStringLiteral("signing in"), start);
    const QRegularExpression ownAnswers(QStringLiteral("block list|You are carrying|\\binventory\\b|\\bequipment\\b"));
    if (orca.count(start, ownAnswers) > 0)
        faults << "signing in: " + player.saidSince(start);

    // The connection drops and comes back: the return is said first, then the room, and
    // again nothing of the client's own requests.
    qsizetype mark = orca.mark();
    QVERIFY(server.dropConnection());
    QVERIFY2(player.heardArrival(mark, QStringLiteral("temple")), qPrintable("reconnection: " + player.saidSince(mark)));
    QTRY_VERIFY_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Back online")) > 0, kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    tell(QStringLiteral("the return"), mark);
    if (!saidBefore(orca.since(mark), QStringLiteral("Back online."), kArrivals.value(QStringLiteral("temple"))))
        faults << "the return: " + player.saidSince(mark);
    if (orca.count(mark, ownAnswers) > 0)
        faults << "signing in again: " + player.saidSince(mark);

    // The quest log reads its answer once: the player's "quests" is answered, the sheet's
    // own refresh (its "quests" and "daily") is not read again.
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == kCommandField || player.toCommandField(), kStepTimeoutMs);
    mark = orca.mark();
    const QString questsAnswer = QStringLiteral("You are on 2 quests");
    QVERIFY(typeLine(keyboard, QStringLiteral("quests")));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, questsAnswer) > 0, qPrintable("quests: " + player.saidSince(mark)),
                              kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(player.caughtUp());
    tell(QStringLiteral("the quest log"), mark);
    if (orca.occurrences(mark, questsAnswer) != 1 || orca.occurrences(mark, QStringLiteral("Today's objective")) > 0)
        faults << "the quest log: " + player.saidSince(mark);
    QVERIFY(keyboard.press(XKeyboard::kEscape));
    QTRY_VERIFY_WITH_TIMEOUT(!probe.latest(QStringLiteral("panel=")).startsWith(QLatin1String("quest_log")), kStepTimeoutMs);
    QVERIFY(player.toCommandField());
    mark = orca.mark();

    // To the square, where Mara stands: the notice board is read once as it opens.
    QVERIFY(typeLine(keyboard, QStringLiteral("s")));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("square")), qPrintable(player.saidSince(mark)));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    mark = orca.mark();
    QVERIFY(typeLine(keyboard, QStringLiteral("read board")));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Lost: one grey cat")) > 0,
                              qPrintable("the board: " + player.saidSince(mark)), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(player.caughtUp());
    tell(QStringLiteral("the notice board"), mark);
    if (orca.occurrences(mark, QStringLiteral("Lost: one grey cat")) != 1)
        faults << "the notice board: " + player.saidSince(mark);
    QVERIFY(keyboard.press(XKeyboard::kEscape));
    QTRY_VERIFY_WITH_TIMEOUT(!probe.latest(QStringLiteral("panel=")).startsWith(QLatin1String("reading")), kStepTimeoutMs);
    QVERIFY(player.toCommandField());

    // The board again from its chip, by Return and by a click: the focus goes into the
    // sheet, which Orca names and reads, and the words are still said once.
    const QString boardChip = QStringLiteral("suggestion_read board");
    for (const bool byClick : {false, true}) {
        const QString how = byClick ? QStringLiteral("a click on") : QStringLiteral("Return on");
        if (byClick) {
            const std::optional<QPoint> at = whereOnScreen(client, probe, boardChip);
            QVERIFY2(at, qPrintable(boardChip));
            QVERIFY(player.caughtUp());
            mark = orca.mark();
            keyboard.click(at->x(), at->y());
        } else {
            QVERIFY2(player.tabTo(boardChip), qPrintable(player.focus()));
            QVERIFY(player.caughtUp());
            mark = orca.mark();
            QVERIFY(keyboard.press(XKeyboard::kReturn));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Lost: one grey cat")) > 0,
                                  qPrintable(how + " the board's chip: " + player.saidSince(mark)), kStepTimeoutMs);
        QTest::qWait(kSettleMs);
        QVERIFY(player.caughtUp());
        tell(how + " the board's chip", mark);
        if (orca.occurrences(mark, QStringLiteral("Lost: one grey cat")) != 1)
            faults << how + " the board's chip: " + player.saidSince(mark);
        QVERIFY(keyboard.press(XKeyboard::kEscape));
        QTRY_VERIFY_WITH_TIMEOUT(!probe.latest(QStringLiteral("panel=")).startsWith(QLatin1String("reading")),
                                 kStepTimeoutMs);
        QVERIFY(player.toCommandField());
    }

    // Mara's chip, reached with Tab and pressed with Return: the menu's first item, where
    // the keyboard is, is said as it opens.
    QVERIFY2(player.tabTo(QStringLiteral("pc_chip_Mara")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    const bool menuHeard = QTest::qWaitFor([&] { return orca.occurrences(mark, QStringLiteral("Whisper")) > 0; },
                                           kMenuHeardWithinMs);
    QVERIFY(player.caughtUp());
    tell(QStringLiteral("Return on Mara's chip"), mark);
    // The window system gives the game window its activation back as the pop-up opens
    // ("Larkspire frame."); the item comes after it, where Orca's focus stays.
    const QStringList saidOfTheMenu = orca.since(mark);
    const auto lastWith = [&saidOfTheMenu](const QString& words) {
        for (qsizetype i = saidOfTheMenu.size() - 1; i >= 0; --i) {
            if (saidOfTheMenu.at(i).contains(words))
                return i;
        }
        return qsizetype(-1);
    };
    if (!menuHeard || lastWith(QStringLiteral("frame")) > lastWith(QStringLiteral("Whisper")))
        faults << "the menu: " + player.saidSince(mark);
    QVERIFY(keyboard.press(XKeyboard::kEscape));
    QVERIFY(player.caughtUp());
    QVERIFY(player.toCommandField());

    // A purchase: the baker's words, not the inventory the client asks for after it.
    QVERIFY(typeLine(keyboard, QStringLiteral("e")));
    mark = orca.mark();
    QVERIFY2(player.heardArrival(mark, QStringLiteral("market")), qPrintable(player.saidSince(mark)));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);
    mark = orca.mark();
    QVERIFY(typeLine(keyboard, QStringLiteral("buy bread")));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("The baker wraps a loaf")) > 0,
                              qPrintable("buy bread: " + player.saidSince(mark)), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(server.receivedTexts().count(QStringLiteral("inventory")) >= 2, kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(player.caughtUp());
    tell(QStringLiteral("buy bread"), mark);
    if (orca.count(mark, ownAnswers) > 0)
        faults << "buy bread: " + player.saidSince(mark);

    // Social, then Mail, then Tab through the two letters: each one's sender, age and
    // words are said as the keyboard reaches it.
    QVERIFY(player.toCommandField());
    QVERIFY2(player.tabTo(QStringLiteral("mac_rail_Social")), qPrintable(player.focus()));
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QVERIFY2(player.tabTo(QStringLiteral("social_section_Mail")), qPrintable(player.focus()));
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^focus=social_section_Mail$"))),
                             kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QStringList stops;
    for (int tab = 0; tab < kMostMailTabs && !stops.contains(QStringLiteral("mail_delete_2")); ++tab) {
        const qsizetype before = probe.countOf(QStringLiteral("focus="));
        QVERIFY(keyboard.press(XKeyboard::kTab));
        QTRY_VERIFY_WITH_TIMEOUT(probe.countOf(QStringLiteral("focus=")) > before, kStepTimeoutMs);
        QVERIFY(player.caughtUp());
        stops << player.focus();
    }
    qInfo().noquote() << "The mail's Tab stops:" << stops.join(QStringLiteral(", "));
    tell(QStringLiteral("Tab through the mail"), mark);
    const QList<std::pair<QString, QString>> letters {
        {QStringLiteral("Hanne"), QStringLiteral("The cellar rats are back. Come by the inn, there is a hot supper in it for you.")},
        {QStringLiteral("Osric"), QStringLiteral("Your account at the Bank of Karnhold is open at the Oskvale counter.")},
    };
    for (const auto& [sender, words] : letters) {
        const QRegularExpression letter(QStringLiteral("%1, [^:]+: %2").arg(sender, QRegularExpression::escape(words)));
        if (orca.count(mark, letter) == 0)
            faults << "the letter from " + sender + ": " + player.saidSince(mark);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

namespace {

// The real client in the demo world with Orca listening (and the demo's conversation
// service when `service` is given), the keys in the command field and Orca gone quiet.
struct ListenedRun {
    QTemporaryDir scratch;
    ScriptedServer server;
    OrcaSpeech orca {qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE")};
    QProcess client;
    std::optional<ProbeReader> probe;
    XDisplay display;
    XKeyboard keyboard;
    std::optional<Player> player;
    qsizetype start = 0;

    bool begin(const QString& name, FakeHttpService* service)
    {
        if (realclient::serveAndRemember(server))
            return false;
        const QString config = scratch.filePath(QStringLiteral("config"));
        if (service && realclient::serveConversations(*service, config))
            return false;
        if (!startListened(client, orca, config, server.port(), name))
            return false;
        start = orca.mark();
        probe.emplace(client);
        player.emplace(Player {*probe, keyboard, orca});
        if (!QTest::qWaitFor([this] { return probe->sawEver(QRegularExpression(QStringLiteral("^room=Temple of the Dawn \\|"))); },
                             kStepTimeoutMs))
            return false;
        std::optional<xcb_window_t> window;
        if (!QTest::qWaitFor([&] { return (window = display.findWindow(QStringLiteral("Larkspire"))).has_value(); },
                             kStepTimeoutMs))
            return false;
        keyboard.focus(*window);
        return QTest::qWaitFor([this] { return player->focus() == kCommandField; }, kStepTimeoutMs)
            && QTest::qWaitFor([this] { return orca.quietFor(kOrcaQuietMs); }, kStepTimeoutMs * 2);
    }
    // Says `word` in the game, typed, and waits until Orca has said it and gone quiet:
    // a line of the log to start from.
    bool say(const QString& word)
    {
        const qsizetype mark = orca.mark();
        return typeLine(keyboard, QStringLiteral("say ") + word)
            && QTest::qWaitFor([&] { return orca.occurrences(mark, QStringLiteral("You say, '%1").arg(word)) > 0; },
                               kStepTimeoutMs)
            && player->caughtUp();
    }
    // Types "look in chest": the chest's sheet comes up and Orca names its coins.
    bool looksInChest()
    {
        const qsizetype mark = orca.mark();
        return typeLine(keyboard, QStringLiteral("look in chest"))
            && QTest::qWaitFor(
                [this] { return probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")); },
                kStepTimeoutMs)
            && QTest::qWaitFor([&] { return orca.occurrences(mark, QStringLiteral("copper coin")) > 0; }, kStepTimeoutMs)
            && player->caughtUp();
    }
    void finish()
    {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "The server received:" << server.receivedTexts().join(QStringLiteral(" | "));
            qWarning().noquote() << "Orca said:\n" << orca.since(start).join(QLatin1Char('\n'));
            if (probe)
                qWarning().noquote() << "The screen probe saw:\n" << probe->all().right(20000);
        }
        realclient::stop(client);
    }
};

} // namespace

// A coin taken with the chest's Take, the sheet closed with Escape, then the player's own
// "look in chest" typed at once, 3 s and 8 s later: each time the chest is said (and its
// sheet opens), as at a quiet moment. Then once more with the sheet left open.
void TestScreenReader::speaksALookTypedAfterATake()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_take_look"), nullptr));
    Player& player = *run.player;
    QStringList unheard;
    int heard = 0;
    for (const int delayMs : {0, 3000, 8000}) {
        QVERIFY(run.looksInChest());
        const qsizetype gets = run.server.receivedTexts().count(QStringLiteral("get coin from chest"));
        run.client.write("click container_take_coin\n");
        QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().count(QStringLiteral("get coin from chest")) > gets,
                                 kStepTimeoutMs);
        QVERIFY(run.keyboard.press(XKeyboard::kEscape));
        QTRY_VERIFY_WITH_TIMEOUT(!run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")),
                                 kStepTimeoutMs);
        QVERIFY(player.toCommandField());
        QTest::qWait(delayMs);
        qsizetype mark = run.orca.mark();
        QVERIFY(typeLine(run.keyboard, QStringLiteral("look in chest")));
        if (QTest::qWaitFor([&] { return run.orca.occurrences(mark, QStringLiteral("copper coin")) > 0; }, kHeardWithinMs))
            ++heard;
        else
            unheard << QStringLiteral("%1 ms: %2").arg(delayMs).arg(player.saidSince(mark));
        QVERIFY(player.caughtUp());
        qInfo().noquote() << QStringLiteral("Orca, the look %1 ms after the take:").arg(delayMs) << player.saidSince(mark);
        if (delayMs == 0) {
            // Tab from the field goes into the chest's sheet, and Tab and Shift+Tab walk
            // round it: no control behind it takes the keys or is said.
            const qsizetype tabs = run.orca.mark();
            QStringList stops;
            for (const std::uint32_t key : {XKeyboard::kTab, XKeyboard::kTab, XKeyboard::kBackTab, XKeyboard::kBackTab}) {
                const qsizetype moves = run.probe->countOf(QStringLiteral("focus="));
                QVERIFY(run.keyboard.press(key));
                QTRY_VERIFY_WITH_TIMEOUT(run.probe->countOf(QStringLiteral("focus=")) > moves, kStepTimeoutMs);
                QVERIFY(player.caughtUp());
                stops << player.focus();
            }
            const QString said = player.saidSince(tabs);
            qInfo().noquote() << "Orca, Tab in the chest's sheet:" << stops.join(QStringLiteral(", ")) << "|" << said;
            for (const QString& stop : std::as_const(stops))
                QVERIFY2(stop.startsWith(QLatin1String("container")), qPrintable(stops.join(QStringLiteral(", "))));
            QVERIFY2(!said.contains(QStringLiteral("Rest push button")) && !said.contains(QStringLiteral("Recall push button")),
                     qPrintable(said));
        }
        // Escape closes the sheet the look opened, the keys staying in the field.
        QVERIFY(run.keyboard.press(XKeyboard::kEscape));
        QTRY_VERIFY_WITH_TIMEOUT(!run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")),
                                 kStepTimeoutMs);
        QVERIFY(player.toCommandField());
        QVERIFY(player.caughtUp());
    }
    qInfo().noquote() << QStringLiteral("the typed look after a take: heard %1 of 3").arg(heard);
    QVERIFY2(unheard.isEmpty(), qPrintable(unheard.join(QLatin1Char('\n'))));

    // The sheet left open: Return on the coin's Take takes one and the keys stay there,
    // Orca saying no other control and not the dialog again; then a typed look says the
    // chest as it now shows, once, never the count before the take.
    qsizetype mark = run.orca.mark();
    QVERIFY(typeLine(run.keyboard, QStringLiteral("look in chest")));
    QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")).contains(QStringLiteral("copper coin ×2")),
                             kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(run.orca.occurrences(mark, QStringLiteral("copper coin")) > 0, kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    const QString coinTake = QStringLiteral("container_take_coin");
    QVERIFY(player.tabTo(coinTake));
    QVERIFY(player.caughtUp());
    mark = run.orca.mark();
    const qsizetype moves = run.probe->countOf(QStringLiteral("focus="));
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")).contains(QStringLiteral("copper coin, takeable")),
                             kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    const QString afterTake = player.saidSince(mark);
    qInfo().noquote() << "Orca, Return on the coin's Take:" << afterTake;
    QCOMPARE(run.probe->countOf(QStringLiteral("focus=")), moves);
    QCOMPARE(player.focus(), coinTake);
    QVERIFY2(!afterTake.contains(QStringLiteral("Done")) && !afterTake.contains(QStringLiteral("dialog")),
             qPrintable(afterTake));
    mark = run.orca.mark();
    QVERIFY(typeLine(run.keyboard, QStringLiteral("look in chest")));
    const bool told = QTest::qWaitFor(
        [&] { return run.orca.occurrences(mark, QStringLiteral("copper coin, takeable")) > 0; }, kHeardWithinMs);
    QVERIFY(player.caughtUp());
    qInfo().noquote() << "Orca, a look with the sheet left open after a take:" << player.saidSince(mark);
    QVERIFY2(told, qPrintable(player.saidSince(mark)));
    // The one coin left, each time the coin is named, and the chest said once.
    QCOMPARE(run.orca.occurrences(mark, QStringLiteral("copper coin")),
             run.orca.occurrences(mark, QStringLiteral("copper coin, takeable")));
    QCOMPARE(run.orca.occurrences(mark, QStringLiteral("copper coin, takeable")), 1);
    QVERIFY(run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")));
}

// Every candle and coin taken from the chest by Return on their Take, the keys staying on
// the rows, each take's line said once. The last coin's Return empties the chest: the
// keys go straight back to the command field, which Orca names once, with the take's
// line once; it says no control of the sheet on its way out (not Done, which it could
// only read without its name once the sheet had gone), and no control without a name.
void TestScreenReader::speaksTheFieldOnceWhenTheChestRunsOut()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_chest_runs_out"), nullptr));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    QVERIFY(run.looksInChest());
    QVERIFY(player.tabTo(QStringLiteral("container_take_candle")));
    QVERIFY(player.caughtUp());
    // A control said by its role alone: Orca found no name to say.
    static const QRegularExpression kNameless(
        QStringLiteral("^(push button|button|toggle button|text|label|panel|filler|dialog|list|list item)\\.?$"));
    // What Orca must never say once the last coin is taken: the sheet's controls and the
    // dialog itself.
    static const QRegularExpression kSheetWords(
        QStringLiteral("\\bDone\\b|\\bTake (all|a)\\b|Put something in|\\bdialog\\b"));
    qsizetype mark = 0;
    qsizetype told = 0;
    // Three candles, then five coins: the keys go on from the candles' row to the coins'.
    const QList<std::tuple<QString, int, QString>> takes {
        {QStringLiteral("candle"), 3, QStringLiteral("You take a beeswax candle from the offering chest.")},
        {QStringLiteral("coin"), 5, QStringLiteral("You take a copper coin from the offering chest.")}};
    for (const auto& [thing, count, line] : takes) {
        const QString take = QStringLiteral("get %1 from chest").arg(thing);
        for (int n = 1; n <= count; ++n) {
            QCOMPARE(player.focus(), QStringLiteral("container_take_") + thing);
            mark = orca.mark();
            told = orca.focusMark();
            const QString panel = run.probe->latest(QStringLiteral("panel="));
            QVERIFY(run.keyboard.press(XKeyboard::kReturn));
            QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().count(take) == n, kStepTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")) != panel, kStepTimeoutMs);
            QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, line) > 0, qPrintable(player.saidSince(mark)),
                                      kStepTimeoutMs);
            if (thing == QLatin1String("coin") && n == count)
                break;
            QTRY_VERIFY_WITH_TIMEOUT(!run.probe->latest(QStringLiteral("panel=")).contains(QLatin1String("spinner=yes")),
                                     kStepTimeoutMs);
            QVERIFY(player.caughtUp());
            QVERIFY2(orca.occurrences(mark, line) == 1 && orca.count(mark, kNameless) == 0,
                     qPrintable(player.saidSince(mark)));
        }
    }
    // The last coin: the field named and the take's line said, the sheet gone, then all
    // Orca had to say of it.
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Command")) > 0, qPrintable(player.saidSince(mark)),
                              kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")),
                             kStepTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(player.focus(), kCommandField, kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    const QString said = player.saidSince(mark);
    qInfo().noquote() << "Orca, the last coin taken:" << said;
    QCOMPARE(orca.occurrences(mark, QStringLiteral("You take a copper coin from the offering chest.")), 1);
    QVERIFY2(orca.occurrences(mark, QStringLiteral("Command")) == 1, qPrintable(said));
    QVERIFY2(orca.count(mark, kNameless) == 0, qPrintable(said));
    QVERIFY2(orca.count(mark, kSheetWords) == 0, qPrintable(said));
    // What Orca was told took the focus: the field alone. A control of the sheet told on
    // its way out reached Orca without its name, the sheet gone by then.
    const QStringList toldFocus = orca.focusedSince(told);
    qInfo().noquote() << "Orca was told the focus went to:" << toldFocus.join(QStringLiteral(" / "));
    QVERIFY2(toldFocus == QStringList {QStringLiteral("text | Command")}, qPrintable(toldFocus.join(QStringLiteral(" / "))));
}

// Waits until `done`, checked the moment the client prints rather than at the next turn
// of a poll, the test's own game server answering meanwhile: for a key the player
// presses within milliseconds of what the probe reports.
namespace {
bool waitOnTheProbe(QProcess& client, const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::readyReadStandardOutput, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    timeout.start(timeoutMs);
    loop.exec();
    return done();
}
} // namespace

// The chest emptied four times (by Take all, then by the Take of a candle put back), and
// Tab or Shift+Tab pressed as the keys come back to the command field, at once and 0.1 s
// later, while the sheet still shows before closing by itself: the sheet goes at once and
// the keys go on from the field as with no sheet. Orca says the control they land on, as
// it does for the same key with no sheet, and nothing of the sheet going (no Done, no
// control without a name).
void TestScreenReader::speaksWhereTabGoesAsTheChestRunsOut()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_tab_as_chest_runs_out"), nullptr));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    static const QRegularExpression kNameless(
        QStringLiteral("^(push button|button|toggle button|text|label|panel|filler|dialog|list|list item)\\.?$"));
    static const QRegularExpression kSheetWords(
        QStringLiteral("\\bDone\\b|\\bTake (all|a)\\b|Put something in|\\bdialog\\b"));

    // Where Tab and Shift+Tab take the keys from the field with no sheet, as Orca was told.
    QHash<bool, QString> landing;
    QHash<bool, QString> landingTold;
    for (const bool next : {true, false}) {
        const qsizetype told = orca.focusMark();
        const qsizetype moves = run.probe->countOf(QStringLiteral("focus="));
        QVERIFY(run.keyboard.press(next ? XKeyboard::kTab : XKeyboard::kBackTab));
        QTRY_VERIFY_WITH_TIMEOUT(run.probe->countOf(QStringLiteral("focus=")) > moves, kStepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!orca.focusedSince(told).isEmpty(), kStepTimeoutMs);
        QVERIFY(player.caughtUp());
        landing[next] = player.focus();
        landingTold[next] = orca.focusedSince(told).constLast();
        qInfo().noquote() << (next ? "Tab" : "Shift+Tab") << "from the field with no sheet:" << landing[next] << "/"
                          << landingTold[next];
        QVERIFY(landing[next] != kCommandField);
        QVERIFY(player.toCommandField());
        QVERIFY(player.caughtUp());
    }

    struct Round {
        const char* name;
        bool next;
        int afterMs;
    };
    const Round rounds[] = {{"Tab at once", true, 0},
                            {"Shift+Tab at once", false, 0},
                            {"Tab 0.1 s later", true, 100},
                            {"Shift+Tab 0.1 s later", false, 100}};
    QStringList faults;
    bool first = true;
    for (const Round& round : rounds) {
        // The first round takes everything by Take all; each after it puts a candle back
        // (the sheet comes up with the keys left in the field) and takes it by its Take.
        QString take;
        if (first) {
            QVERIFY(run.looksInChest());
            take = QStringLiteral("container_take_all");
        } else {
            const qsizetype mark = orca.mark();
            QVERIFY(typeLine(run.keyboard, QStringLiteral("put beeswax in chest")));
            QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")),
                                     kStepTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("You put a beeswax candle")) > 0,
                                     kStepTimeoutMs);
            take = QStringLiteral("container_take_candle");
        }
        first = false;
        QVERIFY2(player.tabTo(take), qPrintable(player.focus()));
        QVERIFY(player.caughtUp());

        const qsizetype mark = orca.mark();
        const qsizetype told = orca.focusMark();
        QVERIFY(run.keyboard.press(XKeyboard::kReturn));
        // The emptying frame hands the keys back to the field: the key follows at once.
        QVERIFY(waitOnTheProbe(run.client, [&] { return player.focus() == kCommandField; }, kStepTimeoutMs));
        QElapsedTimer sinceTheFrame;
        sinceTheFrame.start();
        if (round.afterMs > 0)
            QTest::qWait(round.afterMs);
        QVERIFY(run.keyboard.press(round.next ? XKeyboard::kTab : XKeyboard::kBackTab));
        QVERIFY2(waitOnTheProbe(run.client, [&] { return player.focus() == landing[round.next]; }, kStepTimeoutMs),
                 qPrintable(player.focus()));
        // Seen this soon, the key came while the sheet was still going (it closes itself
        // 0.28 s after the frame): else the round showed nothing of a sheet going.
        const qint64 landedAfterMs = sinceTheFrame.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container ")),
                                 kStepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(orca.focusedSince(told).size() >= 2, kStepTimeoutMs);
        QVERIFY(player.caughtUp());
        const QString said = player.saidSince(mark);
        const QStringList toldFocus = orca.focusedSince(told);
        qInfo().noquote() << "Orca," << round.name << "as the chest runs out, the keys landing" << landedAfterMs
                          << "ms after the frame:" << said;
        qInfo().noquote() << "  told the focus went to:" << toldFocus.join(QStringLiteral(" / "));
        const QString name = landingTold[round.next].section(QStringLiteral(" | "), 1);
        if (orca.count(mark, kNameless) > 0 || orca.count(mark, kSheetWords) > 0
            || (!name.isEmpty() && orca.occurrences(mark, name) == 0)
            || toldFocus != QStringList {QStringLiteral("text | Command"), landingTold[round.next]})
            faults << QString::fromLatin1(round.name) + QStringLiteral(": said ") + said + QStringLiteral("; told ")
                    + toldFocus.join(QStringLiteral(" / "));
        if (landedAfterMs >= 280)
            faults << QStringLiteral("%1: the keys landed %2 ms after the frame, after the close")
                          .arg(QString::fromLatin1(round.name))
                          .arg(landedAfterMs);
        QVERIFY(player.toCommandField());
        QVERIFY(player.caughtUp());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

// The chest's "Put something in" and the give sheet from Mara's menu, used by keys, each
// ask for the inventory by themselves: Orca says where the keys land in them, and never
// that request's echo or its answer, which show in the log only. A line the player says
// afterwards is heard, so an answer merely said late would have been heard first.
void TestScreenReader::speaksTheGiveSheetWithoutItsOwnInventory()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_give_sheet"), nullptr));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    // The request's echo, alone or ahead of its answer, and the answer.
    static const QRegularExpression kOwnInventory(QStringLiteral("(?<!Loading )\\binventory\\b|You are carrying"));
    const auto asked = [&run] { return run.server.receivedTexts().count(QStringLiteral("inventory")); };

    // The chest's "Put something in" (the inventory known since signing in): the keys on
    // Back, then on a thing to put, and Return puts it, the picker asking for the
    // inventory again; the put's answer is heard, and so is what the player says next.
    QVERIFY(run.looksInChest());
    QVERIFY(player.tabTo(QStringLiteral("container_stow")));
    QVERIFY(player.caughtUp());
    qsizetype mark = orca.mark();
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_COMPARE_WITH_TIMEOUT(player.focus(), QStringLiteral("container_stow_back"), kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Back")) > 0, qPrintable(player.saidSince(mark)),
                              kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    QVERIFY(run.keyboard.press(XKeyboard::kBackTab));
    QTRY_VERIFY2_WITH_TIMEOUT(player.focus().startsWith(QLatin1String("container_stow_item_")), qPrintable(player.focus()),
                              kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    const auto puts = [&run] {
        return run.server.receivedTexts().filter(QRegularExpression(QStringLiteral("^put \\S+ in chest$"))).size();
    };
    qsizetype before = asked();
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_COMPARE_WITH_TIMEOUT(puts(), 1, kStepTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(asked(), before + 1, kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.count(mark, QRegularExpression(QStringLiteral("You put|The priest smiles"))) > 0,
                              qPrintable(player.saidSince(mark)), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    qInfo().noquote() << "Orca, Return on Put something in, Shift+Tab, Return:" << player.saidSince(mark);
    // Escape leaves the picker and the sheet, one press or two.
    const auto sheetOpen = [&run] {
        return run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("container "));
    };
    QVERIFY(run.keyboard.press(XKeyboard::kEscape));
    if (!QTest::qWaitFor([&] { return !sheetOpen(); }, kFocusMoveMs))
        QVERIFY(run.keyboard.press(XKeyboard::kEscape));
    QTRY_VERIFY_WITH_TIMEOUT(!sheetOpen(), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    QVERIFY(player.toCommandField());
    QVERIFY(run.say(QStringLiteral("stowing")));
    qInfo().noquote() << "Orca, through the picker's close and a line said:" << player.saidSince(mark);
    QVERIFY2(orca.count(mark, kOwnInventory) == 0, qPrintable(player.saidSince(mark)));

    // The give sheet: Mara's menu by Return on her chip, Down to Give item, Return.
    mark = orca.mark();
    QVERIFY(typeLine(run.keyboard, QStringLiteral("s")));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("square")), qPrintable(player.saidSince(mark)));
    QVERIFY(player.caughtUp());
    QVERIFY2(player.tabTo(QStringLiteral("pc_chip_Mara")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Whisper")) > 0, qPrintable(player.saidSince(mark)),
                              kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    constexpr int kMostDowns = 16;
    for (int downs = 0; downs < kMostDowns && orca.occurrences(mark, QStringLiteral("Give item")) == 0; ++downs) {
        const qsizetype before = orca.mark();
        QVERIFY(run.keyboard.press(XKeyboard::kDown));
        QTRY_VERIFY_WITH_TIMEOUT(orca.mark() > before, kMenuHeardWithinMs);
        QVERIFY(player.caughtUp());
    }
    QVERIFY2(orca.occurrences(mark, QStringLiteral("Give item")) > 0, qPrintable(player.saidSince(mark)));
    mark = orca.mark();
    before = asked();
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_COMPARE_WITH_TIMEOUT(asked(), before + 1, kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(player.focus().startsWith(QLatin1String("pc_give_item_")), qPrintable(player.focus()),
                              kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("a loaf of bread ×2")) > 0,
                              qPrintable(player.saidSince(mark)), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    const QString sheet = player.saidSince(mark);
    qInfo().noquote() << "Orca, Return on Give item:" << sheet;
    QVERIFY2(sheet.contains(QStringLiteral("Give to Mara")), qPrintable(sheet));
    QVERIFY(run.keyboard.press(XKeyboard::kEscape));
    QTRY_VERIFY_WITH_TIMEOUT(!player.focus().startsWith(QLatin1String("pc_give_")), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    QVERIFY(player.toCommandField());
    QVERIFY(run.say(QStringLiteral("giving")));
    qInfo().noquote() << "Orca, through the sheet's close and a line said:" << player.saidSince(mark);
    QVERIFY2(orca.count(mark, kOwnInventory) == 0, qPrintable(player.saidSince(mark)));
}

// A conversation with the priest: while the first answer is awaited, each question typed
// is said as waiting; Escape says how many were not sent, and talking to the priest
// again has the first of them in the field. The bank opens without reading out the
// client's own "balance".
void TestScreenReader::speaksTheQueueAndWhatWasNotSent()
{
    FakeHttpService service;
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_queue"), &service));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    const QByteArray talk = "/api/v1/llm/talk";
    QStringList faults;

    QVERIFY2(player.tabTo(QStringLiteral("npc_talk_priest")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == QLatin1String("npc_chat_input"), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    service.holdNext(talk);
    QVERIFY(typeLine(run.keyboard, QStringLiteral("Who are you?")));
    QTRY_COMPARE_WITH_TIMEOUT(service.heldCount(), 1, kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    // Two questions while the answer is awaited (the service gives up on a held answer
    // after 10 s, so no more at Orca's pace).
    const QStringList questions {QStringLiteral("Hi"), QStringLiteral("Yo")};
    int waitingHeard = 0;
    for (const QString& question : questions) {
        const qsizetype mark = orca.mark();
        QVERIFY(typeLine(run.keyboard, question));
        const QString words = QStringLiteral("Waiting to ask: %1").arg(question);
        if (QTest::qWaitFor([&] { return orca.occurrences(mark, words) > 0; }, kHeardWithinMs))
            ++waitingHeard;
        else
            faults << question + ": " + player.saidSince(mark);
    }
    qInfo().noquote() << QStringLiteral("questions said as waiting: %1 of %2").arg(waitingHeard).arg(questions.size());

    // Escape: the two are not sent, and Orca says so.
    qsizetype mark = orca.mark();
    QVERIFY(run.keyboard.press(XKeyboard::kEscape));
    QTRY_VERIFY_WITH_TIMEOUT(!run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("npc_chat_sheet ")),
                             kStepTimeoutMs);
    const QString notSent = QStringLiteral("2 questions not sent");
    if (!QTest::qWaitFor([&] { return orca.occurrences(mark, notSent) > 0; }, kHeardWithinMs))
        faults << "the close: " + player.saidSince(mark);
    QVERIFY(player.caughtUp());
    qInfo().noquote() << "Orca, Escape with two waiting:" << player.saidSince(mark);
    service.releaseHeld();

    // Talking to the priest again: the first waits in the field.
    QVERIFY2(player.tabTo(QStringLiteral("npc_talk_priest")) || player.focus() == QLatin1String("npc_talk_priest"),
             qPrintable(player.focus()));
    mark = orca.mark();
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == QLatin1String("npc_chat_input"), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")).contains(QLatin1String("Waiting to ask")),
                             kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    qInfo().noquote() << "Orca, the conversation again:" << player.saidSince(mark);
    QVERIFY(run.keyboard.press(XKeyboard::kEscape));
    QVERIFY(player.caughtUp());
    QVERIFY(player.toCommandField());

    // The bank, southwest of the square: its own "balance" is not read out.
    mark = orca.mark();
    QVERIFY(typeLine(run.keyboard, QStringLiteral("s")));
    QVERIFY(player.heardArrival(mark, QStringLiteral("square")));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QVERIFY(typeLine(run.keyboard, QStringLiteral("sw")));
    QVERIFY(player.heardArrival(mark, QStringLiteral("bank")));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    run.client.write("click suggestion_$openbank\n");
    QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("bank ")), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(run.server.receivedTexts().contains(QStringLiteral("balance")), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(player.caughtUp());
    qInfo().noquote() << "Orca, the bank opening:" << player.saidSince(mark);
    if (orca.occurrences(mark, QStringLiteral("Osric finds your account")) > 0)
        faults << "the bank: " + player.saidSince(mark);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Mara's chip opened by Return and by a click, rounds of each: Orca says the menu's name
// with its first item and is not left on the window after it; the first Down moves to the
// next item; Escape brings Orca back to the chip. Then Reply on a letter: the note field
// is said with whom the note goes to. Every round's faults are told at the end, with the
// count of rounds that went right.
void TestScreenReader::speaksAChipMenuByNameAndTheWayBack()
{
    QTemporaryDir scratch;
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    OrcaSpeech orca(qEnvironmentVariable("LARKSPIRE_ORCA_DEBUG_FILE"));
    QProcess client;
    QVERIFY(startListened(client, orca, scratch.filePath(QStringLiteral("config")), server.port(),
                          QStringLiteral("screen_reader_chip_menu")));
    const qsizetype start = orca.mark();
    ProbeReader probe(client);
    XDisplay display;
    XKeyboard keyboard;
    Player player {probe, keyboard, orca};
    QStringList faults;
    const auto finishClient = qScopeGuard([&] {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "Orca said:\n" << orca.since(start).join(QLatin1Char('\n'));
            qWarning().noquote() << "The screen probe saw:\n" << probe.all().right(20000);
        }
        realclient::stop(client);
    });
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=Temple of the Dawn \\|"))),
                             kStepTimeoutMs);
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(QStringLiteral("Larkspire"))).has_value(), kStepTimeoutMs);
    keyboard.focus(*window);
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == kCommandField, kStepTimeoutMs);
    QVERIFY2(player.heardArrival(start, QStringLiteral("temple")), qPrintable(player.saidSince(start)));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs * 2);
    qsizetype mark = orca.mark();
    QVERIFY(typeLine(keyboard, QStringLiteral("s")));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("square")), qPrintable(player.saidSince(mark)));
    QTRY_VERIFY2_WITH_TIMEOUT(orca.quietFor(kOrcaQuietMs), "Orca never went quiet", kStepTimeoutMs);

    const QString chip = QStringLiteral("pc_chip_Mara");
    const QString menuName = QStringLiteral("Actions for Mara");
    // The items that can follow Whisper, whatever Mara is to the player.
    const QRegularExpression secondItem(QStringLiteral("^(Add Friend|Accept Friend Request|Request Pending|Greet)\\b"));
    // The last utterance since `from` holding `words`, or -1.
    const auto lastWith = [&orca](qsizetype from, const QString& words) {
        const QStringList said = orca.since(from);
        for (qsizetype i = said.size() - 1; i >= 0; --i) {
            if (said.at(i).contains(words))
                return i;
        }
        return qsizetype(-1);
    };
    int named = 0;
    int movedAtOnce = 0;
    int backOnTheChip = 0;
    int rounds = 0;
    for (const bool byClick : {false, true, false, true, false, true}) {
        ++rounds;
        const QString how = (byClick ? QStringLiteral("a click") : QStringLiteral("Return")) + QStringLiteral(" (round ")
            + QString::number(rounds) + QLatin1Char(')');
        if (byClick) {
            const std::optional<QPoint> at = whereOnScreen(client, probe, chip);
            QVERIFY2(at, qPrintable(chip));
            QVERIFY(player.caughtUp());
            mark = orca.mark();
            keyboard.click(at->x(), at->y());
        } else {
            QVERIFY2(player.tabTo(chip), qPrintable(player.focus()));
            QVERIFY(player.caughtUp());
            mark = orca.mark();
            QVERIFY(keyboard.press(XKeyboard::kReturn));
        }
        (void)QTest::qWaitFor([&] { return orca.occurrences(mark, QStringLiteral("Whisper")) > 0; }, kMenuHeardWithinMs);
        QVERIFY(player.caughtUp());
        qInfo().noquote() << "Orca, on" << how << "on Mara's chip:" << player.saidSince(mark);
        // The name comes with the item (in its utterance or just before), and the window
        // is not said after the item: Orca stays in the menu.
        const qsizetype item = lastWith(mark, QStringLiteral("Whisper"));
        const qsizetype name = lastWith(mark, menuName);
        if (item >= 0 && name >= 0 && name <= item && lastWith(mark, QStringLiteral("frame")) < name)
            ++named;
        else
            faults << how + ", the menu: " + player.saidSince(mark);

        // The first key moves in the menu.
        mark = orca.mark();
        QVERIFY(keyboard.press(XKeyboard::kDown));
        (void)QTest::qWaitFor([&] { return orca.count(mark, secondItem) > 0; }, kMenuHeardWithinMs);
        QVERIFY(player.caughtUp());
        qInfo().noquote() << "Orca, on the first Down:" << player.saidSince(mark);
        if (orca.count(mark, secondItem) > 0)
            ++movedAtOnce;
        else
            faults << how + ", the first Down: " + player.saidSince(mark);

        // Escape: the focus is back on the chip, and so is Orca.
        mark = orca.mark();
        QVERIFY(keyboard.press(XKeyboard::kEscape));
        QTRY_VERIFY_WITH_TIMEOUT(player.focus() == chip || byClick, kStepTimeoutMs);
        (void)QTest::qWaitFor([&] { return lastWith(mark, QStringLiteral("Mara")) >= 0; }, kMenuHeardWithinMs);
        QVERIFY(player.caughtUp());
        qInfo().noquote() << "Orca, on Escape:" << player.saidSince(mark) << "; the focus on" << player.focus();
        if (player.focus() == chip && lastWith(mark, QStringLiteral("Mara")) > lastWith(mark, QStringLiteral("frame")))
            ++backOnTheChip;
        else
            faults << how + ", Escape: " + player.saidSince(mark) + " (the focus on " + player.focus() + ")";
        // A menu still open after the Escape (its first key lost) closes now.
        if (player.focus() != chip)
            QVERIFY(keyboard.press(XKeyboard::kEscape));
        QVERIFY(player.caughtUp());
    }
    qInfo().noquote() << QStringLiteral("The menu named with its first item: %1 of %2; the first Down moved: %3 of %2; "
                                        "Orca back on the chip after Escape: %4 of %2")
                             .arg(named)
                             .arg(rounds)
                             .arg(movedAtOnce)
                             .arg(backOnTheChip);

    // Reply on Hanne's letter: the note field says whom the note goes to.
    QVERIFY(player.toCommandField());
    QVERIFY2(player.tabTo(QStringLiteral("mac_rail_Social")), qPrintable(player.focus()));
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QVERIFY2(player.tabTo(QStringLiteral("social_section_Mail")), qPrintable(player.focus()));
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QVERIFY2(player.tabTo(QStringLiteral("mail_reply_1")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QVERIFY(keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(player.focus() == QLatin1String("mail_compose_body"), kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    qInfo().noquote() << "Orca, on Reply to Hanne:" << player.saidSince(mark);
    if (orca.count(mark, QRegularExpression(QStringLiteral("^Leave a note for Hanne text\\b"))) != 1)
        faults << "Reply: " + player.saidSince(mark);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Four lines said, then Tab from the command field to the game log: Orca starts at the
// newest line. While the log has the keys, a line from the game is said once, after the
// Tab that brought them there and after an arrow key's walk from the log; so are the
// new room's description (which comes into the log) and its name and exits. Then help's
// search finds Banks and Coins, and Return on its row says the article's title once and
// its first words once.
void TestScreenReader::speaksTheFocusedLogAndAnArticleOnce()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_log_and_help"), nullptr));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    QStringList faults;
    for (const QString& word : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                QStringLiteral("four")})
        QVERIFY2(run.say(word), qPrintable(word));
    qsizetype mark = orca.mark();
    QVERIFY2(player.tabTo(QStringLiteral("output_log_rows")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    const QStringList tabbing = orca.since(mark);
    qInfo().noquote() << "Orca, Tab to the log:" << tabbing.mid(std::max<qsizetype>(0, tabbing.size() - 3)).join(" | ");
    if (tabbing.isEmpty() || !tabbing.constLast().contains(QStringLiteral("You say, 'four")))
        faults << "the log's newest line: " + player.saidSince(mark);

    // Each of the phrases said once since `from`, told with what Orca said.
    const auto saidOnce = [&](qsizetype from, const QStringList& phrases, const QString& what) {
        QStringList counts;
        bool once = true;
        for (const QString& phrase : phrases) {
            const qsizetype times = orca.occurrences(from, phrase);
            counts << QStringLiteral("\"%1\" %2 times").arg(phrase).arg(times);
            once = once && times == 1;
        }
        qInfo().noquote() << what + QStringLiteral(": ") + counts.join(QStringLiteral(", ")) + QStringLiteral(" | ")
                + player.saidSince(from);
        if (!once)
            faults << what + QStringLiteral(": ") + player.saidSince(from);
    };
    // A line from the game, said once however the keys came to the log.
    const auto lineHeardOnce = [&](const QString& line, const QString& words, const QString& after) {
        const qsizetype from = orca.mark();
        QVERIFY(run.server.sendText(line));
        (void)QTest::qWaitFor([&] { return orca.occurrences(from, words) > 0; }, kHeardWithinMs);
        QTest::qWait(kSettleMs);
        QVERIFY(player.caughtUp());
        saidOnce(from, {words}, QStringLiteral("a line after ") + after);
    };
    lineHeardOnce(QStringLiteral("Mara says, 'The bell rings at noon.'"), QStringLiteral("The bell rings at noon"),
                  QStringLiteral("the Tab to the log"));

    mark = orca.mark();
    QVERIFY(run.keyboard.press(XKeyboard::kDown));
    QVERIFY2(player.heardArrival(mark, QStringLiteral("square")), qPrintable(player.saidSince(mark)));
    QTest::qWait(kSettleMs);
    QVERIFY(player.caughtUp());
    QCOMPARE(player.focus(), QStringLiteral("output_log_rows"));
    saidOnce(mark, {QStringLiteral("Cobbles ring a mossy fountain."), kArrivals.value(QStringLiteral("square"))},
             QStringLiteral("a walk from the log"));
    lineHeardOnce(QStringLiteral("Wren waves from the fountain."), QStringLiteral("Wren waves from the fountain"),
                  QStringLiteral("an arrow key's walk"));

    // Help, from the status bar's button: its search, then the article's row.
    QVERIFY(player.toCommandField());
    QVERIFY2(player.tabTo(QStringLiteral("help_button")), qPrintable(player.focus()));
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(run.probe->latest(QStringLiteral("panel=")).startsWith(QLatin1String("help ")),
                             kStepTimeoutMs);
    QVERIFY(player.caughtUp());
    QVERIFY2(player.tabTo(QStringLiteral("help_search")), qPrintable(player.focus()));
    QVERIFY(typeKeys(run.keyboard, QStringLiteral("bank")));
    QVERIFY(player.caughtUp());
    QVERIFY2(player.tabTo(QStringLiteral("help_article_banks")), qPrintable(player.focus()));
    QVERIFY(player.caughtUp());
    mark = orca.mark();
    QVERIFY(run.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(orca.occurrences(mark, QStringLiteral("Money comes in copper")) > 0, kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(player.caughtUp());
    saidOnce(mark, {QStringLiteral("Banks and Coins"), QStringLiteral("Money comes in copper")},
             QStringLiteral("the article opened"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// While the game log has the keys, a line from the game is said once however the keys
// came there and whatever the player did there last: Tab, Shift+Tab back from the rail
// (each also with the line coming as the keys land, while Orca says where they went),
// Return on a link of the log, an arrow's walk, Page Up (also with the line coming as the
// key goes), Page Down, a click in the log, the mouse wheel turned over it, a key with
// Ctrl, Ctrl pressed alone (as a player hushes the reader). Orca hears the client's
// notification and does not read the log's new text as well. A player's click holds the button a
// moment and a wheel turns notch by notch, which the accessibility registry sees only
// now and then: the mouse's ways are played several times.
void TestScreenReader::speaksALineOnceHoweverTheLogGotTheKeys()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_log_ways"), nullptr));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    XKeyboard& keyboard = run.keyboard;
    const QString log = QStringLiteral("output_log_rows");
    for (const QString& word : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        QVERIFY2(run.say(word), qPrintable(word));
    const auto toLog = [&] { return player.toCommandField() && player.tabTo(log); };
    // The log's middle on screen, where the pointer clicks and turns the wheel.
    const auto logPoint = [&] { return whereOnScreen(run.client, *run.probe, QStringLiteral("output_log_scroll")); };
    constexpr int kClickHeldMs = 120;
    constexpr int kNotches = 3;
    constexpr int kNotchGapMs = 60;
    bool walkedSouth = false;
    // One key onto the log from the stop beside it, and the line sent as soon as the
    // keys are there, while Orca is still saying where they went.
    const auto keyOntoLog = [&](const QString& beside, std::uint32_t key) {
        if (!player.toCommandField() || !player.tabTo(beside) || !player.caughtUp())
            return false;
        const qsizetype before = run.probe->countOf(QStringLiteral("focus="));
        return keyboard.press(key)
            && QTest::qWaitFor([&] { return run.probe->countOf(QStringLiteral("focus=")) > before; }, kFocusMoveMs);
    };
    const struct Way {
        QString name;
        int rounds;
        std::function<bool()> play;
        bool atOnce = false;
    } ways[] = {
        {QStringLiteral("Tab"), 2, toLog},
        {QStringLiteral("Tab, a line at once"), 3,
         [&] { return keyOntoLog(QStringLiteral("log_toggle"), XKeyboard::kTab); }, true},
        {QStringLiteral("Shift+Tab from the rail, a line at once"), 3,
         [&] { return keyOntoLog(QStringLiteral("mac_rail_Character"), XKeyboard::kBackTab); }, true},
        {QStringLiteral("Shift+Tab from the rail"), 3,
         [&] {
             return player.toCommandField() && player.tabTo(QStringLiteral("mac_rail_Character"))
                 && player.caughtUp() && player.tabTo(log, true);
         }},
        {QStringLiteral("Return on a link"), 2,
         [&] {
             const qsizetype mark = orca.mark();
             if (!run.server.sendText(QStringLiteral("A bench by the fountain. <a cmd='sit'>Sit down</a> or not.")))
                 return false;
             (void)QTest::qWaitFor([&] { return orca.occurrences(mark, QStringLiteral("bench")) > 0; }, kHeardWithinMs);
             if (!player.caughtUp() || !toLog())
                 return false;
             return player.caughtUp() && keyboard.press(XKeyboard::kReturn);
         }},
        {QStringLiteral("an arrow's walk"), 2,
         [&] {
             if (!toLog() || !player.caughtUp())
                 return false;
             const qsizetype mark = orca.mark();
             walkedSouth = !walkedSouth;
             return keyboard.press(walkedSouth ? XKeyboard::kDown : XKeyboard::kUp)
                 && player.heardArrival(mark, walkedSouth ? QStringLiteral("square") : QStringLiteral("temple"));
         }},
        {QStringLiteral("Page Up"), 2, [&] { return toLog() && player.caughtUp() && keyboard.press(XKeyboard::kPageUp); }},
        {QStringLiteral("Page Up, a line at once"), 3,
         [&] { return toLog() && player.caughtUp() && keyboard.press(XKeyboard::kPageUp); }, true},
        {QStringLiteral("Page Down"), 2,
         [&] {
             return toLog() && player.caughtUp() && keyboard.press(XKeyboard::kPageUp) && player.caughtUp()
                 && keyboard.press(XKeyboard::kPageDown);
         }},
        {QStringLiteral("a click in the log"), 3,
         [&] {
             const std::optional<QPoint> at = logPoint();
             if (!at || !toLog() || !player.caughtUp())
                 return false;
             keyboard.moveTo(at->x(), at->y());
             keyboard.button(XKeyboard::kLeftButton, true);
             QTest::qWait(kClickHeldMs);
             keyboard.button(XKeyboard::kLeftButton, false);
             return true;
         }},
        {QStringLiteral("the wheel"), 5,
         [&] {
             const std::optional<QPoint> at = logPoint();
             if (!at || !toLog() || !player.caughtUp())
                 return false;
             keyboard.moveTo(at->x(), at->y());
             for (int notch = 0; notch < kNotches; ++notch) {
                 keyboard.button(XKeyboard::kWheelUp, true);
                 keyboard.button(XKeyboard::kWheelUp, false);
                 QTest::qWait(kNotchGapMs);
             }
             return true;
         }},
        {QStringLiteral("Ctrl+End"), 2,
         [&] {
             return toLog() && player.caughtUp() && keyboard.hold(XKeyboard::kControlL)
                 && keyboard.press(XKeyboard::kEnd) && keyboard.letGo(XKeyboard::kControlL);
         }},
        {QStringLiteral("Ctrl alone"), 2,
         [&] {
             return toLog() && player.caughtUp() && keyboard.hold(XKeyboard::kControlL)
                 && keyboard.letGo(XKeyboard::kControlL);
         }},
    };
    QStringList faults;
    QStringList tally;
    int line = 0;
    for (const Way& way : ways) {
        int once = 0;
        for (int round = 1; round <= way.rounds; ++round) {
            qsizetype from = orca.mark();
            QVERIFY2(way.play(), qPrintable(way.name + QStringLiteral(": the focus on ") + player.focus()));
            if (!way.atOnce) {
                QVERIFY(player.caughtUp());
                from = orca.mark();
            }
            QCOMPARE(player.focus(), log);
            ++line;
            const QString words = QStringLiteral("Wren counts the bells, %1 of them").arg(line);
            QVERIFY(run.server.sendText(words + QLatin1Char('.')));
            (void)QTest::qWaitFor([&] { return orca.occurrences(from, words) > 0; }, kHeardWithinMs);
            QTest::qWait(kSettleMs);
            QVERIFY(player.caughtUp());
            const qsizetype times = orca.occurrences(from, words);
            qInfo().noquote() << way.name << QStringLiteral("(round %1): said %2 times |").arg(round).arg(times)
                              << player.saidSince(from);
            if (times == 1)
                ++once;
            else
                faults << QStringLiteral("%1 (round %2): said %3 times: %4")
                              .arg(way.name)
                              .arg(round)
                              .arg(times)
                              .arg(player.saidSince(from));
        }
        tally << QStringLiteral("%1: %2 of %3").arg(way.name).arg(once).arg(way.rounds);
    }
    qInfo().noquote() << "A line said once while the log has the keys, by the way they came:" << tally.join("; ");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The wheel turned three notches over the game log while it has the keys, up and down in
// turn, and then a line from the game: as the wheel stops, or once Orca has gone quiet.
// The wheel says nothing again (the newest line at most once, whatever the notches), and
// the line is said once, as soon as the announcer's wait for quiet allows after it came.
// A pane that told tools it was a window made Orca search the whole window for the focus
// at every notch and read the newest line again, the line that came waiting behind it.
void TestScreenReader::speaksALineSoonAfterTheWheel()
{
    ListenedRun run;
    const auto finish = qScopeGuard([&run] { run.finish(); });
    QVERIFY(run.begin(QStringLiteral("screen_reader_log_wheel"), nullptr));
    Player& player = *run.player;
    OrcaSpeech& orca = run.orca;
    XKeyboard& keyboard = run.keyboard;
    const QString log = QStringLiteral("output_log_rows");
    for (const QString& word : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        QVERIFY2(run.say(word), qPrintable(word));
    constexpr int kNotches = 3;
    constexpr int kNotchGapMs = 60;
    constexpr int kRounds = 6;
    // The announcer's gathering and its longest wait for quiet, and a moment for Orca.
    constexpr qint64 kHeardSoonMs = Announcer::kGatherDelay.count() + Announcer::kMostHeld.count() + 500;
    QString newest = QStringLiteral("You say, 'three'");
    QStringList faults;
    QStringList tally;
    for (int round = 1; round <= kRounds; ++round) {
        const bool atOnce = round % 2 == 1;
        const std::uint8_t notch = (round + 1) / 2 % 2 == 1 ? XKeyboard::kWheelUp : XKeyboard::kWheelDown;
        QVERIFY(player.toCommandField());
        QVERIFY2(player.tabTo(log), qPrintable(player.focus()));
        const std::optional<QPoint> at = whereOnScreen(run.client, *run.probe, QStringLiteral("output_log_scroll"));
        QVERIFY(at);
        keyboard.moveTo(at->x(), at->y());
        QVERIFY(player.caughtUp());
        const qsizetype from = orca.mark();
        for (int turned = 0; turned < kNotches; ++turned) {
            keyboard.button(notch, true);
            keyboard.button(notch, false);
            QTest::qWait(kNotchGapMs);
        }
        if (!atOnce)
            QVERIFY(player.caughtUp());
        QCOMPARE(player.focus(), log);
        const QString words = QStringLiteral("Wren counts the bells, %1 of them").arg(round);
        QElapsedTimer sent;
        sent.start();
        QVERIFY(run.server.sendText(words + QLatin1Char('.')));
        std::optional<qint64> heardMs;
        if (QTest::qWaitFor([&] { return orca.occurrences(from, words) > 0; }, kHeardWithinMs))
            heardMs = sent.elapsed();
        QTest::qWait(kSettleMs);
        QVERIFY(player.caughtUp());
        const qsizetype again = orca.occurrences(from, newest);
        const qsizetype times = orca.occurrences(from, words);
        const QString what = QStringLiteral("%1 notches %2, the line %3 (round %4): the newest line again %5 times, "
                                            "the line %6 times, heard after %7 ms | %8")
                                 .arg(kNotches)
                                 .arg(notch == XKeyboard::kWheelUp ? QStringLiteral("up") : QStringLiteral("down"))
                                 .arg(atOnce ? QStringLiteral("at once") : QStringLiteral("once Orca was quiet"))
                                 .arg(round)
                                 .arg(again)
                                 .arg(times)
                                 .arg(heardMs ? QString::number(*heardMs) : QStringLiteral("never"))
                                 .arg(player.saidSince(from));
        qInfo().noquote() << what;
        tally << QStringLiteral("%1/%2/%3").arg(again).arg(times).arg(heardMs.value_or(-1));
        if (again > 1 || times != 1 || !heardMs || *heardMs > kHeardSoonMs)
            faults << what;
        newest = words;
    }
    qInfo().noquote() << "Each round, the newest line again / the line / heard after ms:" << tally.join(QStringLiteral(", "));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestScreenReader)
#include "TestScreenReader.moc"
