#pragma once

#include <QList>

// The height rules of the game screen's lower panel, as plain values: how much the rows
// give up where the window is short, how tall the log may be, what the scene keeps, and
// where the log's view goes when its height changes. The room view measures its rows,
// asks here and applies the answer; it decides nothing of its own.
//
// As the window gets shorter the scene shrinks first, down to its floor; then the log,
// down to its least lines; then the rows give up their padding, pixel by pixel, as much
// as the window needs and no more, so the scene stays at its floor and the log at its
// least lines all along; a row that can only shrink in one step (the tour card putting
// its buttons beside its words, a row joining the line above) takes that step only once
// the paddings alone would not do, the mildest first, and what it frees beyond the need
// goes to the log. Past all that the scene gives up what the panel needs: the panel is
// never cut. So the scene never grows as the window shrinks, and the rows never swing
// between two states.
namespace lowerpanel {

// What one row of the panel can give, at its width now.
struct RowGive {
    // Padding it gives up a pixel at a time.
    int paddingPx = 0;
    // What its one-step rearrangement saves; 0 when it has none.
    int compactingPx = 0;
    // Rearrangements are taken lowest rank first, equal ranks in the rows' order.
    int compactingRank = 0;
    // Rearranged, it gives all its padding (compactingPx is then what it saves beyond it),
    // and so does the row it joins (an index in the rows; -1: none).
    bool compactingGivesAllPadding = false;
    qsizetype absorbsRow = -1;
};

struct Measures {
    // The room view's height under the hairline.
    int viewPx = 0;
    // What the scene keeps where it can: its floor, or its minimum when that is lower.
    int sceneFloorPx = 0;
    // The panel without the log's scrolling area, every row at its ease.
    int panelAtEasePx = 0;
    // The least the log's scrolling area takes in its state, and the most.
    int logLeastPx = 0;
    int logMostPx = 0;
    // The rows that can give, in the order they give.
    QList<RowGive> rows;
};

// What each row gives and what the log may take.
struct Plan {
    QList<int> paddingPx;
    QList<bool> compact;
    // The most the log's scrolling area may take (the log keeps to its least and most).
    int logAllowancePx = 0;
    // How much shorter the panel is than at its ease.
    int givenPx = 0;
    friend bool operator==(const Plan&, const Plan&) = default;
};

Plan plan(const Measures& measures);

// The log's height for an allowance: within its least and most.
int logHeight(const Measures& measures, const Plan& plan);

// The scene's height once the plan applies: what the panel leaves of the view.
int sceneHeight(const Measures& measures, const Plan& plan);

// The scene's minimum height: what the panel leaves, within 0 and its minimum by the
// view's size.
int sceneMinimum(int viewPx, int panelPx, int sceneMinimumPx);

// Where the log's view goes when its height changes from `heightBefore` to `heightAfter`
// over `contentPx` of rows whose newest line ends at `newestEndPx`: a view that showed the
// newest line whole goes to the end, so it still does; any other keeps its top.
int scrollAfterHeightChange(int value, int contentPx, int newestEndPx, int heightBefore, int heightAfter);

} // namespace lowerpanel
