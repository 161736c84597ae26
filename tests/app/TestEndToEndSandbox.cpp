#include "TypingClient.h"
#include "support/SkipOrFail.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace typingclient;

namespace {

const QString kArea = QStringLiteral("sandbox_end_to_end");
const QString kJoystick = QStringLiteral("tilemap_joystick");
// A player's single presses, half a second or a little more apart.
constexpr int kBetweenPressesMs = 550;
// How long a player's finger rests on a key in a single press.
constexpr int kPressMs = 80;
// Long enough for a move lost on the way to have shown up.
constexpr int kSettleMs = 1500;

QString movesPattern(int x, int y)
{
    return QStringLiteral("^panel=tilemap_sandbox .*\\(%1,%2\\)").arg(x).arg(y);
}

// The picture about to be taken shows what the player needs: only the sandbox's controls
// reach assistive tools, and its joystick, Exit and position label show in the window.
void expectTheSandboxInView(Client& client)
{
    const qsizetype asked = client.mark();
    const QStringList controls = client.exposedControls();
    QVERIFY2(client.saw(QStringLiteral("^exposed panel=tilemap_sandbox outside=0 "), asked),
             qPrintable(controls.join(QLatin1Char(','))));
    for (const QString& name : {kJoystick, QStringLiteral("tilemap_exit"), QStringLiteral("tilemap_position")})
        QVERIFY2(client.where(name), qPrintable(name));
}

} // namespace

// The real client in the demo world's tile-map sandbox, a board of 12 by 8 tiles with the
// player at (5,4), played with real key presses and the mouse: every single press of an
// arrow key, short or instant, and every flick of the joystick sends one move; the
// figure walks to the board's last column and row and no further.
class TestEndToEndSandbox final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyPressMovesOnceUpToTheEdge();
};

void TestEndToEndSandbox::initTestCase()
{
    if (const std::optional<const char*> missing = missingKeyboardDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestEndToEndSandbox::everyPressMovesOnceUpToTheEdge()
{
    QProcessEnvironment probing;
    probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), QStringLiteral("1"));
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QTemporaryDir config;
    Client client;
    const auto finishClient = client.finishedWith(server);
    const std::optional<QString> started =
        client.startInTheTemple(QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port(), probing);
    QVERIFY2(!started, qPrintable(started.value_or(QString())));

    const qsizetype opened = client.mark();
    client.ask("click mac_settings");
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=settings "), opened), kStepTimeoutMs);
    client.ask("click settings_tilemap_sandbox");
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(movesPattern(5, 4), opened), kStepTimeoutMs);
    // The keys reach the joystick by Tab.
    QCOMPARE(client.tabUntil(XKeyboard::kTab, kJoystick, 8), kJoystick);

    const auto movesSent = [&server](const QString& move) { return server.receivedTexts().count(move); };
    const QString right = QStringLiteral("tmove 1 0");

    // Four presses of Right as a finger makes them, then five as quick as a key can go
    // down and up: each sends one move; the last three meet the board's edge.
    for (int press = 0; press < 4; ++press) {
        QVERIFY(client.keyboard.hold(XKeyboard::kRight));
        QTest::qWait(kPressMs);
        QVERIFY(client.keyboard.letGo(XKeyboard::kRight));
        QTest::qWait(kBetweenPressesMs - kPressMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(movesPattern(9, 4), opened), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    qInfo().noquote() << QStringLiteral("4 presses of %1 ms sent %2 moves").arg(kPressMs).arg(movesSent(right));
    QCOMPARE(movesSent(right), 4);

    for (int press = 0; press < 5; ++press) {
        client.keyboard.press(XKeyboard::kRight);
        QTest::qWait(kBetweenPressesMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(movesPattern(11, 4), opened), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    qInfo().noquote() << QStringLiteral("then 5 instant presses: %1 moves in all").arg(movesSent(right));
    QCOMPARE(movesSent(right), 9);
    client.shoot(kArea, QStringLiteral("sandbox_at_the_right_edge"));
    expectTheSandboxInView(client);

    // A flick of the joystick to the left steps back once.
    const std::optional<QPoint> stick = client.where(kJoystick);
    QVERIFY(stick);
    const qsizetype flicked = client.mark();
    client.keyboard.flick(stick->x(), stick->y(), -40, 0);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(movesPattern(10, 4), flicked), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QCOMPARE(movesSent(QStringLiteral("tmove -1 0")), 1);

    // Down held for a second walks to the last row and stays there. The flick took the
    // keys from the joystick; Tab brings them back.
    if (client.focus() != kJoystick)
        QCOMPARE(client.tabUntil(XKeyboard::kTab, kJoystick, 8), kJoystick);
    QVERIFY(client.keyboard.hold(XKeyboard::kDown));
    QTest::qWait(1000);
    QVERIFY(client.keyboard.letGo(XKeyboard::kDown));
    QTRY_VERIFY_WITH_TIMEOUT(client.saw(movesPattern(10, 7), flicked), kStepTimeoutMs);
    QTest::qWait(kSettleMs);
    QVERIFY(movesSent(QStringLiteral("tmove 0 1")) >= 3);

    // Never past the last column (11) or row (7).
    QVERIFY2(!client.saw(QStringLiteral("^panel=tilemap_sandbox .*\\((1[2-9]|[2-9]\\d),"), opened),
             "the figure passed the board's right edge");
    QVERIFY2(!client.saw(QStringLiteral("^panel=tilemap_sandbox .*\\(\\d+,([89]|\\d\\d)\\)"), opened),
             "the figure passed the board's bottom edge");
    client.shoot(kArea, QStringLiteral("sandbox_on_the_last_row"));
    expectTheSandboxInView(client);
}

QTEST_MAIN(TestEndToEndSandbox)
#include "TestEndToEndSandbox.moc"
