/*
 * Builds and wires the small shared pieces of the object sheets: labels, thin styled scroll bars
 * and frameless scroll areas, state rows, sheet options, and the swap of the page a scroll area
 * shows. Most are factories with no state of their own. replacePage is the one with an order to
 * keep: when the old page holds keyboard focus, the new page is shown and focused inside the
 * viewport before the old one is taken out, so the focus moves straight to the new page.
 */
#include "ui/sheets/SheetWidgets.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/TabRegions.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace sheetwidgets {

namespace {

// The bar is 8 px thick with a 4 px radius handle, so the handle is a pill; it never gets shorter
// than 24 px.
constexpr int kBarThicknessPx = 8;
constexpr int kMinHandlePx = 24;
constexpr int kStateRowSpacing = 10;

void swapPage(QScrollArea* area, QWidget* page)
{
    // The old page is detached, hidden at once so it does not linger on screen, and deleted later
    // so nothing running inside it is destroyed under it.
    if (QWidget* old = area->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    area->setWidget(page);
}

QString cssColour(const QColor& colour)
{
    // Alpha is written as an integer from 0 to 255.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha());
}

} // namespace

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool wrap)
{
    QLabel* label = makePlainLabel(text, font, colour, parent, Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(wrap);
    // Labels inside buttons draw in the window-text colour too, not the button's.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

QLabel* symbolLabel(const QString& symbolName, int sizePx, const QColor& colour, QWidget* parent, int boxWidth)
{
    auto* label = new QLabel(parent);
    // The pixmap is drawn at the parent's screen scale, or the application's without a parent.
    const qreal scale = parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio();
    label->setPixmap(SymbolIcon::pixmap(symbolName, QSize(sizePx, sizePx), colour, scale));
    label->setAlignment(Qt::AlignCenter);
    // The box is at least as wide as the symbol; a wider column, such as 40 for a 22 px symbol,
    // centres it.
    label->setFixedSize(std::max(boxWidth, sizePx), sizePx);
    return label;
}

void styleScrollBar(QScrollBar* bar, const QColor& handle)
{
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const QString kind = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    const QString thickness = horizontal ? QStringLiteral("height") : QStringLiteral("width");
    const QString length = horizontal ? QStringLiteral("min-width") : QStringLiteral("min-height");
    const QString arrows = horizontal ? QStringLiteral("width") : QStringLiteral("height");
    // For a vertical bar this reads width 8px, handle radius 4px and min-height 24px, with the
    // arrow buttons' height set to 0.
    bar->setStyleSheet(QStringLiteral("QScrollBar:%1 { background: transparent; %2: %3px; margin: 0; }"
                                      "QScrollBar::handle:%1 { background: %4; border-radius: %5px; %6: %7px; }"
                                      "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { %8: 0; }"
                                      "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }")
                           .arg(kind, thickness)
                           .arg(kBarThicknessPx)
                           .arg(cssColour(handle))
                           .arg(kBarThicknessPx / 2)
                           .arg(length)
                           .arg(kMinHandlePx)
                           .arg(arrows));
}

QScrollArea* quietScrollArea(const QColor& handle, const QString& identifier, const QString& accessibleName,
                             QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(identifier);
    area->setAccessibleName(accessibleName);
    area->verticalScrollBar()->setObjectName(identifier + QStringLiteral("_scroll"));
    area->verticalScrollBar()->setAccessibleName(QCoreApplication::translate("SheetWidgets", "Scroll"));
    area->horizontalScrollBar()->setObjectName(identifier + QStringLiteral("_scroll_sideways"));
    area->horizontalScrollBar()->setAccessibleName(QCoreApplication::translate("SheetWidgets", "Scroll sideways"));
    area->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's size, so it wraps to the width.
    area->setWidgetResizable(true);
    // Neither the area nor its viewport fills a background, so the sheet shows through.
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    styleScrollBar(area->verticalScrollBar(), handle);
    styleScrollBar(area->horizontalScrollBar(), handle);
    return area;
}

QWidget* stateRow(QWidget* lead, QLabel* text, const QString& identifier, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(identifier);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kStateRowSpacing);
    // The row takes over both widgets; its accessible name is the label's text when the row is
    // built.
    lead->setParent(row);
    text->setParent(row);
    layout->addWidget(lead, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    row->setAccessibleName(text->text());
    return row;
}

SheetOptions objectSheetOptions(const QString& identifier, SheetHeights heights, int preferredWidthPx)
{
    SheetOptions options;
    options.identifier = identifier;
    options.heights = heights;
    // Object sheets show neither a close nor a detent button; they close by their own Done.
    options.showsCloseButton = false;
    options.showsDetentButton = false;
    options.preferredWidthPx = preferredWidthPx;
    return options;
}

void dismissSheetOf(const QWidget* widget)
{
    // A widget outside any sheet does nothing.
    if (Sheet* sheet = Sheet::containing(widget))
        sheet->dismiss();
}

void replacePage(QScrollArea* area, QWidget* page, QWidget* fallback)
{
    QWidget* old = area->widget();
    QWidget* focus = QApplication::focusWidget();
    // Only a focus widget inside the old page calls for the careful path; otherwise the pages swap
    // directly.
    const bool hadFocus = old && focus && old->isAncestorOf(focus);
    if (!hadFocus) {
        swapPage(area, page);
        return;
    }
    // The new page shows before the old one hides, so the focus can go straight to it.
    page->setParent(area->viewport());
    page->show();
    QWidget* target = nullptr;
    // A widget of the same object name in the new page is tried first, so a rebuilt page keeps
    // focus on the matching control.
    if (!focus->objectName().isEmpty())
        target = page->findChild<QWidget*>(focus->objectName());
    // Failing that, the fallback is used, but only when it is a tab stop within its own parent.
    if (!tabregions::isTabStop(target, page))
        target = fallback && tabregions::isTabStop(fallback, fallback->parentWidget()) ? fallback : nullptr;
    if (!target) {
        // Last, the first tab stop found among the page's children takes it.
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (tabregions::isTabStop(child, page)) {
                target = child;
                break;
            }
        }
    }
    // With no target nothing is focused here before the old page goes.
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    swapPage(area, page);
}

} // namespace sheetwidgets
