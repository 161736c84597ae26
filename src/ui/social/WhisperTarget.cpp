/*
 * Builds whisper targets: each one gets a fresh random id and the typed name with any leading
 * numeric selector removed, so the conversation is keyed by the bare name.
 */
#include "ui/social/WhisperTarget.h"

#include <QChar>

namespace {
// "12.Bob.x" addresses the twelfth Bob.x in the room; a conversation is with the bare name.
QString withoutSelector(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // No dot at all, or a dot in first place (".guard"), keeps the name as it is.
    if (dot <= 0)
        return name;
    const QString selector = name.left(dot);
    for (qsizetype i = 0; i < selector.size(); ++i) {
        // A surrogate pair is read as one code point, so any Unicode number character counts, not
        // only ASCII digits; the second unit is skipped below.
        const char32_t c = selector[i].isHighSurrogate() && i + 1 < selector.size()
                               ? QChar::surrogateToUcs4(selector[i], selector[i + 1])
                               : selector[i].unicode();
        if (!QChar::isNumber(c))
            return name;
        if (c > 0xFFFF)
            ++i;
    }
    return name.mid(dot + 1);
}
} // namespace

WhisperTarget WhisperTarget::forName(const QString& name)
{
    return WhisperTarget {QUuid::createUuid(), withoutSelector(name)};
}
