/*
 * Feeds hand-written JSON to HelpDecoder::manifest and HelpDecoder::article. Each returns a
 * HelpDecoded whose value is set on success and whose error text is non-empty on failure. The
 * helpers wrap one block or segment list in an otherwise valid article, so each row changes a
 * single thing. The tests pin which keys and types are required, which extra keys are ignored, and
 * the exact wording of the unknown-block-type error. They also pin how a segment object picks its
 * kind from its keys, and that decoded types compare field by field.
 */
#include "help/HelpDecoder.h"

#include <QTest>

// Needed so HelpSegments can be a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(HelpSegments)

namespace {

// Holds every key a manifest entry needs, with a file name that differs from the id.
const char* kGoodEntry = R"({"id":"a","title":"A","category":"c","keywords":["k"],"related":[],"summary":"","file":"a.json"})";

QByteArray manifestWith(const QByteArray& keys)
{
    // Only adds the braces, so each caller places its own commas between keys.
    return "{" + keys + "}";
}

// An article whose only block is `block`.
QByteArray articleWithBlock(const QByteArray& block)
{
    return R"({"id":"x","title":"X","category":"c","related":[],"blocks":[)" + block + "]}";
}

// An article with one paragraph of the given segment objects.
QByteArray articleWithSegments(const QByteArray& segments)
{
    return articleWithBlock(R"({"t":"p","segments":[)" + segments + "]}");
}

HelpSegments paragraphOf(const HelpArticle& article)
{
    // Assumes the first block is a paragraph; std::get throws std::bad_variant_access if it is
    // not.
    return std::get<HelpParagraph>(article.blocks.value(0)).segments;
}

} // namespace

class TestHelpDecoder final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manifest_data();
    void manifest();
    void manifestValues();
    void articleFailures_data();
    void articleFailures();
    void unknownBlockTypeIsTheOneFixedError();
    void blocks();
    void segments_data();
    void segments();
    void structuralEquality();
};

void TestHelpDecoder::manifest_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");

    const QByteArray entries = QByteArray(R"("articles":[)") + kGoodEntry + "]";
    // A version must be a JSON number with a whole value: 2.0 passes, while 1.5 and the string "1"
    // fail. Categories may be an empty array but not null, and any unknown key at the top level is
    // ignored.
    QTest::addRow("complete") << manifestWith(R"("version":1,"categories":["c"],)" + entries) << true;
    QTest::addRow("extra keys ignored") << manifestWith(R"("version":1,"extra":true,"categories":[],)" + entries)
                                        << true;
    QTest::addRow("whole-valued number is a version") << manifestWith(R"("version":2.0,"categories":[],)" + entries)
                                                      << true;
    QTest::addRow("no version") << manifestWith(R"("categories":["c"],)" + entries) << false;
    QTest::addRow("version as text") << manifestWith(R"("version":"1","categories":["c"],)" + entries) << false;
    QTest::addRow("fractional version") << manifestWith(R"("version":1.5,"categories":["c"],)" + entries) << false;
    QTest::addRow("null categories") << manifestWith(R"("version":1,"categories":null,)" + entries) << false;
    QTest::addRow("category not a string") << manifestWith(R"("version":1,"categories":[3],)" + entries) << false;
    QTest::addRow("no articles") << manifestWith(R"("version":1,"categories":[])") << false;
    QTest::addRow("one entry without summary")
        << manifestWith(R"("version":1,"categories":[],"articles":[)" + QByteArray(kGoodEntry)
                        + R"(,{"id":"b","title":"B","category":"c","keywords":[],"related":[],"file":"b"}]})")
        << false;
    QTest::addRow("keywords not strings")
        << manifestWith(
               R"("version":1,"categories":[],"articles":[{"id":"a","title":"A","category":"c","keywords":[1],"related":[],"summary":"","file":"a"}])")
        << false;
    // Three inputs with no object at the root: an array, text that is not valid JSON, and no bytes
    // at all.
    QTest::addRow("root is an array") << QByteArray("[1,2]") << false;
    QTest::addRow("not JSON") << QByteArray("{version: 1") << false;
    QTest::addRow("empty file") << QByteArray() << false;
}

void TestHelpDecoder::manifest()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const HelpDecoded<HelpManifest> decoded = HelpDecoder::manifest(json);
    // Both checks must agree with decodes, so a result carrying a value alongside an error, or
    // neither, fails.
    QCOMPARE(decoded.value.has_value(), decodes);
    QCOMPARE(decoded.error.isEmpty(), decodes);
}

void TestHelpDecoder::manifestValues()
{
    // Version 3 is accepted, so no particular version number is required.
    const HelpDecoded<HelpManifest> decoded = HelpDecoder::manifest(R"({"version":3,"categories":["b","a"],"articles":[
        {"id":"one","title":"One","category":"a","keywords":["k1","k2"],"related":["two"],"summary":"S","file":"one.md"},
        {"id":"two","title":"Two","category":"b","keywords":[],"related":[],"summary":"","file":"two"}]})");
    QVERIFY(decoded.value);
    QCOMPARE(decoded.value->version, 3);
    // Categories keep their file order rather than being sorted.
    QCOMPARE(decoded.value->categories, QStringList({"b", "a"}));
    QCOMPARE(decoded.value->articles.size(), 2);
    // Fields in HelpArticleMeta's initialisation order: id, title, category, keywords, related,
    // summary, file.
    const HelpArticleMeta expected {"one", "One", "a", {"k1", "k2"}, {"two"}, "S", "one.md"};
    QCOMPARE(decoded.value->articles.first(), expected);
    // The file name is kept as written, with no extension added.
    QCOMPARE(decoded.value->articles.last().file, QStringLiteral("two"));
}

void TestHelpDecoder::articleFailures_data()
{
    QTest::addColumn<QByteArray>("json");

    // Each row is an otherwise valid article with one defect. "related" is required, blocks must
    // be an array, and each block needs a string tag "t". A heading needs a numeric level and a
    // pre block needs text. List items must be arrays, and a segment must be an object with a
    // usable non-null key.
    QTest::addRow("no related") << QByteArray(R"({"id":"x","title":"X","category":"c","blocks":[]})");
    QTest::addRow("blocks not an array") << QByteArray(R"({"id":"x","title":"X","category":"c","related":[],"blocks":{}})");
    QTest::addRow("block without tag") << articleWithBlock(R"({"text":"hi"})");
    QTest::addRow("tag not a string") << articleWithBlock(R"({"t":1,"text":"hi"})");
    QTest::addRow("heading without level") << articleWithBlock(R"({"t":"h","text":"Hi"})");
    QTest::addRow("heading level as text") << articleWithBlock(R"({"t":"h","level":"2","text":"Hi"})");
    QTest::addRow("pre without text") << articleWithBlock(R"({"t":"pre"})");
    QTest::addRow("list item not an array") << articleWithBlock(R"({"t":"list","items":[{"text":"a"}]})");
    QTest::addRow("empty segment object") << articleWithSegments("{}");
    QTest::addRow("segment not an object") << articleWithSegments(R"("words")");
    QTest::addRow("all keys null") << articleWithSegments(R"({"text":null,"chip":null})");
    QTest::addRow("chip without label") << articleWithSegments(R"({"chip":{"command":"look"}})");
    QTest::addRow("chip as text") << articleWithSegments(R"({"chip":"look"})");
    // A non-null text of the wrong type fails the segment rather than falling through to the chip
    // beside it.
    QTest::addRow("text of the wrong type beside a chip")
        << articleWithSegments(R"({"text":5,"chip":{"command":"look","label":"Look"}})");
    QTest::addRow("ui intent not a string") << articleWithSegments(R"({"ui":{"intent":1,"label":"Bag"}})");
    QTest::addRow("article link without id") << articleWithSegments(R"({"article":{"label":"More"}})");
    QTest::addRow("composer seed null") << articleWithSegments(R"({"composer":{"seed":null,"label":"Say"}})");
    // A bad segment in the second list item fails the whole article, even though the first item is
    // sound.
    QTest::addRow("bad segment in a list item")
        << articleWithBlock(R"({"t":"list","items":[[{"text":"ok"}],[{"chip":{"label":"No command"}}]]})");
}

void TestHelpDecoder::articleFailures()
{
    QFETCH(QByteArray, json);
    const HelpDecoded<HelpArticle> decoded = HelpDecoder::article(json);
    QVERIFY(!decoded.value);
    QVERIFY(!decoded.error.isEmpty());
    // These failures must report their own reason, which keeps the "unknown block type" wording
    // for unknown tags alone.
    QVERIFY2(!decoded.error.startsWith(QStringLiteral("unknown block type")), qPrintable(decoded.error));
}

void TestHelpDecoder::unknownBlockTypeIsTheOneFixedError()
{
    // A sound article with one block of an unknown kind fails as a whole.
    const QByteArray json = R"({"id":"x","title":"X","category":"c","related":[],"blocks":[
        {"t":"h","level":1,"text":"Fine"},{"t":"quote","text":"Not a kind"},{"t":"pre","text":"fine"}]})";
    // The first block is sound, but no partial article comes back: decoding fails as a whole.
    const HelpDecoded<HelpArticle> decoded = HelpDecoder::article(json);
    QVERIFY(!decoded.value);
    QCOMPARE(decoded.error, QStringLiteral("unknown block type 'quote'"));
    // Tags compare exactly: a capital letter makes another, unknown, kind.
    QCOMPARE(HelpDecoder::article(articleWithBlock(R"({"t":"P","segments":[]})")).error,
             QStringLiteral("unknown block type 'P'"));
    // The tag is quoted exactly as written, with non-ASCII letters and an inner apostrophe left
    // unescaped.
    QCOMPARE(HelpDecoder::article(articleWithBlock(R"({"t":"Ünïcode 'x'"})")).error,
             QStringLiteral("unknown block type 'Ünïcode 'x''"));
}

void TestHelpDecoder::blocks()
{
    // A heading accepts any integer level, even -7. A paragraph ignores a stray "text" key and may
    // have no segments. Pre text keeps its leading spaces and line break. A list may hold an empty
    // item or no items. The extra top-level key is ignored, and the id comes from the body.
    const QByteArray json = R"({"id":"own-id","title":"T","category":"c","related":["r1","r2"],"extra":1,"blocks":[
        {"t":"h","level":-7,"text":"Any level"},
        {"t":"p","segments":[],"text":"ignored"},
        {"t":"pre","text":"  a\n  b"},
        {"t":"list","items":[[{"text":"one"}],[]]},
        {"t":"list","items":[]}]})";
    const HelpDecoded<HelpArticle> decoded = HelpDecoder::article(json);
    QVERIFY2(decoded.value, qPrintable(decoded.error));
    const HelpArticle& article = *decoded.value;
    QCOMPARE(article.id, QStringLiteral("own-id"));
    QCOMPARE(article.related, QStringList({"r1", "r2"}));
    const QList<HelpBlock> expected {
        HelpHeading {-7, "Any level"},
        HelpParagraph {},
        HelpPre {"  a\n  b"},
        HelpBulletList {{{HelpText {"one"}}, {}}},
        HelpBulletList {},
    };
    QCOMPARE(article.blocks, expected);
}

void TestHelpDecoder::segments_data()
{
    QTest::addColumn<QByteArray>("segment");
    QTest::addColumn<HelpSegments>("expected");

    // A segment's kind is chosen by the decoder's own key order, not by JSON key order. Text is
    // checked before chip, and article before composer. A null value passes on to the next key,
    // and once one key matches, later keys are never validated.
    QTest::addRow("text") << QByteArray(R"({"text":"Hello"})") << HelpSegments {HelpText {"Hello"}};
    QTest::addRow("chip") << QByteArray(R"({"chip":{"command":"cast 'light'","label":"Light"}})")
                          << HelpSegments {HelpChip {"cast 'light'", "Light"}};
    QTest::addRow("panel link") << QByteArray(R"({"ui":{"intent":"inventory","label":"your bag"}})")
                                << HelpSegments {HelpPanelLink {HelpUIIntent::inventory, "your bag"}};
    // Intent names match exactly. "Inventory" with a capital, or a panel the enum lacks, degrades
    // to plain text showing the label rather than failing.
    QTest::addRow("unknown intent shows its label as text")
        << QByteArray(R"({"ui":{"intent":"Inventory","label":"your bag"}})") << HelpSegments {HelpText {"your bag"}};
    QTest::addRow("intent of another panel as text")
        << QByteArray(R"({"ui":{"intent":"bank","label":"the bank"}})") << HelpSegments {HelpText {"the bank"}};
    QTest::addRow("article link") << QByteArray(R"({"article":{"id":"shops","label":"Shops"}})")
                                  << HelpSegments {HelpArticleLink {"shops", "Shops"}};
    QTest::addRow("composer") << QByteArray(R"({"composer":{"seed":"tell ","label":"Send a tell"}})")
                              << HelpSegments {HelpComposerLink {"tell ", "Send a tell"}};
    QTest::addRow("text wins over chip")
        << QByteArray(R"({"text":"first","chip":{"command":"look","label":"Look"}})") << HelpSegments {HelpText {"first"}};
    QTest::addRow("null text gives way to chip")
        << QByteArray(R"({"text":null,"chip":{"command":"look","label":"Look"}})")
        << HelpSegments {HelpChip {"look", "Look"}};
    QTest::addRow("later keys are not read")
        << QByteArray(R"({"article":{"id":"a","label":"A"},"composer":"broken"})")
        << HelpSegments {HelpArticleLink {"a", "A"}};
    QTest::addRow("extra payload keys ignored")
        << QByteArray(R"({"chip":{"command":"look","label":"Look","icon":"eye"}})")
        << HelpSegments {HelpChip {"look", "Look"}};
}

void TestHelpDecoder::segments()
{
    QFETCH(QByteArray, segment);
    QFETCH(HelpSegments, expected);
    // Each row's segment is wrapped in a one-paragraph article. The decoder's error is shown when
    // decoding fails.
    const HelpDecoded<HelpArticle> decoded = HelpDecoder::article(articleWithSegments(segment));
    QVERIFY2(decoded.value, qPrintable(decoded.error));
    QCOMPARE(paragraphOf(*decoded.value), expected);
}

void TestHelpDecoder::structuralEquality()
{
    // Different alternatives are unequal even when they carry the same strings. Values of the same
    // alternative compare member by member, so one changed character or level makes them differ.
    QVERIFY(HelpSegment(HelpText {"a"}) != HelpSegment(HelpChip {"a", "a"}));
    QVERIFY(HelpSegment(HelpChip {"look", "Look"}) == HelpSegment(HelpChip {"look", "Look"}));
    QVERIFY(HelpSegment(HelpChip {"look", "Look"}) != HelpSegment(HelpChip {"look", "Look!"}));
    QVERIFY(HelpBlock(HelpHeading {1, "A"}) != HelpBlock(HelpHeading {2, "A"}));
    HelpArticle a {"id", "T", "c", {"r"}, {HelpPre {"x"}}};
    HelpArticle b = a;
    // Article equality also covers the related list, so appending one id breaks it.
    QCOMPARE(a, b);
    b.related.append("s");
    QVERIFY(a != b);
}

QTEST_GUILESS_MAIN(TestHelpDecoder)
#include "TestHelpDecoder.moc"
