#pragma once

#include "connection/AuthTransport.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/MemorySecretStore.h"
#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"

#include <QStringList>

#include <memory>

// Records what the coordinator does to the connection, in order: "send:<line>",
// "connect", "disconnect".
class RecordingTransport final : public AuthTransport {
public:
    bool connected = true;
    QStringList events;

    bool isConnected() const override { return connected; }
    void connect() override { events.append(QStringLiteral("connect")); }
    void disconnect(bool userInitiated) override
    {
        events.append(userInitiated ? QStringLiteral("disconnect") : QStringLiteral("disconnect(not by user)"));
    }
    void send(const QString& text) override { events.append(QStringLiteral("send:") + text); }

    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }
};

namespace authtest {

inline const QString kHost = QStringLiteral("127.0.0.1");
constexpr int kPort = 4280;
inline const QString kStoredPassword = QStringLiteral("st0red-Secret");
inline const QString kTypedPassword = QStringLiteral("typ3d-Secret");
inline const QString kNewPassword = QStringLiteral("n3w-Secret");

inline const QString kGamePrompt = QStringLiteral("<span class='prompt' bars='20/20 80/80'>&gt;</span>");
inline const QString kNameQuestion = QStringLiteral("<mud-init></mud-init>By what name do you wish to be known?");
inline const QString kGenderMenu = QStringLiteral("Choose your gender<br>1) Male<br>2) Female");
inline const QString kDobQuestion = QStringLiteral("Please enter your date of birth (YYYY-MM-DD):");

// Where a scripted test starts.
enum class Setup {
    checking,           // wired, not started
    fresh,              // started without stored credentials: the start screen
    naming,             // create chosen, nothing sent yet
    signInForm,         // sign in chosen, nothing sent yet
    creating,           // create chosen, the name "Ann" sent
    creatingOffline,    // create chosen, "Ann" submitted while the socket was down
    signingIn,          // sign in as "Ann" with a typed password
    signingInNoPassword,
    autoLogin,          // started with stored credentials of "Ann"
    autoLoginNameSent,  // ... and the server's name question answered
    nameEchoed,         // creating, the server repeated the name as "Anna"
    offerCreate,        // signing in, the server did not know "Anne"
    takeover,           // signing in, the character is playing elsewhere
    passwordAsked,      // creating, the server asks for Ann's password
    choosingPassword,   // ... and got one
    ageGateDob,         // creating, the date question shown
    ageGateSigningIn,   // signed in automatically, then the date question
    creationMenu,       // creating, the gender menu shown
    serverMenu,         // creating, an unknown menu shown
    entering,           // creating, the password accepted
    inGame,             // signed in automatically and in the game
};

// A coordinator wired to a recording transport, a fake clock and an in-memory keyring.
struct AuthFixture {
    TempSettings settings;
    MemorySecretStore secrets;
    FakeScheduler scheduler;
    ConnectionState state {settings.settings(), ServerEndpoint {kHost, kPort}};
    RecordingTransport transport;
    AuthenticationCoordinator coordinator {secrets, scheduler};

    AuthFixture()
    {
        coordinator.setConnection(&transport);
        coordinator.setConnectionState(&state);
        coordinator.observeConnectionState();
    }

    CredentialManager credentials() { return CredentialManager(CredentialManager::applicationPrefix(), secrets); }
    void storeCredentials(const QString& user, const QString& password)
    {
        credentials().save(user, password, kHost, kPort);
    }
    std::optional<Credentials> storedCredentials() { return credentials().load(kHost, kPort); }

    void setUp(Setup setup)
    {
        switch (setup) {
        case Setup::checking:
            break;
        case Setup::fresh:
            coordinator.start();
            break;
        case Setup::naming:
            setUp(Setup::fresh);
            coordinator.chooseCreate();
            break;
        case Setup::signInForm:
            setUp(Setup::fresh);
            coordinator.chooseSignIn();
            break;
        case Setup::creating:
            setUp(Setup::naming);
            coordinator.submitName(QStringLiteral("Ann"));
            break;
        case Setup::nameEchoed:
            setUp(Setup::creating);
            coordinator.intercept(QStringLiteral("Did I get that right, Anna (Y/N)?"));
            break;
        case Setup::offerCreate:
            setUp(Setup::signingIn);
            coordinator.intercept(QStringLiteral("Did I get that right, Anne (Y/N)?"));
            break;
        case Setup::takeover:
            setUp(Setup::signingIn);
            coordinator.intercept(QStringLiteral("Already playing! Disconnect the other (Y/N)?"));
            break;
        case Setup::passwordAsked:
            setUp(Setup::creating);
            coordinator.intercept(QStringLiteral("Give me a new password for Ann: "));
            break;
        case Setup::creatingOffline:
            setUp(Setup::fresh);
            coordinator.chooseCreate();
            transport.connected = false;
            coordinator.submitName(QStringLiteral("Ann"));
            transport.connected = true;
            break;
        case Setup::signingIn:
            setUp(Setup::fresh);
            coordinator.chooseSignIn();
            coordinator.signIn(QStringLiteral("Ann"), kTypedPassword);
            break;
        case Setup::signingInNoPassword:
            setUp(Setup::fresh);
            coordinator.chooseSignIn();
            coordinator.signIn(QStringLiteral("Ann"), QString());
            break;
        case Setup::autoLogin:
            storeCredentials(QStringLiteral("Ann"), kStoredPassword);
            coordinator.start();
            break;
        case Setup::autoLoginNameSent:
            setUp(Setup::autoLogin);
            coordinator.intercept(kNameQuestion);
            break;
        case Setup::choosingPassword:
            setUp(Setup::passwordAsked);
            coordinator.submitPassword(kNewPassword);
            break;
        case Setup::ageGateDob:
            setUp(Setup::creating);
            coordinator.intercept(kDobQuestion);
            break;
        case Setup::ageGateSigningIn:
            setUp(Setup::autoLoginNameSent);
            coordinator.intercept(kDobQuestion);
            break;
        case Setup::creationMenu:
            setUp(Setup::creating);
            coordinator.intercept(kGenderMenu);
            break;
        case Setup::serverMenu:
            setUp(Setup::creationMenu);
            coordinator.intercept(QStringLiteral("Pick a hometown:<br>a) Harbour<br>b) Hills"));
            break;
        case Setup::entering:
            setUp(Setup::choosingPassword);
            coordinator.intercept(QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>"));
            break;
        case Setup::inGame:
            setUp(Setup::autoLoginNameSent);
            coordinator.intercept(kGamePrompt);
            break;
        }
        transport.events.clear();
    }

    // Everything a screen reads, on one line.
    QString digest() const
    {
        const auto text = [](const std::optional<QString>& value) { return value ? *value : QStringLiteral("-"); };
        return QStringLiteral("phase=%1 | error=%2 | notice=%3 | user=%4 | check=%5 | prompt=%6 | submitting=%7"
                              " | ageGate=%8")
            .arg(coordinator.phase().description(), text(coordinator.errorMessage()), text(coordinator.noticeMessage()),
                 coordinator.currentUsername(), coordinator.nameCheck().description(),
                 coordinator.signInPrompt() ? coordinator.signInPrompt()->description() : QStringLiteral("-"),
                 coordinator.isSubmitting() ? QStringLiteral("1") : QStringLiteral("0"),
                 text(coordinator.ageGateError()));
    }
};

// The expected digest; fields left out keep the values most rows share.
struct Expect {
    QString phase;
    QString error = QStringLiteral("-");
    QString notice = QStringLiteral("-");
    QString user = QStringLiteral("Ann");
    QString check = QStringLiteral("idle");
    QString prompt = QStringLiteral("-");
    bool submitting = false;
    QString ageGate = QStringLiteral("-");

    QString digest() const
    {
        return QStringLiteral("phase=%1 | error=%2 | notice=%3 | user=%4 | check=%5 | prompt=%6 | submitting=%7"
                              " | ageGate=%8")
            .arg(phase, error, notice, user, check, prompt, submitting ? QStringLiteral("1") : QStringLiteral("0"),
                 ageGate);
    }
    operator QString() const { return digest(); }
};

} // namespace authtest
