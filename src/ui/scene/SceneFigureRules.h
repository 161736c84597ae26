#pragma once

#include "ui/kit/SpriteView.h"
#include "world/SceneEvents.h"
#include "world/SceneSlot.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The plain decisions of the scene's figures: bubble text, size, place and life; the
// health header; the other players' facing and menus; name labels; corpse names and the
// corpse-keyword lookup; object names. Pure, so tests need no widget.
class SceneFigureRules final {
public:
    static constexpr double kBubbleMaxWidth = 240;
    static constexpr double kSceneInset = 4;
    static constexpr int kBubbleMaxChars = 120;
    static constexpr double kBubblePromoteSeconds = 0.45;
    static constexpr double kLabelMaxWidth = 160;
    static constexpr double kLabelLaneStep = 11;

    SceneFigureRules() = delete;

    // --- Bubbles ---
    // The text drawn: cut to 119 characters and "…" past 120; a whisper is marked.
    static QString bubbleText(const ChatBubbleEvent& bubble);
    // What a screen reader says; always the whole text.
    static QString bubbleAccessibleText(const ChatBubbleEvent& bubble);
    static double bubbleWidthLimit(double sceneWidth);
    // The bubble's centre x for a figure at x, kept inside the scene.
    static double bubbleCentreX(double figureX, double bubbleWidth, double sceneWidth);
    // How long a bubble stays, by its text's length: 4 to 9 seconds.
    static double bubbleLifeSeconds(const ChatBubbleEvent& bubble);
    // The newest shown bubble of a speaker.
    static std::optional<ChatBubbleEvent> bubbleFor(const QList<ChatBubbleEvent>& bubbles, const QString& id);

    // --- Health header ---
    static std::optional<qint64> healthPercent(qint64 hp, qint64 maxHp);
    static bool playerHealthVisible(qint64 hp, qint64 maxHp, bool inCombat);
    static QString healthAccessibleName(std::optional<qint64> percent);

    // --- Other players ---
    static Facing peerDefaultFacing(double peerX, double playerX, bool hasBubble);
    // Only names of letters get the player actions (their commands take the name as is).
    static bool hasPeerMenu(const QString& name);

    // The accessibility value under interface automation ("facing_east|idle"), else empty.
    static QString automationValue(bool automation, Facing facing, const QString& animation);

    // --- Name labels ---
    static QString stackLabel(const QString& title, qint64 count);
    static QString stackAccessibleName(const QString& title, qint64 count);
    static double labelWidth(const QString& label);
    // A label's centre x kept 4 points inside the scene; centred when it cannot fit.
    static double clampedLabelX(double x, double halfWidth, double sceneWidth);

    // --- Objects and corpses ---
    // The title without a leading "a ", "an " or "the " (any case), the rest as it was.
    static QString objectDisplayName(const QString& title);
    // The dead character's name of a corpse name, lower-cased: "The corpse of a goblin
    // shaman" → "goblin shaman".
    static QString corpseName(const QString& name);
    // Whether one of the corpses named is the corpse of the character killed under keyword.
    static bool corpseMatches(const QStringList& names, const QString& keyword);

    // An entry of a map keyed by corpse keyword: the exact key, else (in the map's order) a
    // key contained in the keyword or containing it, else the only entry. An empty
    // keyword or key takes no part in containment.
    template <typename Value>
    static std::optional<Value> corpseLookup(const QList<std::pair<QString, Value>>& entries, const QString& keyword);
    template <typename Value>
    static std::optional<Value> corpseLookup(const QHash<QString, Value>& map, const QString& keyword);
};

template <typename Value>
std::optional<Value> SceneFigureRules::corpseLookup(const QList<std::pair<QString, Value>>& entries,
                                                    const QString& keyword)
{
    const QString k = keyword.toLower();
    for (const auto& [key, value] : entries) {
        if (key == k)
            return value;
    }
    if (!k.isEmpty()) {
        for (const auto& [key, value] : entries) {
            const QString lower = key.toLower();
            if (!lower.isEmpty() && (k.contains(lower) || lower.contains(k)))
                return value;
        }
    }
    if (entries.size() == 1)
        return entries.first().second;
    return std::nullopt;
}

template <typename Value>
std::optional<Value> SceneFigureRules::corpseLookup(const QHash<QString, Value>& map, const QString& keyword)
{
    // A hash has no order of its own worth keeping; sorted keys make the choice between
    // several matches the same on every run.
    QStringList keys = map.keys();
    keys.sort();
    QList<std::pair<QString, Value>> entries;
    entries.reserve(keys.size());
    for (const QString& key : std::as_const(keys))
        entries.append({key, map.value(key)});
    return corpseLookup(entries, keyword);
}
