#include "ui/signin/ServerMenuRow.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WrappedLines.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kIconPx = 24;
constexpr qreal kCornerRadius = 12;
constexpr qreal kFillOpacity = 0.08;
constexpr qreal kHoverFillOpacity = 0.12;
constexpr qreal kPressedFillOpacity = 0.16;
constexpr qreal kBorderOpacity = 0.15;
// The narrowest label column a row asks for; below it the row is wider than its place.
constexpr int kMinLabelPx = 48;

} // namespace

ServerMenuRow::ServerMenuRow(const ServerMenu::Item& item, QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Theme::subheadlineFont());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    FocusRing::attach(this, kCornerRadius);
    showItem(item);
}

void ServerMenuRow::setItem(const ServerMenu::Item& item)
{
    if (shows(item)) {
        // Only its place among the items moved: nothing to draw again.
        m_item.id = item.id;
        return;
    }
    showItem(item);
}

bool ServerMenuRow::shows(const ServerMenu::Item& item) const
{
    return item.key == m_item.key && item.label == m_item.label;
}

void ServerMenuRow::showItem(const ServerMenu::Item& item)
{
    m_item = item;
    m_measuredWidth = -1;
    m_naturalLabelWidth = -1;
    setObjectName(QStringLiteral("servermenu_option_") + item.key);
    setAccessibleName(item.label.isEmpty() ? item.key : item.key + QStringLiteral(") ") + item.label);
    setText(item.label);
    updateGeometry();
    update();
}

void ServerMenuRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_measuredWidth = -1;
        m_naturalLabelWidth = -1;
    }
    QAbstractButton::changeEvent(event);
}

int ServerMenuRow::naturalLabelWidth() const
{
    if (m_naturalLabelWidth < 0)
        m_naturalLabelWidth = fontMetrics().horizontalAdvance(text()) + 1;
    return m_naturalLabelWidth;
}

int ServerMenuRow::labelWidth(int rowWidth) const
{
    return std::max(1, rowWidth - 2 * kPaddingPx - kIconFramePx - kSpacingPx);
}

QStringList ServerMenuRow::linesAt(int rowWidth) const
{
    // Most labels fit on one line: no need to lay them out to know it.
    if (naturalLabelWidth() <= labelWidth(rowWidth))
        return {text()};
    return wrappedLines(text(), font(), labelWidth(rowWidth), 0);
}

QStringList ServerMenuRow::shownLines() const
{
    return linesAt(width());
}

QSize ServerMenuRow::sizeHint() const
{
    const int natural = 2 * kPaddingPx + kIconFramePx + kSpacingPx + naturalLabelWidth();
    return {natural, heightForWidth(natural)};
}

QSize ServerMenuRow::minimumSizeHint() const
{
    // One line high, as a wrapping label asks: the scroll area sizes its content by the
    // height for its real width, and a minimum taken at the narrowest width would stretch
    // that content far below its last row.
    const int narrowest = 2 * kPaddingPx + kIconFramePx + kSpacingPx + kMinLabelPx;
    return {narrowest, oneLineHeight()};
}

int ServerMenuRow::oneLineHeight() const
{
    return 2 * kPaddingPx + std::max(kIconFramePx, fontMetrics().lineSpacing());
}

int ServerMenuRow::heightForWidth(int width) const
{
    // A long menu asks every row at several widths while its scroll bar settles.
    if (width != m_measuredWidth) {
        const auto lines = static_cast<int>(std::max<qsizetype>(1, linesAt(width).size()));
        m_measuredWidth = width;
        m_measuredHeight = 2 * kPaddingPx + std::max(kIconFramePx, lines * fontMetrics().lineSpacing());
    }
    return m_measuredHeight;
}

void ServerMenuRow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ServerMenuRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
    const qreal fill = isDown() ? kPressedFillOpacity : underMouse() ? kHoverFillOpacity : kFillOpacity;
    painter.fillPath(shape, Theme::withOpacity(StandardColor::white(), fill));
    painter.strokePath(shape, QPen(Theme::withOpacity(StandardColor::white(), kBorderOpacity), 1));

    const QRect frame(kPaddingPx, (height() - kIconFramePx) / 2, kIconFramePx, kIconFramePx);
    const QPixmap glyph = SymbolIcon::pixmap(ServerMenu::iconName(m_item), QSize(kIconPx, kIconPx),
                                             ServerMenu::iconColour(m_item), devicePixelRatioF());
    painter.drawPixmap(frame.center() - QPoint(kIconPx / 2, kIconPx / 2) + QPoint(1, 1), glyph);

    // The label's lines as one block, centred beside the icon.
    const QStringList lines = shownLines();
    const int lineHeight = fontMetrics().lineSpacing();
    const int left = frame.right() + 1 + kSpacingPx;
    int top = (height() - static_cast<int>(lines.size()) * lineHeight) / 2;
    painter.setPen(StandardColor::white());
    painter.setFont(font());
    for (const QString& line : lines) {
        painter.drawText(QRect(left, top, labelWidth(width()), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += lineHeight;
    }
}
