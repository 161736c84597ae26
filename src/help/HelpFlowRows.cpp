#include "help/HelpFlowRows.h"

#include <algorithm>

namespace {

// The largest extent a widget can take (Qt's QWIDGETSIZE_MAX), without needing widgets.
constexpr qint64 kMaxExtent = (qint64(1) << 24) - 1;

// Sums of many large items stay in 64 bits and are clamped when reported.
int clampedExtent(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, kMaxExtent));
}

} // namespace

QList<HelpFlowRows::Row> HelpFlowRows::rows(const QList<QSize>& sizes, std::optional<int> maxWidth, int spacing)
{
    QList<Row> rows;
    Row current;
    qint64 x = 0;
    const auto close = [&rows, &current] {
        rows.append(current);
        current = Row {};
    };
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i].expandedTo(QSize(0, 0));
        // x already holds the spacing after the last item; an exact fit stays on the row.
        if (!current.indices.isEmpty() && maxWidth && x + size.width() > *maxWidth) {
            close();
            x = 0;
        }
        current.indices.append(i);
        x += qint64(size.width()) + spacing;
        current.width = clampedExtent(x - spacing);
        current.height = std::max(current.height, size.height());
    }
    if (!current.indices.isEmpty())
        close();
    return rows;
}

QSize HelpFlowRows::sizeThatFits(const QList<QSize>& sizes, std::optional<int> proposedWidth, int spacing)
{
    const QList<Row> laid = rows(sizes, proposedWidth, spacing);
    if (laid.isEmpty())
        return QSize(proposedWidth.value_or(0), 0);
    qint64 height = qint64(spacing) * (laid.size() - 1);
    int widest = 0;
    for (const Row& row : laid) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    return QSize(proposedWidth.value_or(widest), clampedExtent(height));
}
