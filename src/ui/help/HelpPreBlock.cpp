/*
 * Shows preformatted text in a rounded surface box. The label sits in a scroll area that does not
 * resize it, so each line keeps its natural width and scrolls sideways. The widget has no layout:
 * resizeEvent sizes the scroll area by hand, and heightForWidth adds the scroll bar's height only
 * when the text is wider than the offered width. The widget paints the box itself, while the
 * viewport and label leave their backgrounds unfilled.
 */
#include "ui/help/HelpPreBlock.h"

#include "ui/help/HelpLook.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

HelpPreBlock::HelpPreBlock(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_text(new QLabel(text))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Theme::monoFont());
    // The padding lives in the label's margins, so the label's size hint already includes it.
    m_text->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    // Selectable, so that a command shown here can be copied into the command field.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setObjectName(QStringLiteral("help_pre_text"));
    m_text->setAccessibleName(text);
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::WindowText, Theme::textPrimary());
    // A transparent window colour keeps the label from covering the rounded box behind it.
    colours.setColor(QPalette::Window, Qt::transparent);
    m_text->setPalette(colours);

    m_scroll->setObjectName(QStringLiteral("help_pre_scroll"));
    m_scroll->setAccessibleName(tr("Preformatted text"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Vertical scrolling is off; the full height comes from heightForWidth instead.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With resizing off, the label keeps its natural width, and a wider line scrolls rather than
    // wraps.
    m_scroll->setWidgetResizable(false);
    m_scroll->horizontalScrollBar()->setObjectName(QStringLiteral("help_pre_scrollbar"));
    m_scroll->horizontalScrollBar()->setAccessibleName(tr("Scroll sideways"));
    scrollbarstyle::apply(m_scroll->horizontalScrollBar());
    m_scroll->setWidget(m_text);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_text->setAutoFillBackground(false);
    // The scroll area will not size the label, so it takes its natural size here.
    m_text->adjustSize();

    // No layout: a layout would answer the page's height-for-width question in place of
    // heightForWidth() below.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int HelpPreBlock::heightForWidth(int width) const
{
    const int textHeight = m_text->sizeHint().height();
    // Example: text 500 px wide offered 400 px gets the scroll bar's hinted height added; offered
    // 600 px, the height is the text's alone.
    const bool scrolls = m_text->sizeHint().width() > width;
    return textHeight + (scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0);
}

QSize HelpPreBlock::sizeHint() const
{
    return m_text->sizeHint();
}

QSize HelpPreBlock::minimumSizeHint() const
{
    // A long line scrolls instead of widening the page.
    return QSize(2 * kPaddingPx, m_text->sizeHint().height());
}

void HelpPreBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With no layout, the scroll area must be fitted to the widget on every resize.
    m_scroll->setGeometry(rect());
    // Whether the scroll bar shows depends on the width; the height follows it.
    updateGeometry();
}

void HelpPreBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A transparent border makes paintBox fill the box without an outline.
    helplook::paintBox(painter, QRectF(rect()), kCornerRadiusPx, Theme::surface(), Qt::transparent);
}
