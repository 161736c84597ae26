// The fixed sentences of the server's plain text that change the world model:
// arrivals and departures, container looks, kills, the player's death, refusals, item
// notices and darkness. The dispatcher logs the text itself.

#include "world/WorldState.h"

#include "connection/Markup.h"
#include "core/Text.h"
#include "world/ActionFailureText.h"
#include "world/ServerText.h"

#include <QRegularExpression>
#include <QUuid>

#include <array>

namespace {

// "(*ANY)": every Unicode line break ends a line, so "." never crosses one.
const QRegularExpression& arrivalPattern()
{
    // The name is matched lazily and "the " is optional; "above" and "below" are accepted here and
    // mapped to up and down later. Nothing follows the full stop in the pattern, so trailing text
    // after it is allowed.
    static const QRegularExpression pattern(QStringLiteral(
        "(*ANY)^(.+?) has arrived from (?:the )?(northeast|northwest|southeast|southwest|north|south|east|west|above|below)\\."));
    return pattern;
}

const QRegularExpression& departurePattern()
{
    // Departures name up and down directly, so no mapping is needed afterwards.
    static const QRegularExpression pattern(QStringLiteral(
        "(*ANY)^(.+?) leaves (northeast|northwest|southeast|southwest|north|south|east|west|up|down)\\."));
    return pattern;
}

const QString kArrivalSeparator = QStringLiteral(" has arrived from ");
const QString kDepartureSeparator = QStringLiteral(" leaves ");
// Searched for case-insensitively within each line of the text.
const QString kDeathLine = QStringLiteral("You are dead. R.I.P");
// Compared with the whole cleaned text, not with a single line.
const QString kPitchBlack = QStringLiteral("It is pitch black.");

struct ItemActionRow {
    QRegularExpression pattern;
    ItemActionEvent::Kind kind;
};

// The first matching row wins, so each line yields at most one item action. In "You wield a long
// sword two-handedly." the lazy capture stops before the optional suffix, giving "a long sword".
const std::array<ItemActionRow, 7>& itemActionPatterns()
{
    using Kind = ItemActionEvent::Kind;
    // Every pattern gets the same "(*ANY)" prefix as the movement patterns.
    const auto re = [](const char* p) { return QRegularExpression(QStringLiteral("(*ANY)") + QString::fromUtf8(p)); };
    static const std::array<ItemActionRow, 7> rows {{
        {re("^You get (.+?)\\.$"), Kind::get},
        {re("^You give (.+?) to .+\\.$"), Kind::give},
        {re("^You drop (.+?)\\.$"), Kind::drop},
        {re("^You wield (.+?)(?: two-handedly)?\\.$"), Kind::wield},
        {re("^You stop using (.+?)\\.$"), Kind::remove},
        {re("^You start (?:using|holding) (.+?)\\.$"), Kind::wear},
        {re("^You (?:wear|put|wrap|strap) (.+?) (?:on|around|about|to|across) .+\\.$"), Kind::wear},
    }};
    return rows;
}

// The exits shown while the room is too dark to see.
const QList<Direction>& darknessExits()
{
    // All ten directions are offered because the real exits cannot be seen.
    static const QList<Direction> exits {Direction::north,     Direction::south,     Direction::east,
                                         Direction::west,      Direction::up,        Direction::down,
                                         Direction::northeast, Direction::northwest, Direction::southeast,
                                         Direction::southwest};
    return exits;
}

QString cleanedText(const QString& html)
{
    return text::trimmed(removeBraceCodes(html));
}

double secondsSinceEpoch(const QDateTime& t)
{
    return static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0;
}

// The text is split on every character text::isNewline accepts and empty runs are dropped:
// "a\n\nb" gives ["a", "b"]. Whitespace-only lines are kept and trimmed by the caller.
QStringList nonEmptyLines(const QString& s)
{
    QStringList lines;
    QString current;
    for (const QChar c : s) {
        if (text::isNewline(c.unicode())) {
            if (!current.isEmpty())
                lines.append(std::exchange(current, {}));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

void WorldState::applyPlainText(const QString& html)
{
    // Each handler below checks the text on its own; the darkness check runs last and may then
    // clear the room state set earlier.
    applyMovementLine(html);
    if (html.contains(QLatin1String("(here):")) || html.contains(QLatin1String("(carried):")))
        applyContainerListing(html);
    // Kills are counted only during combat, and a text containing both phrases counts once.
    if (combatState->isInCombat) {
        if (html.contains(QLatin1String("death cry")))
            recordKill();
        else if (html.contains(QLatin1String("is dead!")))
            recordKill();
    }
    applyDeathAndItemLines(html);

    // Only text that is exactly this sentence, after brace codes are removed and it is trimmed,
    // marks the room as dark.
    if (cleanedText(html) != kPitchBlack)
        return;
    isPitchBlack = true;
    currentRoomTitle = QString();
    currentRoomDescription = QString();
    currentLocalRoom = std::nullopt;
    roomActions = std::nullopt;
    // The stored room key for the actions is reset along with the actions.
    m_roomActionsRoomKey.reset();
    sceneNPCs = {};
    currentExits = darknessExits();
}

void WorldState::applyMovementLine(const QString& html)
{
    const QString t = cleanedText(html);
    // Time comes from the scheduler's clock, so tests that advance the scheduler control it.
    const double now = secondsSinceEpoch(m_scheduler.clock().now());

    if (const QRegularExpressionMatch arrival = arrivalPattern().match(t); arrival.hasMatch()) {
        // If the name itself contains the separator, the split gives more than two pieces and the
        // line is dropped.
        const QStringList pieces = arrival.captured(0).split(kArrivalSeparator);
        if (pieces.size() != 2)
            return;
        const QString name = pieces.at(0);
        QString word = pieces.at(1);
        // "the north." becomes "north".
        word = text::trimmedWhitespace(word.remove(QStringLiteral("the ")).remove(QLatin1Char('.')));
        if (word == QLatin1String("above"))
            word = QStringLiteral("up");
        else if (word == QLatin1String("below"))
            word = QStringLiteral("down");
        const std::optional<Direction> direction = Direction::fromWord(word);
        if (!direction)
            return;
        // The arrival is noted even for players, before the check that skips their figure.
        m_peerArrivals.note(name, *direction, now);

        // A player walking in gets a figure from the presence frame, not from here.
        for (const ScenePC& player : otherPlayers.get()) {
            if (player.name.compare(name, Qt::CaseInsensitive) == 0)
                return;
        }
        const QString lowered = text::lowercased(name);
        const QStringList words = lowered.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The keyword is the last word of the lowercased name: "A Temple Guard" gives "guard".
        const QString keyword = words.isEmpty() ? lowered : words.last();
        SceneNPC figure;
        // Eight characters of a random UUID make the id unique, so two arrivals with the same
        // keyword get separate figures.
        figure.id = QStringLiteral("tp-") + keyword + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
        figure.keyword = keyword;
        figure.title = name;
        // Without a sprite for the keyword and zone, the figure keeps its default sprite fields.
        if (const auto sprite = SpriteManager::shared().npcSprite(keyword, std::optional<QString>(currentZoneId.get()))) {
            figure.spriteKey = sprite->key;
            figure.spriteInfo = sprite->sprite;
        }
        figure.transitionState = SceneNPC::TransitionState::entering(*direction);
        figure.canTalk = false;
        sceneNPCs.mutate([&figure](QList<SceneNPC>& list) { list.append(figure); });
        // The sequence id makes each event distinct, even when two arrivals have the same name and
        // direction.
        ++m_npcMovementSeqId;
        lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::arrived, name, *direction, m_npcMovementSeqId};
        return;
    }

    // Departures are only tried when the text is not an arrival.
    const QRegularExpressionMatch departure = departurePattern().match(t);
    if (!departure.hasMatch())
        return;
    const QStringList pieces = departure.captured(0).split(kDepartureSeparator);
    if (pieces.size() != 2)
        return;
    const QString name = pieces.at(0);
    QString word = pieces.at(1);
    const std::optional<Direction> direction = Direction::fromWord(text::trimmedWhitespace(word.remove(QLatin1Char('.'))));
    if (!direction)
        return;
    m_peerDepartures.note(name, *direction, now);

    const QString lowered = text::lowercased(name);
    const QList<SceneNPC>& figures = sceneNPCs.get();
    // Only the first present figure whose title matches case-insensitively starts leaving; figures
    // that are not present are skipped. With no match, no movement event is published.
    for (qsizetype i = 0; i < figures.size(); ++i) {
        if (!figures.at(i).transitionState.isPresent() || text::lowercased(figures.at(i).title) != lowered)
            continue;
        const Direction toward = *direction;
        // The index is captured by value and checked again inside mutate.
        sceneNPCs.mutate([i, toward](QList<SceneNPC>& list) {
            if (i < list.size())
                list[i].transitionState = SceneNPC::TransitionState::leaving(toward);
        });
        ++m_npcMovementSeqId;
        lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::departed, name, *direction, m_npcMovementSeqId};
        return;
    }
}

void WorldState::applyContainerListing(const QString& html)
{
    const QString t = cleanedText(html);
    // An empty listing clears the inspected container whatever room actions are known.
    if (t.contains(QLatin1String("It is empty"))) {
        inspectedContainer = std::nullopt;
        return;
    }
    // Without room actions there are no containers to match the listing against.
    if (!roomActions->has_value())
        return;
    const QString lowered = text::lowercased(t);
    for (const RoomObject& object : roomActions.get()->objects) {
        // The first container whose keyword occurs anywhere in the lowercased text wins; this is a
        // substring test, so "box" also matches "boxes".
        if (object.type == QLatin1String("container") && lowered.contains(text::lowercased(object.keyword))) {
            inspectedContainer = object.keyword;
            return;
        }
    }
}

void WorldState::applyDeathAndItemLines(const QString& html)
{
    // Tags and brace codes are removed before splitting, so each line is plain text.
    const QStringList lines = nonEmptyLines(removeBraceCodes(stripHTMLTags(html, true, true)));
    bool inventoryStale = false;
    bool equipmentStale = false;

    for (const QString& raw : lines) {
        const QString line = text::trimmedWhitespace(raw);
        if (line.isEmpty())
            continue;

        // While a death is pending, a further death line is an ordinary line.
        if (!pendingDeath->has_value() && line.contains(kDeathLine, Qt::CaseInsensitive)) {
            pendingDeath = PlayerDeathEvent {};
            // Death ends any ongoing combat, and the line is not checked for failures or items.
            if (combatState->isInCombat)
                endCombat();
            continue;
        }
        // A recognised failure is reported and not checked against the item patterns.
        if (const std::optional<QString> friendly = friendlyFailureText(line)) {
            reportActionFailure(*friendly, line, ActionFailureTransport::text);
            continue;
        }
        for (const ItemActionRow& row : itemActionPatterns()) {
            if (!row.pattern.isValid())
                continue;
            const QRegularExpressionMatch match = row.pattern.match(line);
            // A row counts only when its item group captured something.
            if (!match.hasMatch() || match.lastCapturedIndex() < 1)
                continue;
            const QString item = text::trimmedWhitespace(match.captured(1));
            if (item.isEmpty())
                continue;
            enqueueItemAction(row.kind, item);
            inventoryStale = true;
            // Wield, wear and remove also make equipment stale; get, give and drop affect the
            // inventory only.
            if (row.kind == ItemActionEvent::Kind::wield || row.kind == ItemActionEvent::Kind::wear
                || row.kind == ItemActionEvent::Kind::remove)
                equipmentStale = true;
            break;
        }
    }

    // Written once per text however many lines marked them; the panels wait for new frames.
    if (inventoryStale)
        characterInventory = std::nullopt;
    if (equipmentStale)
        characterEquipment = std::nullopt;
}
