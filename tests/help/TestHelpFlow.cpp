/*
 * Covers two layout steps for help paragraphs. HelpPieces::build turns segments into pieces: words
 * split on spaces, plus links, with closing punctuation carried as a link's trailing text.
 * HelpFlowRows places sized items into rows no wider than a maximum, with a fixed spacing (4 in
 * every call here) between items and between rows. Rows are compared by their item indices, width
 * and height, and sizeThatFits reports the whole block's size. The test also pins the symbol name
 * for each panel intent, in allHelpUIIntents order.
 */
#include "help/HelpFlowRows.h"
#include "help/HelpPieces.h"

#include <QTest>

Q_DECLARE_METATYPE(HelpSegments)
Q_DECLARE_METATYPE(QList<HelpPiece>)

namespace {

HelpPiece word(const QString& text)
{
    // A plain word never carries trailing text.
    return HelpPiece {HelpWord {text}, {}};
}

template <typename Link>
HelpPiece link(Link value, const QString& trailing = {})
{
    // Any link kind, plus the punctuation that attached to it right after it.
    return HelpPiece {std::move(value), trailing};
}

using Rows = QList<QList<int>>;

Rows indicesOf(const QList<HelpFlowRows::Row>& rows)
{
    Rows out;
    for (const HelpFlowRows::Row& row : rows)
        out.append(row.indices);
    return out;
}

QList<QSize> widths(std::initializer_list<int> list, int height = 20)
{
    QList<QSize> sizes;
    for (int w : list)
        sizes.append(QSize(w, height));
    return sizes;
}

} // namespace

class TestHelpFlow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pieces_data();
    void pieces();
    void attachSetIsWholeCharacters();
    void panelSymbols();
    void rowBreaking_data();
    void rowBreaking();
    void rowHeightIsTheTallestItem();
    void sizeThatFits();
};

void TestHelpFlow::pieces_data()
{
    QTest::addColumn<HelpSegments>("segments");
    QTest::addColumn<QList<HelpPiece>>("expected");

    const HelpChip look {"look", "Look"};
    // Attaching characters at the start of the text after a link become that link's trailing text.
    // The rest of the text splits into words at spaces.
    QTest::addRow("chip then punctuated text")
        << HelpSegments {look, HelpText {". Then rest."}}
        << QList<HelpPiece> {link(look, "."), word("Then"), word("rest.")};
    QTest::addRow("text after text joins the word")
        << HelpSegments {HelpText {"Hello"}, HelpText {"!) world"}} << QList<HelpPiece> {word("Hello!)"), word("world")};
    // With nothing before it, a leading comma stays inside its word.
    QTest::addRow("first segment keeps its comma")
        << HelpSegments {HelpText {",and more"}} << QList<HelpPiece> {word(",and"), word("more")};
    QTest::addRow("only attaching characters after a link")
        << HelpSegments {HelpArticleLink {"shops", "Shops"}, HelpText {"…"}}
        << QList<HelpPiece> {link(HelpArticleLink {"shops", "Shops"}, "…")};
    QTest::addRow("typographic closers attach")
        << HelpSegments {HelpPanelLink {HelpUIIntent::map, "map"}, HelpText {"\u2019\u201D; next"}}
        << QList<HelpPiece> {link(HelpPanelLink {HelpUIIntent::map, "map"}, "\u2019\u201D;"), word("next")};
    // "(" is not attaching, so the link keeps no trailing text and "(or" becomes a word.
    QTest::addRow("opening punctuation does not attach")
        << HelpSegments {look, HelpText {"(or not)"}} << QList<HelpPiece> {link(look), word("(or"), word("not)")};
    // Only spaces separate words, and runs of them collapse. Tabs and line breaks stay inside
    // words.
    QTest::addRow("runs of spaces")
        << HelpSegments {HelpText {"  two   words  "}} << QList<HelpPiece> {word("two"), word("words")};
    QTest::addRow("spaces only") << HelpSegments {HelpText {"    "}} << QList<HelpPiece> {};
    QTest::addRow("tabs and line breaks stay in words")
        << HelpSegments {HelpText {"a\tb c\nd"}} << QList<HelpPiece> {word("a\tb"), word("c\nd")};
    // A space right after the link stops the comma from attaching; it becomes a word of its own.
    QTest::addRow("space before punctuation keeps it apart")
        << HelpSegments {look, HelpText {" , then"}} << QList<HelpPiece> {link(look), word(","), word("then")};
    QTest::addRow("every link kind")
        << HelpSegments {HelpChip {"cast 'light'", "Light"}, HelpPanelLink {HelpUIIntent::blocked, "blocked"},
                         HelpArticleLink {"a", "A"}, HelpComposerLink {"tell ", "Tell"}}
        << QList<HelpPiece> {link(HelpChip {"cast 'light'", "Light"}), link(HelpPanelLink {HelpUIIntent::blocked, "blocked"}),
                             link(HelpArticleLink {"a", "A"}), link(HelpComposerLink {"tell ", "Tell"})};
    QTest::addRow("empty") << HelpSegments {} << QList<HelpPiece> {};
}

void TestHelpFlow::pieces()
{
    QFETCH(HelpSegments, segments);
    QFETCH(QList<HelpPiece>, expected);
    QCOMPARE(HelpPieces::build(segments), expected);
}

void TestHelpFlow::attachSetIsWholeCharacters()
{
    QVERIFY(HelpPieces::isAttaching(u"."));
    QVERIFY(HelpPieces::isAttaching(u"\u2026"));
    QVERIFY(!HelpPieces::isAttaching(u"("));
    // A full stop carrying a combining mark is another character.
    QVERIFY(!HelpPieces::isAttaching(u".\u0301"));
    const HelpChip look {"look", "Look"};
    QCOMPARE(HelpPieces::build({look, HelpText {".\u0301x"}}), QList<HelpPiece>({link(look), word(".\u0301x")}));
}

void TestHelpFlow::panelSymbols()
{
    // Thirteen names, one for each intent in allHelpUIIntents order; some intents share a symbol.
    const QStringList expected {"person.fill",   "person.fill",   "bag.fill",      "shield.lefthalf.filled",
                                "sparkles",      "scroll.fill",   "scroll.fill",   "map.fill",
                                "person.2.fill", "flag.fill",     "envelope.fill", "person.3.fill",
                                "person.slash"};
    QStringList symbols;
    for (HelpUIIntent intent : allHelpUIIntents())
        symbols << HelpPieces::symbolName(intent);
    QCOMPARE(symbols, expected);
}

void TestHelpFlow::rowBreaking_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QList<int>>("rowWidths");

    // Items are separated by a spacing of 4. Here 40+4+40 = 84 fits in 100, but adding 4+20 would
    // make 108, so the 20 starts a new row.
    QTest::addRow("wraps past the maximum") << widths({40, 40, 20}) << 100 << Rows {{0, 1}, {2}} << QList<int> {84, 20};
    // 48+4+48 = 100 equals the maximum and stays on one row, while 48+4+49 = 101 wraps.
    QTest::addRow("exact fit stays") << widths({48, 48}) << 100 << Rows {{0, 1}} << QList<int> {100};
    QTest::addRow("one over wraps") << widths({48, 49}) << 100 << Rows {{0}, {1}} << QList<int> {48, 49};
    // An item wider than the maximum still takes a row by itself, and that row reports the item's
    // own width.
    QTest::addRow("wide item alone") << widths({150}) << 100 << Rows {{0}} << QList<int> {150};
    QTest::addRow("wide item between") << widths({30, 150, 30}) << 100 << Rows {{0}, {1}, {2}}
                                       << QList<int> {30, 150, 30};
    // A row always takes its first item, so a zero maximum gives one item per row rather than
    // none.
    QTest::addRow("zero width keeps one item a row") << widths({10, 10}) << 0 << Rows {{0}, {1}} << QList<int> {10, 10};
    QTest::addRow("nothing") << QList<QSize> {} << 100 << Rows {} << QList<int> {};
}

void TestHelpFlow::rowBreaking()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, maxWidth);
    QFETCH(Rows, expected);
    QFETCH(QList<int>, rowWidths);
    const QList<HelpFlowRows::Row> rows = HelpFlowRows::rows(sizes, maxWidth, 4);
    QCOMPARE(indicesOf(rows), expected);
    QList<int> actualWidths;
    for (const HelpFlowRows::Row& row : rows)
        actualWidths << row.width;
    QCOMPARE(actualWidths, rowWidths);
}

void TestHelpFlow::rowHeightIsTheTallestItem()
{
    // 30+4+30 = 64 fits in 70, but a third item would reach 98, so the four items form two rows.
    // Each row's height is its tallest item's: 26, then 20.
    const QList<HelpFlowRows::Row> rows =
        HelpFlowRows::rows({QSize(30, 18), QSize(30, 26), QSize(30, 20), QSize(30, 10)}, 70, 4);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].height, 26);
    QCOMPARE(rows[1].height, 20);
    QCOMPARE(rows[1].width, 64);
}

void TestHelpFlow::sizeThatFits()
{
    const QList<QSize> sizes = widths({40, 40, 20});
    // No width proposed: one row, reported at its own width.
    QCOMPARE(HelpFlowRows::sizeThatFits(sizes, std::nullopt, 4), QSize(108, 20));
    // A proposed width is reported whatever the rows need; rows add a spacing between them.
    QCOMPARE(HelpFlowRows::sizeThatFits(sizes, 100, 4), QSize(100, 44));
    // The 150-wide item overflows, yet the reported width stays 100.
    QCOMPARE(HelpFlowRows::sizeThatFits(widths({150}), 100, 4), QSize(100, 20));
    QCOMPARE(HelpFlowRows::sizeThatFits({}, std::nullopt, 4), QSize(0, 0));
    QCOMPARE(HelpFlowRows::sizeThatFits({}, 300, 4).height(), 0);
    // Huge items clamp instead of wrapping around.
    const QList<QSize> huge(400, QSize(16777215, 16777215));
    // The summed width of 400 such items would exceed the range of int. Both dimensions come back
    // clamped at 16777215.
    const QSize big = HelpFlowRows::sizeThatFits(huge, std::nullopt, 4);
    QCOMPARE(big, QSize(16777215, 16777215));
}

QTEST_GUILESS_MAIN(TestHelpFlow)
#include "TestHelpFlow.moc"
