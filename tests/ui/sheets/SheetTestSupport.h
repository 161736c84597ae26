#pragma once

#include "support/RecordingTransport.h"
#include "ui/sheets/RichTextView.h"

#include <QPoint>
#include <QStringList>

// Small helpers of the sheets' widget tests.
namespace sheettest {

// Where to click a link of a laid-out rich text; (-1, -1) when it has no such link.
inline QPoint centreOfLink(const RichTextView& view, qsizetype link)
{
    const QList<QRectF> boxes = view.linkRects(link);
    return boxes.isEmpty() ? QPoint(-1, -1) : boxes.first().center().toPoint();
}

} // namespace sheettest
