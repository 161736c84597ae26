/*
 * Replaces each line-breaking or control character with a space in place, so the result always has
 * the input's length.
 */
#include "ui/social/ChatLine.h"

namespace chatline {

bool breaksLine(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\u0085' || u == u'\u2028' || u == u'\u2029' || c.category() == QChar::Other_Control;
}

QString joined(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (breaksLine(c))
            c = QLatin1Char(' ');
    }
    return result;
}

} // namespace chatline
