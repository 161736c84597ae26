// Feeds arbitrary bytes through the whole zone pipeline: line ends, comments, directives,
// tokens and parse. Crashes, sanitizer reports and broken invariants abort the run.
// A first byte of 0xFF reads the rest as raw UTF-16, which reaches unpaired surrogates.
#include "data/Preprocessor.h"
#include "data/ZoneLoader.h"
#include "data/ZoneParser.h"
#include "data/ZoneTokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
QString decode(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == 0xFF) {
        QString text(qsizetype((size - 1) / 2), Qt::Uninitialized);
        std::memcpy(text.data(), data + 1, size_t(text.size()) * 2);
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = decode(data, size);

    const QString normalised = ZoneLoader::normaliseLineEnds(text);
    const QString stripped = stripComments(normalised);
    check(stripped.count(u'\n') == normalised.count(u'\n'));
    Preprocessor preprocessor;
    const QString preprocessed = preprocessor.process(stripped);
    check(preprocessed.count(u'\n') <= stripped.count(u'\n'));

    const QList<Token> tokens = ZoneTokenizer(preprocessed).tokenize();
    check(!tokens.isEmpty() && tokens.last().type == TokenType::eof);
    qint64 line = 1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        check((tokens[i].type == TokenType::eof) == (i == tokens.size() - 1));
        check(tokens[i].line >= line && tokens[i].column >= 1);
        line = tokens[i].line;
    }

    // The tokens checked above are what ZoneLoader::load parses; loading the text again
    // would run every step twice for each input.
    const ZoneParseResult result = ZoneParser(tokens).parse();
    if (const auto* error = std::get_if<ZoneParseError>(&result))
        check(error->kind == ZoneParseError::Kind::unexpectedToken && error->description().startsWith(QLatin1String("Line ")));
    return 0;
}
