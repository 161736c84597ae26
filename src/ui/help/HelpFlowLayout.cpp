/*
 * Implements a wrapping flow layout on top of HelpFlowRows, which does the row breaking from a
 * list of item sizes. Each query first collects idealSizes(), where hidden items count as zero
 * size. It then asks HelpFlowRows either for the total size or for the split into rows.
 * setGeometry places each item at its ideal size from left to right and centres it vertically in
 * its row. heightForWidth caches its result for the last width asked, and invalidate() clears that
 * cache whenever an item is added or taken.
 */
#include "ui/help/HelpFlowLayout.h"

#include "help/HelpFlowRows.h"

#include <QWidget>

HelpFlowLayout::HelpFlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

HelpFlowLayout::~HelpFlowLayout()
{
    // Deletes the layout items still held; takeAt also invalidates on each removal.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void HelpFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* HelpFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* HelpFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSize> HelpFlowLayout::idealSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    for (const QLayoutItem* item : m_items)
        sizes.append(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

int HelpFlowLayout::heightForWidth(int width) const
{
    // Recomputed only when the width differs from the cached one; addItem and takeAt reset the
    // cache through invalidate().
    if (width != m_cachedWidth) {
        const QMargins margins = contentsMargins();
        // Margins are taken off first, and the inner width is clamped at 0 so a width narrower
        // than the margins still works.
        const int inner = std::max(0, width - margins.left() - margins.right());
        m_cachedHeight = HelpFlowRows::sizeThatFits(idealSizes(), inner, m_spacing).height() + margins.top()
            + margins.bottom();
        m_cachedWidth = width;
    }
    return m_cachedHeight;
}

QSize HelpFlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // No width limit is passed here, so the hint depends on the item sizes and spacing alone.
    return HelpFlowRows::sizeThatFits(idealSizes(), std::nullopt, m_spacing)
        + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize HelpFlowLayout::minimumSize() const
{
    // Narrow pages wrap rather than widen; the height follows from heightForWidth.
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void HelpFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QSize> sizes = idealSizes();
    int y = inner.top();
    for (const HelpFlowRows::Row& row : HelpFlowRows::rows(sizes, inner.width(), m_spacing)) {
        int x = inner.left();
        for (const int index : row.indices) {
            const QSize size = sizes[index];
            // Vertical centring: an item 20 high in a row 30 high is placed at y + 5.
            m_items[index]->setGeometry(QRect(QPoint(x, y + (row.height - size.height()) / 2), size));
            x += size.width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
}

void HelpFlowLayout::invalidate()
{
    // -1 forces the next heightForWidth call to recompute.
    m_cachedWidth = -1;
    QLayout::invalidate();
}
