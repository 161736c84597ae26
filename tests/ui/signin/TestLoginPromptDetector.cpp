/*
 * Data-driven tests that pass raw server messages to the static functions of LoginPromptDetector
 * and check what comes back. Each test pairs a _data slot, which adds rows, with a slot that
 * fetches each row and compares. The classify rows are numbered by the step that should claim
 * them, so a message that fits several steps shows which one wins. The cutNames rows check how a
 * name is cut out of the three questions that carry one. The last two pairs check how password
 * complaints map to at most one error notice and which lines count as login dialogue.
 */
#include "ui/signin/LoginPromptDetector.h"

#include <QTest>

#include <optional>

using State = LoginPromptState;
using Kind = LoginPromptState::Kind;
using MaybeState = std::optional<LoginPromptState>;

// Registering these types with the meta-type system is what lets QTest::addColumn and QFETCH hold
// an optional state and a notice list.
Q_DECLARE_METATYPE(MaybeState)
Q_DECLARE_METATYPE(QList<LoginPromptNotice>)

namespace {

// Turns a state into text so that a failed QCOMPARE prints both sides readably; an empty optional
// prints as "none".
QString describe(const MaybeState& state)
{
    return state ? state->description() : QStringLiteral("none");
}

// Shorthand for rows whose expected state carries a kind and nothing else.
MaybeState of(Kind kind)
{
    return State::of(kind);
}

// A heading with two numbered options split by <br>. Step 17 uses it as a creation menu, and step
// 16 uses it to show that a name question in the same text wins.
const QString kGenderMenu = QStringLiteral("Choose your gender<br>1) Male<br>2) Female");

} // namespace

class TestLoginPromptDetector final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classify_data();
    void classify();
    void cutNames_data();
    void cutNames();
    void passwordNotices_data();
    void passwordNotices();
    void dialogueText_data();
    void dialogueText();
};

// Rows follow the order in which the tests run; rows after a step's own case show
// which earlier step wins when a message matches several.
void TestLoginPromptDetector::classify_data()
{
    // An empty optional in "expected" means classify finds no login step at all.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<MaybeState>("expected");

    // 1. The first game prompt.
    QTest::addRow("1 prompt, single quotes")
        << QStringLiteral("<span class='prompt' bars='20/20 80/80'>&gt;</span>") << of(Kind::gameEntered);
    QTest::addRow("1 prompt, double quotes")
        << QStringLiteral("<span class=\"prompt\" bars=\"20/20\">&gt;</span>") << of(Kind::gameEntered);
    // Each attribute's quote is matched on its own, and no closing </span> is needed.
    QTest::addRow("1 prompt, mixed quotes")
        << QStringLiteral("<span class=\"prompt\" bars='1'>") << of(Kind::gameEntered);
    // The prompt wins although the password call comes first in the text, so the order of the
    // checks decides, not the position in the message.
    QTest::addRow("1 prompt beats the password call")
        << QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script><span class='prompt' bars='9'>")
        << of(Kind::gameEntered);
    // Because the bars quote never closes, this is not a prompt, and the later steps search the
    // same raw text, so "Wrong password" inside the attribute still matches step 6.
    QTest::addRow("1 prompt, bars value never closed, falls through")
        << QStringLiteral("<span class='prompt' bars='20/20 Wrong password") << of(Kind::wrongPassword);
    // A span without bars is no prompt, and the phrase inside it is then claimed by step 11.
    QTest::addRow("1 prompt without bars falls through")
        << QStringLiteral("<span class='prompt'>Illegal name</span>") << of(Kind::illegalName);
    // A bars attribute alone is not enough, and no other step matches, so the result is none.
    QTest::addRow("1 bars without the prompt class is no prompt")
        << QStringLiteral("<span class='other' bars='1'>x</span>") << MaybeState();

    // 2. The password call.
    QTest::addRow("2 password call")
        << QStringLiteral("<script>PasswordOff('Ann', \"Larkspire\")</script>Welcome!")
        << MaybeState(State::passwordOff(QStringLiteral("Ann"), QStringLiteral("Larkspire")));
    // Only the quotes after "PasswordOff(" are read as arguments. One argument gives the name and
    // leaves the second value empty.
    QTest::addRow("2 quotes before the call do not count")
        << QStringLiteral("'x' \"y\" PasswordOff('Bo')")
        << MaybeState(State::passwordOff(QStringLiteral("Bo"), QString()));
    // Empty parentheses still give a password call, with both values empty.
    QTest::addRow("2 call without arguments")
        << QStringLiteral("PasswordOff()") << MaybeState(State::passwordOff(QString(), QString()));
    QTest::addRow("2 call beats the date question")
        << QStringLiteral("PasswordOff('Ann','L') date of birth")
        << MaybeState(State::passwordOff(QStringLiteral("Ann"), QStringLiteral("L")));

    // 3 to 11. Fixed phrases, mark-up included.
    const QString dob = QStringLiteral("<p>Please enter your date of birth (YYYY-MM-DD):</p>");
    // The date step keeps the whole raw text, mark-up included, in its state.
    QTest::addRow("3 date of birth") << dob << MaybeState(State::ageGateDOB(dob));
    const QString dobAndTos = QStringLiteral("date of birth ... Type ACCEPT");
    // The text holds both the date phrase and ACCEPT; step 3 is checked first, so it wins and
    // keeps the whole text.
    QTest::addRow("3 date beats terms") << dobAndTos << MaybeState(State::ageGateDOB(dobAndTos));
    const QString tos = QStringLiteral("Read the rules.<br>Type ACCEPT to agree:");
    QTest::addRow("4 terms") << tos << MaybeState(State::ageGateTOS(tos));
    // Both parts are needed; the two rows after it show that the age question alone or the goodbye
    // alone gives none.
    QTest::addRow("5 under age and goodbye")
        << QStringLiteral("You must be 18 or older to play.<br>Goodbye.") << of(Kind::ageGateDenied);
    QTest::addRow("5 the age question alone")
        << QStringLiteral("Are you 18 or older?") << MaybeState();
    QTest::addRow("5 goodbye alone") << QStringLiteral("Goodbye.") << MaybeState();
    QTest::addRow("6 wrong password") << QStringLiteral("Wrong password.") << of(Kind::wrongPassword);
    // The retype phrase of step 15 is also present, but step 6 comes first.
    QTest::addRow("6 wrong password beats retype")
        << QStringLiteral("Wrong password. Please retype password:") << of(Kind::wrongPassword);
    // Phrases are matched case-sensitively, so lower case gives none.
    QTest::addRow("6 lower case is not the phrase") << QStringLiteral("wrong password") << MaybeState();
    QTest::addRow("7 mismatch") << QStringLiteral("Passwords don't match.") << of(Kind::passwordMismatch);
    // Both the plain apostrophe and the escaped form &#39; match, while the typographic apostrophe
    // in the next row does not.
    QTest::addRow("7 mismatch, escaped apostrophe")
        << QStringLiteral("Passwords don&#39;t match.<br>Retype password:") << of(Kind::passwordMismatch);
    QTest::addRow("7 typographic apostrophe is not the phrase")
        << QStringLiteral("Passwords don\u2019t match.") << MaybeState();
    QTest::addRow("8 crack warning")
        << QStringLiteral("Your password has been attempted cracked 3 times.") << of(Kind::crackWarning);
    QTest::addRow("9 already playing") << QStringLiteral("Already playing! Take over?") << of(Kind::alreadyPlaying);
    QTest::addRow("10 wizlocked")
        << QStringLiteral("Sorry, the game is wizlocked.") << of(Kind::wizlocked);
    // The text also ends in "Name:", which step 16 would claim, but step 11 is checked earlier.
    QTest::addRow("11 illegal name") << QStringLiteral("Illegal name, try another.\nName:") << of(Kind::illegalName);

    // 12 to 15. Questions that carry a name.
    QTest::addRow("12 confirm name")
        << QStringLiteral("Did I get that right, Ann (Y/N)?")
        << MaybeState(State::confirmName(QStringLiteral("Ann")));
    // Welcome back would also match, but the confirm question wins, and its name is cut after
    // "right, ", so Ann, not Bo.
    QTest::addRow("12 confirm beats welcome back")
        << QStringLiteral("Welcome back Bo, password? Did I get that right, Ann (Y/N)?")
        << MaybeState(State::confirmName(QStringLiteral("Ann")));
    QTest::addRow("13 existing password")
        << QStringLiteral("Welcome back Ann, enter your password:")
        << MaybeState(State::existingPassword(QStringLiteral("Ann")));
    // "Password" with a capital P does not count, and no later step matches this text, so the
    // result is none.
    QTest::addRow("13 welcome back without the word password falls through")
        << QStringLiteral("Welcome back Ann, enter your Password:") << MaybeState();
    QTest::addRow("14 new password")
        << QStringLiteral("Give me a new password for Ann: ")
        << MaybeState(State::newPassword(QStringLiteral("Ann")));
    // Step 14 wins over the retype phrase even when the retype phrase comes first in the text.
    QTest::addRow("14 new password beats retype")
        << QStringLiteral("Please retype password. Give me a new password for Ann:")
        << MaybeState(State::newPassword(QStringLiteral("Ann")));
    QTest::addRow("15 retype") << QStringLiteral("Please retype password: ") << of(Kind::confirmPassword);
    // Both "Please" and "Now" before the phrase match, so no fixed word is needed in front of it.
    QTest::addRow("15 retype, short form") << QStringLiteral("Now retype password:") << of(Kind::confirmPassword);

    // 16. The name question.
    QTest::addRow("16 greeting element")
        << QStringLiteral("<mud-init version='2'></mud-init>") << of(Kind::namePrompt);
    QTest::addRow("16 by what name")
        << QStringLiteral("By what name do you wish to be known?") << of(Kind::namePrompt);
    // "IS" in capitals is part of the phrase as matched.
    QTest::addRow("16 ok what is it") << QStringLiteral("Ok, what IS it, then?") << of(Kind::namePrompt);
    // Trailing white space, including \r\n, \n and \t, is skipped when checking that the text ends
    // with "Name:".
    QTest::addRow("16 ends with Name: and white space")
        << QStringLiteral("Welcome to Larkspire!\r\nName: \n\t") << of(Kind::namePrompt);
    // "Name:" only counts at the end of the text; in the middle it gives none.
    QTest::addRow("16 Name: in the middle") << QStringLiteral("Name: is asked later") << MaybeState();
    // The name question is checked before the creation menu, so a menu followed by a name question
    // gives namePrompt.
    QTest::addRow("16 name question beats a creation menu")
        << kGenderMenu + QStringLiteral("<br>By what name?") << of(Kind::namePrompt);

    // 17. A creation menu.
    QTest::addRow("17 creation menu")
        << kGenderMenu
        << MaybeState(State::creationMenu(*CreationMenu::parse(kGenderMenu)));
    // A heading with no numbered options is not a menu and gives none.
    QTest::addRow("17 heading without options") << QStringLiteral("Choose your race") << MaybeState();

    // 18. Nothing known.
    QTest::addRow("18 empty") << QString() << MaybeState();
    // classify gives no state here, although isLoginDialogueText reports "New character." as
    // dialogue in the rows below.
    QTest::addRow("18 dialogue line without a step")
        << QStringLiteral("New character. Press RETURN to continue") << MaybeState();
    QTest::addRow("18 game text") << QStringLiteral("A gull cries overhead.") << MaybeState();
}

void TestLoginPromptDetector::classify()
{
    QFETCH(QString, raw);
    QFETCH(MaybeState, expected);

    // classify is static, so no detector object or earlier message is involved; each row stands
    // alone.
    const MaybeState actual = LoginPromptDetector::classify(raw);
    // Comparing the descriptions first makes a failure readable; the equality check after it still
    // decides the row.
    QCOMPARE(describe(actual), describe(expected));
    QVERIFY(actual == expected);
}

void TestLoginPromptDetector::cutNames_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<MaybeState>("expected");

    // Tags are removed before the name is cut, so <b>Ann</b> gives Ann.
    QTest::addRow("confirm: tags removed")
        << QStringLiteral("Did I get that right, <b>Ann</b> (Y/N)?")
        << MaybeState(State::confirmName(QStringLiteral("Ann")));
    // The name starts right after ", " and ends at the first " (", untrimmed: ",  Ann (" gives "
    // Ann".
    QTest::addRow("confirm: name not trimmed before the parenthesis")
        << QStringLiteral("Did I get that right,  Ann (Y/N)?")
        << MaybeState(State::confirmName(QStringLiteral(" Ann")));
    // With no " (" the whole rest is taken and trimmed, so the "?" stays and the trailing "\r\n "
    // goes.
    QTest::addRow("confirm: no parenthesis, rest trimmed")
        << QStringLiteral("Did I get that right, Ann?\r\n ")
        << MaybeState(State::confirmName(QStringLiteral("Ann?")));
    // Without ", " the state is still confirmName, but the name is empty.
    QTest::addRow("confirm: no comma and space")
        << QStringLiteral("Did I get that right Ann (Y/N)?") << MaybeState(State::confirmName(QString()));
    // "(" with no space before it does not end the name. The first " (" is the one before "(y)",
    // so the cut gives "Ann(Y/N)?".
    QTest::addRow("confirm: parenthesis without the space")
        << QStringLiteral("Did I get that right, Ann(Y/N)? (y)")
        << MaybeState(State::confirmName(QStringLiteral("Ann(Y/N)?")));

    QTest::addRow("welcome back: tags removed")
        << QStringLiteral("Welcome back <b>Ann</b>, give your password:")
        << MaybeState(State::existingPassword(QStringLiteral("Ann")));
    // The name runs from after "Welcome back " to the first comma, as written: "  Ann Lee ," gives
    // " Ann Lee ".
    QTest::addRow("welcome back: name as written")
        << QStringLiteral("Welcome back  Ann Lee , password")
        << MaybeState(State::existingPassword(QStringLiteral(" Ann Lee ")));
    // A comma straight after "back", with no space, gives an empty name.
    QTest::addRow("welcome back: comma at once")
        << QStringLiteral("Welcome back, password:") << MaybeState(State::existingPassword(QString()));
    // Without a comma there is no end to the name, so it is empty.
    QTest::addRow("welcome back: no comma")
        << QStringLiteral("Welcome back Ann. password:") << MaybeState(State::existingPassword(QString()));
    // Once the <br> is removed, "back" and "Ann" touch, so there is no "Welcome back " to cut
    // after, and the name is empty.
    QTest::addRow("welcome back: the tag holds the space")
        << QStringLiteral("Welcome back<br>Ann, password") << MaybeState(State::existingPassword(QString()));

    QTest::addRow("new password: tags removed")
        << QStringLiteral("Give me a new password for <b>Ann</b>: ")
        << MaybeState(State::newPassword(QStringLiteral("Ann")));
    // The name sits between "for " and ":"; with no "for " it is empty.
    QTest::addRow("new password: no name")
        << QStringLiteral("Give me a new password: ") << MaybeState(State::newPassword(QString()));
    // Without the colon the name is empty too.
    QTest::addRow("new password: no colon")
        << QStringLiteral("Give me a new password for Ann") << MaybeState(State::newPassword(QString()));
}

void TestLoginPromptDetector::cutNames()
{
    QFETCH(QString, raw);
    QFETCH(MaybeState, expected);

    // These rows use the same classify check; they are kept apart only to group the name-cutting
    // cases.
    const MaybeState actual = LoginPromptDetector::classify(raw);
    QCOMPARE(describe(actual), describe(expected));
    QVERIFY(actual == expected);
}

void TestLoginPromptDetector::passwordNotices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence"); // empty for no notice

    QTest::addRow("too short")
        << QStringLiteral("The chosen password is too short.")
        << QStringLiteral("Password needs at least 5 characters, with both letters and a number or symbol.");
    QTest::addRow("no letters")
        << QStringLiteral("Your password only contains non-letters.")
        << QStringLiteral("Password needs at least one letter.");
    QTest::addRow("only letters")
        << QStringLiteral("Your password only contains letters.")
        << QStringLiteral("Password needs a number or symbol.");
    // When both letter complaints appear, only the one about missing letters is given.
    QTest::addRow("both letter rules give one notice")
        << QStringLiteral("only contains letters / only contains non-letters")
        << QStringLiteral("Password needs at least one letter.");
    // The length complaint wins even when it comes later in the text.
    QTest::addRow("too short comes first")
        << QStringLiteral("only contains letters. The chosen password is too short")
        << QStringLiteral("Password needs at least 5 characters, with both letters and a number or symbol.");
    // Matching is case-sensitive, so a lower-case complaint gives no notice.
    QTest::addRow("case matters") << QStringLiteral("the chosen password is too short") << QString();
    QTest::addRow("no complaint") << QStringLiteral("Give me a new password for Ann:") << QString();
}

void TestLoginPromptDetector::passwordNotices()
{
    QFETCH(QString, text);
    QFETCH(QString, sentence);

    const QList<LoginPromptNotice> notices = LoginPromptDetector::passwordNotices(text);
    // An empty sentence means the list must be empty. Otherwise it must hold exactly one notice,
    // of the error kind, with that text.
    if (sentence.isEmpty()) {
        QVERIFY(notices.isEmpty());
        return;
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().kind, LoginPromptNotice::Kind::error);
    QCOMPARE(notices.first().text, sentence);
}

void TestLoginPromptDetector::dialogueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDialogue");

    QTest::addRow("new character") << QStringLiteral("New character.") << true;
    QTest::addRow("last visit") << QStringLiteral("Hi, you last visited on Monday") << true;
    QTest::addRow("yes or no") << QStringLiteral("Please type Yes or No:") << true;
    QTest::addRow("please choose") << QStringLiteral("Please choose one") << true;
    QTest::addRow("press return") << QStringLiteral("*** Press RETURN") << true;
    // As with the other phrases, case matters: "press return" in lower case is not dialogue.
    QTest::addRow("case matters") << QStringLiteral("press return") << false;
    QTest::addRow("other text") << QStringLiteral("A gull cries overhead.") << false;
}

void TestLoginPromptDetector::dialogueText()
{
    QFETCH(QString, text);
    QFETCH(bool, isDialogue);
    // isLoginDialogueText only answers yes or no; it gives no state.
    QCOMPARE(LoginPromptDetector::isLoginDialogueText(text), isDialogue);
}

// Runs the tests under a core application with no GUI, since nothing here builds a widget.
QTEST_GUILESS_MAIN(TestLoginPromptDetector)
#include "TestLoginPromptDetector.moc"
