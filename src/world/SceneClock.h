#pragma once

#include "core/Observable.h"

#include <QDateTime>

#include <optional>

// The one time source of every scene animation. Scene time runs with the wall clock but
// stands still while the application is inactive and during hit-stop hitches, so all
// animations pause and resume together. Callers pass the current wall-clock time.
class SceneClock final : public ObservableObject {
    Q_OBJECT
public:
    // Scene time 0 is `origin`.
    explicit SceneClock(const QDateTime& origin, QObject* parent = nullptr);

    // The application's clock, created on first use with the current time as origin.
    static SceneClock& shared();

    // Scene seconds at t, never negative.
    double now(const QDateTime& t) const;
    // Ends a pause (active) or starts one (inactive).
    void setActive(bool active, const QDateTime& t);
    // Freezes scene time from t for `duration` seconds; overlapping hitches merge.
    void hitch(const QDateTime& t, double duration);

    bool isPaused() const { return m_pauseBegan.has_value(); }

private:
    // Seconds from the origin to t.
    double seconds(const QDateTime& t) const;
    // The elapsed part of the recorded hitch up to t.
    double hitchElapsed(double t) const;

    qint64 m_originMs;
    double m_excluded = 0; // finished pauses and folded hitches
    std::optional<double> m_pauseBegan;
    // Set and cleared together; a run-out hitch stays until folded.
    std::optional<double> m_hitchStart;
    std::optional<double> m_hitchEnd;
};
