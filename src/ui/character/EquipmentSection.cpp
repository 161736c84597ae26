/*
 * Shows worn equipment through SectionPages, switching between the loading, empty and list pages
 * as frames arrive. setEquipment picks the page through EquipmentRules and, for the list page,
 * rebuilds every row from the stored frame. Each row's actions open an ItemMenu. The chosen action
 * becomes a command line through EquipmentRules and goes out through the Send callback. Only one
 * menu is kept open at a time.
 */
#include "ui/character/EquipmentSection.h"

#include "ui/character/CharacterSection.h"
#include "ui/character/EquipmentRules.h"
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

EquipmentSection::EquipmentSection(Send send, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_send(std::move(send))
    , m_pages(new SectionPages(CharacterSections::loadingCaption(CharacterSection::equipment),
                               tr("You aren't wearing anything."), QStringLiteral("tshirt"), this, scheduler))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);
}

void EquipmentSection::setEquipment(const std::optional<CharacterEquipment>& equipment)
{
    // Because of m_built, the first call always applies, even a nullopt one that equals the
    // initial m_equipment. Later identical frames are skipped, so rows are not rebuilt for
    // nothing.
    if (m_built && equipment == m_equipment)
        return;
    m_equipment = equipment;
    m_built = true;
    switch (EquipmentRules::body(m_equipment)) {
    case EquipmentRules::Body::loading: m_pages->showPage(SectionPages::Page::loading); break;
    case EquipmentRules::Body::empty: m_pages->showPage(SectionPages::Page::empty); break;
    case EquipmentRules::Body::list:
        // Rows are rebuilt before the list page is shown, so the page never appears holding the
        // previous frame's rows.
        rebuildList();
        m_pages->showPage(SectionPages::Page::list);
        break;
    }
}

void EquipmentSection::rebuildList()
{
    PanelList* list = m_pages->list();
    // The list and m_slotRows are cleared together, so slotRows() never mixes rows from an earlier
    // frame.
    list->clear();
    m_slotRows.clear();
    PanelGroup* card = list->addGroup();
    for (const EquipmentSlot& slot : m_equipment->equipmentSlots) {
        // Numbers are 1-based and count the rows already added; for example, the third slot gets 3
        // and the name "equipment_slot_3".
        PanelRow* row = slotRow(slot, static_cast<int>(m_slotRows.size()) + 1);
        m_slotRows.append(row);
        card->addRow(row);
    }
}

PanelRow* EquipmentSection::slotRow(const EquipmentSlot& slot, int number)
{
    auto* row = new PanelRow;
    row->setObjectName(QStringLiteral("equipment_slot_") + paneltext::plainNumber(number));
    row->setAccessibleName(EquipmentRules::rowDescription(slot));
    row->setAccessibleDescription(tr("Opens the item's actions"));
    row->addFixedText(slot.slot, Theme::labelFont(), Theme::textTertiary(), EquipmentRules::kSlotColumnPx);
    row->addTitle(slot.title, Theme::bodyFont(), Theme::textPrimary());
    // Markers read under the title: beside it they would squeeze it in a narrow rail.
    if (!slot.flags.isEmpty())
        row->addDetail(paneltext::parenthesizedFlags(slot.flags), Theme::labelFont(), Theme::gold());
    row->setHasActions(true);
    // The slot is captured by value, so the menu acts on the item as it was when the row was
    // built.
    connect(row, &PanelRow::actionsRequested, this, [this, slot](const QPoint& at) { showMenu(slot, at); });
    return row;
}

void EquipmentSection::showMenu(const EquipmentSlot& slot, const QPoint& globalPosition)
{
    // An open menu is closed before a new one pops up. m_menu is a QPointer, so a menu that has
    // already been destroyed reads as null here.
    if (m_menu)
        m_menu->close();
    m_menu = ItemMenu::popup(
        EquipmentRules::menu(), QStringLiteral("equipment_action"),
        [this, slot](ItemAction action) {
            // The chosen action becomes a single command line; with no Send set, the choice is
            // dropped.
            if (m_send)
                m_send(EquipmentRules::command(action, slot));
        },
        this, globalPosition);
}
