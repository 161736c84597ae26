#include "OrcaSpeech.h"
#include "ProbeReader.h"
#include "RealClient.h"
#include "XDisplay.h"
#include "XKeyboard.h"
#include "support/SkipOrFail.h"
#include "support/SourceTree.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

constexpr int kStepTimeoutMs = 30000;
constexpr int kBurstLines = 50;
// How long Orca may still speak of an answer after its expected words.
constexpr int kSettleMs = 2500;
constexpr int kKeyGapMs = 120;
// Orca has nothing left to do once its debug file stops growing for this long.
constexpr int kOrcaQuietMs = 1500;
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

// Types as a player does, a key at a time: the keys reach Orca through the client and
// the accessibility registry one by one, as they would from a person.
bool typeLine(XKeyboard& keyboard, const QString& text)
{
    for (const QChar c : text) {
        if (!keyboard.type(QString(c)))
            return false;
        QTest::qWait(kKeyGapMs);
    }
    return keyboard.press(XKeyboard::kReturn);
}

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
    QVERIFY(orca.open());
    QProcess client;
    realclient::startProbed(client, QStringLiteral(LARKSPIRE_EXECUTABLE), scratch.filePath(QStringLiteral("config")),
                            server.port(), QStringLiteral("screen_reader"));
    QVERIFY(client.waitForStarted());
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

QTEST_MAIN(TestScreenReader)
#include "TestScreenReader.moc"
