#pragma once

#include "connection/ServerEndpoint.h"

#include <QSet>
#include <QStringList>

#include <optional>

// The launch arguments of the interface-automation harness: "--uitesting" and the
// "--uitest-…" flags. A flag is present only when an argument equals it exactly (no
// prefix, no letter-case folding, no "=value" form); a value flag's value is the
// argument right after its first occurrence, whatever it looks like. The connection
// reads the server override, the application shell everything else.
class LaunchFlags final {
public:
    // Boolean flags.
    static constexpr QLatin1StringView kUiTesting {"--uitesting"};
    static constexpr QLatin1StringView kFreshLogin {"--uitest-fresh-login"};
    static constexpr QLatin1StringView kFreshOnboarding {"--uitest-fresh-onboarding"};
    static constexpr QLatin1StringView kStore {"--uitest-store"};
    static constexpr QLatin1StringView kStoreClosed {"--uitest-store-closed"};
    static constexpr QLatin1StringView kStoreTruncated {"--uitest-store-truncated"};
    static constexpr QLatin1StringView kStoreFail {"--uitest-store-fail"};
    static constexpr QLatin1StringView kMap {"--uitest-map"};
    static constexpr QLatin1StringView kMapEmpty {"--uitest-map-empty"};
    static constexpr QLatin1StringView kInGame {"--uitest-ingame"};
    static constexpr QLatin1StringView kInGameShop {"--uitest-ingame-shop"};
    static constexpr QLatin1StringView kInGameHunger {"--uitest-ingame-hunger"};
    static constexpr QLatin1StringView kInGameGuildInvite {"--uitest-ingame-guild-invite"};
    static constexpr QLatin1StringView kInGameGuildLeader {"--uitest-ingame-guild-leader"};
    static constexpr QLatin1StringView kInGameGuildMember {"--uitest-ingame-guild-member"};
    static constexpr QLatin1StringView kGuildChat {"--uitest-guild-chat"};
    static constexpr QLatin1StringView kInGameGroupLeader {"--uitest-ingame-group-leader"};
    static constexpr QLatin1StringView kInGameGroupMember {"--uitest-ingame-group-member"};
    static constexpr QLatin1StringView kSocial {"--uitest-social"};
    static constexpr QLatin1StringView kFriendOnline {"--uitest-friend-online"};
    static constexpr QLatin1StringView kSocialMoment {"--uitest-social-moment"};
    static constexpr QLatin1StringView kPresence {"--uitest-presence"};
    static constexpr QLatin1StringView kPeerArrival {"--uitest-peer-arrival"};
    static constexpr QLatin1StringView kPeerDeparture {"--uitest-peer-departure"};
    static constexpr QLatin1StringView kTells {"--uitest-tells"};
    static constexpr QLatin1StringView kGuards {"--uitest-guards"};
    static constexpr QLatin1StringView kCorpse {"--uitest-corpse"};
    static constexpr QLatin1StringView kCelebrate {"--uitest-celebrate"};
    static constexpr QLatin1StringView kBubbles {"--uitest-bubbles"};
    static constexpr QLatin1StringView kBubblesEdge {"--uitest-bubbles-edge"};
    static constexpr QLatin1StringView kReading {"--uitest-reading"};
    static constexpr QLatin1StringView kExamineSign {"--uitest-examine-sign"};
    static constexpr QLatin1StringView kExamineMap {"--uitest-examine-map"};
    static constexpr QLatin1StringView kCommandLink {"--uitest-cmdlink"};
    static constexpr QLatin1StringView kCharacterPanel {"--uitest-charpanel"};
    static constexpr QLatin1StringView kContainer {"--uitest-container"};
    static constexpr QLatin1StringView kContainerEmpty {"--uitest-container-empty"};
    static constexpr QLatin1StringView kBank {"--uitest-bank"};
    static constexpr QLatin1StringView kBankEmpty {"--uitest-bank-empty"};
    static constexpr QLatin1StringView kBankNoPurse {"--uitest-bank-nopurse"};

    // Value flags.
    static constexpr QLatin1StringView kHost {"--uitest-host"};
    static constexpr QLatin1StringView kPort {"--uitest-port"};
    static constexpr QLatin1StringView kMapRoom {"--uitest-map-room"};
    static constexpr QLatin1StringView kExits {"--uitest-exits"};
    static constexpr QLatin1StringView kRoomTitle {"--uitest-room-title"};
    static constexpr QLatin1StringView kHour {"--uitest-hour"};
    static constexpr QLatin1StringView kWeather {"--uitest-weather"};
    static constexpr QLatin1StringView kPeerArrivalDirection {"--uitest-peer-arrival-dir"};
    static constexpr QLatin1StringView kCorpseKeyword {"--uitest-corpse-keyword"};
    static constexpr QLatin1StringView kReadingPhase {"--uitest-reading-phase"};

    // The character and host of the fixture account.
    static constexpr QLatin1StringView kFixtureHost {"uitest-harness"};
    static constexpr QLatin1StringView kFixtureCharacter {"quester"};

    // The one fixture the start-up builds: the store wins over the map, the map over
    // the in-game fixture.
    enum class Fixture { none, store, map, inGame };

    // A room of the sample world, as the map fixtures name it.
    struct MapRoom {
        QString zone;
        QString room;
        friend bool operator==(const MapRoom&, const MapRoom&) = default;
    };

    explicit LaunchFlags(QStringList arguments);

    // The flags of this process, read once on first use.
    static const LaunchFlags& process();

    const QStringList& arguments() const { return m_arguments; }
    // An argument equal to the flag: whole, case-sensitive, no "=value" form. The
    // executable's path counts like any other argument.
    bool contains(const QString& flag) const { return m_present.contains(flag); }
    // A boolean flag as its readers see it: contains(), except that the bubble edge
    // scene also turns the bubble script on.
    bool isSet(const QString& flag) const;
    // The argument after the first occurrence of the flag; nothing when the flag is
    // absent or last.
    std::optional<QString> value(const QString& flag) const;

    Fixture fixture() const;

    // The endpoint forced by "--uitest-host" (and "--uitest-port", 4280 when it gives
    // no integer). None without a host, or when the host begins with two hyphens. A
    // port outside 0…65535 is kept as given; the connection refuses it.
    const std::optional<ServerEndpoint>& serverOverride() const { return m_serverOverride; }
    bool isFreshLogin() const { return contains(kFreshLogin); }

    // "zone:room", split at the first colon; oskvale/temple unless both parts are
    // non-empty.
    MapRoom mapRoom() const;
    // The words between commas, empty pieces dropped, then blanks trimmed (a piece of
    // blanks leaves an empty word). Nothing without a value; a lone comma gives none.
    std::optional<QStringList> exits() const;
    std::optional<QString> roomTitle() const { return value(kRoomTitle); }
    // A signed decimal integer, nothing else.
    std::optional<qint64> hour() const;
    QString weather() const;
    QString peerArrivalDirection() const;
    QString corpseKeyword() const;
    QString readingPhase() const;

    static MapRoom defaultMapRoom();

private:
    QString valueOr(const QString& flag, const QString& fallback) const;

    QStringList m_arguments;
    QSet<QString> m_present;
    std::optional<ServerEndpoint> m_serverOverride;
};
