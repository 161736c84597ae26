// Feeds arbitrary bytes through the path every server message takes: normalise, then
// parse, with several messages per input (split at 0x1E) so that paged blocks and
// split frames carry over. Short messages are also run through the slow reference
// passes, and any difference from the fast passes aborts.
//
// With LARKSPIRE_FUZZ_LONG set (fuzz/run.sh protocol-long, and the replay in the tests),
// a message that begins with 0x1F and a count byte n is its remaining bytes repeated to
// about (n + 1) × 5 KiB, up to 1.25 MiB and 1.5 MiB for all such messages of an input:
// small inputs reach the 64 KiB carry-over and the 1 MiB paged-block limits. Such an
// input costs as much as hundreds of others, so the plain run leaves it as it is.
// Messages past 64 KiB go through the normaliser and the parser only.

#include "FuzzSupport.h"

#include "connection/ReferenceMarkup.h"
#include "connection/EventText.h"

#include "connection/CommandLink.h"
#include "connection/FrameScan.h"
#include "connection/HTMLResponseParser.h"
#include "connection/Markup.h"
#include "connection/MarkupNormalizer.h"
#include "connection/MarkupScan.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype kCompareLimit = 1024;
// Longer messages go through the normaliser and the parser only.
constexpr qsizetype kPlainLimit = 64 * 1024;
constexpr char kMessageSeparator = '\x1e';
constexpr char kRepeatMark = '\x1f';
constexpr qsizetype kRepeatStep = 5 * 1024;

// Marked messages of one input add up to at most this: past the paged-block limit
// once, without letting one input cost as much as hundreds of ordinary ones.
constexpr qsizetype kRepeatBudget = 1536 * 1024;

[[noreturn]] void mismatch(const char* what, const QString& input, const QString& fast, const QString& slow)
{
    std::fprintf(stderr, "%s differs\ninput: %s\nfast:  %s\nslow:  %s\n", what, qPrintable(input), qPrintable(fast),
        qPrintable(slow));
    std::abort();
}

void expectSame(const char* what, const QString& input, const QString& fast, const QString& slow)
{
    if (fast != slow)
        mismatch(what, input, fast, slow);
}

QString describeRanges(const QList<framescan::FrameMatch>& matches)
{
    QString out;
    for (const auto& m : matches) {
        out += QStringLiteral("[%1,%2 %3,%4 %5,%6]")
                   .arg(m.whole.start).arg(m.whole.end).arg(m.name.start).arg(m.name.end).arg(m.content.start).arg(m.content.end);
    }
    return out;
}

QString describeRanges(const QList<framescan::Range>& ranges)
{
    QString out;
    for (const auto& r : ranges)
        out += QStringLiteral("[%1,%2]").arg(r.start).arg(r.end);
    return out;
}

void compareWithReference(const QString& text)
{
    expectSame("removeTags", text, markupscan::removeTags(text), reference::removeTags(text));
    expectSame("breaksToNewlines", text, markupscan::breaksToNewlines(text), reference::breaksToNewlines(text));
    expectSame("remove pre", text, markupscan::removeSimpleTag(text, u"pre"), reference::removeSimpleTag(text, QStringLiteral("pre")));
    expectSame("anchorsToText", text, markupscan::anchorsToText(text), reference::anchorsToText(text));
    expectSame("decodeCommonEntities", text, markupscan::decodeCommonEntities(text), reference::decodeCommonEntities(text));
    expectSame("decodeMarkupReferences", text, markupscan::decodeMarkupReferences(text), reference::decodeMarkupReferences(text));
    expectSame("findFrames", text, describeRanges(framescan::findFrames(text)), describeRanges(reference::findFrames(text)));
    for (const QString& name : { QStringLiteral("$score"), QStringLiteral("$roomactions") }) {
        expectSame("findNamedFrames", text, describeRanges(framescan::findNamedFrames(text, name)),
            describeRanges(reference::findNamedFrames(text, name)));
    }
    expectSame("rewriteCommandLinks", text, rewriteCommandLinks(text), reference::rewriteCommandLinks(text));
    expectSame("convertClassMarkup", text, convertClassMarkup(text), reference::convertClassMarkup(text));
    expectSame("convertColorMarkup", text, convertColorMarkup(text), reference::convertColorMarkup(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // One pair of parsers for the process, emptied before each input.
    static HTMLResponseParser parser(eventtext::stubFrameTable());
    static HTMLResponseParser standardParser;
    parser.reset();
    standardParser.reset();
    static const bool longMessages = qEnvironmentVariableIsSet("LARKSPIRE_FUZZ_LONG");
    fuzz::Repeater repeater(kRepeatMark, kRepeatStep, longMessages ? kRepeatBudget : 0);
    for (const QByteArray& part : bytes.split(kMessageSeparator)) {
        const QString text = QString::fromUtf8(repeater.expand(part));
        if (text.size() <= kCompareLimit)
            compareWithReference(text);

        const QString normalised = normalizeServerMessage(text);
        const QList<ServerEvent> events = parser.parse(normalised);
        for (const ServerEvent& e : events)
            (void)eventtext::describe(e);
        // A repeated message is there for the parser's limits; the passes below have
        // none, and would only make it slower.
        if (text.size() > kPlainLimit)
            continue;
        (void)standardParser.parse(text);

        (void)stripHTMLTags(text, true, true);
        (void)quotedArgument(text, 1);
        (void)commandFromURL(text);
        (void)HTMLResponseParser::parseXPGain(text);
    }
    return 0;
}
