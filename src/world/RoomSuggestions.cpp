/*
 * Builds the ordered list of action chips shown for the current room, then merges it with
 * generated suggestions. build feeds one ChipList through a fixed run of stages: character state,
 * swim exits, an inspected container, quests, services, server affordances, doors, fights, objects
 * and examine targets. The later stages test the limit and return true once the list reaches
 * kChipLimit, which ends the run. assemble then appends at most kGeneratedLimit generated chips
 * with new commands, plus an optional recall chip. actionIcon and expandDirectionAbbreviation
 * serve the stages as lookup tables.
 */
#include "world/RoomSuggestions.h"

#include "core/Text.h"
#include "data/Zone.h"

#include <QSet>

#include <array>
#include <utility>

namespace {

// Values of the character's position field that the stand, rest and wake chips react to;
// kFightingPosition comes from CharacterProgress.
constexpr qint64 kSittingPosition = 5;
constexpr qint64 kRestingPosition = 6;
constexpr qint64 kSleepingPosition = 4;
constexpr qint64 kStandingPosition = 8;

// Kind defaults to action; only the locked-door chip passes hint.
ActionSuggestion chip(QString label, QString command, QString icon,
                      ActionSuggestion::Kind kind = ActionSuggestion::Kind::action)
{
    ActionSuggestion suggestion;
    suggestion.label = std::move(label);
    suggestion.command = std::move(command);
    suggestion.icon = std::move(icon);
    suggestion.kind = kind;
    return suggestion;
}

// False when the character has no role list at all, not only when the role is missing.
bool hasRole(const RoomNPC& npc, QLatin1StringView role)
{
    return npc.roles && npc.roles->contains(QString(role));
}

// Every word's first letter upper case, the rest lower case; the blanks between words
// stay as they were.
QString capitalizedWords(const QString& textIn)
{
    QString result;
    result.reserve(textIn.size());
    bool atWordStart = true;
    for (qsizetype i = 0; i < textIn.size();) {
        // A surrogate pair is handled as one unit, so a character outside the basic plane is not
        // split when changing case; an unpaired surrogate is taken alone.
        const bool pair = textIn.at(i).isHighSurrogate() && i + 1 < textIn.size() && textIn.at(i + 1).isLowSurrogate();
        const QString unit = textIn.mid(i, pair ? 2 : 1);
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(textIn.at(i), textIn.at(i + 1)) : textIn.at(i).unicode();
        i += unit.size();
        if (text::isWhitespace(codePoint) || text::isNewline(codePoint)) {
            result += unit;
            atWordStart = true;
            continue;
        }
        // Example: "ASK  the guard" becomes "Ask  The Guard", keeping the double blank.
        result += atWordStart ? unit.toUpper() : unit.toLower();
        atWordStart = false;
    }
    return result;
}

// The list under construction with its one limit test.
class ChipList final {
public:
    // Appends and tells whether the builder must stop now.
    bool addChecked(ActionSuggestion suggestion)
    {
        m_chips.append(std::move(suggestion));
        // Tested after appending, so the chip that reaches the limit is kept and the caller stops
        // adding.
        return isFull();
    }
    // Appends without the test (the three places that skip it).
    void addUnchecked(ActionSuggestion suggestion) { m_chips.append(std::move(suggestion)); }
    // Uses >= because unchecked additions can already have carried the list to or past the limit
    // before a checked one runs.
    bool isFull() const { return m_chips.size() >= RoomSuggestions::kChipLimit; }
    bool hasCommand(const QString& command) const
    {
        for (const ActionSuggestion& existing : m_chips) {
            if (existing.command == command)
                return true;
        }
        return false;
    }
    // Moves the list out; build calls it once, as its return value.
    QList<ActionSuggestion> take() { return std::move(m_chips); }

private:
    QList<ActionSuggestion> m_chips;
};

void addProgressChips(ChipList& chips, const CharacterProgress& progress)
{
    // This flee chip is what later keeps the fight stage from adding a second one.
    if (progress.isInDanger())
        chips.addUnchecked(chip(QObject::tr("Flee"), QStringLiteral("flee"), QStringLiteral("figure.run")));
    // Needs a positive requirement: 1000 xp into a level needing 1000 offers it, while any amount
    // against a requirement of 0 does not.
    if (progress.xpForLevel > 0 && progress.xpIntoLevel >= progress.xpForLevel)
        chips.addUnchecked(
            chip(QObject::tr("Level Up"), QStringLiteral("level now"), QStringLiteral("arrow.up.circle.fill")));
    if (!progress.position)
        return;
    const qint64 position = *progress.position;
    // At most one chip: sitting or resting offers stand, standing below full health offers rest,
    // sleeping offers wake; any other position offers nothing.
    if (position == kSittingPosition || position == kRestingPosition)
        chips.addUnchecked(chip(QObject::tr("Stand"), QStringLiteral("stand"), QStringLiteral("figure.stand")));
    else if (position == kStandingPosition && progress.hp < progress.maxHp)
        chips.addUnchecked(chip(QObject::tr("Rest"), QStringLiteral("rest"), QStringLiteral("moon.zzz.fill")));
    else if (position == kSleepingPosition)
        chips.addUnchecked(chip(QObject::tr("Wake"), QStringLiteral("wake"), QStringLiteral("sun.max.fill")));
}

// Stages 4 and 5: the first available quest offer, then the deliveries.
bool addQuestChips(ChipList& chips, const RoomActions& room)
{
    // Only the first character with an available quest gets an offer chip; its verb is the command
    // and, capitalized, the label.
    for (const RoomNPC& npc : room.npcs) {
        if (npc.quest && npc.quest->available) {
            if (chips.addChecked(chip(capitalizedWords(npc.quest->verb), npc.quest->verb,
                                      QStringLiteral("hand.point.up.left.fill"))))
                return true;
            break;
        }
    }
    QSet<QString> seen;
    for (const RoomNPC& npc : room.npcs) {
        if (!npc.quest || !npc.quest->deliver)
            continue;
        const DeliverTarget& deliver = *npc.quest->deliver;
        // Example: deliver keyword "ring" and character keyword "guard" give "give ring guard";
        // characters sharing both keywords yield one chip.
        const QString command = QStringLiteral("give ") + deliver.keyword + QLatin1Char(' ') + npc.keyword;
        if (seen.contains(command))
            continue;
        seen.insert(command);
        if (chips.addChecked(chip(QObject::tr("Give %1 to %2").arg(deliver.name, npc.title), command,
                                  QStringLiteral("gift.fill"))))
            return true;
    }
    return false;
}

// Stages 6 and 7: shop, training and bank. The limit is tested per character here.
bool addServiceChips(ChipList& chips, const RoomActions& room)
{
    // Shared across characters, so two shopkeepers or two trainers still add each chip once.
    QSet<QString> keys;
    for (const RoomNPC& npc : room.npcs) {
        if (!npc.roles)
            continue;
        if (hasRole(npc, QLatin1StringView("shopkeeper")) && !keys.contains(QStringLiteral("shop"))) {
            keys.insert(QStringLiteral("shop"));
            ActionSuggestion shop = chip(QObject::tr("Shop"), QStringLiteral("list"), QStringLiteral("bag.fill"));
            // The intent carries whose store to open: the first shopkeeper's keyword.
            shop.intent = ActionIntent::openStore(npc.keyword);
            chips.addUnchecked(std::move(shop));
        }
        if (hasRole(npc, QLatin1StringView("trainer"))) {
            if (!keys.contains(QStringLiteral("practice auto"))) {
                keys.insert(QStringLiteral("practice auto"));
                chips.addUnchecked(chip(QObject::tr("Practice auto"), QStringLiteral("practice auto"),
                                        QStringLiteral("graduationcap.fill")));
            }
            if (!keys.contains(QStringLiteral("practice"))) {
                keys.insert(QStringLiteral("practice"));
                chips.addUnchecked(chip(QObject::tr("Practice"), QStringLiteral("practice"), QStringLiteral("book")));
            }
        }
        // Chips here are added unchecked, so the limit is tested once per character, after up to
        // three of them.
        if (chips.isFull())
            return true;
    }
    for (const RoomNPC& npc : room.npcs) {
        // Only the first banker counts; the stage reports full only if this chip reached the
        // limit.
        if (hasRole(npc, QLatin1StringView("banker")))
            return chips.addChecked(
                chip(QObject::tr("Bank"), QStringLiteral("$openbank"), QStringLiteral("building.columns.fill")));
    }
    return false;
}

// Stage 8: what the server offers, "return" first.
bool addAffordanceChips(ChipList& chips, const RoomActions& room)
{
    if (!room.affordances)
        return false;
    // Pointers into the room's own list, used only within this call; all "return" verbs go first,
    // and the rest keep their server order.
    QList<const RoomAffordance*> ordered;
    for (const RoomAffordance& affordance : *room.affordances) {
        if (affordance.verb == QLatin1String("return"))
            ordered.append(&affordance);
    }
    for (const RoomAffordance& affordance : *room.affordances) {
        if (affordance.verb != QLatin1String("return"))
            ordered.append(&affordance);
    }
    QSet<QString> seen;
    for (const RoomAffordance* affordance : std::as_const(ordered)) {
        // Repeated commands keep only their first occurrence, so a "return" entry wins over a
        // later duplicate.
        if (seen.contains(affordance->command))
            continue;
        seen.insert(affordance->command);
        if (chips.addChecked(chip(affordance->label, affordance->command, RoomSuggestions::actionIcon(affordance->verb))))
            return true;
    }
    return false;
}

// Stages 9 and 10: closed doors, then locked ones nobody offered to unlock.
bool addDoorChips(ChipList& chips, const RoomActions& room)
{
    for (const RoomDoor& door : room.doors) {
        if (door.state != QLatin1String("closed"))
            continue;
        // Example: dir "n" and name "gate" give "north gate", so the command is "open north gate".
        const QString target = RoomSuggestions::expandDirectionAbbreviation(door.dir) + QLatin1Char(' ') + door.name;
        if (chips.addChecked(chip(QObject::tr("Open %1").arg(target), QStringLiteral("open ") + target,
                                  QStringLiteral("door.left.hand.open"))))
            return true;
    }
    for (const RoomDoor& door : room.doors) {
        if (door.state != QLatin1String("locked"))
            continue;
        const QString target = RoomSuggestions::expandDirectionAbbreviation(door.dir) + QLatin1Char(' ') + door.name;
        // Skipped when the list already has the exact "unlock" or "pick" command for this door,
        // for instance from an affordance.
        if (chips.hasCommand(QStringLiteral("unlock ") + target) || chips.hasCommand(QStringLiteral("pick ") + target))
            continue;
        // Shown as a hint-kind chip; its command still tries to open the door.
        if (chips.addChecked(chip(QObject::tr("Locked %1").arg(target), QStringLiteral("open ") + target,
                                  QStringLiteral("lock.fill"), ActionSuggestion::Kind::hint)))
            return true;
    }
    return false;
}

bool isPeaceful(const RoomNPC& npc)
{
    // Characters with a service role, the protected role, talk or a quest are never offered as
    // attack targets.
    return hasRole(npc, QLatin1StringView("shopkeeper")) || hasRole(npc, QLatin1StringView("trainer"))
        || hasRole(npc, QLatin1StringView("banker")) || hasRole(npc, QLatin1StringView("protected"))
        || npc.talks.value_or(false) || npc.quest.has_value();
}

// Stages 11 and 12: whom to attack, and the way out of a fight.
bool addFightChips(ChipList& chips, const RoomActions& room, const std::optional<CharacterProgress>& progress)
{
    QSet<QString> seen;
    for (const RoomNPC& npc : room.npcs) {
        if (isPeaceful(npc))
            continue;
        const QString command = QStringLiteral("kill ") + npc.keyword;
        if (seen.contains(command))
            continue;
        seen.insert(command);
        if (chips.addChecked(chip(QObject::tr("Attack %1").arg(npc.keyword), command, QStringLiteral("burst.fill"))))
            return true;
    }
    // While fighting, flee is offered here unless the progress stage already added it while in
    // danger.
    if (progress && progress->position == CharacterProgress::kFightingPosition
        && !chips.hasCommand(QStringLiteral("flee")))
        return chips.addChecked(chip(QObject::tr("Flee"), QStringLiteral("flee"), QStringLiteral("figure.run")));
    return false;
}

std::optional<ActionSuggestion> objectChip(const RoomObject& object)
{
    const QString& kw = object.keyword;
    // The take flag decides between picking up and using food, drink and potions, and whether an
    // unlisted type gets a chip at all.
    const bool takeable = object.flags.contains(QStringLiteral("take"));
    const auto getChip = [&kw] {
        return chip(QObject::tr("Get %1").arg(kw), QStringLiteral("get ") + kw, QStringLiteral("hand.raised"));
    };
    const QString& type = object.type;
    if (type == QLatin1String("corpse"))
        return chip(QObject::tr("Loot %1").arg(kw), QStringLiteral("get all from ") + kw, QStringLiteral("archivebox"));
    if (type == QLatin1String("food"))
        return takeable ? getChip()
                        : chip(QObject::tr("Eat %1").arg(kw), QStringLiteral("eat ") + kw, QStringLiteral("fork.knife"));
    if (type == QLatin1String("drink"))
        return takeable ? getChip()
                        : chip(QObject::tr("Drink %1").arg(kw), QStringLiteral("drink ") + kw,
                               QStringLiteral("cup.and.saucer"));
    if (type == QLatin1String("potion"))
        return takeable ? getChip()
                        : chip(QObject::tr("Drink %1").arg(kw), QStringLiteral("drink ") + kw, QStringLiteral("flask"));
    if (type == QLatin1String("container")) {
        // A container with cmode "enter" can be walked into; any other is looked into.
        if (object.cmode == QStringLiteral("enter"))
            return chip(QObject::tr("Enter %1").arg(kw), QStringLiteral("enter ") + kw, QStringLiteral("figure.walk"));
        return chip(QObject::tr("Look in %1").arg(kw), QStringLiteral("look in ") + kw, QStringLiteral("shippingbox"));
    }
    // These equipment types offer get even without the take flag.
    if (type == QLatin1String("weapon") || type == QLatin1String("armor") || type == QLatin1String("shield"))
        return getChip();
    if (type == QLatin1String("note"))
        return chip(QObject::tr("Read %1").arg(kw), QStringLiteral("read ") + kw, QStringLiteral("doc.text"));
    if (takeable)
        return getChip();
    // Untakeable objects of any other type offer nothing.
    return std::nullopt;
}

// Stages 13 and 14: the things lying about, then whom to look at.
bool addObjectAndExamineChips(ChipList& chips, const RoomActions& room)
{
    for (const RoomObject& object : room.objects) {
        std::optional<ActionSuggestion> suggestion = objectChip(object);
        // Objects that produce no chip are skipped without testing the limit.
        if (suggestion && chips.addChecked(std::move(*suggestion)))
            return true;
    }
    QSet<QString> seen;
    for (const RoomNPC& npc : room.npcs) {
        // Deduplicated by keyword, so several characters answering to the same word get one
        // examine chip.
        if (seen.contains(npc.keyword))
            continue;
        seen.insert(npc.keyword);
        if (chips.addChecked(
                chip(QObject::tr("Examine %1").arg(npc.keyword), QStringLiteral("examine ") + npc.keyword,
                     QStringLiteral("eye"))))
            return true;
    }
    return false;
}

} // namespace

QList<ActionSuggestion> RoomSuggestions::build(const std::optional<RoomActions>& roomActions,
                                               const std::optional<QString>& inspectedContainer,
                                               const std::optional<CharacterProgress>& progress,
                                               const QList<Direction>& swimExits)
{
    ChipList chips;
    // Progress chips come first and are added unchecked, so the limit never cuts them.
    if (progress)
        addProgressChips(chips, *progress);

    // Swim exits use the direction's full name in both label and command.
    for (Direction direction : swimExits) {
        const QString word = direction.fullName();
        if (chips.addChecked(chip(QObject::tr("Swim %1").arg(word), QStringLiteral("swim ") + word,
                                  QStringLiteral("figure.pool.swim"))))
            return chips.take();
    }

    // Without room actions, only progress and swim chips are returned.
    if (!roomActions)
        return chips.take();
    const RoomActions& room = *roomActions;
    // A container just looked into gets a get-all chip ahead of the room's stages, also unchecked.
    if (inspectedContainer)
        chips.addUnchecked(chip(QObject::tr("Get all from %1").arg(*inspectedContainer),
                                QStringLiteral("get all from ") + *inspectedContainer,
                                QStringLiteral("tray.and.arrow.up")));

    // Short-circuit order fixes priority: a stage that fills the list stops every later one.
    if (addQuestChips(chips, room) || addServiceChips(chips, room) || addAffordanceChips(chips, room)
        || addDoorChips(chips, room) || addFightChips(chips, room, progress))
        return chips.take();
    // Last stage; its result does not matter because the list is returned either way.
    addObjectAndExamineChips(chips, room);
    return chips.take();
}

QString RoomSuggestions::actionIcon(const QString& verb)
{
    // Exact, case-sensitive verb lookup; unknown verbs get the generic tap icon.
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 20> kIcons {{
        {QLatin1StringView("pour"), QLatin1StringView("drop")},
        {QLatin1StringView("give"), QLatin1StringView("gift.fill")},
        {QLatin1StringView("put"), QLatin1StringView("tray.and.arrow.down")},
        {QLatin1StringView("lock"), QLatin1StringView("lock")},
        {QLatin1StringView("unlock"), QLatin1StringView("lock.open")},
        {QLatin1StringView("pick"), QLatin1StringView("wrench.and.screwdriver.fill")},
        {QLatin1StringView("sign"), QLatin1StringView("signature")},
        {QLatin1StringView("pray"), QLatin1StringView("hands.and.sparkles.fill")},
        {QLatin1StringView("look"), QLatin1StringView("text.book.closed")},
        {QLatin1StringView("pull"), QLatin1StringView("hand.point.up.left.fill")},
        {QLatin1StringView("cast"), QLatin1StringView("figure.fishing")},
        {QLatin1StringView("say"), QLatin1StringView("bubble.left.fill")},
        {QLatin1StringView("bow"), QLatin1StringView("crown.fill")},
        {QLatin1StringView("mine"), QLatin1StringView("hammer.fill")},
        {QLatin1StringView("smelt"), QLatin1StringView("flame.fill")},
        {QLatin1StringView("forge"), QLatin1StringView("hammer.fill")},
        {QLatin1StringView("tan"), QLatin1StringView("square.stack.3d.up.fill")},
        {QLatin1StringView("craft"), QLatin1StringView("wrench.and.screwdriver.fill")},
        {QLatin1StringView("crafting"), QLatin1StringView("hammer.fill")},
        {QLatin1StringView("learn"), QLatin1StringView("book.fill")},
    }};
    for (const auto& [word, icon] : kIcons) {
        if (verb == word)
            return QString(icon);
    }
    return QStringLiteral("hand.tap");
}

QString RoomSuggestions::expandDirectionAbbreviation(const QString& word)
{
    // Lower-cased first, so "NE" becomes "northeast"; words that are not short forms come back
    // lower-cased, e.g. "North" gives "north".
    const QString lower = text::lowercased(word);
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 10> kShortForms {{
        {QLatin1StringView("n"), QLatin1StringView("north")},
        {QLatin1StringView("s"), QLatin1StringView("south")},
        {QLatin1StringView("e"), QLatin1StringView("east")},
        {QLatin1StringView("w"), QLatin1StringView("west")},
        {QLatin1StringView("u"), QLatin1StringView("up")},
        {QLatin1StringView("d"), QLatin1StringView("down")},
        {QLatin1StringView("ne"), QLatin1StringView("northeast")},
        {QLatin1StringView("nw"), QLatin1StringView("northwest")},
        {QLatin1StringView("se"), QLatin1StringView("southeast")},
        {QLatin1StringView("sw"), QLatin1StringView("southwest")},
    }};
    for (const auto& [shortForm, longForm] : kShortForms) {
        if (lower == shortForm)
            return QString(longForm);
    }
    return lower;
}

QList<ActionSuggestion> RoomSuggestions::assemble(const QList<ActionSuggestion>& base,
                                                  const QList<ActionSuggestion>& generated, bool withRecall)
{
    // Only base commands are reserved, so a generated chip is dropped when a base chip already
    // sends the same command.
    QSet<QString> taken;
    for (const ActionSuggestion& chip : base)
        taken.insert(chip.command);
    QList<ActionSuggestion> list = base;
    qsizetype added = 0;
    for (const ActionSuggestion& chip : generated) {
        // Dropped duplicates do not count: the limit applies to generated chips actually appended.
        if (added == kGeneratedLimit)
            break;
        if (taken.contains(chip.command))
            continue;
        list.append(chip);
        ++added;
    }
    // Recall goes last, after the generated chips.
    if (withRecall)
        list.append(recallChip());
    return list;
}

ActionSuggestion RoomSuggestions::recallChip()
{
    // The only chip here marked deterministic and given the recall intent; its command starts with
    // "$" like the bank chip's.
    ActionSuggestion chip;
    chip.label = QObject::tr("Recall");
    chip.command = QStringLiteral("$recall");
    chip.icon = QStringLiteral("house.fill");
    chip.source = ActionSuggestion::Source::deterministic;
    chip.intent = ActionIntent::recall();
    chip.kind = ActionSuggestion::Kind::action;
    return chip;
}

bool RoomSuggestions::isAtTemple(const std::optional<Room>& room)
{
    // Needs both the sacred flag and "temple" anywhere in the lower-cased title, e.g. "The Temple
    // Steps"; false when there is no room.
    return room && room->flags.contains(RoomFlag::sacred) && text::lowercased(room->title).contains(QLatin1String("temple"));
}
