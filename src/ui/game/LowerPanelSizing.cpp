/*
 * Plain arithmetic over Measures. plan decides what each row gives, and the other functions derive
 * heights and a scroll position from it. plan first works out how far the panel at its ease, the
 * log at its least and the scene at its floor overshoot the view. It then takes rearrangements by
 * rank until the paddings could cover the rest, and finally hands out padding in row order.
 */
#include "ui/game/LowerPanelSizing.h"

#include <algorithm>
#include <numeric>

namespace lowerpanel {

Plan plan(const Measures& measures)
{
    Plan result;
    const qsizetype count = measures.rows.size();
    result.paddingPx = QList<int>(count, 0);
    result.compact = QList<bool>(count, false);
    // Negative paddings count as none, so capacity never goes below 0.
    const auto padding = [&measures](qsizetype i) { return std::max(0, measures.rows.at(i).paddingPx); };
    // Rows that give all their padding because of a rearrangement.
    QList<bool> forced(count, false);
    int capacity = 0;
    for (qsizetype i = 0; i < count; ++i)
        capacity += padding(i);
    // Example: view 600, panel 300, log least 200, floor 150 gives need 50. A need of 0 or less
    // gives nothing.
    int need = measures.panelAtEasePx + measures.logLeastPx + measures.sceneFloorPx - measures.viewPx;
    int given = 0;
    // Ignores rows already forced and indices out of range (an absorbsRow of -1), so no padding is
    // counted twice.
    const auto force = [&](qsizetype i) {
        if (i < 0 || i >= count || forced.at(i))
            return;
        forced[i] = true;
        result.paddingPx[i] = padding(i);
        need -= padding(i);
        given += padding(i);
        capacity -= padding(i);
    };
    if (need > 0) {
        // A row rearranges only where the paddings alone would not do, the mildest first.
        // One that gives all padding takes only what the paddings would have given anyway.
        QList<qsizetype> order(count);
        std::iota(order.begin(), order.end(), 0);
        // The stable sort keeps equal ranks in row order.
        std::stable_sort(order.begin(), order.end(), [&measures](qsizetype a, qsizetype b) {
            return measures.rows.at(a).compactingRank < measures.rows.at(b).compactingRank;
        });
        for (const qsizetype i : order) {
            // Example: need 50 and capacity 30. A first rearrangement saving 24 leaves 26, which
            // the paddings can cover, so no further row rearranges.
            if (need <= capacity)
                break;
            const RowGive& row = measures.rows.at(i);
            const int saves = std::max(0, row.compactingPx);
            if (saves == 0)
                continue;
            result.compact[i] = true;
            need -= saves;
            given += saves;
            if (row.compactingGivesAllPadding) {
                force(i);
                force(row.absorbsRow);
            }
        }
        // Then the paddings give, a row at a time, what is still needed.
        int left = std::clamp(need, 0, capacity);
        for (qsizetype i = 0; i < count && left > 0; ++i) {
            if (forced.at(i))
                continue;
            const int px = std::min(padding(i), left);
            result.paddingPx[i] = px;
            left -= px;
            given += px;
        }
    }
    result.givenPx = given;
    // Example: view 600, floor 150, panel 300, given 50 gives 600 - 150 - 250 = 200.
    result.logAllowancePx = measures.viewPx - measures.sceneFloorPx - (measures.panelAtEasePx - given);
    return result;
}

int logHeight(const Measures& measures, const Plan& plan)
{
    // A most below the least is raised to it, so the clamp's range is never reversed.
    return std::clamp(plan.logAllowancePx, measures.logLeastPx, std::max(measures.logLeastPx, measures.logMostPx));
}

int sceneHeight(const Measures& measures, const Plan& plan)
{
    const int panel = measures.panelAtEasePx - plan.givenPx + logHeight(measures, plan);
    // A panel taller than the view leaves the scene 0, not a negative height.
    return std::max(0, measures.viewPx - panel);
}

int sceneMinimum(int viewPx, int panelPx, int sceneMinimumPx)
{
    // Example: view 600, panel 500, minimum 150 gives 100.
    return std::clamp(viewPx - panelPx, 0, std::max(0, sceneMinimumPx));
}

int scrollAfterHeightChange(int value, int contentPx, int newestEndPx, int heightBefore, int heightAfter)
{
    const int endAfter = std::max(0, contentPx - heightAfter);
    // Example: value 400 with 200 px in view reaches 600. Over 600 px of content whose newest line
    // ends at 600, that is at the newest line, so the view goes to the new end.
    if (value + heightBefore >= std::min(newestEndPx, contentPx))
        return endAfter;
    return std::clamp(value, 0, endAfter);
}

} // namespace lowerpanel
