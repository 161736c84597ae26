/*
 * Shows the inventory section's body from the latest frames. setContent stores the equipment,
 * skips all work while inventory and purse are unchanged, and otherwise asks InventoryRules which
 * page to show. For the list page it rebuilds every row: the purse first, then either a "nothing
 * carried" line or the grouped item rows, numbered in display order. A row whose item has a menu
 * opens an ItemMenu on request. A chosen action becomes command lines from
 * InventoryRules::commands, using the stored equipment, and each line goes out through the Send
 * callback. At most one item menu is kept open at a time.
 */
#include "ui/character/InventorySection.h"

#include "ui/character/CharacterSection.h"
#include "ui/character/ItemMenu.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"

#include <QLabel>
#include <QVBoxLayout>

InventorySection::InventorySection(Send send, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_send(std::move(send))
    , m_pages(new SectionPages(CharacterSections::loadingCaption(CharacterSection::inventory),
                               tr("You aren't carrying anything."), QStringLiteral("bag"), this, scheduler))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);
}

void InventorySection::setContent(const std::optional<CharacterInventory>& inventory,
                                  const std::optional<CharacterEquipment>& equipment,
                                  const std::optional<QString>& purse)
{
    // The equipment only decides what Wield sends; it never changes the rows.
    m_equipment = equipment;
    // m_built makes the first call always pick a page, because freshly made members already
    // compare equal to an absent inventory and purse.
    if (m_built && inventory == m_inventory && purse == m_purse)
        return;
    m_inventory = inventory;
    m_purse = purse;
    m_built = true;
    switch (InventoryRules::body(m_inventory, m_purse)) {
    case InventoryRules::Body::loading: m_pages->showPage(SectionPages::Page::loading); break;
    case InventoryRules::Body::empty: m_pages->showPage(SectionPages::Page::empty); break;
    case InventoryRules::Body::list:
        // The rows are rebuilt before the list page is shown, so the page never appears holding
        // the previous frame's rows.
        rebuildList();
        m_pages->showPage(SectionPages::Page::list);
        break;
    }
}

void InventorySection::rebuildList()
{
    PanelList* list = m_pages->list();
    list->clear();
    // m_itemRows is cleared together with the list so that itemRows() only ever lists the rows now
    // on screen.
    m_itemRows.clear();
    if (m_purse)
        list->addGroup()->addRow(purseRow(*m_purse));
    // Reached when a purse makes the body a list although nothing is carried, so the empty text is
    // drawn as its own group under the purse instead of switching to the empty page.
    if (m_inventory->items.isEmpty()) {
        auto* nothing = new PanelRow;
        nothing->addText(tr("You aren't carrying anything."), Theme::bodyFont(), Theme::textSecondary(), 1);
        nothing->setAccessibleName(tr("You aren't carrying anything."));
        list->addGroup()->addRow(nothing);
        return;
    }
    for (const InventoryRules::Group& group : InventoryRules::groups(*m_inventory)) {
        PanelGroup* card = list->addGroup(group.title);
        for (const InventoryItem& item : group.items) {
            // Numbering continues across groups: two Items rows and one Crafting Supplies row are
            // named 1, 2 and 3.
            PanelRow* row = itemRow(item, static_cast<int>(m_itemRows.size()) + 1);
            m_itemRows.append(row);
            card->addRow(row);
        }
    }
}

PanelRow* InventorySection::purseRow(const QString& purse)
{
    auto* row = new PanelRow;
    row->setObjectName(QStringLiteral("inventory_purse"));
    // The screen reader hears label and amount as one phrase, while sighted users see the amount
    // right-aligned after the stretch.
    row->setAccessibleName(tr("Purse: %1").arg(purse));
    row->addSymbol(QStringLiteral("dollarsign.circle.fill"), Theme::gold());
    row->addText(tr("Purse"), Theme::bodyFont(), Theme::textSecondary());
    row->addStretch();
    row->addText(purse, Theme::monoStrongFont(), Theme::textPrimary())->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

PanelRow* InventorySection::itemRow(const InventoryItem& item, int number)
{
    auto* row = new PanelRow;
    row->setObjectName(QStringLiteral("inventory_item_") + paneltext::plainNumber(number));
    row->setAccessibleName(InventoryRules::rowDescription(item));
    row->addSymbol(InventoryRules::iconName(item.objecttype), Theme::textSecondary());
    row->addTitle(item.title, Theme::bodyFont(), Theme::textPrimary());
    if (const QString badge = InventoryRules::countBadge(item.count); !badge.isEmpty())
        row->addBadge(badge);
    // Markers read under the title: beside it they would squeeze it in a narrow rail.
    if (!item.flags.isEmpty())
        row->addDetail(paneltext::parenthesizedFlags(item.flags), Theme::labelFont(), Theme::gold());
    // The menu is built here only to learn whether it is empty; a non-"obj" item gets no actions
    // flag and no connection.
    const bool hasMenu = !InventoryRules::menu(item).isEmpty();
    row->setHasActions(hasMenu);
    if (hasMenu) {
        row->setAccessibleDescription(tr("Opens the item's actions"));
        // The item is captured by value, so the menu shows the item as it was when the row was
        // built; rows are rebuilt whenever the inventory or purse changes.
        connect(row, &PanelRow::actionsRequested, this,
                [this, item](const QPoint& at) { showMenu(item, at); });
    }
    return row;
}

void InventorySection::showMenu(const InventoryItem& item, const QPoint& globalPosition)
{
    // The old menu deletes itself on close and the QPointer then reads null, which leaves only the
    // new menu open.
    if (m_menu)
        m_menu->close();
    m_menu = ItemMenu::popup(
        InventoryRules::menu(item), QStringLiteral("inventory_action"),
        [this, item](ItemAction action) { perform(action, item); }, this, globalPosition);
}

void InventorySection::perform(ItemAction action, const InventoryItem& item)
{
    // Without a Send callback a chosen action does nothing.
    if (!m_send)
        return;
    // Wield can yield two lines, a "remove" and then the "wield"; they are sent in that order, and
    // the check uses the equipment from the latest setContent.
    for (const QString& line : InventoryRules::commands(action, item, m_equipment))
        m_send(line);
}
