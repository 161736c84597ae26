/*
 * Draws the celebration system's bursts, glows and orb flights in gold, as a layer that ignores
 * the mouse. The static helpers compute each effect's geometry and opacity from its age at time t,
 * so painting keeps no per-effect state. Repaints come from a repeating scheduler task that exists
 * only while the system has content and the overlay counts as active. follow() sets up or removes
 * that task whenever effects change, when activity changes, and at construction. After
 * setApplicationActive is called, the application's own state is no longer followed.
 */
#include "ui/scene/CelebrationOverlay.h"

#include "ui/kit/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

constexpr double kParticleReach = 0.75;
constexpr double kParticleReachStep = 0.005;
constexpr double kParticleSide = 2.5;
constexpr double kParticleSideStep = 0.02;
constexpr quint64 kAngleHash = 2654435761ULL;
constexpr quint64 kReachHash = 40503;
constexpr quint64 kSideHash = 69621;

} // namespace

double CelebrationOverlay::burstOpacity(double age)
{
    // The burst stays fully opaque for the first half of its life, then fades linearly; for
    // example, u = 0.75 gives 1 − 2·0.25 = 0.5, and u = 1 gives 0.
    const double u = age / CelebrationSystem::kBurstLife;
    return u < 0.5 ? 1.0 : std::max(0.0, 1.0 - 2.0 * (u - 0.5));
}

QList<CelebrationOverlay::Particle> CelebrationOverlay::burstParticles(const CelebrationSystem::Burst& burst, double t)
{
    QList<Particle> particles;
    const double age = t - burst.spawnTime;
    // There are no particles before the spawn time, at or after the end of the burst's life, or
    // when the count is below 1.
    if (age < 0 || age >= CelebrationSystem::kBurstLife || burst.count < 1)
        return particles;
    const double u = age / CelebrationSystem::kBurstLife;
    // The drop grows with the square of progress, while the outward reach eases out cubically; at
    // u = 0.5, out = 1 − 0.125 = 0.875.
    const double fall = kFall * u * u;
    const double out = 1.0 - std::pow(1.0 - u, 3);
    const double n = burst.count;
    for (int i = 0; i < burst.count; ++i) {
        // Fixed whole-number hashes of the index stand in for random numbers, so every
        // burst looks the same at the same age.
        const auto index = static_cast<quint64>(i);
        // Jitter lies in [−0.5, 0.5) and moves each particle by up to a quarter of its angular
        // slot either way; i = 0 gives −0.5, so its angle is −π/(2n).
        const double jitter = static_cast<double>((index * kAngleHash) % 1000) / 1000.0 - 0.5;
        const double angle = 2 * std::numbers::pi * i / n + jitter * std::numbers::pi / n;
        // The reach factor runs from 0.75 to 0.75 + 99·0.005 = 1.245 of the radius.
        const double reach = burst.radius
            * (kParticleReach + static_cast<double>((index * kReachHash) % 100) * kParticleReachStep) * out;
        // The side runs from 2.5 to 2.5 + 99·0.02 = 4.48.
        const double side = kParticleSide + static_cast<double>((index * kSideHash) % 100) * kParticleSideStep;
        // Even indices draw as squares, odd ones as circles.
        particles.append({{burst.origin.x() + reach * std::cos(angle), burst.origin.y() + reach * std::sin(angle) + fall},
                          side,
                          i % 2 == 0});
    }
    return particles;
}

std::optional<double> CelebrationOverlay::glowOpacity(const CelebrationSystem::Glow& glow, double t)
{
    // b is the fraction of the glow's life that has passed; opacity falls linearly from
    // kGlowOpacity to 0 and is absent outside [0, 1).
    const double b = (t - glow.spawnTime) / CelebrationSystem::kGlowLife;
    if (b < 0 || b >= 1)
        return std::nullopt;
    return (1.0 - b) * kGlowOpacity;
}

QList<QPointF> CelebrationOverlay::orbPositions(const CelebrationSystem::OrbFlight& flight, double t)
{
    QList<QPointF> orbs;
    const double age = t - flight.spawnTime;
    const QPointF s = flight.start;
    const QPointF e = flight.target;
    // The orbs rise in an arc over the middle of the straight way.
    const QPointF control((s.x() + e.x()) / 2, (s.y() + e.y()) / 2 - kOrbArc);
    for (int j = 0; j < flight.count; ++j) {
        // Orb j leaves kOrbStagger·j later; orbs not yet started or already landed are skipped, so
        // the list can hold fewer than count entries.
        const double p = (age - CelebrationSystem::kOrbStagger * j) / CelebrationSystem::kOrbFlight;
        if (p < 0 || p > 1)
            continue;
        // Smoothstep easing: slow at both ends, and p = 0.5 gives 0.5.
        const double eased = p * p * (3 - 2 * p);
        // By j % 3 the control point shifts by −1, 0 or +1 times kOrbSpread, so neighbouring orbs
        // take different arcs.
        const QPointF c = control + QPointF(kOrbSpread * ((j % 3) - 1), 0);
        const double r = 1 - eased;
        // A quadratic Bézier from start to target through the shifted control point.
        orbs.append(r * r * s + 2 * r * eased * c + eased * eased * e);
    }
    return orbs;
}

CelebrationOverlay::CelebrationOverlay(CelebrationSystem& system, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_system(&system)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("celebration_overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(&system, &CelebrationSystem::effectsChanged, this, &CelebrationOverlay::follow);
    // Only a GUI application has an activation state to follow.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Once setApplicationActive has been called, application state changes are ignored.
            if (m_followsApplication)
                applyActive(state == Qt::ApplicationActive);
        });
        m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    // Applied at once, in case the system already has effects when the overlay is made.
    follow();
}

void CelebrationOverlay::setApplicationActive(bool active)
{
    m_followsApplication = false;
    applyActive(active);
}

void CelebrationOverlay::applyActive(bool active)
{
    m_active = active;
    follow();
}

void CelebrationOverlay::follow()
{
    const bool wanted = m_system && m_system->hasContent() && m_active;
    // At most one frame task exists; it is stopped when nothing is left to show or the overlay is
    // inactive.
    if (wanted && !m_frames.isValid())
        m_frames = m_scheduler.scheduleRepeating(kFrameInterval, this, [this] { update(); });
    else if (!wanted && m_frames.isValid())
        cancelTask(m_scheduler, m_frames);
    // Repaints either way, so a change shows even when no frame task runs.
    update();
}

void CelebrationOverlay::paintEvent(QPaintEvent*)
{
    if (!m_system || !m_system->hasContent())
        return;
    const double t = m_system->now();
    const QColor gold = Theme::gold();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const CelebrationSystem::Burst& burst : m_system->bursts()) {
        // One brush per burst, its opacity taken from that burst's age.
        painter.setBrush(Theme::withOpacity(gold, burstOpacity(t - burst.spawnTime)));
        for (const Particle& particle : burstParticles(burst, t)) {
            const QRectF box(particle.centre.x() - particle.side / 2, particle.centre.y() - particle.side / 2,
                             particle.side, particle.side);
            if (particle.square)
                painter.drawRect(box);
            else
                painter.drawEllipse(box);
        }
    }
    for (const CelebrationSystem::Glow& glow : m_system->glows()) {
        const std::optional<double> opacity = glowOpacity(glow, t);
        if (!opacity)
            continue;
        // The glow fades from its opacity at the centre to transparent at the radius.
        QRadialGradient gradient(glow.origin, glow.radius);
        gradient.setColorAt(0, Theme::withOpacity(gold, *opacity));
        gradient.setColorAt(1, Qt::transparent);
        painter.setBrush(gradient);
        painter.drawEllipse(glow.origin, glow.radius, glow.radius);
    }
    for (const CelebrationSystem::OrbFlight& flight : m_system->orbFlights()) {
        for (const QPointF& orb : orbPositions(flight, t)) {
            // The translucent halo is drawn first, then the solid core on top of it.
            painter.setBrush(Theme::withOpacity(gold, kOrbHaloOpacity));
            painter.drawEllipse(orb, kOrbHalo / 2, kOrbHalo / 2);
            painter.setBrush(gold);
            painter.drawEllipse(orb, kOrbCore / 2, kOrbCore / 2);
        }
    }
}
