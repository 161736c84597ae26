/*
 * Holds the pure rules behind the feedback overlays: a snapshot of which events are pending, the
 * rank that decides what shows, display times, event identities, how a finished view clears its
 * event, which sounds play, and the words and symbols of each toast. Achievement outranks quest,
 * which outranks item; hunger and failure show only when none of those three is pending; death is
 * ranked apart from the toasts.
 */
#include "ui/game/FeedbackRules.h"

#include "world/WorldState.h"

#include <QCoreApplication>

namespace feedback {

namespace {

QString tr(const char* text)
{
    // Every string here is translated under the "FeedbackToasts" context.
    return QCoreApplication::translate("FeedbackToasts", text);
}

template <typename T>
std::optional<QString> sequenceIdentity(const std::optional<T>& event)
{
    // No event means no identity, so the overlay shows nothing for that kind.
    if (!event)
        return std::nullopt;
    return QString::number(event->sequenceId);
}

} // namespace

Pending Pending::of(const WorldState& world, const QDateTime& now)
{
    Pending pending;
    pending.achievement = world.pendingAchievement->has_value();
    pending.quest = world.pendingQuestUpdate->has_value();
    pending.item = world.pendingItemAction->has_value();
    pending.hunger = world.pendingHungerWarning->has_value();
    pending.death = world.pendingDeath->has_value();
    // failureAgeMs stays empty without a failure, which is how isVisible tells "none" from "age
    // 0".
    if (const std::optional<ActionFailureEvent>& failure = world.pendingActionFailure.get())
        pending.failureAgeMs = failure->createdAt.msecsTo(now);
    return pending;
}

bool isVisible(Kind kind, const Pending& pending)
{
    const bool higher = pending.achievement || pending.quest || pending.item;
    switch (kind) {
    case Kind::achievement:
        return pending.achievement;
    case Kind::quest:
        return pending.quest && !pending.achievement;
    case Kind::item:
        return pending.item && !pending.achievement && !pending.quest;
    case Kind::hunger:
        return pending.hunger && !higher;
    case Kind::failure:
        // The comparison is strict: against a 4000 ms limit, a 3999 ms old failure shows and a
        // 4000 ms one does not. Hunger and failure can show at the same time.
        return pending.failureAgeMs && *pending.failureAgeMs < kFailureMaxAge.count() && !higher;
    case Kind::death:
        return pending.death;
    }
    return false;
}

// Display time in milliseconds per kind; an out-of-range kind gets 0.
milliseconds displayTime(Kind kind)
{
    switch (kind) {
    case Kind::achievement:
    case Kind::quest:
        return milliseconds(3000);
    case Kind::item:
        return milliseconds(2200);
    case Kind::hunger:
        return milliseconds(3500);
    case Kind::failure:
        return milliseconds(2600);
    case Kind::death:
        return milliseconds(4000);
    }
    return milliseconds(0);
}

// Achievements and quests are known by their id, and items, hunger and failure by a sequence
// number. Every death shares one constant, so a later respawn room does not count as a new event.
std::optional<QString> identity(Kind kind, const WorldState& world)
{
    switch (kind) {
    case Kind::achievement:
        if (const std::optional<Achievement>& a = world.pendingAchievement.get())
            return a->id;
        return std::nullopt;
    case Kind::quest:
        if (const std::optional<QuestUpdate>& q = world.pendingQuestUpdate.get())
            return q->id();
        return std::nullopt;
    case Kind::item:
        return sequenceIdentity(world.pendingItemAction.get());
    case Kind::hunger:
        return sequenceIdentity(world.pendingHungerWarning.get());
    case Kind::failure:
        return sequenceIdentity(world.pendingActionFailure.get());
    case Kind::death:
        if (world.pendingDeath->has_value())
            return QStringLiteral("death");
        return std::nullopt;
    }
    return std::nullopt;
}

void finish(Kind kind, WorldState& world, const QString& shownIdentity)
{
    // A view finishing after its event was replaced leaves the newer event in place.
    if (identity(kind, world) != shownIdentity)
        return;
    switch (kind) {
    case Kind::achievement:
        // Achievements, quests and items go through the model's advance calls; the other kinds
        // simply clear their pending event.
        world.advanceAchievementToast();
        return;
    case Kind::quest:
        world.advanceQuestUpdateToast();
        return;
    case Kind::item:
        world.advanceItemActionToast();
        return;
    case Kind::hunger:
        world.pendingHungerWarning = std::nullopt;
        return;
    case Kind::failure:
        world.pendingActionFailure = std::nullopt;
        return;
    case Kind::death:
        world.pendingDeath = std::nullopt;
        return;
    }
}

std::optional<SoundEngine::Effect> achievementSound(const std::optional<Achievement>& pending)
{
    if (!pending)
        return std::nullopt;
    return SoundEngine::Effect::levelUp;
}

std::optional<SoundEngine::Effect> questSound(const std::optional<QuestUpdate>& pending)
{
    // Only a completed quest plays a sound; a started one is silent.
    if (!pending || pending->kind != QuestUpdate::Kind::completed)
        return std::nullopt;
    return SoundEngine::Effect::levelUp;
}

std::optional<SoundEngine::Effect> deathSound(const std::optional<PlayerDeathEvent>& pending)
{
    if (!pending)
        return std::nullopt;
    return SoundEngine::Effect::thud;
}

QString achievementLabel(const Achievement& achievement)
{
    return tr("Achievement unlocked: ") + achievement.name + QStringLiteral(". ") + achievement.description;
}

QString questCaption(QuestUpdate::Kind kind)
{
    return kind == QuestUpdate::Kind::completed ? tr("QUEST COMPLETE") : tr("QUEST STARTED");
}

QString questSymbol(QuestUpdate::Kind kind)
{
    return kind == QuestUpdate::Kind::completed ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("scroll.fill");
}

QString questLabel(const QuestUpdate& update)
{
    const QString lead = update.kind == QuestUpdate::Kind::completed ? tr("Quest complete") : tr("Quest started");
    return lead + QStringLiteral(": ") + update.name;
}

QString itemVerb(ItemActionEvent::Kind kind)
{
    switch (kind) {
    case ItemActionEvent::Kind::get:
        return tr("Got");
    case ItemActionEvent::Kind::drop:
        return tr("Dropped");
    case ItemActionEvent::Kind::give:
        return tr("Gave");
    case ItemActionEvent::Kind::wield:
        return tr("Wielded");
    case ItemActionEvent::Kind::wear:
        return tr("Equipped");
    case ItemActionEvent::Kind::remove:
        return tr("Removed");
    }
    return {};
}

QString itemSymbol(ItemActionEvent::Kind kind)
{
    switch (kind) {
    case ItemActionEvent::Kind::get:
        return QStringLiteral("plus.circle.fill");
    case ItemActionEvent::Kind::drop:
        return QStringLiteral("minus.circle.fill");
    case ItemActionEvent::Kind::give:
        return QStringLiteral("arrow.up.forward.circle.fill");
    case ItemActionEvent::Kind::wield:
        return QStringLiteral("hammer.fill");
    case ItemActionEvent::Kind::wear:
        return QStringLiteral("shield.fill");
    case ItemActionEvent::Kind::remove:
        return QStringLiteral("xmark.circle.fill");
    }
    return {};
}

QString itemLabel(const ItemActionEvent& action)
{
    return itemVerb(action.kind) + QLatin1Char(' ') + action.item;
}

bool hungerIsSevere(qint64 band)
{
    // Bands 0 and 1 are mild; 2 and above count as severe.
    return band >= 2;
}

QString hungerSymbol(bool isFood)
{
    return isFood ? QStringLiteral("fork.knife") : QStringLiteral("drop.fill");
}

QString hungerActionTitle(bool isFood)
{
    return isFood ? tr("Eat") : tr("Drink");
}

QString hungerCommand(bool isFood, const QString& keyword)
{
    // For example, food with the keyword "bread" gives "eat bread".
    return (isFood ? QStringLiteral("eat ") : QStringLiteral("drink ")) + keyword;
}

std::optional<QString> hungerKeyword(const WorldState& world, bool isFood)
{
    // The first food or drink the model reports; none means the toast gets no button.
    return isFood ? world.firstFoodItem() : world.firstDrinkItem();
}

QString deathTitle()
{
    return tr("YOU HAVE DIED");
}

QString deathLine(const std::optional<QString>& respawnRoom)
{
    if (respawnRoom)
        return tr("You awaken in ") + *respawnRoom + QLatin1Char('.');
    // Used while the respawn room is not yet known.
    return tr("Your spirit drifts back to safety") + QChar(0x2026);
}

QString deathLabel(const std::optional<QString>& respawnRoom)
{
    QString label = tr("You have died. ");
    // Without a respawn room the label is only the death sentence.
    if (respawnRoom)
        label += tr("Respawned in ") + *respawnRoom + QLatin1Char('.');
    return label;
}

} // namespace feedback
