/*
 * Shows the combat model as up to two strips in a column: target chips above, when the model shows
 * them, and action buttons below, each a scroll area over a KeyedRow. Every model change runs
 * refresh, which rebuilds each strip by key through KeyedRow::sync. While any control is held
 * down, refresh leaves the set of controls alone, updates in place those still wanted and marks
 * the bar so that a queued refresh after the release brings in the rest. Buttons carry their
 * identifier as their object name, and activate reads it and the model only when a click lands;
 * cast and ally skills open menus built fresh each time.
 */
#include "ui/game/CombatActionBar.h"

#include "ui/game/CapsuleButton.h"
#include "ui/game/CombatBarModel.h"
#include "ui/game/CombatTargetChip.h"
#include "ui/kit/KeyedRow.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The whole-button opacity while the model has an action pending.
constexpr qreal kGuardedOpacity = 0.55;
constexpr int kRowSpacingPx = 4;

} // namespace

CombatActionBar::CombatActionBar(WorldState* world, std::function<void(const QString&)> onCommand,
                                 QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_model(new CombatBarModel(world, std::move(onCommand), scheduler, this))
{
    setObjectName(QStringLiteral("combat_bar"));
    setAccessibleName(tr("Combat actions"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kVerticalInsetPx, 0, kVerticalInsetPx);
    column->setSpacing(kRowSpacingPx);

    // A strip of keyed controls gathered at its right end, scrolling sideways when full.
    const auto addStrip = [this, column](std::unique_ptr<KeyedRow>& keyed, int heightPx) {
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(kEdgePaddingPx, 0, kEdgePaddingPx, 0);
        row->setSpacing(kSpacingPx);
        row->addStretch(1);
        keyed = std::make_unique<KeyedRow>(row);
        QScrollArea* scroll = makeScroll(strip);
        // Each strip is fixed at its controls' minimum height, so it holds exactly one row.
        scroll->setFixedHeight(heightPx);
        column->addWidget(scroll);
        return scroll;
    };
    m_targetScroll = addStrip(m_targets, CombatTargetChip::kMinHeightPx);
    m_buttonScroll = addStrip(m_buttons, CapsuleButton::kMinHeightPx);
    // The range changes when a deferred refresh has added or removed controls; the control
    // released earlier is then scrolled into view once, and the exchange clears it so later range
    // changes leave the scroll position alone.
    connect(m_buttonScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (QWidget* kept = std::exchange(m_keepInView, nullptr); kept && !kept->isHidden())
            m_buttonScroll->ensureWidgetVisible(kept, 0, 0);
    });

    connect(m_model, &CombatBarModel::changed, this, &CombatActionBar::refresh);
    refresh();
}

CombatActionBar::~CombatActionBar() = default;

// The height is the button row plus, when the chips are shown, the chip row and the 4 px spacing,
// with the vertical inset above and below; the width is the wider strip's hint.
QSize CombatActionBar::sizeHint() const
{
    int height = CapsuleButton::kMinHeightPx;
    int width = m_buttonScroll->widget()->sizeHint().width();
    if (!m_targetScroll->isHidden()) {
        height += CombatTargetChip::kMinHeightPx + kRowSpacingPx;
        width = std::max(width, m_targetScroll->widget()->sizeHint().width());
    }
    return {width, height + 2 * kVerticalInsetPx};
}

void CombatActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background());
}

void CombatActionBar::refresh()
{
    // A held control keeps the places; if either strip deferred its changes, the release refreshes
    // again, and the geometry is only updated once both strips are settled.
    const bool keepPlaces = isHeld();
    const bool targetsDone = refreshTargets(keepPlaces);
    const bool buttonsDone = refreshButtons(keepPlaces);
    m_refreshOnRelease = !targetsDone || !buttonsDone;
    if (!m_refreshOnRelease)
        updateGeometry();
}

bool CombatActionBar::isHeld() const
{
    const auto held = [](const QList<QWidget*>& controls) {
        return std::ranges::any_of(controls, [](QWidget* control) {
            // qobject_cast skips any row widget that is not a button.
            const auto* button = qobject_cast<QAbstractButton*>(control);
            return button && button->isDown();
        });
    };
    return held(m_buttons->widgets()) || held(m_targets->widgets());
}

void CombatActionBar::watchHold(QAbstractButton* control)
{
    connect(control, &QAbstractButton::pressed, this, &CombatActionBar::followHold);
    connect(control, &QAbstractButton::released, this, &CombatActionBar::released);
}

// Reacts only when the held state actually changes, so holdChanged fires once per hold.
void CombatActionBar::followHold()
{
    const bool held = isHeld();
    if (held == m_holding)
        return;
    m_holding = held;
    // A press can also end without a release of its own (a menu or another window took
    // the pointer): any release, or the window losing the focus, asks again.
    if (held)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    Q_EMIT holdChanged(held);
}

bool CombatActionBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Queued, so followHold runs after the button has updated its down state; the event itself
    // passes on untouched.
    if (type == QEvent::MouseButtonRelease || type == QEvent::ApplicationDeactivate || type == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &CombatActionBar::followHold, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void CombatActionBar::released()
{
    // The hold state is rechecked first, so a release that ends the last hold clears the filter
    // before any refresh.
    followHold();
    if (!m_refreshOnRelease)
        return;
    // The control just released stays in view once the waiting controls come in.
    m_keepInView = qobject_cast<QWidget*>(sender());
    // After the click that the release makes has been handled, from where it was pressed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again when the call runs, since a model change or a new press may have come
            // in between.
            if (m_refreshOnRelease && !isHeld())
                refresh();
        },
        Qt::QueuedConnection);
}

QScrollArea* CombatActionBar::makeScroll(QWidget* strip)
{
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Combat actions"));
    // No focus for the scroll area, so the keyboard moves between the controls themselves;
    // widgetResizable lets the strip fill the viewport width, which puts the stretch to work.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(strip);
    strip->setAutoFillBackground(false); // setWidget turned it on
    return scroll;
}

bool CombatActionBar::refreshTargets(bool keepPlaces)
{
    const bool shows = m_model->showsTargetChips();
    const QList<SceneNPC> npcs = shows ? m_model->attackable() : QList<SceneNPC> {};
    const std::optional<SceneNPC> current = m_model->currentTarget();
    QStringList keys;
    for (const SceneNPC& npc : npcs)
        keys << npc.id;
    // The chips move when their visibility would flip (shows true while the scroll is hidden) or
    // when the list of figure ids differs from the one shown.
    const bool moves = shows != !m_targetScroll->isHidden() || keys != m_targets->keys();
    if (keepPlaces && moves) {
        // The chips shown follow their figures where they still stand; nothing comes or goes.
        const QList<QWidget*> chips = m_targets->widgets();
        const QStringList shown = m_targets->keys();
        // The size check guards the index pairing; if keys and widgets ever disagree, no chip is
        // updated.
        for (qsizetype i = 0; chips.size() == shown.size() && i < chips.size(); ++i) {
            const qsizetype at = keys.indexOf(shown.at(i));
            if (at >= 0)
                static_cast<CombatTargetChip*>(chips.at(i))->setTarget(npcs.at(at), current && current->id == keys.at(at));
        }
        return false;
    }
    // sync builds chips only for keys it must create, using the index into npcs; the loop below
    // refreshes every chip, new or kept, with its figure and selected state.
    const QList<QWidget*> chips = m_targets->sync(keys, [this, &npcs, &current](int i) {
        auto* chip = new CombatTargetChip(npcs.at(i), current && current->id == npcs.at(i).id);
        watchHold(chip);
        // The figure's id is its key: a chip always selects the figure it stands for.
        connect(chip, &QAbstractButton::clicked, this, [this, id = npcs.at(i).id] {
            m_model->selectTarget(id);
            // A click toggled the chip; the model says what is selected.
            if (!refreshTargets(isHeld()))
                m_refreshOnRelease = true;
        });
        return chip;
    });
    for (int i = 0; i < chips.size(); ++i)
        static_cast<CombatTargetChip*>(chips.at(i))->setTarget(npcs.at(i), current && current->id == npcs.at(i).id);
    m_targetScroll->setVisible(shows);
    return true;
}

QList<CombatActionBar::Control> CombatActionBar::controls() const
{
    // Only the attack, the moves and cast are guarded while an action is pending; Level Up and
    // Flee stay usable.
    const bool guarded = m_model->isPending();
    QList<Control> list;
    if (m_model->isEngaged()) {
        // While engaged the attack control stays in place but is disabled and shows Fighting;
        // otherwise Attack is enabled only with a target selected.
        list << Control {QStringLiteral("combat_attack"), QStringLiteral("flame.fill"), tr("Fighting"), Theme::danger(),
                         false, guarded};
    } else {
        list << Control {QStringLiteral("combat_attack"), QStringLiteral("flame"), tr("Attack"), Theme::danger(),
                         m_model->currentTarget().has_value(), guarded};
    }
    const QColor white = Theme::withOpacity(Qt::white, 0.92);
    for (const CombatMove& move : m_model->moves()) {
        const bool ally = move.target == CombatMove::TargetMode::ally;
        // Moves aimed at an ally appear only when there are allies; they and Cast are marked as
        // menus.
        if (ally && !m_model->hasAllies())
            continue;
        list << Control {QStringLiteral("combat_skill_") + move.command, move.icon, move.label, white, true, guarded,
                         ally};
    }
    if (m_model->showsCast())
        list << Control {QStringLiteral("combat_cast"), QStringLiteral("wand.and.stars"), tr("Cast"), Theme::mana(),
                         true, guarded, true};
    if (m_model->isLevelUpReady())
        list << Control {QStringLiteral("combat_levelup"), QStringLiteral("arrow.up.circle.fill"), tr("Level Up"),
                         Theme::positive(), true, false};
    list << Control {QStringLiteral("combat_flee"), QStringLiteral("figure.run"), tr("Flee"), Theme::gold(), true,
                     false};
    return list;
}

bool CombatActionBar::refreshButtons(bool keepPlaces)
{
    QList<Control> wanted = controls();
    QStringList keys;
    for (const Control& control : wanted)
        keys << control.identifier;
    QList<QWidget*> buttons;
    const bool moves = keys != m_buttons->keys();
    // While held, only the buttons whose identifiers are still wanted are kept, and wanted shrinks
    // to match them index by index; new buttons wait for the release.
    if (keepPlaces && moves) {
        // The kept buttons follow the model in place; the others wait for the release.
        QList<Control> kept;
        const QStringList shown = m_buttons->keys();
        const QList<QWidget*> widgets = m_buttons->widgets();
        for (qsizetype i = 0; shown.size() == widgets.size() && i < shown.size(); ++i) {
            const qsizetype at = keys.indexOf(shown.at(i));
            if (at < 0)
                continue;
            kept << wanted.at(at);
            buttons << widgets.at(i);
        }
        wanted = kept;
    } else {
        buttons = m_buttons->sync(keys, [this](int) { return makeButton(); });
    }
    for (int i = 0; i < buttons.size(); ++i) {
        const Control& control = wanted.at(i);
        auto* button = static_cast<CapsuleButton*>(buttons.at(i));
        button->setObjectName(control.identifier);
        // A changed title changes the capsule's width, so the layout is asked to measure again.
        if (button->text() != control.title) {
            button->setText(control.title);
            button->updateGeometry();
        }
        button->setAccessibleName(control.title);
        if (button->symbol() != control.symbol)
            button->setSymbol(control.symbol);
        button->setShowsMenuIndicator(control.menu);
        // A control is clickable only when it is enabled on its own and not guarded.
        button->setEnabled(control.enabled && !control.guarded);
        CapsuleButton::Look look = button->look();
        // A control disabled on its own is dimmed; the guard only fades the group.
        look.content = control.enabled ? control.colour : Theme::withOpacity(Qt::white, 0.40);
        // An Attack with no target, unguarded, is disabled with its content in white at 0.40 and
        // full opacity; a guarded Attack with a target keeps its danger colour and fades to 0.55.
        look.opacity = control.guarded ? kGuardedOpacity : 1.0;
        button->setLook(look);
    }
    return !(keepPlaces && moves);
}

CapsuleButton* CombatActionBar::makeButton()
{
    // Starts with an empty symbol and title; refreshButtons fills both in right after sync.
    auto* button = new CapsuleButton(QString(), QString());
    watchHold(button);
    // What a press does is read from the button's identifier and the model when it lands,
    // so a kept button always does what it shows.
    connect(button, &QAbstractButton::clicked, this, [this, button] { activate(button->objectName(), button); });
    return button;
}

void CombatActionBar::activate(const QString& identifier, CapsuleButton* button)
{
    if (identifier == QLatin1String("combat_attack")) {
        // Attacking while already engaged does nothing.
        if (!m_model->isEngaged())
            m_model->attack();
    } else if (identifier == QLatin1String("combat_cast")) {
        popUp(button, buildCastMenu(this));
    } else if (identifier == QLatin1String("combat_levelup")) {
        m_model->levelUp();
    } else if (identifier == QLatin1String("combat_flee")) {
        m_model->flee();
    } else {
        // A move is found again by rebuilding its identifier from the model's current moves; an
        // identifier that matches nothing does nothing.
        for (const CombatMove& move : m_model->moves()) {
            if (QStringLiteral("combat_skill_") + move.command != identifier)
                continue;
            if (move.target == CombatMove::TargetMode::ally)
                popUp(button, buildAllyMenu(move, this));
            else
                m_model->useSkill(move);
            return;
        }
    }
}

void CombatActionBar::popUp(CapsuleButton* button, QMenu* menu)
{
    // Each menu is deleted once it closes, and it opens just below the button's bottom-left
    // corner.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

QMenu* CombatActionBar::buildCastMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("combat_cast_menu"));
    const std::optional<SceneNPC> target = m_model->currentTarget();
    const QList<SpellInfo> targeted = m_model->targetedSpells();
    // The targeted section appears only with both a target and targeted spells; each action keeps
    // a copy of the target named in its section header.
    if (target && !targeted.isEmpty()) {
        menu->addSection(tr("At %1").arg(target->title));
        for (const SpellInfo& spell : targeted) {
            QAction* action = menu->addAction(SymbolIcon::icon(spell.iconName()), CombatBarModel::spellTitle(spell.name));
            // The model is the context, so these connections end if the model is destroyed before
            // the menu is used.
            connect(action, &QAction::triggered, m_model, [model = m_model, spell, target] { model->cast(spell, target); });
        }
    }
    const QList<SpellInfo> self = m_model->selfSpells();
    if (!self.isEmpty()) {
        menu->addSection(tr("On yourself"));
        for (const SpellInfo& spell : self) {
            QAction* action = menu->addAction(SymbolIcon::icon(spell.iconName()), CombatBarModel::spellTitle(spell.name));
            connect(action, &QAction::triggered, m_model,
                    [model = m_model, spell] { model->cast(spell, std::nullopt); });
        }
    }
    return menu;
}

QMenu* CombatActionBar::buildAllyMenu(const CombatMove& move, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("combat_ally_menu"));
    for (const ScenePC& player : m_model->allies()) {
        QAction* action = menu->addAction(player.name);
        // Each action stores the player's id as its data, while the skill itself is used with the
        // player's name.
        action->setData(player.playerId);
        connect(action, &QAction::triggered, m_model,
                [model = m_model, move, name = player.name] { model->useAllySkill(move, name); });
    }
    return menu;
}
