#include "RealClient.h"
#include "XDisplay.h"
#include "XKeyboard.h"
#include "support/ScreenTest.h"
#include "support/SkipOrFail.h"
#include "ui/signin/AgeGate.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr int kStepTimeoutMs = 30000;
// How long one Tab may take to move the focus before the next is pressed.
constexpr int kFocusMoveMs = 1500;
constexpr int kMostTabs = 24;
const QString kArea = QStringLiteral("signin_end_to_end");
const QString kName = QStringLiteral("Wren");
const QString kPassword = QStringLiteral("Tide-2026!");
const QByteArray kFocusLine = "screen-probe: focus=";

const QString kPrompt = QStringLiteral("<div class='prompt' bars='20/20 100/100 40/40'>&gt;</div>");
// The game's first messages, one kind of line each, as the game server sends them.
const QStringList kGameEntry {
    QStringLiteral("Your tale begins where the river meets the sea."),
    kPrompt,
    QStringLiteral("<h1 class='room_title' zone='oskvale' roomid='temple' map='10,8' exits='S'>Temple of the Dawn</h1>"
                   "Pale light falls through tall windows onto a worn stone floor."),
    kPrompt,
};
const QByteArray kRoomLine = "screen-probe: room=";

// The server's half of a new character's dialogue, one place per question: the name
// the player signs in with is new, so the server offers to create it; then the password
// and its retype, the four creation menus, the date of birth, the terms, and a menu of
// the server's own that the sign-in does not know, before the game.
void scriptCreation(ScriptedServer& server, const QString& birthday)
{
    server.greetWith({ScriptedMessage::text(QStringLiteral(
        "<mud-init version='1'></mud-init>Welcome to Larkspire!<br>By what name do you wish to be known?"))});
    const auto step = [&server](const QString& place, const QString& line, const QStringList& replies,
                                const QString& next) {
        QList<ScriptedMessage> messages;
        for (const QString& reply : replies)
            messages << ScriptedMessage::text(reply);
        server.answer(ScriptedAnswer {line, messages, place, next});
    };
    step(QString(), kName, {QStringLiteral("Did I get that right, %1 (Y/N)? ").arg(kName)}, QStringLiteral("named"));
    step(QStringLiteral("named"), QStringLiteral("Y"),
         {QStringLiteral("New character.<br>Give me a new password for %1: ").arg(kName)}, QStringLiteral("password"));
    step(QStringLiteral("password"), kPassword, {QStringLiteral("Please retype password: ")}, QStringLiteral("retype"));
    step(QStringLiteral("retype"), kPassword,
         {QStringLiteral("<script>PasswordOff('%1','Larkspire')</script>").arg(kName),
          QStringLiteral("<h3>Choose your gender</h3>1) Male<br>2) Female")},
         QStringLiteral("gender"));
    step(QStringLiteral("gender"), QStringLiteral("2"),
         {QStringLiteral("Choose your profession:<br>1) Fighter<br>2) Thief<br>3) Conjurer (good choice)<br>4) Healer")},
         QStringLiteral("profession"));
    step(QStringLiteral("profession"), QStringLiteral("3"),
         {QStringLiteral("Choose your race:<br>1) Human<br>2) Elf<br>3) Dwarf")}, QStringLiteral("race"));
    step(QStringLiteral("race"), QStringLiteral("2"),
         {QStringLiteral("Choose your personality:<br>1) A Saint (Good)<br>2) Who Cares? (Neutral)<br>"
                         "3) The Devil's Brother (Evil)")},
         QStringLiteral("personality"));
    step(QStringLiteral("personality"), QStringLiteral("1"),
         {QStringLiteral("Please enter your date of birth (YYYY-MM-DD):")}, QStringLiteral("birthday"));
    step(QStringLiteral("birthday"), birthday, {QStringLiteral("Read the rules.<br>Type ACCEPT to agree:")},
         QStringLiteral("terms"));
    step(QStringLiteral("terms"), QStringLiteral("ACCEPT"),
         {QStringLiteral("The harbour master looks up from his ledger.<br>a) Wake at the harbour<br>"
                         "b) Wake in the hills")},
         QStringLiteral("wake"));
    step(QStringLiteral("wake"), QStringLiteral("a"), kGameEntry, QStringLiteral("game"));
    server.answerOtherwise({ScriptedMessage::text(kPrompt)});
}

// The running client: its error stream (the log), the focus its probe reports, and
// its window on the private X server with the keyboard typing into it.
struct Client {
    QProcess process;
    QByteArray errors;
    QByteArray output;
    QString focus;
    int focusChanges = 0;
    QString room;
    XDisplay display;
    XKeyboard keyboard;
    std::optional<xcb_window_t> window;

    bool logged(const QByteArray& line)
    {
        errors += process.readAllStandardError();
        return errors.contains(line);
    }
    void readProbe()
    {
        output += process.readAllStandardOutput();
        qsizetype newline = -1;
        while ((newline = output.indexOf('\n')) >= 0) {
            const QByteArray line = output.left(newline);
            output.remove(0, newline + 1);
            if (line.startsWith(kFocusLine)) {
                focus = QString::fromUtf8(line.mid(kFocusLine.size()));
                ++focusChanges;
            } else if (line.startsWith(kRoomLine)) {
                room = QString::fromUtf8(line.mid(kRoomLine.size()));
            }
        }
    }
    bool focusIs(const QString& name)
    {
        readProbe();
        return focus == name;
    }
    bool roomIs(const QString& title)
    {
        readProbe();
        return room.startsWith(title + QStringLiteral(" |"));
    }
    // Tab, as a player would, until `name` has the focus; false when it never comes.
    bool tabTo(const QString& name)
    {
        for (int tabs = 0; tabs <= kMostTabs; ++tabs) {
            if (focusIs(name))
                return true;
            const int before = focusChanges;
            keyboard.press(XKeyboard::kTab);
            QDeadlineTimer moved(kFocusMoveMs);
            while (!moved.hasExpired() && (readProbe(), focusChanges == before))
                QTest::qWait(20);
        }
        return focusIs(name);
    }
    void shoot(const QString& state)
    {
        QTest::qWait(400); // the screen's entrance settles
        if (window)
            screentest::writeImage(display.capture(*window), kArea, state);
    }
};

} // namespace

// The real client, started as a player starts it with no stored password, against the
// scripted server under a private X server and keyring: the player types a new name and
// a password into the sign-in form, accepts the offer to create the character, and goes
// through every creation screen with the keyboard alone, ending in the game layout with
// the new character's credentials in the keyring.
class TestEndToEndCreation final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void typedSignInCreatesACharacterIntoTheGame();
};

void TestEndToEndCreation::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
    if (!XKeyboard().isReady())
        LARKSPIRE_SKIP_OR_FAIL("needs the XTEST extension of the X server");
}

void TestEndToEndCreation::typedSignInCreatesACharacterIntoTheGame()
{
    const QString birthday = AgeGate::answer(AgeGate::startDate(QDateTime::currentDateTime()));
    ScriptedServer server;
    scriptCreation(server, birthday);
    QVERIFY(server.listen());
    KeyringSecretStore keyring;
    CredentialManager credentials(CredentialManager::applicationPrefix(), keyring);
    QCOMPARE(credentials.load(realclient::kHost, server.port()), std::nullopt);

    QTemporaryDir config;
    Client client;
    QProcessEnvironment probing;
    probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), QStringLiteral("1"));
    realclient::start(client.process, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port(), probing);
    QVERIFY(client.process.waitForStarted());
    const auto finishClient = qScopeGuard([&client] {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "The client's log:\n" << client.errors + client.process.readAllStandardError();
        if (client.process.state() != QProcess::NotRunning) {
            client.process.kill();
            client.process.waitForFinished();
        }
    });
    const auto sent = [&server] {
        QStringList lines = server.receivedTexts();
        lines.removeAll(QString());
        return lines;
    };

    // The start screen, with the window given the keyboard as a window manager would.
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("[App] screen=sign-in"), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT((client.window = client.display.findWindow(QStringLiteral("Larkspire"))).has_value(),
                             kStepTimeoutMs);
    client.keyboard.focus(*client.window);
    client.shoot(QStringLiteral("start"));
    QVERIFY2(client.tabTo(QStringLiteral("fork_signin")), qPrintable(client.focus));
    QVERIFY(client.keyboard.press(XKeyboard::kSpace));

    // The sign-in form: the name, Return, the password, Return.
    QTRY_VERIFY_WITH_TIMEOUT(client.focusIs(QStringLiteral("login_username")), kStepTimeoutMs);
    QVERIFY(client.keyboard.type(kName));
    QVERIFY(client.keyboard.press(XKeyboard::kReturn));
    QTRY_VERIFY_WITH_TIMEOUT(client.focusIs(QStringLiteral("login_password")), kStepTimeoutMs);
    QVERIFY(client.keyboard.type(QStringLiteral("old-guess")));
    client.shoot(QStringLiteral("sign_in_typed"));
    QVERIFY(client.keyboard.press(XKeyboard::kReturn));

    // The name is new: the form offers to create it.
    QTRY_COMPARE_WITH_TIMEOUT(sent(), QStringList {kName}, kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("detected=confirmName"), kStepTimeoutMs);
    client.shoot(QStringLiteral("offer_create"));
    QVERIFY2(client.tabTo(QStringLiteral("signin_offer_accept")), qPrintable(client.focus));
    QVERIFY(client.keyboard.press(XKeyboard::kSpace));

    // The new password, once: the client answers the retype itself.
    QTRY_VERIFY_WITH_TIMEOUT(client.focusIs(QStringLiteral("creation_password")), kStepTimeoutMs);
    QVERIFY(client.keyboard.type(kPassword));
    client.shoot(QStringLiteral("password"));
    QVERIFY(client.keyboard.press(XKeyboard::kReturn));

    // The four creation menus, each answered by a card reached with Tab.
    const struct {
        const char* detected;
        const char* card;
        const char* picture;
    } menus[] = {
        {"detected=creationMenu(type: gender", "menu_option_2", "gender"},
        {"detected=creationMenu(type: profession", "menu_option_3", "profession"},
        {"detected=creationMenu(type: race", "menu_option_2", "race"},
        {"detected=creationMenu(type: personality", "menu_option_1", "personality"},
    };
    for (const auto& menu : menus) {
        QTRY_VERIFY2_WITH_TIMEOUT(client.logged(menu.detected), menu.detected, kStepTimeoutMs);
        client.shoot(QString::fromLatin1(menu.picture));
        QVERIFY2(client.tabTo(QString::fromLatin1(menu.card)), qPrintable(client.focus));
        QVERIFY(client.keyboard.press(XKeyboard::kSpace));
    }

    // The date of birth as the picker starts, then the terms.
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("detected=ageGateDOB"), kStepTimeoutMs);
    client.shoot(QStringLiteral("birthday"));
    QVERIFY2(client.tabTo(QStringLiteral("agegate_dob_submit")), qPrintable(client.focus));
    QVERIFY(client.keyboard.press(XKeyboard::kSpace));
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("detected=ageGateTOS"), kStepTimeoutMs);
    client.shoot(QStringLiteral("terms"));
    QVERIFY2(client.tabTo(QStringLiteral("agegate_accept")), qPrintable(client.focus));
    QVERIFY(client.keyboard.press(XKeyboard::kSpace));

    // A menu of the server's that the sign-in does not know: its own screen, where the
    // answer is typed.
    QTRY_VERIFY_WITH_TIMEOUT(client.focusIs(QStringLiteral("servermenu_input")), kStepTimeoutMs);
    client.shoot(QStringLiteral("server_menu"));
    QVERIFY(client.keyboard.type(QStringLiteral("a")));
    QVERIFY(client.keyboard.press(XKeyboard::kReturn));

    // The game layout, and the new character's credentials in the keyring.
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("[App] screen=game"), kStepTimeoutMs);
    QCOMPARE(sent().mid(0, 11), (QStringList {kName, QStringLiteral("Y"), kPassword, kPassword, QStringLiteral("2"),
                                              QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), birthday,
                                              QStringLiteral("ACCEPT"), QStringLiteral("a")}));
    QCOMPARE(credentials.load(realclient::kHost, server.port()), (Credentials {kName, kPassword}));
    QVERIFY(!client.errors.contains(kPassword.toUtf8())); // nothing logs the password
    QTRY_VERIFY2_WITH_TIMEOUT(client.roomIs(QStringLiteral("Temple of the Dawn")), qPrintable(client.room),
                              kStepTimeoutMs);
    QTest::qWait(1000); // the game layout's entrance reaches the screen
    client.shoot(QStringLiteral("game"));
    QCOMPARE(server.connectionCount(), 1);

    client.display.requestClose(*client.window);
    QVERIFY(client.process.waitForFinished(kStepTimeoutMs));
    QCOMPARE(client.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.process.exitCode(), 0);
}

QTEST_MAIN(TestEndToEndCreation)
#include "TestEndToEndCreation.moc"
