/*
 * Tests the sign-in frame, AuthScreen, and its parts. Each screen test builds its screen through
 * SampleScreen, which puts a FakeScheduler and a SceneClock started at the fake clock's time into
 * the options, so fades and animations move only when a test calls scheduler.advance. Tests show
 * the screen and wait for the window to be exposed. They then compare positions measured in screen
 * coordinates with topIn, along with fonts, colours, accessibility and signals, and several write
 * screenshots in the "kit_signin" group. AuthMessageSlot and AuthTitle are also driven directly,
 * with no screen around them, and MotionPreference::ScopedChoice switches reduced motion for the
 * rest of a test's scope.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthMessageSlot.h"
#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/AuthTitle.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SpireThread.h"
#include "ui/kit/Theme.h"
#include "world/SceneClock.h"

#include <QAccessible>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Size every SampleScreen starts at; tests that need a narrower or wider window resize after
// construction.
constexpr QSize kWindow(720, 640);

// A screen built the way the sign-in screens build theirs: a field, a primary and a
// secondary button under the frame's own parts.
struct SampleScreen {
    // Declared before sceneClock and screen, so it is built first and destroyed last: the screen,
    // which holds pointers to both, is destroyed before the clocks it uses.
    FakeScheduler scheduler;
    // Starts the scene clock at the fake clock's current time, so both agree until the scheduler
    // is advanced.
    SceneClock sceneClock {scheduler.clock().now()};
    std::unique_ptr<AuthScreen> screen;

    // Only scrollingColumn passes scrolls as true; that test also checks that a screen built with
    // the default has no scroll area.
    explicit SampleScreen(const QString& title, AuthScreen::TitleFace face = AuthScreen::TitleFace::brand,
                          bool scrolls = false)
    {
        AuthScreen::Options options;
        options.scrolls = scrolls;
        options.scheduler = &scheduler;
        options.sceneClock = &sceneClock;
        screen = std::make_unique<AuthScreen>(title, face, options);
        screen->resize(kWindow);
    }

    // Adds the name field first, so in messagesStackErrorAboveNotice the "login_username" editor's
    // parent is the first control under the messages. That test measures the gap from the field's
    // top.
    void addControls()
    {
        auto* name = new AuthTextField(QStringLiteral("Character name"), QStringLiteral("login_username"));
        name->setText(QStringLiteral("Brannoc"));
        auto* password = new AuthTextField(QStringLiteral("Password"), QStringLiteral("login_password"), true);
        password->addRevealToggle(QStringLiteral("login_password_reveal"));
        auto* submit = new SpireButton(QStringLiteral("Sign in"));
        submit->setObjectName(QStringLiteral("login_submit"));
        submit->setAccessibleName(QStringLiteral("Sign in"));
        auto* other = new QuietButton(QStringLiteral("Create a character instead"));
        other->setObjectName(QStringLiteral("login_create"));
        other->setAccessibleName(QStringLiteral("Create a character instead"));
        screen->addContent(name);
        screen->addContent(password);
        screen->addContent(submit);
        screen->addContent(other);
    }
};

// Returns the widget's top edge in root's coordinates; QWidget::mapTo needs root to be an ancestor
// of widget, which every call here satisfies by passing the screen.
int topIn(const QWidget* widget, const QWidget* root)
{
    return widget->mapTo(root, QPoint(0, 0)).y();
}

} // namespace

class TestAuthScreen final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    // Builds two screens that differ only in setShowsBack, so equal bar heights and title tops
    // show that the chevron takes no vertical room.
    void backKeepsTheBarHeight()
    {
        SampleScreen with(QStringLiteral("Welcome back"));
        with.screen->setShowsBack(true);
        with.screen->show();
        SampleScreen without(QStringLiteral("Welcome back"));
        without.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(with.screen.get()));
        QVERIFY(QTest::qWaitForWindowExposed(without.screen.get()));

        auto* back = with.screen->findChild<AuthIconButton*>(QStringLiteral("auth_back"));
        QVERIFY(back && back->isVisible());
        QCOMPARE(back->accessibleName(), QStringLiteral("Back"));
        QCOMPARE(back->toolTip(), QStringLiteral("Back"));
        QCOMPARE(back->size(), QSize(44, 44));
        QCOMPARE(back->symbol(), QStringLiteral("chevron.left"));
        // The back button exists on every screen and is only hidden when not asked for, which is
        // why findChild still finds it here.
        QVERIFY(!without.screen->findChild<AuthIconButton*>(QStringLiteral("auth_back"))->isVisible());
        QVERIFY(!without.screen->showsBack());

        QCOMPARE(with.screen->topBar()->height(), AuthScreen::kTopBarHeightPx);
        QCOMPARE(without.screen->topBar()->height(), AuthScreen::kTopBarHeightPx);
        // The title stands in the same place with or without the chevron.
        QCOMPARE(topIn(with.screen->titleLabel(), with.screen.get()),
                 topIn(without.screen->titleLabel(), without.screen.get()));
        // Leading edge of the column, padded 24.
        QCOMPARE(back->mapTo(with.screen.get(), QPoint(0, 0)).x(), with.screen->column()->x() + 24);

        // Spies on backRequested before clicking, so exactly one emission proves a single click
        // sends a single request.
        QSignalSpy back_(with.screen.get(), &AuthScreen::backRequested);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(back_.count(), 1);
    }

    // Four rows cover every combination of the two messages, including none, where the slot itself
    // must hide.
    void messagesStackErrorAboveNotice_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("notice");
        QTest::addRow("both") << true << true;
        QTest::addRow("error only") << true << false;
        QTest::addRow("notice only") << false << true;
        QTest::addRow("neither") << false << false;
    }

    void messagesStackErrorAboveNotice()
    {
        QFETCH(bool, error);
        QFETCH(bool, notice);
        SampleScreen sample(QStringLiteral("Sign in"));
        sample.screen->setShowsBack(true);
        sample.addControls();
        // The error text holds markup on purpose: the later checks for PlainText and an unchanged
        // text() show that the tags are printed literally, not rendered.
        const QString errorText = QStringLiteral("That password is not right. <b>Try again.</b>");
        const QString noticeText = QStringLiteral("The world is waking up.");
        sample.screen->setErrorMessage(error ? std::optional(errorText) : std::nullopt);
        sample.screen->setNoticeMessage(notice ? std::optional(noticeText) : std::nullopt);
        sample.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(sample.screen.get()));
        // 300ms lets any fade-in finish, so the error line's graphics effect is already switched
        // off when it is checked below.
        sample.scheduler.advance(300ms);

        auto* errorLine = sample.screen->findChild<QLabel*>(QStringLiteral("auth_error"));
        auto* noticeLine = sample.screen->findChild<QLabel*>(QStringLiteral("auth_notice"));
        QVERIFY(errorLine && noticeLine);
        QCOMPARE(errorLine->isVisible(), error);
        QCOMPARE(noticeLine->isVisible(), notice);
        QCOMPARE(sample.screen->messageSlot()->isVisible(), error || notice);
        QCOMPARE(errorLine->textFormat(), Qt::PlainText);
        QCOMPARE(noticeLine->textFormat(), Qt::PlainText);
        QCOMPARE(errorLine->palette().color(QPalette::WindowText), Theme::danger());
        QCOMPARE(noticeLine->palette().color(QPalette::WindowText), Theme::signInMuted());
        QCOMPARE(errorLine->font().pixelSize(), Theme::calloutFont().pixelSize());
        QCOMPARE(noticeLine->font().pixelSize(), Theme::captionFont().pixelSize());
        if (error && notice)
            QVERIFY(topIn(errorLine, sample.screen.get()) + errorLine->height()
                    <= topIn(noticeLine, sample.screen.get()));
        if (error) {
            QCOMPARE(errorLine->text(), errorText);
            QVERIFY(!errorLine->graphicsEffect()->isEnabled()); // faded in and drawn plainly
        }

        // The controls follow the lines, or the title when there are none.
        auto* field = sample.screen->findChild<QLineEdit*>(QStringLiteral("login_username"));
        const QWidget* title = sample.screen->titleLabel();
        // The nearest line above the first control: the notice when shown, since it sits under the
        // error, then the error, then the title; for the "error only" row this picks errorLine.
        const QWidget* above = notice ? noticeLine : error ? errorLine : title;
        const int gap = topIn(field->parentWidget(), sample.screen.get())
            - (topIn(above, sample.screen.get()) + above->height());
        // The gap is the field container's top minus the bottom of that line, and must equal the
        // column spacing in every row.
        QCOMPARE(gap, AuthScreen::kColumnSpacingPx);

        // Turns the data tag into a file name, e.g. "error only" becomes
        // "frame_messages_error_only".
        const QString state = QStringLiteral("frame_messages_%1").arg(QString::fromLatin1(QTest::currentDataTag()))
                                  .replace(u' ', u'_');
        screentest::writeScreenshot(sample.screen.get(), QStringLiteral("kit_signin"), state);
        QVERIFY_ACCESSIBLE(sample.screen.get());
    }

    void messagesFadeInChangeAndClear()
    {
        // Switches reduced motion off for this test so the fades actually run on the local
        // scheduler.
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        // A slot with no parent, driven only by this scheduler, so its opacities depend on nothing
        // but advance calls.
        AuthMessageSlot slot(nullptr, scheduler);
        slot.setErrorMessage(QStringLiteral("No such character."));
        QCOMPARE(slot.errorOpacity(), 0.0);
        scheduler.advance(150ms);
        // Halfway through, after 150ms, the opacity must be between 0.3 and 0.7, so a fade that
        // jumps or stalls fails.
        QVERIFY(slot.errorOpacity() > 0.3 && slot.errorOpacity() < 0.7);
        slot.setNoticeMessage(QStringLiteral("Check the spelling."));
        scheduler.advance(150ms);
        // At 300ms the error has fully faded in, while the notice set at 150ms is only halfway.
        QCOMPARE(slot.errorOpacity(), 1.0);
        QVERIFY(slot.noticeOpacity() < 1);
        // Once the error is opaque its graphics effect is disabled, so it draws plainly.
        QVERIFY(!slot.errorLabel()->graphicsEffect()->isEnabled());
        scheduler.advance(150ms);
        QCOMPARE(slot.noticeOpacity(), 1.0);
        // The same text again is no change: nothing fades.
        slot.setErrorMessage(QStringLiteral("No such character."));
        QCOMPARE(slot.errorOpacity(), 1.0);
        QVERIFY(!slot.isHidden());
        // Clearing the error hides only its line; the slot stays shown while the notice remains
        // and hides only once both are cleared.
        slot.setErrorMessage(std::nullopt);
        QVERIFY(slot.errorLabel()->isHidden());
        QVERIFY(!slot.noticeLabel()->isHidden());
        QVERIFY(!slot.isHidden());
        slot.setNoticeMessage(std::nullopt);
        QVERIFY(slot.isHidden());
        // An empty message is still a message: the line shows, empty.
        slot.setErrorMessage(QString());
        QVERIFY(!slot.errorLabel()->isHidden());
        // Reduced motion: a line shows at once.
        const MotionPreference::ScopedChoice reduced(true);
        slot.setNoticeMessage(QStringLiteral("Welcome."));
        QCOMPARE(slot.noticeOpacity(), 1.0);
    }

    // The brand face uses the 28px display font and the world face the mono display font;
    // setTitleFace switches an existing title between them.
    void titleFaces()
    {
        SampleScreen brand(QStringLiteral("Welcome back"));
        QCOMPARE(brand.screen->titleLabel()->titleFont(), Theme::displayFont(28));
        SampleScreen world(QStringLiteral("LARKSPIRE"), AuthScreen::TitleFace::world);
        QCOMPARE(world.screen->titleLabel()->titleFont(), Theme::monoDisplayFont());
        world.screen->setTitleFace(AuthScreen::TitleFace::brand);
        QCOMPARE(world.screen->titleLabel()->titleFont(), Theme::displayFont(28));

        // Read out as the screen's heading, with its words.
        QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(brand.screen->titleLabel());
        QVERIFY(heading);
        QCOMPARE(heading->role(), QAccessible::Heading);
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("Welcome back"));
    }

    void longTitlesShrinkThenWrap_data()
    {
        // Each row gives a title, the width it must fit and whether the fitted size must drop
        // below 28.
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrinks");
        QTest::addRow("short title keeps its size") << QStringLiteral("Sign in") << 400 << false;
        QTest::addRow("three lines at full size shrink")
            << QStringLiteral("Choose the homeland your new character was born in long ago") << 320 << true;
        QTest::addRow("one endless word") << QString(60, u'W') << 200 << true;
        QTest::addRow("empty") << QString() << 200 << false;
    }

    void longTitlesShrinkThenWrap()
    {
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(bool, shrinks);
        const QFont font = Theme::displayFont(28);
        // fittedPixelSize picks the font size; the checks below keep it between 20 and 28.
        const int size = AuthTitle::fittedPixelSize(title, font, width);
        QVERIFY(size <= 28);
        QVERIFY(size >= 20); // ceil(0.7 × 28)
        QCOMPARE(size < 28, shrinks);
        QFont fitted = font;
        fitted.setPixelSize(size);
        // At the 20px floor a title may still exceed kMaxLines (the endless word at 200px), so the
        // line count is only required above the floor.
        if (size > 20)
            QVERIFY(AuthTitle::lineCount(title, fitted, width) <= AuthTitle::kMaxLines);

        AuthTitle label(title);
        label.setTitleFont(font);
        // Sizes the label as a layout would, at its heightForWidth, and then expects its shown
        // font to match the static fitting and its height to be at most two lines of the fitted
        // font.
        label.resize(width, label.heightForWidth(width));
        QCOMPARE(label.shownFont().pixelSize(), size);
        QVERIFY(label.height() <= 2 * QFontMetrics(fitted).lineSpacing());
    }

    void longTitleScreenshot()
    {
        SampleScreen sample(QStringLiteral("Choose the homeland of the character you are about to create"));
        sample.screen->setShowsBack(true);
        sample.screen->setSubtitle(QStringLiteral("Where your story begins decides your first friends and foes."));
        // 420 pixels wide is narrow enough that this title must shrink below 28 while the subtitle
        // still shows.
        sample.screen->resize(420, 560);
        sample.addControls();
        sample.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(sample.screen.get()));
        QVERIFY(sample.screen->titleLabel()->shownFont().pixelSize() < 28);
        QVERIFY(sample.screen->subtitleLabel()->isVisible());
        QCOMPARE(sample.screen->subtitleLabel()->textFormat(), Qt::PlainText);
        screentest::writeScreenshot(sample.screen.get(), QStringLiteral("kit_signin"), QStringLiteral("frame_long_title"));
    }

    // At 1200 wide the column is capped at 560 and centred: 1200 − 560 leaves 640, so about 320 on
    // each side, with 1px allowed for odd remainders.
    void columnIsCentredAndLimited()
    {
        SampleScreen sample(QStringLiteral("Sign in"));
        sample.addControls();
        sample.screen->resize(1200, 700);
        sample.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(sample.screen.get()));
        QWidget* column = sample.screen->column();
        QCOMPARE(column->width(), 560);
        QVERIFY(std::abs(column->x() - (1200 - 560 - column->x())) <= 1);
        auto* submit = sample.screen->findChild<SpireButton*>(QStringLiteral("login_submit"));
        // Content spans the column minus the side padding on both edges.
        QCOMPARE(submit->width(), 560 - 2 * AuthScreen::kColumnSidePaddingPx);
        QCOMPARE(sample.screen->topBar()->y(), AuthScreen::kColumnTopPaddingPx);

        // Narrower than the limit: the column takes the whole width.
        sample.screen->resize(400, 700);
        // QTRY_COMPARE keeps processing events until the relayout after the resize lands, so the
        // column fills all 400 pixels.
        QTRY_COMPARE(column->width(), 400);
        screentest::writeScreenshot(sample.screen.get(), QStringLiteral("kit_signin"), QStringLiteral("frame_narrow"));
    }

    void scrollingColumn()
    {
        // The third argument turns scrolling on.
        SampleScreen sample(QStringLiteral("LARKSPIRE"), AuthScreen::TitleFace::world, true);
        sample.screen->setSubtitle(QStringLiteral("Pick your profession"));
        for (int i = 0; i < 8; ++i) {
            auto* option = new QuietButton(QStringLiteral("Option %1").arg(i + 1));
            option->setObjectName(QStringLiteral("menu_option_%1").arg(i + 1));
            option->setAccessibleName(option->text());
            sample.screen->addContent(option);
        }
        sample.screen->resize(520, 480);
        sample.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(sample.screen.get()));
        QScrollArea* scroll = sample.screen->scrollArea();
        QVERIFY(scroll);
        QVERIFY(scroll->widget()->isAncestorOf(sample.screen->column()));
        // Eight options, a subtitle and the world title overflow 480 pixels, so the scroll bar
        // must have range.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Neither the viewport nor its widget fills its background, so whatever the screen paints
        // behind them shows through.
        QVERIFY(!scroll->viewport()->autoFillBackground());
        QVERIFY(!scroll->widget()->autoFillBackground());
        screentest::writeScreenshot(sample.screen.get(), QStringLiteral("kit_signin"), QStringLiteral("frame_scrolls"));
        QVERIFY_ACCESSIBLE(sample.screen.get());
        // A temporary screen built with the defaults has no scroll area at all, only a null
        // pointer.
        QVERIFY(!SampleScreen(QStringLiteral("x")).screen->scrollArea());
    }

    void glowFollowsTheApplicationState()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        SampleScreen sample(QStringLiteral("Sign in"));
        sample.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(sample.screen.get()));
        // The thread overlay covers the whole screen and passes mouse events through, so it never
        // blocks the controls beneath.
        SpireThread* thread = sample.screen->thread();
        QCOMPARE(thread->geometry(), sample.screen->rect());
        QVERIFY(thread->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Emitting the application's own state signal stands in for the window losing and
        // regaining focus.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!thread->isActive());
        QVERIFY(!thread->isRunning());
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(thread->isActive());
        QVERIFY(thread->isRunning());
        // Turning reduced motion on stops the thread immediately and leaves it at the fixed
        // levels(0, false, true).
        const MotionPreference::ScopedChoice reduced(true);
        QVERIFY(!thread->isRunning());
        QCOMPARE(thread->currentLevels(), SpireThread::levels(0, false, true));
    }
};

QTEST_MAIN(TestAuthScreen)
#include "TestAuthScreen.moc"
