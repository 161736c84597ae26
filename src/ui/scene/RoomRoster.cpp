/*
 * Turns the room's players, characters and objects into roster sections, in that order, and leaves
 * out any section with no rows. Every row gets an object name built from a fixed prefix, the label
 * shown, a symbol and the text a tap examines. That text is the player's name, the character's
 * keyword or the object's keyword. Object rows are named by their list index.
 */
#include "ui/scene/RoomRoster.h"

#include <QCoreApplication>

namespace {

// This free function has no class context, so it translates under the "RoomRoster" context by
// name.
QString tr(const char* text)
{
    return QCoreApplication::translate("RoomRoster", text);
}

} // namespace

QList<RoomRoster::Section> RoomRoster::sections(const QList<SceneNPC>& npcs, const QList<ScenePC>& players,
                                                const QList<RoomObject>& objects)
{
    const QString person = QStringLiteral("person.fill");
    QList<Section> sections;
    if (!players.isEmpty()) {
        Section section {tr("Players"), {}};
        for (const ScenePC& player : players)
            section.rows.append({QStringLiteral("roster_player_") + player.playerId, player.name, person, player.name});
        sections.append(section);
    }
    if (!npcs.isEmpty()) {
        Section section {tr("Characters"), {}};
        for (const SceneNPC& npc : npcs)
            section.rows.append({QStringLiteral("roster_npc_") + npc.id, npc.title, person, npc.keyword});
        sections.append(section);
    }
    if (!objects.isEmpty()) {
        Section section {tr("Objects"), {}};
        for (qsizetype i = 0; i < objects.size(); ++i) {
            section.rows.append({QStringLiteral("roster_object_%1").arg(i), objects.at(i).keyword,
                                 QStringLiteral("shippingbox"), objects.at(i).keyword});
        }
        sections.append(section);
    }
    return sections;
}
