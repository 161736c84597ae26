/*
 * Drives the sign-in coordinator through AuthFixture one received message at a time, then checks
 * what it sent and which state it reached. Three table-driven tests share addColumns and runRow.
 * Each row names a Setup that puts the coordinator in a phase, one server message, the exact
 * events the recording transport must record, and an Expect value. That Expect value is turned
 * into the digest string that sums up the phase, user, error, notice, check and submitting state.
 * The other slots follow longer exchanges: help gathering, cutting PasswordOff calls, forgetting
 * stored credentials, saving on game entry, dropped sessions, and the bound on gathered server
 * text. Transport events are strings such as "send:<line>" and "connect".
 */
#include "AuthFixture.h"

#include "support/LogCapture.h"
#include "ui/signin/ServerMenu.h"
#include "ui/signin/SignInText.h"

#include <QTest>

using namespace authtest;

// Registers Setup with the meta-type system so it can serve as a QTest column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(authtest::Setup)

namespace {

// The digest phase text of the gender creation menu, shared by rows and checks that end on it.
const QString kGenderPhase = QStringLiteral("creationMenu(type: gender, options: [1 Male, 2 Female])");
// A raw two-option server menu; the row that extends it expects the addition joined after a
// newline.
const QString kServerMenuRaw = QStringLiteral("Pick a hometown:<br>a) Harbour<br>b) Hills");

// Builds the event string the recording transport stores for a sent line; send(QString()) is an
// empty line, a bare Enter.
QString send(const QString& line)
{
    return QStringLiteral("send:") + line;
}

} // namespace

// Each received message is scripted over a recording transport: the lines the
// coordinator sends, then everything the screens read.
class TestAuthPrompts final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void promptHandling_data();
    void promptHandling();
    void unrecognizedText_data();
    void unrecognizedText();
    void inGame_data();
    void inGame();

    void helpIsGatheredUntilTheNextMenu();
    void passwordCallRestIsInterceptedOnce();
    void nestedPasswordCallsAreCutOnce();
    void wrongStoredPasswordForgetsItAndReconnects();
    void gameEntrySavesTheSignInOnce();
    void ageGateRefusalForgetsStoredPassword();
    void serverDroppedSessionSignsInAgain();
    void serverTextAfterTheMenuStartsANewLine();
    void unknownMenuAfterTheTermsShowsTheServerMenu();
    void gatheredTextKeepsTheNewest64KiB();

private:
    void addColumns();
    void runRow();
};

// The column order must match the order in which each row streams its values.
void TestAuthPrompts::addColumns()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("expected");
}

void TestAuthPrompts::runRow()
{
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(QStringList, sent);
    QFETCH(QString, expected);

    AuthFixture f;
    f.setUp(setup);
    f.coordinator.intercept(message);
    // take() is compared whole, so an extra or a missing send fails the row; the tests treat
    // take() as emptying the record, and later checks of events rely on that.
    QCOMPARE(f.transport.take(), sent);
    // One string comparison covers every screen field at once, so a row also fails on side effects
    // it does not mention.
    QCOMPARE(f.digest(), expected);
}

// One row per row of the dialogue's table, in its order, and the cases its
// conditions split into.
void TestAuthPrompts::promptHandling_data()
{
    // Rows follow the dialogue's prompt kinds in order, with one row for each case their
    // conditions split into.
    addColumns();
    const QStringList none;

    QTest::addRow("gameEntered")
        << Setup::signingIn << kGamePrompt << none << QString(Expect {.phase = QStringLiteral("inGame")});
    // Complaint text ahead of the game prompt leaves nothing on the screens once the game is
    // entered.
    QTest::addRow("gameEntered clears what the screens showed")
        << Setup::ageGateDob << QStringLiteral("The only contains letters rule.") + kGamePrompt << none
        << QString(Expect {.phase = QStringLiteral("inGame")});

    // While a password is being chosen, the call moves to entering and takes the script's name,
    // "Annie".
    QTest::addRow("passwordOff while choosing a password")
        << Setup::choosingPassword << QStringLiteral("<script>PasswordOff('Annie','Larkspire')</script>") << none
        << QString(Expect {.phase = QStringLiteral("entering"), .user = QStringLiteral("Annie")});
    // In other phases the call only changes the user; the phase and the submitting state stay.
    QTest::addRow("passwordOff in another phase")
        << Setup::signingIn << QStringLiteral("<script>PasswordOff('Annie','Larkspire')</script>") << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .user = QStringLiteral("Annie"), .submitting = true});
    // An empty name in the call keeps the current user, and nothing moves on.
    QTest::addRow("passwordOff without a player name")
        << Setup::choosingPassword << QStringLiteral("<script>PasswordOff('','Larkspire')</script>") << none
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"), .submitting = true});
    // The text after the script is classified on its own, here as the gender menu.
    QTest::addRow("passwordOff, the rest is a message of its own")
        << Setup::choosingPassword
        << QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>") + kGenderMenu << none
        << QString(Expect {.phase = kGenderPhase});

    QTest::addRow("creationMenu")
        << Setup::creating << kGenderMenu << none
        << QString(Expect {.phase = kGenderPhase, .check = QStringLiteral("checking")});

    QTest::addRow("ageGateDOB, first time")
        << Setup::creating << kDobQuestion << none
        << QString(Expect {.phase = QStringLiteral("ageGate(step: dob)"), .check = QStringLiteral("checking")});
    // A second date question means the first answer was refused, so the age-gate error appears
    // only on the repeat.
    QTest::addRow("ageGateDOB, asked again")
        << Setup::ageGateDob << kDobQuestion << none
        << QString(Expect {.phase = QStringLiteral("ageGate(step: dob)"), .check = QStringLiteral("checking"),
                           .ageGate = QStringLiteral(
                               "That date doesn't look right. Please enter it as year, month, day.")});
    QTest::addRow("ageGateTOS")
        << Setup::ageGateDob << QStringLiteral("Read the rules, then Type ACCEPT to agree:") << none
        << QString(Expect {.phase = QStringLiteral("ageGate(step: tos)"), .check = QStringLiteral("checking")});
    // A refusal leads back to the start screen with the age error, and the name check state stays.
    QTest::addRow("ageGateDenied")
        << Setup::ageGateDob << QStringLiteral("Players must be 18 or older.<br>Goodbye.") << none
        << QString(Expect {.phase = QStringLiteral("fork"),
                           .error = QStringLiteral("You must be 18 or older to play Larkspire."),
                           .check = QStringLiteral("checking")});

    // creatingOffline holds a typed name waiting for a connection; the name question replays it.
    QTest::addRow("namePrompt, a name waits to be replayed")
        << Setup::creatingOffline << kNameQuestion << QStringList {send(QStringLiteral("Ann"))}
        << QString(Expect {.phase = QStringLiteral("name"), .check = QStringLiteral("checking"), .submitting = true});
    QTest::addRow("namePrompt, automatic sign-in sends the name")
        << Setup::autoLogin << kNameQuestion << QStringList {send(QStringLiteral("Ann"))}
        << QString(Expect {.phase = QStringLiteral("autoLogin(username: Ann)")});
    // A second name question after the name was already sent leads to the start screen rather than
    // sending the name again.
    QTest::addRow("namePrompt, automatic sign-in asked twice")
        << Setup::autoLoginNameSent << QStringLiteral("By what name?") << none
        << QString(Expect {.phase = QStringLiteral("fork")});
    // While checking, the question ends on the start screen with no user.
    QTest::addRow("namePrompt while checking")
        << Setup::checking << QStringLiteral("By what name?") << none
        << QString(Expect {.phase = QStringLiteral("fork"), .user = QString()});
    QTest::addRow("namePrompt on a server menu")
        << Setup::serverMenu << QStringLiteral("By what name?") << none
        << QString(Expect {.phase = QStringLiteral("fork"), .check = QStringLiteral("checking")});
    QTest::addRow("namePrompt on the name screen")
        << Setup::creating << QStringLiteral("By what name?") << none
        << QString(Expect {.phase = QStringLiteral("name"), .check = QStringLiteral("checking")});

    QTest::addRow("illegalName while creating")
        << Setup::creating << QStringLiteral("Illegal name, try another.") << none
        << QString(Expect {.phase = QStringLiteral("name"), .error = QStringLiteral("That name can't be used. Try another.")});
    QTest::addRow("illegalName while signing in")
        << Setup::signingIn << QStringLiteral("Illegal name, try another.") << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .error = QStringLiteral("That name can't be used. Try another.")});

    // On the sign-in form this question means the name is unknown, so creation is offered under
    // the server's echo, or under the typed name when no echo is present.
    QTest::addRow("confirmName while signing in")
        << Setup::signingIn << QStringLiteral("Did I get that right, Anne (Y/N)?") << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .prompt = QStringLiteral("offerCreate(name: Anne)")});
    QTest::addRow("confirmName while signing in, no echo")
        << Setup::signingIn << QStringLiteral("Did I get that right?") << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .prompt = QStringLiteral("offerCreate(name: Ann)")});
    // An echo that matches the typed name apart from case is answered Y, and the user takes the
    // server's spelling, "ANN".
    QTest::addRow("confirmName, echo matches ignoring case")
        << Setup::creating << QStringLiteral("Did I get that right, ANN (Y/N)?")
        << QStringList {send(QStringLiteral("Y"))}
        << QString(Expect {.phase = QStringLiteral("name"), .user = QStringLiteral("ANN")});
    // A different echo is not answered; the player is asked to confirm the server's name.
    QTest::addRow("confirmName, echo differs")
        << Setup::creating << QStringLiteral("Did I get that right, Anna (Y/N)?") << none
        << QString(Expect {.phase = QStringLiteral("name"), .check = QStringLiteral("confirmServerName(Anna)")});
    // An echo with no readable text is answered N and an error is shown.
    QTest::addRow("confirmName, echo unreadable")
        << Setup::creating << QStringLiteral("Did I get that right, <b></b> (Y/N)?")
        << QStringList {send(QStringLiteral("N"))}
        << QString(Expect {.phase = QStringLiteral("name"),
                           .error = QStringLiteral("Something went wrong naming your character. Try again.")});

    const QString welcomeBack = QStringLiteral("Welcome back Ann, please enter your password:");
    // A welcome-back during creation means the name already exists: an empty line is sent and the
    // name check becomes "taken".
    QTest::addRow("existingPassword while creating: name taken")
        << Setup::creating << welcomeBack << QStringList {send(QString())}
        << QString(Expect {.phase = QStringLiteral("name"), .check = QStringLiteral("taken")});
    QTest::addRow("existingPassword with a typed password")
        << Setup::signingIn << welcomeBack << QStringList {send(kTypedPassword)}
        << QString(Expect {.phase = QStringLiteral("signIn"), .submitting = true});
    // The stored password answers the prompt, and automatic sign-in continues.
    QTest::addRow("existingPassword with the stored password")
        << Setup::autoLoginNameSent << welcomeBack << QStringList {send(kStoredPassword)}
        << QString(Expect {.phase = QStringLiteral("autoLogin(username: Ann)")});
    // With no password at hand, an empty line is sent and the form asks for one by name.
    QTest::addRow("existingPassword without a password")
        << Setup::signingInNoPassword << welcomeBack << QStringList {send(QString())}
        << QString(Expect {.phase = QStringLiteral("signIn"), .error = QStringLiteral("Enter the password for Ann to sign in.")});
    // The password complaint earlier in the same message sets its error, and the request for a
    // password does not replace it.
    QTest::addRow("existingPassword keeps an error already shown")
        << Setup::signingInNoPassword << QStringLiteral("It only contains letters. ") + welcomeBack
        << QStringList {send(QString())}
        << QString(Expect {.phase = QStringLiteral("signIn"), .error = QStringLiteral("Password needs a number or symbol.")});
    // The name in the server's greeting replaces the user; an empty one, in the next row, keeps
    // "Ann".
    QTest::addRow("existingPassword takes the server's name")
        << Setup::signingInNoPassword << QStringLiteral("Welcome back Bo, password:") << QStringList {send(QString())}
        << QString(Expect {.phase = QStringLiteral("signIn"), .error = QStringLiteral("Enter the password for Bo to sign in."),
                           .user = QStringLiteral("Bo")});
    QTest::addRow("existingPassword with an empty name keeps the name")
        << Setup::signingInNoPassword << QStringLiteral("Welcome back, password:") << QStringList {send(QString())}
        << QString(Expect {.phase = QStringLiteral("signIn"), .error = QStringLiteral("Enter the password for Ann to sign in.")});

    QTest::addRow("newPassword")
        << Setup::creating << QStringLiteral("Give me a new password for Ann: ") << none
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)")});
    // The retype prompt is answered automatically with the new password the coordinator still
    // holds.
    QTest::addRow("confirmPassword")
        << Setup::choosingPassword << QStringLiteral("Please retype password: ") << QStringList {send(kNewPassword)}
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"), .submitting = true});

    // A refused stored password reconnects and shows its own message; a refused typed one, in the
    // next row, also reconnects but keeps the server's wording.
    QTest::addRow("wrongPassword of the stored password")
        << Setup::autoLoginNameSent << QStringLiteral("Wrong password.") << QStringList {QStringLiteral("connect")}
        << QString(Expect {.phase = QStringLiteral("signIn"),
                           .error = QStringLiteral("Stored password was incorrect. Please sign in again.")});
    QTest::addRow("wrongPassword typed")
        << Setup::signingIn << QStringLiteral("Wrong password.") << QStringList {QStringLiteral("connect")}
        << QString(Expect {.phase = QStringLiteral("signIn"), .error = QStringLiteral("Wrong password.")});
    // The HTML entity &#39; is decoded before matching, so the escaped apostrophe still counts as
    // a mismatch.
    QTest::addRow("passwordMismatch")
        << Setup::choosingPassword << QStringLiteral("Passwords don&#39;t match.") << none
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"),
                           .error = QStringLiteral("Passwords don't match. Please try again.")});
    QTest::addRow("alreadyPlaying")
        << Setup::signingIn << QStringLiteral("Already playing! Disconnect the other (Y/N)?") << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .prompt = QStringLiteral("confirmTakeover(name: Ann)")});
    // During automatic sign-in the crack warning is acknowledged with an empty line, and a waiting
    // notice is shown.
    QTest::addRow("crackWarning")
        << Setup::autoLoginNameSent << QStringLiteral("Your password has been attempted cracked 2 times.")
        << QStringList {send(QString())}
        << QString(Expect {.phase = QStringLiteral("autoLogin(username: Ann)"),
                           .notice = QStringLiteral("Verifying… this can take a minute.")});
    // The same maintenance error appears on both screens; only the creation screen also keeps its
    // name check.
    QTest::addRow("wizlocked while creating")
        << Setup::creating << QStringLiteral("Sorry, the game is wizlocked.") << none
        << QString(Expect {.phase = QStringLiteral("name"),
                           .error = QStringLiteral("Larkspire is closed for maintenance — try again soon."),
                           .check = QStringLiteral("checking")});
    QTest::addRow("wizlocked while signing in")
        << Setup::signingIn << QStringLiteral("Sorry, the game is wizlocked.") << none
        << QString(Expect {.phase = QStringLiteral("signIn"),
                           .error = QStringLiteral("Larkspire is closed for maintenance — try again soon.")});

    // Password-rule complaints end the wait whatever else the message holds.
    QTest::addRow("password complaint alone")
        << Setup::choosingPassword << QStringLiteral("The chosen password is too short.") << none
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"),
                           .error = QStringLiteral(
                               "Password needs at least 5 characters, with both letters and a number or symbol.")});
    // The complaint is turned into its own rule text, and the question that follows it in the same
    // message does not clear it.
    QTest::addRow("password complaint with the question again")
        << Setup::choosingPassword
        << QStringLiteral("Your password only contains letters.<br>Give me a new password for Ann: ") << none
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"),
                           .error = QStringLiteral("Password needs a number or symbol.")});
}

void TestAuthPrompts::promptHandling()
{
    runRow();
}

// Rows split by screen: a shown form turns the text into a neutral notice with the tags stripped,
// a waiting state drops it, and menu lines turn it into a server menu, except while checking.
void TestAuthPrompts::unrecognizedText_data()
{
    addColumns();
    const QStringList none;
    const QString news = QStringLiteral("<p>The harbour is <b>busy</b> today.</p>");
    const QString newsText = QStringLiteral("The harbour is busy today.");

    QTest::addRow("start screen: neutral notice")
        << Setup::fresh << news << none
        << QString(Expect {.phase = QStringLiteral("fork"), .notice = newsText, .user = QString()});
    QTest::addRow("name screen: neutral notice")
        << Setup::creating << news << none
        << QString(Expect {.phase = QStringLiteral("name"), .notice = newsText, .check = QStringLiteral("checking"),
                           .submitting = true});
    QTest::addRow("sign-in form: neutral notice")
        << Setup::signingIn << news << none
        << QString(Expect {.phase = QStringLiteral("signIn"), .notice = newsText, .submitting = true});
    QTest::addRow("password screen: neutral notice")
        << Setup::choosingPassword << news << none
        << QString(Expect {.phase = QStringLiteral("password(name: Ann)"), .notice = newsText, .submitting = true});
    // 250 characters are cut to the first 200.
    QTest::addRow("notice is cut at 200 characters")
        << Setup::fresh << QString(250, QLatin1Char('x')) << none
        << QString(Expect {.phase = QStringLiteral("fork"), .notice = QString(200, QLatin1Char('x')), .user = QString()});
    // Each "e" followed by a combining acute is two UTF-16 units but one character: 150 of them
    // make 300 units but only 150 characters, under the 200 cap, so all of them are kept.
    QTest::addRow("notice counts characters, not code units")
        << Setup::fresh << QString(150, QChar(0x00E9)).replace(QChar(0x00E9), QStringLiteral("e\u0301")) << none
        << QString(Expect {.phase = QStringLiteral("fork"),
                           .notice = QString(150, QChar(0x00E9)).replace(QChar(0x00E9), QStringLiteral("e\u0301")),
                           .user = QString()});
    QTest::addRow("automatic sign-in: dropped")
        << Setup::autoLogin << news << none << QString(Expect {.phase = QStringLiteral("autoLogin(username: Ann)")});
    QTest::addRow("age gate: dropped")
        << Setup::ageGateDob << news << none
        << QString(Expect {.phase = QStringLiteral("ageGate(step: dob)"), .check = QStringLiteral("checking")});
    QTest::addRow("checking: dropped")
        << Setup::checking << news << none << QString(Expect {.phase = QStringLiteral("checking"), .user = QString()});
    QTest::addRow("entering without menu lines: dropped")
        << Setup::entering << news << none << QString(Expect {.phase = QStringLiteral("entering")});
    const QString oldMenu = QStringLiteral("Make your choice:<br>  1) Enter the game<br>2) Read the news");
    // Lines that start with an option label, even an indented one, make the text a server menu.
    QTest::addRow("entering with menu lines: server menu")
        << Setup::entering << oldMenu << none
        << QString(Expect {.phase = AuthPhaseState::serverMenu(oldMenu).description()});
    QTest::addRow("creation menu: server menu")
        << Setup::creationMenu << kServerMenuRaw << none
        << QString(Expect {.phase = AuthPhaseState::serverMenu(kServerMenuRaw).description(),
                           .check = QStringLiteral("checking")});
    // Text that arrives while the server menu is shown is appended after a newline, and the phase
    // carries the grown text.
    QTest::addRow("server menu: appended on a line of its own")
        << Setup::serverMenu << QStringLiteral("c) Coast") << none
        << QString(Expect {.phase = AuthPhaseState::serverMenu(kServerMenuRaw + QStringLiteral("\nc) Coast")).description(),
                           .check = QStringLiteral("checking")});
    // Nothing on these screens answers a menu: the server's menu screen does.
    QTest::addRow("age gate with menu lines: server menu")
        << Setup::ageGateDob << oldMenu << none
        << QString(Expect {.phase = AuthPhaseState::serverMenu(oldMenu).description(), .check = QStringLiteral("checking")});
    QTest::addRow("automatic sign-in with menu lines: server menu")
        << Setup::autoLoginNameSent << oldMenu << none
        << QString(Expect {.phase = AuthPhaseState::serverMenu(oldMenu).description()});
    // Checking drops the text even when it has menu lines.
    QTest::addRow("checking with menu lines: dropped")
        << Setup::checking << oldMenu << none << QString(Expect {.phase = QStringLiteral("checking"), .user = QString()});
    // A known dialogue line is benign: no notice and no change.
    QTest::addRow("dialogue line: benign")
        << Setup::fresh << QStringLiteral("New character.") << none
        << QString(Expect {.phase = QStringLiteral("fork"), .user = QString()});
    // Nothing is left once scripts and tags are removed, so nothing changes.
    QTest::addRow("only a script and tags: ignored")
        << Setup::fresh << QStringLiteral("<script>PasswordOn()</script><br>") << none
        << QString(Expect {.phase = QStringLiteral("fork"), .user = QString()});
    QTest::addRow("white space only: ignored")
        << Setup::fresh << QStringLiteral(" \r\n\t") << none
        << QString(Expect {.phase = QStringLiteral("fork"), .user = QString()});
}

void TestAuthPrompts::unrecognizedText()
{
    runRow();
}

// In the game only a game prompt and the server's own greeting count.
void TestAuthPrompts::inGame_data()
{
    addColumns();
    const QStringList none;
    // One digest shared by every row that must stay in the game.
    const QString inGame = Expect {.phase = QStringLiteral("inGame")};

    QTest::addRow("game prompt again") << Setup::inGame << QStringLiteral("You rest.") + kGamePrompt << none << inGame;
    // Chat that quotes dialogue phrases is not taken as a prompt.
    QTest::addRow("chat with a dialogue phrase")
        << Setup::inGame << QStringLiteral("Bo says 'Wrong password. Did I get that right, Ann (Y/N)?'") << none
        << inGame;
    QTest::addRow("chat asking for a name") << Setup::inGame << QStringLiteral("Bo says 'By what name?'") << none << inGame;
    QTest::addRow("chat with a password complaint")
        << Setup::inGame << QStringLiteral("Bo says 'The chosen password is too short'") << none << inGame;
    QTest::addRow("chat that reads like a menu")
        << Setup::inGame << QStringLiteral("Choose your race<br>1) Human") << none << inGame;
    QTest::addRow("unrecognised text") << Setup::inGame << QStringLiteral("A gull cries.") << none << inGame;
    // The server's name question is the exception: the stored sign-in answers it with the name at
    // once.
    QTest::addRow("the server's greeting: signed in again")
        << Setup::inGame << kNameQuestion << QStringList {send(QStringLiteral("Ann"))}
        << QString(Expect {.phase = QStringLiteral("autoLogin(username: Ann)")});
}

void TestAuthPrompts::inGame()
{
    runRow();
}

void TestAuthPrompts::helpIsGatheredUntilTheNextMenu()
{
    AuthFixture f;
    f.setUp(Setup::creationMenu);
    // Asking for help sends "help" and starts waiting; there is no help text until a message
    // arrives.
    f.coordinator.requestHelp();
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("send:help")});
    QVERIFY(f.coordinator.awaitingHelp());
    QCOMPARE(f.coordinator.helpText(), std::nullopt);

    // Lines that look like a menu are help text here, not a server menu.
    f.coordinator.intercept(QStringLiteral("  Male&nbsp;and female:<br>a) equal in all things  "));
    // A message holding only a script adds nothing to the help.
    f.coordinator.intercept(QStringLiteral("<script>x()</script>"));
    f.coordinator.intercept(QStringLiteral("<p>Choose wisely.</p>"));
    // Each message is trimmed, &nbsp; becomes a space and <br> a newline, and each message ends
    // with its own newline.
    QCOMPARE(f.coordinator.helpText(),
             std::optional<QString>(QStringLiteral("Male and female:\na) equal in all things\nChoose wisely.\n")));
    // Gathering help does not change the phase.
    QCOMPARE(f.coordinator.phase().description(), kGenderPhase);

    // A new menu ends the gathering, clears the help and is taken as the next creation step.
    f.coordinator.intercept(QStringLiteral("Choose your race<br>1) Human<br>2) Elf"));
    QVERIFY(!f.coordinator.awaitingHelp());
    QCOMPARE(f.coordinator.helpText(), std::nullopt);
    QCOMPARE(f.coordinator.creationStep(), std::optional(std::pair {3, 4}));
    // Nothing is sent while help is gathered or when it ends.
    QVERIFY(f.transport.events.isEmpty());
}

// A call outside its script element cannot be cut: the rest would be the same text,
// which must not be intercepted again (it would find the same call without end).
void TestAuthPrompts::passwordCallRestIsInterceptedOnce()
{
    AuthFixture f;
    f.setUp(Setup::choosingPassword);
    // The words after the bare call are not shown as a notice, and the phase still moves to
    // entering.
    f.coordinator.intercept(QStringLiteral("PasswordOff('Ann','Larkspire') Welcome to Larkspire!"));
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::entering);
    QCOMPARE(f.coordinator.noticeMessage(), std::nullopt);

    // A scripted call with only white space after it leaves nothing to handle.
    AuthFixture g;
    g.setUp(Setup::choosingPassword);
    // After the cut, only white space remains, and nothing further is classified.
    g.coordinator.intercept(QStringLiteral("<script>PasswordOff('Ann','L')</script>\r\n "));
    QCOMPARE(g.coordinator.phase().kind, AuthPhase::entering);

    // The rest after a cut call is classified on its own: here a menu of the server.
    AuthFixture h;
    h.setUp(Setup::choosingPassword);
    const QString rest = QStringLiteral("Make your choice:<br>1) Enter the game");
    h.coordinator.intercept(QStringLiteral("<script>PasswordOff('Ann','L')</script>") + rest);
    QCOMPARE(h.coordinator.phase(), AuthPhaseState::serverMenu(rest));
    // The gathered server text holds only the rest, without the script.
    QCOMPARE(h.coordinator.serverHTML(), rest);
}

// Cutting one call can join the pieces around it into another call. Following each
// new call would intercept a hostile message once per level of nesting, each pass
// over the whole text: the rest of a message is intercepted once, no deeper.
void TestAuthPrompts::nestedPasswordCallsAreCutOnce()
{
    // Each level wraps the text as "<script>P" + text + "asswordOff('Ann','L')</script>", so
    // cutting the inner call joins "P" to "asswordOff" and forms a new call around it.
    const auto nested = [](int depth) {
        QString text = QStringLiteral("<script>PasswordOff('Ann','L')</script>");
        for (int level = 0; level < depth; ++level)
            text = QStringLiteral("<script>P") + text + QStringLiteral("asswordOff('Ann','L')</script>");
        return text;
    };

    AuthFixture f;
    f.setUp(Setup::choosingPassword);
    LogCapture log;
    f.coordinator.intercept(nested(3));
    // The message and its rest log one detection each: two at depth 3, and two at any depth.
    QCOMPARE(log.lines().filter(QStringLiteral("detected=passwordOff")).size(), 2);
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::entering);
    QCOMPARE(f.coordinator.currentUsername(), QStringLiteral("Ann"));

    AuthFixture g;
    g.setUp(Setup::choosingPassword);
    // Each level adds 39 characters, so 20000 levels make about 780,000; one pass per level would
    // scan that text 20000 times.
    g.coordinator.intercept(nested(20000));
    QCOMPARE(g.coordinator.phase().kind, AuthPhase::entering);
}

void TestAuthPrompts::wrongStoredPasswordForgetsItAndReconnects()
{
    AuthFixture f;
    f.setUp(Setup::autoLoginNameSent);
    f.coordinator.intercept(QStringLiteral("Welcome back Ann, password:"));
    // The stored password answers the welcome-back prompt.
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("send:") + kStoredPassword});
    f.coordinator.intercept(QStringLiteral("Wrong password."));
    // Being refused reconnects, forgets the stored credentials, leaves automatic mode, drops the
    // pending password and sets the intent to signIn.
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("connect")});
    QCOMPARE(f.storedCredentials(), std::nullopt);
    QVERIFY(!f.coordinator.isAutoLogin());
    QVERIFY(!f.coordinator.hasPendingPassword());
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::signIn);

    // The new socket's name question now leads nowhere by itself: the form is shown.
    f.coordinator.intercept(kNameQuestion);
    // Nothing is sent in answer.
    QVERIFY(f.transport.events.isEmpty());
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::signIn);
}

void TestAuthPrompts::gameEntrySavesTheSignInOnce()
{
    AuthFixture f;
    f.setUp(Setup::signingIn);
    f.coordinator.intercept(QStringLiteral("Welcome back Ann, password:"));
    f.coordinator.intercept(kGamePrompt);
    // Entering the game stores the typed password under the name and drops the pending copy.
    QCOMPARE(f.storedCredentials(), std::optional(Credentials {QStringLiteral("Ann"), kTypedPassword}));
    QVERIFY(!f.coordinator.hasPendingPassword());

    // Later prompts find no password to store; a changed stored item stays.
    f.storeCredentials(QStringLiteral("Ann"), QStringLiteral("changed"));
    f.coordinator.intercept(kGamePrompt);
    QCOMPARE(f.storedCredentials()->password, QStringLiteral("changed"));

    // A failed save is reported on standard output only; the sign-in goes on.
    AuthFixture g;
    // The store is made to fail before setUp, so every save in this fixture fails.
    g.secrets.setStoreFails(true);
    g.setUp(Setup::signingIn);
    g.coordinator.intercept(kGamePrompt);
    QCOMPARE(g.coordinator.phase().kind, AuthPhase::inGame);
    // A failed save still drops the pending password, and nothing is stored.
    QVERIFY(!g.coordinator.hasPendingPassword());
    QCOMPARE(g.storedCredentials(), std::nullopt);
}

void TestAuthPrompts::ageGateRefusalForgetsStoredPassword()
{
    AuthFixture f;
    f.setUp(Setup::autoLoginNameSent);
    // A date question during automatic sign-in starts the age gate.
    f.coordinator.intercept(kDobQuestion);
    // The refusal removes every trace of the stored sign-in: credentials, automatic mode, pending
    // password and sent name; the intent goes back to undecided on the start screen.
    f.coordinator.intercept(QStringLiteral("You must be 18 or older. Goodbye."));
    QCOMPARE(f.storedCredentials(), std::nullopt);
    QVERIFY(!f.coordinator.isAutoLogin());
    QVERIFY(!f.coordinator.hasPendingPassword());
    QVERIFY(!f.coordinator.sentUsername());
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::fork);
}

// The connection offers in-game messages too; the server's greeting there means it
// dropped the character, and the stored sign-in answers it at once.
void TestAuthPrompts::serverDroppedSessionSignsInAgain()
{
    AuthFixture f;
    f.setUp(Setup::inGame);
    f.coordinator.intercept(kNameQuestion);
    // The name is sent first, and the stored password only once the server asks for it.
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("send:Ann")});
    f.coordinator.intercept(QStringLiteral("Welcome back Ann, password:"));
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("send:") + kStoredPassword});
    f.coordinator.intercept(kGamePrompt);
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::inGame);

    // Without stored credentials it is the start screen.
    AuthFixture g;
    g.setUp(Setup::inGame);
    // Removing the credentials for the fixture's host and port leaves nothing to answer with.
    g.credentials().remove(kHost, kPort);
    g.coordinator.intercept(kNameQuestion);
    QVERIFY(g.transport.events.isEmpty());
    QCOMPARE(g.digest(), QString(Expect {.phase = QStringLiteral("fork"), .user = QString()}));
}

// A menu split over two messages keeps every option: each message starts a line of its
// own, so neither the first option nor the last one glues onto its neighbour.
void TestAuthPrompts::serverTextAfterTheMenuStartsANewLine()
{
    AuthFixture f;
    f.setUp(Setup::creationMenu);
    f.coordinator.intercept(QStringLiteral("Welcome to the realm, traveller!"));
    f.coordinator.intercept(QStringLiteral("1) Enter the game<br>2) Read the rules<br>X) Exit"));
    f.coordinator.intercept(QStringLiteral("The crier adds: more news."));
    // Messages are joined with "\n", so "traveller!" and "1)" stay on separate lines, and "X)
    // Exit" does not run into the crier's line.
    QCOMPARE(f.coordinator.serverHTML(),
             QStringLiteral("Welcome to the realm, traveller!\n1) Enter the game<br>2) Read the rules<br>X) Exit\n"
                            "The crier adds: more news."));
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::serverMenu(f.coordinator.serverHTML()));
    const ServerMenu::Parsed parsed = ServerMenu::parse(f.coordinator.serverHTML());
    // Lines before the first option form the preamble; the crier's line after the options is not
    // an item.
    QCOMPARE(parsed.preamble, QStringList {QStringLiteral("Welcome to the realm, traveller!")});
    QCOMPARE(parsed.items, (QList<ServerMenu::Item> {{0, "1", "Enter the game"}, {1, "2", "Read the rules"}, {2, "X", "Exit"}}));
    // Numeric labels are shown as the range "1-2", and the other labels follow after a comma.
    QCOMPARE(ServerMenu::promptText(parsed.items), QStringLiteral("Enter choice (1-2, X)..."));
}

// The terms answered, the server asks something the dialogue does not know: its menu
// screen shows it, the player answers there, and the game follows.
void TestAuthPrompts::unknownMenuAfterTheTermsShowsTheServerMenu()
{
    AuthFixture f;
    f.setUp(Setup::ageGateDob);
    f.coordinator.intercept(QStringLiteral("Read the rules, then Type ACCEPT to agree:"));
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::ageGate(AgeGateStep::tos));
    // sendRawAnswer sends the text as typed, without any dialogue step.
    f.coordinator.sendRawAnswer(QStringLiteral("ACCEPT"));
    // The capture starts after the answer, so only the menu's line is checked.
    LogCapture log;
    const QString menu = QStringLiteral("Where do you wake?<br>a) In the harbour<br>b) In the hills");
    f.coordinator.intercept(menu);
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::serverMenu(menu));
    // After the terms, an unknown menu is logged as coming from ageGate.
    QVERIFY(log.contains(QStringLiteral("[Auth] handleUnrecognizedText → serverMenu from ageGate (unknown menu)")));
    f.coordinator.sendRawAnswer(QStringLiteral("a"));
    // Both answers reach the transport as typed, in order.
    QCOMPARE(f.transport.take(), (QStringList {send(QStringLiteral("ACCEPT")), send(QStringLiteral("a"))}));
    f.coordinator.intercept(kGamePrompt);
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::inGame);

    // Plain words after the terms still wait on the terms screen.
    AuthFixture g;
    g.setUp(Setup::ageGateDob);
    g.coordinator.intercept(QStringLiteral("Read the rules, then Type ACCEPT to agree:"));
    // Text without menu lines keeps the terms screen waiting.
    g.coordinator.intercept(QStringLiteral("One moment while the scribe writes your name."));
    QCOMPARE(g.coordinator.phase(), AuthPhaseState::ageGate(AgeGateStep::tos));
}

// The server can send any number of messages while its menu or the help is shown:
// each keeps its newest 64 KiB.
void TestAuthPrompts::gatheredTextKeepsTheNewest64KiB()
{
    // A QChar is two bytes, so half the byte cap is the most UTF-16 units kept: 32768 for 64 KiB.
    constexpr qsizetype kMostUnits = signin::kMaxGatheredBytes / qsizetype(sizeof(QChar));
    AuthFixture f;
    f.setUp(Setup::serverMenu);
    // Each message is about 50 units, so 1000 of them pass the cap long before the end.
    for (int n = 1; n <= 1000; ++n)
        f.coordinator.intercept(QStringLiteral("<br>%1) The notice board, entry number %1 of many").arg(n));
    const QString gathered = f.coordinator.serverHTML();
    QVERIFY(gathered.size() <= kMostUnits);
    // The kept text stays within 100 units of the cap, so trimming removes little more than the
    // overflow.
    QVERIFY(gathered.size() > kMostUnits - 100);
    const QList<ServerMenu::Item> items = ServerMenu::parse(gathered).items;
    // The newest entry survives the trim.
    QCOMPARE(items.last().label, QStringLiteral("The notice board, entry number 1000 of many"));
    // The oldest item kept still starts with the full label text after the trim.
    QVERIFY(items.first().label.startsWith(QStringLiteral("The notice board, entry number ")));
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::serverMenu(gathered));

    AuthFixture g;
    g.setUp(Setup::creationMenu);
    g.coordinator.requestHelp();
    // 2000 help messages of about 40 units each also overflow the cap.
    for (int n = 1; n <= 2000; ++n)
        g.coordinator.intercept(QStringLiteral("Help, part %1: the gods favour the bold.").arg(n));
    const QString help = g.coordinator.helpText().value_or(QString());
    QVERIFY(help.size() <= kMostUnits);
    // The help is cut at the start of a message, and the newest message ends it with its newline.
    QVERIFY(help.startsWith(QStringLiteral("Help, part ")));
    QVERIFY(help.endsWith(QStringLiteral("\nHelp, part 2000: the gods favour the bold.\n")));
}

QTEST_GUILESS_MAIN(TestAuthPrompts)
#include "TestAuthPrompts.moc"
