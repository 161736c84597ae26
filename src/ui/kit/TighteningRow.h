#pragma once

// A row of the game screen's lower panel that gives up part of its padding while the
// screen is short, so that the scene keeps its floor and the log its least lines. The
// room view decides how much (lowerpanel::plan); the row only knows what it can give.
class TighteningRow {
public:
    virtual ~TighteningRow() = default;
    // How much padding the row can give up, a pixel at a time.
    virtual int tighteningPx() const = 0;
    // How much it gives up now, and the new amount (0: the row at its ease).
    virtual int givenPx() const = 0;
    virtual void setGivenPx(int px) = 0;
    // A rearrangement that makes the row shorter in one step: what it saves at the row's
    // width now, 0 for a row without one.
    virtual int compactingPx() const { return 0; }
    virtual bool isCompact() const { return false; }
    virtual void setCompact(bool compact) { static_cast<void>(compact); }

    // How a give is shared between a row's two edges: the top gives the smaller half.
    static constexpr int topShare(int px) { return px / 2; }
    static constexpr int bottomShare(int px) { return px - px / 2; }
};
