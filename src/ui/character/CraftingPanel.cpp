/*
 * Shows the craft recipes of the world's craftState under a header holding a help link, the title,
 * a detent toggle and a Done button. The body is a two-page stack: the scrolling recipe list at
 * index 0 and the empty state after it. Every craftState change runs redraw, which deletes all
 * rows and builds new ones or switches to the empty page. The detent button appears only when
 * showEvent finds the panel inside a Sheet with two detents. Done emits doneRequested, then
 * dismisses that sheet.
 */
#include "ui/character/CraftingPanel.h"

#include "ui/character/CraftingRecipeRow.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

CraftingPanel::CraftingPanel(WorldState* world, OnCraft onCraft, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_onCraft(std::move(onCraft))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("craft_panel"));
    // The panel is never narrower than 360 px.
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto* scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("craft_list"));
    scroll->setAccessibleName(tr("Recipes"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Rows take the viewport's width through setWidgetResizable, so only vertical scrolling is
    // needed.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setObjectName(QStringLiteral("craft_scroll"));
    scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the recipes"));
    scrollbarstyle::apply(scroll->verticalScrollBar());
    m_listBody = new QWidget;
    m_listColumn = new QVBoxLayout(m_listBody);
    m_listColumn->setContentsMargins(kSideMarginPx, 8, kSideMarginPx, kSideMarginPx);
    m_listColumn->setSpacing(kRowSpacingPx);
    // The trailing stretch stays last. Rows are inserted before it so they gather at the top.
    m_listColumn->addStretch(1);
    scroll->setWidget(m_listBody);
    // Both layers are transparent, so the panel's own background shows behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    m_listBody->setAutoFillBackground(false);
    // The list must be page 0, because redraw returns to it with setCurrentIndex(0).
    m_pages->addWidget(scroll);
    m_pages->addWidget(buildEmptyState());
    column->addWidget(m_pages, 1);

    // Without a world, the empty state is shown once and never changes.
    if (m_world)
        ::bind(m_world->craftState, this, [this](const std::optional<CraftState>& state) { redraw(state); });
    else
        redraw(std::nullopt);
}

QWidget* CraftingPanel::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kSideMarginPx, 2, kSideMarginPx, 10);
    // The help sheet offers no commands worth sending from here.
    m_help = new HelpLinkButton(kHelpArticle, [](const QString&) { }, header);
    row->addWidget(m_help, 0, Qt::AlignVCenter);
    QLabel* title = makePlainLabel(tr("Crafting"), Theme::subheadlineFont(), Theme::textPrimary(), header,
                                   Qt::AlignCenter);
    title->setObjectName(QStringLiteral("craft_title"));
    row->addWidget(title, 1);
    // Hidden until showEvent finds a sheet with two detents.
    m_detent = new RoundIconButton(QStringLiteral("chevron.up"), tr("Expand"), header);
    m_detent->setObjectName(QStringLiteral("craft_detent"));
    m_detent->hide();
    connect(m_detent, &RoundIconButton::clicked, this, [this] {
        // The sheet is looked up at click time, not held.
        if (Sheet* sheet = Sheet::containing(this))
            sheet->toggleDetent();
    });
    row->addWidget(m_detent, 0, Qt::AlignVCenter);
    m_done = new ThemedButton(tr("Done"), ThemedButton::Role::Secondary, header);
    m_done->setObjectName(QStringLiteral("craft_done"));
    m_done->setAccessibleName(tr("Done"));
    connect(m_done, &QAbstractButton::clicked, this, &CraftingPanel::done);
    row->addWidget(m_done, 0, Qt::AlignVCenter);
    return header;
}

QWidget* CraftingPanel::buildEmptyState()
{
    m_empty = new QWidget(m_pages);
    m_empty->setObjectName(QStringLiteral("craft_empty"));
    m_empty->setAccessibleName(tr("No recipes here"));
    auto* column = new QVBoxLayout(m_empty);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(panelstyle::symbolLabel(QStringLiteral("hammer"), kEmptySymbolPx, Theme::textTertiary(), 0, m_empty),
                      0, Qt::AlignHCenter);
    column->addWidget(makePlainLabel(tr("No recipes here"), Theme::subheadlineFont(), Theme::textPrimary(), m_empty));
    column->addWidget(makePlainLabel(tr("Stand at a forge or workshop to craft."), Theme::bodyFont(),
                                     Theme::textSecondary(), m_empty));
    column->addStretch(1);
    return m_empty;
}

void CraftingPanel::redraw(const std::optional<CraftState>& state)
{
    // Every row is taken out of the column and deleted before the new state is drawn.
    for (CraftingRecipeRow* row : std::as_const(m_rows)) {
        m_listColumn->removeWidget(row);
        delete row;
    }
    m_rows.clear();
    // A missing state and a state with no recipes both show the empty page.
    if (!state || state->recipes.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    // Row callbacks hold the panel weakly and also check that a craft handler was given.
    const QPointer<CraftingPanel> self(this);
    for (const CraftRecipe& recipe : state->recipes) {
        auto* row = new CraftingRecipeRow(
            recipe,
            [self](const CraftRecipe& chosen) {
                if (self && self->m_onCraft)
                    self->m_onCraft(chosen);
            },
            m_listBody);
        // The row is inserted just above the stretch: with two rows already in place, count is 3
        // and the new row goes to index 2.
        m_listColumn->insertWidget(m_listColumn->count() - 1, row);
        m_rows.append(row);
    }
    m_pages->setCurrentIndex(0);
}

CraftingRecipeRow* CraftingPanel::row(const QString& recipeId) const
{
    // This is a linear search that returns the first row with the id, or null if none has it.
    for (CraftingRecipeRow* row : m_rows) {
        if (row->recipe().id == recipeId)
            return row;
    }
    return nullptr;
}

bool CraftingPanel::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_empty;
}

void CraftingPanel::showDetent(SheetDetent detent)
{
    // The medium detent offers "Expand" with an upward chevron. Any other detent offers "Collapse"
    // with a downward one.
    const bool medium = detent == SheetDetent::Medium;
    m_detent->setSymbolName(medium ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_detent->setLabel(medium ? tr("Expand") : tr("Collapse"));
    m_detent->show();
}

void CraftingPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Sheet* sheet = Sheet::containing(this);
    // With no sheet, or a sheet with a single detent, the button stays hidden.
    if (!sheet || !sheet->hasTwoDetents())
        return;
    showDetent(sheet->detent());
    // showEvent runs on every show, and UniqueConnection keeps it to a single connection.
    connect(sheet, &Sheet::detentChanged, this, &CraftingPanel::showDetent, Qt::UniqueConnection);
}

void CraftingPanel::done()
{
    // The signal goes out before the dismissal. Outside a sheet, only the signal is sent.
    Q_EMIT doneRequested();
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}
