/*
 * Compares the fast mark-up scans (markupscan, framescan and the conversions) with the slow
 * reference versions on random text built by joining mark-up fragments. Fixed seeds make every
 * random run repeat exactly. Further slots check tag removals that join their neighbours into new
 * tags, check that long repetitive inputs finish at once, and check the regular-expression
 * fallback for frame names. The last slot feeds truncated and byte-damaged sample messages through
 * the normalizer and parser, and checkEvents asserts the event rules that must hold for any input.
 * The helpers in the anonymous namespace supply the fragments, the random text and printable
 * descriptions of match lists.
 */
#include "EventText.h"
#include "ReferenceMarkup.h"
#include "ServerMessages.h"

#include "connection/FrameScan.h"
#include "connection/HTMLResponseParser.h"
#include "connection/MarkupNormalizer.h"
#include "connection/MarkupScan.h"

#include <QRandomGenerator>
#include <QTest>

// The fast passes against the slow reference ones, on random text built from the
// fragments of the mark-up; and the whole pipeline on damaged messages.
class TestMarkupScan final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fastPassesMatchTheReference();
    void joiningClassTagsMatchTheReference();
    void joiningClassTagsStayLinear();
    void namedFrameFallbackMatchesTheReference();
    void longRunsStayLinear();
    void damagedMessagesParse();
};

namespace {

// A function-local static, built on the first call. It holds partial tags such as "</sp" and
// "an>", entities, non-breaking and next-line spaces and an emoji stored as a surrogate pair, so
// joined fragments often form split, overlapping or half-valid tags.
const QStringList& fragments()
{
    static const QStringList list {
        "<data", "</data>", "type=", "'", "\"", "$", "$score", "$roomactions", ">", "<", "/", "x", " ", "\n", "\t",
        "\v", QStringLiteral("\u00a0"), QStringLiteral("\u0085"), "<a", " cmd=", "cmd=", "</a>", "<br", "/>",
        "<pre>", "</pre>", "pre>", "<u>", "<span", "<div", " class=", "class=", "cr", "cg", "DEFAULT", "</span>",
        "</div>", "spells", "say_self", "</sp", "an>", "&amp;", "&lt;", "&quot;", "&nbsp;", "&#39;", "&apos;", "&",
        ";", "#", "{", "}", "{cmd:", QStringLiteral("é"), QStringLiteral("\U0001F600"), "<span class='spells'>",
        "<div class=\"say_self\">", "<span class='cr'>", "<div class='cg'>", "<data type='$score'>", "{\"a\":1}",
        "<a href='x' cmd='look #'>", "label", "class='prompt'", "class=\"echo\"", "room_title", "prompt'",
        "PasswordOn()", "PasswordO", "ff(", "<paged>", "</paged>", "<mud-init", "By what name", "By what", " name",
        "type='$", "=", "'$", "class", "type",
    };
    return list;
}

QString randomText(QRandomGenerator& random)
{
    // The upper bound is exclusive, so the count is 1 to 39 and the text is never empty; the last
    // check in fastPassesMatchTheReference relies on that.
    const int count = random.bounded(1, 40);
    QString out;
    for (int i = 0; i < count; ++i)
        out += fragments()[random.bounded(int(fragments().size()))];
    return out;
}

// Flattens each match's whole, name and content ranges into "start-end" triples joined by ';'. Two
// lists can then be compared as strings, and a mismatch prints both in QCOMPARE's message without
// FrameMatch needing operator==.
QString describeMatches(const QList<framescan::FrameMatch>& matches)
{
    QStringList out;
    for (const auto& m : matches) {
        out << QStringLiteral("%1-%2 %3-%4 %5-%6").arg(m.whole.start).arg(m.whole.end).arg(m.name.start).arg(m.name.end)
                   .arg(m.content.start).arg(m.content.end);
    }
    return out.join(u';');
}

QString describeRanges(const QList<framescan::Range>& ranges)
{
    QStringList out;
    for (const auto& r : ranges)
        out << QStringLiteral("%1-%2").arg(r.start).arg(r.end);
    return out.join(u';');
}

// Parses a run of messages and checks what must hold for any input.
void checkEvents(const QList<ServerEvent>& events)
{
    for (qsizetype i = 0; i < events.size(); ++i) {
        // Any experience gain must carry a positive amount; a zero or negative gain parsed from
        // damaged text fails here.
        if (const auto* xp = events[i].getIf<ExperienceGainEvent>())
            QVERIFY(xp->amount > 0);
        // A passwordOff event must be followed directly by a PasswordModeEvent that is off. The
        // bound check comes first so that the next event is never read past the end.
        if (events[i].kind() == ServerEvent::Kind::passwordOff) {
            QVERIFY(i + 1 < events.size());
            const auto* mode = events[i + 1].getIf<PasswordModeEvent>();
            QVERIFY(mode && !mode->on);
        }
    }
}

} // namespace

void TestMarkupScan::fastPassesMatchTheReference()
{
    // The fixed seed gives the same 20000 texts on every run, and QVERIFY2 prints the failing text
    // as UTF-8 so the case can be replayed.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 20000; ++round) {
        const QString text = randomText(random);
        const QByteArray shown = text.toUtf8();
        QVERIFY2(markupscan::removeTags(text) == reference::removeTags(text), shown);
        QVERIFY2(markupscan::breaksToNewlines(text) == reference::breaksToNewlines(text), shown);
        QVERIFY2(markupscan::removeSimpleTag(text, u"pre") == reference::removeSimpleTag(text, QStringLiteral("pre")), shown);
        QVERIFY2(markupscan::anchorsToText(text) == reference::anchorsToText(text), shown);
        QVERIFY2(markupscan::decodeCommonEntities(text) == reference::decodeCommonEntities(text), shown);
        QVERIFY2(markupscan::decodeMarkupReferences(text) == reference::decodeMarkupReferences(text), shown);
        // The combined pass must give the same bytes as decoding first and then encoding UTF-8 in
        // a separate step.
        QVERIFY2(markupscan::utf8WithMarkupReferencesDecoded(text) == reference::decodeMarkupReferences(text).toUtf8(), shown);
        QCOMPARE(describeMatches(framescan::findFrames(text)), describeMatches(reference::findFrames(text)));
        QCOMPARE(describeRanges(framescan::findNamedFrames(text, u"$score")),
            describeRanges(reference::findNamedFrames(text, QStringLiteral("$score"))));
        QCOMPARE(rewriteCommandLinks(text), reference::rewriteCommandLinks(text));
        QCOMPARE(convertClassMarkup(text), reference::convertClassMarkup(text));
        QCOMPARE(convertColorMarkup(text), reference::convertColorMarkup(text));
        QCOMPARE(isStructuredServerMarkup(text), reference::isStructuredServerMarkup(text));
        for (int k = 0; k < 4; ++k) {
            const QString& needle = fragments()[random.bounded(int(fragments().size()))];
            // The start ranges from 0 to size + 1, so searches starting at the end and past it are
            // checked against QStringView::indexOf too.
            const qsizetype from = random.bounded(int(text.size()) + 2);
            QCOMPARE(markupscan::find(text, needle, from), QStringView(text).indexOf(needle, from));
        }
        QCOMPARE(markupscan::findLast(text, u"<data"), text.lastIndexOf(QStringLiteral("<data")));
        QCOMPARE(markupscan::removeAll(text, u"</paged>"), QString(text).remove(QStringLiteral("</paged>")));
        QCOMPARE(markupscan::isBlank(text), text::trimmed(text).isEmpty());
        QCOMPARE(markupscan::utf8Length(text), text.toUtf8().size());
        // Dropping the last UTF-16 unit can split the emoji's surrogate pair and leave a lone high
        // surrogate, whose UTF-8 length must still match the reference. The text has at least one
        // non-empty fragment, so first(size - 1) stays in range.
        QCOMPARE(markupscan::utf8Length(text.first(text.size() - 1)), reference::utf8Length(text.first(text.size() - 1)));
    }
}

// Uses 40000 rounds of 1 to 29 pieces. The pieces include closings nested inside openings and
// inside other closings, so removing one closing rebuilds a tag from its neighbours, sometimes
// across several removals.
void TestMarkupScan::joiningClassTagsMatchTheReference()
{
    // Pieces of the class tags, so that taking a closing out often joins its
    // neighbours into a new opening or closing, also across several removed ones.
    static const QStringList pieces {
        "<div class='say_self'>", "</div>", "</", "<", "/", "div>", "d", "iv>", "<div class='", "say_self'>", "say_",
        "self'>", "<span class=\"whisper\">", "</span>", "span>", "<span class=\"", "whisper\">", "<div class=\"",
        "say_self\">", "x", ">", "'", "[say_self]", "</</div>div>", "</</</div>div>div>", "<</div>/div>",
        "<div class='say_</div>self'>", "<div class=\"say_self\"</div>>", "</</span>span>", "<span class=\"whis</span>per\">",
    };
    QRandomGenerator random(20240612);
    for (int round = 0; round < 40000; ++round) {
        const int count = random.bounded(1, 30);
        QString text;
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        QVERIFY2(convertClassMarkup(text) == reference::convertClassMarkup(text), text.toUtf8());
    }
}

void TestMarkupScan::joiningClassTagsStayLinear()
{
    // Taking out the first closing joins "</" and "div>" into a new one; every element
    // after it is then converted with that in mind. 1 MB of them must come back at once
    // and exactly as a few of them do.
    const QString trigger = QStringLiteral("<div class='say_self'>a</</div>div>b");
    const QString element = QStringLiteral("<div class='say_self'>hi</div>");
    const QString small = trigger + element.repeated(3);
    const QString head = reference::convertClassMarkup(trigger);
    // Traced: the opening becomes "[say_self]" and the inner "</div>" is taken out, which leaves
    // "</" and "div>" side by side as a new "</div>" that stays in the output.
    QCOMPARE(head, QStringLiteral("[say_self]a</div>b"));
    QCOMPARE(reference::convertClassMarkup(small), head + QStringLiteral("[say_self]hi").repeated(3));
    QCOMPARE(convertClassMarkup(small), reference::convertClassMarkup(small));

    // The element is 30 UTF-16 units long, so count is 1048576 / 30 = 34952 copies; each must come
    // out as "[say_self]hi" after the same head.
    const qsizetype count = 1024 * 1024 / element.size();
    const QString hostile = trigger + element.repeated(count);
    QCOMPARE(convertClassMarkup(hostile), head + QStringLiteral("[say_self]hi").repeated(count));
    // The whole pipeline also drops the rejoined "</div>" between "a" and "b", which the bare
    // conversion at the previous check keeps.
    QCOMPARE(normalizeServerMessage(hostile), QStringLiteral("[say_self]ab") + QStringLiteral("[say_self]hi").repeated(count));
}

void TestMarkupScan::namedFrameFallbackMatchesTheReference()
{
    // Names the fast scan cannot take go through a regular expression of their own.
    const QString name = QStringLiteral("$a'>b");
    // The name holds a quote and '>', which canFindNamed rejects. Both frames, one with a
    // single-quoted type and one with a double-quoted type, must still be stripped through the
    // fallback.
    QVERIFY(!framescan::canFindNamed(name));
    const QString text = QStringLiteral("x<data type='$a'>b'>1</data>y<data type=\"$a'>b\">2</data>z");
    QCOMPARE(HTMLResponseParser::stripDataFrames(text, name), QStringLiteral("xyz"));
}

void TestMarkupScan::longRunsStayLinear()
{
    // Text a backtracking matcher would need quadratic time for. Not timed: this
    // finishes at once when the scans are linear and would stall the suite if not.
    const qsizetype repeats = 200000;
    const QStringList texts {
        QStringLiteral("<data type='$a'>").repeated(repeats),
        QStringLiteral("<data<data ").repeated(repeats) + u'>',
        QStringLiteral("<a cmd='x'>").repeated(repeats),
        QStringLiteral("<a <a cmd=").repeated(repeats) + u'>',
        QStringLiteral("<span class='spells'>").repeated(repeats / 4) + QStringLiteral("</span>").repeated(repeats / 4),
        QStringLiteral("<span class='cr'>").repeated(repeats / 4) + QStringLiteral("</span>").repeated(repeats / 4),
        QStringLiteral("<br      ").repeated(repeats),
    };
    for (const QString& text : texts) {
        // A fresh parser for each text, so nothing buffered from one long run carries into the
        // next.
        HTMLResponseParser parser;
        (void)parser.parse(normalizeServerMessage(text));
        // extractDataFrames works on a copy, so the calls after it see the original text.
        QString block = text;
        (void)HTMLResponseParser::extractDataFrames(block, false);
        (void)HTMLResponseParser::stripDataFrames(text, u"$score");
        (void)rewriteCommandLinks(text);
    }
    // An unclosed paged block of frames, flushed at the cap.
    HTMLResponseParser parser;
    (void)parser.parse(QStringLiteral("<paged>"));
    QList<ServerEvent> events;
    // Each call feeds 2000 unclosed frames of 25 units each, 50000 units in all. The loop stops at
    // the first non-empty result or after 40 calls, so the cap must lie below 2,000,000 units or
    // the next check fails.
    for (int i = 0; i < 40 && events.isEmpty(); ++i)
        events = parser.parse(QStringLiteral("<data type='$worldtime'>{").repeated(2000));
    QVERIFY(!events.isEmpty());
    // The flush at the cap must end with the paged content rather than drop it.
    QCOMPARE(events.last().kind(), ServerEvent::Kind::pagedContent);
}

void TestMarkupScan::damagedMessagesParse()
{
    QRandomGenerator random(7);
    const QStringList samples = servermessages::samples();
    // One parser shared across every sample, cut and damaged copy, so partial frames left by one
    // input meet the next one.
    HTMLResponseParser running(eventtext::stubFrameTable());
    for (const QString& sample : samples) {
        // Every truncation, through a fresh parser and through one that carries over.
        for (qsizetype cut = 0; cut <= sample.size(); ++cut) {
            const QString text = normalizeServerMessage(sample.first(cut));
            HTMLResponseParser fresh;
            checkEvents(fresh.parse(text));
            checkEvents(running.parse(text));
        }
        // Byte-level damage: flipped bits, lost, repeated and inserted bytes.
        const QByteArray bytes = sample.toUtf8();
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = bytes;
            const int edits = random.bounded(1, 6);
            // The emptiness guard keeps edits from picking a position in a byte array that earlier
            // removals have emptied.
            for (int e = 0; e < edits && !damaged.isEmpty(); ++e) {
                const int at = random.bounded(int(damaged.size()));
                switch (random.bounded(4)) {
                case 0:
                    // Flips one of the eight bits of the chosen byte.
                    damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
                    break;
                case 1:
                    // Removes 1 to 7 bytes; QByteArray::remove stops at the end when the count
                    // runs past it.
                    damaged.remove(at, random.bounded(1, 8));
                    break;
                case 2:
                    // Copies up to 15 bytes from a random place (mid clamps at the end) and
                    // inserts them at the chosen position, repeating existing text.
                    damaged.insert(at, damaged.mid(random.bounded(int(damaged.size())), random.bounded(1, 16)));
                    break;
                default:
                    damaged.insert(at, char(random.bounded(256)));
                    break;
                }
            }
            // fromUtf8 turns invalid sequences left by the damage into replacement characters
            // before normalizing.
            const QString text = normalizeServerMessage(QString::fromUtf8(damaged));
            HTMLResponseParser fresh(eventtext::stubFrameTable());
            checkEvents(fresh.parse(text));
            checkEvents(running.parse(text));
        }
    }
}

// The app-less main creates no application object, and none of these slots needs one.
QTEST_APPLESS_MAIN(TestMarkupScan)
#include "TestMarkupScan.moc"
