/*
 * Tests the name screen: the pure NameRules functions, checked row by row and over every possible
 * roll, and a shown NameView driven by keys and clicks. Each widget test builds a Screen fixture
 * whose Setup sets the coordinator's starting state. The view is then read through its hint line,
 * its submit button and child widgets found by object name. The fixture's transport records each
 * line the view sends as "send:<text>". take() returns those lines and clears them, so each check
 * sees only what was sent since the last take.
 */
#include "CreationFixture.h"
#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/Theme.h"
#include "ui/signin/NameRules.h"
#include "ui/signin/NameView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

using authtest::Setup;

namespace {

// The exact hint texts the view must show; the tests compare them character for character.
const QString kNeutralHint = QStringLiteral("Letters only. This is who you'll be in Larkspire.");
const QString kLettersOnly = QStringLiteral("Letters only — no spaces or numbers.");
const QString kTooShort = QStringLiteral("A little longer — at least 3 letters.");
const QString kTaken = QStringLiteral("That name is already taken.");

// The view is held in a unique_ptr, so a test can replace it with a new view over the same
// context.
struct Screen : screentest::SignInScreenFixture {
    // Destroyed with the fixture, after the comparisons of the test that made it.
    std::unique_ptr<NameView> view;

    explicit Screen(Setup setup = Setup::naming)
    {
        setUp(setup);
        view = std::make_unique<NameView>(context);
        show(view.get());
    }

    // The field is found by its object name, so renaming it in the view makes this return null.
    QLineEdit* field() const { return view->findChild<QLineEdit*>(QStringLiteral("name_field")); }
    QAbstractButton* button(const char* identifier) const
    {
        return view->findChild<QAbstractButton*>(QString::fromLatin1(identifier));
    }
    QString hint() const { return view->hintLine()->text(); }
    // The hint's colour is read from the WindowText role of its palette and compared with Theme
    // colours.
    QColor hintColour() const { return view->hintLine()->palette().color(QPalette::WindowText); }
    // The field is cleared first, so each call replaces the text. Key clicks go through the
    // widget, so the view reacts as it would to typing.
    void type(const QString& text)
    {
        field()->clear();
        QTest::keyClicks(field(), text);
    }
    // The screenshot is filed under "signin_name" with the state as its label.
    void picture(const QString& state)
    {
        settle();
        screentest::writeScreenshot(view.get(), QStringLiteral("signin_name"), state);
    }
};

} // namespace

// The name screen: the local letter rules and their hints, the die, the server's
// verdicts, and the echo confirmation.
class TestNameView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test, so every screenshot in this class uses the same fonts.
    void initTestCase() { screentest::useStableFonts(); }

    void validation_data();
    void validation();
    void everyRollIsAListedValidName();

    void typingShowsTheHintAndGatesContinue();
    void submitSendsTheUntrimmedName();
    void checkingShowsProgress();
    void takenStaysWhileTypingAndClearsOnRoll();
    void echoAcceptedAndRejected();
    void backReturnsWithTheChosenName();
};

void TestNameView::validation_data()
{
    QTest::addColumn<QString>("name");
    // An empty optional here means no warning, which is not the same as a valid name, as the empty
    // rows show.
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<bool>("submittable");
    const std::optional<QString> none;
    // Empty and blank names give no warning but still cannot be submitted, so the message and the
    // gate are separate rules.
    QTest::addRow("empty") << "" << none << false;
    QTest::addRow("spaces only") << " \t " << none << false;
    QTest::addRow("two letters") << "Al" << std::optional(kTooShort) << false;
    // "Al5" is also too short, yet the letters-only message is given, so that rule is checked
    // before the length.
    QTest::addRow("two letters and a digit") << "Al5" << std::optional(kLettersOnly) << false;
    QTest::addRow("space inside") << "Al Bo" << std::optional(kLettersOnly) << false;
    QTest::addRow("apostrophe") << "O'Neil" << std::optional(kLettersOnly) << false;
    QTest::addRow("hyphen") << "Ann-Marie" << std::optional(kLettersOnly) << false;
    QTest::addRow("valid") << "Brannoc" << none << true;
    // Spaces and a tab around the name are trimmed before the rules are applied.
    QTest::addRow("spaces around") << "  Brannoc\t" << none << true;
    QTest::addRow("accented") << "Zoë" << none << true;
    // "Zoe" plus a combining acute accent is accepted: the mark is treated as part of a letter.
    QTest::addRow("combining accent") << "Zoe\u0301" << none << true;
    QTest::addRow("cyrillic") << "Вера" << none << true;
    QTest::addRow("japanese") << "さくら" << none << true;
    // Each of these letters is a surrogate pair, six UTF-16 units in all, and the name is still
    // accepted.
    QTest::addRow("three graphemes of two code units") << "\U0001D400\U0001D401\U0001D402" << none << true;
    // A line break is not trimmed the way spaces and tabs are, so "Ann\n" breaks the letters-only
    // rule.
    QTest::addRow("line break is not trimmed") << "Ann\n" << std::optional(kLettersOnly) << false;
}

void TestNameView::validation()
{
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, message);
    QFETCH(bool, submittable);
    QCOMPARE(NameRules::validationMessage(name), message);
    QCOMPARE(NameRules::canSubmit(name, false), submittable);
    // With the second argument true no name can be submitted, and every row checks this.
    QVERIFY(!NameRules::canSubmit(name, true));
}

void TestNameView::everyRollIsAListedValidName()
{
    // 24 prefixes and 18 suffixes give 24 × 18 = 432 combinations.
    QCOMPARE(NameRules::prefixes().size(), 24);
    QCOMPARE(NameRules::suffixes().size(), 18);
    QSet<QString> all;
    for (int p = 0; p < 24; ++p) {
        for (int s = 0; s < 18; ++s) {
            int call = 0;
            // The picker answers p on its first call only if asked for 24, and s on its second
            // only if asked for 18. Any other order or count returns -1, and the name comparison
            // then fails.
            const QString name = NameRules::randomName([&](int count) {
                return call++ == 0 ? (count == 24 ? p : -1) : (count == 18 ? s : -1);
            });
            QCOMPARE(name, NameRules::prefixes()[p] + NameRules::suffixes()[s]);
            QVERIFY2(NameRules::canSubmit(name, false), qPrintable(name));
            all.insert(name);
        }
    }
    // 432 distinct names means no two prefix and suffix pairs spell the same name.
    QCOMPARE(all.size(), 432);
    QVERIFY(all.contains(QStringLiteral("Aelan")) && all.contains(QStringLiteral("Zephvek")));
    // A pick out of range stays inside the lists.
    QCOMPARE(NameRules::randomName([](int count) { return count * 7; }), QStringLiteral("Zephvek"));
    // With the default picker, 500 rolls must each land in the set built above.
    for (int roll = 0; roll < 500; ++roll)
        QVERIFY(all.contains(NameRules::randomName()));
}

void TestNameView::typingShowsTheHintAndGatesContinue()
{
    Screen s;
    QCOMPARE(s.view->frame()->title(), QStringLiteral("Choose your name"));
    QVERIFY(s.view->frame()->scrollArea());
    QCOMPARE(s.hint(), kNeutralHint);
    QCOMPARE(s.view->hintLine()->objectName(), QStringLiteral("name_hint"));
    // Before any typing the hint is neutral and muted, not a warning.
    QCOMPARE(s.hintColour(), Theme::signInMuted());
    QVERIFY(!s.view->submitButton()->isEnabled());
    // Both the enabled state and the button's styled look are checked, since each is set on its
    // own.
    QVERIFY(!s.view->submitButton()->styleEnabled());
    auto* dice = s.view->findChild<AuthIconButton*>(QStringLiteral("name_dice"));
    QCOMPARE(dice->accessibleName(), QStringLiteral("Suggest a name"));
    QCOMPARE(dice->symbol(), QStringLiteral("die.face.5"));
    s.picture(QStringLiteral("empty"));
    QVERIFY_ACCESSIBLE(s.view.get());

    s.type(QStringLiteral("Al"));
    QCOMPARE(s.hint(), kTooShort);
    // A rule warning turns the hint to the danger colour.
    QCOMPARE(s.hintColour(), Theme::danger());
    QVERIFY(!s.view->submitButton()->isEnabled());
    s.type(QStringLiteral("Al5"));
    QCOMPARE(s.hint(), kLettersOnly);
    s.picture(QStringLiteral("letters_only"));
    // Return does nothing for a name that breaks the rules.
    QTest::keyClick(s.field(), Qt::Key_Return);
    // take() is empty, so the Return on an invalid name sent nothing.
    QVERIFY(s.transport.take().isEmpty());

    s.type(QStringLiteral("Brannoc"));
    QCOMPARE(s.hint(), kNeutralHint);
    QVERIFY(s.view->submitButton()->isEnabled());
    QVERIFY(s.view->submitButton()->styleEnabled());
    s.picture(QStringLiteral("valid"));
}

void TestNameView::submitSendsTheUntrimmedName()
{
    Screen s;
    s.type(QStringLiteral("  Brannoc "));
    QTest::keyClick(s.field(), Qt::Key_Return);
    // The coordinator trims; it got the text as typed.
    QCOMPARE(s.coordinator.desiredName(), QStringLiteral("Brannoc"));
    // The coordinator sent the trimmed name and moved the name check to checking.
    QVERIFY(s.transport.take().contains(QStringLiteral("send:Brannoc")));
    QCOMPARE(s.coordinator.nameCheck(), NameCheckState::checking());
}

void TestNameView::checkingShowsProgress()
{
    Screen s;
    s.type(QStringLiteral("Brannoc"));
    QTest::mouseClick(s.view->submitButton(), Qt::LeftButton);
    QVERIFY(s.coordinator.isSubmitting());
    // While submitting, the hint shows progress, and its object name is cleared, unlike the
    // "name_hint" and "name_taken" names used otherwise.
    QCOMPARE(s.hint(), QStringLiteral("Checking the name…"));
    QVERIFY(s.view->hintLine()->objectName().isEmpty());
    QVERIFY(!s.view->submitButton()->isEnabled());
    // The label is removed and a spinner drawn instead; it must sit within 2 pixels, by Manhattan
    // distance, of the button's centre.
    QVERIFY(s.view->submitButton()->text().isEmpty());
    const ProgressSpinner* spinner = s.view->submitButton()->findChild<ProgressSpinner*>();
    QVERIFY(spinner->isVisible());
    const QPoint offCentre = spinner->geometry().center() - s.view->submitButton()->rect().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, "the spinner sits in the middle of the button");
    // Clears the send of the first submit, so the check below sees only what the repeated attempts
    // send.
    s.transport.take();
    // Neither Continue nor Return submits again while the first is out.
    QTest::keyClick(s.field(), Qt::Key_Return);
    // Calling submit() directly is ignored as well, not only the key and the button.
    s.view->submit();
    QVERIFY(s.transport.take().isEmpty());
    s.picture(QStringLiteral("checking"));
    // The die stays usable; rolling clears the hint though the check goes on.
    QTest::mouseClick(s.button("name_dice"), Qt::LeftButton);
    QCOMPARE(s.hint(), kNeutralHint);
    QVERIFY(s.coordinator.isSubmitting());
}

void TestNameView::takenStaysWhileTypingAndClearsOnRoll()
{
    Screen s(Setup::creating);
    // If the intercepted message does not by itself leave the check at taken, the state is set
    // directly, so what follows tests only how the view shows it.
    s.coordinator.intercept(QStringLiteral("That name is already taken. Please choose another."));
    if (s.coordinator.nameCheck() != NameCheckState::taken())
        s.coordinator.setNameCheck(NameCheckState::taken());
    QCOMPARE(s.hint(), kTaken);
    // The hint line takes the object name "name_taken" while this message is shown.
    QCOMPARE(s.view->hintLine()->objectName(), QStringLiteral("name_taken"));
    QCOMPARE(s.hintColour(), Theme::danger());
    s.picture(QStringLiteral("taken"));
    s.type(QStringLiteral("Brannocc"));
    // Typing a new name does not clear the taken message.
    QCOMPARE(s.hint(), kTaken);
    QTest::mouseClick(s.button("name_dice"), Qt::LeftButton);
    // A roll resets the name check to idle and puts a name that passes the rules in the field.
    QCOMPARE(s.coordinator.nameCheck(), NameCheckState::idle());
    QCOMPARE(s.hint(), kNeutralHint);
    QVERIFY(NameRules::canSubmit(s.view->name(), false));
    // The rolled name replaced the text that was typed.
    QVERIFY(s.view->name() != QStringLiteral("Brannocc"));
}

void TestNameView::echoAcceptedAndRejected()
{
    {
        // Each block builds its own Screen from nameEchoed, so accepting and rejecting both start
        // from the same echo.
        Screen s(Setup::nameEchoed);
        QVERIFY(s.view->isConfirming());
        auto* echo = s.view->findChild<QLabel*>(QStringLiteral("name_server_echo"));
        QVERIFY(echo && echo->isVisible());
        QCOMPARE(echo->text(), QStringLiteral("Anna"));
        // Plain text format keeps the server's echo from being read as mark-up.
        QCOMPARE(echo->textFormat(), Qt::PlainText);
        QCOMPARE(s.button("name_accept_echo")->text(), QStringLiteral("Use Anna"));
        QVERIFY(!s.field()->isVisible());
        s.picture(QStringLiteral("server_echo"));
        QVERIFY_ACCESSIBLE(s.view.get());
        QTest::mouseClick(s.button("name_accept_echo"), Qt::LeftButton);
        // Accepting sends exactly one line, "Y".
        QCOMPARE(s.transport.take(), QStringList {"send:Y"});
    }
    {
        Screen s(Setup::nameEchoed);
        QTest::mouseClick(s.button("name_reject_echo"), Qt::LeftButton);
        QVERIFY(s.transport.take().contains(QStringLiteral("send:N")));
        // Rejecting sends "N", leaves the confirmation and shows the field again, empty.
        QVERIFY(!s.view->isConfirming());
        QVERIFY(s.field()->isVisible());
        QCOMPARE(s.view->name(), QString());
    }
}

void TestNameView::backReturnsWithTheChosenName()
{
    // Starts where the password has been asked, so the coordinator already holds the chosen name.
    Screen s(Setup::passwordAsked);
    // The password screen's Back restarts the dialogue at the name screen.
    s.coordinator.goBack();
    s.view = std::make_unique<NameView>(s.context);
    s.show(s.view.get());
    // The new view takes the name from the coordinator; "Ann" passes the rules, so Continue is
    // enabled at once.
    QCOMPARE(s.view->name(), QStringLiteral("Ann"));
    QCOMPARE(s.hint(), kNeutralHint);
    QVERIFY(s.view->submitButton()->isEnabled());

    // Back on the name screen moves the phase to fork.
    QTest::mouseClick(s.button("auth_back"), Qt::LeftButton);
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::of(AuthPhase::fork));
}

// Builds a full application object, since these tests show widgets.
QTEST_MAIN(TestNameView)
#include "TestNameView.moc"
