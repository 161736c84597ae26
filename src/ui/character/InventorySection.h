#pragma once

#include "connection/InventoryRecords.h"
#include "core/Clock.h"
#include "ui/character/InventoryRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PanelRow;
class SectionPages;
#include "ui/kit/ThemedMenu.h"

// The character view's Inventory section: the purse, then what the character carries,
// split into items and crafting supplies when there are materials. Every carried object
// opens a menu of the actions its type allows; each sends its lines as the player's.
// The section keeps no game state: the character view hands it the latest frames.
class InventorySection final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& command)>;

    explicit InventorySection(Send send, QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    // The latest inventory and equipment frames and purse text (none: no purse row).
    void setContent(const std::optional<CharacterInventory>& inventory,
                    const std::optional<CharacterEquipment>& equipment, const std::optional<QString>& purse);

    SectionPages* pages() const { return m_pages; }
    // Item rows in display order, named "inventory_item_<1-based>".
    const QList<PanelRow*>& itemRows() const { return m_itemRows; }
    // The item menu on screen, if any.
    ThemedMenu* openMenu() const { return m_menu; }

private:
    void rebuildList();
    PanelRow* purseRow(const QString& purse);
    PanelRow* itemRow(const InventoryItem& item, int number);
    void showMenu(const InventoryItem& item, const QPoint& globalPosition);
    void perform(ItemAction action, const InventoryItem& item);

    Send m_send;
    SectionPages* m_pages = nullptr;
    QList<PanelRow*> m_itemRows;
    QPointer<ThemedMenu> m_menu;
    std::optional<CharacterInventory> m_inventory;
    std::optional<CharacterEquipment> m_equipment;
    std::optional<QString> m_purse;
    bool m_built = false;
};
