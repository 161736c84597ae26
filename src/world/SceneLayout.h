#pragma once

#include <QList>
#include <QString>

// The scene's layout arithmetic, kept apart from drawing: size classes, stable
// per-name phases and label lanes. Every function is pure.
class SceneLayout final {
public:
    SceneLayout() = delete;

    enum SizeClass { small = 0, medium = 1, ordinary = 2, large = 3 };

    // A number in [0, 1) that depends only on the text (FNV-1a of its UTF-8 bytes).
    static double stableFraction(const QString& text);
    // How large a creature is drawn, from the last listed word of its title, then of
    // its keyword.
    static int sizeClass(const QString& keyword, const QString& title);
    // One lane per label so that close labels do not overlap; 0 for entries beyond
    // the shortest list.
    static QList<int> assignLabelLanes(const QList<double>& centresX, const QList<double>& halfWidths,
                                       const QList<double>& heightsY);
};
