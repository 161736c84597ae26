/*
 * Draws a centred title that shrinks its font until the text wraps into at most kMaxLines lines at
 * the current width. If even the smallest size overflows, the last shown line is elided.
 * heightForWidth and paintEvent both use fontFor with the same wrapping, so the height the layout
 * reserves matches what is drawn. An accessibility factory, installed once, reports widgets of
 * this class as headings.
 */
#include "ui/kit/AuthTitle.h"

#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

QTextOption wrapping()
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out at the width; the caller reads the lines.
void layOut(QTextLayout& layout, int width)
{
    layout.setTextOption(wrapping());
    layout.beginLayout();
    // Each line gets the full width and is stacked straight below the previous one, so lineCount
    // and the painted lines agree.
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

QAccessibleInterface* headingFactory(const QString& key, QObject* object)
{
    // For any other key the factory returns nullptr, so Qt goes on to its other factories.
    if (key == QLatin1String("AuthTitle") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

int pixelSizeOf(const QFont& font)
{
    // A font set in points reports a pixelSize() of -1, so the resolved size from QFontInfo is
    // used instead.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

AuthTitle::AuthTitle(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_font(Theme::titleFont())
    , m_colour(Theme::signInText())
{
    static const bool s_factoryInstalled = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(s_factoryInstalled);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

void AuthTitle::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void AuthTitle::setTitleFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void AuthTitle::setColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

int AuthTitle::lineCount(const QString& text, const QFont& font, int width)
{
    if (text.isEmpty() || width <= 0)
        return text.isEmpty() ? 0 : 1;
    QTextLayout layout(text, font);
    layOut(layout, width);
    return layout.lineCount();
}

int AuthTitle::fittedPixelSize(const QString& text, const QFont& font, int width)
{
    const int full = pixelSizeOf(font);
    // Each whole pixel size is tried from full downwards to full * kMinScale rounded up, and never
    // below 1. If full * kMinScale were 20.4, the smallest size tried would be 21.
    const int smallest = std::max(1, static_cast<int>(std::ceil(full * kMinScale)));
    for (int size = full; size >= smallest; --size) {
        QFont trial = font;
        trial.setPixelSize(size);
        if (lineCount(text, trial, width) <= kMaxLines)
            return size;
    }
    // When no size fits in kMaxLines, the smallest size is used and paintEvent elides the
    // overflow.
    return smallest;
}

QFont AuthTitle::fontFor(int width) const
{
    QFont font = m_font;
    font.setPixelSize(fittedPixelSize(m_text, m_font, width));
    return font;
}

QFont AuthTitle::shownFont() const
{
    return fontFor(width());
}

int AuthTitle::heightForWidth(int width) const
{
    const QFont font = fontFor(width);
    // The clamp keeps one line reserved for empty text and caps overflowing text at the lines that
    // are actually drawn.
    const int lines = std::clamp(lineCount(m_text, font, width), 1, kMaxLines);
    return lines * QFontMetrics(font).lineSpacing();
}

QSize AuthTitle::sizeHint() const
{
    // The preferred size puts the whole text on one line in the unshrunk font. The layout then
    // asks heightForWidth for the real height.
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(m_text), metrics.lineSpacing()};
}

QSize AuthTitle::minimumSizeHint() const
{
    return {0, QFontMetrics(m_font).lineSpacing()};
}

void AuthTitle::paintEvent(QPaintEvent*)
{
    const QFont font = shownFont();
    QTextLayout layout(m_text, font);
    layOut(layout, width());
    const int shown = std::min(layout.lineCount(), kMaxLines);
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(m_colour);
    const QFontMetrics metrics(font);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF box(0, i * metrics.lineSpacing(), width(), metrics.lineSpacing());
        // trimmed drops the space a wrap leaves at the end of a line, which would otherwise pull
        // the centring off.
        QString words = m_text.mid(line.textStart(), line.textLength()).trimmed();
        if (i == shown - 1 && layout.lineCount() > kMaxLines)
            words = metrics.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width());
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, words);
    }
}
