/*
 * Checks the rich-text renderer against data-driven tables. Each rendering row gives markup, a
 * flag for turning server anchors into links, and the runs expected back. A shared helper renders
 * the row and passes the result through describe before comparing. Separate tables cover brace
 * codes, command links, HTML tags, the choice between the two dialects and the per-stretch
 * cleaners. One randomized test holds the hand-written cleaning passes to the regular expressions
 * they replace, another sends server text through the connection's normaliser before rendering,
 * and a last one checks that thousands of nested spans still render.
 */
#include "ui/sheets/RichTextRenderer.h"

#include "RunDescription.h"
#include "connection/Markup.h"
#include "connection/MarkupNormalizer.h"
#include "ui/sheets/RichTextCleaning.h"

#include <QRegularExpression>
#include <QTest>

#include <random>

using rundescription::describe;

// QtTest runs each private slot as a test, and runs a slot once for every row its matching _data
// slot adds.
class TestRichTextRenderer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void braceDialect_data();
    void braceDialect();
    void commandLinks_data();
    void commandLinks();
    void htmlDialect_data();
    void htmlDialect();
    void dialectChoice_data();
    void dialectChoice();
    void stretchCleaning_data();
    void stretchCleaning();
    void passesMatchTheirExpressions();
    void escapedBracketsSurviveTheConnection_data();
    void escapedBracketsSurviveTheConnection();
    void deepNestingIsBounded();
};

namespace {

// These are the three columns every rendering table shares. The names and types must match the
// QFETCH calls in compareRendering exactly, or the fetch fails at run time.
void addRenderColumns()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("tokenizeLinks");
    QTest::addColumn<QStringList>("runs");
}

// Must be called from inside a data-driven test slot, because it fetches that slot's current row.
void compareRendering()
{
    QFETCH(QString, markup);
    QFETCH(bool, tokenizeLinks);
    QFETCH(QStringList, runs);
    QCOMPARE(describe(RichTextRenderer::attributedText(markup, tokenizeLinks)), runs);
}

} // namespace

// In these rows, text outside any code comes back as a {grey} run, and each colour code opens a
// run of its own colour that ends at the first {/} after it.
void TestRichTextRenderer::braceDialect_data()
{
    addRenderColumns();
    QTest::addRow("words stay apart around a colour (K9)")
        << "You see a {cy}golden key{/} here" << false << QStringList {"{grey}You see a ", "{cy}golden key", "{grey} here"};
    QTest::addRow("red stretch, then a space and text")
        << "{cr}Blood!{/} You bleed." << false << QStringList {"{cr}Blood!", "{grey} You bleed."};
    QTest::addRow("class tag at the start goes")
        << "[say_other]Bob says, '{cy}hi{/}'" << false << QStringList {"{grey}Bob says, '", "{cy}hi", "{grey}'"};
    // The class tag is dropped only at the very start of the text, so one after a line break is
    // kept as text.
    QTest::addRow("class tag on a later line stays")
        << "{cg}Ready.{/}\n[say_other]Ann waves." << false << QStringList {"{cg}Ready.", "{grey}\n[say_other]Ann waves."};
    // The tag pattern allows only lower-case letters and underscores, so a capital keeps the tag
    // as text.
    QTest::addRow("class tag with a capital stays")
        << "[Say]{cr}x{/}" << false << QStringList {"{grey}[Say]", "{cr}x"};
    // A lower-case letter, a full stop and then a capital get a space inserted between them.
    QTest::addRow("space after a full stop before a capital")
        << "{cw}It ends.Then more{/}" << false << QStringList {"{cw}It ends. Then more"};
    QTest::addRow("no {/}: the colour runs to the end")
        << "a {cg}green to the end" << false << QStringList {"{grey}a ", "{cg}green to the end"};
    // The inner {cg} does not start a new stretch. The first {/} ends the red stretch, so the
    // second {/} is left as plain text in the grey tail.
    QTest::addRow("a code inside a stretch stays as written")
        << "{cr}outer {cg}inner{/} after{/} tail" << false << QStringList {"{cr}outer {cg}inner", "{grey} after{/} tail"};
    QTest::addRow("unknown c-word is text")
        << "a {cool} word" << false << QStringList {"{grey}a {cool} word"};
    QTest::addRow("code in capitals is text")
        << "{CR}loud{/} text" << false << QStringList {"{grey}{CR}loud{/} text"};
    QTest::addRow("DEFAULT is the light grey")
        << "{DEFAULT}plain{/}" << false << QStringList {"{cw}plain"};
    QTest::addRow("lines inside a stretch join")
        << "{cy}a long\nline{/}" << false << QStringList {"{cy}a long line"};
    // Runs of blank lines shrink to a single break.
    QTest::addRow("blank lines collapse to one break")
        << "{cg}One.\n\n\nTwo.{/}" << false << QStringList {"{cg}One.\nTwo."};
    // A line break after a sentence ending is kept, while one in mid-sentence becomes a space, as
    // the next row shows.
    QTest::addRow("line break after a sentence at an edge")
        << "{cr}You are hit!{/}\nYou flee." << false << QStringList {"{cr}You are hit!", "{grey}\nYou flee."};
    QTest::addRow("line break mid-sentence at an edge is a space")
        << "{cy}The key{/}\nglints." << false << QStringList {"{cy}The key", "{grey} glints."};
    QTest::addRow("a stretch of only space keeps two colours apart")
        << "{cr}a{/} {cg}b{/}" << false << QStringList {"{cr}a", "{grey} ", "{cg}b"};
    QTest::addRow("the whole text is trimmed")
        << "  {cy}x{/}  \n" << false << QStringList {"{cy}x"};
    QTest::addRow("empty text") << "" << false << QStringList {};
    // A stretch with nothing in it does not become a run, so the codes themselves are shown as
    // grey text.
    QTest::addRow("nothing inside the codes: the codes are shown")
        << "{cr}{/}" << false << QStringList {"{grey}{cr}{/}"};
}

void TestRichTextRenderer::braceDialect()
{
    compareRendering();
}

// A link comes back as a run written as [label](mud-cmd:command), with the command kept in its
// escaped form.
void TestRichTextRenderer::commandLinks_data()
{
    addRenderColumns();
    QTest::addRow("links in plain text")
        << "Exits: {cmd:north}north{/cmd} and {cmd:go%20east}east{/cmd}." << false
        << QStringList {"{grey}Exits: ", "[north](mud-cmd:north)", "{grey} and ", "[east](mud-cmd:go%20east)", "{grey}."};
    QTest::addRow("a link inside a colour is gold")
        << "{cy}Take the {cmd:get%20key}key{/cmd} now{/}" << false
        << QStringList {"{cy}Take the ", "[key](mud-cmd:get%20key)", "{cy} now"};
    QTest::addRow("space after a linked stretch stays")
        << "{cmd:n}North{/cmd} {cy}gate{/}" << false << QStringList {"[North](mud-cmd:n)", "{grey} ", "{cy}gate"};
    // A link with no label adds nothing, and the surrounding text joins into a single run.
    QTest::addRow("empty label shows nothing")
        << "Look {cmd:look}{/cmd}here" << false << QStringList {"{grey}Look here"};
    QTest::addRow("no {/cmd}: the rest is plain")
        << "Go {cmd:north}north now" << false << QStringList {"{grey}Go north now"};
    // A command with a bare space or a bad percent escape cannot form a link, so only its label is
    // kept, as plain text.
    QTest::addRow("a command that cannot be a link")
        << "{cmd:look at}the sign{/cmd}" << false << QStringList {"{grey}the sign"};
    QTest::addRow("a malformed escape is no link")
        << "{cmd:look%zz}sign{/cmd}" << false << QStringList {"{grey}sign"};
    QTest::addRow("letters of any script stay in the link")
        << "{cmd:café}café{/cmd}" << false << QStringList {"[café](mud-cmd:café)"};
    // A server anchor becomes a link only when tokenizeLinks is true. The space in its cmd
    // attribute is escaped as %20 in the link.
    QTest::addRow("server anchor tokenized")
        << "<a cmd='look sign'>the sign</a> is here" << true
        << QStringList {"[the sign](mud-cmd:look%20sign)", "{grey} is here"};
    QTest::addRow("server anchor left as text")
        << "<a cmd='look sign'>the sign</a> is here" << false << QStringList {"{grey}the sign is here"};
    QTest::addRow("tokenized anchor inside a coloured span")
        << "<span class='cy'>Read <a cmd='read book'>the book</a>.</span>" << true
        << QStringList {"{cy}Read ", "[the book](mud-cmd:read%20book)", "{cy}."};
}

void TestRichTextRenderer::commandLinks()
{
    compareRendering();
}

void TestRichTextRenderer::htmlDialect_data()
{
    addRenderColumns();
    // The entry between the two runs is describe's marker for the break between the divs.
    QTest::addRow("two divs are two lines")
        << "<div class='cr'>One</div><div class='cg'>Two</div>" << false << QStringList {"{cr}One", "⏎", "{cg}Two"};
    // When the text contains a div, the earlier span is not turned into a colour run, and its
    // words join the grey text.
    QTest::addRow("a div is preferred over an earlier span")
        << "<span class='cy'>gold</span> and <div class='cr'>red</div>" << false
        << QStringList {"{grey}gold and", "⏎", "{cr}red"};
    QTest::addRow("a span inside a div keeps its spaces (K9)")
        << "<div class='room'>You see <span class='cy'>a key</span> here.</div>" << false
        << QStringList {"{grey}You see ", "{cy}a key", "{grey} here."};
    // With one span nested in another, only the inner colour shows, and the outer span's text
    // comes back grey.
    QTest::addRow("nested spans of one kind")
        << "<span class='cr'>a <span class='cg'>b</span> c</span>" << false << QStringList {"{grey}a ", "{cg}b", "{grey} c"};
    QTest::addRow("double-quoted class")
        << "<span class=\"cg\">safe</span>" << false << QStringList {"{cg}safe"};
    // A class that is not a single colour code, such as a layout name or a pair of classes,
    // renders in the light grey.
    QTest::addRow("layout class is the light grey")
        << "<div class='room-desc'>A hall.</div>" << false << QStringList {"{cw}A hall."};
    QTest::addRow("two classes are the light grey")
        << "<span class='cr bold'>x</span>" << false << QStringList {"{cw}x"};
    QTest::addRow("server scrollback line with its own tags")
        << "<span class='say_other'>Bob says, &quot;Hi.&quot;</span>" << false << QStringList {"{cw}Bob says, \"Hi.\""};
    // When a tag cannot be completed, only the text up to its opening quote is removed, and the
    // rest stays as text.
    QTest::addRow("div never closed loses only its marker")
        << "Hi <div class='cr'>lost words" << false << QStringList {"{grey}Hi cr'>lost words"};
    QTest::addRow("no closing quote")
        << "<span class='cr>x" << false << QStringList {"{grey}cr>x"};
    QTest::addRow("nothing after the tag")
        << "<span class='cr'>" << false << QStringList {"{grey}cr'>"};
    // Each entity is decoded once, in a fixed order. "&amp;lt;" stops at "&lt;", but "&amp;quot;"
    // turns into a double quote, so &quot; is decoded after &amp;. &nbsp; and &#39; are not
    // decoded.
    QTest::addRow("entities in order, others stay")
        << "a &amp;lt; b &amp;quot; c &gt; d &nbsp;e &#39;" << false
        << QStringList {"{grey}a &lt; b \" c > d &nbsp;e &#39;"};
    // The break tag is matched only in lower case, so <BR> is removed like any other tag.
    QTest::addRow("upper-case break tag is no break")
        << "one<BR>two" << false << QStringList {"{grey}onetwo"};
    QTest::addRow("break tag after a sentence")
        << "Night falls.<br>The gate shuts." << false << QStringList {"{grey}Night falls.\nThe gate shuts."};
    QTest::addRow("break tag between sentences among other tags")
        << "<b>Night falls.</b><br/><i>The gate shuts.</i>" << false << QStringList {"{grey}Night falls.\nThe gate shuts."};
    QTest::addRow("break tag mid-sentence joins")
        << "the road<br/>winds on" << false << QStringList {"{grey}the road winds on"};
    QTest::addRow("space after a full stop goes before the tags")
        << "ends.<span class='cy'>Next</span>" << false << QStringList {"{grey}ends. ", "{cy}Next"};
    // Worked example: the join pattern matches "a\nb" and uses up the "b", so the second break,
    // which follows that "b", cannot match in the same pass and is kept.
    QTest::addRow("a one-character line keeps its second break")
        << "aaa\nb\nccc" << false << QStringList {"{grey}aaa b\nccc"};
    QTest::addRow("pre tags go") << "<pre>a</pre>" << false << QStringList {"{grey}a"};
    QTest::addRow("empty div") << "<div class='cr'></div>" << false << QStringList {};
    QTest::addRow("only tags and space") << "  <b> </b> " << false << QStringList {};
}

void TestRichTextRenderer::htmlDialect()
{
    compareRendering();
}

// Brace reading is chosen when the text has {/} or a lower-case brace word starting with c, even
// an unknown one. A command link on its own does not trigger it.
void TestRichTextRenderer::dialectChoice_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("brace");
    QTest::addRow("closing code") << "text {/} more" << true;
    QTest::addRow("colour code") << "a {cr}red" << true;
    QTest::addRow("any lower-case c-word") << "a {cool} word" << true;
    QTest::addRow("bare c") << "{c}" << true;
    QTest::addRow("capitals") << "{CR}x" << false;
    QTest::addRow("command links alone") << "{cmd:look}look{/cmd}" << false;
    QTest::addRow("tags") << "<span class='cr'>x</span>" << false;
    QTest::addRow("plain") << "plain words" << false;
}

void TestRichTextRenderer::dialectChoice()
{
    QFETCH(QString, markup);
    QFETCH(bool, brace);
    QCOMPARE(RichTextRenderer::usesBraceDialect(markup), brace);
}

// Each row cleans the same text with both cleaners. Only the HTML cleaner removes tags, and both
// cleaners decode entities.
void TestRichTextRenderer::stretchCleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("brace");
    QTest::addColumn<QString>("html");
    QTest::addRow("trimmed") << " \n a b \n " << "a b" << "a b";
    // A break is kept after a full stop, a colon or an apostrophe. Any other break between lines
    // becomes a space.
    QTest::addRow("joined, kept after punctuation") << "a\nb.\nc:\nd'\ne" << "a b.\nc:\nd'\ne" << "a b.\nc:\nd'\ne";
    QTest::addRow("tags only in html") << "<b>x</b>\n\ny" << "<b>x</b> y" << "x y";
    QTest::addRow("entities in both") << "&lt;3 &amp; you" << "<3 & you" << "<3 & you";
    // "<>" survives because a tag needs at least one character between the brackets.
    QTest::addRow("empty tag stays") << "a <> b" << "a <> b" << "a <> b";
}

void TestRichTextRenderer::stretchCleaning()
{
    QFETCH(QString, text);
    QFETCH(QString, brace);
    QFETCH(QString, html);
    QCOMPARE(RichTextRenderer::cleanBraceText(text), brace);
    QCOMPARE(RichTextRenderer::cleanHTMLText(text), html);
}

// The hand-written passes against the regular expressions they stand for, on random
// texts over the characters the expressions care about.
// What the server escaped reaches the log as text: the connection's normaliser keeps
// "&lt;", "&gt;" and "&amp;" escaped, and the renderer (either dialect) and the world
// model's plain reading decode them only after tags are gone.
void TestRichTextRenderer::escapedBracketsSurviveTheConnection_data()
{
    // Each row holds the raw server text, the runs expected after normalising and rendering, and
    // the plain reading that stripHTMLTags gives of the same normalised text.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("plain");
    QTest::addRow("said in chat")
        << "<div>Bob says, '&lt;well&gt;'</div>" << QStringList {"{grey}Bob says, '<well>'"} << "Bob says, '<well>'";
    QTest::addRow("bare text") << "&lt;well&gt; then" << QStringList {"{grey}<well> then"} << "<well> then";
    // The plain reading keeps {cy} and {/}, which shows that the normaliser turned the coloured
    // span into brace codes while the escaped angle brackets stayed escaped until rendering.
    QTest::addRow("coloured")
        << "<span class='cy'>&lt;b&gt;x&lt;/b&gt;</span> &amp; more" << QStringList {"{cy}<b>x</b>", "{grey} & more"}
        << "{cy}<b>x</b>{/} & more";
    QTest::addRow("real tags still go")
        << "<b>bold</b> &lt;i&gt;" << QStringList {"{grey}bold <i>"} << "bold <i>";
    QTest::addRow("doubly escaped decodes once")
        << "a &amp;lt;b&amp;gt; c" << QStringList {"{grey}a &lt;b&gt; c"} << "a &lt;b&gt; c";
    QTest::addRow("quotes and spaces")
        << "&quot;hi&quot;&nbsp;&#39;there&#39;" << QStringList {"{grey}\"hi\" 'there'"} << "\"hi\" 'there'";
}

void TestRichTextRenderer::escapedBracketsSurviveTheConnection()
{
    QFETCH(QString, server);
    QFETCH(QStringList, runs);
    QFETCH(QString, plain);
    const QString normalized = normalizeServerMessage(server);
    QCOMPARE(describe(RichTextRenderer::attributedText(normalized, false)), runs);
    QCOMPARE(stripHTMLTags(normalized), plain);
}

// The alphabet holds multi-character tokens such as "<br>", "lt;", "\n\n" and a character outside
// the Basic Multilingual Plane. This lets short random texts reach the tag, entity and
// surrogate-pair cases.
void TestRichTextRenderer::passesMatchTheirExpressions()
{
    const QStringList alphabet {"a", "z", "B", ".", "\n", "!", "'", " ", "<", ">", "br", "/", "&", "lt;", "[", "]", "<br>",
                                "_", "\U0001F600", "\n\n"};
    // The fixed seed makes every run produce the same 4000 texts, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    const QRegularExpression sentence(QStringLiteral("([a-z])\\.([A-Z])"));
    // A line-break tag among the tags keeps the break (no space goes before it).
    const QRegularExpression sentenceTags(QStringLiteral("([a-z])\\.((?:<(?!br>|br/>|br />)[^>]*>)*)([A-Z])"));
    // The pattern is anchored to the start, matching withoutLeadingClassTag's rule of removing
    // only a leading tag.
    const QRegularExpression classTag(QStringLiteral("^\\[[a-z_]+\\]"));
    const QRegularExpression newlines(QStringLiteral("\\n{2,}"));
    const QRegularExpression join(QStringLiteral("([^.!?:'\\n])\\n([^\\n])"));
    const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    for (int round = 0; round < 4000; ++round) {
        QString text;
        for (int i = length(rng); i > 0; --i)
            text += alphabet[pick(rng)];
        QCOMPARE(richtextclean::spaceAfterSentenceBrace(text), QString(text).replace(sentence, "\\1. \\2"));
        QCOMPARE(richtextclean::spaceAfterSentenceHTML(text), QString(text).replace(sentenceTags, "\\1. \\2\\3"));
        QCOMPARE(richtextclean::withoutLeadingClassTag(text), QString(text).remove(classTag));
        // Blank lines are collapsed before lines are joined. The pass must work in that order for
        // the two results to agree.
        QCOMPARE(richtextclean::joinLines(text), QString(text).replace(newlines, "\n").replace(join, "\\1 \\2"));
        QCOMPARE(richtextclean::removeTags(text), QString(text).remove(tag));
    }
}

// Builds 5000 spans nested inside one another. The test passes only if rendering returns a single
// red run for the one letter.
void TestRichTextRenderer::deepNestingIsBounded()
{
    constexpr int kDepth = 5000;
    const QString markup = QStringLiteral("<span class='cr'>").repeated(kDepth) + QStringLiteral("x")
        + QStringLiteral("</span>").repeated(kDepth);
    QCOMPARE(describe(RichTextRenderer::attributedText(markup, false)), QStringList {"{cr}x"});
}

QTEST_MAIN(TestRichTextRenderer)
#include "TestRichTextRenderer.moc"
