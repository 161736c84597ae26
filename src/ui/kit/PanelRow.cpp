/*
 * Builds one row as a horizontal layout whose symbols, texts and badges appear in the order they
 * are added, plus an optional vertical title column that addTitle creates and addDetail extends.
 * setHasActions makes the row a focus target. Hover and focus events then only set state and
 * repaint, and paintEvent draws the wash and ring only for such rows. Right clicks and menu keys
 * all go through requestActions, which emits actionsRequested only while m_hasActions is set.
 */
#include "ui/kit/PanelRow.h"

#include "ui/kit/CapsuleBadge.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal kFocusRingWidthPx = 1.5;
constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// A title with no spaces from the server (a long name) breaks inside its word rather
// than widening the row past a narrow rail: an explicit minimum replaces the one the
// longest word asks for, and the height for a width still counts every line.
void allowNarrow(QLabel* label)
{
    label->setMinimumWidth(1);
}

} // namespace

PanelRow::PanelRow(QWidget* parent)
    : QWidget(parent)
    , m_content(new QHBoxLayout(this))
{
    m_content->setSpacing(kSpacingPx);
    m_content->setContentsMargins(kHorizontalPaddingPx, kVerticalPaddingPx, kHorizontalPaddingPx,
                                  kVerticalPaddingPx);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Rows start outside the Tab chain; only setHasActions(true) puts a row into it.
    setFocusPolicy(Qt::NoFocus);
}

QLabel* PanelRow::addSymbol(const QString& symbolName, const QColor& tint, int frameWidth, int side)
{
    QLabel* symbol = panelstyle::symbolLabel(symbolName, side, tint, frameWidth, this);
    m_content->addWidget(symbol, 0, Qt::AlignVCenter);
    return symbol;
}

QLabel* PanelRow::addText(const QString& text, const QFont& font, const QColor& colour, int stretch)
{
    QLabel* label = makePlainLabel(text, font, colour, this, kTextAlignment);
    m_content->addWidget(label, stretch, Qt::AlignVCenter);
    return label;
}

QLabel* PanelRow::addFixedText(const QString& text, const QFont& font, const QColor& colour, int width)
{
    QLabel* label = makePlainLabel(text, font, colour, this, kTextAlignment);
    label->setFixedWidth(width);
    m_content->addWidget(label, 0, Qt::AlignVCenter);
    return label;
}

QLabel* PanelRow::addTitle(const QString& text, const QFont& font, const QColor& colour)
{
    auto* column = new QWidget(this);
    // Each call makes a new column and replaces m_titleColumn, so later details go under the most
    // recent title.
    m_titleColumn = new QVBoxLayout(column);
    m_titleColumn->setContentsMargins(0, 0, 0, 0);
    m_titleColumn->setSpacing(kDetailSpacingPx);
    QLabel* title = makePlainLabel(text, font, colour, column, kTextAlignment);
    allowNarrow(title);
    m_titleColumn->addWidget(title);
    // Stretch 1 gives the title column the row's spare width, pushing later items to the trailing
    // side.
    m_content->addWidget(column, 1, Qt::AlignVCenter);
    return title;
}

QLabel* PanelRow::addDetail(const QString& text, const QFont& font, const QColor& colour)
{
    // With no title yet, a hidden empty title supplies the column; a hidden widget takes no room
    // in the layout, so the detail sits at the top.
    if (!m_titleColumn)
        addTitle(QString(), font, colour)->hide();
    QLabel* detail = makePlainLabel(text, font, colour, m_titleColumn->parentWidget(), kTextAlignment);
    allowNarrow(detail);
    m_titleColumn->addWidget(detail);
    return detail;
}

CapsuleBadge* PanelRow::addBadge(const QString& text)
{
    auto* badge = new CapsuleBadge(text, this);
    m_content->addWidget(badge, 0, Qt::AlignVCenter);
    return badge;
}

void PanelRow::addStretch()
{
    m_content->addStretch(1);
}

void PanelRow::setHasActions(bool hasActions)
{
    m_hasActions = hasActions;
    // The menu opens on a right click or from the keyboard; a plain click does nothing,
    // so the pointer stays an arrow.
    setFocusPolicy(hasActions ? Qt::StrongFocus : Qt::NoFocus);
    // Repaint so that a row losing its actions drops any wash or ring it was showing.
    update();
}

void PanelRow::requestActions(const QPoint& globalPosition)
{
    if (m_hasActions)
        Q_EMIT actionsRequested(globalPosition);
}

void PanelRow::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignoring the event passes it on to the parent widget, which may offer a menu of its own.
    if (!m_hasActions) {
        event->ignore();
        return;
    }
    // From the keyboard the menu opens at the row's leading edge, under its middle.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : mapToGlobal(QPoint(kHorizontalPaddingPx, height() / 2));
    requestActions(at);
}

void PanelRow::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked so that Enter on the number pad counts as an unmodified key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool opensMenu = key == Qt::Key_Menu
        || (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space))
        || (modifiers == Qt::ShiftModifier && key == Qt::Key_F10);
    if (opensMenu && m_hasActions) {
        requestActions(mapToGlobal(QPoint(kHorizontalPaddingPx, height() / 2)));
        return;
    }
    // Other keys, and every key on a row without actions, go to the base handler and so reach the
    // parent.
    QWidget::keyPressEvent(event);
}

void PanelRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PanelRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PanelRow::focusInEvent(QFocusEvent* event)
{
    // A row reached with Tab scrolls into view.
    for (QWidget* walk = parentWidget(); walk; walk = walk->parentWidget()) {
        // Only the nearest enclosing scroll area scrolls; the loop stops at the first one found.
        if (auto* scroll = qobject_cast<QScrollArea*>(walk)) {
            scroll->ensureWidgetVisible(this);
            break;
        }
    }
    update();
    QWidget::focusInEvent(event);
}

void PanelRow::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PanelRow::paintEvent(QPaintEvent*)
{
    // A row without actions paints nothing at all, leaving the group's card showing through it.
    if (!m_hasActions || (!m_hovered && !hasFocus()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 px inset keeps the wash clear of the card's hairlines and the separators between rows.
    const QRectF inner = QRectF(rect()).adjusted(kHighlightInsetPx, kHighlightInsetPx, -kHighlightInsetPx,
                                                 -kHighlightInsetPx);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::goldWash());
    if (m_hovered)
        painter.drawRoundedRect(inner, kHighlightRadiusPx, kHighlightRadiusPx);
    // A focused row that is not hovered shows the ring without the wash.
    if (hasFocus()) {
        // A pen straddles its path, so the rectangle moves in by half the 1.5 px width (0.75). The
        // radius shrinks by the same amount, 7 − 0.75 = 6.25, so the ring stays concentric with
        // the wash.
        const qreal half = kFocusRingWidthPx / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::gold(), kFocusRingWidthPx));
        painter.drawRoundedRect(inner.adjusted(half, half, -half, -half), kHighlightRadiusPx - half,
                                kHighlightRadiusPx - half);
    }
}
