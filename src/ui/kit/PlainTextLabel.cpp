/*
 * Answers height-for-width questions from a ring of the last few widths asked, and asks QLabel
 * only on a miss. Each call first snapshots everything that shapes the text, and any change
 * empties the ring, so no height outlives its text or font.
 */
#include "ui/kit/PlainTextLabel.h"

#include <algorithm>

int PlainTextLabel::heightForWidth(int width) const
{
    Shape now = shape();
    if (!(now == m_shape)) {
        m_shape = std::move(now);
        m_count = 0;
        m_next = 0;
    }
    for (int i = 0; i < m_count; ++i) {
        if (m_heights.at(static_cast<size_t>(i)).first == width)
            return m_heights.at(static_cast<size_t>(i)).second;
    }
    const int height = QLabel::heightForWidth(width);
    m_heights.at(static_cast<size_t>(m_next)) = {width, height};
    // With four slots, a fifth width overwrites the oldest, slot 0, and m_count stays at 4.
    m_next = (m_next + 1) % kRemembered;
    m_count = std::min(m_count + 1, kRemembered);
    return height;
}

PlainTextLabel::Shape PlainTextLabel::shape() const
{
    return Shape {text(),
                  font(),
                  minimumSize(),
                  maximumSize(),
                  contentsMargins(),
                  margin(),
                  indent(),
                  frameWidth(),
                  static_cast<int>(alignment()),
                  static_cast<int>(textFormat()),
                  static_cast<int>(textInteractionFlags()),
                  wordWrap(),
                  layoutDirection() == Qt::RightToLeft,
                  buddy() != nullptr};
}
