/*
 * Checks each operation the sign-in screens call on the coordinator, mostly as a table. Every row
 * puts an AuthFixture into a Setup, whose own steps are cleared from the transport, and chooses
 * whether the socket reports itself as connected. It then performs one Action and compares the
 * transport's recorded events with the expected list and the fixture's one-line digest with an
 * Expect. Further tests follow flows of several steps: a name held until a new socket asks for it,
 * a rejected name echo, creating instead of signing in, declining the age gate, switching
 * accounts, raw answers, and line breaks in typed text turned into spaces.
 */
#include "AuthFixture.h"

#include <QTest>

using namespace authtest;

namespace {

// The screens' operations, as the table names them.
enum class Action {
    chooseCreate,
    chooseSignIn,
    retry,
    submitName,
    acceptNameEcho,
    rejectNameEcho,
    signIn,
    acceptCreateInstead,
    declineCreateInstead,
    confirmTakeover,
    cancelTakeover,
    submitPassword,
    declineAgeGate,
    requestHelp,
    useDifferentAccount,
    goBack,
    startOver,
    signOut,
};

// The inputs carry tabs and spaces around them, so rows can show which fields are trimmed and
// which are sent as typed.
void perform(AuthenticationCoordinator& coordinator, Action action)
{
    switch (action) {
    case Action::chooseCreate: coordinator.chooseCreate(); break;
    case Action::chooseSignIn: coordinator.chooseSignIn(); break;
    case Action::retry: coordinator.retry(); break;
    case Action::submitName: coordinator.submitName(QStringLiteral(" \tAnn Lee  ")); break;
    case Action::acceptNameEcho: coordinator.acceptNameEcho(QStringLiteral("Anna")); break;
    case Action::rejectNameEcho: coordinator.rejectNameEcho(); break;
    case Action::signIn: coordinator.signIn(QStringLiteral("  Bo\t"), QStringLiteral(" pass word ")); break;
    case Action::acceptCreateInstead: coordinator.acceptCreateInstead(); break;
    case Action::declineCreateInstead: coordinator.declineCreateInstead(); break;
    case Action::confirmTakeover: coordinator.confirmTakeover(); break;
    case Action::cancelTakeover: coordinator.cancelTakeover(); break;
    case Action::submitPassword: coordinator.submitPassword(QStringLiteral(" n3w pass ")); break;
    case Action::declineAgeGate: coordinator.declineAgeGate(); break;
    case Action::requestHelp: coordinator.requestHelp(); break;
    case Action::useDifferentAccount: coordinator.useDifferentAccount(); break;
    case Action::goBack: coordinator.goBack(); break;
    case Action::startOver: coordinator.startOver(); break;
    case Action::signOut: coordinator.signOut(); break;
    }
}

// Builds the event text RecordingTransport records for a sent line.
QString send(const QString& line)
{
    return QStringLiteral("send:") + line;
}

const QString kConnect = QStringLiteral("connect");
const QString kDisconnect = QStringLiteral("disconnect");

} // namespace

// Needed so QTest data columns can hold these enum values.
Q_DECLARE_METATYPE(authtest::Setup)
Q_DECLARE_METATYPE(Action)

// What each operation of the screens sends and how it leaves the state.
class TestAuthActions final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actions_data();
    void actions();
    void backDoesNothingElsewhere_data();
    void backDoesNothingElsewhere();

    void retryClearsMessagesAndConnects();
    void nameWaitsForTheNewSocket();
    void rejectedEchoLeavesTheNameScreenOpen();
    void acceptCreateInsteadTurnsIntoCreation();
    void declineAgeGateForgetsStoredPassword();
    void differentAccountStartsOnANewSocket();
    void rawAnswersAreSentAsTheyAre();
    void typedLineBreaksBecomeSpaces_data();
    void typedLineBreaksBecomeSpaces();
};

void TestAuthActions::actions_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("expected");

    // none is for rows that send nothing; noUser is the empty current username, because Expect
    // otherwise defaults the user to Ann.
    const QStringList none;
    const QString noUser;

    QTest::addRow("chooseCreate, socket up")
        << Setup::fresh << true << Action::chooseCreate << none
        << QString(Expect {.phase = QStringLiteral("name"), .user = noUser});
    // With the socket down, choosing a path also asks for a connection, while the phase moves to
    // the same screen as with the socket up.
    QTest::addRow("chooseCreate, socket down")
        << Setup::fresh << false << Action::chooseCreate << QStringList {kConnect}
        << QString(Expect {.phase = QStringLiteral("name"), .user = noUser});
    QTest::addRow("chooseSignIn, socket up")
        << Setup::fresh << true << Action::chooseSignIn << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .user = noUser});
    QTest::addRow("chooseSignIn, socket down")
        << Setup::fresh << false << Action::chooseSignIn << QStringList {kConnect}
        << QString(Expect {.phase = QStringLiteral("signIn"), .user = noUser});
    // Retry connects even though the socket reports itself as up.
    QTest::addRow("retry") << Setup::fresh << true << Action::retry << QStringList {kConnect}
                           << QString(Expect {.phase = QStringLiteral("fork"), .user = noUser});
    // " \tAnn Lee  " goes out as "Ann Lee": the outer whitespace is dropped and the inner space
    // kept, and the name check starts while submitting.
    QTest::addRow("submitName, trimmed")
        << Setup::naming << true << Action::submitName << QStringList {send(QStringLiteral("Ann Lee"))}
        << QString(Expect {.phase = QStringLiteral("name"), .user = QStringLiteral("Ann Lee"),
                           .check = QStringLiteral("checking"), .submitting = true});
    // On a dead socket the name is not sent and a connect is asked for instead, yet the screen
    // fields match the row above.
    QTest::addRow("submitName on a dead socket")
        << Setup::naming << false << Action::submitName << QStringList {kConnect}
        << QString(Expect {.phase = QStringLiteral("name"), .user = QStringLiteral("Ann Lee"),
                           .check = QStringLiteral("checking"), .submitting = true});
    // Accepting the echo answers Y and adopts the server's spelling, "Anna", as the current
    // username, and the check returns to idle.
    QTest::addRow("acceptNameEcho")
        << Setup::nameEchoed << true << Action::acceptNameEcho << QStringList {send(QStringLiteral("Y"))}
        << QString(Expect {.phase = QStringLiteral("name"), .user = QStringLiteral("Anna")});
    QTest::addRow("rejectNameEcho")
        << Setup::nameEchoed << true << Action::rejectNameEcho << QStringList {send(QStringLiteral("N"))}
        << QString(Expect {.phase = QStringLiteral("name")});
    // Only the trimmed name "Bo" is sent here; the password stays unsent until the server asks for
    // it, as nameWaitsForTheNewSocket traces.
    QTest::addRow("signIn: name trimmed, password as typed")
        << Setup::signInForm << true << Action::signIn << QStringList {send(QStringLiteral("Bo"))}
        << QString(Expect {.phase = QStringLiteral("signIn"), .user = QStringLiteral("Bo"), .submitting = true});
    QTest::addRow("acceptCreateInstead")
        << Setup::offerCreate << true << Action::acceptCreateInstead << QStringList {send(QStringLiteral("Y"))}
        << QString(Expect {.phase = QStringLiteral("signIn"), .user = QStringLiteral("Anne")});
    // In the takeover prompt there is no create offer, so nothing is sent and the takeover prompt
    // stays shown.
    QTest::addRow("acceptCreateInstead without an offer")
        << Setup::takeover << true << Action::acceptCreateInstead << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .prompt = QStringLiteral("confirmTakeover(name: Ann)")});
    QTest::addRow("declineCreateInstead")
        << Setup::offerCreate << true << Action::declineCreateInstead << QStringList {send(QStringLiteral("N"))}
        << QString(Expect {.phase = QStringLiteral("signIn")});
    QTest::addRow("takeover confirmed")
        << Setup::takeover << true << Action::confirmTakeover << QStringList {send(QStringLiteral("Y"))}
        << QString(Expect {.phase = QStringLiteral("signIn")});
    // Cancelling a takeover sends no answer; it drops the socket and opens a new one.
    QTest::addRow("cancelTakeover")
        << Setup::takeover << true << Action::cancelTakeover << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("signIn")});
    // A new password keeps its leading and trailing spaces.
    QTest::addRow("submitPassword, exactly as typed")
        << Setup::passwordAsked << true << Action::submitPassword << QStringList {send(QStringLiteral(" n3w pass "))}
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"), .submitting = true});
    QTest::addRow("declineAgeGate")
        << Setup::ageGateDob << true << Action::declineAgeGate << QStringList {send(QStringLiteral("decline"))}
        << QString(Expect {.phase = QStringLiteral("fork"), .check = QStringLiteral("checking")});
    QTest::addRow("requestHelp")
        << Setup::creationMenu << true << Action::requestHelp << QStringList {send(QStringLiteral("help"))}
        << QString(Expect {.phase = QStringLiteral("creationMenu(type: gender, options: [1 Male, 2 Female])"),
                           .check = QStringLiteral("checking")});
    // Each row from here on, apart from the last one below, ends with a disconnect followed by a
    // connect. Going back while creating returns to the name screen with Ann kept, and leaving a
    // sign-in returns to the start screen with no user.
    QTest::addRow("useDifferentAccount drops the socket")
        << Setup::autoLoginNameSent << true << Action::useDifferentAccount << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("fork"), .user = noUser});
    QTest::addRow("back from the password screen while creating")
        << Setup::choosingPassword << true << Action::goBack << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("name")});
    QTest::addRow("back from a creation menu while creating")
        << Setup::creationMenu << true << Action::goBack << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("name")});
    QTest::addRow("back from the age gate while signing in")
        << Setup::ageGateSigningIn << true << Action::goBack << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("fork"), .user = noUser});
    QTest::addRow("back from the name screen")
        << Setup::creating << true << Action::goBack << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("fork"), .user = noUser});
    QTest::addRow("back from the sign-in form")
        << Setup::signingIn << true << Action::goBack << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("fork"), .user = noUser});
    // Starting over keeps the path: a creation restarts at the name screen with Ann, a sign-in at
    // the sign-in form with no user.
    QTest::addRow("start over while creating")
        << Setup::entering << true << Action::startOver << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("name")});
    QTest::addRow("start over while signing in")
        << Setup::takeover << true << Action::startOver << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("signIn"), .user = noUser});
    QTest::addRow("signOut")
        << Setup::inGame << true << Action::signOut << QStringList {kDisconnect, kConnect}
        << QString(Expect {.phase = QStringLiteral("fork"), .user = noUser});
}

void TestAuthActions::actions()
{
    QFETCH(Setup, setup);
    QFETCH(bool, connected);
    QFETCH(Action, action);
    QFETCH(QStringList, sent);
    QFETCH(QString, expected);

    AuthFixture f;
    f.setUp(setup);
    // The socket state is set after setUp, so the setup always runs connected and only the action
    // sees the row's state.
    f.transport.connected = connected;
    perform(f.coordinator, action);
    QCOMPARE(f.transport.take(), sent);
    // Comparing the whole digest as one string makes a failure show every screen field at once.
    QCOMPARE(f.digest(), expected);
}

void TestAuthActions::backDoesNothingElsewhere_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addRow("autoLogin") << Setup::autoLogin;
    QTest::addRow("serverMenu") << Setup::serverMenu;
    QTest::addRow("entering") << Setup::entering;
    QTest::addRow("checking") << Setup::checking;
    QTest::addRow("fork") << Setup::fresh;
    QTest::addRow("inGame") << Setup::inGame;
}

// In these phases Back sends nothing and leaves every screen field as it was.
void TestAuthActions::backDoesNothingElsewhere()
{
    QFETCH(Setup, setup);
    AuthFixture f;
    f.setUp(setup);
    const QString before = f.digest();
    f.coordinator.goBack();
    // setUp cleared the events, so any entry here came from goBack.
    QVERIFY(f.transport.events.isEmpty());
    QCOMPARE(f.digest(), before);
}

void TestAuthActions::retryClearsMessagesAndConnects()
{
    AuthFixture f;
    f.setUp(Setup::fresh);
    f.coordinator.setErrorMessage(QStringLiteral("Unable to reach server. Please try again later."));
    f.coordinator.setNoticeMessage(QStringLiteral("news"));
    f.coordinator.retry();
    QCOMPARE(f.transport.take(), QStringList {kConnect});
    QCOMPARE(f.coordinator.errorMessage(), std::nullopt);
    QCOMPARE(f.coordinator.noticeMessage(), std::nullopt);
}

// A name submitted while the socket is down is sent at the new socket's name question.
void TestAuthActions::nameWaitsForTheNewSocket()
{
    AuthFixture f;
    f.setUp(Setup::signInForm);
    f.transport.connected = false;
    f.coordinator.signIn(QStringLiteral("Bo"), kTypedPassword);
    QCOMPARE(f.transport.take(), QStringList {kConnect});
    // The name is held for the next socket and not yet counted as sent.
    QCOMPARE(f.coordinator.pendingReplayName(), std::optional<QString>(QStringLiteral("Bo")));
    QVERIFY(!f.coordinator.sentUsername());

    f.transport.connected = true;
    // The new socket's name question sends the held name and clears it; the password question then
    // sends the password typed on the form.
    f.coordinator.intercept(QStringLiteral("By what name do you wish to be known?"));
    QCOMPARE(f.transport.take(), QStringList {send(QStringLiteral("Bo"))});
    QVERIFY(f.coordinator.sentUsername());
    QCOMPARE(f.coordinator.pendingReplayName(), std::nullopt);
    f.coordinator.intercept(QStringLiteral("Welcome back Bo, password:"));
    QCOMPARE(f.transport.take(), QStringList {send(kTypedPassword)});
}

void TestAuthActions::rejectedEchoLeavesTheNameScreenOpen()
{
    AuthFixture f;
    f.setUp(Setup::nameEchoed);
    f.coordinator.rejectNameEcho();
    QCOMPARE(f.transport.take(), QStringList {send(QStringLiteral("N"))});
    QVERIFY(!f.coordinator.sentUsername());
    // After N the server asks again; the coordinator answers nothing and leaves the name screen
    // open and not submitting.
    f.coordinator.intercept(QStringLiteral("Ok, what IS it, then?"));
    QVERIFY(f.transport.events.isEmpty());
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::name);
    QVERIFY(!f.coordinator.isSubmitting());
}

void TestAuthActions::acceptCreateInsteadTurnsIntoCreation()
{
    AuthFixture f;
    f.setUp(Setup::offerCreate);
    f.coordinator.acceptCreateInstead();
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::create);
    QCOMPARE(f.coordinator.desiredName(), QStringLiteral("Anne"));
    // No typed sign-in password remains, so the next password question opens the password screen
    // for Anne rather than sending one.
    QVERIFY(!f.coordinator.hasPendingPassword());
    // The server goes on with the new character's password.
    f.coordinator.intercept(QStringLiteral("Give me a new password for Anne: "));
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::password(QStringLiteral("Anne")));
}

void TestAuthActions::declineAgeGateForgetsStoredPassword()
{
    AuthFixture f;
    f.setUp(Setup::autoLoginNameSent);
    f.coordinator.intercept(QStringLiteral("Read the rules. Type ACCEPT to agree:"));
    // An earlier age-gate error is set so the test can see declining clear it along with the
    // stored credentials, auto login, pending password, sent name and chosen path.
    f.coordinator.setAgeGateError(QStringLiteral("old"));
    f.coordinator.declineAgeGate();
    QCOMPARE(f.transport.take(), QStringList {send(QStringLiteral("decline"))});
    QCOMPARE(f.storedCredentials(), std::nullopt);
    QVERIFY(!f.coordinator.isAutoLogin());
    QVERIFY(!f.coordinator.hasPendingPassword());
    QVERIFY(!f.coordinator.sentUsername());
    QCOMPARE(f.coordinator.ageGateError(), std::nullopt);
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::fork);
}

// The stored name was already given on the old socket; on the new one the next
// account starts at the server's name question. The stored sign-in stays.
void TestAuthActions::differentAccountStartsOnANewSocket()
{
    AuthFixture f;
    f.setUp(Setup::autoLoginNameSent);
    f.coordinator.useDifferentAccount();
    QCOMPARE(f.transport.take(), (QStringList {kDisconnect, kConnect}));
    QVERIFY(f.storedCredentials());
    QVERIFY(!f.coordinator.isAutoLogin());
    QVERIFY(!f.coordinator.hasPendingPassword());
    QVERIFY(!f.coordinator.sentUsername());
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);

    // The new socket's name question is not answered while the path is undecided; choosing sign-in
    // afterwards sends the name at once.
    f.coordinator.intercept(kNameQuestion);
    QVERIFY(f.transport.events.isEmpty());
    f.coordinator.chooseSignIn();
    f.coordinator.signIn(QStringLiteral("Bo"), kTypedPassword);
    QCOMPARE(f.transport.take(), QStringList {send(QStringLiteral("Bo"))});
}

void TestAuthActions::rawAnswersAreSentAsTheyAre()
{
    AuthFixture f;
    f.setUp(Setup::ageGateDob);
    const QString before = f.digest();
    // Raw answers go out exactly as given and change no screen field.
    f.coordinator.sendRawAnswer(QStringLiteral("2000-01-31"));
    f.coordinator.sendRawAnswer(QStringLiteral("ACCEPT"));
    QCOMPARE(f.transport.take(), (QStringList {send(QStringLiteral("2000-01-31")), send(QStringLiteral("ACCEPT"))}));
    QCOMPARE(f.digest(), before);
}

// A pasted line break must not reach the server as a second line: every field of the
// sign-in that sends typed text sends it as one line.
void TestAuthActions::typedLineBreaksBecomeSpaces_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sent");

    // line is the password line, sent the name line. For "Ann\r\n" the CR and LF each become a
    // space, giving "Ann  " as the password line, and the name is then trimmed to "Ann"; NEL, LS
    // and PS are also treated as line breaks.
    QTest::addRow("sign-in name, LF") << Setup::signInForm << Action::signIn << "1\nquit" << "1 quit" << "1 quit";
    QTest::addRow("sign-in name, CR LF at the end")
        << Setup::signInForm << Action::signIn << "Ann\r\n" << "Ann  " << "Ann";
    QTest::addRow("new name, NEL") << Setup::naming << Action::submitName << "An\u0085n" << "An n" << "An n";
    QTest::addRow("new password, LS and PS")
        << Setup::passwordAsked << Action::submitPassword << "a1\u2028b\u2029c" << "a1 b c" << "a1 b c";
    QTest::addRow("new password, CR")
        << Setup::passwordAsked << Action::submitPassword << "pw\rsay hi" << "pw say hi" << "pw say hi";
}

void TestAuthActions::typedLineBreaksBecomeSpaces()
{
    QFETCH(Setup, setup);
    QFETCH(Action, action);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, sent);

    AuthFixture f;
    f.setUp(setup);
    switch (action) {
    // The password is fixed, so this fixture tests only the typed name or new password.
    case Action::signIn: f.coordinator.signIn(typed, QStringLiteral("pw")); break;
    case Action::submitName: f.coordinator.submitName(typed); break;
    case Action::submitPassword: f.coordinator.submitPassword(typed); break;
    default: QFAIL("no typed field");
    }
    QCOMPARE(f.transport.take(), QStringList {send(sent)});
    // For name fields the current username is the line that went out.
    if (action != Action::submitPassword)
        QCOMPARE(f.coordinator.currentUsername(), sent);

    // The password typed on the sign-in form goes out when the server asks for it, as
    // one line, and that line is what the keyring keeps once the game is entered.
    AuthFixture g;
    // A second fixture sends the same typed text as the sign-in password: it is not trimmed, its
    // breaks become spaces, and once the game prompt arrives the keyring stores that same line for
    // Ann.
    g.setUp(Setup::signInForm);
    g.coordinator.signIn(QStringLiteral("Ann"), typed);
    g.transport.take();
    g.coordinator.intercept(QStringLiteral("Welcome back Ann, please enter your password:"));
    QCOMPARE(g.transport.take(), QStringList {send(line)});
    g.coordinator.intercept(kGamePrompt);
    QCOMPARE(g.storedCredentials(), (Credentials {QStringLiteral("Ann"), line}));
}

QTEST_GUILESS_MAIN(TestAuthActions)
#include "TestAuthActions.moc"
