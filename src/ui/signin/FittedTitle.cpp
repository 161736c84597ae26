/*
 * Draws a one-line title at the largest pixel size that fits the current width. It counts down
 * from the font's own size to a floor of minScale of it, and elides only if the text still does
 * not fit at that floor. sizeHint reports the full-size width while minimumSizeHint reports zero
 * width, so layouts can squeeze it. An accessibility factory, installed once for the whole
 * process, reports widgets of this class as headings.
 */
#include "ui/signin/FittedTitle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int pixelSizeOf(const QFont& font)
{
    // Point-sized fonts report a pixel size of −1, so the resolved size is read through QFontInfo;
    // the result is at least 1.
    return std::max(1, font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
}

QAccessibleInterface* headingFactory(const QString& key, QObject* object)
{
    // The key is the object's class name; any other class falls through to the default factories.
    if (key == QLatin1String("FittedTitle") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

FittedTitle::FittedTitle(const QString& text, const QFont& font, qreal minScale, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_colour(palette().color(QPalette::WindowText))
    , m_minScale(std::clamp<qreal>(minScale, 0.1, 1.0))
{
    // A function-local static runs its initialiser only once, however many titles are made.
    static const bool s_factoryInstalled = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(s_factoryInstalled);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(text);
}

void FittedTitle::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FittedTitle::setColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

int FittedTitle::fittedPixelSize(const QString& text, const QFont& font, qreal minScale, int width)
{
    const int full = pixelSizeOf(font);
    // For example, size 34 with minScale 0.7 gives ceil(23.8) = 24. The loop tries 34 down to 25
    // and returns 24 without measuring it.
    const int least = std::max(1, static_cast<int>(std::ceil(full * minScale)));
    QFont trial = font;
    for (int size = full; size > least; --size) {
        trial.setPixelSize(size);
        if (QFontMetrics(trial).horizontalAdvance(text) <= width)
            return size;
    }
    return least;
}

QFont FittedTitle::shownFont() const
{
    QFont shown = m_font;
    // Worked out again on every call from the current width, so a resize changes the size with no
    // extra state.
    shown.setPixelSize(fittedPixelSize(m_text, m_font, m_minScale, width()));
    return shown;
}

QSize FittedTitle::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize FittedTitle::minimumSizeHint() const
{
    return {0, QFontMetrics(m_font).height()};
}

void FittedTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = shownFont();
    painter.setFont(font);
    painter.setPen(m_colour);
    // Eliding happens only when even the smallest allowed size is too wide.
    const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}
