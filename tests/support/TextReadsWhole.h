#pragma once

#include "ui/kit/ElidedLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

// Whether a label's words can be read whole where it stands: shown, not cut by what holds
// it, not elided, on one line where they must be, and given the height their lines need.
namespace textcheck {

inline QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return {widget->mapTo(ancestor, QPoint()), widget->size()};
}

// What can show of a widget: its rectangle cut by each ancestor's, up to root.
inline QRect visiblePart(const QWidget* widget, const QWidget* root)
{
    QRect shown = rectIn(widget, root);
    for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget())
        shown &= rectIn(up, root);
    return shown & root->rect();
}

// How a label's text must read: on one line (a name, an age), or over as many lines as
// it needs.
enum class Lines { one, any };

// What keeps the player from reading a label's text whole: it does not show, an ancestor
// cuts it, it ends in an ellipsis in place of its words, it wraps where it must be one
// line, or it is given less height or width than its lines need. Empty when it reads
// whole.
inline QString textProblem(const QLabel* label, const QWidget* root, Lines lines)
{
    if (!label || !label->isVisibleTo(root) || label->height() <= 0)
        return QStringLiteral("%1 does not show (%2)")
            .arg(label ? label->objectName() : QStringLiteral("a label"),
                 !label ? QStringLiteral("none") : label->isVisibleTo(root) ? QStringLiteral("no height") : QStringLiteral("hidden"));
    const QRect at = rectIn(label, root);
    const QString where = QStringLiteral("%1 at %2,%3 %4x%5").arg(label->objectName()).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    if (visiblePart(label, root) != rectIn(label, root))
        return where + QStringLiteral(" is cut");
    if (const auto* elided = qobject_cast<const ElidedLabel*>(label); elided && elided->text() != elided->fullText())
        return where + QStringLiteral(" shows \"%1\" of \"%2\"").arg(elided->text(), elided->fullText());
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    constexpr int kUnbounded = 1 << 20;
    const int oneLine = metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), 0, label->text()).height();
    const int needed = label->wordWrap()
                           ? metrics.boundingRect(QRect(0, 0, room.width(), kUnbounded), Qt::TextWordWrap, label->text()).height()
                           : oneLine;
    if (lines == Lines::one && needed > oneLine)
        return where + QStringLiteral(" wraps \"%1\" over %2 px").arg(label->text()).arg(needed);
    if (room.height() < needed)
        return where + QStringLiteral(" leaves %1 px of the %2 px \"%3\" needs").arg(room.height()).arg(needed).arg(label->text());
    if (!label->wordWrap() && metrics.horizontalAdvance(label->text()) > room.width())
        return where + QStringLiteral(" is %1 px wide for \"%2\"").arg(room.width()).arg(label->text());
    return {};
}

// textProblem for every label named so under `within` (root when none), one line each for
// those that do not read whole in root; a name no label bears is a problem too.
inline QStringList textsReadWhole(const QWidget* root, const QStringList& names, Lines lines,
                                  const QWidget* within = nullptr)
{
    QStringList problems;
    for (const QString& name : names) {
        const QList<const QLabel*> labels = (within ? within : root)->findChildren<const QLabel*>(name);
        if (labels.isEmpty())
            problems << name + QStringLiteral(": no label bears the name");
        for (const QLabel* label : labels) {
            if (const QString problem = textProblem(label, root, lines); !problem.isEmpty())
                problems << problem;
        }
    }
    return problems;
}

} // namespace textcheck
