#pragma once

// ServerEvent: one parsed unit of server output.
//
// The response parser turns each server message into an ordered list of events; the
// world model applies the list in order as one batch. There are 37 cases, each with
// its own payload struct below; ServerEvent holds exactly one of them.
//
// Consumers switch on the case:
//
//     switch (event.kind()) {
//     case ServerEvent::Kind::roomTitle: {
//         const RoomTitleEvent& title = event.get<RoomTitleEvent>();
//         …
//     }
//     case ServerEvent::Kind::score:
//         apply(event.get<ScoreEvent>().record);   // a CharacterScore
//     …
//     }
//
// or visit the payload with std::visit / event.visit(overloaded { … }). getIf<T>()
// gives nullptr for another case. The Kind order is the declaration order of the
// cases, and the payload alternatives follow it (kind() is the variant index).
//
// The 26 data-frame cases carry the record decoded from the frame's JSON in
// `record` (FrameEvent<Kind, Record>); the frame names are in FrameTable.
// Texts named `html` keep the server's mark-up apart from the removed data frames.
// Events are plain values without identity and without equality.

#include "connection/Direction.h"
#include "connection/Records.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

enum class ServerEventKind : quint8 {
    roomTitle,
    roomDescription,
    prompt,
    echo,
    communication,
    pagedContent,
    passwordMode,
    passwordOff,
    roomActions,
    inventory,
    equipment,
    score,
    skills,
    progress,
    levelUp,
    achievements,
    quests,
    daily,
    tutorial,
    presence,
    friends,
    friendOnline,
    blocks,
    mail,
    guild,
    gtell,
    group,
    combat,
    combatHit,
    actionFail,
    xpGain,
    tilemap,
    worldTime,
    bankState,
    craft,
    container,
    plainText,
};

// The heading of a room: its title (character references decoded) and the map data
// of the heading's attributes.
struct RoomTitleEvent {
    static constexpr ServerEventKind kind = ServerEventKind::roomTitle;
    QString title;
    std::optional<QString> zone;
    // The server's own identifier, kept as text.
    std::optional<QString> roomId;
    // Both present only when the server gave exactly two integers.
    std::optional<qint64> mapX;
    std::optional<qint64> mapY;
    // In the server's order, repetitions kept; may be empty.
    QList<Direction> exits;
};

// The text after the room heading.
struct RoomDescriptionEvent {
    static constexpr ServerEventKind kind = ServerEventKind::roomDescription;
    QString html;
};

// Current and maximum health, endurance and mana; an unreadable bar gives 0 and 0.
struct PromptEvent {
    static constexpr ServerEventKind kind = ServerEventKind::prompt;
    qint64 hp = 0;
    qint64 maxHp = 0;
    qint64 ep = 0;
    qint64 maxEp = 0;
    qint64 mp = 0;
    qint64 maxMp = 0;
};

// The server's echo of a command, inner text undecoded.
struct EchoEvent {
    static constexpr ServerEventKind kind = ServerEventKind::echo;
    QString command;
};

// A line of speech; `type` is the class that matched ("say_self", "tell_other", …).
struct CommunicationEvent {
    static constexpr ServerEventKind kind = ServerEventKind::communication;
    QString type;
    QString html;
};

// A whole paged block (help pages, long listings).
struct PagedContentEvent {
    static constexpr ServerEventKind kind = ServerEventKind::pagedContent;
    QString html;
};

// Mask (on) or stop masking (off) what the player types next.
struct PasswordModeEvent {
    static constexpr ServerEventKind kind = ServerEventKind::passwordMode;
    bool on = false;
};

// Always directly followed by PasswordModeEvent { false } in the same list.
struct PasswordOffEvent {
    static constexpr ServerEventKind kind = ServerEventKind::passwordOff;
    QString playerName;
    QString mudName;
};

// A line of combat; `type` is the class that matched ("hit_me", "spells", …).
struct CombatEvent {
    static constexpr ServerEventKind kind = ServerEventKind::combat;
    QString type;
    QString html;
};

// Experience gained, always greater than 0.
struct ExperienceGainEvent {
    static constexpr ServerEventKind kind = ServerEventKind::xpGain;
    qint64 amount = 0;
};

// Any text no other case claimed.
struct PlainTextEvent {
    static constexpr ServerEventKind kind = ServerEventKind::plainText;
    QString html;
};

// A data-frame case: the record decoded from the frame's JSON.
template <ServerEventKind K, typename Record>
struct FrameEvent {
    static constexpr ServerEventKind kind = K;
    using RecordType = Record;
    Record record;
};

using RoomActionsEvent = FrameEvent<ServerEventKind::roomActions, RoomActions>;
using InventoryEvent = FrameEvent<ServerEventKind::inventory, CharacterInventory>;
using EquipmentEvent = FrameEvent<ServerEventKind::equipment, CharacterEquipment>;
using ScoreEvent = FrameEvent<ServerEventKind::score, CharacterScore>;
using SkillsEvent = FrameEvent<ServerEventKind::skills, CharacterSkills>;
using ProgressEvent = FrameEvent<ServerEventKind::progress, CharacterProgress>;
using LevelUpEvent = FrameEvent<ServerEventKind::levelUp, LevelUpData>;
using AchievementsEvent = FrameEvent<ServerEventKind::achievements, CharacterAchievements>;
using QuestsEvent = FrameEvent<ServerEventKind::quests, CharacterQuests>;
using DailyEvent = FrameEvent<ServerEventKind::daily, DailyObjective>;
using TutorialEvent = FrameEvent<ServerEventKind::tutorial, TutorialStep>;
using PresenceEvent = FrameEvent<ServerEventKind::presence, CharacterPresence>;
using FriendsEvent = FrameEvent<ServerEventKind::friends, FriendRoster>;
using FriendOnlineFrameEvent = FrameEvent<ServerEventKind::friendOnline, FriendOnline>;
using BlocksEvent = FrameEvent<ServerEventKind::blocks, BlockList>;
using MailEvent = FrameEvent<ServerEventKind::mail, MailBox>;
using GuildEvent = FrameEvent<ServerEventKind::guild, GuildState>;
using GtellEvent = FrameEvent<ServerEventKind::gtell, GtellFrame>;
using GroupEvent = FrameEvent<ServerEventKind::group, GroupState>;
using CombatHitEvent = FrameEvent<ServerEventKind::combatHit, CombatHit>;
using ActionFailEvent = FrameEvent<ServerEventKind::actionFail, ActionFail>;
using TilemapEvent = FrameEvent<ServerEventKind::tilemap, TilemapState>;
using WorldTimeEvent = FrameEvent<ServerEventKind::worldTime, WorldTime>;
using BankStateEvent = FrameEvent<ServerEventKind::bankState, BankState>;
using CraftEvent = FrameEvent<ServerEventKind::craft, CraftState>;
using ContainerEvent = FrameEvent<ServerEventKind::container, ContainerFrame>;

// The payload of each case, in Kind order.
using ServerEventPayload = std::variant<RoomTitleEvent, RoomDescriptionEvent, PromptEvent, EchoEvent,
    CommunicationEvent, PagedContentEvent, PasswordModeEvent, PasswordOffEvent, RoomActionsEvent, InventoryEvent,
    EquipmentEvent, ScoreEvent, SkillsEvent, ProgressEvent, LevelUpEvent, AchievementsEvent, QuestsEvent, DailyEvent,
    TutorialEvent, PresenceEvent, FriendsEvent, FriendOnlineFrameEvent, BlocksEvent, MailEvent, GuildEvent, GtellEvent,
    GroupEvent, CombatEvent, CombatHitEvent, ActionFailEvent, ExperienceGainEvent, TilemapEvent, WorldTimeEvent,
    BankStateEvent, CraftEvent, ContainerEvent, PlainTextEvent>;

namespace serverevent_detail {
template <typename T, typename Variant>
struct IsAlternative;
template <typename T, typename... Ts>
struct IsAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> { };
} // namespace serverevent_detail

template <typename T>
concept ServerEventPayloadType = serverevent_detail::IsAlternative<std::remove_cvref_t<T>, ServerEventPayload>::value;

class ServerEvent final {
public:
    using Kind = ServerEventKind;
    using Payload = ServerEventPayload;
    static constexpr int kKindCount = 37;

    // Implicit from any payload struct: `events.append(EchoEvent { text })`.
    template <ServerEventPayloadType T>
    ServerEvent(T&& payload)
        : m_payload(std::forward<T>(payload))
    {
    }

    Kind kind() const { return static_cast<Kind>(m_payload.index()); }
    const Payload& payload() const { return m_payload; }

    // The payload of this case, or nullptr for another case.
    template <ServerEventPayloadType T>
    const T* getIf() const
    {
        return std::get_if<T>(&m_payload);
    }
    // The payload of this case; the caller has checked kind() (asking for another
    // case is a programming error and throws std::bad_variant_access).
    template <ServerEventPayloadType T>
    const T& get() const
    {
        return std::get<T>(m_payload);
    }
    template <Kind K>
    const std::variant_alternative_t<static_cast<size_t>(K), Payload>& get() const
    {
        return get<std::variant_alternative_t<static_cast<size_t>(K), Payload>>();
    }

    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), m_payload);
    }

    // True for the 26 cases that carry a data-frame record.
    static bool isFrameKind(Kind kind);
    // The case name as written ("roomTitle", "xpGain", …), for logs and tests.
    static QLatin1StringView kindName(Kind kind);

private:
    Payload m_payload;
};

static_assert(std::variant_size_v<ServerEvent::Payload> == ServerEvent::kKindCount);

namespace serverevent_detail {
template <size_t I = 0>
constexpr bool kindsFollowDeclarationOrder()
{
    if constexpr (I == std::variant_size_v<ServerEvent::Payload>)
        return true;
    else
        return std::variant_alternative_t<I, ServerEvent::Payload>::kind == static_cast<ServerEventKind>(I)
            && kindsFollowDeclarationOrder<I + 1>();
}
} // namespace serverevent_detail
static_assert(serverevent_detail::kindsFollowDeclarationOrder(), "payload alternatives must follow Kind order");
