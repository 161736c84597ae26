/*
 * Shows the roster sections as a header with "Done" above a scrolling list. The list is rebuilt by
 * setRoster: a section header, then one flat button per row. Pressing "Done" emits
 * dismissRequested, and tapping a row emits examineRequested with the row's examine text. sizeHint
 * reads the stored sections, so setRoster asks the layout to query it again after each rebuild.
 */
#include "ui/scene/RoomRosterSheet.h"

#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderPx = 32;
constexpr int kSectionGapPx = 14;
constexpr int kHeaderGapPx = 6;
constexpr int kRowPaddingPx = 12;
// The size hint counts at most this many lines, section headers included; longer rosters scroll.
constexpr int kMaxRowsShown = 9;

// Copies the widget's palette and changes a single role, so the other colours are kept.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

// Button text treats "&" as a shortcut mark; outside names must show it as it is.
QString literal(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString rowStyle()
{
    // Colours are written as hex ARGB so the style sheet keeps each one's alpha.
    return QStringLiteral("QPushButton { text-align: left; padding: 0 %1px; border: none; border-radius: 8px;"
                          " background: %2; color: %3; }"
                          " QPushButton:hover { background: %4; }"
                          " QPushButton:focus { border: 1px solid %5; }")
        .arg(kRowPaddingPx)
        .arg(Theme::surfaceRaised().name(QColor::HexArgb), Theme::textPrimary().name(QColor::HexArgb),
             Theme::goldWash().name(QColor::HexArgb), Theme::gold().name(QColor::HexArgb));
}

} // namespace

RoomRosterSheet::RoomRosterSheet(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("room_roster"));
    setAccessibleName(tr("In this room"));

    auto* title = new QLabel(tr("In this room"), this);
    title->setFont(Theme::subheadlineFont());
    setColour(title, QPalette::WindowText, Theme::textPrimary());

    m_done = new QPushButton(tr("Done"), this);
    m_done->setObjectName(QStringLiteral("roster_done"));
    m_done->setAccessibleName(tr("Done"));
    m_done->setFlat(true);
    m_done->setFont(Theme::captionStrongFont());
    m_done->setCursor(Qt::PointingHandCursor);
    setColour(m_done, QPalette::ButtonText, Theme::positive());
    // The click is forwarded signal to signal, so "Done" itself never closes anything.
    connect(m_done, &QPushButton::clicked, this, &RoomRosterSheet::dismissRequested);

    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(m_done);

    // m_list has no parent here; setWidget on the scroll area below takes it over.
    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("roster_list"));
    scroll->setAccessibleName(tr("Everything in this room"));
    scroll->setWidget(m_list);
    // A resizable widget follows the viewport's width, and with the horizontal bar off, long
    // labels do not scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSectionGapPx);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);
}

void RoomRosterSheet::setRoster(const QList<RoomRoster::Section>& sections)
{
    // An equal roster is not rebuilt. The count check still lets the first call build even when it
    // is empty: m_sections starts empty, and the added stretch makes the count non-zero
    // afterwards.
    if (sections == m_sections && m_rows->count() > 0)
        return;
    m_sections = sections;
    // takeAt returns null once the layout is empty, which ends the loop. Spacer items have no
    // widget and are freed with their item. Row widgets go through deleteLater, so they are
    // deleted once control returns to the event loop.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const RoomRoster::Section& section : sections) {
        auto* header = new MUDSectionHeader(section.title, m_list);
        // The count includes earlier spacers and widgets, so only sections after the first get a
        // gap above their header.
        m_rows->addSpacing(m_rows->count() > 0 ? kSectionGapPx : 0);
        m_rows->addWidget(header);
        m_rows->addSpacing(kHeaderGapPx);
        for (const RoomRoster::Row& row : section.rows)
            m_rows->addWidget(makeRow(row, m_list));
    }
    // The trailing stretch keeps rows packed at the top when they fill less than the scroll area.
    m_rows->addStretch(1);
    // The size hint depends on the new sections, so the parent layout is told to ask for it again.
    updateGeometry();
}

QPushButton* RoomRosterSheet::makeRow(const RoomRoster::Row& row, QWidget* parent)
{
    // The label is escaped only for display; the accessible name keeps the raw text.
    auto* button = new QPushButton(literal(row.label), parent);
    button->setObjectName(row.identifier);
    button->setAccessibleName(row.label);
    button->setAccessibleDescription(tr("Examine"));
    button->setIcon(SymbolIcon::icon(row.symbol, Theme::gold()));
    button->setIconSize(QSize(kIconPx, kIconPx));
    button->setFont(Theme::calloutFont());
    button->setMinimumHeight(kRowHeightPx);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(rowStyle());
    // The lambda keeps its own copy, because row is a reference into the caller's list and does
    // not outlive this call.
    const QString examine = row.examine;
    // Using the sheet as the context drops this connection when the sheet is destroyed.
    connect(button, &QPushButton::clicked, this, [this, examine] { Q_EMIT examineRequested(examine); });
    return button;
}

QSize RoomRosterSheet::sizeHint() const
{
    qsizetype rows = 0;
    for (const RoomRoster::Section& section : m_sections)
        rows += section.rows.size() + 1;
    const int shown = static_cast<int>(std::min<qsizetype>(rows, kMaxRowsShown));
    // Each line takes its row height plus the layout's 2 px spacing. For example, 2 players and 3
    // characters give 3 + 4 = 7 lines, and 32 + 14 + 7 * 42 + 28 = 368 px high.
    return {kWidthPx, kHeaderPx + kSectionGapPx + shown * (kRowHeightPx + 2) + 2 * kSectionGapPx};
}
