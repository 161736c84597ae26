/*
 * Reads one zone file's text into a zone or a parse error: line ends are normalised, comments are
 * stripped, and a preprocessor pass runs before tokenizing and parsing.
 */
#include "data/ZoneLoader.h"

#include "data/Preprocessor.h"
#include "data/ZoneTokenizer.h"

QString ZoneLoader::normaliseLineEnds(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    // CR LF pairs must be replaced before lone CRs, otherwise each pair would become two line
    // feeds.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

ZoneParseResult ZoneLoader::load(const QString& text)
{
    const QString stripped = stripComments(normaliseLineEnds(text));
    Preprocessor preprocessor;
    const QString preprocessed = preprocessor.process(stripped);
    ZoneParser parser(ZoneTokenizer(preprocessed).tokenize());
    return parser.parse();
}
