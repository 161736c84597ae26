#pragma once

#include "connection/BankRecords.h"

#include <QWidget>

#include <functional>

class QLabel;
class ThemedButton;

// One recipe of the crafting panel on a rounded raised card: its name, what it needs,
// its status (quality, missing materials or not learned) and a Craft button that is
// enabled exactly when the server says the recipe can be made.
class CraftingRecipeRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 12;
    static constexpr int kSpacingPx = 12;
    static constexpr int kColumnSpacingPx = 3;
    static constexpr int kCornerRadiusPx = 10;
    static constexpr int kStatusSymbolPx = 13;

    CraftingRecipeRow(const CraftRecipe& recipe, std::function<void(const CraftRecipe&)> onCraft,
                      QWidget* parent = nullptr);

    const CraftRecipe& recipe() const { return m_recipe; }
    ThemedButton* craftButton() const { return m_craft; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildStatus();

    CraftRecipe m_recipe;
    ThemedButton* m_craft = nullptr;
};
