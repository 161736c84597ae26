#pragma once

// A row of the game screen's lower panel that gives up part of its padding while the
// screen is short, so that the scene keeps its floor and the log its least lines. The
// room view decides when; the row only knows how much it gives.
class TighteningRow {
public:
    virtual ~TighteningRow() = default;
    // How much shorter the row is while tight than at its ease.
    virtual int tighteningPx() const = 0;
    virtual void setTight(bool tight) = 0;
};
