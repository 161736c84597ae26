/*
 * Provides the settings sheet's widgets, all painted with Theme colours. A section lays its header
 * over a SettingsCard that paints a rounded surface with a hairline outline, and rows go into the
 * card's layout with no spacing between them. The divider and the row button take their insets
 * from SettingsRow's padding constants, so their lines, text and symbols line up with the contents
 * of ordinary rows.
 */
#include "app/SettingsBlocks.h"

#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The card behind a section's rows.
class SettingsCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        const qreal radius = SettingsSection::kCornerRadiusPx;
        // The half-pixel inset puts the 1 px stroke on pixel centres, so the outline stays crisp
        // and is not clipped at the widget's edges.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(outline, Theme::surface());
        painter.strokePath(outline, QPen(Theme::hairline(), 1));
    }
};

// Both roles are set, so the colour applies whether the widget draws its text as window text or as
// button text.
void colour(QWidget* widget, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

} // namespace

SettingsSection::SettingsSection(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHeaderGapPx);
    auto* header = new MUDSectionHeader(title, this);
    // The header is indented 4 px, while the card below it spans the full width.
    header->setContentsMargins(kHeaderIndentPx, 0, 0, 0);
    column->addWidget(header);
    m_card = new SettingsCard(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_card);
}

void SettingsSection::add(QWidget* row)
{
    // Checked before setParent, because reparenting hides a widget. A row the caller explicitly
    // hid stays hidden, and any other row is shown.
    const bool hidden = row->testAttribute(Qt::WA_WState_ExplicitShowHide) && row->isHidden();
    row->setParent(m_card);
    m_rows->addWidget(row);
    // Rows added to a card on screen show at once, not a turn later.
    row->setVisible(!hidden);
}

SettingsRow::SettingsRow(QWidget* parent)
    : QWidget(parent)
    , m_content(new QHBoxLayout(this))
{
    m_content->setContentsMargins(kSidePaddingPx, kVerticalPaddingPx, kSidePaddingPx, kVerticalPaddingPx);
    m_content->setSpacing(kSpacingPx);
}

QLabel* SettingsRow::addLabel(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setFont(Theme::bodyFont());
    colour(label, Theme::textPrimary());
    m_content->addWidget(label);
    return label;
}

SettingsDivider::SettingsDivider(QWidget* parent)
    : QWidget(parent)
{
    // Exactly one pixel tall, matching the one line that paintEvent fills.
    setFixedHeight(1);
}

void SettingsDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The line runs from x = 16 to the right edge; at a width of 300 it is 284 px long.
    painter.fillRect(QRect(SettingsRow::kSidePaddingPx, 0, width() - SettingsRow::kSidePaddingPx, 1),
                     Theme::hairline());
}

SettingsSwitch::SettingsSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSize);
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    // The knob sits 3 px inside the track on each side.
    constexpr qreal kKnobInsetPx = 3;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    // Focus is drawn as a thicker outline in the primary text colour.
    painter.setPen(hasFocus() ? QPen(Theme::textPrimary(), 1.5) : QPen(Theme::hairline(), 1));
    painter.setBrush(isChecked() ? Theme::gold() : Theme::surfaceRaised());
    painter.drawRoundedRect(track, radius, radius);
    // For 42×24, the track spans 0.5 to 41.5 horizontally and is 23 tall, so the radius is 11.5
    // and the knob 23 − 6 = 17. The knob's x is 3.5 when off and 41.5 − 3 − 17 = 21.5 when on.
    const qreal knob = track.height() - 2 * kKnobInsetPx;
    const qreal x = isChecked() ? track.right() - kKnobInsetPx - knob : track.left() + kKnobInsetPx;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Theme::background() : Theme::textSecondary());
    painter.drawEllipse(QRectF(x, track.top() + kKnobInsetPx, knob, knob));
}

SettingsRowButton::SettingsRowButton(const QString& text, const QColor& colour, const QString& symbol,
                                     QWidget* parent)
    : QAbstractButton(parent)
    , m_colour(colour)
    , m_symbol(symbol)
{
    setText(text);
    setFont(Theme::bodyFont());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SettingsRowButton::sizeHint() const
{
    // Font height plus 24. The width always reserves the 18 px symbol, even when there is no
    // symbol.
    const int height = fontMetrics().height() + 2 * SettingsRow::kVerticalPaddingPx;
    return {fontMetrics().horizontalAdvance(text()) + 2 * SettingsRow::kSidePaddingPx + kSymbolPx, height};
}

void SettingsRowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wash also covers the pressed state, and is inset 1 px from every edge.
    if (m_hovered || hasFocus() || isDown())
        painter.fillRect(rect().adjusted(1, 1, -1, -1), Theme::withOpacity(Theme::textPrimary(), 0.05));
    // The text and the symbol share this inner rectangle: the text at its left edge, the symbol
    // flush with its right edge and centred vertically.
    const QRect inner = rect().adjusted(SettingsRow::kSidePaddingPx, 0, -SettingsRow::kSidePaddingPx, 0);
    painter.setPen(m_colour);
    painter.setFont(font());
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_symbol.isEmpty()) {
        const QSize side(kSymbolPx, kSymbolPx);
        const QPixmap symbol = SymbolIcon::pixmap(m_symbol, side, Theme::gold(), devicePixelRatioF());
        painter.drawPixmap(QPoint(inner.right() - kSymbolPx, inner.center().y() - kSymbolPx / 2), symbol);
    }
}

void SettingsRowButton::enterEvent(QEnterEvent* event)
{
    // The flag drives the wash in paintEvent, and update() schedules the repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsRowButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
