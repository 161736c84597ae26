#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include <array>
#include <utility>

// A QLabel that remembers the heights it gave for a few widths while nothing that shapes
// its text has changed. QLabel lays its words out anew for each question, and a layout
// asks every label of a long list the same few questions many times over (a scroll area
// growing by hundreds of rows asks thousands).
class PlainTextLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override;

private:
    // Everything QLabel's height for a width depends on, besides the width.
    struct Shape {
        QString text;
        QFont font;
        QSize minimum;
        QSize maximum;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        int alignment = 0;
        int format = 0;
        int interaction = 0;
        bool wrap = false;
        bool rightToLeft = false;
        bool buddy = false;
        bool operator==(const Shape&) const = default;
    };
    Shape shape() const;

    static constexpr int kRemembered = 4;
    mutable Shape m_shape;
    mutable std::array<std::pair<int, int>, kRemembered> m_heights {};
    mutable int m_count = 0;
    mutable int m_next = 0;
};
