/*
 * Implements the figure rules as functions of their arguments alone. They cover bubble text,
 * accessible text, width, centre and lifetime; health percent and visibility; peer facing and
 * menus; label widths and positions; object and corpse names. Text lengths are counted in
 * graphemes with text::graphemeCount, so an emoji or a letter with a combining mark counts as one.
 * The only state kept is labelWidth's static cache of counts.
 */
#include "ui/scene/SceneFigureRules.h"

#include "core/Text.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Lifetime is 1.5 s plus 0.055 s per character, held between 4 and 9 s. 20 characters give 2.6,
// raised to 4; 120 give 8.1.
constexpr double kLifeBase = 1.5;
constexpr double kLifePerChar = 0.055;
constexpr double kLifeMin = 4;
constexpr double kLifeMax = 9;
// A label character is taken as 0.62 of a 10-point font, 6.2 points.
constexpr double kLabelCharWidth = 10 * 0.62;

QString tr(const char* text)
{
    return QCoreApplication::translate("SceneFigureRules", text);
}

// The words of a text, lower-cased, split at spaces.
QSet<QString> words(const QString& text)
{
    // Splits only at spaces, so tabs and punctuation stay inside the words.
    const QStringList parts = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {parts.begin(), parts.end()};
}

// Cuts the first of "a ", "an ", "the " that starts the lower-cased text.
QString withoutArticle(const QString& text, const QString& lower, const QStringList& articles)
{
    for (const QString& article : articles) {
        if (lower.startsWith(article))
            return text.mid(article.size());
    }
    return text;
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The first `count` user-perceived characters; never splits a cluster or a surrogate pair.
QString graphemePrefix(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    // A text with fewer graphemes than count comes back whole.
    return taken < count ? text : text.left(finder.position());
}

} // namespace

QString SceneFigureRules::bubbleText(const ChatBubbleEvent& bubble)
{
    // Characters as the reader sees them: an emoji or an accented letter is one, and is
    // never cut in half before the ellipsis.
    QString shown = text::graphemeCount(bubble.text) <= kBubbleMaxChars
        ? bubble.text
        : graphemePrefix(bubble.text, kBubbleMaxChars - 1) + QChar(0x2026);
    // The whisper marker is added after the cut, so it never counts toward the 120.
    if (bubble.isPrivate)
        shown.prepend(tr("(whisper) "));
    return shown;
}

QString SceneFigureRules::bubbleAccessibleText(const ChatBubbleEvent& bubble)
{
    if (!bubble.isPrivate)
        return bubble.text;
    // A target of the player's own figure id means the player is the one whispering.
    return (bubble.targetId == kPlayerFigureId ? tr("you whisper: ") : tr("whispers to you: ")) + bubble.text;
}

// A width of zero or below means there is no layout yet, and the full 240 is used. Otherwise the
// limit is the scene less 4 on each side, at most 240 and at least 1: 200 gives 192.
double SceneFigureRules::bubbleWidthLimit(double sceneWidth)
{
    if (sceneWidth <= 0)
        return kBubbleMaxWidth;
    return std::max(1.0, std::min(sceneWidth - 2 * kSceneInset, kBubbleMaxWidth));
}

// Clamps the centre so the bubble's edges stay 4 inside the scene. With a 300 scene and a 192
// bubble, low is 100 and high is 196, so a figure at 20 gets 100. A scene too narrow for the
// bubble centres it.
double SceneFigureRules::bubbleCentreX(double figureX, double bubbleWidth, double sceneWidth)
{
    if (sceneWidth <= 0)
        return figureX;
    const double low = kSceneInset + bubbleWidth / 2;
    const double high = sceneWidth - kSceneInset - bubbleWidth / 2;
    if (high < low)
        return sceneWidth / 2;
    return std::min(high, std::max(figureX, low));
}

double SceneFigureRules::bubbleLifeSeconds(const ChatBubbleEvent& bubble)
{
    const double chars = static_cast<double>(text::graphemeCount(bubble.text));
    return std::min(std::max(kLifeBase + kLifePerChar * chars, kLifeMin), kLifeMax);
}

std::optional<ChatBubbleEvent> SceneFigureRules::bubbleFor(const QList<ChatBubbleEvent>& bubbles, const QString& id)
{
    // Walks from the end, so the bubble appended last for the id wins.
    for (auto it = bubbles.crbegin(); it != bubbles.crend(); ++it) {
        if (it->targetId == id)
            return *it;
    }
    return std::nullopt;
}

// A maxHp under 1 gives no percent. 1 of 3 rounds to 33, and 1 of 200 (0.5) to 1. Values over 100
// or under 0 pass through here unclamped.
std::optional<qint64> SceneFigureRules::healthPercent(qint64 hp, qint64 maxHp)
{
    if (maxHp < 1)
        return std::nullopt;
    // Halves away from zero; in doubles, as health is far below their exact range.
    return static_cast<qint64>(std::round(static_cast<double>(hp) * 100.0 / static_cast<double>(maxHp)));
}

bool SceneFigureRules::playerHealthVisible(qint64 hp, qint64 maxHp, bool inCombat)
{
    // Shown in combat, or when hurt; at full health out of combat it is hidden.
    return inCombat || (maxHp >= 1 && hp < maxHp);
}

QString SceneFigureRules::healthAccessibleName(std::optional<qint64> percent)
{
    // No percent reads as 0, and any value is held to 0–100.
    const qint64 shown = percent ? std::clamp<qint64>(*percent, 0, 100) : 0;
    return tr("Health %1 percent").arg(shown);
}

// A speaking peer turns toward the player's x; otherwise a peer in the left half faces east and
// one in the right half faces west.
Facing SceneFigureRules::peerDefaultFacing(double peerX, double playerX, bool hasBubble)
{
    if (hasBubble && playerX != peerX)
        return playerX < peerX ? Facing::west : Facing::east;
    return peerX < 0.5 ? Facing::east : Facing::west;
}

bool SceneFigureRules::hasPeerMenu(const QString& name)
{
    // The rule the player chips use: letters by grapheme, so "Zoe" with a combining
    // accent and letters outside the basic plane count.
    return text::isAllLetters(name);
}

QString SceneFigureRules::automationValue(bool automation, Facing facing, const QString& animation)
{
    if (!automation)
        return {};
    return QStringLiteral("facing_%1|%2")
        .arg(facing == Facing::west ? QStringLiteral("west") : QStringLiteral("east"), animation);
}

// A count of 3 gives "Sword ×3"; a count of 1 or less gives the bare title.
QString SceneFigureRules::stackLabel(const QString& title, qint64 count)
{
    // One arg() call: a title holding "%1" stays as written.
    return count >= 2 ? QStringLiteral("%1 ×%2").arg(title, QString::number(count)) : title;
}

QString SceneFigureRules::stackAccessibleName(const QString& title, qint64 count)
{
    // Puts the count first for the screen reader, as in "3 Sword".
    return count >= 2 ? QStringLiteral("%1 %2").arg(QString::number(count), title) : title;
}

// The cache is keyed by label and emptied once it holds 1024 entries, which bounds its growth.
// Width is graphemes × 6.2, capped at 160: 20 characters give 124.
double SceneFigureRules::labelWidth(const QString& label)
{
    // Asked for every figure on every frame: each label's characters are counted once.
    static QHash<QString, int> counts;
    auto it = counts.constFind(label);
    if (it == counts.constEnd()) {
        if (counts.size() >= 1024)
            counts.clear();
        it = counts.insert(label, text::graphemeCount(label));
    }
    return std::min(kLabelMaxWidth, static_cast<double>(*it) * kLabelCharWidth);
}

// The same clamp as bubbleCentreX, taken from a half width.
double SceneFigureRules::clampedLabelX(double x, double halfWidth, double sceneWidth)
{
    if (sceneWidth <= 0)
        return x;
    const double low = kSceneInset + halfWidth;
    const double high = sceneWidth - kSceneInset - halfWidth;
    if (high < low)
        return sceneWidth / 2;
    return std::min(std::max(x, low), high);
}

QString SceneFigureRules::objectDisplayName(const QString& title)
{
    static const QStringList articles {QStringLiteral("a "), QStringLiteral("an "), QStringLiteral("the ")};
    return withoutArticle(title, title.toLower(), articles);
}

// Lower-cases the name and drops everything through "corpse of " when it is present. It then drops
// one leading article and trims spaces and tabs: "The corpse of a goblin" → "a goblin" → "goblin".
QString SceneFigureRules::corpseName(const QString& name)
{
    static const QStringList articles {QStringLiteral("the "), QStringLiteral("a "), QStringLiteral("an ")};
    static const QString marker = QStringLiteral("corpse of ");
    QString lower = name.toLower();
    if (const qsizetype at = lower.indexOf(marker); at >= 0)
        lower = lower.mid(at + marker.size());
    lower = withoutArticle(lower, lower, articles);
    qsizetype start = 0;
    qsizetype end = lower.size();
    while (start < end && isSpaceOrTab(lower.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(lower.at(end - 1)))
        --end;
    return lower.mid(start, end - start);
}

// Compares word sets: there is a match when either set holds all of the other's words, so "goblin"
// matches "goblin shaman". An empty keyword never matches, and corpse names with no words are
// skipped.
bool SceneFigureRules::corpseMatches(const QStringList& names, const QString& keyword)
{
    const QSet<QString> killed = words(keyword);
    if (killed.isEmpty())
        return false;
    for (const QString& name : names) {
        const QSet<QString> corpse = words(corpseName(name));
        if (!corpse.isEmpty() && (killed.contains(corpse) || corpse.contains(killed)))
            return true;
    }
    return false;
}
