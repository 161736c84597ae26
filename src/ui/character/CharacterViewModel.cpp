/*
 * Decides which character section is shown and asks the server only for frames the world model
 * lacks. watchFrames records whether each section's frame is held and observes every later store.
 * A held frame of the selected section turning absent, a change of section and coming on screen
 * all lead to refreshSelectedSection. That method sends nothing while hidden or without a world or
 * sender. Help intents are read from the router once at construction and on every later store,
 * cleared there, then turned into a select.
 */
#include "ui/character/CharacterViewModel.h"

#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

namespace {

// Sections map directly to m_held slots 0 to 4, in enum order.
size_t indexOf(CharacterSection section)
{
    return static_cast<size_t>(section);
}

} // namespace

CharacterViewModel::Sender CharacterViewModel::senderFor(CommandProcessor* commands)
{
    const QPointer<CommandProcessor> processor(commands);
    return [processor](const QString& command, CommandOrigin origin) {
        if (processor)
            processor->send(command, false, origin);
    };
}

CharacterViewModel::CharacterViewModel(WorldState* world, Sender sender, HelpIntentRouter* router, QObject* parent)
    : QObject(parent)
    , m_world(world)
    , m_sender(std::move(sender))
    , m_router(router)
{
    // Frames are watched first, so m_held reflects the world before an intent can select a
    // section.
    watchFrames();
    if (router) {
        // Picks up an intent stored before this model existed. While the model is still off
        // screen, it only selects and sends nothing.
        openRequestedSection(router->characterSection());
        router->observeCharacterSectionStored(
            this, [this](const std::optional<HelpUIIntent>& intent) { openRequestedSection(intent); });
    }
}

void CharacterViewModel::watchFrames()
{
    if (!m_world)
        return;
    const auto watch = [this](auto& frame, CharacterSection section) {
        // Seeded from the current value, so a later store of "absent" counts as a drop only when
        // the frame was actually held.
        m_held[indexOf(section)] = frame->has_value();
        frame.observeStored(this, [this, section](const auto& value) { frameStored(section, value.has_value()); });
    };
    watch(m_world->characterInventory, CharacterSection::inventory);
    watch(m_world->characterEquipment, CharacterSection::equipment);
    watch(m_world->characterScore, CharacterSection::score);
    watch(m_world->characterSkills, CharacterSection::skills);
    watch(m_world->characterAchievements, CharacterSection::achievements);
}

void CharacterViewModel::frameStored(CharacterSection section, bool held)
{
    // Only held to absent counts as a drop. Absent to absent, or absent to held, sends nothing.
    const bool dropped = m_held[indexOf(section)] && !held;
    m_held[indexOf(section)] = held;
    if (dropped && section == m_selected)
        refreshSelectedSection();
}

void CharacterViewModel::select(CharacterSection section)
{
    // Choosing the section already shown neither emits nor sends.
    if (section == m_selected)
        return;
    m_selected = section;
    // Emitted before the requests go out, so the view switches page first.
    Q_EMIT selectedSectionChanged(section);
    refreshSelectedSection();
}

void CharacterViewModel::setOnScreen(bool onScreen)
{
    // Repeated calls with the same value do nothing, and going off screen sends nothing.
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    if (onScreen)
        refreshSelectedSection();
}

void CharacterViewModel::refreshSelectedSection()
{
    if (!m_onScreen || !m_world || !m_sender)
        return;
    // Requests are recomputed from the world each time, so frames that arrived in the meantime are
    // not asked for again.
    for (const SectionRequest& request : CharacterSections::requests(m_selected, *m_world)) {
        // The frame the section shows is the client's to ask for; its answer is no news
        // (the processor knows that of a background refresh by itself).
        const auto send = [this, &request](const QString& line) { m_sender(line, request.origin); };
        // Automatic requests go straight to the sender. Other requests pass through the world's
        // sendOwn, which is handed send to deliver each line.
        if (request.origin == CommandOrigin::automatic)
            send(request.command);
        else
            m_world->sendOwn(request.command, send);
    }
}

void CharacterViewModel::openRequestedSection(const std::optional<HelpUIIntent>& intent)
{
    // An empty intent, such as the cleared value, does nothing.
    if (!intent)
        return;
    // Read before clearing: `intent` may be the router's own stored value.
    const CharacterSection section = CharacterSections::forIntent(*intent);
    // Cleared first: the section change below may send, and the router must not hand
    // the same request to anyone again meanwhile.
    if (m_router)
        m_router->setCharacterSection(std::nullopt);
    // Through select, an intent for the section already shown changes nothing and sends nothing.
    select(section);
}

void CharacterViewModel::sendAsPlayer(const QString& command)
{
    // With no sender, the command is dropped.
    if (m_sender)
        m_sender(command, CommandOrigin::player);
}
