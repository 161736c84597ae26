#include "ui/kit/ElidedLabel.h"

#include "ui/kit/PlainLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace {

constexpr int kSlackPx = 2;

} // namespace

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(font);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Its whole text when there is room, down to the ellipsis when there is not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setLabelColour(this, colour);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text)
{
    // One line: whatever broke the text is shown as a space.
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    m_fullText = line;
    setAccessibleName(m_fullText);
    refit();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // A pixel of slack: the advance is rounded, and a text given exactly its own width
    // may still be cut.
    return {metrics.horizontalAdvance(m_fullText) + kSlackPx + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void ElidedLabel::refit()
{
    const QString shown = QFontMetrics(font()).elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    if (shown != text())
        QLabel::setText(shown);
}
