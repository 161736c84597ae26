/*
 * Table-driven Qt tests for the parser that turns preformatted game text into a typed document,
 * and for the splitter that cuts HTML into rich-text and pre-block pieces. The describe helpers
 * flatten each result into strings, so whole documents, single line classes and piece lists are
 * compared as string lists and a failure shows a readable difference. documents checks how a whole
 * body is classified as sign, usage, key/value, list, prose or verbatim, and what block list it
 * yields. lineClasses checks one line at a time without context. lineHelpers covers the tab, trim,
 * markup, case and regex utilities, and splitting covers the HTML cut.
 */
#include "ui/sheets/PreformattedParser.h"

#include "ui/sheets/PreformattedContent.h"

#include <QTest>

using Block = PreformattedDocument::Block;
using LineClass = PreformattedParser::LineClass;

namespace {

// Maps a document kind to the same word the data rows use; the empty return after the switch is
// reached only for a value outside the listed enumerators.
QString kindName(PreformattedDocument::Kind kind)
{
    switch (kind) {
    case PreformattedDocument::Kind::sign:
        return QStringLiteral("sign");
    case PreformattedDocument::Kind::usage:
        return QStringLiteral("usage");
    case PreformattedDocument::Kind::keyValue:
        return QStringLiteral("keyValue");
    case PreformattedDocument::Kind::list:
        return QStringLiteral("list");
    case PreformattedDocument::Kind::prose:
        return QStringLiteral("prose");
    case PreformattedDocument::Kind::verbatim:
        return QStringLiteral("verbatim");
    }
    return {};
}

// One line per block: "heading: …", "command: look | Look around", "kv: key = value",
// "item 2: …", "mono: line|line".
QString describe(const Block& block)
{
    switch (block.kind) {
    case Block::Kind::heading:
        return "heading: " + block.text;
    case Block::Kind::signLine:
        return "signLine: " + block.text;
    case Block::Kind::paragraph:
        return "paragraph: " + block.text;
    case Block::Kind::commandRow:
        // The description is optional; a bare command such as flee prints without the " | "
        // separator.
        return "command: " + block.command + (block.description ? " | " + *block.description : QString());
    case Block::Kind::keyValue:
        return "kv: " + block.key + " = " + block.value;
    case Block::Kind::listItem:
        // The list index is printed as parsed, so rows can check that "2)" and "2." both give 2.
        return QStringLiteral("item %1: %2").arg(block.index).arg(block.text);
    case Block::Kind::monospace:
        // Monospace lines are joined with a bar, the same way the verbatim rows build their
        // expectations with join(u'|').
        return "mono: " + block.lines.join(u'|');
    }
    return {};
}

// Keeps the block order, so documents() compares the sequence as well as the content.
QStringList describe(const QList<Block>& blocks)
{
    QStringList lines;
    for (const Block& block : blocks)
        lines << describe(block);
    return lines;
}

QString describe(const LineClass& line)
{
    switch (line.kind) {
    case LineClass::Kind::command:
        return "command: " + line.command + (line.description ? " | " + *line.description : QString());
    case LineClass::Kind::keyValue:
        // Pairs print as strong or weak so rows can tell them apart, which matters because the two
        // kinds are treated differently once they sit beside prose.
        return QStringLiteral("%1: %2 = %3").arg(line.strong ? "strong" : "weak", line.key, line.value);
    case LineClass::Kind::listItem:
        return QStringLiteral("item %1: %2").arg(line.index).arg(line.text);
    case LineClass::Kind::prose:
        // Prose shows its leading indent and adds "columnar" only when that flag is set, as in
        // "prose 2 columnar: a   b   c".
        return QStringLiteral("prose %1%2: %3").arg(line.indent).arg(line.columnar ? " columnar" : "").arg(line.text);
    case LineClass::Kind::blank:
        return QStringLiteral("blank");
    case LineClass::Kind::decoration:
        return QStringLiteral("decoration");
    }
    return {};
}

// Rich pieces print their raw text. Pre pieces print the detected kind and their blocks joined by
// " / ", so an empty pre block prints as "pre prose: " with nothing after it.
QString describe(const PreformattedContent::Piece& piece)
{
    if (piece.kind == PreformattedContent::Piece::Kind::rich)
        return "rich: " + piece.rich;
    return "pre " + kindName(piece.pre.kind) + ": " + describe(piece.pre.blocks).join(QStringLiteral(" / "));
}

// A sign boxed by border rows: the first framed row is expected as the heading and the rest as
// sign lines, while verbatimLines keep all five lines unchanged.
const QString kSign = QStringLiteral("+----------------------+\n"
                                     "|   THE RUSTY LANTERN   |\n"
                                     "|   Rooms to let        |\n"
                                     "|   Ale and stew        |\n"
                                     "+----------------------+");

} // namespace

class TestPreformattedParser final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documents_data();
    void documents();
    void lineClasses_data();
    void lineClasses();
    void lineHelpers();
    void splitting_data();
    void splitting();
};

// verbatimLines hold each body line after tabs are expanded, trailing white space is trimmed,
// inline mark-up is stripped and entities are decoded, with leading and trailing blank lines
// dropped.
void TestPreformattedParser::documents_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("verbatimLines");

    QTest::addRow("sign") << kSign << "sign"
                          << QStringList {"heading: THE RUSTY LANTERN", "signLine: Rooms to let", "signLine: Ale and stew"}
                          << kSign.split(u'\n');
    // A capital line between rules of equals signs also reads as a sign; the rules themselves
    // yield no block, and the line after them becomes a paragraph.
    QTest::addRow("sign between rules")
        << "=====\nTHE WELL\n=====\nDo not drink." << "sign"
        << QStringList {"heading: THE WELL", "paragraph: Do not drink."}
        << QStringList {"=====", "THE WELL", "=====", "Do not drink."};
    // Entities are decoded before commands are found, so &gt; acts as the prompt and
    // &lt;target&gt; stays in the command text; a run of spaces separates the command from its
    // description.
    QTest::addRow("usage page with entity-encoded targets")
        << "Usage:\n&gt; look              Look around the room\n&gt; look &lt;target&gt;   Examine something\n"
           "&gt; look in &lt;container&gt;  See inside a container"
        << "usage"
        << QStringList {"paragraph: Usage:", "command: look | Look around the room", "command: look <target> | Examine something",
                        "command: look in <container> | See inside a container"}
        << QStringList {"Usage:", "> look              Look around the room", "> look <target>   Examine something",
                        "> look in <container>  See inside a container"};
    // With no wide gap, a parenthesised argument list after the command becomes its description.
    QTest::addRow("usage with an argument list and a bare command")
        << "> cast (spell)\n> flee" << "usage" << QStringList {"command: cast | (spell)", "command: flee"}
        << QStringList {"> cast (spell)", "> flee"};
    // Quoted commands may open with a straight quote or a back quote and close with a straight
    // quote; one or two hyphens then lead into the description.
    QTest::addRow("quoted commands")
        << "'look' - look around\n`say hello' -- greet" << "usage"
        << QStringList {"command: look | look around", "command: say hello | greet"}
        << QStringList {"'look' - look around", "`say hello' -- greet"};
    // Three weak pairs in a row make a keyValue document, while a lone weak pair after prose is
    // folded into the paragraph, as the next row shows.
    QTest::addRow("weak key/value run")
        << "Name: Aldric\nLevel: 12\nClass: Warrior" << "keyValue"
        << QStringList {"kv: Name = Aldric", "kv: Level = 12", "kv: Class = Warrior"}
        << QStringList {"Name: Aldric", "Level: 12", "Class: Warrior"};
    QTest::addRow("single weak pair joins the prose")
        << "The gate is shut.\nNote: come back at dawn." << "prose"
        << QStringList {"paragraph: The gate is shut. Note: come back at dawn."}
        << QStringList {"The gate is shut.", "Note: come back at dawn."};
    // Strong pairs use a spaced colon. A single strong pair stays a kv block even among prose,
    // though the document as a whole is then prose.
    QTest::addRow("strong pairs") << "Strength : 18\nDexterity : 14" << "keyValue"
                                  << QStringList {"kv: Strength = 18", "kv: Dexterity = 14"}
                                  << QStringList {"Strength : 18", "Dexterity : 14"};
    QTest::addRow("one strong pair in prose") << "Strength : 18\nA fine score." << "prose"
                                              << QStringList {"kv: Strength = 18", "paragraph: A fine score."}
                                              << QStringList {"Strength : 18", "A fine score."};
    QTest::addRow("list") << "1. Open the door\n2) Walk north" << "list"
                          << QStringList {"item 1: Open the door", "item 2: Walk north"}
                          << QStringList {"1. Open the door", "2) Walk north"};
    // Each line has several gaps of three or more spaces, so the run is kept as one monospace
    // block and the document is verbatim.
    const QStringList table {"Item     Price     Qty", "Sword    10        1", "Shield   8         2"};
    QTest::addRow("columnar table is verbatim") << table.join(u'\n') << "verbatim" << QStringList {"mono: " + table.join(u'|')}
                                                << table;
    // A body made only of border and rule lines is also kept verbatim instead of being dropped as
    // decoration.
    const QStringList borders {"+------+", "+------+", "======", "~~~~~~"};
    QTest::addRow("borders only are verbatim") << borders.join(u'\n') << "verbatim"
                                               << QStringList {"mono: " + borders.join(u'|')} << borders;
    // Eight lines of slashes and underscores around a word; the row expects such a drawing to be
    // kept verbatim.
    QStringList art;
    for (int i = 0; i < 8; ++i)
        art << QStringLiteral("/\\_/\\_/\\ cat%1 /\\_/\\_/\\").arg(i);
    QTest::addRow("drawing is verbatim") << art.join(u'\n') << "verbatim" << QStringList {"mono: " + art.join(u'|')} << art;
    // An all-capital line is a heading only at the start; between paragraphs it stays a paragraph
    // of its own. An indented first line also becomes a heading.
    QTest::addRow("capital heading before prose")
        << "HISTORY\nThe town was founded long ago." << "prose"
        << QStringList {"heading: HISTORY", "paragraph: The town was founded long ago."}
        << QStringList {"HISTORY", "The town was founded long ago."};
    QTest::addRow("capital line between prose is no heading")
        << "Intro text.\nHISTORY\nMore text." << "prose"
        << QStringList {"paragraph: Intro text.", "paragraph: HISTORY", "paragraph: More text."}
        << QStringList {"Intro text.", "HISTORY", "More text."};
    QTest::addRow("indented heading") << "      The Old Mill\nIt stands by the river." << "prose"
                                      << QStringList {"heading: The Old Mill", "paragraph: It stands by the river."}
                                      << QStringList {"      The Old Mill", "It stands by the river."};
    // Lines join into one paragraph when the next one starts in lower case or the previous one
    // ends with a comma; after a full stop, a capitalised line starts a new paragraph.
    QTest::addRow("lower-case line continues") << "The road winds\nnorth and east." << "prose"
                                               << QStringList {"paragraph: The road winds north and east."}
                                               << QStringList {"The road winds", "north and east."};
    QTest::addRow("sentences are paragraphs") << "It is late.\nThe inn is closed." << "prose"
                                              << QStringList {"paragraph: It is late.", "paragraph: The inn is closed."}
                                              << QStringList {"It is late.", "The inn is closed."};
    QTest::addRow("comma continues") << "Bring bread,\nCheese and ale." << "prose"
                                     << QStringList {"paragraph: Bring bread, Cheese and ale."}
                                     << QStringList {"Bring bread,", "Cheese and ale."};
    // The outer blank lines are dropped, while the inner line of spaces stays as an empty string
    // in verbatimLines and ends the paragraph.
    QTest::addRow("blank lines: ends dropped, inside breaks")
        << "\n\nThe road winds\n   \nnorth and east.\n\n  " << "prose"
        << QStringList {"paragraph: The road winds", "paragraph: north and east."}
        << QStringList {"The road winds", "", "north and east."};
    // Tabs expand to the next multiple of eight columns: after three characters that is five
    // spaces. In the paragraph the run of spaces shrinks to one.
    QTest::addRow("tab at column 3") << "abc\tdef" << "prose" << QStringList {"paragraph: abc def"}
                                     << QStringList {"abc     def"};
    // Trailing spaces and carriage returns are trimmed from each line, and the empty line after
    // the final \r\n is dropped.
    QTest::addRow("carriage returns trimmed") << "Name: Aldric  \r\nLevel: 12\r\n" << "keyValue"
                                              << QStringList {"kv: Name = Aldric", "kv: Level = 12"}
                                              << QStringList {"Name: Aldric", "Level: 12"};
    // Brace mark-up and HTML tags are removed and <br> breaks the line. Entities are decoded once
    // only, so &amp;lt; ends up as a literal &lt;.
    QTest::addRow("inline mark-up stripped")
        << "{cy}Name{/}: <b>Aldric</b><br>{cmd:look}Level{/cmd}: 12 &amp;lt; &#39;x&#39; &quot;" << "keyValue"
        << QStringList {"kv: Name = Aldric", "kv: Level = 12 &lt; 'x' \""}
        << QStringList {"Name: Aldric", "Level: 12 &lt; 'x' \""};
    // An empty body, or one made only of white space, gives a prose document with no blocks and no
    // lines.
    QTest::addRow("empty body") << "" << "prose" << QStringList {} << QStringList {};
    QTest::addRow("blank body") << "\n  \t\n\n" << "prose" << QStringList {} << QStringList {};
}

void TestPreformattedParser::documents()
{
    QFETCH(QString, body);
    QFETCH(QString, kind);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, verbatimLines);
    const PreformattedDocument document = PreformattedParser::parse(body);
    QCOMPARE(kindName(document.kind), kind);
    QCOMPARE(describe(document.blocks), blocks);
    QCOMPARE(document.verbatimLines, verbatimLines);
}

void TestPreformattedParser::lineClasses_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    // Text between bars is prose whose indent is counted inside the bar, three here. Bars around
    // only spaces, and rules of repeated symbols even with one letter in them, are decoration.
    QTest::addRow("bracketed inside keeps its indent") << "|   THE INN   |" << "prose 3: THE INN";
    QTest::addRow("border") << "+----------+" << "decoration";
    QTest::addRow("one letter in a rule") << "==== x ====" << "decoration";
    QTest::addRow("empty bars are a border") << "|      |" << "decoration";
    QTest::addRow("blank") << "   " << "blank";
    // A prompt line splits into command and description at a run of spaces; with single spaces the
    // whole rest is the command, and a prompt followed only by spaces is decoration.
    QTest::addRow("prompt with a wide gap") << "  > look in <bag>   See inside" << "command: look in <bag> | See inside";
    QTest::addRow("prompt with one space keeps it") << "> look north" << "command: look north";
    QTest::addRow("prompt alone is decoration") << ">   " << "decoration";
    // An em dash after the closing quote works as the separator, just like hyphens.
    QTest::addRow("quoted with an em dash") << "'kick'\u2014 a swift kick" << "command: kick | a swift kick";
    // A strong key needs a letter, and a key of six words is refused; a weak key is already
    // refused at four words.
    QTest::addRow("strong pair") << "Hit points : 120 of 130" << "strong: Hit points = 120 of 130";
    QTest::addRow("strong key needs a letter") << "42 : 7" << "prose 0: 42 : 7";
    QTest::addRow("strong key of six words is no pair")
        << "one two three four five six : x" << "prose 0: one two three four five six : x";
    QTest::addRow("weak pair") << "Gold: 12 coins" << "weak: Gold = 12 coins";
    QTest::addRow("weak key of four words is no pair") << "a b c d: value" << "prose 0: a b c d: value";
    // One or two digits followed by a dot or a closing bracket make a list item; three digits fall
    // back to prose.
    QTest::addRow("list item") << "12) Rest here" << "item 12: Rest here";
    QTest::addRow("three digits are no list item") << "123. Rest" << "prose 0: 123. Rest";
    // Two gaps of three spaces, around the single b, make the line columnar, and the two leading
    // spaces are its indent; one wide gap is not enough.
    QTest::addRow("two wide gaps sharing a character") << "  a   b   c" << "prose 2 columnar: a   b   c";
    QTest::addRow("one wide gap is not columnar") << "a   b c" << "prose 0: a   b c";
}

void TestPreformattedParser::lineClasses()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(describe(PreformattedParser::classify(line)), expected);
}

void TestPreformattedParser::lineHelpers()
{
    // Tab stops fall every eight columns: a leading tab gives eight spaces, a tab right after
    // eight characters gives eight more, and é counts as one column, so it is followed by seven.
    QCOMPARE(PreformattedParser::expandTabs(QStringLiteral("abc\tdef")), QStringLiteral("abc     def"));
    QCOMPARE(PreformattedParser::expandTabs(QStringLiteral("\tx")), QStringLiteral("        x"));
    QCOMPARE(PreformattedParser::expandTabs(QStringLiteral("12345678\tx")), QStringLiteral("12345678        x"));
    QCOMPARE(PreformattedParser::expandTabs(QStringLiteral("é\tx")), QStringLiteral("é       x"));
    // Spaces and carriage returns are trimmed from the end in any mix, but a trailing tab is kept.
    QCOMPARE(PreformattedParser::trimTrailing(QStringLiteral("a \r \r")), QStringLiteral("a"));
    QCOMPARE(PreformattedParser::trimTrailing(QStringLiteral("a\t")), QStringLiteral("a\t"));
    // Only the outer newlines are removed; the inner line holding a single space survives as "\n
    // ".
    QCOMPARE(PreformattedParser::stripInlineMarkup(QStringLiteral("\n\n<i>x</i>\n \n")), QStringLiteral("x\n "));
    // Digits and spaces do not stop a line from counting as all upper case; any lower-case letter
    // does.
    QVERIFY(PreformattedParser::isAllUppercase(QStringLiteral("OLD MILL 2")));
    QVERIFY(!PreformattedParser::isAllUppercase(QStringLiteral("Old Mill")));
    // An invalid pattern gives no result. Otherwise the list holds the whole match first, then
    // every group, with an unmatched group as an empty string.
    QVERIFY(!PreformattedParser::firstMatchGroups(QRegularExpression(QStringLiteral("(")), QStringLiteral("x")));
    QCOMPARE(PreformattedParser::firstMatchGroups(QRegularExpression(QStringLiteral("(a)|(b)")), QStringLiteral("b")),
             QStringList({"b", "", "b"}));
}

void TestPreformattedParser::splitting_data()
{
    // The HTML is cut at bare pre tags in any letter case. Text between blocks is kept exactly as
    // written, but a stretch holding only tags and white space is dropped.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("pieces");
    QTest::addRow("text then a block")
        << "You see a sign.<pre>1. Open\n2. Close</pre>"
        << QStringList {"rich: You see a sign.", "pre list: item 1: Open / item 2: Close"};
    QTest::addRow("tags in capitals") << "<PRE>HELLO</Pre>" << QStringList {"pre prose: heading: HELLO"};
    QTest::addRow("only tags after the last block") << "<pre>x y z</pre>  <br> \n"
                                                    << QStringList {"pre prose: paragraph: x y z"};
    QTest::addRow("rich text kept as written")
        << "  <b>Look:</b> <pre>a b c</pre>\n{cy}after{/}"
        << QStringList {"rich:   <b>Look:</b> ", "pre prose: paragraph: a b c", "rich: \n{cy}after{/}"};
    // A pre tag with attributes is not a block tag, so the whole input stays one rich piece.
    QTest::addRow("opening tag with attributes is not a block")
        << "<pre class='sign'>x</pre>" << QStringList {"rich: <pre class='sign'>x</pre>"};
    // A block with no closing tag runs to the end of the input and is still parsed, here as
    // key/value.
    QTest::addRow("unclosed block takes the rest") << "Intro <pre>Name: A\nRank: B"
                                                   << QStringList {"rich: Intro ", "pre keyValue: kv: Name = A / kv: Rank = B"};
    QTest::addRow("blank rich pieces dropped") << "<b> </b><pre>a b</pre>\n<pre>c d</pre>"
                                               << QStringList {"pre prose: paragraph: a b", "pre prose: paragraph: c d"};
    // An empty block still yields a piece with no blocks, while empty input yields no pieces at
    // all.
    QTest::addRow("empty body still a piece") << "<pre></pre>" << QStringList {"pre prose: "};
    QTest::addRow("no block") << "Just text." << QStringList {"rich: Just text."};
    QTest::addRow("nothing") << "" << QStringList {};
}

void TestPreformattedParser::splitting()
{
    QFETCH(QString, html);
    QFETCH(QStringList, pieces);
    QStringList actual;
    for (const PreformattedContent::Piece& piece : PreformattedContent::split(html))
        actual << describe(piece);
    QCOMPARE(actual, pieces);
}

QTEST_MAIN(TestPreformattedParser)
#include "TestPreformattedParser.moc"
