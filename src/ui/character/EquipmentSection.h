#pragma once

#include "connection/InventoryRecords.h"
#include "core/Clock.h"
#include "ui/character/ItemActions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PanelRow;
class SectionPages;
#include "ui/kit/ThemedMenu.h"

// The character view's Equipment section: one row per worn item in the server's order,
// the slot names in one fixed column so every title starts at the same place. Each row
// opens Examine and Remove, sent as the player's. No game state of its own.
class EquipmentSection final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& command)>;

    explicit EquipmentSection(Send send, QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    void setEquipment(const std::optional<CharacterEquipment>& equipment);

    SectionPages* pages() const { return m_pages; }
    // Slot rows in frame order, named "equipment_slot_<1-based>".
    const QList<PanelRow*>& slotRows() const { return m_slotRows; }
    ThemedMenu* openMenu() const { return m_menu; }

private:
    void rebuildList();
    PanelRow* slotRow(const EquipmentSlot& slot, int number);
    void showMenu(const EquipmentSlot& slot, const QPoint& globalPosition);

    Send m_send;
    SectionPages* m_pages = nullptr;
    QList<PanelRow*> m_slotRows;
    QPointer<ThemedMenu> m_menu;
    std::optional<CharacterEquipment> m_equipment;
    bool m_built = false;
};
