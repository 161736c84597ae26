#pragma once

#include "ui/sheets/PreformattedContent.h"
#include "world/Sessions.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// What the reading sheet decides about a text, apart from drawing it: which card it
// shows, which lines of a page offer a command, and which commands keep the sheet up.
namespace readingrules {

// The card of a reading: the two waiting states, a blank page, structured blocks laid
// out natively, or the text as a page of monospaced lines.
enum class CardView { loading, error, blank, native, page };

struct Content {
    CardView view = CardView::loading;
    // The text without its mark-up (the page's source); for content phases only.
    QString plainText;
    // The pieces of the text; filled for the native layout.
    QList<PreformattedContent::Piece> pieces;
};

Content content(const SessionPhase& phase);

// "one" … "ten" to 1 … 10.
const QHash<QString, int>& chapterNumberWords();
// Signs, usages, key/value tables and lists are drawn as structured blocks.
bool isNativeKind(PreformattedDocument::Kind kind);
// True when a preformatted piece has a structured kind and no piece mentions a chapter.
bool prefersNativeLayout(const QList<PreformattedContent::Piece>& pieces);

// "read chapter N" for a line that mentions a chapter by digits or by a word up to ten.
std::optional<QString> chapterCommand(const QString& line);
// The command offered after a leading ">", cut before a remark in parentheses or a
// run of spaces.
std::optional<QString> promptCommand(const QString& line);
// The command a line of the page offers: its prompt, else its chapter.
std::optional<QString> lineCommand(const QString& line);

// The lines of the page, each tab widened to the next column that is a multiple of 8.
QStringList pageLines(const QString& plainText);

// A command whose first word is "read" leaves the sheet up; every other closes it.
bool keepsSheetOpen(const QString& command);

} // namespace readingrules

Q_DECLARE_METATYPE(readingrules::CardView)
