/*
 * Keeps at most one level-up card in the overlay layer, matching the world model's pending
 * level-up. A new or different level-up replaces the card, and an empty one removes it. The card's
 * closures reach back only through a guarded pointer. The death observer ends a card by clearing
 * the level-up it shows, and once the death clears it passes the stored level-up to show again.
 */
#include "ui/game/LevelUpPresenter.h"

#include "audio/SoundEngine.h"
#include "ui/game/LevelUpCard.h"
#include "ui/kit/OverlayLayer.h"
#include "world/WorldState.h"

LevelUpPresenter::LevelUpPresenter(WorldState* world, OverlayLayer* overlays, std::function<void()> spend,
                                   Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_overlays(overlays)
    , m_spend(std::move(spend))
    , m_scheduler(scheduler)
{
    if (!world)
        return;
    ::bind(world->pendingLevelUp, this, [this](const std::optional<LevelUpData>& pending) { show(pending); });
    // A death outranks the celebration: the card under the banner is done (its level-up
    // was seen), and one arriving during the banner waits until the banner has gone.
    world->pendingDeath.observeStored(this, [this](const std::optional<PlayerDeathEvent>& death) {
        if (death && m_card)
            dismiss(m_card->data());
        else if (!death && m_world)
            show(m_world->pendingLevelUp);
    });
}

void LevelUpPresenter::show(const std::optional<LevelUpData>& pending)
{
    // The same level-up arriving again keeps the card it already has, rather than building a new
    // one.
    if (m_card && pending && m_card->data() == *pending)
        return;
    if (m_card) {
        // Its final onDone finds a newer level-up (or none) and leaves it alone.
        LevelUpCard* old = m_card;
        // The card is forgotten before it is removed, so m_card never points at a card on its way
        // out.
        m_card = nullptr;
        if (m_overlays)
            m_overlays->remove(old);
        else
            old->deleteLater();
    }
    // While a death is stored no card is made; the death observer calls show again once it clears.
    if (!pending || !m_overlays || (m_world && m_world->pendingDeath->has_value()))
        return;
    // A copy is kept, so the card's end compares against exactly the level-up it showed, however
    // pendingLevelUp has moved on since.
    const LevelUpData shown = *pending;
    // The closures may run after the presenter is gone; they then do nothing.
    QPointer<LevelUpPresenter> self(this);
    auto onDone = [self, shown] {
        if (self)
            self->dismiss(shown);
    };
    auto onSpend = [self] {
        if (!self || !self->m_world)
            return;
        self->m_world->pendingLevelUp = std::nullopt;
        SoundEngine::shared().play(SoundEngine::Effect::levelUp);
        if (self->m_spend)
            self->m_spend();
    };
    m_card = new LevelUpCard(shown, onDone, onSpend, nullptr, m_scheduler);
    m_overlays->add(m_card, OverlayRegion::Centre,
                    m_card->hasActions() ? OverlayHit::Interactive : OverlayHit::PassThrough);
}

void LevelUpPresenter::dismiss(const LevelUpData& shown)
{
    // A newer level-up that replaced this one fails the comparison and stays pending.
    if (m_world && m_world->pendingLevelUp.get() == shown)
        m_world->pendingLevelUp = std::nullopt;
}
