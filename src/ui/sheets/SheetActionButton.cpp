/*
 * Draws the sheets' action buttons in one of four styles, each in a tint. The style fixes the font
 * and size policy at construction and picks padding, fill and ink whenever they are needed.
 * paintEvent paints in order the rounded body set 3 px inside the widget, a border for bordered
 * and capsule styles, a focus ring in that 3 px margin, and then either the label with its
 * optional symbol or nothing while an indicator widget stands in its place. sizeHint and
 * paintEvent use the same padding, symbol size and ring inset, so at the hinted size the label
 * fits without eliding.
 */
#include "ui/sheets/SheetActionButton.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/SheetWidgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The symbol is a 17 px square, with 8 px between it and the label.
constexpr int kSymbolPx = 17;
constexpr int kSymbolGapPx = 8;
constexpr qreal kRadiusPx = 10.0;
// Tint opacity of the wash behind bordered, capsule and hovered plain buttons; pressed uses the
// stronger one below.
constexpr qreal kWashOpacity = 0.16;
constexpr qreal kWashPressedOpacity = 0.3;
constexpr qreal kBorderOpacity = 0.45;
constexpr qreal kHoverLighten = 0.08;
// darker(125) divides the brightness by 1.25, leaving 80% of the tint.
constexpr int kPressedDarkerPercent = 125;
constexpr qreal kFocusRingWidthPx = 2.0;
// The body sits this far inside the widget on every side, leaving the margin where the focus ring
// is drawn.
constexpr qreal kRingInsetPx = 3.0;
// A disabled button paints everything at 40% opacity.
constexpr qreal kDisabledOpacity = 0.4;

// Capsules use the monospaced face, plain buttons its strong cut, and prominent and bordered ones
// the body face at demi-bold.
QFont fontFor(SheetActionButton::Style style)
{
    if (style == SheetActionButton::Style::capsule)
        return Theme::monoFont();
    if (style == SheetActionButton::Style::plain)
        return Theme::monoStrongFont();
    QFont font = Theme::bodyFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

SheetActionButton::SheetActionButton(const QString& text, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_tint(Theme::gold())
{
    setText(text);
    setAccessibleName(text);
    setFont(fontFor(style));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Prominent and bordered buttons stretch across their row; capsule and plain ones keep their
    // hinted width.
    const bool wide = style == Style::prominent || style == Style::bordered;
    setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

SheetActionButton* SheetActionButton::done(const QString& identifier, QWidget* parent)
{
    auto* button = new SheetActionButton(tr("Done"), Style::plain, parent);
    button->setObjectName(identifier);
    button->setTint(Theme::positive());
    // The sheet is looked up at click time, so the button may be moved after it is made.
    connect(button, &QAbstractButton::clicked, button, [button] { sheetwidgets::dismissSheetOf(button); });
    return button;
}

void SheetActionButton::setSymbolName(const QString& symbolName)
{
    if (symbolName == m_symbol)
        return;
    m_symbol = symbolName;
    updateGeometry();
    update();
}

void SheetActionButton::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void SheetActionButton::setIndicator(QWidget* indicator)
{
    if (indicator == m_indicator)
        return;
    // The button owns the indicator, so the old one is deleted; if it was already deleted
    // elsewhere the guarded pointer reads null, and deleting null does nothing.
    delete m_indicator;
    m_indicator = indicator;
    if (indicator) {
        indicator->setParent(this);
        // Mouse events pass through to the button and the indicator takes no focus, so presses and
        // keys still reach the button.
        indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        indicator->setFocusPolicy(Qt::NoFocus);
        centreIndicator();
        indicator->show();
    }
    update();
}

void SheetActionButton::centreIndicator()
{
    if (!m_indicator)
        return;
    // A spinner bigger than the button is cut to its size; then the leftover is halved: a 24×24
    // spinner in a 120×40 button sits at (48, 8).
    const QSize size = m_indicator->sizeHint().boundedTo(this->size());
    m_indicator->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void SheetActionButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The indicator is a child placed by hand, so each resize must centre it again.
    centreIndicator();
}

QSize SheetActionButton::padding() const
{
    // Horizontal and vertical padding around the label.
    static constexpr QSize kWide(18, 12);
    static constexpr QSize kCapsule(14, 6);
    static constexpr QSize kPlain(8, 4);
    switch (m_style) {
    case Style::prominent:
    case Style::bordered:
        return kWide;
    case Style::capsule:
        return kCapsule;
    case Style::plain:
        return kPlain;
    }
    // Reached only by a value outside the four styles; gives an empty size.
    return {};
}

QSize SheetActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += kSymbolPx + kSymbolGapPx;
    // The ring inset appears on both sides: 6 px. A bordered button with an 80 px label and a
    // symbol is 80 + 25 + 36 + 6 + 2 = 149 wide; with 16 px text it is max(16, 17) + 24 + 6 = 47
    // tall.
    const int ring = static_cast<int>(2 * kRingInsetPx);
    const QSize pad = padding();
    // One pixel each side for the rounding of text advances.
    return QSize(width + 2 * pad.width() + ring + 2, std::max(metrics.height(), kSymbolPx) + 2 * pad.height() + ring);
}

QSize SheetActionButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const bool wide = m_style == Style::prominent || m_style == Style::bordered;
    // Wide styles may shrink to twice their height, the label then elided in paint; capsule and
    // plain never go below their hint.
    return wide ? QSize(hint.height() * 2, hint.height()) : hint;
}

QColor SheetActionButton::fillColour() const
{
    switch (m_style) {
    case Style::prominent: {
        // Pressed darkens the tint to 80%; hovering but not pressed lightens it with lighter(108).
        QColor fill = isDown() ? m_tint.darker(kPressedDarkerPercent) : m_tint;
        if (underMouse() && !isDown())
            fill = fill.lighter(static_cast<int>(100 * (1 + kHoverLighten)));
        return fill;
    }
    case Style::bordered:
    case Style::capsule:
        // The wash is 0.3 when pressed, 0.24 when hovered and 0.16 at rest.
        return Theme::withOpacity(m_tint, isDown() ? kWashPressedOpacity : (underMouse() ? kWashOpacity * 1.5 : kWashOpacity));
    case Style::plain:
        // A plain button has no fill at rest, only the 0.16 wash when hovered or pressed.
        return isDown() || underMouse() ? Theme::withOpacity(m_tint, kWashOpacity) : QColor(Qt::transparent);
    }
    return {};
}

QColor SheetActionButton::contentColour() const
{
    // Dark text reads best on the filled tint; the others write in the tint itself.
    return m_style == Style::prominent ? Theme::background() : m_tint;
}

void SheetActionButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const QRectF body = QRectF(rect()).adjusted(kRingInsetPx, kRingInsetPx, -kRingInsetPx, -kRingInsetPx);
    // Half the body height as radius gives the capsule fully round ends.
    const qreal radius = m_style == Style::capsule ? body.height() / 2 : kRadiusPx;
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    painter.fillPath(shape, fillColour());
    if (m_style == Style::bordered || m_style == Style::capsule) {
        painter.setPen(QPen(Theme::withOpacity(m_tint, kBorderOpacity), 1.0));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        const qreal half = kFocusRingWidthPx / 2;
        // A prominent button rings in the primary text colour, the others in their tint.
        painter.setPen(QPen(m_style == Style::prominent ? Theme::textPrimary() : m_tint, kFocusRingWidthPx));
        painter.setBrush(Qt::NoBrush);
        // The ring is drawn half a pen width inside the widget so its 2 px stroke stays in, and
        // its radius grows by the inset to follow the body's curve: 10 + 3 − 1 = 12.
        const qreal ringRadius = radius + kRingInsetPx - half;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), ringRadius, ringRadius);
    }

    // The indicator draws itself where the label stood.
    if (m_indicator)
        return;
    const QFontMetrics metrics(font());
    const int symbolWidth = m_symbol.isEmpty() ? 0 : kSymbolPx + kSymbolGapPx;
    // The label gets the body width less padding on both sides and the symbol's space, and is
    // elided to that; a negative room becomes 0.
    const int available = static_cast<int>(body.width()) - 2 * padding().width() - symbolWidth;
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(available, 0));
    const int contentWidth = symbolWidth + metrics.horizontalAdvance(shown);
    // Symbol and label are centred together as one block on the body.
    qreal x = body.center().x() - contentWidth / 2.0;
    const QColor ink = contentColour();
    if (!m_symbol.isEmpty()) {
        const QPixmap glyph = SymbolIcon::pixmap(m_symbol, QSize(kSymbolPx, kSymbolPx), ink, devicePixelRatioF());
        // The symbol is centred vertically on the body, not on the text line.
        painter.drawPixmap(QPointF(x, body.center().y() - kSymbolPx / 2.0), glyph);
        x += symbolWidth;
    }
    painter.setPen(ink);
    painter.setFont(font());
    // The text box runs from after the symbol to the body's right edge and centres the label
    // vertically.
    painter.drawText(QRectF(x, body.top(), body.right() - x, body.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void SheetActionButton::keyPressEvent(QKeyEvent* event)
{
    // Only bare Return and Enter click here; with modifiers, and for Space, QAbstractButton
    // decides.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
