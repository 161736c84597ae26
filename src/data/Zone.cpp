#include "data/Zone.h"

#include "data/GraphemeBreaks.h"

#include "core/Text.h"

namespace {
// The first character of each word upper case, the rest lower case; words are
// separated by white space and line breaks.
QString capitalised(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool startOfWord = true;
    const QList<QString> characters = text::graphemes(text);
    for (const QString& c : characters) {
        const char32_t first = QStringView(c).toUcs4().value(0);
        if (graphemeclass::isWhitespace(first)) {
            out += c;
            startOfWord = true;
        } else {
            out += startOfWord ? c.toUpper() : c.toLower();
            startOfWord = false;
        }
    }
    return out;
}
} // namespace

QString Zone::displayName() const
{
    const qsizetype at = title.indexOf(u'@');
    const QString name = text::trimmedWhitespace(at < 0 ? QStringView(title) : QStringView(title).left(at));
    return name.isEmpty() ? capitalised(id) : name;
}
