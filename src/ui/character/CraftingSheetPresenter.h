#pragma once

#include "ui/character/CharacterViewModel.h"
#include "ui/kit/Sheet.h"

#include <QObject>
#include <QPointer>

struct CraftRecipe;
class CraftingPanel;
class SheetHost;
class WorldState;

// The game layout's part in crafting: it presents the crafting panel as a sheet of the
// layout's sheet host while the world model holds crafting data, keeps that one sheet
// open as new crafting frames arrive, closes it when the data goes away, and clears
// the data when the player closes the sheet so it does not come back. Craft sends
// "craft <id>" then "crafting" as the player.
class CraftingSheetPresenter final : public QObject {
    Q_OBJECT
public:
    static inline const QString kSheetIdentifier = QStringLiteral("craft_sheet");

    // Usage, once per game layout: new CraftingSheetPresenter(world, commands, host, layout);
    CraftingSheetPresenter(WorldState* world, CommandProcessor* commands, SheetHost* host, QObject* parent = nullptr);
    // The same with its own way of sending (tests record what would be sent).
    CraftingSheetPresenter(WorldState* world, CharacterViewModel::Sender sender, SheetHost* host,
                           QObject* parent = nullptr);

    Sheet* sheet() const { return m_sheet; }
    CraftingPanel* panel() const;
    // What the panel's Craft button does.
    void craft(const CraftRecipe& recipe);

private:
    void craftStateStored(bool held);
    void present();
    void sheetClosed();

    QPointer<WorldState> m_world;
    CharacterViewModel::Sender m_sender;
    QPointer<SheetHost> m_host;
    QPointer<Sheet> m_sheet;
};
