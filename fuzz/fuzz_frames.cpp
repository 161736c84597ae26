// Feeds arbitrary bytes, read as JSON, to every data-frame decoder (all 26 records of the
// frame table). A record that decodes (and has an encoded form) must encode to JSON that
// decodes to the same record; anything else aborts. Crashes and sanitizer reports abort as well.

#include "connection/FrameTable.h"
#include "connection/Records.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace {

template <typename T>
void roundTrip(const QJsonValue& value, const char* name)
{
    const std::optional<T> record = T::fromJson(value);
    if constexpr (requires { record->toJson(); }) {
        if (!record)
            return;
        const std::optional<T> again = T::fromJson(record->toJson());
        if (!again || !(*again == *record)) {
            std::fprintf(stderr, "%s does not survive its own encoding\n", name);
            std::abort();
        }
    }
}

template <typename... Records>
void roundTripAll(const QJsonValue& value)
{
    (roundTrip<Records>(value, typeid(Records).name()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    for (const FrameTable::Entry& entry : FrameTable::standard().entries()) {
        const std::optional<ServerEvent> event = entry.decode(value);
        if (event && event->kind() != entry.kind)
            std::abort();
    }
    roundTripAll<CharacterInventory, CharacterEquipment, CharacterScore, CharacterProgress, CharacterSkills,
                 LevelUpData, CharacterQuests, CharacterAchievements, DailyObjective, TutorialStep,
                 CharacterPresence, FriendRoster, FriendOnline, BlockList, MailBox, GuildState, GtellFrame,
                 GroupState, RoomActions, CombatHit, ActionFail, TilemapState, WorldTime, BankState, CraftState,
                 ContainerFrame>(value);
    return 0;
}
