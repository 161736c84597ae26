#pragma once

#include "ui/kit/ColorPalette.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichText.h"
#include "ui/sheets/RichTextRenderer.h"

#include <QStringList>

// Renderings written as one short line per run, so tables read like the text:
// "{cy}golden key" for a run in a class colour (named by the first class with that
// colour), "{grey}…" for text outside any stretch, "[label](url)" for a link and "⏎"
// for the bare line break between blocks.
namespace rundescription {

inline QString colourName(const QColor& color)
{
    if (color == RichTextRenderer::plainColor())
        return QStringLiteral("grey");
    for (const char* name : {"cr", "cpr", "cg", "cpg", "cy", "cpy", "cb", "cpb", "cm", "cpm", "cc", "cpc", "cw", "cpw", "cn"}) {
        if (mudColor(QString::fromLatin1(name)) == color)
            return QString::fromLatin1(name);
    }
    return color.name();
}

inline QString describe(const RichTextRun& run)
{
    if (run.isLink()) {
        const bool looksLikeALink = run.color == Theme::gold();
        return QStringLiteral("[%1](%2)%3").arg(run.text, run.link, looksLikeALink ? QString() : QStringLiteral(" not gold"));
    }
    if (!run.color.isValid())
        return run.text == u"\n" ? QStringLiteral("⏎") : QStringLiteral("(no colour)") + run.text;
    return QStringLiteral("{%1}%2").arg(colourName(run.color), run.text);
}

inline QStringList describe(const RichText& text)
{
    QStringList lines;
    for (const RichTextRun& run : text)
        lines << describe(run);
    return lines;
}

} // namespace rundescription
