/*
 * Checks the sign-in screens' pure decision functions with Qt data-driven tests, with no widgets
 * created. Each `_data` slot builds a table of named rows, and its partner slot fetches the
 * columns by name, calls one static function and compares the result with QTEST or QCOMPARE. The
 * functions turn a connection status and last error into the start screen's state and decide
 * whether a sign-in may be sent. They also choose the form's shown name, focus and body, parse and
 * display a port, compute the rune's glow and outline, and build the waiting texts.
 */
#include "ui/signin/AutoLoginView.h"
#include "ui/signin/ForkScreenState.h"
#include "ui/signin/PortInput.h"
#include "ui/signin/SignInForm.h"
#include "ui/signin/SignInScreenFactory.h"
#include "ui/signin/SpireRune.h"

#include <QTest>

#include <cmath>

// QTest::addColumn and QFETCH only accept types known to the meta-type system, so each enum,
// struct and optional used as a column is declared here.
Q_DECLARE_METATYPE(ConnectionStatus)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(ForkScreenState::StatusLine)
Q_DECLARE_METATYPE(SignInForm::Field)
Q_DECLARE_METATYPE(PortInput::Kind)

namespace {

// Used as the last error both for a disconnect and for a reconnect attempt after that failure;
// only whether an error is present changes the outcome, as the empty-error row shows.
const QString kUnreachable = QStringLiteral("Unable to reach server. Please try again later.");

} // namespace

// The sign-in screens' decisions, without widgets.
class TestSignInScreenRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs each `_data` slot before the test slot of the same name, then runs that test once
    // for each row.
    void startScreenFollowsTheConnection_data();
    void startScreenFollowsTheConnection();
    void signInCanBeSent_data();
    void signInCanBeSent();
    void formAppearsWithTheKnownName_data();
    void formAppearsWithTheKnownName();
    void questionsReplaceTheForm();
    void portInput_data();
    void portInput();
    void runeGlow();
    void runeOutlineIsTheKiteAndItsStem();
    void waitingTextsUseTheirOwnDots();
};

void TestSignInScreenRules::startScreenFollowsTheConnection_data()
{
    QTest::addColumn<ConnectionStatus>("status");
    QTest::addColumn<std::optional<QString>>("lastError");
    QTest::addColumn<ForkScreenState::StatusLine>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("choicesEnabled");
    QTest::addColumn<bool>("showsRetry");

    using Line = ForkScreenState::StatusLine;
    // An empty optional, which the rows treat differently from an optional holding an empty
    // QString: only the empty optional counts as the player's own disconnect.
    const std::optional<QString> none;
    const QString cannotReach = QStringLiteral("Can't reach the world right now.");
    // A disconnect carrying any error shows the unreachable line with a retry and disables both
    // choices until the world can be reached again.
    QTest::addRow("disconnected with an error") << ConnectionStatus::disconnected << std::optional(kUnreachable)
                                                << Line::unreachable << cannotReach << false << true;
    QTest::addRow("disconnected with an empty error") << ConnectionStatus::disconnected << std::optional(QString())
                                                      << Line::unreachable << cannotReach << false << true;
    QTest::addRow("disconnected by the player")
        << ConnectionStatus::disconnected << none << Line::none << QString() << true << false;
    // The reconnect text is passed through unchanged as the status text; without one, the default
    // "Reconnecting…" is used.
    QTest::addRow("reconnecting with the attempt")
        << ConnectionStatus::reconnecting << std::optional(QStringLiteral("Reconnecting (attempt 2 of 10)…"))
        << Line::reconnecting << QStringLiteral("Reconnecting (attempt 2 of 10)…") << true << false;
    QTest::addRow("reconnecting without a text") << ConnectionStatus::reconnecting << none << Line::reconnecting
                                                 << QStringLiteral("Reconnecting\u2026") << true << false;
    // Once the status is connecting, an earlier error no longer matters: no status line, choices
    // open, no retry.
    QTest::addRow("connecting after a failure")
        << ConnectionStatus::connecting << std::optional(kUnreachable) << Line::none << QString() << true << false;
    QTest::addRow("connected") << ConnectionStatus::connected << none << Line::none << QString() << true << false;
}

void TestSignInScreenRules::startScreenFollowsTheConnection()
{
    QFETCH(ConnectionStatus, status);
    QFETCH(std::optional<QString>, lastError);
    // from() builds the whole start-screen state in one call, so the fields checked below always
    // come from the same status and error.
    const ForkScreenState state = ForkScreenState::from(status, lastError);
    QTEST(state.statusLine, "line");
    QTEST(state.statusText, "text");
    QTEST(state.choicesEnabled, "choicesEnabled");
    QTEST(state.showsRetry, "showsRetry");
    // The standalone unreachable check must agree with showsRetry on every row, so the retry
    // button and other callers of isWorldUnreachable cannot drift apart.
    QCOMPARE(ForkScreenState::isWorldUnreachable(status, lastError), state.showsRetry);
}

void TestSignInScreenRules::signInCanBeSent_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("submitting");
    QTest::addColumn<bool>("canSubmit");

    // canSubmit trims spaces and tabs from the name before checking for emptiness, leaves the
    // password untrimmed, and refuses while a submit is running.
    QTest::addRow("name and password") << "Ann"
                                       << "secret" << false << true;
    QTest::addRow("spaces-only name") << "   "
                                      << "secret" << false << false;
    QTest::addRow("tabs and spaces name") << " \t "
                                          << "secret" << false << false;
    QTest::addRow("name with spaces around") << "  Ann "
                                             << "secret" << false << true;
    // Line breaks are not trimmed: they are something.
    QTest::addRow("line break name") << "\n"
                                     << "secret" << false << true;
    // A password of one space is accepted, because the password is never trimmed.
    QTest::addRow("one-space password") << "Ann"
                                        << " " << false << true;
    QTest::addRow("empty password") << "Ann"
                                    << "" << false << false;
    QTest::addRow("empty name") << ""
                                << "secret" << false << false;
    // Even valid input is refused while submitting, so a second press cannot send the sign-in
    // twice.
    QTest::addRow("while submitting") << "Ann"
                                      << "secret" << true << false;
}

void TestSignInScreenRules::signInCanBeSent()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(bool, submitting);
    QTEST(SignInForm::canSubmit(username, password, submitting), "canSubmit");
}

void TestSignInScreenRules::formAppearsWithTheKnownName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<SignInForm::Field>("focus");

    // appear keeps a typed name over the known one and fills an empty field with the known name;
    // focus goes to the password whenever a name is shown, and to the name only when both are
    // empty.
    QTest::addRow("nothing known") << ""
                                   << ""
                                   << "" << SignInForm::Field::username;
    QTest::addRow("a known name") << ""
                                  << "Ann"
                                  << "Ann" << SignInForm::Field::password;
    QTest::addRow("typed name kept") << "Bo"
                                     << "Ann"
                                     << "Bo" << SignInForm::Field::password;
    QTest::addRow("typed name, none known") << "Bo"
                                            << ""
                                            << "Bo" << SignInForm::Field::password;
}

void TestSignInScreenRules::formAppearsWithTheKnownName()
{
    QFETCH(QString, typed);
    QFETCH(QString, known);
    const SignInForm::Appearance appearance = SignInForm::appear(typed, known);
    QTEST(appearance.username, "shown");
    QTEST(appearance.focus, "focus");
}

void TestSignInScreenRules::questionsReplaceTheForm()
{
    // With no prompt the form shows; a create offer or a takeover question replaces the form with
    // a body of its own.
    QCOMPARE(SignInForm::bodyFor(std::nullopt), SignInForm::Body::form);
    QCOMPARE(SignInForm::bodyFor(SignInPrompt::offerCreate(QStringLiteral("Anne"))), SignInForm::Body::offerCreate);
    QCOMPARE(SignInForm::bodyFor(SignInPrompt::confirmTakeover(QStringLiteral("Ann"))), SignInForm::Body::takeover);
    // The name is inserted as it is, whatever it holds.
    QCOMPARE(SignInForm::offerCreateText(QStringLiteral("%2 Anne")), QStringLiteral("No character named %2 Anne yet."));
    QCOMPARE(SignInForm::createButtonText(QStringLiteral("Anne")), QStringLiteral("Create Anne"));
    QCOMPARE(SignInForm::takeoverText(QStringLiteral("Ann")), QStringLiteral("Ann is connected somewhere else."));
}

void TestSignInScreenRules::portInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PortInput::Kind>("kind");
    QTest::addColumn<int>("port");

    using Kind = PortInput::Kind;
    // Parsing uses the locale passed in, so "4,280" is read as 4280 under US English; the valid
    // range is 0 to 65535 and any rejected input reports port 0.
    QTest::addRow("plain") << "4280" << Kind::port << 4280;
    QTest::addRow("spaces around") << " 443 " << Kind::port << 443;
    QTest::addRow("grouped") << "4,280" << Kind::port << 4280;
    QTest::addRow("zero") << "0" << Kind::port << 0;
    QTest::addRow("highest") << "65535" << Kind::port << 65535;
    QTest::addRow("one past the highest") << "65536" << Kind::outOfRange << 0;
    QTest::addRow("negative") << "-1" << Kind::outOfRange << 0;
    // A number too large for any integer is still reported as out of range, not as "not a number".
    QTest::addRow("past any integer") << "99999999999999999999999" << Kind::outOfRange << 0;
    QTest::addRow("letters") << "abc" << Kind::notANumber << 0;
    QTest::addRow("digits and letters") << "42a" << Kind::notANumber << 0;
    QTest::addRow("fraction") << "42.5" << Kind::notANumber << 0;
    QTest::addRow("empty") << "" << Kind::notANumber << 0;
}

void TestSignInScreenRules::portInput()
{
    QFETCH(QString, text);
    QFETCH(PortInput::Kind, kind);
    QFETCH(int, port);
    // The locale is passed explicitly so the grouped row does not depend on the machine's locale.
    const PortInput input = PortInput::parse(text, QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(input.kind, kind);
    QCOMPARE(input.port, port);
    // Shown without grouping, in any locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(PortInput::display(4280), QStringLiteral("4280"));
    // Leaves the default at the C locale, so the German default set for this check does not carry
    // into the next row.
    QLocale::setDefault(QLocale::c());
}

void TestSignInScreenRules::runeGlow()
{
    // Still: the calm glow and the fixed halo, whatever the time.
    QCOMPARE(SpireRune::glowAt(12.3, false), (SpireRune::Glow {0.9, 0.4}));
    // A NaN time falls back to the still glow even when breathing is on.
    QCOMPARE(SpireRune::glowAt(std::nan(""), true), (SpireRune::Glow {0.9, 0.4}));
    // Breathing: between 0.64 and 1.0 with the halo at 0.55 of it.
    const SpireRune::Glow start = SpireRune::glowAt(0, true);
    // Compared exactly because the sine of zero is exact; the later points use a tolerance since
    // π/2 is not.
    QCOMPARE(start.glow, 0.82);
    QCOMPARE(start.shadow, 0.55 * 0.82);
    const double peak = (M_PI / 2) / 1.7;
    QVERIFY(std::abs(SpireRune::glowAt(peak, true).glow - 1.0) < 1e-9);
    QVERIFY(std::abs(SpireRune::glowAt(3 * peak, true).glow - 0.64) < 1e-9);
}

void TestSignInScreenRules::runeOutlineIsTheKiteAndItsStem()
{
    // A frame one unit wide and 1.25 high, as the rune draws itself.
    const QPainterPath path = SpireRune::outline(QRectF(0, 0, 100, 125));
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        // Every element must be a straight segment; a curve anywhere fails the test.
        QVERIFY(!path.elementAt(i).isCurveTo());
        points << QPointF(path.elementAt(i));
    }
    QCOMPARE(points, (QList<QPointF> {{50, 0}, {30, 47.5}, {50, 125}, {70, 47.5}, {50, 0}, {50, 15}, {50, 110}}));
}

void TestSignInScreenRules::waitingTextsUseTheirOwnDots()
{
    // The loading text ends in a single ellipsis character, while the auto-login text ends in
    // three ASCII dots; each keeps its own form.
    QCOMPARE(SignInScreenFactory::loadingMessage(), QStringLiteral("Loading\u2026"));
    QCOMPARE(AutoLoginView::progressText(QStringLiteral("Ann")), QStringLiteral("Signing in as Ann..."));
}

// Uses a QCoreApplication main, since no widget is shown.
QTEST_GUILESS_MAIN(TestSignInScreenRules)
#include "TestSignInScreenRules.moc"
