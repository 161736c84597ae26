/*
 * Builds a RichText from cleaned stretches, holding edge whitespace back until later text shows it
 * is inner. appendStretch holds the leading edge, writes it only before its first non-empty run,
 * then holds the trailing edge. appendBlockBreak and finish discard whatever is held. All text
 * passes through append, which counts m_size and merges plain runs of the same colour.
 */
#include "ui/sheets/RichTextBuilder.h"

#include "ui/sheets/RichTextRenderer.h"

using richtextclean::EdgeSpace;

void RichTextBuilder::appendStretch(const richtextclean::CleanedStretch& stretch, const QColor& color)
{
    holdSpace(stretch.leading, color);
    if (stretch.body.isEmpty())
        return;
    const RichText runs = RichTextRenderer::linkRun(stretch.body, color);
    bool wroteSpace = false;
    for (const RichTextRun& run : runs) {
        if (run.text.isEmpty())
            continue;
        if (!wroteSpace) {
            writeHeldSpace();
            wroteSpace = true;
        }
        append(run.text, run.color, run.link);
    }
    holdSpace(stretch.trailing, color);
}

void RichTextBuilder::appendBlockBreak()
{
    m_held = EdgeSpace::none;
    // m_size > 0 means append has added a non-empty run, so last() exists.
    if (m_size > 0 && !m_runs.last().text.endsWith(u'\n'))
        append(QStringLiteral("\n"), QColor());
}

RichText RichTextBuilder::finish()
{
    m_held = EdgeSpace::none;
    return std::move(m_runs);
}

void RichTextBuilder::holdSpace(EdgeSpace space, const QColor& color)
{
    if (space == EdgeSpace::none)
        return;
    if (m_held == EdgeSpace::none) {
        m_held = space;
        m_heldColor = color;
    } else if (space == EdgeSpace::lineBreak) {
        m_held = EdgeSpace::lineBreak;
    }
}

void RichTextBuilder::writeHeldSpace()
{
    const EdgeSpace held = m_held;
    m_held = EdgeSpace::none;
    if (held == EdgeSpace::none || m_size == 0)
        return;
    // m_size > 0 guarantees that a non-empty last run exists, so back() has a character.
    const QChar last = m_runs.last().text.back();
    if (last == u'\n')
        return;
    // A line break at a stretch's edge survives only after the end of a sentence, as it
    // does inside a stretch when lines are joined.
    const bool lineBreak = held == EdgeSpace::lineBreak && richtextclean::endsSentence(last);
    append(lineBreak ? QStringLiteral("\n") : QStringLiteral(" "), m_heldColor);
}

void RichTextBuilder::append(const QString& text, const QColor& color, const QString& link)
{
    if (text.isEmpty())
        return;
    m_size += text.size();
    if (link.isEmpty() && !m_runs.isEmpty()) {
        RichTextRun& last = m_runs.last();
        if (!last.isLink() && last.color == color) {
            last.text += text;
            return;
        }
    }
    m_runs.append(RichTextRun {text, color, link});
}
