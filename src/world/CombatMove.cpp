/*
 * Turns the player's skill list into combat move chips. A fixed catalog holds the known moves with
 * their labels and icons. fromSkill maps a skill entry either by name to a catalog row or, when it
 * carries a command, to a server-defined move whose target and fighting rule override the catalog
 * defaults. availableMoves keeps the usable entries, one per command, and orders them by target
 * kind and then by catalog position.
 */
#include "world/CombatMove.h"

#include "core/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Mode = CombatMove::TargetMode;

const QString kFallbackIcon = QStringLiteral("bolt.fill");

// The label is translated in the "CombatMove" context when the catalog is built; QT_TRANSLATE_NOOP
// at the call sites only marks the text for extraction.
CombatMove row(const char* skill, const char* command, const char* label, const char* icon, Mode target,
               bool requiresFighting = false)
{
    return {QString::fromUtf8(skill), QString::fromUtf8(command), QCoreApplication::translate("CombatMove", label),
            QString::fromUtf8(icon), target, requiresFighting};
}

const CombatMove* catalogRowByCommand(const QString& command)
{
    const QList<CombatMove>& all = CombatMove::catalog();
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const CombatMove& m) { return m.command == command; });
    return it == all.cend() ? nullptr : &*it;
}

qsizetype catalogPosition(const QString& command)
{
    const QList<CombatMove>& all = CombatMove::catalog();
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const CombatMove& m) { return m.command == command; });
    // An unknown command gets the catalog's size, so two unknown commands tie, and the stable sort
    // keeps their skill-list order.
    return it - all.cbegin(); // a command outside the catalog sorts after every catalog move
}

// First letter of each blank-separated word upper-case, the rest lower-case.
QString capitalisedWords(const QString& s)
{
    // Works on code points, so a character outside the basic plane is cased as a whole; spacing is
    // copied through, so "turn  undead" becomes "Turn  Undead".
    const QList<uint> codePoints = s.toUcs4();
    QString out;
    out.reserve(s.size());
    bool wordStart = true;
    for (const uint c : codePoints) {
        const auto cp = static_cast<char32_t>(c);
        if (text::isWhitespace(cp) || text::isNewline(cp)) {
            wordStart = true;
            out.append(QString::fromUcs4(&cp, 1));
            continue;
        }
        const char32_t mapped = wordStart ? QChar::toUpper(cp) : QChar::toLower(cp);
        out.append(QString::fromUcs4(&mapped, 1));
        wordStart = false;
    }
    return out;
}

} // namespace

// Enemy moves sort first, then untargeted ones, then moves on an ally.
int CombatMove::targetRank(TargetMode mode)
{
    switch (mode) {
    case TargetMode::enemy:
        return 0;
    case TargetMode::untargeted:
        return 1;
    case TargetMode::ally:
        return 2;
    }
    return 0;
}

const QList<CombatMove>& CombatMove::catalog()
{
    // Built once; the row order here is the sort order within each target kind. Skill names can
    // differ from commands, as "disarming" does from "disarm".
    static const QList<CombatMove> moves {
        row("bash", "bash", QT_TRANSLATE_NOOP("CombatMove", "Bash"), "hammer.fill", Mode::enemy),
        row("kick", "kick", QT_TRANSLATE_NOOP("CombatMove", "Kick"), "figure.kickboxing", Mode::enemy),
        row("disarming", "disarm", QT_TRANSLATE_NOOP("CombatMove", "Disarm"), "hand.raised.slash", Mode::enemy),
        row("tripping", "trip", QT_TRANSLATE_NOOP("CombatMove", "Trip"), "figure.fall", Mode::enemy),
        row("taunt", "taunt", QT_TRANSLATE_NOOP("CombatMove", "Taunt"), "megaphone.fill", Mode::enemy),
        row("cleave", "cleave", QT_TRANSLATE_NOOP("CombatMove", "Cleave"), "bolt.horizontal.fill", Mode::enemy),
        row("rend", "rend", QT_TRANSLATE_NOOP("CombatMove", "Rend"), "drop.fill", Mode::enemy),
        row("turn undead", "turn", QT_TRANSLATE_NOOP("CombatMove", "Turn Undead"), "sun.max.fill", Mode::enemy),
        row("whirl", "whirl", QT_TRANSLATE_NOOP("CombatMove", "Whirl"), "tornado", Mode::untargeted, true),
        row("slam", "slam", QT_TRANSLATE_NOOP("CombatMove", "Slam"), "hammer.circle.fill", Mode::untargeted),
        row("rescue", "rescue", QT_TRANSLATE_NOOP("CombatMove", "Rescue"), "person.2.fill", Mode::ally),
    };
    return moves;
}

std::optional<CombatMove> CombatMove::fromSkill(const SkillEntry& entry)
{
    const QString name = text::lowercased(entry.name);
    const QString command = entry.command ? text::lowercased(*entry.command) : QString();

    // Without a command, only a catalog row whose skill name matches can supply the move; any
    // other skill gives none.
    if (command.isEmpty()) {
        const QList<CombatMove>& all = catalog();
        const auto it = std::find_if(all.cbegin(), all.cend(), [&](const CombatMove& m) { return m.skillName == name; });
        if (it == all.cend())
            return std::nullopt;
        return *it;
    }

    // The server's own move; a catalog row with the same command gives the defaults.
    const CombatMove* known = catalogRowByCommand(command);

    // The entry's target word overrides the catalog default. An unrecognised word rejects the
    // whole move rather than guessing a target.
    TargetMode target = known ? known->target : TargetMode::enemy;
    const QString targetWord = entry.target ? text::lowercased(*entry.target) : QString();
    if (targetWord == QLatin1String("enemy"))
        target = TargetMode::enemy;
    else if (targetWord == QLatin1String("ally"))
        target = TargetMode::ally;
    else if (targetWord == QLatin1String("none"))
        target = TargetMode::untargeted;
    else if (!targetWord.isEmpty())
        return std::nullopt;

    // Only "fighting" is understood. It can add the fighting requirement but never clear one that
    // the catalog row sets.
    bool requiresFighting = known ? known->requiresFighting : false;
    const QString when = entry.when ? text::lowercased(*entry.when) : QString();
    if (when == QLatin1String("fighting"))
        requiresFighting = true;
    else if (!when.isEmpty())
        return std::nullopt;

    // Unknown commands get a label made from the command, e.g. "shield bash" becomes "Shield
    // Bash", and the fallback icon.
    return CombatMove {name,
                       command,
                       known ? known->label : capitalisedWords(command),
                       known ? known->icon : kFallbackIcon,
                       target,
                       requiresFighting};
}

QList<CombatMove> CombatMove::availableMoves(const std::optional<QList<SkillEntry>>& skills, bool isFighting)
{
    if (!skills)
        return {};

    QList<CombatMove> kept;
    QSet<QString> commands;
    for (const SkillEntry& entry : *skills) {
        // Only entries whose category is exactly "skill" and whose percent is above zero are
        // offered.
        if (entry.category != QLatin1String("skill") || entry.percent <= 0)
            continue;
        const std::optional<CombatMove> move = fromSkill(entry);
        // The first entry for a command wins. A move dropped for needing a fight does not reserve
        // its command, so a later entry with the same command can still be kept.
        if (!move || (move->requiresFighting && !isFighting) || commands.contains(move->command))
            continue;
        commands.insert(move->command);
        kept.append(*move);
    }

    // A stable sort keeps the skill list's order as the last key.
    std::stable_sort(kept.begin(), kept.end(), [](const CombatMove& a, const CombatMove& b) {
        const int rankA = targetRank(a.target);
        const int rankB = targetRank(b.target);
        if (rankA != rankB)
            return rankA < rankB;
        // Within a target kind, catalog order decides: kick sorts before taunt, and whirl before
        // slam.
        return catalogPosition(a.command) < catalogPosition(b.command);
    });
    return kept;
}
