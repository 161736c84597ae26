/*
 * Shows the waiting screen and runs a patience timer only while the page is shown. When the timer
 * runs out, a notice with Keep waiting and Start over fades in. A non-spontaneous show starts the
 * timer and places focus; a non-spontaneous hide cancels it. keepWaiting clears the flag, fades
 * the notice out and restarts a full wait, while startOver hands off to the coordinator. The
 * thread animation behind the content runs only while the application is active and is stretched
 * over the whole page on every resize.
 */
#include "ui/signin/EnteringView.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SpireThread.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/kit/PlainLabel.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/PatienceTimer.h"
#include "ui/signin/ScreenParts.h"
#include "ui/signin/SignInScreenIds.h"
#include "ui/signin/SpireRune.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kSidePaddingPx = 24;
// Lets the notice take all the width up to its limit before the margins grow.
constexpr int kNoticeStretch = 1000;

} // namespace

EnteringView::EnteringView(const SignInScreenContext& context, std::chrono::milliseconds patience, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
    , m_patience(new PatienceTimer(context.scheduler, patience, this))
{
    setObjectName(signInScreenIdentifier(AuthPhase::entering));
    // Created first, so it stays under the content.
    m_thread = new SpireThread(this, context.scheduler, context.sceneClock);
    // Clicks pass through the thread to the buttons above it.
    m_thread->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_rune = new SpireRune(kRuneSize, this, &context.scheduler, &context.sceneClock);
    auto* title =
        makePlainLabel(tr("Entering Larkspire…"), Theme::displayFont(kTitlePx), Theme::signInText(), this);
    title->setObjectName(QStringLiteral("entering_title"));
    title->setAccessibleName(title->text());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSidePaddingPx, 0, kSidePaddingPx, 0);
    column->setSpacing(kSpacingPx);
    // Equal stretches above and below keep the rune, title and notice centred vertically.
    column->addStretch(1);
    column->addWidget(m_rune, 0, Qt::AlignHCenter);
    column->addWidget(title);
    // The notice takes the width up to its limit, centred.
    auto* noticeRow = new QHBoxLayout;
    noticeRow->addStretch(1);
    noticeRow->addWidget(buildNotice(context.scheduler), kNoticeStretch);
    noticeRow->addStretch(1);
    column->addLayout(noticeRow);
    column->addStretch(1);

    connect(m_patience, &PatienceTimer::ranOut, this, [this] {
        // The flag is set before the fade starts, so the fade's finished handler sees it and
        // leaves the notice visible.
        m_waitedTooLong = true;
        showNotice(true);
    });
    // Starts from the current application state; the connection below then follows later changes.
    m_thread->setActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { m_thread->setActive(state == Qt::ApplicationActive); });
}

QWidget* EnteringView::buildNotice(Scheduler& scheduler)
{
    m_notice = new QWidget(this);
    m_notice->setObjectName(QStringLiteral("entering_notice"));
    // The cap stops the notice from growing with the window; noticeRow centres it.
    m_notice->setMaximumWidth(kNoticeWidthPx);
    m_notice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(m_notice);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kNoticeSpacingPx);
    stack->addWidget(makePlainLabel(tr("The world is taking a while to answer."), Theme::calloutFont(),
                                 Theme::signInMuted(), m_notice));
    auto* keep = new SpireButton(tr("Keep waiting"), m_notice, scheduler);
    keep->setObjectName(QStringLiteral("entering_keep_waiting"));
    keep->setAccessibleName(keep->text());
    connect(keep, &QAbstractButton::clicked, this, &EnteringView::keepWaiting);
    stack->addWidget(keep);
    auto* over = new QuietButton(tr("Start over"), m_notice, scheduler);
    over->setObjectName(QStringLiteral("entering_start_over"));
    over->setAccessibleName(over->text());
    connect(over, &QAbstractButton::clicked, this, &EnteringView::startOver);
    stack->addWidget(over);

    m_noticeOpacity = new QGraphicsOpacityEffect(m_notice);
    // Starts fully transparent and hidden; showNotice fades it in.
    m_noticeOpacity->setOpacity(0);
    m_notice->setGraphicsEffect(m_noticeOpacity);
    m_noticeFade = new Tween(scheduler, this);
    connect(m_noticeFade, &Tween::valueChanged, this, [this](qreal value) { m_noticeOpacity->setOpacity(value); });
    connect(m_noticeFade, &Tween::finished, this, [this] {
        // Once fully opaque the effect is switched off, so the notice paints directly; after a
        // fade-out it stays on. A fade that ends while m_waitedTooLong is false hides the notice.
        m_noticeOpacity->setEnabled(m_noticeFade->value() < 1);
        if (!m_waitedTooLong)
            m_notice->hide();
    });
    // Keeps its room while hidden, so the rune and title stand still as it fades.
    QSizePolicy keepRoom = m_notice->sizePolicy();
    // A hidden notice still takes up its space, so the rune and title do not move when it appears
    // or disappears.
    keepRoom.setRetainSizeWhenHidden(true);
    m_notice->setSizePolicy(keepRoom);
    m_notice->hide();
    return m_notice;
}

bool EnteringView::isWaiting() const
{
    return m_patience->isRunning();
}

void EnteringView::startPatienceTimer()
{
    m_patience->start();
}

void EnteringView::cancelPatienceTimer()
{
    m_patience->cancel();
}

void EnteringView::keepWaiting()
{
    m_waitedTooLong = false;
    // Runs while the notice is still visible, before the fade that ends with it hidden.
    screenparts::restFocusIfInside(this, m_notice);
    showNotice(false);
    // Restarting gives a whole new patience period, not what was left of the old one.
    startPatienceTimer();
}

void EnteringView::startOver()
{
    m_coordinator.startOver();
}

void EnteringView::showNotice(bool shown)
{
    // The effect is turned back on first, because a finished fade-in may have switched it off.
    m_noticeOpacity->setEnabled(true);
    // Only showing happens right away; hiding waits until the fade-out finishes.
    if (shown)
        m_notice->show();
    m_noticeFade->startFromCurrent(shown ? 1 : 0, MotionCurve::appear());
}

void EnteringView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // neither restart the wait nor move focus.
    if (event->spontaneous())
        return;
    startPatienceTimer();
    screenparts::restFocus(this);
}

void EnteringView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a hide from the application cancels the wait, so minimising the window lets the timer
    // keep running.
    if (!event->spontaneous())
        cancelPatienceTimer();
}

void EnteringView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the background thread covering the whole page.
    m_thread->setGeometry(rect());
}

void EnteringView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A solid background, so nothing from the parent shows through.
    painter.fillRect(rect(), Theme::signInBackground());
}
