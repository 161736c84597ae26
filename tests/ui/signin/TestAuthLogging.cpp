/*
 * Checks, through a LogCapture, what the sign-in coordinator writes to the log while an
 * AuthFixture feeds it scripted server messages and player calls such as submitName,
 * submitPassword and signIn. Each test creates its LogCapture before acting and reads the captured
 * lines afterwards. Where setUp's own lines would blur a check, the capture is cleared first.
 * Secrets are matched as substrings of whole lines, and prescribed lines are compared as complete
 * strings, so any change to a log format has to be mirrored in these expectations.
 */
#include "AuthFixture.h"
#include "support/LogCapture.h"

#include <QLoggingCategory>
#include <QTest>

#include <algorithm>

using namespace authtest;

// The sign-in writes its prescribed "[Auth]" lines, and never a password: not the
// typed one, the stored one nor a new character's, whatever path the dialogue takes.
class TestAuthLogging final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noPasswordInAnyLogLine();
    void prescribedLines();
    void gameTextStaysOutOfTheLog();
    void anEchoedPasswordIsRedacted_data();
    void anEchoedPasswordIsRedacted();

private:
    static void verifyNoSecret(const LogCapture& log, const QStringList& secrets);
};

void TestAuthLogging::verifyNoSecret(const LogCapture& log, const QStringList& secrets)
{
    // An empty capture would let the loop below pass without checking anything, so at least one
    // line must have been written.
    QVERIFY(!log.lines().isEmpty());
    for (const QString& line : log.lines()) {
        for (const QString& secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("secret in log line: ") + line));
    }
}

void TestAuthLogging::noPasswordInAnyLogLine()
{
    LogCapture log;
    // "second-Secret" is the wrong password typed in the second scenario; a refused password must
    // stay out of the log just like the three fixture passwords.
    const QStringList secrets {kStoredPassword, kTypedPassword, kNewPassword, QStringLiteral("second-Secret")};

    // A new character, with the retype answered by the client.
    {
        AuthFixture f;
        f.setUp(Setup::fresh);
        f.coordinator.chooseCreate();
        f.coordinator.submitName(QStringLiteral("Ann"));
        f.coordinator.intercept(QStringLiteral("Did I get that right, Ann (Y/N)?"));
        f.coordinator.intercept(QStringLiteral("Give me a new password for Ann: "));
        f.coordinator.submitPassword(kNewPassword);
        f.coordinator.intercept(QStringLiteral("Please retype password: "));
        f.coordinator.intercept(QStringLiteral("Passwords don't match."));
        f.coordinator.submitPassword(kNewPassword);
        f.coordinator.intercept(QStringLiteral("Please retype password: "));
        f.coordinator.intercept(kGenderMenu);
        // The PasswordOff script and the game prompt arrive as one message; the text after the
        // script is handled as its own message, and that is what enters the game.
        f.coordinator.intercept(QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>") + kGamePrompt);
        // Four sends of the new password: submit, automatic retype answer, submit again after the
        // mismatch, and a second automatic retype answer.
        QCOMPARE(f.transport.events.count(QStringLiteral("send:") + kNewPassword), 4);
        QCOMPARE(f.storedCredentials()->password, kNewPassword);
    }
    // A typed sign-in: wrong, then right.
    {
        AuthFixture f;
        f.setUp(Setup::signInForm);
        f.coordinator.signIn(QStringLiteral("Ann"), QStringLiteral("second-Secret"));
        f.coordinator.intercept(QStringLiteral("Welcome back Ann, password:"));
        f.coordinator.intercept(QStringLiteral("Wrong password."));
        // The corrected password is submitted on the same form; the name question that follows
        // starts the exchange again, and the welcome-back prompt is answered with it.
        f.coordinator.signIn(QStringLiteral("Ann"), kTypedPassword);
        f.coordinator.intercept(kNameQuestion);
        f.coordinator.intercept(QStringLiteral("Welcome back Ann, password:"));
        f.coordinator.intercept(QStringLiteral("Your password has been attempted cracked 1 time."));
        f.coordinator.intercept(kGamePrompt);
        // Only the password that led into the game is stored, not the refused one.
        QCOMPARE(f.storedCredentials()->password, kTypedPassword);
    }
    // The stored sign-in, a drop by the server in the game, and the sign-in again.
    {
        AuthFixture f;
        f.setUp(Setup::inGame);
        f.coordinator.intercept(kNameQuestion);
        f.coordinator.intercept(QStringLiteral("Welcome back Ann, password:"));
        f.coordinator.intercept(QStringLiteral("Already playing! Take over?"));
        f.coordinator.confirmTakeover();
        f.coordinator.intercept(kGamePrompt);
        f.coordinator.signOut();
        // Proves that the stored password really went out on this path, so its absence from the
        // log below means something.
        QVERIFY(f.transport.events.contains(QStringLiteral("send:") + kStoredPassword));
    }
    verifyNoSecret(log, secrets);
    // The retype answer is logged with its value replaced, so the password is kept out by
    // redaction, not by skipping the line.
    QVERIFY(log.contains(QStringLiteral("[Auth] autoRespond(password retype) → <redacted>")));
}

void TestAuthLogging::prescribedLines()
{
    LogCapture log;
    AuthFixture f;
    f.setUp(Setup::fresh);
    f.coordinator.intercept(QStringLiteral("Line one\nline two: nothing known"));
    f.coordinator.chooseCreate();
    // With the transport marked disconnected, submitName logs the dead-socket line and reconnects
    // before sending; the flag is restored before the next server message.
    f.transport.connected = false;
    f.coordinator.submitName(QStringLiteral("Ann"));
    f.transport.connected = true;
    f.coordinator.intercept(kNameQuestion);
    f.coordinator.intercept(QStringLiteral("Did I get that right, Ann (Y/N)?"));
    f.coordinator.intercept(QStringLiteral("Your password has been attempted cracked 2 times."));
    f.coordinator.intercept(QStringLiteral("Give me a new password for Ann: "));
    f.coordinator.intercept(QStringLiteral("The chosen password is too short."));
    f.coordinator.intercept(kGenderMenu);
    f.coordinator.intercept(QStringLiteral("Pick a hometown:<br>a) Harbour"));
    f.coordinator.intercept(kGamePrompt);

    // Newlines in server text appear as an escaped \n inside one log entry. In len=30, 30 is the
    // length of "Pick a hometown:<br>a) Harbour": 16 + 4 + 10 characters.
    const QStringList expected {
        QStringLiteral("[Auth] phase=fork | unrecognized | html=Line one\\nline two: nothing known"),
        QStringLiteral("[Auth] handleUnrecognizedText → neutral notice in phase=fork: Line one\\nline two: nothing known"),
        QStringLiteral("[Auth] submit on a dead socket — reconnecting first"),
        QStringLiteral("[Auth] phase=name | detected=namePrompt | html=") + kNameQuestion,
        QStringLiteral("[Auth] phase=name | detected=confirmName(name: Ann) | html=Did I get that right, Ann (Y/N)?"),
        QStringLiteral("[Auth] autoRespond(name confirmed (echo matches)) → Y"),
        QStringLiteral("[Auth] autoRespond(crack-warning acknowledgement) → <empty line>"),
        QStringLiteral("[Auth] phase=password(name: Ann) | inlineError=Password needs at least 5 characters, with "
                       "both letters and a number or symbol."),
        QStringLiteral("[Auth] phase=password(name: Ann) | unrecognized | html=The chosen password is too short."),
        QStringLiteral("[Auth] handleUnrecognizedText → serverMenu from creationMenu (len=30)"),
        QStringLiteral("[Auth] handleGameEntered — user=Ann hasPassword=false"),
    };
    // Each line is checked for presence only, so its order and any other lines around it do not
    // matter.
    for (const QString& line : expected)
        QVERIFY2(log.lines().contains(line), qPrintable(QStringLiteral("missing: ") + line));
}

// Other players' chat reaches the coordinator in the game; it is not written down. The
// notes on each game message, prompts included, are written only when the in-game
// category is switched on; the entry into the game and a drop by the server always are.
void TestAuthLogging::gameTextStaysOutOfTheLog()
{
    LogCapture log;
    AuthFixture f;
    f.setUp(Setup::inGame);
    const auto play = [&f] {
        f.coordinator.intercept(QStringLiteral("Bo tells you 'meet me at the pier'"));
        f.coordinator.intercept(QStringLiteral("Bo tells you 'Wrong password, Ann'"));
        f.coordinator.intercept(kGamePrompt);
    };
    // Drops the lines that setUp wrote, so that only the game messages are measured.
    log.clear();
    play();
    // With the in-game category at its default, none of the three messages leaves a line.
    QCOMPARE(log.lines(), QStringList {});

    // Enables debug output for the in-game category; setting an empty rule string afterwards
    // removes the rule again, so the lines after it run with the default.
    QLoggingCategory::setFilterRules(QStringLiteral("larkspire.auth.game.debug=true"));
    play();
    QLoggingCategory::setFilterRules(QString());
    // The first chat line is noted as unrecognized without its text; the second contains "Wrong
    // password" and is detected but ignored in the game.
    QCOMPARE(log.lines().mid(0, 2),
             (QStringList {QStringLiteral("[Auth] phase=inGame | unrecognized"),
                           QStringLiteral("[Auth] phase=inGame | detected=wrongPassword | ignored in game")}));
    QVERIFY(log.lines().contains(QStringLiteral("[Auth] handleGameEntered — user=Ann hasPassword=false")));
    QVERIFY(std::ranges::none_of(log.lines(), [](const QString& line) { return line.contains(QLatin1String("pier")); }));

    log.clear();
    // In the game, the name question is logged as the server dropping the session, even with the
    // in-game category off.
    f.coordinator.intercept(kNameQuestion);
    QVERIFY(log.contains(QStringLiteral("[Auth] namePrompt received while inGame — server dropped session")));
}

// A server that repeats the password in what it sends before the game: every log line
// and notice carries "<redacted>" in its place, also where the text is cut or escaped.
void TestAuthLogging::anEchoedPasswordIsRedacted_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("echo");
    QTest::addColumn<bool>("stored");
    // Holds < and &, which the server in the fourth row sends escaped as &lt; and &amp;.
    const QString odd = QStringLiteral("p<ss&W0rd");
    QTest::addRow("typed, echoed as the line") << kTypedPassword << kTypedPassword << false;
    QTest::addRow("typed, inside a sentence") << kTypedPassword << "You said " + kTypedPassword + "? Odd." << false;
    QTest::addRow("stored, echoed") << kStoredPassword << "<b>" + kStoredPassword + "</b>" << true;
    QTest::addRow("escaped by the server") << odd << QStringLiteral("You said p&lt;ss&amp;W0rd") << false;
    // 195 dots put the password right after position 195, so a snippet cut near 200 characters
    // keeps only part of it; this is why the checks look for its first six characters.
    QTest::addRow("across the snippet's end") << kTypedPassword << QString(195, QLatin1Char('.')) + kTypedPassword
                                              << false;
}

void TestAuthLogging::anEchoedPasswordIsRedacted()
{
    QFETCH(QString, password);
    QFETCH(QString, echo);
    QFETCH(bool, stored);
    LogCapture log;
    AuthFixture f;
    // The stored row starts from automatic sign-in, where the stored password is the pending one;
    // the other rows make the typed password pending through signIn.
    if (stored) {
        f.setUp(Setup::autoLogin);
    } else {
        f.setUp(Setup::signInForm);
        f.coordinator.signIn(QStringLiteral("Ann"), password);
    }
    log.clear();
    f.coordinator.intercept(echo);
    QVERIFY(!log.lines().isEmpty());
    // Matching just "<reda" still finds the marker when a cut snippet shortens it.
    QVERIFY(std::ranges::any_of(log.lines(), [](const QString& line) { return line.contains("<reda"); }));
    for (const QString& line : log.lines()) {
        QVERIFY2(!line.contains(password.left(6)), qPrintable(line));
        // The escaped form of the odd password's start must not survive either.
        QVERIFY2(!line.contains(QStringLiteral("p&lt;ss")), qPrintable(line));
    }
    // The notice shown to the player is checked too; no notice counts as empty text.
    QVERIFY(!f.coordinator.noticeMessage().value_or(QString()).contains(password.left(6)));
    // The echo neither uses up nor discards the pending password.
    QVERIFY(f.coordinator.hasPendingPassword());
}

// The GUI-less main runs the private slots in declaration order under a QCoreApplication; the moc
// include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAuthLogging)
#include "TestAuthLogging.moc"
