/*
 * A fixed-size button that paints itself: a rounded surface, raised while pressed, a gold ring
 * when focused, the face text elided at the right, and a chevron. A click calls popUp, which
 * builds a new self-deleting menu from the current items each time; choosing an entry emits picked
 * with that item's value. pick emits the same signal without any menu. Neither path changes the
 * face; only the owner sets it.
 */
#include "ui/character/MenuPickerButton.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kFocusRingWidthPx = 1.5;

} // namespace

MenuPickerButton::MenuPickerButton(const QString& itemSymbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(itemSymbol)
{
    setFont(Theme::labelFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &MenuPickerButton::popUp);
}

void MenuPickerButton::setFace(const QString& face)
{
    if (face == m_face)
        return;
    m_face = face;
    // sizeHint depends on the face's width, so the layout has to be told as well as the widget
    // repainted.
    updateGeometry();
    update();
}

void MenuPickerButton::setItems(const QList<Item>& items)
{
    // New items show up at the next popUp; a menu that is already open keeps the old entries.
    m_items = items;
}

void MenuPickerButton::popUp()
{
    // Closing deletes the old menu through WA_DeleteOnClose, and m_menu then reads null until it
    // is set to the new one.
    if (m_menu)
        m_menu->close();
    auto* menu = new ThemedMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Item& item : m_items) {
        // Titles come from the server: an ampersand is a character, never a shortcut mark.
        QString title = item.title;
        QAction* action = menu->addEntry(title.replace(QLatin1Char('&'), QStringLiteral("&&")), m_symbol);
        const QString value = item.value;
        // The value is copied into the handler, so it stays correct even if setItems replaces
        // m_items while the menu is open.
        connect(action, &QAction::triggered, this, [this, value] { Q_EMIT picked(value); });
    }
    m_menu = menu;
    // The menu opens at the button's bottom-left corner, mapped to screen coordinates.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void MenuPickerButton::pick(const QString& value)
{
    // A value not in the items emits nothing; if several items share the value, the signal is
    // still emitted only once.
    for (const Item& item : m_items) {
        if (item.value == value) {
            Q_EMIT picked(value);
            return;
        }
    }
}

QSize MenuPickerButton::sizeHint() const
{
    // A pixel of slack: advances are rounded, and the face must never elide at rest.
    const int text = fontMetrics().horizontalAdvance(m_face) + 1;
    // A face 50 px wide gives 8 + 51 + 4 + 10 + 8 = 81 px by 44 px.
    return QSize(kHorizontalPaddingPx + text + kChevronGapPx + kChevronPx + kHorizontalPaddingPx, kMinHeightPx);
}

void MenuPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(shape, isDown() ? Theme::surfaceRaised() : Theme::surface());
    if (hasFocus()) {
        painter.setPen(QPen(Theme::gold(), kFocusRingWidthPx));
        painter.drawPath(shape);
    }
    const QRect inner = rect().adjusted(kHorizontalPaddingPx, 0, -kHorizontalPaddingPx, 0);
    // At 81 px wide the inner box is 65 px, which leaves 65 − 4 − 10 = 51 px for the text, the
    // very width sizeHint reserved.
    const int textWidth = inner.width() - kChevronGapPx - kChevronPx;
    painter.setPen(Theme::textPrimary());
    painter.setFont(font());
    painter.drawText(QRect(inner.left(), 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_face, Qt::ElideRight, textWidth));
    const QPixmap chevron = SymbolIcon::pixmap(QStringLiteral("chevron.down"), QSize(kChevronPx, kChevronPx),
                                               Theme::textSecondary(), devicePixelRatioF());
    // inner.right() is the last pixel column, so adding 1 puts the chevron's right edge flush with
    // the padding; it is centred vertically.
    painter.drawPixmap(QPointF(inner.right() + 1 - kChevronPx, (height() - kChevronPx) / 2.0), chevron);
}
