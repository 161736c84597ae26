/*
 * Builds a segmented control above a stacked widget of panes. Activating a segment writes
 * ShellState::selectedTab. Bindings on selectedTab and socialEverShown call showSelection, which
 * builds the social pane on first need and selects the matching segment and page. Changes to the
 * mailbox, the last-read mail stamp and unread tells call refreshTitles, which rebuilds the
 * segment labels with unread counts. The new labels are applied only when they differ from those
 * shown.
 */
#include "app/RightRail.h"

#include "app/ShellRules.h"
#include "app/ShellState.h"
#include "app/ShellViews.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QStackedWidget>
#include <QVBoxLayout>

RightRail::RightRail(const GameContext& game, ShellState& state, const ShellViews& views, QWidget* parent)
    : QWidget(parent)
    , m_game(game)
    , m_state(state)
    , m_views(views)
{
    setObjectName(QStringLiteral("mac_rail"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::surface());
    setPalette(colours);
    setAutoFillBackground(true);

    m_control = new MUDSegmentedControl(this);
    m_control->setIdPrefix(QStringLiteral("mac_rail"));
    m_control->setPresentsTabs(true);
    m_panes = new QStackedWidget(this);
    // The character pane is built up front and is the stack's first page.
    m_characterPane = m_views.characterPane(m_game);
    m_panes->addWidget(m_characterPane);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kControlTopInsetPx, 0, 0);
    column->setSpacing(kSpacingPx);
    auto* controlRow = new QHBoxLayout;
    controlRow->setContentsMargins(kControlSideInsetPx, 0, kControlSideInsetPx, 0);
    controlRow->addWidget(m_control);
    column->addLayout(controlRow);
    column->addWidget(m_panes, 1);

    connect(m_control, &MUDSegmentedControl::activated, this, [this](const QVariant& value) {
        // Any value other than the social pane maps to the character tab.
        const bool social = value.toInt() == static_cast<int>(RailPane::social);
        m_state.selectedTab = social ? ShellState::kSocialTab : ShellState::kCharacterTab;
    });
    // Runs before the bindings, so the control has its options before a selection is set on it.
    refreshTitles();
    ::bind(m_state.selectedTab, this, [this](const int&) { showSelection(); });
    ::bind(m_state.socialEverShown, this, [this](const bool&) { showSelection(); });
    WorldState& world = m_game.world;
    world.mailbox.observeStored(this, [this](const auto&) { refreshTitles(); });
    world.mailLastReadTs.observeStored(this, [this](const auto&) { refreshTitles(); });
    world.tellUnread.observeStored(this, [this](const auto&) { refreshTitles(); });
}

QWidget* RightRail::shownPane() const
{
    return m_panes->currentWidget();
}

void RightRail::refreshTitles()
{
    const qint64 mail = m_game.world.unreadMailCount();
    const qint64 tells = m_game.world.unreadTellCount();
    QList<SegmentOption> options;
    for (const RailPane pane : {RailPane::character, RailPane::social})
        options.append({static_cast<int>(pane), railTitle(pane, mail, tells), railPaneRawValue(pane)});
    const QList<SegmentOption>& current = m_control->options();
    // Compares value, label and id label pairwise. An unchanged list returns early, so a store
    // notification that leaves the counts alone does not reset the control.
    const bool same = current.size() == options.size()
        && std::equal(current.cbegin(), current.cend(), options.cbegin(), [](const auto& a, const auto& b) {
               return a.value == b.value && a.label == b.label && a.idLabel == b.idLabel;
           });
    if (same)
        return;
    m_control->setOptions(options);
    showSelection();
}

void RightRail::showSelection()
{
    const bool social = m_state.showsSocialPane();
    // Built when the social pane is wanted now or has been shown before. The QPointer check means
    // it is built once, unless it is destroyed, in which case it is built again.
    if (!m_socialPane && (social || m_state.socialEverShown.get())) {
        m_socialPane = m_views.socialPane(m_game);
        m_panes->addWidget(m_socialPane);
    }
    m_control->setSelection(static_cast<int>(social ? RailPane::social : RailPane::character));
    // If the social pane is wanted but the views returned none, the character pane is shown.
    m_panes->setCurrentWidget(social && m_socialPane ? m_socialPane.data() : m_characterPane);
}
