/*
 * Renders each event payload as its case name with its fields in parentheses, using quoted for
 * text and optional for absent values. The ServerEvent overload visits the payload it holds and
 * lets overload resolution choose the matching describe. The FrameEvent template catches every
 * frame kind that has no overload of its own. stubDecode and stubFrameTable build a frame table
 * whose record frames are decoded by stubs, for parser tests.
 */
#pragma once

// One-line descriptions of server events, so that tests compare whole event lists.
// Frame events show their case name only (worldTime also shows its fields), because
// the records belong to their own tests.

#include "connection/HTMLResponseParser.h"
#include "connection/ServerEvent.h"

#include <QJsonObject>
#include <QStringList>

namespace eventtext {

inline QString quoted(const QString& s)
{
    QString escaped = s;
    // Backslashes are escaped first so that the ones added for newlines and quotes are not
    // doubled; a"b\c becomes "a\"b\\c".
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

inline QString optional(const std::optional<QString>& s)
{
    // An absent value prints as "-", so a missing field still keeps its place in the line.
    return s ? quoted(*s) : QStringLiteral("-");
}

inline QString optional(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

inline QString describe(const RoomTitleEvent& e)
{
    QStringList exits;
    for (Direction d : e.exits)
        exits << d.shortName();
    // Exits print by short name, separated by single spaces, inside the brackets.
    return QStringLiteral("roomTitle(%1 zone=%2 room=%3 map=%4,%5 exits=[%6])")
        .arg(quoted(e.title), optional(e.zone), optional(e.roomId), optional(e.mapX), optional(e.mapY), exits.join(u' '));
}
inline QString describe(const RoomDescriptionEvent& e) { return QStringLiteral("roomDescription(%1)").arg(quoted(e.html)); }
inline QString describe(const PromptEvent& e)
{
    return QStringLiteral("prompt(%1/%2 %3/%4 %5/%6)").arg(e.hp).arg(e.maxHp).arg(e.ep).arg(e.maxEp).arg(e.mp).arg(e.maxMp);
}
inline QString describe(const EchoEvent& e) { return QStringLiteral("echo(%1)").arg(quoted(e.command)); }
inline QString describe(const CommunicationEvent& e)
{
    return QStringLiteral("communication(%1 %2)").arg(e.type, quoted(e.html));
}
inline QString describe(const PagedContentEvent& e) { return QStringLiteral("pagedContent(%1)").arg(quoted(e.html)); }
inline QString describe(const PasswordModeEvent& e)
{
    return QStringLiteral("passwordMode(%1)").arg(e.on ? QStringLiteral("true") : QStringLiteral("false"));
}
inline QString describe(const PasswordOffEvent& e)
{
    return QStringLiteral("passwordOff(%1 %2)").arg(quoted(e.playerName), quoted(e.mudName));
}
inline QString describe(const CombatEvent& e) { return QStringLiteral("combat(%1 %2)").arg(e.type, quoted(e.html)); }
inline QString describe(const ExperienceGainEvent& e) { return QStringLiteral("xpGain(%1)").arg(e.amount); }
inline QString describe(const PlainTextEvent& e) { return QStringLiteral("plainText(%1)").arg(quoted(e.html)); }
inline QString describe(const WorldTimeEvent& e)
{
    return QStringLiteral("worldTime(%1 %2)").arg(e.record.hour).arg(quoted(e.record.weather));
}
// Frame kinds without their own overload print only their kind name; where a non-template overload
// also matches, it is preferred.
template <ServerEventKind K, typename Record>
QString describe(const FrameEvent<K, Record>&)
{
    return ServerEvent::kindName(K);
}

inline QString describe(const ServerEvent& event)
{
    // The generic lambda is instantiated for each payload type and picks the describe overload for
    // that type.
    return event.visit([](const auto& payload) { return describe(payload); });
}

inline QStringList describe(const QList<ServerEvent>& events)
{
    QStringList out;
    for (const ServerEvent& e : events)
        out << describe(e);
    return out;
}

// A frame table whose record frames decode {"ok":true} into a default record, so the
// parser's handling of every frame kind can be tested whatever the records accept.
// "$worldtime" keeps its real decoder.
template <typename Event>
std::optional<ServerEvent> stubDecode(const QJsonValue& json)
{
    // Only an object whose "ok" is the boolean true passes; "ok":1 or a missing key gives nullopt,
    // so a test can also feed frames the stub rejects.
    if (!json.isObject() || json.toObject().value(QStringLiteral("ok")) != QJsonValue(true))
        return std::nullopt;
    return ServerEvent(Event {});
}

inline FrameTable stubFrameTable()
{
    // Starts from the standard table and swaps the decoders of seven tags, with "$combat" mapped
    // to combatHit. Tags not named here, "$worldtime" among them, keep their standard decoders.
    return FrameTable::standard()
        .withDecoder(QStringLiteral("$roomactions"), ServerEventKind::roomActions, &stubDecode<RoomActionsEvent>)
        .withDecoder(QStringLiteral("$inventory"), ServerEventKind::inventory, &stubDecode<InventoryEvent>)
        .withDecoder(QStringLiteral("$equipment"), ServerEventKind::equipment, &stubDecode<EquipmentEvent>)
        .withDecoder(QStringLiteral("$score"), ServerEventKind::score, &stubDecode<ScoreEvent>)
        .withDecoder(QStringLiteral("$skills"), ServerEventKind::skills, &stubDecode<SkillsEvent>)
        .withDecoder(QStringLiteral("$tutorial"), ServerEventKind::tutorial, &stubDecode<TutorialEvent>)
        .withDecoder(QStringLiteral("$combat"), ServerEventKind::combatHit, &stubDecode<CombatHitEvent>);
}

} // namespace eventtext
