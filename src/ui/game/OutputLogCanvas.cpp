#include "ui/game/OutputLogCanvas.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextLayout.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont logFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(OutputLogCanvas::kFontPx);
    return font;
}

} // namespace

OutputLogCanvas::OutputLogCanvas(QWidget* parent)
    : QWidget(parent)
    , m_cache(logFont())
{
    setObjectName(QStringLiteral("output_log_rows"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

qsizetype OutputLogCanvas::sync(const QList<OutputEntry>& log)
{
    const qsizetype rendered = m_cache.sync(log);
    relayout();
    return rendered;
}

qreal OutputLogCanvas::textWidth() const
{
    return std::max<qreal>(40.0, width() - 2 * kInsetX);
}

void OutputLogCanvas::relayout()
{
    // Layouts keep their width: only entries new to the cache are laid out here.
    const qreal widthNow = textWidth();
    m_tops.resize(m_cache.size());
    qreal y = kInsetY;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        m_tops[i] = y;
        y += std::ceil(m_cache.layoutAt(i).layout(widthNow)) + kRowGapPx;
    }
    m_laidOutWidth = widthNow;
    const qreal height = y + kInsetY;
    if (!qFuzzyCompare(height, m_height)) {
        m_height = height;
        setFixedHeight(static_cast<int>(std::ceil(m_height)));
        updateGeometry();
    }
    update();
}

QRect OutputLogCanvas::rowRect(qint64 id) const
{
    const qsizetype index = m_cache.indexOf(id);
    if (index < 0 || index >= m_tops.size())
        return {};
    const qreal bottom = index + 1 < m_tops.size() ? m_tops.at(index + 1) - kRowGapPx : m_height - kInsetY;
    return QRectF(0, m_tops.at(index), width(), bottom - m_tops.at(index)).toAlignedRect();
}

QString OutputLogCanvas::rowText(qsizetype index)
{
    if (index < 0 || index >= m_cache.size())
        return {};
    return m_cache.layoutAt(index).plainText();
}

qsizetype OutputLogCanvas::rowAtY(qreal y) const
{
    // Tops are increasing: the row holding y is the last whose top is at or above it.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1);
}

QString OutputLogCanvas::linkAt(const QPoint& point)
{
    if (m_tops.isEmpty())
        return {};
    const qsizetype row = rowAtY(point.y());
    RichTextLayout& layout = m_cache.layoutAt(row);
    const qsizetype link = layout.linkAt(QPointF(point) - QPointF(kInsetX, m_tops.at(row)));
    return link < 0 ? QString() : layout.linkURL(link);
}

QSize OutputLogCanvas::sizeHint() const
{
    return {320, static_cast<int>(std::ceil(m_height))};
}

int OutputLogCanvas::heightForWidth(int) const
{
    return static_cast<int>(std::ceil(m_height));
}

void OutputLogCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!qFuzzyCompare(textWidth(), m_laidOutWidth))
        relayout();
}

void OutputLogCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(Theme::textPrimary());
    const QRect exposed = event->rect();
    for (qsizetype i = m_tops.isEmpty() ? 0 : rowAtY(exposed.top()); i < m_tops.size(); ++i) {
        if (m_tops.at(i) > exposed.bottom())
            break;
        m_cache.layoutAt(i).draw(painter, QPointF(kInsetX, m_tops.at(i)));
    }
}

void OutputLogCanvas::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void OutputLogCanvas::mousePressEvent(QMouseEvent* event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QString();
    if (m_pressedLink.isEmpty())
        QWidget::mousePressEvent(event);
}

void OutputLogCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QString link = m_pressedLink;
    m_pressedLink.clear();
    if (!link.isEmpty() && event->button() == Qt::LeftButton && linkAt(event->position().toPoint()) == link) {
        Q_EMIT linkActivated(link);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
