#pragma once

#include "connection/InventoryRecords.h"

#include <QPointer>
#include <QWidget>

class Sheet;
class SheetHost;
class WorldState;
class QVBoxLayout;

// The sheet for handing one carried object to another player: the objects of the
// inventory as rows, "Loading inventory…" until an inventory is known, or a note that
// there is nothing to give. It asks for a fresh inventory each time it comes on screen;
// choosing a row sends "give <word> <token>" through the world model's command path
// (when one is installed) and closes the sheet either way.
class GiveItemSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowSpacingPx = 8;
    static constexpr int kMarginPx = 16;

    GiveItemSheet(WorldState& world, QString targetName, QString targetToken, QWidget* parent = nullptr);

    // Presents the sheet in `host` titled "Give to <name>", identifier "pc_give_sheet".
    static Sheet* present(SheetHost& host, WorldState& world, const QString& targetName, const QString& targetToken);

    const QString& targetName() const { return m_targetName; }
    const QString& targetToken() const { return m_targetToken; }

    void requestInventory();
    void give(const InventoryItem& item);

Q_SIGNALS:
    // The sheet is done (a row was chosen); a hosted sheet also closes its card.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showInventory(const std::optional<CharacterInventory>& inventory);

    QPointer<WorldState> m_world;
    QString m_targetName;
    QString m_targetToken;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    bool m_requested = false;
};
