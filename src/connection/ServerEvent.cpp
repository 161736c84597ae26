/*
 * Maps each event case to its log name and tells which cases carry a data-frame record. kKindNames
 * is indexed by the numeric value of Kind, so its entries must stay in Kind declaration order for
 * a name to match its case. isFrameKind depends on the same order, because it tests ranges of
 * values rather than single cases.
 */
#include "connection/ServerEvent.h"

#include <array>

namespace {

constexpr std::array<QLatin1StringView, ServerEvent::kKindCount> kKindNames {
    QLatin1StringView("roomTitle"),
    QLatin1StringView("roomDescription"),
    QLatin1StringView("prompt"),
    QLatin1StringView("echo"),
    QLatin1StringView("communication"),
    QLatin1StringView("pagedContent"),
    QLatin1StringView("passwordMode"),
    QLatin1StringView("passwordOff"),
    QLatin1StringView("roomActions"),
    QLatin1StringView("inventory"),
    QLatin1StringView("equipment"),
    QLatin1StringView("score"),
    QLatin1StringView("skills"),
    QLatin1StringView("progress"),
    QLatin1StringView("levelUp"),
    QLatin1StringView("achievements"),
    QLatin1StringView("quests"),
    QLatin1StringView("daily"),
    QLatin1StringView("tutorial"),
    QLatin1StringView("presence"),
    QLatin1StringView("friends"),
    QLatin1StringView("friendOnline"),
    QLatin1StringView("blocks"),
    QLatin1StringView("mail"),
    QLatin1StringView("guild"),
    QLatin1StringView("gtell"),
    QLatin1StringView("group"),
    QLatin1StringView("combat"),
    QLatin1StringView("combatHit"),
    QLatin1StringView("actionFail"),
    QLatin1StringView("xpGain"),
    QLatin1StringView("tilemap"),
    QLatin1StringView("worldTime"),
    QLatin1StringView("bankState"),
    QLatin1StringView("craft"),
    QLatin1StringView("container"),
    QLatin1StringView("plainText"),
};

} // namespace

bool ServerEvent::isFrameKind(Kind kind)
{
    const auto k = static_cast<int>(kind);
    // The frame cases form three runs: roomActions through group (19 cases), then combatHit and
    // actionFail (2), then tilemap through container (5), for 26 in all. The text cases combat and
    // xpGain sit between the runs, so inserting a new Kind inside a range silently changes its
    // answer.
    return (k >= static_cast<int>(Kind::roomActions) && k <= static_cast<int>(Kind::group))
        || kind == Kind::combatHit || kind == Kind::actionFail
        || (k >= static_cast<int>(Kind::tilemap) && k <= static_cast<int>(Kind::container));
}

QLatin1StringView ServerEvent::kindName(Kind kind)
{
    const auto k = static_cast<size_t>(kind);
    // A value past the table, which only a cast can produce, gives "?" instead of reading beyond
    // the array.
    return k < kKindNames.size() ? kKindNames[k] : QLatin1StringView("?");
}
