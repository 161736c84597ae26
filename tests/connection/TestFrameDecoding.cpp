/*
 * Checks that frames read directly from markup decode to the same ServerEvent as decoding the body
 * to a QJsonValue first and running the table entry's decoder on it. Sample bodies from the fuzz
 * corpus are expanded into variants with references, escapes, duplicate keys, bad numbers and
 * truncation. Each variant is wrapped as every named frame of the standard table and run through
 * extractDataFrames and decodeNamedFrame. Further tests show that a replaced decoder still gets a
 * QJsonValue, and that JsonTree's reference parsing matches QJsonDocument on reference-decoded
 * text.
 */
#include "connection/FrameTable.h"
#include "connection/HTMLResponseParser.h"
#include "connection/MarkupScan.h"
#include "core/JsonTree.h"
#include "support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Frames are read straight into their records; every frame content must decode to the
// same event (or to none) as through its QJsonValue, for every record of the table.
class TestFrameDecoding final : public QObject {
    Q_OBJECT

private slots:
    void sameEventsAsThroughQJsonValue_data();
    void sameEventsAsThroughQJsonValue();
    void stubbedDecodersStillGetQJsonValues();
    void referencesReadAsDecodedFirst_data();
    void referencesReadAsDecodedFirst();
};

namespace {

// The sample content of every frame kind (the fuzz seeds).
QList<std::pair<QString, QString>> sampleFrames()
{
    // Files are listed in name order so that row tags stay stable. A file that cannot be opened is
    // skipped, and the data function requires at least 26 samples.
    const QDir dir(sourcetree::path(QStringLiteral("fuzz/corpus/frames")));
    QList<std::pair<QString, QString>> out;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append({ name, QString::fromUtf8(file.readAll()).trimmed() });
    }
    return out;
}

// The text with `insert` placed at the start of its first string value.
QString intoFirstString(const QString& json, const QString& insert)
{
    // Finds the first key followed by a string value and inserts just after that string's opening
    // quote, three characters on: inserting Q into {"a":"x"} gives {"a":"Qx"}. Text without such a
    // pair is returned unchanged.
    const qsizetype at = json.indexOf(QStringLiteral("\":\""));
    if (at < 0)
        return json;
    return QString(json).insert(at + 3, insert);
}

// Returns the text between the first two double quotes, which for an object is its first key, or
// an empty string when there are fewer than two quotes.
QString firstKey(const QString& json)
{
    const qsizetype open = json.indexOf(u'"');
    const qsizetype close = json.indexOf(u'"', open + 1);
    return open < 0 || close < 0 ? QString() : json.sliced(open + 1, close - open - 1);
}

// Two absent events match, and present ones must share kind and payload type. Their records are
// compared only when the payload's record supports ==, and otherwise matching types are enough.
bool sameEvent(const std::optional<ServerEvent>& a, const std::optional<ServerEvent>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (a->kind() != b->kind())
        return false;
    return a->visit([&](const auto& payload) {
        using Payload = std::decay_t<decltype(payload)>;
        const Payload* other = b->getIf<Payload>();
        if constexpr (requires { payload.record == payload.record; })
            return other && payload.record == other->record;
        else
            return other != nullptr;
    });
}

} // namespace

void TestFrameDecoding::sameEventsAsThroughQJsonValue_data()
{
    QTest::addColumn<QString>("body");
    const QList<std::pair<QString, QString>> samples = sampleFrames();
    QVERIFY2(samples.size() >= 26, "the frame samples are missing");
    // High and low together form a surrogate pair, while high alone later gives an unpaired
    // surrogate.
    const QString high(QChar(0xd83d));
    const QString low(QChar(0xde00));
    for (const auto& [name, json] : samples) {
        const QByteArray base = name.toUtf8();
        QString quoted = json;
        // Every double quote becomes &quot;, so the whole body arrives as markup references.
        quoted.replace(u'"', QStringLiteral("&quot;"));
        const QString key = firstKey(json);
        // Many variants are not valid JSON. "Duplicate key" adds a null copy of the first key
        // before or after the body, and "strings as numbers" turns each string value into a number
        // plus an extra x key. "Bad number" and "fraction" rewrite every :1. Both decoding paths
        // must still agree on whether an event results.
        const QList<std::pair<const char*, QString>> variants {
            { "as sent", json },
            { "quotes as references", quoted },
            { "indented", QString::fromUtf8(QJsonDocument::fromJson(json.toUtf8()).toJson(QJsonDocument::Indented)) },
            { "non-ASCII", intoFirstString(json, QStringLiteral("caf\u00e9 ") + high + low + u' ') },
            { "lone surrogate", intoFirstString(json, high + QStringLiteral("x")) },
            { "escapes", intoFirstString(json, QStringLiteral("\\u00e9\\ud83d\\ude00\\n\\\"\\x")) },
            { "references in a string", intoFirstString(json, QStringLiteral("&lt;b&gt; &amp;quot; &apos;&amp;")) },
            { "duplicate key first", QStringLiteral("{\"%1\":null,").arg(key) + json.sliced(1) },
            { "duplicate key last", json.chopped(1) + QStringLiteral(",\"%1\":null}").arg(key) },
            { "strings as numbers", QString(json).replace(QStringLiteral("\":\""), QStringLiteral("\":1,\"x\":\"")) },
            { "truncated", json.chopped(1) },
            { "wrapped in an array", u'[' + json + u']' },
            { "bad number", QString(json).replace(QStringLiteral(":1"), QStringLiteral(":1e400")) },
            { "fraction", QString(json).replace(QStringLiteral(":1"), QStringLiteral(":1.0")) },
        };
        for (const auto& [variant, body] : variants)
            QTest::newRow(base + ", " + variant) << body;
    }
}

void TestFrameDecoding::sameEventsAsThroughQJsonValue()
{
    QFETCH(QString, body);
    // Reference result: the body decoded to a QJsonValue. When that decoding fails, no entry may
    // produce an event.
    const std::optional<QJsonValue> json = HTMLResponseParser::decodeFrameBody(body);
    int decoded = 0;
    for (const FrameTable::Entry& entry : FrameTable::standard().entries()) {
        // Every entry of the standard table must have a direct input decoder.
        QVERIFY(entry.decodeInput);
        const std::optional<ServerEvent> expected = json ? entry.decode(*json) : std::nullopt;
        // The body is wrapped as a data frame named after this entry, with the name in single
        // quotes.
        const QString frame = QStringLiteral("<data type='%1'>%2</data>").arg(entry.name, body);
        QString message = frame;
        const QList<ServerEvent> events = HTMLResponseParser::extractDataFrames(message, true);
        // A single frame may yield at most one event.
        QVERIFY(events.size() <= 1);
        const std::optional<ServerEvent> actual = events.isEmpty() ? std::nullopt : std::optional(events.first());
        QVERIFY2(sameEvent(actual, expected), qPrintable(entry.name));
        QVERIFY2(sameEvent(HTMLResponseParser::decodeNamedFrame(frame, entry.name), expected), qPrintable(entry.name));
        // Counts the entries that accept the body, so the unchanged samples can be checked to
        // decode under at least one name.
        decoded += expected ? 1 : 0;
    }
    // The unchanged samples each decode as their own frame.
    if (QByteArray(QTest::currentDataTag()).endsWith(", as sent"))
        QVERIFY(decoded >= 1);
}

void TestFrameDecoding::stubbedDecodersStillGetQJsonValues()
{
    // Replaces the $worldtime decoder with a stub that accepts only hour 7 and marks its event
    // with the weather "stub".
    const FrameTable table = FrameTable::standard().withDecoder(QStringLiteral("$worldtime"), ServerEvent::Kind::worldTime,
        [](const QJsonValue& json) -> std::optional<ServerEvent> {
            if (json.toObject().value(QStringLiteral("hour")) != QJsonValue(7))
                return std::nullopt;
            return ServerEvent(WorldTimeEvent { WorldTime { 1, QStringLiteral("stub") } });
        });
    // Replacing a decoder clears decodeInput for that entry, while the other entries keep theirs.
    QVERIFY(!table.find(u"$worldtime")->decodeInput);
    QVERIFY(table.find(u"$score")->decodeInput);
    // The body is written with &quot; references, so the stub sees hour 7 only if references are
    // decoded before the QJsonValue reaches it.
    QString text = QStringLiteral("<data type='$worldtime'>{&quot;hour&quot;:7}</data>");
    const QList<ServerEvent> events = HTMLResponseParser::extractDataFrames(text, true, table);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().get<WorldTimeEvent>().record.weather, QStringLiteral("stub"));
}

void TestFrameDecoding::referencesReadAsDecodedFirst_data()
{
    QTest::addColumn<QString>("text");
    const QString high(QChar(0xd83d));
    // Cases mix JSON with markup references: references inside strings, escaped, unfinished,
    // unknown or capitalised ones, and references used as tokens, separators or outside the
    // document.
    const QList<std::pair<const char*, QString>> cases {
        { "no references", R"({"a":[1,"x"]})" },
        { "quotes", "{&quot;a&quot;:[1,&quot;x&quot;]}" },
        { "mixed quotes", "{\"a&quot;:&quot;x\"}" },
        { "every reference in a string", "[&quot;&lt;b&gt; &apos;&amp;&quot;]" },
        { "amp before quot", "[&quot;x&amp;quot;y&quot;]" },
        { "amp before amp", "[&quot;&amp;amp;&quot;]" },
        { "double ampersand", "[&quot;a&&quot;]" },
        { "lone ampersand", "[&quot;a & b&quot;]" },
        { "unfinished reference", "[&quot;a&quot]" },
        { "other references", "[&quot;&nbsp;&#39;&QUOT;&quot;]" },
        { "capital reference", "[&QUOT;a&QUOT;]" },
        { "escaped reference quote", "[&quot;\\&quot;&quot;]" },
        { "escaped reference ampersand", "[&quot;\\&amp;&quot;]" },
        { "escape swallows the closing quote", "[&quot;a\\&quot;]" },
        { "escaped backslash before quote", "[&quot;a\\\\&quot;]" },
        { "unicode escape", "[&quot;\\u0041\\u00e9&quot;]" },
        { "reference in a unicode escape", "[&quot;\\u00&lt;1&quot;]" },
        { "empty string", "[&quot;&quot;]" },
        { "three quotes", "[&quot;x&quot;&quot;]" },
        { "lone surrogate", "[&quot;" + high + "&quot;]" },
        { "reference as a token", "[1&gt;]" },
        { "reference as a separator", "{&quot;a&quot;&#58;1}" },
        { "reference after the document", "[&quot;a&quot;]&amp;" },
        { "string ends the text", "[&quot;a&quot;" },
        { "quote before the document", "&quot;[1]" },
        { "quote as the document", "&quot;a&quot;" },
        { "key with references", "{&quot;a&lt;b&quot;:1,&quot;a<b&quot;:2}" },
        { "number then reference", "[1&amp;]" },
        { "literal then reference", "[true&quot;]" },
        { "reference inside a literal", "[tr&amp;ue]" },
    };
    for (const auto& [name, text] : cases)
        QTest::newRow(name) << text;
}

void TestFrameDecoding::referencesReadAsDecodedFirst()
{
    QFETCH(QString, text);
    QJsonParseError error;
    // The expected result decodes references across the whole text to UTF-8 and then parses it,
    // and JsonTree must accept exactly the same texts.
    const QJsonDocument document = QJsonDocument::fromJson(markupscan::utf8WithMarkupReferencesDecoded(text), &error);
    const std::optional<JsonTree> tree = JsonTree::parse(text, JsonTree::References::markup);
    QCOMPARE(tree.has_value(), error.error == QJsonParseError::NoError);
    if (!tree)
        return;
    // The parsed document holds either an array or an object, so it is wrapped as whichever it is.
    const QJsonValue expected = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    const QJsonValue actual = tree->toJsonValue(tree->root());
    QCOMPARE(actual, expected);
    // A second comparison goes through QVariant and serialized JSON text, so the two values must
    // also serialize identically.
    QCOMPARE(QJsonDocument::fromVariant(actual.toVariant()).toJson(), QJsonDocument::fromVariant(expected.toVariant()).toJson());
}

QTEST_APPLESS_MAIN(TestFrameDecoding)
#include "TestFrameDecoding.moc"
