#include "ui/game/CelebrationWiring.h"

#include "ui/kit/OverlayLayer.h"
#include "ui/scene/CelebrationOverlay.h"
#include "ui/scene/CelebrationSystem.h"

CelebrationWiring::CelebrationWiring(CelebrationSystem& system, OverlayLayer& layer, Scheduler& scheduler,
                                     QObject* parent)
    : QObject(parent)
    , m_system(&system)
    , m_scheduler(scheduler)
    , m_overlay(new CelebrationOverlay(system, scheduler))
{
    // Particles have no action of their own: every click goes to the screen below.
    layer.add(m_overlay, OverlayRegion::Fill, OverlayHit::PassThrough);
    connect(&system, &CelebrationSystem::orbLandingSeqChanged, this, &CelebrationWiring::onLanding);
    connect(&system, &CelebrationSystem::effectsChanged, this, &CelebrationWiring::raiseOverlay);
}

void CelebrationWiring::raiseOverlay()
{
    // Particles draw above everything else on the screen, cards and toasts included,
    // even those laid over it later.
    if (m_overlay && m_system && m_system->hasContent() && m_overlay->parentWidget())
        m_overlay->parentWidget()->raise();
}

void CelebrationWiring::setXpPillFrame(const std::optional<QRect>& frame)
{
    if (!m_system)
        return;
    m_system->setXpPillTarget(frame ? std::optional<QPointF>(QRectF(*frame).center()) : std::nullopt);
}

void CelebrationWiring::onLanding(qint64 seq)
{
    if (!m_system)
        return;
    const bool pulse = m_system->lastLandingStyle() == CelebrationSystem::LandingStyle::pulse;
    // Orbs arrived: the pill swells and glows. None flew (reduced motion): it only glows.
    if (pulse)
        setPulse(true);
    setFlash(true);
    m_scheduler.schedule(pulse ? kPulseHold : kFlashHold, this, [this, seq, pulse] {
        if (!m_system || m_system->orbLandingSeq() != seq)
            return; // a newer landing holds the pill a little longer
        if (pulse)
            setPulse(false);
        setFlash(false);
    });
}

void CelebrationWiring::setPulse(bool on)
{
    if (m_pulse == on)
        return;
    m_pulse = on;
    Q_EMIT pillPulseChanged(on);
}

void CelebrationWiring::setFlash(bool on)
{
    if (m_flash == on)
        return;
    m_flash = on;
    Q_EMIT pillFlashChanged(on);
}
