#pragma once

#include <functional>
#include <utility>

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
    // Whether compact it gives all its padding (compactingPx is then what it saves beyond
    // that), and the row whose line it joins, which then gives all its padding too.
    virtual bool compactingGivesAllPadding() const { return false; }
    virtual const TighteningRow* compactingAbsorbs() const { return nullptr; }
    // Rows rearrange in this order, lowest first (equal ranks in the panel's order): the
    // mildest rearrangement goes first.
    virtual int compactingRank() const { return 0; }

    // How a give is shared between a row's two edges: the top gives the smaller half.
    static constexpr int topShare(int px) { return px / 2; }
    static constexpr int bottomShare(int px) { return px - px / 2; }
};

// For a row that can join the line above it where the window is short: what its lines
// say (JoiningLines), how it gets moved, and whether it is joined now.
class LineJoining {
public:
    struct Hooks {
        // What joining saves for a row `joinedPx` tall once it has given all its padding,
        // beyond both lines' paddings; 0 where it cannot join.
        std::function<int(int joinedPx)> savesPx;
        // The row of the line it would join, if that one can give.
        std::function<const TighteningRow*()> host;
        std::function<void(bool joined)> join;
    };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    int savesPx(int joinedPx) const { return m_hooks.savesPx ? m_hooks.savesPx(joinedPx) : 0; }
    const TighteningRow* host() const { return m_hooks.host ? m_hooks.host() : nullptr; }
    bool isJoined() const { return m_joined; }
    // Joins the line above or leaves it; whether anything changed.
    bool setJoined(bool joined)
    {
        joined = joined && m_hooks.join;
        if (joined == m_joined)
            return false;
        m_joined = joined;
        m_hooks.join(joined);
        return true;
    }

private:
    Hooks m_hooks;
    bool m_joined = false;
};
