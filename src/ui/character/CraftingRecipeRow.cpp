/*
 * Builds one recipe card: a left column of name, detail line and status (each taken from
 * CraftingRules), a top-aligned Craft button on the right, and a rounded raised background painted
 * by hand. The row keeps its own copy of the recipe, so a click hands that stored copy to the
 * callback. Nothing is updated after construction, so a changed recipe needs a new row.
 */
#include "ui/character/CraftingRecipeRow.h"

#include "ui/character/CraftingRules.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CraftingRecipeRow::CraftingRecipeRow(const CraftRecipe& recipe, std::function<void(const CraftRecipe&)> onCraft,
                                     QWidget* parent)
    : QWidget(parent)
    , m_recipe(recipe)
{
    // The display name is worked out once and reused for the title, the button's accessible name
    // and the row's accessible name.
    const QString name = CraftingRules::displayName(recipe.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    row->setSpacing(kSpacingPx);

    auto* column = new QVBoxLayout;
    column->setSpacing(kColumnSpacingPx);
    QLabel* title = makePlainLabel(name, Theme::subheadlineFont(), Theme::textPrimary(), this, Qt::AlignLeft);
    // Object names carry the recipe id, so each card's parts can be found by id; for example, id
    // "sword" gives "craft_recipe_sword".
    title->setObjectName(QStringLiteral("craft_recipe_") + recipe.id);
    column->addWidget(title);
    const QString detail = CraftingRules::detailLine(recipe);
    column->addWidget(makePlainLabel(detail, Theme::bodyFont(), Theme::textSecondary(), this, Qt::AlignLeft));
    column->addWidget(buildStatus());
    column->addStretch(1);
    row->addLayout(column, 1);

    m_craft = new ThemedButton(tr("Craft"), ThemedButton::Role::Primary, this);
    m_craft->setObjectName(QStringLiteral("craft_button_") + recipe.id);
    // An empty name falls back to plain "Craft" rather than "Craft " followed by nothing.
    m_craft->setAccessibleName(name.isEmpty() ? tr("Craft") : tr("Craft %1").arg(name));
    // Enabled follows the server's canCraft flag alone, so a recipe that is not learned but is
    // flagged craftable still gets an enabled button.
    m_craft->setEnabled(CraftingRules::canCraft(recipe));
    // The callback is moved into the lambda, and an empty std::function is checked first, so a row
    // built without one does nothing on click.
    connect(m_craft, &QAbstractButton::clicked, this, [this, onCraft = std::move(onCraft)] {
        if (onCraft)
            onCraft(m_recipe);
    });
    row->addWidget(m_craft, 0, Qt::AlignTop);

    setAccessibleName(name);
    setAccessibleDescription(detail);
}

QWidget* CraftingRecipeRow::buildStatus()
{
    // The status picks text, symbol and colour together, and that one colour tints both the symbol
    // and the caption.
    const CraftingRules::Status status = CraftingRules::status(m_recipe);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("craft_status_") + m_recipe.id);
    box->setAccessibleName(status.text);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 2, 0, 0);
    line->setSpacing(5);
    line->addWidget(panelstyle::symbolLabel(status.symbolName, kStatusSymbolPx, status.colour, 0, box), 0,
                    Qt::AlignVCenter);
    QLabel* text = makePlainLabel(status.text, Theme::captionFont(), status.colour, box, Qt::AlignLeft | Qt::AlignVCenter);
    text->setObjectName(QStringLiteral("craft_status_text"));
    line->addWidget(text, 1);
    return box;
}

void CraftingRecipeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The rectangle is inset by half a pixel so the 1 px hairline stroke lands on whole pixels
    // inside the widget instead of being clipped at its edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(card, Theme::surfaceRaised());
    painter.strokePath(card, QPen(Theme::hairline(), 1));
}
