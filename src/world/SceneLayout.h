#pragma once

#include "world/SceneFigures.h"

#include <QList>
#include <QString>

#include <optional>

// Characters of one kind drawn as one figure; identified by its representative's id.
struct NPCStack {
    SceneNPC representative;
    qint64 count = 1;

    const QString& id() const { return representative.id; }
    friend bool operator==(const NPCStack&, const NPCStack&) = default;
};

// The scene's layout arithmetic, kept apart from drawing: stacks of characters, size
// classes, stable per-name phases and label lanes. Every function is pure.
class SceneLayout final {
public:
    SceneLayout() = delete;

    enum SizeClass { small = 0, medium = 1, ordinary = 2, large = 3 };

    // The most figures (single characters or stacks) the scene draws; characters past
    // them stand in no figure.
    static constexpr int kMaxShownFigures = 6;

    // A number in [0, 1) that depends only on the text (FNV-1a of its UTF-8 bytes).
    static double stableFraction(const QString& text);
    // How large a creature is drawn, from the last listed word of its title, then of
    // its keyword.
    static int sizeClass(const QString& keyword, const QString& title);
    // Characters of one title, three or more, become one stack with a count; at most
    // maxCount stacks (below 1: all), keeping the focus's stack in view.
    static QList<NPCStack> stackNPCs(const QList<SceneNPC>& npcs, const std::optional<QString>& focus, int maxCount);
    // The id of the figure that shows character `id`: its stack's representative when it
    // stands in a stack, else its own (an id not among the characters stays as given).
    static QString shownFigureId(const QList<SceneNPC>& npcs, const std::optional<QString>& focus, const QString& id);
    // How many characters the stacks leave out, never below 0.
    static qint64 hiddenNPCCount(qint64 total, const QList<NPCStack>& stacks);
    // One lane per label so that close labels do not overlap; 0 for entries beyond
    // the shortest list.
    static QList<int> assignLabelLanes(const QList<double>& centresX, const QList<double>& halfWidths,
                                       const QList<double>& heightsY);
};
