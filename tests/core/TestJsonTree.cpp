/*
 * Checks JsonTree::parse against QJsonDocument as the reference reader. matchesQtReader runs each
 * data row's text through both parsers. It requires the same accept or reject outcome and, on
 * success, equal values, equal compact text and equal flattened token lists; the last catches
 * differences that QJsonValue equality hides. nestingLimit probes depths around
 * JsonTree::kMaxDepth for arrays and objects, and duplicateKeysLastCounts pins last-wins lookup
 * through member(). readerReadsTreeLikeQtValue runs every JsonReader accessor over a tree-backed
 * JsonInput and a QJsonValue-backed one and requires identical output, including ok() flags and
 * errors.
 */
#include "core/JsonReader.h"
#include "core/JsonTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// JsonTree must accept exactly what QJsonDocument accepts for the same text as UTF-8,
// and give the same values, read whole or field by field.
class TestJsonTree final : public QObject {
    Q_OBJECT

private slots:
    void matchesQtReader_data();
    void matchesQtReader();
    void nestingLimit();
    void duplicateKeysLastCounts();
    void readerReadsTreeLikeQtValue();
};

namespace {

// Builds depth copies of open followed by depth copies of close, so nested(2, u"[", u"]") gives
// "[[]]". With the object opener the innermost member has no value, which is why nestingLimit
// patches that opener before parsing.
QString nested(int depth, QStringView open, QStringView close)
{
    return QString(open.toString()).repeated(depth) + QString(close.toString()).repeated(depth);
}

// The same document as QJsonDocument reads it from UTF-8, or nothing.
std::optional<QJsonValue> qtRead(const QString& text)
{
    // Any parse error maps to an empty optional, so one has_value() comparison checks that both
    // readers accept and reject the same texts.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // A successful document is read as an array if it holds one and as an object otherwise, so the
    // result can be compared directly with a tree converted to QJsonValue.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Serialises through a QJsonDocument of the same kind, so a difference in number formatting or
// string content shows as a text mismatch even where QJsonValue equality passes.
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Every string, number and its integer reading in document order, so that values
// that compare equal as QJsonValues but differ (-0.0 and 0) still show.
void flatten(const QJsonValue& value, QStringList& out)
{
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            flatten(v, out);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Each key is recorded before its value, so a value that ends up under a different key
            // changes the list.
            out << QStringLiteral("key:") + it.key();
            flatten(it.value(), out);
        }
    } else if (value.isDouble()) {
        // A number records its 17-significant-digit form, which is enough to tell any two doubles
        // apart, its sign bit, which separates -0.0 from 0, and json::toInteger's reading, or "-"
        // when there is none.
        const std::optional<qint64> integer = json::toInteger(value);
        out << QStringLiteral("number:%1 %2 %3").arg(value.toDouble(), 0, 'g', 17).arg(std::signbit(value.toDouble())).arg(integer ? QString::number(*integer) : QStringLiteral("-"));
    } else if (value.isString()) {
        // Strings become hexadecimal UTF-16 code units, so lone surrogates, NUL and other
        // unprintable units compare exactly; for example "é" becomes "e9 ".
        QString units;
        for (QChar c : value.toString())
            units += QString::number(c.unicode(), 16) + u' ';
        out << QStringLiteral("string:") + units;
    } else {
        // Booleans and null land here: the type number separates null from false, and toBool
        // separates true from false.
        out << QStringLiteral("type:%1 %2").arg(int(value.type())).arg(value.toBool());
    }
}

} // namespace

void TestJsonTree::matchesQtReader_data()
{
    // A row holds only text; the expected outcome comes from Qt at run time, so every row checks
    // acceptance as well as values without writing an answer down.
    QTest::addColumn<QString>("text");
    // Single surrogate code units, the first named high and the second low, are joined into raw
    // and escaped strings to build paired, lone and reversed cases.
    const QString high(QChar(0xd83d));
    const QString low(QChar(0xde00));
    const QList<std::pair<const char*, QString>> cases {
        { "object", R"({"a":1,"b":"x","c":[true,false,null],"d":{"e":2.5}})" },
        { "array", R"([1,"two",[3],{"four":4}])" },
        { "empty object", "{}" },
        { "empty array", "[]" },
        { "spaces", " \t\r\n{ \"a\" : [ 1 , 2 ] } \n" },
        { "vertical tab is no space", "[\v1]" },
        { "form feed is no space", "\f[]" },
        { "empty", "" },
        { "blank", "   " },
        { "scalar at top", "1" },
        { "string at top", R"("a")" },
        { "literal at top", "true" },
        { "garbage after", "{}x" },
        { "second document", "[1][2]" },
        { "extra close", "[1]]" },
        { "unclosed", "[1" },
        { "unclosed object", R"({"a":1)" },
        { "open only", "[" },
        { "trailing comma", "[1,]" },
        { "leading comma", "[,1]" },
        { "object trailing comma", R"({"a" : 1 , })" },
        { "key without value", R"({"a"})" },
        { "key and colon only", R"({"a":})" },
        { "comma only object", "{,}" },
        { "missing comma", R"({"a":1 "b":2})" },
        { "number key", "{1:2}" },
        { "duplicate keys", R"({"a":1,"a":2})" },
        { "duplicate container keys", R"({"a":{"x":1},"b":0,"a":[2]})" },
        { "escaped duplicate key", R"({"a":1,"\u0061":2})" },
        { "literals", "[true,false,null]" },
        { "short literal", "[tru]" },
        { "bad literal", "[nul]" },
        { "joined literals", "[truefalse]" },
        { "capital literal", "[True]" },
        { "literal at end", "[true" },
        { "integers", "[0,-0,7,-7,9223372036854775807,-9223372036854775808]" },
        { "digit counts", "[999999999999999999,-999999999999999999,1000000000000000000,-1000000000000000000,0,-0]" },
        { "past 64 bits", "[9223372036854775808,-9223372036854775809,123456789012345678901234567890]" },
        { "fractions", "[2.5,-0.5,0.1,1.5E-3,1E2,1e+2,4.9e-324]" },
        { "whole fractions", "[1.0,1.000,-0.0,0.0e0,1e5,2.50e1]" },
        { "lenient dot", "[1.]" },
        { "lenient leading dot", "[.5,-.5,1.e5]" },
        { "minus only", "[-]" },
        { "bare exponent", "[1e]" },
        { "signed bare exponent", "[1e+]" },
        { "exponent only", "[e5]" },
        { "dot only", "[.]" },
        { "plus sign", "[+1]" },
        { "leading zero", "[01]" },
        { "negative leading zero", "[-01]" },
        { "hex", "[0x1]" },
        { "double exponent", "[1ee2]" },
        { "two dots", "[1.5.5]" },
        { "double minus", "[--1]" },
        { "overflow", "[1e400]" },
        { "negative overflow", "[-1e400]" },
        { "underflow", "[1e-400]" },
        { "letter", "[x]" },
        { "number ends text", "[1" },
        { "escapes", R"(["\" \\ \/ \b \f \n \r \t"])" },
        { "unicode escapes", R"(["\u00e9\u0041\u0000\uffff"])" },
        { "escaped pair", R"(["\ud83d\ude00"])" },
        { "escaped lone high", R"(["\ud800x"])" },
        { "escaped lone low", R"(["\udc00"])" },
        { "capital u escape", R"(["\U0041"])" },
        { "unknown escape", R"(["a\xb\q"])" },
        { "bad hex", R"(["\uZZZZ"])" },
        { "short hex", R"(["\u12"])" },
        { "short hex at end", R"(["\u12)" },
        { "escaped non-ASCII", QStringLiteral("[\"\\\u00e9\"]") },
        { "escaped pair raw", "[\"\\" + high + low + "\"]" },
        { "escaped lone surrogate raw", "[\"\\" + high + "\"]" },
        { "raw non-ASCII", QStringLiteral("[\"caf\u00e9 \u4e2d \uffff\"]") },
        { "raw pair", "[\"a" + high + low + "b\"]" },
        { "raw lone high", "[\"a" + high + "b\"]" },
        { "raw lone low", "[\"a" + low + "b\"]" },
        { "raw reversed pair", "[\"" + low + high + "\"]" },
        { "raw lone high at end", "[\"" + high + "\"]" },
        { "lone surrogate outside strings", "[1," + high + "]" },
        { "lone surrogate key", "{\"" + high + "\":1,\"?\":2}" },
        { "raw controls", QStringLiteral("[\"a\tb\nc\u0001d\"]") },
        { "raw nul", QString::fromUtf16(u"[\"a\0b\"]", 7) },
        { "nul after", QString::fromUtf16(u"[1]\0", 4) },
        { "unterminated string", R"(["abc)" },
        { "unterminated after escape", R"(["abc\)" },
        { "string ends text", R"("a")" },
        { "byte order mark", QStringLiteral("\ufeff[1]") },
        { "byte order mark alone", QStringLiteral("\ufeff") },
        { "byte order mark after space", QStringLiteral(" \ufeff[1]") },
        { "two byte order marks", QStringLiteral("\ufeff\ufeff[1]") },
        { "non-ASCII key", QStringLiteral("{\"cl\u00e9\":1,\"cle\":2}") },
        { "deep mixed", QStringLiteral("[{\"a\":").repeated(300) + u'1' + QStringLiteral("}]").repeated(300) },
        { "depth 1024", nested(1024, u"[", u"]") },
        { "depth 1025", nested(1025, u"[", u"]") },
    };
    for (const auto& [name, text] : cases)
        QTest::newRow(name) << text;
}

void TestJsonTree::matchesQtReader()
{
    QFETCH(QString, text);
    const std::optional<QJsonValue> expected = qtRead(text);
    const std::optional<JsonTree> tree = JsonTree::parse(text);
    // Acceptance must agree first; a text both readers reject has nothing more to compare, so the
    // test returns early.
    QCOMPARE(tree.has_value(), expected.has_value());
    if (!tree)
        return;
    // The tree is turned into a QJsonValue from its root node, so the checks below can use Qt's
    // own comparison and serialisation.
    const QJsonValue actual = tree->toJsonValue(tree->root());
    QCOMPARE(actual, *expected);
    // Value equality alone lets -0.0 match 0, so compact text and the flattened parts are compared
    // as well.
    QCOMPARE(compact(actual), compact(*expected));
    QStringList actualParts;
    QStringList expectedParts;
    flatten(actual, actualParts);
    flatten(*expected, expectedParts);
    QCOMPARE(actualParts, expectedParts);
}

void TestJsonTree::nestingLimit()
{
    for (const auto& [open, close] : { std::pair(u"[", u"]"), std::pair(u"{\"a\":", u"}") }) {
        // One below, at and one above kMaxDepth pin the boundary; 100000 checks that a far deeper
        // text is rejected the way Qt rejects it.
        for (const int depth : { 1, JsonTree::kMaxDepth - 1, JsonTree::kMaxDepth, JsonTree::kMaxDepth + 1, 100000 }) {
            QString text = nested(depth, open, close);
            // Example at depth 2: the text {"a":{"a":}} has the 5 characters at index 5 replaced
            // by "{", which leaves {"a":{}}.
            if (open[0] == u'{')
                text.replace(depth * 5 - 5, 5, QStringLiteral("{")); // the innermost object is empty
            const bool accepted = JsonTree::parse(text).has_value();
            QCOMPARE(accepted, qtRead(text).has_value());
            // Together with the line above, this also requires that Qt's own limit falls exactly
            // at kMaxDepth.
            QCOMPARE(accepted, depth <= JsonTree::kMaxDepth);
        }
    }
}

void TestJsonTree::duplicateKeysLastCounts()
{
    // Both a and b repeat, and each later value has a different type, so last-wins must replace
    // the earlier node rather than merge with it.
    const QString text = R"({"a":1,"b":{"c":2},"a":"x","b":3})";
    const std::optional<JsonTree> tree = JsonTree::parse(text);
    QVERIFY(tree);
    const qsizetype a = tree->member(tree->root(), u"a");
    QCOMPARE(tree->type(a), JsonTree::Type::string);
    QCOMPARE(tree->string(a).toString(), QStringLiteral("x"));
    QCOMPARE(tree->integer(tree->member(tree->root(), u"b")), qint64(3));
    // member gives -1 for an absent key; c lived only inside b's first object, which the later b
    // replaced.
    QCOMPARE(tree->member(tree->root(), u"c"), qsizetype(-1));
}

void TestJsonTree::readerReadsTreeLikeQtValue()
{
    // Every reading of every field, through a tree node and through Qt's value.
    const QString text = QStringLiteral(R"({"s":"text","e":"","i":42,"w":2.0,"f":2.5,"big":1e300,"neg":-0.0,)"
                                        R"("t":true,"n":null,"l":["a","b"],"il":[1,2.0,3],"mixed":[1,"a"],"o":{"s":"in"},)"
                                        R"("a":[{"s":"x"}]})");
    const std::optional<JsonTree> tree = JsonTree::parse(text);
    QVERIFY(tree);
    const QJsonValue qt = *qtRead(text);
    // The same reader code runs over a tree node here and over Qt's value below, so any difference
    // comes from the input kind.
    const JsonInput node(*tree, tree->root());
    // The keys cover every JSON kind. They add whole and fractional doubles, a huge double,
    // negative zero, an empty string, mixed and all-integer arrays, and a missing key, so every
    // accessor meets every case.
    const QStringList keys { "s", "e", "i", "w", "f", "big", "neg", "t", "n", "l", "il", "mixed", "o", "a", "missing" };
    const auto readAll = [&](const JsonInput& input) {
        QStringList out;
        for (const QString& key : keys) {
            const auto show = [&](const char* what, auto read) {
                // Each read uses a fresh JsonReader, so an error left by one accessor cannot carry
                // into the next.
                JsonReader r(input);
                const QString value = read(r);
                // Value, ok() and error() go into one line, so a difference in any of them breaks
                // the comparison.
                out << QStringLiteral("%1 %2: %3 %4 %5").arg(key, QLatin1String(what), value).arg(r.ok()).arg(r.error());
            };
            // An empty optional prints "none"; otherwise its QVariant text is printed.
            const auto opt = [](const auto& v) { return v ? QVariant::fromValue(*v).toString() : QStringLiteral("none"); };
            show("string", [&](JsonReader& r) { return r.string(key); });
            show("integer", [&](JsonReader& r) { return QString::number(r.integer(key)); });
            show("number", [&](JsonReader& r) { return QString::number(r.number(key), 'g', 17); });
            show("boolean", [&](JsonReader& r) { return QString::number(r.boolean(key)); });
            show("stringList", [&](JsonReader& r) { return r.stringList(key).join(u','); });
            // Only the length of integerList is kept, so this checks how many items are read.
            show("integerList", [&](JsonReader& r) { return QString::number(r.integerList(key).size()); });
            show("object", [&](JsonReader& r) { return compact(r.object(key)); });
            show("array", [&](JsonReader& r) { return compact(r.array(key)); });
            show("optString", [&](JsonReader& r) { return opt(r.optString(key)); });
            show("optInteger", [&](JsonReader& r) { return opt(r.optInteger(key)); });
            show("optNumber", [&](JsonReader& r) { return opt(r.optNumber(key)); });
            show("optBoolean", [&](JsonReader& r) { return opt(r.optBoolean(key)); });
            show("optStringList", [&](JsonReader& r) { return r.optStringList(key) ? r.optStringList(key)->join(u',') : QStringLiteral("none"); });
        }
        return out;
    };
    // Both inputs must yield the same list of lines, covering values and failures alike.
    QCOMPARE(readAll(node), readAll(JsonInput(qt)));
    // A reader on a non-object fails at once, either way.
    const std::optional<JsonTree> array = JsonTree::parse(u"[1]");
    QVERIFY(!JsonReader(JsonInput(*array, array->root())).ok());
    QVERIFY(!JsonReader(JsonInput(QJsonValue(QJsonArray { 1 }))).ok());
}

QTEST_APPLESS_MAIN(TestJsonTree)
#include "TestJsonTree.moc"
