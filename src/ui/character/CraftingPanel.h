#pragma once

#include "connection/BankRecords.h"
#include "ui/kit/Sheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CraftingRecipeRow;
class HelpLinkButton;
class QStackedWidget;
class RoundIconButton;
class QVBoxLayout;
class ThemedButton;
class WorldState;

// The crafting window's content: the recipes of the station where the character stands,
// each with what it needs, whether it can be made now (and why not) and a Craft button.
// It redraws from the world model's crafting data on every new frame and decides
// nothing itself: Craft hands the recipe to onCraft, Done closes the sheet holding it.
class CraftingPanel final : public QWidget {
    Q_OBJECT
public:
    using OnCraft = std::function<void(const CraftRecipe& recipe)>;

    static inline const QString kHelpArticle = QStringLiteral("crafting");
    static constexpr int kSideMarginPx = 16;
    static constexpr int kRowSpacingPx = 10;
    static constexpr int kEmptySymbolPx = 40;

    CraftingPanel(WorldState* world, OnCraft onCraft, QWidget* parent = nullptr);

    // Recipe rows in the server's order.
    const QList<CraftingRecipeRow*>& rows() const { return m_rows; }
    CraftingRecipeRow* row(const QString& recipeId) const;
    bool isShowingEmptyState() const;
    ThemedButton* doneButton() const { return m_done; }
    HelpLinkButton* helpButton() const { return m_help; }
    // The height toggle, shown once the holding sheet reports its height: the panel's
    // header holds it so the card needs no header row of its own.
    RoundIconButton* detentButton() const { return m_detent; }
    void showDetent(SheetDetent detent);

Q_SIGNALS:
    // Done was pressed; the sheet holding the panel has been asked to close.
    void doneRequested();

protected:
    // On a sheet offering two heights, the header's toggle follows that sheet.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    void redraw(const std::optional<CraftState>& state);
    void done();

    QPointer<WorldState> m_world;
    OnCraft m_onCraft;
    HelpLinkButton* m_help = nullptr;
    ThemedButton* m_done = nullptr;
    RoundIconButton* m_detent = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_listBody = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QList<CraftingRecipeRow*> m_rows;
};
