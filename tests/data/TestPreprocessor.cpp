#include "data/Preprocessor.h"

#include <QTest>

class TestPreprocessor final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stripComments_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("trailing line feed kept") << QStringLiteral("a\n") << QStringLiteral("a\n");
        // Only the comment text goes; the space before it and the line feed after it remain.
        QTest::addRow("line comment") << QStringLiteral("a // c\nb") << QStringLiteral("a \nb");
        QTest::addRow("line comment at end") << QStringLiteral("a //c") << QStringLiteral("a ");
        // The block spans three lines, so it leaves its two line feeds behind.
        QTest::addRow("block over three lines") << QStringLiteral("a/* 1\n2\n3 */b") << QStringLiteral("a\n\nb");
        // An unclosed block runs to the end of the input and still keeps its line feeds.
        QTest::addRow("unclosed block") << QStringLiteral("a/*\n*\n") << QStringLiteral("a\n\n");
        QTest::addRow("blocks do not nest") << QStringLiteral("/* /* */ x */") << QStringLiteral(" x */");
        QTest::addRow("star slash right after opening") << QStringLiteral("/*/ x */y") << QStringLiteral("y");
        QTest::addRow("markers inside a string") << QStringLiteral("\"// /* x */\" y") << QStringLiteral("\"// /* x */\" y");
        // The backslash escapes the first inner quote, so the string runs on to the next quote.
        // Only the comment after it is removed.
        QTest::addRow("escaped quote stays in the string") << QStringLiteral("\"a\\\" // b\" // c")
                                                           << QStringLiteral("\"a\\\" // b\" ");
        // Outside a string a backslash-quote opens nothing, so the // after it still starts a
        // comment.
        QTest::addRow("escaped quote outside opens nothing") << QStringLiteral("\\\" // c") << QStringLiteral("\\\" ");
        // A quote right after a backslash counts as escaped even when that backslash itself
        // follows another. The string therefore runs to the last quote, and the // inside it is
        // kept.
        QTest::addRow("two backslashes still escape") << QStringLiteral("\"a\\\\\" // b\"") << QStringLiteral("\"a\\\\\" // b\"");
        // Strings may span line feeds, so the // on the second line is still inside the string.
        QTest::addRow("string over lines") << QStringLiteral("\"a\n//b\" //c") << QStringLiteral("\"a\n//b\" ");
        // A quote carrying a combining mark is one grapheme and does not open a string.
        QTest::addRow("quote with a mark opens nothing") << QStringLiteral("\"\u0301 // c") << QStringLiteral("\"\u0301 ");
        QTest::addRow("backslash with a mark escapes nothing") << QStringLiteral("\"a\\\u0301\" // c") << QStringLiteral("\"a\\\u0301\" ");
    }

    void stripComments()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(::stripComments(input), expected);
    }

    // Directive lines and excluded lines both become empty lines. For example, "#ifndef
    // X\na\n#else\nb\n#endif" gives blank, a, blank, blank, blank.
    void process_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("trailing line feed kept") << QStringLiteral("a\n") << QStringLiteral("a\n");
        // X was never defined, so the #ifdef branch is dropped.
        QTest::addRow("undefined ifdef excludes") << QStringLiteral("#ifdef X\na\nb\n#endif\nc")
                                                  << QStringLiteral("\n\n\n\nc");
        QTest::addRow("ifndef with else") << QStringLiteral("#ifndef X\na\n#else\nb\n#endif")
                                          << QStringLiteral("\na\n\n\n");
        QTest::addRow("define then ifdef, undef then ifdef")
            << QStringLiteral("#define X\n#ifdef X\na\n#endif\n#undef X\n#ifdef X\nb\n#endif")
            << QStringLiteral("\n\na\n\n\n\n\n");
        // #if is not evaluated: its first branch is taken whatever follows it, even 0.
        QTest::addRow("if 0 keeps its branch") << QStringLiteral("#if 0\na\n#else\nb\n#endif") << QStringLiteral("\na\n\n\n");
        // #elif is taken when no earlier branch was, again without reading its condition. #else is
        // then skipped.
        QTest::addRow("elif taken once") << QStringLiteral("#ifdef X\na\n#elif whatever\nb\n#else\nc\n#endif")
                                         << QStringLiteral("\n\n\nb\n\n\n");
        // Inside a dropped branch the nested #ifndef Y is not taken either, so a, b and c all
        // vanish.
        QTest::addRow("nested inside an excluded branch")
            << QStringLiteral("#ifdef X\n#ifndef Y\na\n#else\nb\n#endif\nc\n#endif\nd")
            << QStringLiteral("\n\n\n\n\n\n\n\nd");
        // Unbalanced input is passed through with only its directives blanked, so both branches
        // appear.
        QTest::addRow("unclosed ifdef emits everything") << QStringLiteral("#ifdef X\na\n#else\nb")
                                                          << QStringLiteral("\na\n\nb");
        // One #endif too many also makes the input unbalanced, so a is emitted although X is
        // undefined.
        QTest::addRow("extra endif emits everything") << QStringLiteral("#ifdef X\na\n#endif\n#endif\nb")
                                                       << QStringLiteral("\na\n\n\nb");
        QTest::addRow("stray else and endif") << QStringLiteral("#else\na\n#endif") << QStringLiteral("\na\n");
        // Directives may be indented with spaces and tabs; ordinary lines keep their own leading
        // and trailing blanks.
        QTest::addRow("indented directives") << QStringLiteral("  \t#ifdef X\n  a\n\t#endif\n  b ")
                                             << QStringLiteral("\n\n\n  b ");
        // The backslash and line feed become one space, so "a " and "b" join into "a  b".
        QTest::addRow("backslash continuation") << QStringLiteral("a \\\nb\nc") << QStringLiteral("a  b\nc");
        // The continued #define spans two physical lines but gives one empty output line, and X
        // counts as defined.
        QTest::addRow("continued directive") << QStringLiteral("#define X \\\n1\n#ifdef X\na\n#endif")
                                             << QStringLiteral("\n\na\n");
        QTest::addRow("string over lines in excluded region") << QStringLiteral("#ifdef X\nt \"a\nb\"\n#endif\nc")
                                                              << QStringLiteral("\n\n\n\nc");
        // Inside a string that spans lines, #ifdef X is string text, not a directive, and is
        // emitted.
        QTest::addRow("string over lines emitted") << QStringLiteral("t \"a\n#ifdef X\"\nc")
                                                   << QStringLiteral("t \"a\n#ifdef X\"\nc");
        // #include is blanked, not expanded.
        QTest::addRow("include leaves an empty line") << QStringLiteral("#include \"x.h\"\na") << QStringLiteral("\na");
        // #definition does not begin with #define, so it is plain text. Nothing is defined, and
        // the #ifdef ition branch drops x.
        QTest::addRow("definition is no define") << QStringLiteral("#definition A\n#ifdef ition\nx\n#endif")
                                                 << QStringLiteral("#definition A\n\n\n");
        // The directive word must follow the # directly; with a space between them the line is
        // plain text.
        QTest::addRow("hash apart is no directive") << QStringLiteral("# define X") << QStringLiteral("# define X");
        // Directive names match as prefixes, so #ifx acts as #if and #elsewhere as #else.
        QTest::addRow("ifx counts as if") << QStringLiteral("#ifx\na\n#elsewhere\nb\n#endif") << QStringLiteral("\na\n\n\n");
        // A #define inside a dropped branch is ignored, so Y stays undefined.
        QTest::addRow("directives inside excluded branch do nothing")
            << QStringLiteral("#ifdef X\n#define Y\n#endif\n#ifdef Y\na\n#endif")
            << QStringLiteral("\n\n\n\n\n");
        QTest::addRow("if with combining mark is no directive") << QStringLiteral("#if\u0301\na") << QStringLiteral("#if\u0301\na");
    }

    void process()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Each row gets a fresh Preprocessor, so no definition carries over from another row.
        Preprocessor preprocessor;
        QCOMPARE(preprocessor.process(input), expected);
    }

    // Directives are prefixes with no word boundary: "#defineition A" defines "ition".
    void definePrefix_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("replacement");
        // The name is the first word after the directive; the rest, trimmed, is the replacement.
        QTest::addRow("plain") << QStringLiteral("#define NAME value here ") << QStringLiteral("NAME") << QStringLiteral("value here");
        QTest::addRow("no value") << QStringLiteral("#define NAME") << QStringLiteral("NAME") << QString();
        // A macro with parameters is recorded under its name with an empty replacement.
        QTest::addRow("parameters") << QStringLiteral("#define F(a) a+1") << QStringLiteral("F") << QString();
        QTest::addRow("prefix without boundary") << QStringLiteral("#defineition A") << QStringLiteral("ition") << QStringLiteral("A");
        QTest::addRow("tab separated") << QStringLiteral("#define\tT\t 2") << QStringLiteral("T") << QStringLiteral("2");
    }

    void definePrefix()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, replacement);
        Preprocessor preprocessor;
        preprocessor.process(line);
        QCOMPARE(preprocessor.userMacros().size(), 1);
        // The <missing> default tells a name that was never recorded apart from one with an empty
        // replacement.
        QCOMPARE(preprocessor.userMacros().value(name, QStringLiteral("<missing>")), replacement);
    }

    void defineWithoutName()
    {
        Preprocessor preprocessor;
        // A #define with no name, with only blanks, or starting with a parenthesis records
        // nothing.
        preprocessor.process(QStringLiteral("#define\n#define   \n#define (x) y"));
        QVERIFY(preprocessor.userMacros().isEmpty());
    }

    void joinLines()
    {
        // Each backslash and line feed becomes a space, and a trailing line feed yields a final
        // empty element.
        QCOMPARE(Preprocessor::joinLines(QStringLiteral("a\\\nb\\\nc\nd\n")),
                 (QStringList { QStringLiteral("a b c"), QStringLiteral("d"), QString() }));
        // A line feed inside an open string does not end the line; it stays inside the element.
        QCOMPARE(Preprocessor::joinLines(QStringLiteral("x \"open\nstill\" y\nz")),
                 (QStringList { QStringLiteral("x \"open\nstill\" y"), QStringLiteral("z") }));
        // A backslash carrying a combining mark continues nothing.
        QCOMPARE(Preprocessor::joinLines(QStringLiteral("a\\\u0301\nb")), (QStringList { QStringLiteral("a\\\u0301"), QStringLiteral("b") }));
        // Continuations and a string spanning lines combine into a single element.
        QCOMPARE(Preprocessor::joinLines(QStringLiteral("a\\\nb\\\n\"c\nd\"")), QStringList { QStringLiteral("a b \"c\nd\"") });
        // A backslash on the last line is dropped even with nothing to join.
        QCOMPARE(Preprocessor::joinLines(QStringLiteral("a\\")), QStringList { QStringLiteral("a") });
    }

    void macroName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // macroName returns the second blank-separated word, treating a run of blanks as one
        // separator.
        QTest::addRow("second word") << QStringLiteral("#ifdef  NAME rest") << QStringLiteral("NAME");
        QTest::addRow("single word") << QStringLiteral("#ifdef") << QString();
        // With no blank after the directive there is no second word, so the name is empty.
        QTest::addRow("glued") << QStringLiteral("#ifdefNAME") << QString();
        QTest::addRow("tab") << QStringLiteral("#undef\tN") << QStringLiteral("N");
    }

    void macroName()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(Preprocessor::macroName(line), expected);
    }

    void isBalanced()
    {
        // Depth rises on #if-family lines and falls on #endif, whatever their leading blanks,
        // while #else leaves it unchanged. Depth here goes 1, 2, 1, 1, 0.
        QVERIFY(Preprocessor::isBalanced({ QStringLiteral("#if 1"), QStringLiteral(" #ifdef A"), QStringLiteral("#endif"),
                                           QStringLiteral("#else"), QStringLiteral("\t#endif") }));
        // Depth drops below zero at the first line, so the input fails even though it ends at
        // zero.
        QVERIFY(!Preprocessor::isBalanced({ QStringLiteral("#endif"), QStringLiteral("#if 1") }));
        QVERIFY(!Preprocessor::isBalanced({ QStringLiteral("#ifndef A") }));
    }
};

QTEST_GUILESS_MAIN(TestPreprocessor)
#include "TestPreprocessor.moc"
