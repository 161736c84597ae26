#pragma once

#include <QList>
#include <QStringView>

// Finds data frames without backtracking over the text: each function gives exactly
// the matches (left to right, non-overlapping) of the regular expression beside it,
// in time linear in the text, also for text full of unfinished frames.
namespace framescan {

struct Range {
    qsizetype start = 0;
    qsizetype end = 0;
};

struct FrameMatch {
    Range whole;
    Range name; // with its "$"
    Range content;
};

// <data[^>]*type=['"](\$[^'"]+)['"][^>]*>([\s\S]*?)</data>
QList<FrameMatch> findFrames(QStringView text);

// <data[^>]*type=['"]NAME['"][^>]*>[\s\S]*?</data> with NAME taken literally; the name
// must hold no quote and no ">" (see canFindNamed).
QList<Range> findNamedFrames(QStringView text, QStringView name);
bool canFindNamed(QStringView name);

// The text without the given ranges (increasing, non-overlapping).
QString removeRanges(QStringView text, const QList<Range>& ranges);

} // namespace framescan
