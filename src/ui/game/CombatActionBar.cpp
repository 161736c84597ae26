#include "ui/game/CombatActionBar.h"

#include "ui/game/CapsuleButton.h"
#include "ui/game/CombatBarModel.h"
#include "ui/game/CombatTargetChip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal kGuardedOpacity = 0.55;

} // namespace

CombatActionBar::CombatActionBar(WorldState* world, std::function<void(const QString&)> onCommand,
                                 QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_model(new CombatBarModel(world, std::move(onCommand), scheduler, this))
{
    setObjectName(QStringLiteral("combat_bar"));
    setAccessibleName(tr("Combat actions"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, kVerticalInsetPx, 0, kVerticalInsetPx);
    m_column->setSpacing(0);
    connect(m_model, &CombatBarModel::changed, this, &CombatActionBar::rebuild);
    rebuild();
}

QSize CombatActionBar::sizeHint() const
{
    const QSize content = m_content ? m_content->sizeHint() : QSize();
    return {content.width(), content.height() + 2 * kVerticalInsetPx};
}

void CombatActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background());
}

void CombatActionBar::rebuild()
{
    // The button that was clicked may be the one being replaced: retire it later.
    if (m_content) {
        m_content->hide();
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    if (m_model->showsTargetChips())
        stack->addWidget(buildTargetRow());
    stack->addWidget(buildButtonRow());
    m_column->addWidget(m_content);
    m_content->show(); // a layout shows new children only on the next turn
    updateGeometry();
}

QScrollArea* CombatActionBar::wrapInScroll(QWidget* strip)
{
    auto* scroll = new QScrollArea;
    scroll->setAccessibleName(tr("Combat actions"));
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(strip);
    strip->setAutoFillBackground(false); // setWidget turned it on
    scroll->setFixedHeight(strip->sizeHint().height());
    return scroll;
}

QWidget* CombatActionBar::buildTargetRow()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(kEdgePaddingPx, 0, kEdgePaddingPx, 0);
    row->setSpacing(kSpacingPx);
    const std::optional<SceneNPC> current = m_model->currentTarget();
    for (const SceneNPC& npc : m_model->attackable()) {
        auto* chip = new CombatTargetChip(npc, current && current->id == npc.id);
        const QString id = npc.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { m_model->selectTarget(id); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    return wrapInScroll(strip);
}

QWidget* CombatActionBar::buildButtonRow()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(kEdgePaddingPx, 0, kEdgePaddingPx, 0);
    row->setSpacing(kSpacingPx);
    const bool guarded = m_model->isPending();
    if (m_model->isEngaged()) {
        addButton(row, QStringLiteral("combat_attack"), QStringLiteral("flame.fill"), tr("Fighting"),
                  Theme::danger(), false, guarded);
    } else {
        CapsuleButton* attack = addButton(row, QStringLiteral("combat_attack"), QStringLiteral("flame"), tr("Attack"),
                                          Theme::danger(), m_model->currentTarget().has_value(), guarded);
        connect(attack, &QAbstractButton::clicked, m_model, &CombatBarModel::attack);
    }
    for (const CombatMove& move : m_model->moves())
        addSkill(row, move, guarded);
    if (m_model->showsCast()) {
        CapsuleButton* cast = addButton(row, QStringLiteral("combat_cast"), QStringLiteral("wand.and.stars"),
                                        tr("Cast"), Theme::mana(), true, guarded);
        cast->setShowsMenuIndicator(true);
        connect(cast, &QAbstractButton::clicked, this, [this, cast] { popUp(cast, buildCastMenu(this)); });
    }
    if (m_model->isLevelUpReady()) {
        CapsuleButton* level = addButton(row, QStringLiteral("combat_levelup"), QStringLiteral("arrow.up.circle.fill"),
                                         tr("Level Up"), Theme::positive(), true, false);
        connect(level, &QAbstractButton::clicked, m_model, &CombatBarModel::levelUp);
    }
    CapsuleButton* flee = addButton(row, QStringLiteral("combat_flee"), QStringLiteral("figure.run"), tr("Flee"),
                                    Theme::gold(), true, false);
    connect(flee, &QAbstractButton::clicked, m_model, &CombatBarModel::flee);
    row->addStretch(1);
    return wrapInScroll(strip);
}

CapsuleButton* CombatActionBar::addButton(QHBoxLayout* row, const QString& identifier, const QString& symbol,
                                          const QString& title, const QColor& colour, bool enabled, bool guarded)
{
    auto* button = new CapsuleButton(symbol, title);
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    const bool usable = enabled && !guarded;
    button->setEnabled(usable);
    CapsuleButton::Look look = button->look();
    // A control disabled on its own is dimmed; the guard only fades the group.
    look.content = enabled ? colour : Theme::withOpacity(Qt::white, 0.40);
    look.opacity = guarded ? kGuardedOpacity : 1.0;
    button->setLook(look);
    row->addWidget(button);
    return button;
}

void CombatActionBar::addSkill(QHBoxLayout* row, const CombatMove& move, bool guarded)
{
    const QColor white = Theme::withOpacity(Qt::white, 0.92);
    const QString identifier = QStringLiteral("combat_skill_") + move.command;
    if (move.target == CombatMove::TargetMode::ally) {
        if (!m_model->hasAllies())
            return;
        CapsuleButton* menu = addButton(row, identifier, move.icon, move.label, white, true, guarded);
        menu->setShowsMenuIndicator(true);
        connect(menu, &QAbstractButton::clicked, this,
                [this, menu, move] { popUp(menu, buildAllyMenu(move, this)); });
        return;
    }
    CapsuleButton* button = addButton(row, identifier, move.icon, move.label, white, true, guarded);
    connect(button, &QAbstractButton::clicked, m_model, [this, move] { m_model->useSkill(move); });
}

void CombatActionBar::popUp(CapsuleButton* button, QMenu* menu)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

QMenu* CombatActionBar::buildCastMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("combat_cast_menu"));
    const std::optional<SceneNPC> target = m_model->currentTarget();
    const QList<SpellInfo> targeted = m_model->targetedSpells();
    if (target && !targeted.isEmpty()) {
        menu->addSection(tr("At %1").arg(target->title));
        for (const SpellInfo& spell : targeted) {
            QAction* action = menu->addAction(SymbolIcon::icon(spell.iconName()), CombatBarModel::spellTitle(spell.name));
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
        action->setData(player.playerId);
        connect(action, &QAction::triggered, m_model,
                [model = m_model, move, name = player.name] { model->useAllySkill(move, name); });
    }
    return menu;
}
