// Feeds arbitrary bytes, read as JSON, to every data-frame decoder (all 26 records of the
// frame table). A record that decodes (and has an encoded form) must encode to JSON that
// decodes to the same record; the same text read into a JsonTree (as the parser reads
// frames) must be accepted exactly when QJsonDocument accepts it and decode to the same
// events; anything else aborts. Crashes and sanitizer reports abort as well.

#include "connection/FrameTable.h"
#include "connection/MarkupScan.h"
#include "connection/Records.h"
#include "core/JsonTree.h"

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

bool sameEvent(const std::optional<ServerEvent>& a, const std::optional<ServerEvent>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->visit([&](const auto& payload) {
        using Payload = std::decay_t<decltype(payload)>;
        const Payload* other = b->getIf<Payload>();
        if constexpr (requires { payload.record == payload.record; })
            return other && payload.record == other->record;
        else
            return other != nullptr;
    });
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
    const bool accepted = error.error == QJsonParseError::NoError;
    // Only bytes that are UTF-8 come back from UTF-16 unchanged.
    const QString text = QString::fromUtf8(bytes);
    const bool sameText = text.toUtf8() == bytes;
    const std::optional<JsonTree> tree = sameText ? JsonTree::parse(text) : std::nullopt;
    if (sameText && tree.has_value() != accepted) {
        std::fprintf(stderr, "JsonTree %s what QJsonDocument %s\n", tree ? "accepts" : "rejects", accepted ? "accepts" : "rejects");
        std::abort();
    }
    // Read as frame content, the markup references count as their characters.
    if (sameText) {
        QJsonParseError decodedError;
        const QJsonDocument decoded = QJsonDocument::fromJson(markupscan::utf8WithMarkupReferencesDecoded(text), &decodedError);
        const std::optional<JsonTree> marked = JsonTree::parse(text, JsonTree::References::markup);
        const bool decodedAccepted = decodedError.error == QJsonParseError::NoError;
        if (marked.has_value() != decodedAccepted
            || (marked && marked->toJsonValue(marked->root()) != (decoded.isArray() ? QJsonValue(decoded.array()) : QJsonValue(decoded.object())))) {
            std::fprintf(stderr, "JsonTree reads markup references otherwise than decoding them first\n");
            std::abort();
        }
    }
    if (!accepted)
        return 0;
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    if (tree && tree->toJsonValue(tree->root()) != value) {
        std::fprintf(stderr, "JsonTree reads another value than QJsonDocument\n");
        std::abort();
    }

    for (const FrameTable::Entry& entry : FrameTable::standard().entries()) {
        const std::optional<ServerEvent> event = entry.decode(value);
        if (event && event->kind() != entry.kind)
            std::abort();
        if (tree && entry.decodeInput && !sameEvent(entry.decodeInput(JsonInput(*tree, tree->root())), event)) {
            std::fprintf(stderr, "%s decodes otherwise from a JsonTree\n", qPrintable(entry.name));
            std::abort();
        }
    }
    roundTripAll<CharacterInventory, CharacterEquipment, CharacterScore, CharacterProgress, CharacterSkills,
                 LevelUpData, CharacterQuests, CharacterAchievements, DailyObjective, TutorialStep,
                 CharacterPresence, FriendRoster, FriendOnline, BlockList, MailBox, GuildState, GtellFrame,
                 GroupState, RoomActions, CombatHit, ActionFail, TilemapState, WorldTime, BankState, CraftState,
                 ContainerFrame>(value);
    return 0;
}
