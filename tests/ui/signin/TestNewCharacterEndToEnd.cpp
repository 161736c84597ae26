/*
 * Runs a whole new-character sign-in over a real socket against a ScriptedServer, in a real
 * window, with the private keyring. A LoginDialogue lists each line the player must send, with the
 * server's replies to it. The coordinator, connection and keyring are wired together, and
 * CreationScreens shows the screen for each phase. The test types into the focused widget and
 * clicks the named controls, waiting with QTRY for each screen and taking screenshots. At the end
 * it checks the order of the screens, a single game message and connection, the stored
 * credentials, and that no log line holds the password.
 */
#include "LoginDialogue.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"
#include "connection/MUDConnection.h"
#include "core/Clock.h"
#include "support/LogCapture.h"
#include "support/PrivateKeyring.h"
#include "support/ScreenTest.h"
#include "support/ScriptedServer.h"
#include "support/ShownWindow.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AgeGate.h"
#include "ui/signin/AgeGateView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/CreationMenuView.h"
#include "ui/signin/EnteringView.h"
#include "ui/signin/NameView.h"
#include "ui/signin/PasswordView.h"
#include "ui/signin/ServerMenuView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Used both for the connection endpoint and, at the end, to load the credentials; the two must
// match for the load to find them.
const QString kHost = QStringLiteral("127.0.0.1");
// Typed once, expected twice by the dialogue, then looked for in the keyring. The log check
// searches for the part "n3w Secret", so a partly logged password also fails.
const QString kNewPassword = QStringLiteral("n3w Secret!");

// Starts with the greeting element, so the detector treats the first message as the name question.
const QString kNameQuestion =
    QStringLiteral("<mud-init version='1'></mud-init>Welcome to Larkspire!<br>By what name do you wish to be known?");
// The span with class prompt and a bars value marks the first game prompt and ends the sign-in.
const QString kFirstGameMessage = QStringLiteral(
    "The temple bells ring as you arrive.<br><span class='prompt' bars='20/20 80/80 100/100'>&gt;</span>");

// Shows the creation screen of each phase in one real window, as the application's
// screen switch does: a new screen when the phase changes case, none outside these
// screens. It records the screens in the order they came.
class CreationScreens final : public QWidget {
public:
    explicit CreationScreens(AuthenticationCoordinator& coordinator)
        : m_coordinator(coordinator)
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        // The callback is tied to this widget as context. The current phase is followed at once,
        // so a screen appears without waiting for a change.
        coordinator.observePhaseStored(this, [this](const AuthPhaseState& phase) { follow(phase); });
        follow(coordinator.phase());
    }

    QWidget* screen() const { return m_screen; }
    QString screenName() const { return m_screen ? m_screen->objectName() : QString(); }
    const QStringList& shown() const { return m_shown; }
    template <typename T = QAbstractButton>
    T* find(const QString& identifier) const
    {
        // Returns null when no screen is up or no child has that name.
        return m_screen ? m_screen->findChild<T*>(identifier) : nullptr;
    }

    bool isShowing(const QString& identifier) const
    {
        const QWidget* control = find<QWidget>(identifier);
        // A control that exists but is hidden counts as not showing.
        return control && control->isVisible();
    }

private:
    void follow(const AuthPhaseState& phase)
    {
        // A phase of the same kind keeps the current screen. The four creation menus therefore
        // share one screen, which must update itself, and "creation_screen" is listed once.
        if (m_screen && phase.kind == m_kind)
            return;
        // The kind is stored even when no screen is built, so a later phase of another kind still
        // replaces the screen.
        m_kind = phase.kind;
        // The QPointer is null if the screen is already gone, and deleting null does nothing.
        delete m_screen.data();
        m_screen = build(phase);
        if (!m_screen)
            return;
        m_layout->addWidget(m_screen);
        m_screen->show();
        // The object names recorded here are what the final check of the screen order compares.
        m_shown << m_screen->objectName();
    }

    // The menu and step fields are dereferenced without a check, so phases of those kinds must
    // carry them. Kinds with no screen here give null.
    QWidget* build(const AuthPhaseState& phase)
    {
        switch (phase.kind) {
        case AuthPhase::name:
            return new NameView(m_coordinator);
        case AuthPhase::password:
            return new PasswordView(m_coordinator, phase.name);
        case AuthPhase::creationMenu:
            return new CreationMenuView(m_coordinator, *phase.menu);
        case AuthPhase::serverMenu:
            return new ServerMenuView(m_coordinator, phase.html);
        case AuthPhase::ageGate:
            return new AgeGateView(m_coordinator, *phase.step);
        case AuthPhase::entering:
            return new EnteringView(m_coordinator);
        default:
            return nullptr;
        }
    }

    AuthenticationCoordinator& m_coordinator;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_screen;
    // Starts at checking, which builds no screen.
    AuthPhase m_kind = AuthPhase::checking;
    QStringList m_shown;
};

} // namespace

// A new character made through every creation screen in a real window, over a real
// socket to the scripted server, with the private keyring.
class TestNewCharacterEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newCharacterThroughEveryScreen();
};

void TestNewCharacterEndToEnd::initTestCase()
{
    // Both skips apply to the whole class, so on a machine without the keyring or a display
    // nothing runs.
    if (!runsWithPrivateKeyring())
        QSKIP("needs the private keyring of tests/support/with-keyring.sh");
    if (!windowtest::hasRealWindows())
        QSKIP("needs real windows (tests/support/with-xvfb.sh)");
    screentest::useStableFonts();
}

void TestNewCharacterEndToEnd::newCharacterThroughEveryScreen()
{
    const MotionPreference::ScopedChoice still(true);
    // Created before any other object, so every line logged during the run is captured.
    LogCapture log;
    ScriptedServer server;
    QVERIFY(server.listen());
    // The name question is sent as soon as a client connects.
    server.greetWith({ScriptedMessage::text(kNameQuestion)});
    // Computed the same way as the date the age gate offers, so a submit with no typing sends
    // exactly this line.
    const QString birthday = AgeGate::answer(AgeGate::startDate(QDateTime::currentDateTime()));
    // Each expect pairs a line the player must send with the server messages sent back, in order.
    // isFinished at the end shows every step was used.
    LoginDialogue dialogue(server);
    // The server shortens the name: the player confirms its spelling.
    dialogue.expect(QStringLiteral("Annabeth"), {QStringLiteral("Did I get that right, Ann (Y/N)? ")});
    dialogue.expect(QStringLiteral("Y"), {QStringLiteral("New character.<br>Give me a new password for Ann: ")});
    dialogue.expect(kNewPassword, {QStringLiteral("Please retype password: ")});
    // Two replies: the password call, then the date question. The final screen list expects an
    // entering screen between the password and age screens here.
    dialogue.expect(kNewPassword, {QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>"),
                                   QStringLiteral("Please enter your date of birth (YYYY-MM-DD):")});
    dialogue.expect(birthday, {QStringLiteral("Read the rules.<br>Type ACCEPT to agree:")});
    dialogue.expect(QStringLiteral("ACCEPT"), {QStringLiteral("<h3>Choose your gender</h3>1) Male<br>2) Female")});
    dialogue.expect(QStringLiteral("2"), {QStringLiteral("Choose your profession:<br>1) Fighter<br>2) Thief<br>"
                                                         "3) Conjurer (good choice)<br>4) Healer")});
    // The third race has no number, yet option 3 must still exist as a button and be sent as "3".
    dialogue.expect(QStringLiteral("3"), {QStringLiteral("Choose your race:<br>1) Human<br>2) Elf<br>"
                                                         "Dwarf - not recommended")});
    dialogue.expect(QStringLiteral("3"), {QStringLiteral("Choose your personality:<br>1) A Saint (Good)<br>"
                                                         "2) Who Cares? (Neutral)<br>3) The Devil's Brother (Evil)")});
    // This message leads to the server menu screen in the final list, where option 1 sends "1".
    dialogue.expect(QStringLiteral("2"), {QStringLiteral("Your tale begins.<br>1) Wake at the harbour<br>"
                                                         "2) Wake in the hills")});
    dialogue.expect(QStringLiteral("1"), {kFirstGameMessage});

    // Wired as the application wires the sign-in.
    TempSettings settings;
    KeyringSecretStore keyring;
    // The connection points at the scripted server's port on the local host.
    ConnectionState state(settings.settings(), ServerEndpoint {kHost, server.port()});
    AuthenticationCoordinator coordinator(keyring, TimerScheduler::instance());
    MUDConnection connection(state, TimerScheduler::instance());
    // A jitter of zero keeps the connection's timing the same on every run.
    connection.setJitterSource([] { return 0.0; });
    coordinator.setConnection(&connection);
    coordinator.setConnectionState(&state);
    coordinator.observeConnectionState();
    // Sign-in messages go to the coordinator as interceptor. Only the first game message is
    // expected to reach the game callback, so the count below is 1.
    connection.addInterceptor(&coordinator);
    int gameMessages = 0;
    connection.setOnServerEvent([&gameMessages](const QList<ServerEvent>&) { ++gameMessages; });

    // The window is created before start, so it sees the phases from the first one on.
    CreationScreens window(coordinator);
    QVERIFY(windowtest::showActive(&window, QSize(720, 760)));
    coordinator.start();
    // chooseCreate runs only once the connection is up.
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);
    // The start screen's choice.
    coordinator.chooseCreate();
    const auto at = [&window](const char* screen) { return window.screenName() == QLatin1String(screen); };
    const auto picture = [&window](const QString& state) {
        screentest::writeScreenshot(window.screen(), QStringLiteral("signin_newcharacter"), state);
    };

    // Typed as a player types: keys into whatever has the focus.
    QVERIFY(at("name_screen"));
    // Focus arrives after the screen is shown, so the test waits for it. Keys go to whatever has
    // focus, so a wrong focus makes the typing miss.
    QTRY_VERIFY(window.find<QWidget>(QStringLiteral("name_field"))->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Annabeth"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The server's shortened spelling brings up the echo confirmation.
    QTRY_VERIFY(window.isShowing(QStringLiteral("name_accept_echo")));
    picture(QStringLiteral("1_echo"));
    QTest::mouseClick(window.find(QStringLiteral("name_accept_echo")), Qt::LeftButton);

    QTRY_VERIFY(at("password_screen"));
    // The password is typed once, and the dialogue expects it twice, for the new password and the
    // retype.
    QTRY_VERIFY(window.find<QWidget>(QStringLiteral("creation_password"))->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), kNewPassword);
    picture(QStringLiteral("2_password"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QTRY_VERIFY(at("agegate_screen") && window.isShowing(QStringLiteral("agegate_dob_submit")));
    picture(QStringLiteral("3_date_of_birth"));
    // The date is submitted as offered, without typing, so the birthday computed above is sent.
    QTest::mouseClick(window.find(QStringLiteral("agegate_dob_submit")), Qt::LeftButton);
    QTRY_VERIFY(window.isShowing(QStringLiteral("agegate_accept")));
    QTest::mouseClick(window.find(QStringLiteral("agegate_accept")), Qt::LeftButton);

    // Titles as the coordinator gives them: "<h3>Choose your gender</h3>" becomes "Choose Your
    // Gender".
    const struct {
        const char* title;
        const char* option;
    } menus[] = {
        {"Choose Your Gender", "menu_option_2"},
        {"Choose Your Profession", "menu_option_3"},
        {"Choose Your Race", "menu_option_3"},
        {"Choose Your Personality", "menu_option_2"},
    };
    for (const auto& menu : menus) {
        // The screen stays the same across menus, so the menu's title is what tells each step
        // apart.
        QTRY_VERIFY2(at("creation_screen") && coordinator.phase().menu
                         && coordinator.phase().menu->title == QLatin1String(menu.title),
                     menu.title);
        QTRY_VERIFY(window.find(QString::fromLatin1(menu.option)));
        // "Choose Your Gender" becomes the label "4_choose_your_gender".
        picture(QStringLiteral("4_") + QString::fromLatin1(menu.title).toLower().replace(u' ', u'_'));
        QTest::mouseClick(window.find(QString::fromLatin1(menu.option)), Qt::LeftButton);
    }

    QTRY_VERIFY(at("servermenu_screen"));
    picture(QStringLiteral("5_server_menu"));
    QTest::mouseClick(window.find(QStringLiteral("servermenu_option_1")), Qt::LeftButton);

    QTRY_COMPARE(coordinator.phase().kind, AuthPhase::inGame);
    // Reaching inGame with the dialogue finished means every expected line was sent, in order.
    QVERIFY(dialogue.isFinished());
    QCOMPARE(window.shown(), (QStringList {"name_screen", "password_screen", "entering_screen", "agegate_screen",
                                           "creation_screen", "servermenu_screen"}));
    QCOMPARE(gameMessages, 1);
    // One connection means the sign-in never reconnected.
    QCOMPARE(server.connectionCount(), 1);

    // The new credentials are in the private keyring.
    const std::optional<Credentials> stored =
        CredentialManager(CredentialManager::applicationPrefix(), keyring).load(kHost, server.port());
    // The name stored is the server's "Ann", not the typed "Annabeth".
    QCOMPARE(stored, (Credentials {QStringLiteral("Ann"), kNewPassword}));

    // No password in any log line, and the run did log.
    const QStringList lines = log.lines();
    // At least one line tagged "[Auth] " shows the capture saw the sign-in, so the password check
    // below is not passing on an empty log.
    QVERIFY(std::ranges::any_of(lines, [](const QString& line) { return line.startsWith(QLatin1String("[Auth] ")); }));
    for (const QString& line : lines)
        QVERIFY2(!line.contains(QStringLiteral("n3w Secret")), qPrintable(line));
}

QTEST_MAIN(TestNewCharacterEndToEnd)
#include "TestNewCharacterEndToEnd.moc"
