/*
 * Ties the world model's crafting state to a single sheet: storing a value presents the panel,
 * clearing it dismisses the sheet, and closing the sheet clears the value. The binding on
 * craftState drives craftStateStored. present() builds the panel and wires the sheet's height and
 * close signals, and sheetClosed() forgets the sheet and resets the state. Craft requests from the
 * panel go through craft(), which sends CraftingRules' command lines as the player.
 */
#include "ui/character/CraftingSheetPresenter.h"

#include "ui/character/CraftingPanel.h"
#include "ui/character/CraftingRules.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "world/WorldState.h"

CraftingSheetPresenter::CraftingSheetPresenter(WorldState* world, CommandProcessor* commands, SheetHost* host,
                                               QObject* parent)
    : CraftingSheetPresenter(world, CharacterViewModel::senderFor(commands), host, parent)
{
}

CraftingSheetPresenter::CraftingSheetPresenter(WorldState* world, CharacterViewModel::Sender sender,
                                               SheetHost* host, QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_sender(std::move(sender))
    , m_host(host)
{
    if (m_world) {
        ::bind(m_world->craftState, this,
               [this](const std::optional<CraftState>& state) { craftStateStored(state.has_value()); });
    }
}

CraftingPanel* CraftingSheetPresenter::panel() const
{
    // The sheet's content is the panel built in present(); this returns null when there is no
    // sheet or the sheet holds something else.
    return m_sheet ? qobject_cast<CraftingPanel*>(m_sheet->content()) : nullptr;
}

void CraftingSheetPresenter::craft(const CraftRecipe& recipe)
{
    // With no sender, crafting does nothing, and a recipe without an id yields no lines either.
    if (!m_sender)
        return;
    for (const QString& command : CraftingRules::commands(recipe))
        m_sender(command, CommandOrigin::player);
}

void CraftingSheetPresenter::craftStateStored(bool held)
{
    // Crafting data keeps one identity: a new frame redraws the open panel in place.
    if (held && !m_sheet)
        present();
    else if (!held && m_sheet)
        m_sheet->dismiss();
}

void CraftingSheetPresenter::present()
{
    if (!m_host)
        return;
    // The callback can run after this presenter is destroyed, so it holds a QPointer and drops the
    // click once the presenter is gone.
    const QPointer<CraftingSheetPresenter> self(this);
    auto* content = new CraftingPanel(m_world, [self](const CraftRecipe& recipe) {
        if (self)
            self->craft(recipe);
    });
    SheetOptions options;
    options.identifier = kSheetIdentifier;
    options.heights = SheetHeights::MediumAndLarge;
    options.showsCloseButton = false;
    // The panel's own header carries Done and the height toggle.
    options.showsDetentButton = false;
    m_sheet = m_host->present(content, options);
    // If the host does not present the sheet, m_sheet stays null, so the next stored crafting
    // state tries again.
    if (!m_sheet)
        return;
    // The header toggle is first set to the sheet's starting height and then follows every change.
    content->showDetent(m_sheet->detent());
    connect(m_sheet, &Sheet::detentChanged, content, &CraftingPanel::showDetent);
    connect(m_sheet, &Sheet::closed, this, &CraftingSheetPresenter::sheetClosed);
}

void CraftingSheetPresenter::sheetClosed()
{
    // The pointer is cleared first, so that if resetting the state below reaches craftStateStored,
    // it finds no sheet left to dismiss.
    m_sheet = nullptr;
    // Closing by Done, Escape or the backdrop ends this visit to the station.
    if (m_world && m_world->craftState->has_value())
        m_world->craftState = std::nullopt;
}
