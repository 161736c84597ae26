/*
 * Joins every run's text in order, reserving the summed length first; an empty list gives an empty
 * string.
 */
#include "ui/sheets/RichText.h"

QString plainText(const RichText& text)
{
    qsizetype size = 0;
    for (const RichTextRun& run : text)
        size += run.text.size();
    QString out;
    out.reserve(size);
    for (const RichTextRun& run : text)
        out += run.text;
    return out;
}
