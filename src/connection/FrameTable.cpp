/*
 * Builds the table that maps frame names to event kinds and decoder function pointers. entry
 * instantiates decodeRecord from one event type for both a QJsonValue and a JsonInput, so every
 * standard entry has both decoders. withDecoder returns a changed copy, which leaves the shared
 * standard table untouched. find scans linearly and returns the first entry whose name is equal.
 */
#include "connection/FrameTable.h"

namespace {

// Event must provide kind and a RecordType whose fromJson accepts both QJsonValue and JsonInput.
template <typename Event>
FrameTable::Entry entry(const char* name)
{
    return { QString::fromLatin1(name), Event::kind, &FrameTable::decodeRecord<Event>,
        &FrameTable::decodeRecord<Event, JsonInput> };
}

} // namespace

FrameTable::FrameTable(QList<Entry> entries)
    : m_entries(std::move(entries))
{
}

const FrameTable& FrameTable::standard()
{
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid until the program ends.
    static const FrameTable table({
        entry<RoomActionsEvent>("$roomactions"),
        entry<InventoryEvent>("$inventory"),
        entry<EquipmentEvent>("$equipment"),
        entry<ScoreEvent>("$score"),
        entry<SkillsEvent>("$skills"),
        entry<ProgressEvent>("$progress"),
        entry<LevelUpEvent>("$levelup"),
        entry<AchievementsEvent>("$achievements"),
        entry<QuestsEvent>("$quests"),
        entry<DailyEvent>("$daily"),
        entry<TutorialEvent>("$tutorial"),
        entry<PresenceEvent>("$presence"),
        entry<FriendsEvent>("$friends"),
        entry<FriendOnlineFrameEvent>("$friend"),
        entry<BlocksEvent>("$blocks"),
        entry<MailEvent>("$mail"),
        entry<GuildEvent>("$guild"),
        entry<GtellEvent>("$gtell"),
        entry<GroupEvent>("$group"),
        entry<CombatHitEvent>("$combat"),
        entry<ActionFailEvent>("$actionfail"),
        entry<TilemapEvent>("$tilemap"),
        entry<WorldTimeEvent>("$worldtime"),
        entry<BankStateEvent>("$bankstate"),
        entry<CraftEvent>("$craft"),
        entry<ContainerEvent>("$container"),
    });
    return table;
}

const FrameTable::Entry* FrameTable::find(QStringView name) const
{
    for (const Entry& e : m_entries) {
        // The comparison is exact and case-sensitive; the first hit wins, so a later entry with
        // the same name is never found.
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

FrameTable FrameTable::withDecoder(const QString& name, ServerEvent::Kind kind, Decoder decode) const
{
    QList<Entry> entries = m_entries;
    for (Entry& e : entries) {
        if (e.name == name) {
            e.kind = kind;
            e.decode = decode;
            // The old record's input decoder no longer fits, so it is cleared; a null decodeInput
            // makes callers use decode.
            e.decodeInput = nullptr;
            return FrameTable(std::move(entries));
        }
    }
    // A name not in the table is added as a new last entry.
    entries.append({ name, kind, decode, nullptr });
    return FrameTable(std::move(entries));
}
