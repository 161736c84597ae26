/*
 * Wraps a QDateEdit in a widget that paints the sign-in box behind it and lays a calendar symbol
 * over the edit's drop-down area. The constructor sets up the edit (display format, lowest date, a
 * palette with a transparent base, a stylesheet that removes its own frame and arrow) and styles
 * and names the calendar that pops up from it. resizeEvent then keeps the symbol centred in the
 * drop-down's width and stacked above the edit. date, setDate and setMaximumDate pass straight
 * through to the edit, and focus given to the field is handed on to the edit with the same reason.
 */
#include "ui/signin/DateField.h"

#include "ui/kit/AuthTextField.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

// Shared by the palette's Highlight role and the calendar stylesheet's selection background, so a
// picked day looks the same in both.
constexpr qreal kSelectionOpacity = 0.45;
// Width of the drop-down area at the edit's right end; resizeEvent centres the symbol inside this
// width.
constexpr int kPopupTargetPx = 36;
constexpr int kSymbolPx = 18;
constexpr qreal kLaterDayOpacity = 0.45;
// The earliest date the editor can hold: no practical lower limit.
constexpr int kEarliestYear = 100;

// Takes the palette by value and returns the changed copy, so any role not set here keeps what the
// widget already had. The edit then overrides Base again with transparent.
QPalette darkColours(QPalette colours)
{
    colours.setColor(QPalette::Window, Theme::signInBackground());
    colours.setColor(QPalette::WindowText, Theme::signInText());
    colours.setColor(QPalette::Base, Theme::signInBackground());
    colours.setColor(QPalette::AlternateBase, Theme::withOpacity(Theme::signInText(), AuthTextField::kFillOpacity));
    colours.setColor(QPalette::Text, Theme::signInText());
    colours.setColor(QPalette::Button, Theme::signInBackground());
    colours.setColor(QPalette::ButtonText, Theme::signInText());
    colours.setColor(QPalette::Highlight, Theme::withOpacity(Theme::signInAccent(), kSelectionOpacity));
    colours.setColor(QPalette::HighlightedText, Theme::signInText());
    colours.setColor(QPalette::PlaceholderText, Theme::signInMuted());
    colours.setColor(QPalette::Disabled, QPalette::Text, Theme::signInMuted());
    return colours;
}

// HexArgb writes the colour as #AARRGGBB, so the opacity from Theme::withOpacity survives into the
// stylesheet text.
QString rgba(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

// The drop-down calendar in the sign-in colours: warm dark days, the accent on the
// picked one, weekends like weekdays, later days faint.
void styleCalendar(QCalendarWidget* calendar)
{
    calendar->setPalette(darkColours(calendar->palette()));
    calendar->setGridVisible(false);
    // Placeholders are filled by number, not by order in the text: %1 background, %2 text, %3
    // selected day, %4 hover fill, %5 days the view disables, such as those past the maximum date.
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                       "QCalendarWidget QToolButton { color: %2; background: transparent; border: none;"
                       " padding: 4px 8px; font-weight: 600; }"
                       "QCalendarWidget QToolButton:hover { background: %4; border-radius: 6px; }"
                       "QCalendarWidget QMenu { background: %1; color: %2; }"
                       "QCalendarWidget QSpinBox { background: %1; color: %2; border: none; }"
                       "QCalendarWidget QAbstractItemView { background: %1; color: %2; outline: 0;"
                       " selection-background-color: %3; selection-color: %2; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %5; }")
            .arg(rgba(Theme::signInBackground()), rgba(Theme::signInText()),
                 rgba(Theme::withOpacity(Theme::signInAccent(), kSelectionOpacity)),
                 rgba(Theme::withOpacity(Theme::signInText(), AuthTextField::kFillOpacity)),
                 rgba(Theme::withOpacity(Theme::signInMuted(), kLaterDayOpacity))));
    // The calendar keeps a separate format for Saturday and Sunday; giving both the plain text
    // colour makes weekends look like weekdays.
    QTextCharFormat day;
    day.setForeground(Theme::signInText());
    calendar->setWeekdayTextFormat(Qt::Saturday, day);
    calendar->setWeekdayTextFormat(Qt::Sunday, day);
    QTextCharFormat header;
    header.setForeground(Theme::signInMuted());
    header.setBackground(Theme::signInBackground());
    calendar->setHeaderTextFormat(header);
    // The month arrows are found by the calendar's internal object names; if a lookup fails, that
    // arrow simply keeps its default icon.
    for (const auto& [name, symbol] : {std::pair("qt_calendar_prevmonth", "chevron.left"),
                                       std::pair("qt_calendar_nextmonth", "chevron.right")}) {
        if (auto* arrow = calendar->findChild<QToolButton*>(QString::fromLatin1(name)))
            arrow->setIcon(SymbolIcon::icon(QString::fromLatin1(symbol), Theme::signInAccent()));
    }
}

// The calendar's own controls, named for assistive technology.
void nameCalendarParts(QCalendarWidget* calendar)
{
    // Translated under the DateField context, so these names are grouped with the field's other
    // strings.
    const std::pair<const char*, QString> parts[] = {
        {"qt_calendar_calendarview", DateField::tr("Days of the month")},
        {"qt_calendar_prevmonth", DateField::tr("Previous month")},
        {"qt_calendar_nextmonth", DateField::tr("Next month")},
        {"qt_calendar_monthbutton", DateField::tr("Choose the month")},
        {"qt_calendar_yearbutton", DateField::tr("Choose the year")},
        {"qt_calendar_yearedit", DateField::tr("Year")},
    };
    for (const auto& [name, spoken] : parts) {
        // Any part not found by name is skipped rather than treated as an error.
        if (auto* part = calendar->findChild<QWidget*>(QString::fromLatin1(name)))
            part->setAccessibleName(spoken);
    }
}

} // namespace

DateField::DateField(const QString& identifier, const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_edit = new QDateEdit(this);
    m_edit->setObjectName(identifier);
    m_edit->setAccessibleName(accessibleName);
    // The inner line edit gets the same name, so assistive technology says the same thing when
    // focus is on the text itself.
    if (auto* text = m_edit->findChild<QLineEdit*>())
        text->setAccessibleName(accessibleName);
    m_edit->setFrame(false);
    m_edit->setCalendarPopup(true);
    // Day without leading zero, full month name, four-digit year; typed input is parsed against
    // this same format.
    m_edit->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    // Lowers the edit's default minimum date, so very old dates can be entered.
    m_edit->setMinimumDate(QDate(kEarliestYear, 1, 1));
    m_edit->setFont(Theme::bodyFont());
    QPalette editColours = darkColours(m_edit->palette());
    // A transparent base lets the rounded box drawn in paintEvent show through behind the text.
    editColours.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(editColours);
    // The box is ours: no frame or fill of the style's, and the drop-down's own arrow
    // gives way to the calendar symbol drawn over it.
    m_edit->setStyleSheet(QStringLiteral("QDateEdit { background: transparent; border: none; padding: 0; }"
                                         "QDateEdit::drop-down { border: none; width: %1px; }"
                                         "QDateEdit::down-arrow { image: none; }")
                              .arg(kPopupTargetPx));
    // Stops macOS from drawing its own focus ring around the borderless edit.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The calendar widget is only there because the popup was turned on above.
    QCalendarWidget* calendar = m_edit->calendarWidget();
    // For example, identifier "birth" gives the calendar the name "birth_calendar".
    calendar->setObjectName(identifier + QStringLiteral("_calendar"));
    calendar->setAccessibleName(accessibleName);
    styleCalendar(calendar);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    nameCalendarParts(calendar);
    // No focus proxy: the box would report the field's focus as its own.

    auto* row = new QHBoxLayout(this);
    // The right margin is half the left (16px and 8px), because the drop-down and its symbol
    // already leave room on that side.
    row->setContentsMargins(kHorizontalPaddingPx, 0, kHorizontalPaddingPx / 2, 0);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);

    // Over the drop-down, letting its clicks through to it.
    m_symbol = new QLabel(this);
    // Mouse events pass through the label to the drop-down underneath, so clicking the symbol
    // opens the calendar.
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pixmap is drawn once, at the device pixel ratio the field has when it is built.
    m_symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("calendar"), QSize(kSymbolPx, kSymbolPx),
                                           Theme::signInMuted(), devicePixelRatioF()));
    m_symbol->setFixedSize(kSymbolPx, kSymbolPx);
}

void DateField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect edit = m_edit->geometry();
    // Centres the 18px symbol in the 36px drop-down: if the edit's right edge is x=299, then 300 −
    // (36+18)/2 = 273, so the symbol spans 273–290 with its middle at 282, the middle of 264–299.
    // With a height of 52, y = (52−18)/2 = 17.
    m_symbol->move(edit.right() + 1 - (kPopupTargetPx + kSymbolPx) / 2, (height() - kSymbolPx) / 2);
    // Keeps the label on top of the edit after the layout moves things.
    m_symbol->raise();
}

QDate DateField::date() const
{
    return m_edit->date();
}

void DateField::setDate(const QDate& date)
{
    m_edit->setDate(date);
}

void DateField::setMaximumDate(const QDate& date)
{
    m_edit->setMaximumDate(date);
}

void DateField::focusInEvent(QFocusEvent* event)
{
    // The base handler is not called; the edit takes focus and keeps the original reason (Tab,
    // mouse and so on).
    m_edit->setFocus(event->reason());
}

void DateField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The shared sign-in box fills the whole widget; the edit and symbol sit on top of it.
    AuthTextField::paintBox(painter, QRectF(rect()));
}
