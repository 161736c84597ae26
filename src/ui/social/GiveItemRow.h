#pragma once

#include "connection/InventoryRecords.h"

#include <QAbstractButton>

// One carried object in the give sheet: a gold box, the title as written and, from two
// on, a "×N" count, on a raised rounded row at least 44 px tall; the whole row clicks.
class GiveItemRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinimumHeightPx = 44;
    static constexpr int kHorizontalPaddingPx = 14;
    static constexpr int kSpacingPx = 10;
    static constexpr int kSymbolPx = 18;
    static constexpr qreal kCornerRadiusPx = 10;

    explicit GiveItemRow(const InventoryItem& item, QWidget* parent = nullptr);

    const InventoryItem& item() const { return m_item; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InventoryItem m_item;
    QString m_count;
};
