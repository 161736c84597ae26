/*
 * Fills the give sheet from the world model's inventory. The constructor binds characterInventory
 * so that each change rebuilds the content, showEvent asks the server for the inventory the first
 * time the sheet is shown, and a row click sends the give command and dismisses the sheet.
 * m_content holds at most one widget at a time: a loading placeholder, an empty note, or a
 * scrolling list of GiveItemRow. That widget is replaced whole on every inventory update rather
 * than edited.
 */
#include "ui/social/GiveItemSheet.h"

#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/Theme.h"
#include "ui/kit/SheetHost.h"
#include "ui/social/GiveItemRow.h"
#include "ui/social/GiveRules.h"
#include "world/WorldState.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

// m_world is a QPointer, so it turns null if the WorldState is destroyed. requestInventory, give
// and the disband-style checks all test it before use.
GiveItemSheet::GiveItemSheet(WorldState& world, QString targetName, QString targetToken, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_targetName(std::move(targetName))
    , m_targetToken(std::move(targetToken))
{
    setObjectName(QStringLiteral("pc_give_content"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::background());
    setPalette(colours);
    setAutoFillBackground(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    ::bind(world.characterInventory, this,
         [this](const std::optional<CharacterInventory>& inventory) { showInventory(inventory); });
}

Sheet* GiveItemSheet::present(SheetHost& host, WorldState& world, const QString& targetName,
                              const QString& targetToken)
{
    SheetOptions options;
    options.identifier = QStringLiteral("pc_give_sheet");
    // The title carries the target's display name, while the command uses the separate token.
    options.title = tr("Give to %1").arg(targetName);
    options.heights = SheetHeights::Medium;
    return host.present(new GiveItemSheet(world, targetName, targetToken), options);
}

void GiveItemSheet::requestInventory()
{
    // The sheet shows the answer; it is no news to read out over it.
    if (m_world)
        m_world->sendOwn(QStringLiteral("inventory"), m_world->sendCommand());
}

void GiveItemSheet::give(const InventoryItem& item)
{
    // The command is sent only when the world still exists and has a send function installed.
    // finished and the dismiss run regardless, so choosing a row always ends the sheet.
    if (m_world && m_world->sendCommand())
        m_world->sendCommand()(giverules::giveCommand(item, m_targetToken));
    Q_EMIT finished();
    // When the widget is not inside a Sheet, only finished is emitted.
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}

void GiveItemSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per presentation: every presentation builds a new sheet.
    if (!m_requested) {
        m_requested = true;
        requestInventory();
    }
}

void GiveItemSheet::showInventory(const std::optional<CharacterInventory>& inventory)
{
    // The old content is deleted before new content is built. Deleting a widget also takes it out
    // of its layout, so the column never holds two.
    delete m_content;
    m_content = nullptr;
    // No inventory yet means loading. An inventory with no "obj" items shows the empty note
    // instead of an empty list.
    if (!inventory) {
        m_content = new SectionLoadingPlaceholder(tr("Loading inventory…"));
        m_content->setObjectName(QStringLiteral("pc_give_loading"));
    } else if (const QList<InventoryItem> items = giverules::giveableItems(inventory); items.isEmpty()) {
        m_content = new SectionEmptyState(tr("You aren't carrying anything to give."), QStringLiteral("bag"));
        m_content->setObjectName(QStringLiteral("pc_give_empty"));
    } else {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("pc_give_list"));
        scroll->setAccessibleName(tr("Items to give"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The viewport, and below it the body, are left unfilled so the Window colour set in the
        // constructor shows through behind the rows.
        scroll->viewport()->setAutoFillBackground(false);
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(kMarginPx, kMarginPx / 2, kMarginPx, kMarginPx);
        rows->setSpacing(kRowSpacingPx);
        for (const InventoryItem& item : items) {
            auto* row = new GiveItemRow(item);
            // The item is captured by value, so each lambda keeps its own copy after the local
            // list is gone.
            connect(row, &GiveItemRow::clicked, this, [this, item] { give(item); });
            rows->addWidget(row);
        }
        // The trailing stretch keeps a short list at the top of the scroll area.
        rows->addStretch(1);
        scroll->setWidget(body);
    body->setAutoFillBackground(false);
        m_content = scroll;
    }
    m_column->addWidget(m_content);
    // Shown now rather than on the next turn, so the sheet never draws an empty frame.
    m_content->show();
}
