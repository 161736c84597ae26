#include "ui/game/LowerPanelFit.h"

#include "ui/game/LowerPanelSizing.h"
#include "ui/game/OutputLogView.h"
#include "ui/kit/TighteningRow.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

LowerPanelFit::LowerPanelFit(QWidget* panel, OutputLogView* log)
    : m_panel(panel)
    , m_log(log)
{
}

int LowerPanelFit::fit(int viewPx, int widthPx, int sceneFloorPx, int sceneMinimumPx, const QList<TighteningRow*>& rows)
{
    QList<TighteningRow*> shown;
    for (TighteningRow* row : rows) {
        if (const auto* widget = dynamic_cast<const QWidget*>(row); widget && widget->isVisibleTo(m_panel))
            shown << row;
    }
    lowerpanel::Measures measures;
    measures.viewPx = viewPx;
    measures.sceneFloorPx = std::min(sceneFloorPx, sceneMinimumPx);
    // What the rows give now comes back on top of what they measure: the panel at its ease.
    int given = 0;
    for (const TighteningRow* row : shown) {
        measures.rows << lowerpanel::RowGive {row->tighteningPx(), row->compactingPx(), row->compactingRank(),
                                              row->compactingGivesAllPadding(),
                                              shown.indexOf(const_cast<TighteningRow*>(row->compactingAbsorbs()))};
        given += row->givenPx() + (row->isCompact() ? row->compactingPx() : 0);
    }
    measures.panelAtEasePx = panelHeight(widthPx) - m_log->scrollHeight() + given;
    measures.logLeastPx = m_log->leastHeightNow();
    measures.logMostPx = m_log->mostHeightNow();
    const lowerpanel::Plan plan = lowerpanel::plan(measures);
    ++m_fitsMade;
    m_changedRows = false;
    // Only what differs is applied: a row told what it already has would ask for another
    // layout pass, and that pass for another fit.
    const auto apply = [this](TighteningRow* row, bool compact, int givenPx) {
        // A row may stay as it is (a line that cannot join): only a real change counts.
        if (const bool before = row->isCompact(); before != compact) {
            row->setCompact(compact);
            m_changedRows = m_changedRows || row->isCompact() != before;
        }
        if (const int before = row->givenPx(); before != givenPx) {
            row->setGivenPx(givenPx);
            m_changedRows = m_changedRows || row->givenPx() != before;
        }
    };
    for (qsizetype i = 0; i < shown.size(); ++i)
        apply(shown.at(i), plan.compact.at(i), plan.paddingPx.at(i));
    for (TighteningRow* row : rows) {
        if (!shown.contains(row))
            apply(row, false, 0);
    }
    const int logBefore = m_log->scrollHeight();
    m_log->setHeightAllowance(plan.logAllowancePx);
    m_changedRows = m_changedRows || m_log->scrollHeight() != logBefore;
    return lowerpanel::sceneMinimum(viewPx, panelHeight(widthPx), sceneMinimumPx);
}

int LowerPanelFit::panelHeight(int widthPx) const
{
    int total = 0;
    const QLayout* column = m_panel->layout();
    for (int i = 0; i < column->count(); ++i) {
        const QWidget* row = column->itemAt(i)->widget();
        if (!row || row->isHidden())
            continue;
        const int hint = row->hasHeightForWidth() ? row->heightForWidth(widthPx) : row->sizeHint().height();
        total += std::clamp(hint, row->minimumHeight(), std::max(row->minimumHeight(), row->maximumHeight()));
    }
    return total;
}
