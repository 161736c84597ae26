#include "world/SceneOccupants.h"

#include "core/Text.h"

#include <QRegularExpression>

#include <array>

namespace {

constexpr double kTravelNoteSeconds = 5.0;

const QRegularExpression& tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]+>"));
    return pattern;
}

// Trims and lower-cases, so "  Ana " and "ana" share one note.
QString travelKey(const QString& name)
{
    return text::lowercased(text::trimmed(name));
}

void dropStaleNotes(QMap<QString, PeerTravelLog::Note>& notes, double now)
{
    if (notes.isEmpty())
        return;
    // A note exactly 5 seconds old is already dropped: a note made at 10.0 and taken at 15.0 gives
    // nothing.
    notes.removeIf([now](const auto& entry) { return now - entry.value().at >= kTravelNoteSeconds; });
}

} // namespace

QString raceName(qint64 race)
{
    static const std::array<QString, 11> names {
        QStringLiteral("human"),    QStringLiteral("elf"),       QStringLiteral("dwarf"),    QStringLiteral("halfling"),
        QStringLiteral("gnome"),    QStringLiteral("half-orc"),  QStringLiteral("half-ogre"), QStringLiteral("half-elf"),
        QStringLiteral("brownie"),  QStringLiteral("groll"),     QStringLiteral("darkelf"),
    };
    // Negative or too large indices fall back to the first name rather than failing.
    if (race < 0 || race >= static_cast<qint64>(names.size()))
        return names.front();
    return names.at(static_cast<size_t>(race));
}

void removePlayerStandIns(QList<SceneNPC>& npcs, const QList<ScenePC>& players)
{
    npcs.removeIf([&players](const SceneNPC& npc) {
        // Only figures whose id starts with "tp-" are candidates; other figures bearing a player's
        // name stay.
        if (!npc.id.startsWith(QLatin1String("tp-")))
            return false;
        return std::any_of(players.cbegin(), players.cend(), [&npc](const ScenePC& player) {
            return npc.title.compare(player.name, Qt::CaseInsensitive) == 0;
        });
    });
}

ScenePC ScenePC::fromPresence(const PresencePlayer& player)
{
    QString name = player.name;
    name.remove(tagPattern());
    // An entry without a race counts as the first race.
    QString spriteKey = raceName(player.race.value_or(0));
    // Race names become sprite keys with underscores, so half-orc becomes half_orc. A key missing
    // from the manifest leaves the figure without a sprite.
    spriteKey.replace(QLatin1Char('-'), QLatin1Char('_'));

    const QMap<QString, SpriteManager::SpriteInfo>& sprites = SpriteManager::shared().manifest().players;
    const auto sprite = sprites.constFind(spriteKey);
    return {player.id, name,
            sprite == sprites.cend() ? std::nullopt : std::optional<SpriteManager::SpriteInfo>(*sprite)};
}

void PeerTravelLog::note(const QString& name, Direction direction, double at)
{
    dropStaleNotes(notes, at);
    // Inserting replaces any earlier note for the same name, and take erases the note, so a second
    // take finds nothing.
    notes.insert(travelKey(name), {direction, at});
}

std::optional<Direction> PeerTravelLog::take(const QString& name, double now)
{
    dropStaleNotes(notes, now);
    const auto it = notes.find(travelKey(name));
    if (it == notes.end())
        return std::nullopt;
    const Direction direction = it->direction;
    notes.erase(it);
    return direction;
}
