/*
 * Replaces QSplitter's handles with ones that fill with the theme background and draw a one-pixel
 * hairline centred in the handle, which stays kHandleWidthPx wide for dragging.
 */
#include "app/HairlineSplitter.h"

#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

// Draws a one-pixel line along the middle of the handle.
class HairlineHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::background());
        // A horizontal splitter's handle is a vertical strip: at 5 px wide the line sits at x = 2.
        const QRect line = orientation() == Qt::Horizontal ? QRect(width() / 2, 0, 1, height())
                                                           : QRect(0, height() / 2, width(), 1);
        painter.fillRect(line, Theme::hairline());
    }
};

} // namespace

HairlineSplitter::HairlineSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(kHandleWidthPx);
}

QSplitterHandle* HairlineSplitter::createHandle()
{
    return new HairlineHandle(orientation(), this);
}
