/*
 * Qt Test cases for the sign-in kit: the spire and quiet button styles, the buttons that animate
 * between them, the auth text field with its reveal toggle and trailing accessory, keyboard focus
 * rings, and the SpireThread glow. Style tests compare ButtonLook values from the static look
 * functions, with colours matched to within one 8-bit channel step. Widget tests put controls in a
 * SignInGallery, drive them with simulated input, and advance a FakeScheduler to step press easing
 * and the glow before writing reference screenshots. glowLevels checks the glow formula against
 * values worked out by hand at chosen times.
 */
#include "SignInGallery.h"
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SignInButtonStyle.h"
#include "ui/kit/SpireThread.h"
#include "ui/kit/Theme.h"
#include "world/SceneClock.h"

#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// One step of an 8-bit colour channel, so colours that round to the same 8-bit value still match.
constexpr float kTolerance = 1.0f / 255;

// Theme's sign-in accent with its alpha replaced; used to build expected fill, border and glow
// colours.
QColor accent(qreal opacity)
{
    QColor colour = Theme::signInAccent();
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Theme's sign-in text colour at a given opacity; used for the quiet button's expected looks.
QColor parchment(qreal opacity)
{
    QColor colour = Theme::signInText();
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Two colours whose alphas are both within one step of zero count as equal whatever their RGB,
// since neither shows; otherwise each channel, alpha included, must be within one step. E.g.
// Qt::transparent matches accent(0) even though their RGB differ.
bool sameColour(const QColor& a, const QColor& b)
{
    if (a.alphaF() <= kTolerance && b.alphaF() <= kTolerance)
        return true;
    return std::abs(a.redF() - b.redF()) <= kTolerance && std::abs(a.greenF() - b.greenF()) <= kTolerance
        && std::abs(a.blueF() - b.blueF()) <= kTolerance && std::abs(a.alphaF() - b.alphaF()) <= kTolerance;
}

// Prints the actual colour as #AARRGGBB on a mismatch; QVERIFY2 and QCOMPARE here return only from
// this helper, so the failure is recorded and the caller goes on. glowRadius is compared only when
// the expected glow shows, so an invisible glow with radius 14 matches one with radius 8.
void compareLooks(const ButtonLook& actual, const ButtonLook& expected)
{
    QVERIFY2(sameColour(actual.text, expected.text), qPrintable(actual.text.name(QColor::HexArgb)));
    QVERIFY2(sameColour(actual.fill, expected.fill), qPrintable(actual.fill.name(QColor::HexArgb)));
    QVERIFY2(sameColour(actual.border, expected.border), qPrintable(actual.border.name(QColor::HexArgb)));
    QCOMPARE(actual.borderWidth, expected.borderWidth);
    QVERIFY2(sameColour(actual.glow, expected.glow), qPrintable(actual.glow.name(QColor::HexArgb)));
    if (expected.glow.alpha() > 0)
        QCOMPARE(actual.glowRadius, expected.glowRadius);
}

// Expected spire look: the given text colour, the accent at the fill, border and glow opacities, a
// 1.5 border, and the glow radius.
ButtonLook spire(const QColor& text, qreal fill, qreal border, qreal glow, qreal radius)
{
    return {text, accent(fill), accent(border), 1.5, accent(glow), radius};
}

// Waiting for activation makes keyboard focus and Tab steps reliable; the QVERIFY returns only
// from this helper if the window never activates.
void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class TestSignInControls final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    // Pressing raises the fill from 0.12 to 0.22 and narrows the glow radius from 14 to 8.
    // Disabled uses textTertiary, a 0.35 border and no glow, and a press then changes only the
    // radius, which compareLooks ignores for an invisible glow. Reduced motion keeps the colours
    // and drops the glow opacity to 0.
    void spireLooks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("reduceMotion");
        // A ButtonLook column needs ButtonLook to be known to QMetaType.
        QTest::addColumn<ButtonLook>("expected");
        const QColor& text = Theme::signInText();
        const QColor& faint = Theme::textTertiary();
        QTest::addRow("enabled") << true << false << false << spire(text, 0.12, 1.0, 0.45, 14);
        QTest::addRow("enabled, pressed") << true << true << false << spire(text, 0.22, 1.0, 0.45, 8);
        QTest::addRow("disabled") << false << false << false << spire(faint, 0.04, 0.35, 0, 14);
        QTest::addRow("disabled keeps its look when pressed") << false << true << false << spire(faint, 0.04, 0.35, 0, 8);
        QTest::addRow("reduced motion: no glow") << true << false << true << spire(text, 0.12, 1.0, 0, 14);
        QTest::addRow("reduced motion, pressed") << true << true << true << spire(text, 0.22, 1.0, 0, 8);
    }

    void spireLooks()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, reduceMotion);
        QFETCH(ButtonLook, expected);
        compareLooks(SpireButtonStyle::look(enabled, pressed, reduceMotion), expected);
    }

    void quietLooks()
    {
        const ButtonLook rest = QuietButtonStyle::look(false);
        // At rest: text at 0.85 opacity, no fill, a 0.22 border 1 px wide and no glow; a press
        // only dims the text to 0.6.
        compareLooks(rest, {parchment(0.85), Qt::transparent, parchment(0.22), 1.0, Qt::transparent, 0});
        const ButtonLook pressed = QuietButtonStyle::look(true);
        compareLooks(pressed, {parchment(0.6), Qt::transparent, parchment(0.22), 1.0, Qt::transparent, 0});
        // A disabled quiet button fades and does not react to a press.
        const ButtonLook disabled = QuietButtonStyle::look(false, false);
        QVERIFY(disabled.text.alphaF() < rest.text.alphaF() / 2);
        QVERIFY(disabled.border.alphaF() < rest.border.alphaF());
        QCOMPARE(QuietButtonStyle::look(true, false), disabled);
        // The spire button uses the subheadline font and the quiet button the body font.
        QCOMPARE(SpireButtonStyle::font(), Theme::subheadlineFont());
        QCOMPARE(QuietButtonStyle::font(), Theme::bodyFont());
    }

    // Shows a spire button, checks that its glow effect matches the enabled look, steps a press
    // and release on the fake scheduler, then switches to reduced motion.
    void spireButtonPressesAndGlows()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        SignInGallery gallery;
        auto* button = gallery.add(new SpireButton(QStringLiteral("Sign in"), nullptr, scheduler));
        button->setObjectName(QStringLiteral("login_submit"));
        button->setAccessibleName(QStringLiteral("Sign in"));
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        // The button fills the gallery width less a margin on each side and is at least kMinHeight
        // tall.
        QVERIFY(button->height() >= SpireButtonStyle::kMinHeight);
        QCOMPARE(button->width(), gallery.width() - 2 * SignInGallery::kMarginPx);

        compareLooks(button->currentLook(), SpireButtonStyle::look(true, false, false));
        // The glow is a drop-shadow effect with zero offset, so it spreads evenly around the
        // button in the look's glow colour and radius.
        auto* glow = qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
        QVERIFY(glow && glow->isEnabled());
        QVERIFY(sameColour(glow->color(), accent(0.45)));
        QCOMPARE(glow->blurRadius(), 14.0);
        QCOMPARE(glow->offset(), QPointF(0, 0));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("spire_enabled"));

        // The press eases out over 0.15 s.
        QTest::mousePress(button, Qt::LeftButton);
        // 75 ms is half of the 0.15 s press, so the look must equal the rest and pressed looks
        // mixed at the curve's value for 0.5.
        scheduler.advance(75ms);
        const qreal halfway = MotionCurve::press().valueAt(0.5);
        // The curve is past half its change at half the time, so the mix fraction lies strictly
        // between 0.5 and 1.
        QVERIFY(halfway > 0.5 && halfway < 1);
        compareLooks(button->currentLook(), mixLooks(SpireButtonStyle::look(true, false, false),
                                                     SpireButtonStyle::look(true, true, false), halfway));
        // The second 75 ms completes the press, and the shadow radius follows the look down to 8.
        scheduler.advance(75ms);
        compareLooks(button->currentLook(), SpireButtonStyle::look(true, true, false));
        QCOMPARE(glow->blurRadius(), 8.0);
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("spire_pressed"));
        QTest::mouseRelease(button, Qt::LeftButton);
        // The release eases back over the same 150 ms to the resting look.
        scheduler.advance(150ms);
        compareLooks(button->currentLook(), SpireButtonStyle::look(true, false, false));

        // The shown button reacts to the preference change at once: its glow effect is switched
        // off.
        const MotionPreference::ScopedChoice reduced(true);
        QVERIFY(!glow->isEnabled());
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("spire_reduced_motion"));
        // Under reduced motion a press shows at once.
        QTest::mousePress(button, Qt::LeftButton);
        // No advance here, so the pressed look has to apply immediately.
        compareLooks(button->currentLook(), SpireButtonStyle::look(true, true, true));
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY_ACCESSIBLE(&gallery);
    }

    // setStyleEnabled(false) changes only the drawing: the button stays enabled and still takes
    // presses, but shows the disabled look with no glow.
    void spireStyleEnabledIsOnlyTheLook()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        SignInGallery gallery;
        auto* button = gallery.add(new SpireButton(QStringLiteral("Continue"), nullptr, scheduler));
        button->setObjectName(QStringLiteral("name_submit"));
        button->setAccessibleName(QStringLiteral("Continue"));
        button->setStyleEnabled(false);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        // Still a button that acts: the caller disables it when it must not.
        QVERIFY(button->isEnabled());
        QTest::mousePress(button, Qt::LeftButton);
        scheduler.advance(150ms);
        // This is the disabled look in its pressed form; it differs from the unpressed one only in
        // radius, which is ignored without a glow.
        compareLooks(button->currentLook(), SpireButtonStyle::look(false, true, false));
        QVERIFY(!button->graphicsEffect() || !button->graphicsEffect()->isEnabled());
        QTest::mouseRelease(button, Qt::LeftButton);
        button->setEnabled(false);
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("spire_disabled"));
    }

    // A quiet button has no graphics effect; press and release are stepped on the fake scheduler,
    // and the disabled look is checked without advancing, so it must apply at once.
    void quietButtonStates()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        SignInGallery gallery;
        auto* button = gallery.add(new QuietButton(QStringLiteral("Try a different name"), nullptr, scheduler));
        button->setObjectName(QStringLiteral("signin_offer_decline"));
        button->setAccessibleName(QStringLiteral("Try a different name"));
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        QCOMPARE(button->font().pixelSize(), Theme::bodyFont().pixelSize());
        QVERIFY(!button->graphicsEffect());
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("quiet_enabled"));
        QTest::mousePress(button, Qt::LeftButton);
        scheduler.advance(150ms);
        compareLooks(button->currentLook(), QuietButtonStyle::look(true));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("quiet_pressed"));
        QTest::mouseRelease(button, Qt::LeftButton);
        scheduler.advance(150ms);
        button->setEnabled(false);
        compareLooks(button->currentLook(), QuietButtonStyle::look(false, false));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("quiet_disabled"));
        QVERIFY_ACCESSIBLE(&gallery);
    }

    // Tab from the field to the spire button must show exactly one focus ring, around that button,
    // without changing the button's look; a mouse click then hides every ring. Buttons here are
    // built without a FakeScheduler.
    void keyboardFocusShowsARingAndLeavesTheLook()
    {
        SignInGallery gallery;
        auto* field = gallery.add(new AuthTextField(QStringLiteral("Name"), QStringLiteral("name_field")));
        auto* primary = gallery.add(new SpireButton(QStringLiteral("Continue")));
        primary->setObjectName(QStringLiteral("name_submit"));
        primary->setAccessibleName(QStringLiteral("Continue"));
        auto* secondary = gallery.add(new QuietButton(QStringLiteral("Not now")));
        secondary->setObjectName(QStringLiteral("agegate_decline"));
        secondary->setAccessibleName(QStringLiteral("Not now"));
        showActive(gallery);
        // The ring already exists before the button has focus; it just is not showing.
        FocusRing* ring = FocusRing::of(primary);
        QVERIFY(ring);
        const ButtonLook before = primary->currentLook();

        field->focusField();
        QTest::keyClick(field->lineEdit(), Qt::Key_Tab);
        QVERIFY(primary->hasFocus());
        QCOMPARE(primary->currentLook(), before);
        const QList<FocusRing*> rings = gallery.findChildren<FocusRing*>();
        // Counting over every ring in the gallery catches a ring left showing on another control.
        const auto shown = std::count_if(rings.begin(), rings.end(), [](FocusRing* r) { return r->isShowingRing(); });
        QCOMPARE(shown, 1);
        // The ring is drawn around the button, so its geometry contains the button's.
        QVERIFY(ring->geometry().contains(primary->geometry()));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("spire_keyboard_focus"));

        // A click is not keyboard focus: the ring goes.
        QTest::mouseClick(secondary, Qt::LeftButton);
        for (FocusRing* each : gallery.findChildren<FocusRing*>())
            QVERIFY(!each->isShowingRing());
        // The release eases back on the real clock: wait for it rather than catch it mid-way.
        QTRY_COMPARE(secondary->currentLook(), QuietButtonStyle::look(false));

        // Return and Enter click a focused button, as Space does.
        QSignalSpy clicks(primary, &QAbstractButton::clicked);
        // Gives keyboard focus back to the button before the key clicks.
        primary->setFocus(Qt::TabFocusReason);
        QTest::keyClick(primary, Qt::Key_Return);
        QTest::keyClick(primary, Qt::Key_Enter);
        QTest::keyClick(primary, Qt::Key_Space);
        // Return, Enter and Space each give one click, three in total.
        QCOMPARE(clicks.count(), 3);
    }

    // The reveal toggle flips the echo mode both ways while keeping the text, the cursor position
    // and the field's focus, and its name, tooltip and symbol switch to describe what the next
    // press will do.
    void revealToggleKeepsTheText()
    {
        SignInGallery gallery;
        auto* field = gallery.add(new AuthTextField(QStringLiteral("Password"), QStringLiteral("login_password"), true));
        field->setContentType(AuthTextField::ContentType::password);
        AuthIconButton* reveal = field->addRevealToggle(QStringLiteral("login_password_reveal"));
        showActive(gallery);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        // In password mode the line edit is marked as sensitive data to input methods.
        QVERIFY(field->lineEdit()->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("field_secure_empty"));

        field->focusField();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("s3cret pass"));
        // Cursor at 3, so the test can see that revealing does not reset it.
        field->lineEdit()->setCursorPosition(3);
        QCOMPARE(reveal->accessibleName(), QStringLiteral("Show password"));
        QCOMPARE(reveal->toolTip(), QStringLiteral("Show password"));
        QCOMPARE(reveal->symbol(), QStringLiteral("eye"));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("field_secure_filled"));

        QSignalSpy secureChanges(field, &AuthTextField::secureChanged);
        QTest::mouseClick(reveal, Qt::LeftButton);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(field->text(), QStringLiteral("s3cret pass"));
        QCOMPARE(field->lineEdit()->cursorPosition(), 3);
        QVERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(reveal->accessibleName(), QStringLiteral("Hide password"));
        QCOMPARE(reveal->symbol(), QStringLiteral("eye.slash"));
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("field_revealed"));

        QTest::mouseClick(reveal, Qt::LeftButton);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(field->text(), QStringLiteral("s3cret pass"));
        // secureChanged fires on each flip: two clicks, two signals.
        QCOMPARE(secureChanges.count(), 2);

        // Reached by Tab, the toggle shows its ring inside its square and Space flips it.
        QVERIFY(!reveal->showsFocusRing());
        // Tab from the line edit lands on the toggle, the next focus stop after it.
        QTest::keyClick(field->lineEdit(), Qt::Key_Tab);
        QVERIFY(reveal->hasFocus());
        QVERIFY(reveal->showsFocusRing());
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("field_reveal_keyboard_focus"));
        QTest::keyClick(reveal, Qt::Key_Space);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
        QVERIFY_ACCESSIBLE(&gallery);
    }

    // Checks the username field's line edit for object name, accessible name, font, palette and
    // input hints; checks the dice accessory's place and size; then checks that a click in the
    // padding focuses the field and Return emits submitted.
    void textFieldBox()
    {
        SignInGallery gallery;
        auto* name = gallery.add(new AuthTextField(QStringLiteral("Character name"), QStringLiteral("login_username")));
        name->setContentType(AuthTextField::ContentType::username);
        auto* die = new AuthIconButton(QStringLiteral("die.face.5"), 18, Theme::signInAccent(),
                                       QStringLiteral("name_dice"), QStringLiteral("Suggest a name"));
        auto* withDie = gallery.add(new AuthTextField(QStringLiteral("Name"), QStringLiteral("name_field")));
        withDie->setTrailing(die);
        withDie->setText(QStringLiteral("Brannoc"));
        showActive(gallery);

        // The object name given to AuthTextField ends up on the inner line edit, so lookups by
        // name reach the editable widget.
        QLineEdit* edit = gallery.findChild<QLineEdit*>(QStringLiteral("login_username"));
        QCOMPARE(edit, name->lineEdit());
        QCOMPARE(edit->accessibleName(), QStringLiteral("Character name"));
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(edit->font().pixelSize(), Theme::bodyFont().pixelSize());
        QCOMPARE(edit->font().weight(), Theme::bodyFont().weight());
        QCOMPARE(edit->palette().color(QPalette::Text), Theme::signInText());
        QCOMPARE(edit->palette().color(QPalette::PlaceholderText), Theme::signInMuted());
        // A username gets no predictive text and, unlike the password field, is not marked
        // sensitive.
        QVERIFY(edit->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
        QVERIFY(!edit->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        QVERIFY(name->height() >= AuthTextField::kMinHeight);
        // The accessory sits after the field, inside the box.
        QVERIFY(die->geometry().left() > withDie->lineEdit()->geometry().right());
        QVERIFY(withDie->rect().contains(die->geometry()));
        // The accessory is 44 by 44 px.
        QCOMPARE(die->size(), QSize(44, 44));

        // A click in the padding reaches the field; Return submits.
        QSignalSpy submitted(name, &AuthTextField::submitted);
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
        QVERIFY(edit->hasFocus());
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("field_focused"));
        QTest::keyClicks(edit, QStringLiteral("ann"));
        QTest::keyClick(edit, Qt::Key_Return);
        // One Return gives one submitted.
        QCOMPARE(submitted.count(), 1);
        QVERIFY_ACCESSIBLE(&gallery);
    }

    // The rows spell out the formula: edge is 0.16 + 0.09 * (0.5 + 0.5 * sin(0.37 t + 1.1)) and
    // middle is 0.5 + 0.5 * sin(0.6 t). When the thread is inactive or motion is reduced, both
    // sine terms count as zero, giving a middle of 0.5 and an edge of 0.16 + 0.045 = 0.205
    // whatever t is.
    void glowLevels_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("middle");
        QTest::addColumn<double>("edge");
        const double still = 0.16 + 0.09 * 0.5;
        QTest::addRow("inactive stands still") << 12.3 << false << false << 0.5 << still;
        QTest::addRow("reduced motion stands still") << 12.3 << true << true << 0.5 << still;
        QTest::addRow("inactive and reduced") << 4.0 << false << true << 0.5 << still;
        // At t = 0 the middle's sine is 0, so middle is 0.5, and the edge keeps only its 1.1
        // phase.
        QTest::addRow("start") << 0.0 << true << false << 0.5 << 0.16 + 0.09 * (0.5 + 0.5 * std::sin(1.1));
        // t = pi / 2 / 0.6, about 2.618, puts 0.6 t at pi / 2, so the middle reaches 1.0.
        const double peak = M_PI / 2 / 0.6;
        QTest::addRow("middle at its brightest") << peak << true << false << 1.0
                                                 << 0.16 + 0.09 * (0.5 + 0.5 * std::sin(0.37 * peak + 1.1));
        // Solves 0.37 t + 1.1 = pi / 2 + 2 pi, about 1.272 + 16.981 = 18.25, so the edge's sine is
        // 1 and the edge reaches 0.16 + 0.09 = 0.25.
        const double edgePeak = (M_PI / 2 - 1.1) / 0.37 + 2 * M_PI / 0.37;
        QTest::addRow("edge at its brightest") << edgePeak << true << false
                                               << 0.5 + 0.5 * std::sin(0.6 * edgePeak) << 0.25;
    }

    void glowLevels()
    {
        QFETCH(double, t);
        QFETCH(bool, active);
        QFETCH(bool, reduceMotion);
        QFETCH(double, middle);
        QFETCH(double, edge);
        const SpireThread::Levels levels = SpireThread::levels(t, active, reduceMotion);
        // A 1e-9 bound allows only floating-point rounding, so the rows pin the exact formula.
        QVERIFY2(std::abs(levels.middle - middle) < 1e-9, qPrintable(QString::number(levels.middle)));
        QVERIFY2(std::abs(levels.edge - edge) < 1e-9, qPrintable(QString::number(levels.edge)));
    }

    // The thread's timer runs only while it is shown and active and motion is not reduced; scene
    // time, not wall time, drives its levels.
    void glowBreathesOnSceneTimeAndStandsStill()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        // The scene clock starts at the scheduler's current time, so scene time 0 is the moment
        // the test begins.
        SceneClock sceneClock(scheduler.clock().now());
        SpireThread thread(nullptr, scheduler, sceneClock);
        QVERIFY(thread.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!thread.isRunning()); // not shown yet
        thread.resize(400, 300);
        thread.show();
        QVERIFY(thread.isRunning());
        // Once shown, the thread's next tick is 50 ms away on the scheduler.
        QCOMPARE(scheduler.nextDueInMs(), 50);

        const SpireThread::Levels first = thread.currentLevels();
        scheduler.advance(1000ms);
        const SpireThread::Levels later = thread.currentLevels();
        QVERIFY(!(first == later));
        // After 1000 ms of running scene time, the levels equal the formula at t = 1.0.
        QCOMPARE(later, SpireThread::levels(1.0, true, false));

        // Paused scene time holds the glow, though its timer still runs.
        sceneClock.setActive(false, scheduler.clock().now());
        // 2000 ms with scene time paused leaves the levels where they were.
        scheduler.advance(2000ms);
        QCOMPARE(thread.currentLevels(), later);
        sceneClock.setActive(true, scheduler.clock().now());

        // Inactive levels do not depend on t, so time 0 stands for any time.
        const SpireThread::Levels still = SpireThread::levels(0, false, false);
        thread.setActive(false);
        QVERIFY(!thread.isRunning());
        // Deactivating stops the timer outright: nothing is left pending.
        QCOMPARE(scheduler.pendingCount(), 0);
        QCOMPARE(thread.currentLevels(), still);
        scheduler.advance(3000ms);
        QCOMPARE(thread.currentLevels(), still);

        thread.setActive(true);
        QVERIFY(thread.isRunning());
        {
            // Reduced motion, scoped to this block, also stops the thread; leaving the block
            // restores the choice and the thread runs again.
            const MotionPreference::ScopedChoice reduced(true);
            QVERIFY(!thread.isRunning());
            QCOMPARE(thread.currentLevels(), still);
            scheduler.advance(1000ms);
            QCOMPARE(thread.currentLevels(), still);
        }
        QVERIFY(thread.isRunning());
        // Hiding stops the thread and clears its timer.
        thread.hide();
        QVERIFY(!thread.isRunning());
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    // Draws an inactive glow over a 400x300 gallery and samples pixels: the top keeps the
    // background colour, the bottom middle is redder than the top and than its own blue, and the
    // bottom is dimmer at the side than in the middle.
    void glowDrawsAlongTheBottom()
    {
        FakeScheduler scheduler;
        SceneClock sceneClock(scheduler.clock().now());
        SignInGallery gallery(400);
        gallery.setFixedHeight(300);
        auto* thread = new SpireThread(&gallery, scheduler, sceneClock);
        // The thread covers the whole gallery, and setActive(false) gives the still levels, so the
        // grabbed picture does not depend on time.
        thread->setGeometry(gallery.rect());
        thread->setActive(false);
        const QImage picture = gallery.grab().toImage();
        // Nothing in the top 72 %, the orange glow at the bottom, softer at the sides.
        const QColor top = picture.pixelColor(200, 100);
        const QColor bottom = picture.pixelColor(200, 298);
        const QColor side = picture.pixelColor(1, 298);
        QCOMPARE(top.rgb(), Theme::signInBackground().rgb());
        QVERIFY(bottom.red() > top.red() + 20);
        QVERIFY(bottom.red() > bottom.blue());
        QVERIFY(side.red() < bottom.red());
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_signin"), QStringLiteral("glow_still"));
    }
};

QTEST_MAIN(TestSignInControls)
#include "TestSignInControls.moc"
