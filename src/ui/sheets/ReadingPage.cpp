/*
 * Builds the reading page as a column with one widget per text line. Lines that
 * readingrules::lineCommand turns into a command become ReadingCommandRow buttons wired to the
 * callback. All other lines become ReadingLine labels, which accessibility reports as paragraphs
 * through a factory installed the first time a ReadingLine is constructed.
 */
#include "ui/sheets/ReadingPage.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/ReadingPalette.h"
#include "ui/sheets/ReadingRules.h"
#include "ui/sheets/SheetWidgets.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kHoverOpacity = 0.1;
constexpr qreal kPressedOpacity = 0.2;
constexpr qreal kRowRadiusPx = 4.0;
// The wash reaches a little past the text on both sides.
constexpr int kWashOverhangPx = 4;

QAccessibleInterface* readingLineAccessible(const QString& className, QObject* object)
{
    // Matches only widgets of class ReadingLine; returning null leaves every other object to the
    // default interfaces.
    if (className == QLatin1String("ReadingLine") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Paragraph);
    return nullptr;
}

} // namespace

ReadingLine::ReadingLine(const QString& line, QWidget* parent)
    : QLabel(line.isEmpty() ? QStringLiteral(" ") : line, parent)
{
    // The static initializer runs once per process, so the factory is installed once however many
    // lines are built.
    static const bool s_installed = [] {
        QAccessible::installFactory(readingLineAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
    setObjectName(QStringLiteral("reading_body"));
    // A line of only white space is announced as "Blank line" rather than as nothing.
    setAccessibleName(line.trimmed().isEmpty() ? tr("Blank line") : line.trimmed());
    // Made while the widget was still a plain label, a cached interface is a label's.
    if (QAccessible::isActive()) {
        QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(this);
        // Dropping the stale interface makes the next query go through the factory and get the
        // Paragraph role.
        if (cached && cached->role() != QAccessible::Paragraph)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}

ReadingCommandRow::ReadingCommandRow(const QString& line, const QString& command, QWidget* parent)
    : QAbstractButton(parent)
    , m_command(command)
{
    setObjectName(QStringLiteral("reading_command"));
    setText(line);
    // A blank line falls back to its command as the spoken name; the command is always the
    // description and the tooltip.
    setAccessibleName(text().trimmed().isEmpty() ? command : text().trimmed());
    setAccessibleDescription(command);
    PlainToolTip::set(this, command);
    setFont(readingpalette::pageFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // paintEvent draws the text inside contentsRect, which these margins inset, and sizeHint adds
    // the same 2 × 4 px.
    setContentsMargins(kWashOverhangPx, 0, kWashOverhangPx, 0);
}

QSize ReadingCommandRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2 * kWashOverhangPx, metrics.height());
}

void ReadingCommandRow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor& ink = readingpalette::commandInk();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed wins over hover: the ink wash is 20% while the row is down and 10% while it is only
    // hovered.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(ink, isDown() ? kPressedOpacity : kHoverOpacity));
        painter.drawRoundedRect(box, kRowRadiusPx, kRowRadiusPx);
    }
    // Focus adds a 1 px outline in the command ink on the same half-pixel inset box.
    if (hasFocus()) {
        painter.setPen(QPen(ink, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kRowRadiusPx, kRowRadiusPx);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void ReadingCommandRow::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter with no modifiers clicks the row. Any other key, Space included, goes to
    // QAbstractButton's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

ReadingPage::ReadingPage(const QStringList& lines, CommandCallback onCommand, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reading_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The page keeps its natural size; the scroll area around it scrolls both ways.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    const QFont font = readingpalette::pageFont();
    for (const QString& line : lines) {
        // An empty line is one space, so that it keeps its height.
        const QString shown = line.isEmpty() ? QStringLiteral(" ") : line;
        QWidget* row = nullptr;
        if (const std::optional<QString> command = readingrules::lineCommand(line)) {
            auto* button = new ReadingCommandRow(shown, *command, this);
            // The lambda keeps its own copy of the command, and an empty callback makes the click
            // do nothing.
            connect(button, &QAbstractButton::clicked, this, [onCommand, command = *command] {
                if (onCommand)
                    onCommand(command);
            });
            row = button;
        } else {
            // The label gets the raw line; ReadingLine itself turns an empty line into one space.
            auto* label = new ReadingLine(line, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setFont(font);
            setLabelColour(label, readingpalette::ink());
            label->setForegroundRole(QPalette::WindowText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Same margins as the command rows, so plain text and command text start at the same
            // x.
            label->setContentsMargins(kWashOverhangPx, 0, kWashOverhangPx, 0);
            row = label;
        }
        column->addWidget(row);
        m_rows.append(row);
    }
    // The stretch takes any leftover height, keeping the rows at the top.
    column->addStretch(1);
}
