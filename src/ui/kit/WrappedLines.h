#pragma once

#include <QFont>
#include <QStringList>

// Text broken into the lines it takes at a width, at word boundaries (anywhere inside a
// word too long for a line). With a limit, the last allowed line takes the rest of the
// text, cut with an ellipsis; 0 means no limit.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines);
