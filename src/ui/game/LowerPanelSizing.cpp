#include "ui/game/LowerPanelSizing.h"

#include <algorithm>

namespace lowerpanel {

Plan plan(const Measures& measures)
{
    Plan result;
    const qsizetype count = measures.rows.size();
    result.paddingPx = QList<int>(count, 0);
    result.compact = QList<bool>(count, false);
    int capacity = 0;
    for (const RowGive& row : measures.rows)
        capacity += std::max(0, row.paddingPx);
    int need = measures.panelAtEasePx + measures.logLeastPx + measures.sceneFloorPx - measures.viewPx;
    int given = 0;
    if (need > 0) {
        // A row rearranges only where the paddings alone would not do.
        for (qsizetype i = 0; i < count && need > capacity; ++i) {
            const int saves = std::max(0, measures.rows.at(i).compactingPx);
            if (saves == 0)
                continue;
            result.compact[i] = true;
            need -= saves;
            given += saves;
        }
        // Then the paddings give, a row at a time, what is still needed.
        int left = std::clamp(need, 0, capacity);
        for (qsizetype i = 0; i < count && left > 0; ++i) {
            const int px = std::min(std::max(0, measures.rows.at(i).paddingPx), left);
            result.paddingPx[i] = px;
            left -= px;
            given += px;
        }
    }
    result.givenPx = given;
    result.logAllowancePx = measures.viewPx - measures.sceneFloorPx - (measures.panelAtEasePx - given);
    return result;
}

int logHeight(const Measures& measures, const Plan& plan)
{
    return std::clamp(plan.logAllowancePx, measures.logLeastPx, std::max(measures.logLeastPx, measures.logMostPx));
}

int sceneHeight(const Measures& measures, const Plan& plan)
{
    const int panel = measures.panelAtEasePx - plan.givenPx + logHeight(measures, plan);
    return std::max(0, measures.viewPx - panel);
}

int sceneMinimum(int viewPx, int panelPx, int sceneMinimumPx)
{
    return std::clamp(viewPx - panelPx, 0, std::max(0, sceneMinimumPx));
}

int scrollAfterHeightChange(int value, int contentPx, int newestEndPx, int heightBefore, int heightAfter)
{
    const int endAfter = std::max(0, contentPx - heightAfter);
    if (value + heightBefore >= std::min(newestEndPx, contentPx))
        return endAfter;
    return std::clamp(value, 0, endAfter);
}

} // namespace lowerpanel
