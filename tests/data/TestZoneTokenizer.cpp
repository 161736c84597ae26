/*
 * Checks ZoneTokenizer output, rendered as kind(value)@line:column strings, over words, numbers,
 * strings, punctuation, section markers, script blocks and script attachments. Lines and columns
 * start at 1, and columns count grapheme clusters rather than code units. A plain forward scan of
 * script blocks serves as the reference for ScriptBlockIndex, which is compared with it from every
 * position of random texts. A text with hundreds of unclosed blocks then checks that the tokens
 * stay those of the forward scan. Token::description and Token::intValue are tested on hand-built
 * tokens.
 */
#include "data/ScriptBlockIndex.h"
#include "data/ZoneTokenizer.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// One token as kind(value)@line:column; the list joined by blanks.
QString render(const QList<Token>& tokens)
{
    QStringList parts;
    for (const Token& t : tokens)
        parts << QStringLiteral("%1(%2)@%3:%4").arg(tokenTypeName(t.type), t.value).arg(t.line).arg(t.column);
    return parts.join(u' ');
}

// The block scan written out plainly for ASCII text: where a block whose contents start
// at `p` closes, if it does.
std::optional<qsizetype> plainBlockClose(const QString& s, qsizetype p)
{
    // Positions here are plain QChar indexes, which match grapheme positions only for ASCII text,
    // so the random pieces are all ASCII.
    const qsizetype n = s.size();
    auto isLetter = [&](qsizetype i) { return i < n && s[i].isLetter(); };
    auto isWord = [&](qsizetype i) { return i < n && (s[i].isLetterOrNumber() || s[i] == u'_'); };
    // The depth starts at 1 because the caller's block is already open; each nested dilbegin
    // raises it and each dilend lowers it.
    int depth = 1;
    while (p < n && depth > 0) {
        // Quoted text is skipped whole, so a "dilend" inside quotes never closes a block; a
        // backslash also skips the character after it, so an escaped quote does not end the
        // string.
        if (s[p] == u'"') {
            ++p;
            while (p < n && s[p] != u'"')
                p += s[p] == u'\\' ? 2 : 1;
            // An unclosed string, or a backslash at the very end, can push p past n, so p is
            // clamped to the text's end.
            p = std::min(p + 1, n);
        } else if (isLetter(p)) {
            const qsizetype start = p;
            while (isWord(p))
                ++p;
            const QStringView word = QStringView(s).mid(start, p - start);
            if (word == QLatin1String("dilbegin")) {
                ++depth;
            } else if (word == QLatin1String("dilend")) {
                --depth;
                // A caret right after dilend belongs to the closing and is consumed with it.
                if (p < n && s[p] == u'^')
                    ++p;
            }
        } else {
            ++p;
        }
    }
    // The result is the index just past the closing dilend and any caret. For "a dilend b" from 0,
    // the word "dilend" ends at 8, the depth reaches 0, and 8 is returned; if the text runs out
    // first, the result is nullopt.
    return depth == 0 ? std::optional<qsizetype>(p) : std::nullopt;
}
} // namespace

class TestZoneTokenizer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokenize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // With empty input, the only token is eof at 1:1.
        QTest::addRow("empty") << QString() << QStringLiteral("eof()@1:1");
        // Blanks, "#", ".", a backslash, the newline and "*" yield no tokens, which puts eof at
        // 2:2.
        QTest::addRow("only skipped") << QStringLiteral(" # .\\\n*") << QStringLiteral("eof()@2:2");
        QTest::addRow("word position") << QStringLiteral("\n\n  title") << QStringLiteral("symbol(title)@3:3 eof()@3:8");
        QTest::addRow("punctuation") << QStringLiteral("{};,@/[]()")
                                     << QStringLiteral("lbrace({)@1:1 rbrace(})@1:2 semicolon(;)@1:3 comma(,)@1:4 at(@)@1:5 "
                                                       "slash(/)@1:6 lbracket([)@1:7 rbracket(])@1:8 lparen(()@1:9 "
                                                       "rparen())@1:10 eof()@1:11");
        QTest::addRow("escaped quotes") << QStringLiteral(R"("say \"hi\"")")
                                        << QStringLiteral(R"(string(say "hi")@1:1 eof()@1:13)");
        QTest::addRow("other backslashes stay") << QStringLiteral(R"("a\nb")") << QStringLiteral(R"(string(a\nb)@1:1 eof()@1:7)");
        QTest::addRow("backslash before closing quote") << QStringLiteral(R"("a\" b")")
                                                        << QStringLiteral(R"(string(a" b)@1:1 eof()@1:8)");
        QTest::addRow("string over lines") << QStringLiteral("\"a\nb\" x") << QStringLiteral("string(a\nb)@1:1 symbol(x)@2:4 eof()@2:5");
        QTest::addRow("unclosed string") << QStringLiteral("\"abc") << QStringLiteral("string(abc)@1:1 eof()@1:5");
        // A minus joins a number only when a digit follows right after it; before a blank or a
        // letter, the minus is dropped.
        QTest::addRow("negative") << QStringLiteral("-5") << QStringLiteral("number(-5)@1:1 eof()@1:3");
        QTest::addRow("minus apart") << QStringLiteral("- 5") << QStringLiteral("number(5)@1:3 eof()@1:4");
        QTest::addRow("minus letter") << QStringLiteral("-x") << QStringLiteral("symbol(x)@1:2 eof()@1:3");
        QTest::addRow("hex") << QStringLiteral("0x1f") << QStringLiteral("number(0x1f)@1:1 eof()@1:5");
        QTest::addRow("hex prefix only") << QStringLiteral("0X") << QStringLiteral("number(0X)@1:1 eof()@1:3");
        // After "0x" only hex digits are taken, so "0xZZ" splits into number(0x) and symbol(ZZ),
        // and an "x" after ordinary digits starts a new word.
        QTest::addRow("hex then word") << QStringLiteral("0xZZ") << QStringLiteral("number(0x)@1:1 symbol(ZZ)@1:3 eof()@1:5");
        QTest::addRow("x after digits") << QStringLiteral("10x5") << QStringLiteral("number(10)@1:1 symbol(x5)@1:3 eof()@1:5");
        QTest::addRow("negative hex") << QStringLiteral("-0x10") << QStringLiteral("number(-0x10)@1:1 eof()@1:6");
        QTest::addRow("leading zeros") << QStringLiteral("007") << QStringLiteral("number(007)@1:1 eof()@1:4");
        // There are no fractions: the dot is skipped, and "1.5" gives two numbers.
        QTest::addRow("no fraction") << QStringLiteral("1.5") << QStringLiteral("number(1)@1:1 number(5)@1:3 eof()@1:4");
        QTest::addRow("underscore word") << QStringLiteral("_id9") << QStringLiteral("symbol(_id9)@1:1 eof()@1:5");
        QTest::addRow("digits then word") << QStringLiteral("9abc") << QStringLiteral("number(9)@1:1 symbol(abc)@1:2 eof()@1:5");
        // A minus straight after a word starts a negative number, so "room-1" gives the word room
        // and the number -1.
        QTest::addRow("word then negative") << QStringLiteral("room-1") << QStringLiteral("symbol(room)@1:1 number(-1)@1:5 eof()@1:7");
        QTest::addRow("marker") << QStringLiteral("%rooms") << QStringLiteral("sectionMarker(%rooms)@1:1 eof()@1:7");
        // A marker takes only letters after "%", and a lone "%" is still a marker.
        QTest::addRow("marker then digit") << QStringLiteral("%end2") << QStringLiteral("sectionMarker(%end)@1:1 number(2)@1:5 eof()@1:6");
        QTest::addRow("lone marker") << QStringLiteral("% x") << QStringLiteral("sectionMarker(%)@1:1 symbol(x)@1:3 eof()@1:4");
        // Non-ASCII numeric characters form number tokens, although intValue later rejects
        // non-ASCII digits.
        QTest::addRow("vulgar fraction is a number") << QStringLiteral("\u00bd\u00b2") << QStringLiteral("number(\u00bd\u00b2)@1:1 eof()@1:3");
        // A letter with a combining mark is one column, so "y" sits at column 4. A two-code-point
        // flag is also one column and makes no token of its own. A quote carrying a combining mark
        // is not a string opener; it is skipped as a whole.
        QTest::addRow("combining mark is one column") << QStringLiteral("e\u0301x y")
                                                      << QStringLiteral("symbol(e\u0301x)@1:1 symbol(y)@1:4 eof()@1:5");
        QTest::addRow("flag is one column") << QStringLiteral("\U0001F1EB\U0001F1F7 a") << QStringLiteral("symbol(a)@1:3 eof()@1:4");
        QTest::addRow("quote with mark is no quote") << QStringLiteral("\"\u0301ab") << QStringLiteral("symbol(ab)@1:2 eof()@1:4");

        // A script block becomes one dilBlock token valued "dilblock" at column 1 of its line,
        // although "dilbegin" is indented there. The quoted "dilend" inside does not close it, and
        // line counting continues through the block, which puts y at 4:8.
        QTest::addRow("script block") << QStringLiteral("x\n  dilbegin foo();\ncode \"dilend\" more\ndilend y")
                                      << QStringLiteral("symbol(x)@1:1 dilBlock(dilblock)@2:1 symbol(y)@4:8 eof()@4:9");
        QTest::addRow("nested blocks") << QStringLiteral("dilbegin a dilbegin b dilend c dilend d")
                                       << QStringLiteral("dilBlock(dilblock)@1:1 symbol(d)@1:39 eof()@1:40");
        QTest::addRow("caret after dilend") << QStringLiteral("dilbegin dilend^x")
                                            << QStringLiteral("dilBlock(dilblock)@1:1 symbol(x)@1:17 eof()@1:18");
        QTest::addRow("escaped quote in block") << QStringLiteral(R"(dilbegin "a\" dilend" dilend z)")
                                                << QStringLiteral("dilBlock(dilblock)@1:1 symbol(z)@1:30 eof()@1:31");
        QTest::addRow("underscore then dilend closes") << QStringLiteral("dilbegin _dilend z")
                                                       << QStringLiteral("dilBlock(dilblock)@1:1 symbol(z)@1:18 eof()@1:19");
        // A block with no closing leaves "dilbegin" as a plain symbol, and the text after it is
        // tokenized normally; the block words are case-sensitive.
        QTest::addRow("dilend inside a word does not close") << QStringLiteral("dilbegin x_dilend")
                                                             << QStringLiteral("symbol(dilbegin)@1:1 symbol(x_dilend)@1:10 eof()@1:18");
        QTest::addRow("unclosed block") << QStringLiteral("dilbegin\n\"s\" 3")
                                        << QStringLiteral("symbol(dilbegin)@1:1 string(s)@2:1 number(3)@2:5 eof()@2:6");
        QTest::addRow("capitalised dilbegin is a word") << QStringLiteral("Dilbegin dilend")
                                                        << QStringLiteral("symbol(Dilbegin)@1:1 symbol(dilend)@1:10 eof()@1:16");

        // An attachment becomes one dilCopy token holding name@zone, placed at column 1 of its
        // line. Its parenthesised arguments are skipped, including nested parentheses and a quoted
        // ";" or ")". An attachment without a name gives an empty value.
        QTest::addRow("attachment with arguments") << QStringLiteral("  dilcopy sentinel@castle(1, \"a;b\");\ntitle")
                                                   << QStringLiteral("dilCopy(sentinel@castle)@1:1 symbol(title)@2:1 eof()@2:6");
        QTest::addRow("attachment without arguments") << QStringLiteral("dilcopy sentinel; x")
                                                      << QStringLiteral("dilCopy(sentinel)@1:1 symbol(x)@1:19 eof()@1:20");
        QTest::addRow("attachment without name") << QStringLiteral("dilcopy (1); x")
                                                 << QStringLiteral("dilCopy()@1:1 symbol(x)@1:14 eof()@1:15");
        QTest::addRow("attachment with empty zone") << QStringLiteral("dilcopy tide@ ;")
                                                    << QStringLiteral("dilCopy(tide@)@1:1 eof()@1:16");
        QTest::addRow("nested parentheses") << QStringLiteral("dilcopy a((\")\"), 2) junk;\nb")
                                            << QStringLiteral("dilCopy(a)@1:1 symbol(b)@2:1 eof()@2:2");
        // After the arguments, the attachment ends at a semicolon or at the end of the line.
        // Without arguments or a semicolon, it consumes the rest of the text, as the last row
        // shows.
        QTest::addRow("no semicolon after arguments") << QStringLiteral("dilcopy a(1) junk\nb")
                                                      << QStringLiteral("dilCopy(a)@1:1 symbol(b)@2:1 eof()@2:2");
        QTest::addRow("attachment eats the rest") << QStringLiteral("dilcopy a\ntitle \"x\"")
                                                  << QStringLiteral("dilCopy(a)@1:1 eof()@2:10");
    }

    void tokenize()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(render(ZoneTokenizer(input).tokenize()), expected);
    }

    // The one-pass index answers exactly as the forward scan does, from every position.
    void scriptBlockIndex()
    {
        // The pieces mix the block words, the caret form, quotes, backslashes and word characters
        // that can merge with their neighbours into longer words, so the random texts hit each
        // branch of the scan.
        const QStringList pieces { QStringLiteral("dilbegin"), QStringLiteral("dilend"), QStringLiteral("dilend^"), QStringLiteral("\""),
                                   QStringLiteral("\\"), QStringLiteral("^"), QStringLiteral(" "), QStringLiteral("x"),
                                   QStringLiteral("_"), QStringLiteral("9"), QStringLiteral("\n") };
        // A fixed seed makes every run generate the same 300 texts, so a failure can be reproduced
        // from the printed text and position.
        QRandomGenerator random(20261212);
        for (int round = 0; round < 300; ++round) {
            QString text;
            const int count = random.bounded(1, 40);
            for (int i = 0; i < count; ++i)
                text += pieces[random.bounded(int(pieces.size()))];
            const GraphemeBreaks breaks(text);
            const ScriptBlockIndex index(breaks);
            // Every start position is checked, including the one past the last character, where
            // both scans must report no closing.
            for (qsizetype p = 0; p <= text.size(); ++p)
                QVERIFY2(index.closingEnd(p) == plainBlockClose(text, p), qPrintable(QStringLiteral("%1 @%2").arg(text).arg(p)));
        }
    }

    // Past a few walks' worth of blocks that never close, the index takes over; the
    // tokens stay those of the forward scan.
    void manyUnclosedBlocks()
    {
        constexpr int kUnclosed = 400;
        QString text;
        for (int i = 0; i < kUnclosed; ++i)
            text += QStringLiteral("dilbegin\n");
        text += QStringLiteral("dilbegin a \"dilend\" dilbegin b dilend c dilend^ title\n\"x\"");
        const QList<Token> tokens = ZoneTokenizer(text).tokenize();
        // Each of the 400 unclosed "dilbegin" words becomes a symbol, followed by the block,
        // title, the string and eof, which makes 404 tokens.
        QCOMPARE(tokens.size(), kUnclosed + 4);
        for (int i = 0; i < kUnclosed; ++i)
            QCOMPARE(tokens[i].type, TokenType::symbol);
        QCOMPARE(tokens[kUnclosed - 1].line, kUnclosed);
        QCOMPARE(render(tokens.mid(kUnclosed)),
                 QStringLiteral("dilBlock(dilblock)@401:1 symbol(title)@401:49 string(x)@402:1 eof()@402:4"));
    }

    void description_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Strings are shown with quotes, eof as "EOF", and every other kind as kind(value).
        QTest::addRow("number") << int(TokenType::number) << QStringLiteral("42") << QStringLiteral("number(42)");
        QTest::addRow("string") << int(TokenType::string) << QStringLiteral("hi") << QStringLiteral("string(\"hi\")");
        QTest::addRow("marker") << int(TokenType::sectionMarker) << QStringLiteral("%rooms") << QStringLiteral("sectionMarker(%rooms)");
        QTest::addRow("eof") << int(TokenType::eof) << QString() << QStringLiteral("EOF");
        QTest::addRow("script") << int(TokenType::dilCopy) << QStringLiteral("a@b") << QStringLiteral("dilCopy(a@b)");
    }

    void description()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE((Token { TokenType(type), value, 1, 1 }.description()), expected);
    }

    void intValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("expected");
        // A plus sign and leading zeros are accepted. In hex the sign comes after "0x", so "0x-10"
        // gives -16 while "-0x10" is invalid. Both hex and decimal reach the qint64 limits exactly
        // and reject one step past them. An empty hex part, a word, non-ASCII digits and an empty
        // value are all invalid.
        QTest::addRow("plus") << QStringLiteral("+7") << true << qint64(7);
        QTest::addRow("leading zeros") << QStringLiteral("007") << true << qint64(7);
        QTest::addRow("hex") << QStringLiteral("0x1E") << true << qint64(30);
        QTest::addRow("hex with sign") << QStringLiteral("0x-10") << true << qint64(-16);
        QTest::addRow("hex max") << QStringLiteral("0x7fffffffffffffff") << true << std::numeric_limits<qint64>::max();
        QTest::addRow("hex overflow") << QStringLiteral("0x8000000000000000") << false << qint64(0);
        QTest::addRow("hex min") << QStringLiteral("0x-8000000000000000") << true << std::numeric_limits<qint64>::min();
        QTest::addRow("negative hex") << QStringLiteral("-0x10") << false << qint64(0);
        QTest::addRow("empty hex") << QStringLiteral("0x") << false << qint64(0);
        QTest::addRow("word") << QStringLiteral("abc") << false << qint64(0);
        QTest::addRow("overflow") << QStringLiteral("9223372036854775808") << false << qint64(0);
        QTest::addRow("min") << QStringLiteral("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
        QTest::addRow("non-ASCII digits") << QStringLiteral("\u0664\u0662") << false << qint64(0);
        QTest::addRow("empty") << QString() << false << qint64(0);
    }

    void intValue()
    {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QFETCH(qint64, expected);
        const std::optional<qint64> parsed = Token { TokenType::number, value, 1, 1 }.intValue();
        // The value is compared only for valid rows, where the optional holds one.
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, expected);
    }
};

QTEST_GUILESS_MAIN(TestZoneTokenizer)
#include "TestZoneTokenizer.moc"
