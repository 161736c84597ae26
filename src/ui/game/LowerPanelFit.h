#pragma once

#include <QList>

class OutputLogView;
class QWidget;
class TighteningRow;

// Fits the room view's lower panel to the view by lowerpanel's rules: measures the rows
// on show, has them give what the plan says (those out of sight are at their ease, so a
// row comes in laid out anew), allows the log its height and says what the scene keeps.
class LowerPanelFit final {
public:
    LowerPanelFit(QWidget* panel, OutputLogView* log);

    // For a view of `viewPx` under the hairline and `widthPx` wide, with `rows` in the
    // order they give: the scene's minimum height once the panel is fitted.
    int fit(int viewPx, int widthPx, int sceneFloorPx, int sceneMinimumPx, const QList<TighteningRow*>& rows);
    // Whether the last fit changed a row or the log's allowance.
    bool changedRows() const { return m_changedRows; }

    // The panel's height at a width, summed from its rows: the panel's layout keeps what it
    // measured until its next pass, so a row that has just changed (the log's new height, a
    // row's give) would not count yet.
    int panelHeight(int widthPx) const;

    // How many times the panel was fitted since it was made.
    qsizetype fitsMade() const { return m_fitsMade; }

private:
    QWidget* m_panel = nullptr;
    OutputLogView* m_log = nullptr;
    qsizetype m_fitsMade = 0;
    bool m_changedRows = false;
};
