#pragma once

#include <QString>
#include <QStringView>

// The text passes of the rich-text renderer, written as single scans that give the
// same result as the renderer's regular expressions (a randomised test holds them to
// the expressions). Pure functions.
namespace richtextclean {

// White space or a line break at the edge of a stretch. A stretch keeps one space (or
// line break) at each edge so that words on both sides of a coloured stretch stay
// apart; only the ends of the whole text lose theirs.
enum class EdgeSpace : quint8 { none, space, lineBreak };

struct CleanedStretch {
    QString body; // the cleaned stretch, trimmed at both ends
    EdgeSpace leading = EdgeSpace::none;
    EdgeSpace trailing = EdgeSpace::none;
};

// A line break after one of . ! ? : ' stays a line break when lines are joined.
bool endsSentence(QChar c);

// ([a-z])\.([A-Z]) → "$1. $2".
QString spaceAfterSentenceBrace(const QString& text);
// ([a-z])\.((?:<[^>]*>)*)([A-Z]) → "$1. $2$3", except where a line-break tag stands
// among the tags.
QString spaceAfterSentenceHTML(const QString& text);
// ^\[[a-z_]+\] → "" (a class tag at the very start only).
QString withoutLeadingClassTag(const QString& text);

// \n{2,} → "\n", then ([^.!?:'\n])\n([^\n]) → "$1 $2".
QString joinLines(QStringView text);
// Every <[^>]+> removed.
QString removeTags(QStringView text);
// "&gt;", "&lt;", "&amp;", "&quot;" decoded in that order.
void decodeRendererEntities(QString& text);

// The brace dialect's cleaning of one stretch: the lines joined, entities decoded (tags
// are not read: "<well>" is text here), the ends split off.
CleanedStretch cleanBraceStretch(QStringView text);
// The HTML dialect's: break tags to line feeds, tags removed, entities decoded, then
// as the brace dialect.
CleanedStretch cleanHTMLStretch(QStringView text);

} // namespace richtextclean
