#pragma once

#include "support/ScreenTest.h"
#include "support/TextReadsWhole.h"
#include "ui/game/GameScreenRules.h"
#include "ui/game/OutputLogView.h"
#include "world/WorldState.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

// What a player must be able to see of the game screen, checked on its widgets: pieces
// whole and apart, the scene's floor, the room's title clear of the exit buttons, and
// the log's newest lines.
namespace layoutchecks {

using textcheck::Lines;
using textcheck::rectIn;
using textcheck::textsReadWhole;
using textcheck::visiblePart;

inline QString describe(const QWidget* widget, const QWidget* ancestor)
{
    const QRect r = rectIn(widget, ancestor);
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(widget->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every widget named that is missing, hidden, cut or lying over another of them; one
// line each, empty when all show whole and apart.
inline QStringList wholeAndApart(const QWidget* root, const QStringList& names)
{
    QStringList problems;
    QList<const QWidget*> found;
    for (const QString& name : names) {
        const auto* widget = root->findChild<const QWidget*>(name);
        if (!widget || !widget->isVisibleTo(root) || widget->height() <= 0) {
            problems << name + QStringLiteral(" does not show");
            continue;
        }
        if (visiblePart(widget, root) != rectIn(widget, root))
            problems << describe(widget, root) + QStringLiteral(" is cut to ") + describe(widget, root).section(' ', 0, 0);
        found << widget;
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (qsizetype j = i + 1; j < found.size(); ++j) {
            if (found.at(i)->isAncestorOf(found.at(j)) || found.at(j)->isAncestorOf(found.at(i)))
                continue;
            if (rectIn(found.at(i), root).intersects(rectIn(found.at(j), root)))
                problems << describe(found.at(i), root) + QStringLiteral(" overlaps ") + describe(found.at(j), root);
        }
    }
    return problems;
}

// The scene under root lower than its floor, and every exit button its room's title
// lies over; one line each.
inline QStringList sceneHoldsTogether(const QWidget* root)
{
    QStringList problems;
    const auto* scene = root->findChild<const QWidget*>(QStringLiteral("room_slot_scene"));
    if (!scene || !scene->isVisibleTo(root))
        return {QStringLiteral("the scene does not show")};
    if (scene->height() < gamescreen::sceneFloorPx())
        problems << describe(scene, root) + QStringLiteral(" is under its floor of %1").arg(gamescreen::sceneFloorPx());
    const auto* title = scene->findChild<const QWidget*>(QStringLiteral("room_title"));
    if (!title)
        return problems << QStringLiteral("the room's title does not show");
    static const QRegularExpression exit(QStringLiteral("^dir_"));
    for (const QWidget* button : scene->findChildren<const QWidget*>(exit)) {
        if (button->isVisibleTo(root) && rectIn(button, root).intersects(rectIn(title, root)))
            problems << describe(title, root) + QStringLiteral(" lies over ") + describe(button, root);
    }
    return problems;
}

// Every widget that sticks out sideways, but for the action chips and the party's members,
// which their rows scroll to; one line each.
inline QStringList outsideTheView(const QWidget* root)
{
    QStringList outside = screentest::widgetsOutsideView(root);
    outside.removeIf([](const QString& line) {
        return line.contains(QLatin1String("'suggestion_")) || line.contains(QLatin1String("'party_member_"));
    });
    return outside;
}

// How many of the log's newest entries, counted back from the last, show whole.
inline int newestWholeLines(const OutputLogView& log, const WorldState& world)
{
    const QList<OutputEntry>& entries = world.outputLog;
    int whole = 0;
    for (qsizetype i = entries.size() - 1; i >= 0 && log.isEntryVisible(entries.at(i).id); --i)
        ++whole;
    return whole;
}

} // namespace layoutchecks
