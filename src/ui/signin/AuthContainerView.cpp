#include "ui/signin/AuthContainerView.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenFactory.h"
#include "world/SceneClock.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The picture of the screen that is leaving, laid over the arriving one and fading out;
// over opaque screens that is the same as the two cross-fading. Clicks pass through to
// the arriving screen.
class OutgoingPicture final : public QWidget {
public:
    OutgoingPicture(QWidget* parent, const QPixmap& picture, const Tween& fade)
        : QWidget(parent)
        , m_picture(picture)
        , m_fade(fade)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(1 - m_fade.value());
        painter.drawPixmap(QPoint(0, 0), m_picture);
    }

private:
    const QPixmap& m_picture;
    const Tween& m_fade;
};

} // namespace

AuthContainerView::AuthContainerView(AuthenticationCoordinator& coordinator, ConnectionState& connectionState,
                                     const SignInFlowOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_context {coordinator, connectionState, options.scheduler ? *options.scheduler : TimerScheduler::instance(),
                 options.sceneClock ? *options.sceneClock : SceneClock::shared()}
{
    setObjectName(QStringLiteral("signin_flow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_fade = new Tween(m_context.scheduler, this);
    connect(m_fade, &Tween::valueChanged, this, [this] {
        if (m_outgoing)
            m_outgoing->update();
    });
    connect(m_fade, &Tween::finished, this, [this] {
        delete m_outgoing;
        m_outgoing = nullptr;
        m_outgoingPicture = QPixmap();
    });

    coordinator.observePhaseStored(this, [this](const AuthPhaseState&) { showPhase(); });
    showPhase();
}

bool AuthContainerView::isCrossFading() const
{
    return m_outgoing != nullptr;
}

qreal AuthContainerView::outgoingOpacity() const
{
    return m_outgoing ? 1 - m_fade->value() : 0;
}

void AuthContainerView::showPhase()
{
    const AuthPhaseState& phase = m_context.coordinator.phase();
    if (m_screen && phase.kind == m_shownPhase) {
        m_screen->showPhase(phase);
        return;
    }
    beginCrossFade();
    if (m_screen) {
        // A button of the old screen may be what changed the phase: it goes once its
        // click has returned, and is out of sight and out of the layout at once.
        m_screen->hide();
        layout()->removeWidget(m_screen);
        m_screen->deleteLater();
    }
    m_shownPhase = phase.kind;
    m_screen = SignInScreenFactory::build(m_context, phase);
    m_screen->setParent(this);
    layout()->addWidget(m_screen);
    m_screen->show();
    if (m_outgoing)
        m_outgoing->raise();
    Q_EMIT screenChanged(m_screen);
}

void AuthContainerView::beginCrossFade()
{
    if (!m_screen || !isVisible() || size().isEmpty() || MotionPreference::reduced())
        return;
    // What is on screen now, a fade already under way included.
    QPixmap picture = grab();
    delete m_outgoing;
    m_outgoingPicture = picture;
    m_outgoing = new OutgoingPicture(this, m_outgoingPicture, *m_fade);
    m_outgoing->setGeometry(rect());
    m_outgoing->show();
    m_fade->start(0, 1, MotionCurve::easeOut(kCrossFadeDuration));
}

void AuthContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_outgoing)
        m_outgoing->setGeometry(rect());
}

void AuthContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::signInBackground());
}
