/*
 * Turns the room's character list into what the scene draws. Characters sharing a lower-cased
 * title merge into counted stacks, and the list is cut to a figure limit that still keeps the
 * focused figure. The hidden-count and figure-id lookups are computed from those stacks. Size
 * classes come from fixed word sets searched from the end of the name, and label lanes are chosen
 * greedily from left to right.
 */
#include "world/SceneLayout.h"

#include "core/Text.h"
#include "data/SpriteManager.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// The hash is reduced modulo this, so stableFraction gives multiples of one millionth below 1.
constexpr quint64 kFractionSteps = 1000000;

// Labels whose heights differ by at least this never conflict, however close they are
// horizontally.
constexpr double kLaneHeightGap = 0.12;
// Extra horizontal room needed between two labels, in the same units as the centres and half
// widths.
constexpr double kLabelGap = 4;

// The sets are matched against whole lower-cased letter runs, so plurals such as "rats" or
// "wolves" match nothing.
const QSet<QString>& smallWords()
{
    static const QSet<QString> words {
        QStringLiteral("rat"), QStringLiteral("mouse"), QStringLiteral("mice"), QStringLiteral("ferret"),
        QStringLiteral("rabbit"), QStringLiteral("bunny"), QStringLiteral("hare"), QStringLiteral("bird"),
        QStringLiteral("sparrow"), QStringLiteral("raven"), QStringLiteral("crow"), QStringLiteral("pigeon"),
        QStringLiteral("bat"), QStringLiteral("snake"), QStringLiteral("frog"), QStringLiteral("toad"),
        QStringLiteral("cat"), QStringLiteral("kitten"), QStringLiteral("squirrel"), QStringLiteral("crab"),
        QStringLiteral("spider"), QStringLiteral("beetle"), QStringLiteral("bug"), QStringLiteral("insect"),
        QStringLiteral("chick"), QStringLiteral("chicken"), QStringLiteral("hen"), QStringLiteral("rooster"),
        QStringLiteral("piglet"), QStringLiteral("lizard"), QStringLiteral("fish"), QStringLiteral("duck"),
    };
    return words;
}

const QSet<QString>& mediumWords()
{
    static const QSet<QString> words {
        QStringLiteral("boar"), QStringLiteral("pig"), QStringLiteral("sow"), QStringLiteral("hog"),
        QStringLiteral("dog"), QStringLiteral("hound"), QStringLiteral("puppy"), QStringLiteral("wolf"),
        QStringLiteral("fox"), QStringLiteral("goat"), QStringLiteral("sheep"), QStringLiteral("lamb"),
        QStringLiteral("badger"), QStringLiteral("imp"), QStringLiteral("goblin"), QStringLiteral("kobold"),
        QStringLiteral("monkey"), QStringLiteral("jackal"), QStringLiteral("coyote"), QStringLiteral("raccoon"),
        QStringLiteral("weasel"), QStringLiteral("otter"),
    };
    return words;
}

const QSet<QString>& largeWords()
{
    static const QSet<QString> words {
        QStringLiteral("bear"), QStringLiteral("troll"), QStringLiteral("ogre"), QStringLiteral("giant"),
        QStringLiteral("dragon"), QStringLiteral("drake"), QStringLiteral("wyvern"), QStringLiteral("horse"),
        QStringLiteral("stallion"), QStringLiteral("mare"), QStringLiteral("cow"), QStringLiteral("bull"),
        QStringLiteral("ox"), QStringLiteral("elephant"), QStringLiteral("golem"), QStringLiteral("demon"),
        QStringLiteral("gargoyle"), QStringLiteral("griffin"), QStringLiteral("griffon"), QStringLiteral("minotaur"),
        QStringLiteral("treant"), QStringLiteral("ent"), QStringLiteral("whale"), QStringLiteral("stag"),
        QStringLiteral("moose"), QStringLiteral("elk"), QStringLiteral("yeti"), QStringLiteral("cyclops"),
        QStringLiteral("behemoth"), QStringLiteral("mammoth"),
    };
    return words;
}

// Lower-cased letter runs, last word first.
QStringList wordsReversed(const QString& text)
{
    QStringList words;
    QString current;
    const QString lower = text::lowercased(text);
    // Works on code points so letters outside the basic plane stay whole. Any non-letter ends a
    // word, a hyphen or a digit included; for example, "Grey Wolf-cub" gives cub, wolf, grey.
    for (const char32_t c : lower.toUcs4()) {
        if (QChar::isLetter(c)) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        words.append(current);
    std::reverse(words.begin(), words.end());
    return words;
}

bool matchesFocus(const SceneNPC& npc, const QString& lowerFocus)
{
    return text::lowercased(npc.keyword).contains(lowerFocus) || text::lowercased(npc.title).contains(lowerFocus);
}

// The member drawn for a stack: one standing in the room, the focus's first.
const SceneNPC& representativeOf(const QList<SceneNPC>& members, const std::optional<QString>& lowerFocus)
{
    // Members is never empty, because groups are only created with a first member. The fallbacks
    // go from present and focused, to present, to entering, and finally to the first member even
    // if it is leaving.
    if (lowerFocus) {
        for (const SceneNPC& npc : members) {
            if (npc.transitionState.isPresent() && matchesFocus(npc, *lowerFocus))
                return npc;
        }
    }
    for (const SceneNPC& npc : members) {
        if (npc.transitionState.isPresent())
            return npc;
    }
    for (const SceneNPC& npc : members) {
        if (!npc.transitionState.isLeaving())
            return npc;
    }
    return members.first();
}

} // namespace

QList<NPCStack> SceneLayout::stackNPCs(const QList<SceneNPC>& npcs, const std::optional<QString>& focus, int maxCount)
{
    // Two characters of one title stay separate figures; only three or more collapse.
    constexpr qsizetype kMinStackSize = 3;
    QStringList titles; // lower-cased, in order of first occurrence
    QHash<QString, QList<SceneNPC>> groups;
    for (const SceneNPC& npc : npcs) {
        const QString title = text::lowercased(npc.title);
        auto group = groups.find(title);
        if (group == groups.end()) {
            titles.append(title);
            group = groups.insert(title, {});
        }
        group->append(npc);
    }

    const std::optional<QString> lowerFocus = focus ? std::optional<QString>(text::lowercased(*focus)) : std::nullopt;
    QList<NPCStack> stacks;
    for (const QString& title : titles) {
        const QList<SceneNPC>& members = groups[title];
        if (members.size() >= kMinStackSize) {
            // For example, the titles Goblin, goblin, GOBLIN and rat give one goblin stack of
            // count 3, placed where the first goblin appeared, followed by rat with count 1.
            stacks.append({representativeOf(members, lowerFocus), members.size()});
            continue;
        }
        for (const SceneNPC& npc : members)
            stacks.append({npc, 1});
    }

    // A maxCount of 0 or less disables the cut, which shownFigureId relies on.
    if (maxCount < 1 || stacks.size() <= maxCount)
        return stacks;
    if (lowerFocus) {
        const auto focused = std::find_if(stacks.cbegin(), stacks.cend(), [&](const NPCStack& stack) {
            return matchesFocus(stack.representative, *lowerFocus);
        });
        // Only the first stack whose representative matches the focus counts, and it is moved in
        // only if it lies past the cut. For example, with 8 stacks, maxCount 6 and the focus at
        // index 7, stacks 0 to 4 and stack 7 are kept.
        if (focused != stacks.cend() && focused - stacks.cbegin() >= maxCount) {
            QList<NPCStack> limited = stacks.first(maxCount - 1);
            limited.append(*focused);
            return limited;
        }
    }
    return stacks.first(maxCount);
}

QString SceneLayout::shownFigureId(const QList<SceneNPC>& npcs, const std::optional<QString>& focus, const QString& id)
{
    // The same focus is passed on so that the representative, and hence the returned id, matches
    // what stackNPCs draws. Counts below 2 are lone characters, which are shown under their own
    // id.
    for (const NPCStack& stack : stackNPCs(npcs, focus, 0)) {
        if (stack.count < 2)
            continue;
        const QString title = text::lowercased(stack.representative.title);
        // Membership is found by id and by the stack's lower-cased title, since a stack keeps only
        // its representative.
        for (const SceneNPC& npc : npcs) {
            if (npc.id == id && text::lowercased(npc.title) == title)
                return stack.id();
        }
    }
    return id;
}

qint64 SceneLayout::hiddenNPCCount(qint64 total, const QList<NPCStack>& stacks)
{
    qint64 shown = 0;
    for (const NPCStack& stack : stacks) {
        // Saturates: a sum beyond any total hides nothing.
        if (!text::addChecked(shown, std::max<qint64>(stack.count, 0), shown))
            return 0;
    }
    // For example, a total of 10 with stack counts 3, 1 and 1 gives 5; negative counts add
    // nothing.
    return total > shown ? total - shown : 0;
}

double SceneLayout::stableFraction(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return static_cast<double>(SpriteManager::fnv1a64(text) % kFractionSteps) / static_cast<double>(kFractionSteps);
}

namespace {

int classifySize(const QString& keyword, const QString& title)
{
    // Title words are tried before keyword words, and the first word found in any set decides. So
    // "giant rat" is small, because rat is met before giant.
    const QStringList words = wordsReversed(title) + wordsReversed(keyword);
    for (const QString& word : words) {
        if (smallWords().contains(word))
            return SceneLayout::small;
        if (mediumWords().contains(word))
            return SceneLayout::medium;
        if (largeWords().contains(word))
            return SceneLayout::large;
    }
    return SceneLayout::ordinary;
}

} // namespace

int SceneLayout::sizeClass(const QString& keyword, const QString& title)
{
    // Asked for every figure on every frame: each name is looked at once.
    static QHash<std::pair<QString, QString>, int> known;
    // The cache is shared across calls and keyed by both strings. Once it holds 1024 entries it is
    // emptied wholesale, and then the new entry is added.
    const std::pair<QString, QString> key {keyword, title};
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    if (known.size() >= 1024)
        known.clear();
    const int size = classifySize(keyword, title);
    known.insert(key, size);
    return size;
}

QList<int> SceneLayout::assignLabelLanes(const QList<double>& centresX, const QList<double>& halfWidths,
                                         const QList<double>& heightsY)
{
    // Sized to centresX, so entries past the shortest list keep lane 0.
    QList<int> lanes(centresX.size(), 0);
    const qsizetype count = std::min({centresX.size(), halfWidths.size(), heightsY.size()});
    QList<qsizetype> order(count);
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps input order among equal centres, so lane choice is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return centresX[a] < centresX[b]; });

    QList<QList<qsizetype>> placed; // entries on each lane
    // Each label takes the lowest lane where no placed label overlaps it. A new lane is added only
    // when every existing lane conflicts.
    for (const qsizetype entry : order) {
        const auto overlaps = [&](qsizetype other) {
            // For example, centres 100 and 130 with half widths of 20 each at the same height give
            // 20 + 20 + 4 = 44, which exceeds 30, so the second label goes to lane 1. A third
            // label at 200 fits lane 0 again.
            return std::abs(heightsY[other] - heightsY[entry]) < kLaneHeightGap
                && halfWidths[other] + halfWidths[entry] + kLabelGap > std::abs(centresX[other] - centresX[entry]);
        };
        qsizetype lane = 0;
        while (lane < placed.size() && std::any_of(placed[lane].cbegin(), placed[lane].cend(), overlaps))
            ++lane;
        if (lane == placed.size())
            placed.append(QList<qsizetype> {});
        placed[lane].append(entry);
        lanes[entry] = static_cast<int>(lane);
    }
    return lanes;
}
