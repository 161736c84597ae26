#pragma once

#include <QScrollArea>
#include <QString>

class PanelGroup;
class QVBoxLayout;

// The scrolling body of a panel section: groups of rows on rounded cards, each group
// optionally under a small gold header, on the panel background. Sections rebuild it
// with clear() and addGroup() when their data changes.
class PanelList final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSideMarginPx = 12;
    static constexpr int kTopMarginPx = 8;
    static constexpr int kBottomMarginPx = 16;
    static constexpr int kGroupSpacingPx = 14;
    static constexpr int kHeaderIndentPx = 6;
    static constexpr int kHeaderGapPx = 6;

    explicit PanelList(QWidget* parent = nullptr);

    // Removes every group and header.
    void clear();
    // A new card at the end, under a header when the title is not empty.
    PanelGroup* addGroup(const QString& title = QString());
    QList<PanelGroup*> groups() const;

private:
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
};
