/*
 * Builds the widgets of the composer's thread. Each factory returns a new widget owned by the
 * given parent and styled with the theme's fonts and colours. A message row puts incoming text on
 * the left as a plain label and outgoing text on the right in a painted Bubble, keeping a fixed
 * gap on the opposite side; a failed message is dimmed and followed by a danger-coloured note. The
 * divider, time heading and status dot are separate pieces that the composer places between rows.
 */
#include "ui/social/WhisperThreadRows.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kOppositeGapPx = 60;
constexpr int kBubbleRadiusPx = 10;

// A line 1 px high in hairline white, as wide as it may be.
QWidget* hairline(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::hairline());
    line->setPalette(palette);
    // Expanding width lets the divider's two hairlines split the spare width equally around the
    // label.
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// The outgoing bubble: green wash behind the text.
class Bubble final : public QLabel {
public:
    Bubble(const QString& text, qreal fillOpacity, QWidget* parent)
        : QLabel(parent)
        , m_fillOpacity(fillOpacity)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setContentsMargins(12, 8, 12, 8);
    }

    // As wide as its text (the row caps it); word wrap alone would halve short lines.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // The width of the text on one line plus the horizontal margins. heightForWidth then gives
        // the wrapped height at that width, and the row's margin caps it.
        const int width = fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2;
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The rounded fill is painted and its painter ended before QLabel paints the text on top,
        // since a widget allows only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kBubbleRadiusPx, kBubbleRadiusPx);
        painter.fillPath(path, Theme::withOpacity(StandardColor::green(), m_fillOpacity));
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    qreal m_fillOpacity;
};
} // namespace

WhisperDot::WhisperDot(int diameter, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
}

void WhisperDot::setColour(const QColor& colour)
{
    m_colour = colour;
    // update() schedules a repaint with the new fill.
    update();
}

void WhisperDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no pen, the circle is just the brush colour filling the widget's square.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawEllipse(rect());
}

QWidget* makeUnreadDivider(QWidget* parent)
{
    auto* divider = new QWidget(parent);
    divider->setObjectName(QStringLiteral("whisper_unread_divider"));
    divider->setAccessibleName(QObject::tr("Unread messages"));
    auto* row = new QHBoxLayout(divider);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    row->addWidget(hairline(divider), 1, Qt::AlignVCenter);
    row->addWidget(makePlainLabel(QObject::tr("UNREAD"), Theme::labelFont(), Theme::textTertiary(), divider));
    row->addWidget(hairline(divider), 1, Qt::AlignVCenter);
    return divider;
}

QWidget* makeTimeHeading(double timestamp, QWidget* parent)
{
    // The timestamp is in seconds. Example: 90.5 becomes 90500 ms since the epoch, shown in local
    // time.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(timestamp * 1000));
    // The locale's short time, without seconds even where its short form has them.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Example: a short format of HH:mm:ss becomes HH:mm; a format without seconds is unchanged.
    format.remove(QStringLiteral(":ss"));
    auto* heading = makePlainLabel(QLocale().toString(at.time(), format), Theme::labelFont(),
                                   Theme::textTertiary(), parent);
    heading->setContentsMargins(0, 8, 0, 8);
    return heading;
}

QString messageAccessibleName(const TellMessage& message, const QString& peerName)
{
    const bool outgoing = message.direction == TellMessage::Direction::outgoing;
    // Example: a failed outgoing "hi" reads "You: hi, not delivered"; an incoming message starts
    // with the peer's name instead.
    return (outgoing ? QObject::tr("You") : peerName) + QStringLiteral(": ") + message.text
           + (message.failed ? QObject::tr(", not delivered") : QString());
}

QWidget* makeMessageRow(const TellMessage& message, const QString& peerName, QWidget* parent)
{
    const bool outgoing = message.direction == TellMessage::Direction::outgoing;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("whisper_thread_row_") + QString::number(message.id));
    row->setAccessibleName(messageAccessibleName(message, peerName));
    auto* outer = new QHBoxLayout(row);
    // The opposite side keeps a 60 px gap: outgoing rows are indented on the left, incoming rows
    // on the right.
    outer->setContentsMargins(outgoing ? kOppositeGapPx : 0, 0, outgoing ? 0 : kOppositeGapPx, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // Incoming text takes the whole width left to it; the bubble only what it needs.
    const Qt::Alignment side = outgoing ? Qt::AlignRight : Qt::Alignment();
    QLabel* text = nullptr;
    if (outgoing) {
        // A failed line gets half the fill opacity, and tertiary text instead of green.
        text = new Bubble(message.text, message.failed ? 0.06 : 0.12, row);
        setLabelColour(text, message.failed ? Theme::textTertiary() : StandardColor::green());
    } else {
        text = makePlainLabel(message.text, Theme::monoFont(), Theme::textPrimary(), row, Qt::AlignLeft | Qt::AlignTop);
    }
    // Set after either label is built, so both kinds end up in the mono font.
    text->setFont(Theme::monoFont());
    column->addWidget(text, 0, side);
    if (message.failed)
        column->addWidget(makePlainLabel(QObject::tr("Not delivered"), Theme::labelFont(), Theme::danger(), row), 0, side);
    // The note just added is aligned to the message's side through its layout item.
    if (message.failed)
        column->itemAt(column->count() - 1)->setAlignment(outgoing ? Qt::AlignRight : Qt::AlignLeft);
    outer->addLayout(column, 1);
    return row;
}
