#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A rounded card holding a panel list's rows, one under another, with a hairline
// between neighbours; the rows themselves stay transparent.
class PanelGroup final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadiusPx = 10;

    explicit PanelGroup(QWidget* parent = nullptr);

    // Takes the row over and places it under the others.
    void addRow(QWidget* row);
    // A card on a sheet is raised above the sheet's own surface.
    void setRaised(bool raised);
    const QList<QWidget*>& rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column = nullptr;
    QList<QWidget*> m_rows;
    bool m_raised = false;
};
