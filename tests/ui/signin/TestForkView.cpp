/*
 * Tests the start screen, which offers creating a character or signing in. It checks what the
 * screen shows for each connection status and last error, Retry, the single server settings sheet,
 * the rune's breathing, and how the world name fits a narrow window. Each test builds a Start
 * fixture, which sets up a fresh state and shows a ForkView. The test then drives the fixture's
 * connection state, scheduler and transport. Effects are read back through the coordinator's phase
 * and error, the transport's recorded events, widget visibility and screenshots.
 */
#include "ScreenFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SpireThread.h"
#include "ui/signin/FittedTitle.h"
#include "ui/signin/ForkView.h"
#include "ui/signin/SpireRune.h"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <memory>

using authtest::Setup;

// These declarations let QTest store ConnectionStatus and std::optional<QString> in data columns
// and read them back with QFETCH.
Q_DECLARE_METATYPE(ConnectionStatus)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString kUnreachable = QStringLiteral("Unable to reach server. Please try again later.");

struct Start : ScreenFixture {
    std::unique_ptr<ForkView> view;

    Start()
    {
        setUp(Setup::fresh);
        view = std::make_unique<ForkView>(context);
        view->resize(kWindow);
        view->show();
    }

    // The default type is QWidget, so visibility and enabled checks need no template argument.
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        return view->findChild<T*>(identifier);
    }
    bool shows(const QString& identifier) const
    {
        const QWidget* widget = find(identifier);
        // isVisibleTo judges visibility relative to the view itself, not the screen. A missing
        // widget counts as not shown, so it does not crash the test.
        return widget && widget->isVisibleTo(view.get());
    }
    void setConnection(ConnectionStatus status, const std::optional<QString>& error)
    {
        // The error is set before the status, so any reaction to the status change already sees
        // the new error.
        state.setLastError(error);
        state.setStatus(status);
    }
};

} // namespace

// The start screen: the status line and choices for every state of the connection,
// Retry, the server settings sheet, and the rune's breathing.
class TestForkView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void statusLineAndChoices_data();
    void statusLineAndChoices();
    void retryConnectsAgain();
    void choicesCallTheCoordinator();
    void serverSettingsOpenOnceAndClose();
    void runeBreathesOnlyWhenActiveWithMotion();
    void worldNameStaysOnOneLine();
};

void TestForkView::statusLineAndChoices_data()
{
    QTest::addColumn<ConnectionStatus>("status");
    QTest::addColumn<std::optional<QString>>("lastError");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<bool>("spinner");
    QTest::addColumn<bool>("choicesEnabled");
    QTest::addColumn<bool>("retry");

    const std::optional<QString> none;
    // A disconnect with an error shows a fixed message rather than the error text. It disables
    // both choices and offers Retry.
    QTest::addRow("unreachable") << ConnectionStatus::disconnected << std::optional(kUnreachable)
                                 << QStringLiteral("Can't reach the world right now.") << false << false << true;
    // A disconnect without an error shows no status line and leaves both choices usable.
    QTest::addRow("disconnected") << ConnectionStatus::disconnected << none << QString() << false << true << false;
    // While reconnecting, the status line shows the last error word for word, with the spinner.
    QTest::addRow("reconnecting") << ConnectionStatus::reconnecting
                                  << std::optional(QStringLiteral("Reconnecting (attempt 3 of 10)…"))
                                  << QStringLiteral("Reconnecting (attempt 3 of 10)…") << true << true << false;
    // Without an error, reconnecting falls back to a generic "Reconnecting…" line.
    QTest::addRow("reconnecting silently")
        << ConnectionStatus::reconnecting << none << QStringLiteral("Reconnecting\u2026") << true << true << false;
    QTest::addRow("connecting") << ConnectionStatus::connecting << none << QString() << false << true << false;
    QTest::addRow("connected") << ConnectionStatus::connected << none << QString() << false << true << false;
}

void TestForkView::statusLineAndChoices()
{
    QFETCH(ConnectionStatus, status);
    QFETCH(std::optional<QString>, lastError);
    QFETCH(QString, statusText);
    QFETCH(bool, spinner);
    QFETCH(bool, choicesEnabled);
    QFETCH(bool, retry);

    Start start;
    start.setConnection(status, lastError);
    QCOMPARE(start.shows(QStringLiteral("fork_status")), !statusText.isEmpty());
    if (!statusText.isEmpty()) {
        QCOMPARE(start.find<QLabel>(QStringLiteral("fork_status_text"))->text(), statusText);
        QCOMPARE(start.find(QStringLiteral("fork_status"))->accessibleName(), statusText);
        // Plain text format means an error string is never read as rich text markup.
        QCOMPARE(start.find<QLabel>(QStringLiteral("fork_status_text"))->textFormat(), Qt::PlainText);
    }
    QCOMPARE(start.view->findChild<ProgressSpinner*>()->isVisibleTo(start.view.get()), spinner);
    QCOMPARE(start.find(QStringLiteral("fork_create"))->isEnabled(), choicesEnabled);
    // Both the widget's enabled flag and the button's own styled state are checked, so the look
    // cannot disagree with the behavior.
    QCOMPARE(start.find<SpireButton>(QStringLiteral("fork_create"))->styleEnabled(), choicesEnabled);
    QCOMPARE(start.find(QStringLiteral("fork_signin"))->isEnabled(), choicesEnabled);
    QCOMPARE(start.shows(QStringLiteral("fork_retry")), retry);
    QVERIFY_ACCESSIBLE(start.view.get());
    // Each screenshot is named after its data row, for example fork_unreachable.
    QVERIFY(shoot(start.view.get(), QStringLiteral("fork_") + QString::fromLatin1(QTest::currentDataTag())));

    // A disabled choice does nothing when clicked.
    QTest::mouseClick(start.find(QStringLiteral("fork_create")), Qt::LeftButton);
    // An enabled Create moves the coordinator to the name phase. A disabled one leaves it on fork.
    QCOMPARE(start.coordinator.phase().kind, choicesEnabled ? AuthPhase::name : AuthPhase::fork);
}

void TestForkView::retryConnectsAgain()
{
    Start start;
    start.setConnection(ConnectionStatus::disconnected, kUnreachable);
    // Due scheduled work runs here, which is how the connection error reaches the coordinator's
    // errorMessage. The transport log is cleared afterwards so take() shows only what the Retry
    // click sent.
    start.scheduler.runDue();
    QCOMPARE(start.coordinator.errorMessage(), kUnreachable);
    start.transport.events.clear();

    QTest::mouseClick(start.find(QStringLiteral("fork_retry")), Qt::LeftButton);
    // Retry sends exactly one connect and clears the coordinator's error before the status has
    // changed.
    QCOMPARE(start.transport.take(), QStringList {QStringLiteral("connect")});
    QCOMPARE(start.coordinator.errorMessage(), std::nullopt);
    // The connection leaves disconnected: both choices come back and Retry goes.
    start.state.setStatus(ConnectionStatus::connecting);
    QVERIFY(start.find(QStringLiteral("fork_create"))->isEnabled());
    QVERIFY(start.find(QStringLiteral("fork_signin"))->isEnabled());
    QVERIFY(!start.shows(QStringLiteral("fork_retry")));
    QVERIFY(!start.shows(QStringLiteral("fork_status")));
}

void TestForkView::choicesCallTheCoordinator()
{
    Start create;
    QTest::mouseClick(create.find(QStringLiteral("fork_create")), Qt::LeftButton);
    QCOMPARE(create.coordinator.phase().kind, AuthPhase::name);
    // Create also records the create intent, which sign-in does not need.
    QCOMPARE(create.coordinator.intent(), AuthenticationCoordinator::Intent::create);

    Start signIn;
    QTest::mouseClick(signIn.find(QStringLiteral("fork_signin")), Qt::LeftButton);
    QCOMPARE(signIn.coordinator.phase().kind, AuthPhase::signIn);
    // Nothing is sent from the start screen itself.
    QCOMPARE(signIn.transport.take(), QStringList());
}

void TestForkView::serverSettingsOpenOnceAndClose()
{
    Start start;
    QVERIFY(!start.view->isShowingServerSettings());
    QTest::mouseClick(start.find(QStringLiteral("login_server_settings")), Qt::LeftButton);
    QVERIFY(start.view->isShowingServerSettings());
    // One press leaves exactly one sheet, with the expected object name and title, on the view's
    // sheet host.
    QCOMPARE(start.view->sheetHost()->count(), 1);
    QCOMPARE(start.view->sheetHost()->topSheet()->objectName(), QStringLiteral("login_server"));
    QCOMPARE(start.view->sheetHost()->topSheet()->title(), QStringLiteral("Server Settings"));
    // A second press does not stack a second sheet.
    start.view->openServerSettings();
    QCOMPARE(start.view->sheetHost()->count(), 1);
    // The one-second advance lets the sheet's timed steps run before the accessibility check and
    // screenshot.
    start.scheduler.advance(std::chrono::seconds(1));
    QVERIFY_ACCESSIBLE(start.view.get());
    QVERIFY(shoot(start.view.get(), QStringLiteral("fork_server_settings")));

    QTest::mouseClick(start.find(QStringLiteral("login_server_done")), Qt::LeftButton);
    QVERIFY(!start.view->isShowingServerSettings());
    QCOMPARE(start.view->sheetHost()->count(), 0);
    // Closing runs nothing else.
    QCOMPARE(start.transport.take(), QStringList());

    start.view->openServerSettings();
    // Escape closes the sheet just as Done does, and both clear isShowingServerSettings.
    start.view->sheetHost()->topSheet()->close(SheetCloseReason::Escape);
    QVERIFY(!start.view->isShowingServerSettings());
}

void TestForkView::runeBreathesOnlyWhenActiveWithMotion()
{
    // With reduced motion off, the rune and decoration are free to animate once the scene is
    // active.
    MotionPreference::ScopedChoice motion(false);
    Start start;
    SpireRune* rune = start.view->rune();
    QCOMPARE(rune->runeSize(), ForkView::kRuneSize);

    start.view->setSceneActive(true);
    QVERIFY(rune->isRunning());
    QVERIFY(start.view->thread()->isRunning());
    start.scheduler.advance(std::chrono::milliseconds(700));
    const SpireRune::Glow breathing = rune->currentGlow();
    // At 700 ms the glow lies between 0.64 and 1.0, and the shadow tracks it at 0.55 times its
    // value. For example, a glow of 0.8 gives a shadow of 0.44.
    QVERIFY(breathing.glow >= 0.64 && breathing.glow <= 1.0);
    QCOMPARE(breathing.shadow, 0.55 * breathing.glow);

    // In the background: both decorations stand still, the rune at its calm glow.
    start.view->setSceneActive(false);
    QVERIFY(!rune->isRunning());
    QVERIFY(!start.view->thread()->isRunning());
    // The calm pair {0.9, 0.4} is a fixed rest state. It is not a point on the breathing curve,
    // where a glow of 0.9 would pair with a 0.495 shadow.
    QCOMPARE(rune->currentGlow(), (SpireRune::Glow {0.9, 0.4}));

    // Reduced motion stills them even in front.
    start.view->setSceneActive(true);
    // Turning reduced motion on while the scene is active stops both animations at once. The
    // Create button's glow drops to zero alpha.
    MotionPreference::instance().setChoice(true);
    QVERIFY(!rune->isRunning());
    QVERIFY(!start.view->thread()->isRunning());
    QCOMPARE(rune->currentGlow(), (SpireRune::Glow {0.9, 0.4}));
    QCOMPARE(start.view->findChild<SpireButton*>(QStringLiteral("fork_create"))->currentLook().glow.alpha(), 0);
}

void TestForkView::worldNameStaysOnOneLine()
{
    Start start;
    start.view->resize(260, 560);
    auto* title = start.find<FittedTitle>(QStringLiteral("fork_title"));
    // titleFont keeps the requested size. shownFont is the size actually drawn after fitting.
    QCOMPARE(title->titleFont().pixelSize(), ForkView::kWorldNamePx);
    // Layouts must settle before shownFont is read, because the fit depends on the narrowed width.
    settleLayouts();
    const int shown = title->shownFont().pixelSize();
    // At 260 px wide the name shrinks but stays at least 60% of full size, rounded up. A 40 px
    // title, for example, may go no lower than 24 px.
    QVERIFY2(shown < ForkView::kWorldNamePx && shown >= qCeil(0.6 * ForkView::kWorldNamePx),
             qPrintable(QString::number(shown)));
    // The height matches the size hint, so the single fitted line is not clipped or padded.
    QCOMPARE(title->height(), title->sizeHint().height());
    // Read as the screen's heading.
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(title);
    QVERIFY(heading);
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("Larkspire"));
    QVERIFY(shoot(start.view.get(), QStringLiteral("fork_narrow")));
}

QTEST_MAIN(TestForkView)
#include "TestForkView.moc"
