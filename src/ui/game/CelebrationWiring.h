#pragma once

#include "core/Clock.h"
#include "ui/scene/CelebrationOverlay.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>
#include <optional>

class CelebrationSystem;
class OverlayLayer;

// The game screen's side of the celebrations: lays the particle overlay over the whole
// covered widget on the overlay layer (clicks pass through), keeps the system's orb
// target on the XP pill's centre, and turns each orb landing into the pill's pulse and
// flash. The pill's frame is given in the covered widget's coordinates, which are the
// overlay's ("celebration" space). Delayed resets carry the landing they belong to, so
// only the latest landing's reset runs.
class CelebrationWiring final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPulseHold {150};
    static constexpr std::chrono::milliseconds kFlashHold {500};

    CelebrationWiring(CelebrationSystem& system, OverlayLayer& layer, Scheduler& scheduler, QObject* parent = nullptr);

    CelebrationOverlay* overlay() const { return m_overlay; }
    bool pillPulse() const { return m_pulse; }
    bool pillFlash() const { return m_flash; }

    // The XP pill's frame, none while it is hidden or scrolled out of view.
    void setXpPillFrame(const std::optional<QRect>& frame);

Q_SIGNALS:
    // The pill grows (pulse) or glows gold (flash); both ease in over 0.15 s (the flash of
    // a fade landing over 0.3 s) and back over 0.3 s.
    void pillPulseChanged(bool on);
    void pillFlashChanged(bool on);

private:
    void onLanding(qint64 seq);
    void raiseOverlay();
    void setPulse(bool on);
    void setFlash(bool on);

    QPointer<CelebrationSystem> m_system;
    Scheduler& m_scheduler;
    QPointer<CelebrationOverlay> m_overlay;
    bool m_pulse = false;
    bool m_flash = false;
};
