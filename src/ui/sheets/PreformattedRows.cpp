/*
 * Builds one Qt widget for each block of a PreformattedDocument, in the colours and faces of a
 * PreformattedPalette. makePreformattedBlock picks the builder by block kind and names the widget
 * with preformattedrules::identifier. A command row becomes a focusable button that calls
 * onCommand only when isTappable allows it, and a plain rounded panel otherwise. Monospace blocks
 * go into a scroll area that keeps the lines at their natural width and asks for the extra height
 * of a horizontal bar only when that width does not fit.
 */
#include "ui/sheets/PreformattedRows.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/SheetWidgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

using Block = PreformattedDocument::Block;

namespace {

constexpr qreal kRowRadius = 8.0;
constexpr int kRowHorizontalPadding = 10;
constexpr int kCommandRowVerticalPadding = 7;
constexpr int kPairRowVerticalPadding = 6;
constexpr int kRowSpacing = 8;
constexpr int kPairMinimumGap = 12;
constexpr int kHeadingPadding = 2;
constexpr int kMonospacePadding = 4;
constexpr int kIconSize = 15;
constexpr qreal kHoverOpacity = 0.11;
constexpr qreal kPressedOpacity = 0.22;
constexpr qreal kScrollHandleOpacity = 0.5;

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent, bool wrap = true)
{
    auto* label = new QLabel(parent);
    // Server text: shown as written, never read as mark-up.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    // Inside a button a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    label->setWordWrap(wrap);
    // Labels let mouse events through, so a click on the text of a command row reaches the button
    // underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Icon, command, description and the space that makes the row fill the width.
void fillCommandRow(QWidget* row, const Block& block, const PreformattedPalette& palette, bool tappable)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowHorizontalPadding, kCommandRowVerticalPadding, kRowHorizontalPadding,
                               kCommandRowVerticalPadding);
    layout->setSpacing(kRowSpacing);

    const QFont commandFont = preformattedfonts::command();
    auto* icon = new QLabel(row);
    const QColor iconColor = tappable ? palette.accent : palette.secondary;
    const QString symbol = tappable ? QStringLiteral("chevron.right.circle.fill") : QStringLiteral("keyboard");
    icon->setPixmap(SymbolIcon::pixmap(symbol, QSize(kIconSize, kIconSize), iconColor, row->devicePixelRatioF()));
    // As tall as the first line, so the icon sits on the command's line.
    icon->setFixedHeight(QFontMetrics(commandFont).height());
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignTop);

    layout->addWidget(textLabel(block.command, commandFont, palette.accent, row, false), 0, Qt::AlignTop);
    // A non-empty description takes the spare width; otherwise a stretch does, which keeps the
    // command at the left edge.
    if (block.description && !block.description->isEmpty())
        layout->addWidget(textLabel(*block.description, preformattedfonts::detail(), palette.secondary, row), 1, Qt::AlignTop);
    else
        layout->addStretch(1);
}

QWidget* commandRow(const Block& block, const PreformattedPalette& palette,
                    const std::function<void(const QString&)>& onCommand, QWidget* parent)
{
    if (!preformattedrules::isTappable(block)) {
        auto* row = new RoundedPanel(palette.rowBackground, QColor(), kRowRadius, parent);
        fillCommandRow(row, block, palette, false);
        return row;
    }
    auto* button = new PreformattedCommandButton(palette, parent);
    button->setAccessibleName(block.command);
    button->setAccessibleDescription(block.description.value_or(QString()));
    fillCommandRow(button, block, palette, true);
    // The lambda holds its own copies of the command and the callback, and uses the button as its
    // context, so the connection ends with the button; an empty onCommand makes a click do
    // nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, [onCommand, command = block.command] {
        if (onCommand)
            onCommand(command);
    });
    return button;
}

QWidget* keyValueRow(const Block& block, const PreformattedPalette& palette, QWidget* parent)
{
    auto* row = new RoundedPanel(palette.rowBackground, QColor(), kRowRadius, parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowHorizontalPadding, kPairRowVerticalPadding, kRowHorizontalPadding,
                               kPairRowVerticalPadding);
    // With zero spacing, the key and value are separated only by the fixed 12-pixel gap.
    layout->setSpacing(0);
    layout->addWidget(textLabel(block.key, preformattedfonts::detail(), palette.secondary, row, false), 0, Qt::AlignTop);
    layout->addSpacing(kPairMinimumGap);
    QLabel* value = textLabel(block.value, preformattedfonts::value(), palette.text, row);
    // The value takes the remaining width with stretch 1 and sits right-aligned, wrapping when it
    // is long, while the key never wraps.
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(value, 1, Qt::AlignTop);
    return row;
}

QWidget* listItemRow(const Block& block, const PreformattedPalette& palette, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    layout->addWidget(textLabel(preformattedrules::listNumberText(block.index), preformattedfonts::listNumber(),
                                palette.accent, row, false),
                      0, Qt::AlignTop);
    layout->addWidget(textLabel(block.text, preformattedfonts::paragraph(), palette.text, row), 1, Qt::AlignTop);
    return row;
}

// A slim bar in the palette's secondary colour, so a dark sheet or a parchment page
// does not get the desktop's light default.
void styleScrollBar(QScrollBar* bar, const PreformattedPalette& palette)
{
    // The handle is drawn at half of the secondary colour's own opacity: a fully opaque secondary
    // gives a handle at 0.5.
    sheetwidgets::styleScrollBar(bar, Theme::withOpacity(palette.secondary, palette.secondary.alphaF() * kScrollHandleOpacity));
}

QWidget* centredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = textLabel(text, font, color, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

namespace preformattedrules {

bool isTappable(const Block& block)
{
    // A command containing "<", such as "look <target>", is shown as a reference row instead of a
    // button.
    return block.kind == Block::Kind::commandRow && !block.command.contains(u'<');
}

QString identifier(const Block& block)
{
    switch (block.kind) {
    case Block::Kind::heading:
        return QStringLiteral("pre_heading");
    case Block::Kind::signLine:
        return QStringLiteral("pre_sign_line");
    case Block::Kind::paragraph:
        return QStringLiteral("pre_paragraph");
    case Block::Kind::commandRow:
        return isTappable(block) ? QStringLiteral("pre_command_row") : QStringLiteral("pre_command_ref");
    case Block::Kind::keyValue:
        return QStringLiteral("pre_kv_row");
    case Block::Kind::listItem:
        return QStringLiteral("pre_list_item");
    case Block::Kind::monospace:
        return QStringLiteral("pre_monospace");
    }
    return {};
}

QString listNumberText(int index)
{
    // The number is passed through translation as "%1.", so index 3 gives "3." unless a
    // translation changes the pattern.
    return QCoreApplication::translate("PreformattedView", "%1.").arg(index);
}

} // namespace preformattedrules

RoundedPanel::RoundedPanel(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_border(border)
    , m_radius(radius)
{
}

void RoundedPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting the rectangle by half a pixel centres the 1-pixel pen on pixels, so the outline is
    // neither blurred nor clipped at the edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An invalid colour, such as the default QColor() that the rows pass, means the panel has no
    // outline.
    painter.setPen(m_border.isValid() ? QPen(m_border, 1.0) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

PreformattedCommandButton::PreformattedCommandButton(const PreformattedPalette& palette, QWidget* parent)
    : QAbstractButton(parent)
    , m_palette(palette)
{
    // WA_Hover makes the widget repaint when the pointer enters or leaves, which paintEvent needs
    // for underMouse().
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PreformattedCommandButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_palette.rowBackground);
    painter.drawRoundedRect(box, kRowRadius, kRowRadius);
    // The accent overlay sits on top of the row fill: 11% opacity while hovered, 22% while
    // pressed.
    if (underMouse() || isDown()) {
        painter.setBrush(Theme::withOpacity(m_palette.accent, isDown() ? kPressedOpacity : kHoverOpacity));
        painter.drawRoundedRect(box, kRowRadius, kRowRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(m_palette.accent, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kRowRadius, kRowRadius);
    }
}

void PreformattedCommandButton::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton already clicks on Space; Return and Enter are added here, and all other keys
    // go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

PreformattedMonospaceBlock::PreformattedMonospaceBlock(const QStringList& lines, const PreformattedPalette& palette,
                                                       QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical bar is always off because the block asks for the full height of its lines; only
    // sideways scrolling is offered.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A content widget that the scroll area does not resize keeps its own size, so wide lines
    // scroll instead of being squeezed.
    setWidgetResizable(false);
    horizontalScrollBar()->setObjectName(QStringLiteral("pre_monospace_scroll"));
    horizontalScrollBar()->setAccessibleName(tr("Scroll sideways"));
    styleScrollBar(horizontalScrollBar(), palette);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, kMonospacePadding, 0, kMonospacePadding);
    column->setSpacing(0);
    // Lines keep their natural width: they never wrap or shorten.
    column->setSizeConstraint(QLayout::SetFixedSize);
    const QFont font = preformattedfonts::monospace();
    for (const QString& line : lines) {
        // An empty line is one space so that it keeps its height.
        column->addWidget(textLabel(line.isEmpty() ? QStringLiteral(" ") : line, font, palette.text, content, false));
    }
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height for width lets the layout ask for the extra height of the horizontal bar at each
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PreformattedMonospaceBlock::barHeight(int width) const
{
    // The bar's height is added only when the content is wider than the given width: 300-pixel
    // lines in a 200-pixel block get the bar's height, and in a 400-pixel block get nothing.
    return widget()->sizeHint().width() > width ? horizontalScrollBar()->sizeHint().height() : 0;
}

QSize PreformattedMonospaceBlock::sizeHint() const
{
    return widget()->sizeHint();
}

QSize PreformattedMonospaceBlock::minimumSizeHint() const
{
    const QSize content = widget()->sizeHint();
    constexpr int kNarrowest = 48;
    // The block can shrink to 48 pixels, or to its content width if that is smaller, and the rest
    // is reached by scrolling; the minimum height includes the bar that this narrow width needs.
    const int width = std::min(content.width(), kNarrowest);
    return QSize(width, content.height() + barHeight(width));
}

int PreformattedMonospaceBlock::heightForWidth(int width) const
{
    return widget()->sizeHint().height() + barHeight(width);
}

void PreformattedMonospaceBlock::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Whether the bar is needed changes the height the block asks for.
    updateGeometry();
}

QWidget* makePreformattedBlock(const Block& block, const PreformattedPalette& palette,
                               const std::function<void(const QString& command)>& onCommand, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (block.kind) {
    case Block::Kind::heading: {
        widget = centredLabel(block.text, preformattedfonts::heading(), palette.heading, parent);
        // The vertical margins add 2 pixels above and below a heading; sign lines get none.
        widget->setContentsMargins(0, kHeadingPadding, 0, kHeadingPadding);
        break;
    }
    case Block::Kind::signLine:
        widget = centredLabel(block.text, preformattedfonts::signLine(), palette.text, parent);
        break;
    case Block::Kind::paragraph:
        widget = textLabel(block.text, preformattedfonts::paragraph(), palette.text, parent);
        break;
    case Block::Kind::commandRow:
        widget = commandRow(block, palette, onCommand, parent);
        break;
    case Block::Kind::keyValue:
        widget = keyValueRow(block, palette, parent);
        break;
    case Block::Kind::listItem:
        widget = listItemRow(block, palette, parent);
        break;
    case Block::Kind::monospace:
        widget = new PreformattedMonospaceBlock(block.lines, palette, parent);
        widget->setAccessibleName(QCoreApplication::translate("PreformattedView", "Preformatted text"));
        break;
    }
    widget->setObjectName(preformattedrules::identifier(block));
    return widget;
}
