#pragma once

#include "ui/sheets/RichText.h"

#include <QColor>
#include <QString>
#include <QStringView>

class RichTextBuilder;

// Turns one piece of marked-up server text into styled runs: colour stretches in the
// server's colour classes and command links. It reads two dialects and picks one per
// text: the brace form the connection normalises ordinary messages to ("{cr}…{/}",
// "{cmd:…}label{/cmd}") and the server's own tags (classed div and span elements,
// anchors, breaks, entities) that some scrollback lines still carry. A space at the
// edge of a coloured or linked stretch is kept, so words never glue together; only
// the ends of the whole text are trimmed. Rendering never fails and never drops the
// whole text. What a link does when followed is the host's (see LinkRouter).
class RichTextRenderer final {
public:
    RichTextRenderer() = delete;

    // The whole pipeline. With tokenizeLinks, server anchors carrying a cmd attribute
    // first become brace command links.
    static RichText attributedText(const QString& html, bool tokenizeLinks);

    // True when the text holds "{/}" or a brace code "{c…}" of lower-case letters.
    static bool usesBraceDialect(QStringView text);

    static RichText renderBraceMarkup(const QString& text);
    static RichText renderHTMLMarkup(const QString& text);

    // Brace command links inside one cleaned stretch become gold, underlined link runs
    // to "mud-cmd:" + the command as written; the rest is one run per piece in colour.
    static RichText linkRun(const QString& text, const QColor& color);

    // One stretch cleaned on its own (the edges trimmed).
    static QString cleanBraceText(const QString& text);
    static QString cleanHTMLText(const QString& text);

    // Whether "mud-cmd:" + command is a link that can be followed: printable ASCII URL
    // characters only, well-formed escapes, and a command that is not empty.
    static bool isFollowableCommand(QStringView command);

    // Text outside any colour stretch: the standard grey.
    static const QColor& plainColor();

private:
    // Renders into a shared builder so that space at element edges is kept; depth counts
    // the elements around the text.
    static void renderHTMLInto(RichTextBuilder& builder, const QString& text, int depth);
};
