/*
 * Data-driven Qt tests for three text helpers: entity decoding, tag stripping with optional
 * line-break conversion and decoding, and picking the nth quoted argument out of a call-like
 * string. Each `_data` slot builds named rows whose columns the matching test slot fetches by name
 * and compares against the helper's result. QTest runs the `_data` slot to fill the table before
 * the test slot runs once per row. QTEST_APPLESS_MAIN runs the tests without creating an
 * application object.
 */
#include "connection/Markup.h"

#include <QTest>

class TestMarkup final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodeEntities_data();
    void decodeEntities();
    void stripTags_data();
    void stripTags();
    void quotedArguments_data();
    void quotedArguments();
};

void TestMarkup::decodeEntities_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // These six are the only entities decoded; the next rows show that other numeric or named
    // references, wrong case and a missing semicolon are all left as they are.
    QTest::addRow("all six") << "&nbsp;&#39;&quot;&lt;&gt;&amp;" << " '\"<>&";
    QTest::addRow("no-break space becomes a plain space") << "a&nbsp;b" << "a b";
    // Decoding is one pass, so `&amp;lt;` yields `&lt;` and not `<`.
    QTest::addRow("doubly encoded decodes once") << "a&amp;lt;b" << "a&lt;b";
    QTest::addRow("other numeric references stay") << "&#34;&#x27;&apos;" << "&#34;&#x27;&apos;";
    QTest::addRow("case-sensitive") << "&LT;&Amp;" << "&LT;&Amp;";
    QTest::addRow("unterminated") << "&lt &amp" << "&lt &amp";
    // Trace: the first two ampersands start no known entity and stay, `&lt;` becomes `<`, and the
    // lone trailing `;` stays, giving `&&<;`.
    QTest::addRow("ampersand runs") << "&&&lt;;" << "&&<;";
    QTest::addRow("nothing to do") << "plain" << "plain";
}

void TestMarkup::decodeEntities()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(decodeHTMLEntities(input), expected);
}

void TestMarkup::stripTags_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<bool>("decode");
    QTest::addColumn<QString>("expected");
    QTest::addRow("br") << "a<br>b" << true << true << "a\nb";
    QTest::addRow("br with space and slash") << "a<br />b<br/>c<br\t\n>d" << true << true << "a\nb\nc\nd";
    // Only lower-case `br` is a break; `BR` is removed like any other tag.
    QTest::addRow("upper-case BR is just a tag") << "a<BR>b" << true << true << "ab";
    QTest::addRow("br not converted") << "a<br>b" << false << true << "ab";
    // An opening `<` must be followed by at least one character before a `>` to count as a tag, so
    // a lone `<` and an empty `<>` both survive.
    QTest::addRow("lone < stays") << "a < b" << true << true << "a < b";
    QTest::addRow("empty pair stays") << "a <> b" << true << true << "a <> b";
    // Trace: everything from the first `<` through the first `>` is one tag, so `< b <>` goes and
    // leaves `a ` plus ` c`.
    QTest::addRow("a tag may hold a <") << "a < b <> c" << true << true << "a  c";
    QTest::addRow("a < b > c") << "a < b > c" << true << true << "a  c";
    QTest::addRow("tags across lines") << "x<span\nclass='a'>y</span>" << true << true << "xy";
    QTest::addRow("nested angle") << "a<<b>c" << true << true << "ac";
    // Decoding runs after stripping, so the decoded `<b>` text is not stripped again.
    QTest::addRow("decoded after stripping") << "&lt;b&gt;bold&lt;/b&gt;<i>!</i>" << true << true << "<b>bold</b>!";
    QTest::addRow("not decoded") << "&lt;b&gt;<i>x</i>" << false << false << "&lt;b&gt;x";
    // `<brx>` is not a break, and neither is `<br/ >`, because a space after the slash no longer
    // matches; both are dropped as tags.
    QTest::addRow("brx is no break") << "a<brx>b<br/ >c" << true << true << "abc";
}

void TestMarkup::stripTags()
{
    QFETCH(QString, input);
    QFETCH(bool, convert);
    QFETCH(bool, decode);
    QFETCH(QString, expected);
    QCOMPARE(stripHTMLTags(input, convert, decode), expected);
}

void TestMarkup::quotedArguments_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    const QString pair = QStringLiteral("('alice','world')");
    QTest::addRow("first") << pair << 0 << "alice";
    QTest::addRow("second") << pair << 1 << "world";
    // Any index outside the sections found gives an empty string.
    QTest::addRow("past the end") << pair << 2 << "";
    QTest::addRow("negative index") << pair << -1 << "";
    // A section ends only at the same quote kind that opened it, so the apostrophe is kept as
    // text.
    QTest::addRow("apostrophe inside double quotes") << "(\"Ann's\", 'x')" << 0 << "Ann's";
    QTest::addRow("after a section with the other quote") << "(\"Ann's\", 'x')" << 1 << "x";
    QTest::addRow("only quote never closed") << "('alice)" << 0 << "";
    // The unmatched double quote does not start a section, and the scan carries on to find `'b'`
    // as argument 0.
    QTest::addRow("unclosed quote is skipped") << "(\"a 'b' c" << 0 << "b";
    // An empty section still counts, so `b` is at index 1.
    QTest::addRow("empty section") << "('', 'b')" << 1 << "b";
    QTest::addRow("empty text") << "" << 0 << "";
}

void TestMarkup::quotedArguments()
{
    QFETCH(QString, input);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(quotedArgument(input, index), expected);
}

QTEST_APPLESS_MAIN(TestMarkup)
#include "TestMarkup.moc"
