/*
 * Builds the quest sheet's content: a column holding one body widget, which is rebuilt from
 * scratch each time the world's quest records or daily objective change. The body is either the
 * empty-state notice or a scrolling list made from QuestLogContent sections. present wraps a new
 * view in a sheet on the given host. On its first show the view sends each refresh command once
 * through the sender, passing player-origin commands through the world's sendOwn. With no world,
 * the view shows the empty state and never rebuilds.
 */
#include "ui/game/QuestLogView.h"

#include "ui/game/QuestLogContent.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kListWidthPx = 480;

// A fixed frame width keeps the symbols of all rows in one column whatever the glyph; the pixmap
// is rendered at the label's device pixel ratio.
QLabel* symbolLabel(const QString& symbol, const QColor& colour, int framePx, int symbolPx)
{
    auto* label = new QLabel;
    label->setFixedWidth(framePx);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setPixmap(SymbolIcon::pixmap(symbol, QSize(symbolPx, symbolPx), colour, label->devicePixelRatioF()));
    return label;
}

QFont rowTitleFont()
{
    QFont font = Theme::headlineFont();
    font.setPixelSize(16);
    return font;
}

QWidget* rowWidget(const QuestLogContent::Row& row)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("quest_row"));
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(QuestLogView::kRowSpacingPx);
    // The daily row never has a detail, so its symbol is centred on its single line; quest rows
    // pin the symbol to the top, beside the title.
    const bool centred = row.id == QStringLiteral("daily");
    line->addWidget(symbolLabel(row.symbol, row.symbolColour, QuestLogView::kSymbolFramePx, QuestLogView::kSymbolPx),
                    0, centred ? Qt::AlignVCenter : Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // A done daily goal's title is drawn at 0.6 opacity instead of 0.92.
    QLabel* title = makePlainLabel(row.title, rowTitleFont(),
                                   Theme::withOpacity(Qt::white, row.dimmed ? 0.6 : 0.92), nullptr,
                                   Qt::AlignLeft | Qt::AlignTop);
    title->setObjectName(QStringLiteral("quest_title"));
    text->addWidget(title);
    if (row.hasDetail) {
        QLabel* detail = makePlainLabel(row.detail, Theme::calloutFont(), Theme::withOpacity(Qt::white, 0.6), nullptr,
                                        Qt::AlignLeft | Qt::AlignTop);
        detail->setObjectName(QStringLiteral("quest_detail"));
        text->addWidget(detail);
    }
    line->addLayout(text, 1);
    if (row.showsDone) {
        QLabel* done = makePlainLabel(QObject::tr("Done"), Theme::captionStrongFont(), Theme::positive(), nullptr,
                                      Qt::AlignRight | Qt::AlignVCenter);
        done->setObjectName(QStringLiteral("quest_daily_done"));
        line->addWidget(done, 0, Qt::AlignVCenter);
    }
    return widget;
}

} // namespace

QuestLogView::QuestLogView(WorldState* world, Sender sender, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_sender(std::move(sender))
{
    setObjectName(QStringLiteral("quest_log"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Both optionals are empty without a world, so isEmpty is true and rebuild builds the empty
    // state; buildList, which reads m_world without a check, is not reached. Nothing is bound, so
    // the view never changes.
    if (!world) {
        rebuild();
        return;
    }
    ::bind(world->characterQuests, this, [this](const auto&) { rebuild(); });
    world->dailyObjective.observeStored(this, [this](const auto&) { rebuild(); });
}

Sheet* QuestLogView::present(SheetHost* host, WorldState* world, Sender sender)
{
    if (!host)
        return nullptr;
    SheetOptions options;
    options.identifier = QStringLiteral("quest_log_sheet");
    options.title = tr("Quests");
    options.heights = SheetHeights::MediumAndLarge;
    return host->present(new QuestLogView(world, std::move(sender)), options);
}

bool QuestLogView::showsEmptyState() const
{
    return m_body && m_body->objectName() == QStringLiteral("quest_empty");
}

QSize QuestLogView::sizeHint() const
{
    // Width is fixed at the list width; height is at least 240 px, or the body's own hint when
    // that is taller.
    return {kListWidthPx, m_body ? std::max(240, m_body->sizeHint().height()) : 240};
}

void QuestLogView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each sheet is a new view, so each appearance asks once.
    if (m_refreshed || !m_sender)
        return;
    m_refreshed = true;
    for (const QuestLogContent::Refresh& refresh : QuestLogContent::refreshCommands()) {
        // The sheet shows the answers; read out as news they would say it all again (the
        // processor knows that of a background refresh by itself).
        const auto send = [this, &refresh](const QString& line) { m_sender(line, refresh.origin); };
        // Automatic-origin commands, and every command when there is no world, go straight to the
        // sender. Player-origin ones are handed to the world's sendOwn together with the send
        // callback.
        if (m_world && refresh.origin != CommandOrigin::automatic)
            m_world->sendOwn(refresh.command, send);
        else
            send(refresh.command);
    }
}

void QuestLogView::rebuild()
{
    if (m_body) {
        // The old body is removed and deleted first, so the column only ever holds one body.
        m_column->removeWidget(m_body);
        delete m_body;
    }
    const auto& quests = m_world ? m_world->characterQuests.get() : std::optional<CharacterQuests> {};
    const auto& daily = m_world ? m_world->dailyObjective.get() : std::optional<DailyObjective> {};
    // For example, a daily objective with no quest record still builds the list, holding only the
    // Today's Goal section.
    m_body = QuestLogContent::isEmpty(quests, daily) ? buildEmptyState() : buildList();
    m_column->addWidget(m_body);
    m_body->show(); // a layout shows new children only on the next turn
    updateGeometry();
}

QWidget* QuestLogView::buildEmptyState()
{
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("quest_empty"));
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(symbolLabel(QStringLiteral("scroll"), Theme::withOpacity(Qt::white, 0.4), 40, 40), 0,
                      Qt::AlignHCenter);
    column->addWidget(makePlainLabel(tr("No quests yet."), Theme::bodyFont(), Theme::withOpacity(Qt::white, 0.6)));
    column->addWidget(makePlainLabel(tr("Talk to characters around town to pick one up."), Theme::calloutFont(),
                                     Theme::withOpacity(Qt::white, 0.6)));
    column->addStretch(1);
    return empty;
}

QWidget* QuestLogView::buildList()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("quest_journal_list"));
    scroll->setAccessibleName(tr("Quest journal"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list tracks the viewport's width and the horizontal bar stays off, so rows fit the
    // sheet's width and only scroll vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport stays unpainted so the sheet's background shows behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(8);
    const auto& quests = m_world->characterQuests.get();
    const auto& daily = m_world->dailyObjective.get();
    for (const QuestLogContent::Section& section : QuestLogContent::sections(quests, daily)) {
        auto* header = new MUDSectionHeader(section.title);
        header->setObjectName(section.identifier);
        // The 6 px are added on top of the column's 8 px spacing, setting each header further from
        // the group above it.
        column->addSpacing(6);
        column->addWidget(header);
        auto* group = new PanelGroup;
        for (const QuestLogContent::Row& row : section.rows)
            group->addRow(rowWidget(row));
        column->addWidget(group);
    }
    // The stretch keeps a short list at the top of the sheet.
    column->addStretch(1);
    scroll->setWidget(list);
    list->setAutoFillBackground(false); // setWidget turned it on
    return scroll;
}
