#pragma once

#include <QList>
#include <QSize>

#include <optional>

// The row breaking of a help flow: items fill rows from the leading edge and wrap like
// running text, with one spacing between items and between rows. An item never wraps
// inside itself; one wider than the row stands alone and overflows.
class HelpFlowRows final {
public:
    struct Row {
        QList<int> indices;
        // From the leading edge of the first item to the trailing edge of the last.
        int width = 0;
        // The tallest item of the row.
        int height = 0;
        bool operator==(const Row&) const = default;
    };

    HelpFlowRows() = delete;

    // Rows for items of these ideal sizes; no maximum keeps everything on one row.
    static QList<Row> rows(const QList<QSize>& sizes, std::optional<int> maxWidth, int spacing);
    // The width is the proposed one when given, else the widest row; the height sums the
    // rows and the spacings between them (0 without rows).
    static QSize sizeThatFits(const QList<QSize>& sizes, std::optional<int> proposedWidth, int spacing);
};
