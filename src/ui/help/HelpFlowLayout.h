#pragma once

#include <QLayout>
#include <QList>

// Lays its items out like running text: rows filled from the leading edge, wrapped when
// the next item would pass the width, items centred vertically in their row. Items keep
// their ideal size; one wider than the row overflows to the right.
class HelpFlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit HelpFlowLayout(int spacing, QWidget* parent = nullptr);
    ~HelpFlowLayout() override;

    int flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    QList<QSize> idealSizes() const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};
