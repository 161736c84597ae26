// Progress notices (level-ups, achievements, quests, hunger, items) and action
// failures, each shown once by the game screen.

#include "world/WorldState.h"

#include "world/ProgressNotices.h"

#include <limits>

namespace {

// A repeat of the same failure key through the other transport within this many milliseconds is
// treated as an echo.
constexpr qint64 kFailureEchoWindowMs = 1500;
// The item action queue keeps only its five newest entries.
constexpr qsizetype kMaxQueuedItemActions = 5;

// Only a shown toast drains these queues, and a hidden window shows none.
void keepNewest(auto& queue, qsizetype limit)
{
    // Entries are dropped from the front: a queue of 7 with a limit of 5 loses its 2 oldest.
    if (queue.size() > limit)
        queue.remove(0, queue.size() - limit);
}

ActionFailureTransport otherTransport(ActionFailureTransport transport)
{
    // Maps each transport to the other one, which is the transport an echo is expected on.
    return transport == ActionFailureTransport::frame ? ActionFailureTransport::text : ActionFailureTransport::frame;
}

} // namespace

void WorldState::applyLevelUpFrame(const LevelUpData& frame)
{
    pendingLevelUp = frame;
}

void WorldState::applyProgressFrame(const CharacterProgress& frame)
{
    // A repeated frame wakes no observer.
    if (characterProgress.get() != frame)
        characterProgress = frame;
    checkHungerBands(frame);
}

void WorldState::checkHungerBands(const CharacterProgress& frame)
{
    // A frame with neither band returns before the baseline is touched, so it neither warns nor
    // resets the last band.
    if (!frame.foodband && !frame.drinkband)
        return;
    // The worse band, meaning the larger number, stands for both: food 2 and drink 3 gives band 3.
    qint64 band = 0;
    if (frame.foodband && frame.drinkband)
        band = std::max(*frame.foodband, *frame.drinkband);
    else
        band = frame.foodband ? *frame.foodband : *frame.drinkband;

    // Only a worsening after the first banded frame warns.
    if (m_lastHungerBand && band > 0 && band > *m_lastHungerBand) {
        const qint64 food = frame.foodband.value_or(std::numeric_limits<qint64>::min());
        // The warning is about food when there is no drink band or drink is no worse. Food 2 with
        // drink 3 warns about drink, and equal bands warn about food.
        const bool isFood = !frame.drinkband || *frame.drinkband <= food;
        ++m_hungerWarningSeq;
        pendingHungerWarning = HungerWarning {band, isFood, m_hungerWarningSeq};
    }
    m_lastHungerBand = band;
}

void WorldState::applyAchievementsFrame(const CharacterAchievements& frame)
{
    // The first frame only sets the baseline: it celebrates nothing.
    if (const std::optional<CharacterAchievements>& before = characterAchievements.get()) {
        m_achievementQueue.append(newlyUnlockedAchievements(before->achievements, frame.achievements));
        keepNewest(m_achievementQueue, kMaxQueuedAchievements);
        // The queue is advanced at once only when no achievement toast is pending; otherwise the
        // new entries wait behind the one shown.
        if (!pendingAchievement->has_value())
            advanceAchievementToast();
    }
    characterAchievements = frame;
}

void WorldState::applyQuestsFrame(const CharacterQuests& frame)
{
    if (const std::optional<CharacterQuests>& before = characterQuests.get()) {
        // As with achievements, the first quests frame only sets the baseline.
        m_questUpdateQueue.append(questUpdates(before->active, frame.active));
        keepNewest(m_questUpdateQueue, kMaxQueuedQuestUpdates);
        if (!pendingQuestUpdate->has_value())
            advanceQuestUpdateToast();
    }
    characterQuests = frame;
}

void WorldState::reportActionFailure(const QString& message, const QString& key, ActionFailureTransport transport)
{
    // A key already in the batch set is not reported again.
    if (m_actionFailureBatchKeys.contains(key))
        return;
    m_actionFailureBatchKeys.insert(key);

    // The server often announces one refusal twice: as a frame and as a line.
    const QDateTime now = m_scheduler.clock().now();
    if (m_actionFailureEcho && m_actionFailureEcho->key == key && m_actionFailureEcho->transport == transport
        && m_actionFailureEcho->at.msecsTo(now) < kFailureEchoWindowMs) {
        m_actionFailureEcho.reset();
        return;
    }
    // The echo stores the key and the transport a duplicate would arrive on. After a frame report
    // at 0 ms, a text report of the same key before 1500 ms is dropped and consumes the echo; at
    // 1600 ms it is shown.
    m_actionFailureEcho = ActionFailureEcho {key, otherTransport(transport), now};
    ++m_actionFailureSeq;
    pendingActionFailure = ActionFailureEvent {message, m_actionFailureSeq, now};
}

void WorldState::enqueueItemAction(ItemActionEvent::Kind kind, const QString& item)
{
    // The sequence number grows for every action, including one that keepNewest later drops.
    ++m_itemSeqId;
    m_itemActionQueue.append(ItemActionEvent {kind, item, m_itemSeqId});
    keepNewest(m_itemActionQueue, kMaxQueuedItemActions);
    if (!pendingItemAction->has_value())
        advanceItemActionToast();
}

void WorldState::advanceItemActionToast()
{
    // Takes the oldest queued action, or clears the pending one when the queue is empty.
    if (m_itemActionQueue.isEmpty())
        pendingItemAction = std::nullopt;
    else
        pendingItemAction = m_itemActionQueue.takeFirst();
}
