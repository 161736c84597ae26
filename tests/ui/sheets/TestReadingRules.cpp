/*
 * Table-driven checks of readingrules, the functions behind the reading sheet that need no
 * widgets, which is why the test uses QTEST_GUILESS_MAIN. They cover finding a "read chapter N"
 * command in a line, taking a command after a ">" mark, splitting page text into lines with tabs
 * expanded, choosing which commands keep the sheet open, and choosing how a session phase is
 * shown. Results are compared through value_or(QString()), so an empty expected string means no
 * command was found.
 */
#include "ui/sheets/ReadingRules.h"

#include "ReadingSamples.h"

#include <QTest>

using readingrules::CardView;

class TestReadingRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Accepted: "chapter" in any case, then spaces or a tab, then digits or a number word that
    // stands alone. "007" gives 7, and only the first mention counts. Rejected: the plural, digits
    // or a word joined to further letters, "eleven", a line without a number, and digits too many
    // to fit an integer.
    void chapterCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command");
        QTest::addRow("digits") << "Chapter 3  The Iron Road" << "read chapter 3";
        QTest::addRow("leading zeros") << "see chapter 007" << "read chapter 7";
        QTest::addRow("word one") << "chapter one: the founding" << "read chapter 1";
        QTest::addRow("word ten") << "Chapter Ten" << "read chapter 10";
        QTest::addRow("upper case") << "CHAPTER 12" << "read chapter 12";
        QTest::addRow("tab before number") << "chapter\t5" << "read chapter 5";
        QTest::addRow("first mention wins") << "chapter 2, then chapter 4" << "read chapter 2";
        QTest::addRow("eleven is no word of the table") << "chapter eleven" << "";
        QTest::addRow("plural") << "chapters 3" << "";
        QTest::addRow("word glued to more letters") << "chapter tenth" << "";
        QTest::addRow("digits glued to letters") << "chapter 12a" << "";
        QTest::addRow("no number") << "the last chapter" << "";
        QTest::addRow("too large for an integer") << "chapter 99999999999999999999" << "";
        QTest::addRow("empty") << "" << "";
    }
    void chapterCommands()
    {
        QFETCH(QString, line);
        QFETCH(QString, command);
        // value_or turns a missing result into an empty string, matching the "" rows.
        QCOMPARE(readingrules::chapterCommand(line).value_or(QString()), command);
    }

    // promptCommand takes the text after a ">" that starts the line, ignoring leading spaces. It
    // cuts at a bracketed remark or at a wide gap: the two spaces in "ring  bell" stay, but the
    // four before "Hand over the fare" end the command. A remark right after the mark is kept
    // whole. lineCommand uses the prompt when there is one and otherwise the chapter rule, so
    // "chapter 2" behind a mark stays as written.
    void promptCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("lineCommand");
        QTest::addRow("bare") << "> look" << "look" << "look";
        QTest::addRow("indented") << "   >   open gate" << "open gate" << "open gate";
        QTest::addRow("remark cut") << "> read chapter 1 (to begin)" << "read chapter 1" << "read chapter 1";
        QTest::addRow("gap cut") << "> pay ferryman    Hand over the fare" << "pay ferryman" << "pay ferryman";
        QTest::addRow("remark before gap") << "> ring  bell (loudly)" << "ring  bell" << "ring  bell";
        QTest::addRow("nothing after the mark falls back to chapters") << ">   " << "" << "";
        QTest::addRow("a remark right after the mark is the command") << "> (chapter 2)" << "(chapter 2)" << "(chapter 2)";
        QTest::addRow("the prompt wins over the chapter it names") << ">  \tchapter 2" << "chapter 2" << "chapter 2";
        QTest::addRow("no mark") << "look >" << "" << "";
        QTest::addRow("chapter line") << "Chapter two" << "" << "read chapter 2";
    }
    void promptCommands()
    {
        QFETCH(QString, line);
        QFETCH(QString, prompt);
        QFETCH(QString, lineCommand);
        QCOMPARE(readingrules::promptCommand(line).value_or(QString()), prompt);
        QCOMPARE(readingrules::lineCommand(line).value_or(QString()), lineCommand);
    }

    // Splits on "\n", keeping empty lines, and expands each tab to the next multiple of 8 columns.
    // "abc" ends at column 3, so its tab adds 5 spaces; after 8 characters a tab adds a full 8.
    // Columns count characters, so a two-code-unit character takes one column and its tab adds 7
    // spaces.
    void pageLinesExpandTabs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("empty text is one empty line") << "" << QStringList {""};
        QTest::addRow("final newline gives a final empty line") << "a\n" << QStringList {"a", ""};
        QTest::addRow("tab after three characters") << "abc\tx" << QStringList {"abc     x"};
        QTest::addRow("tab at column eight") << "12345678\tx" << QStringList {"12345678        x"};
        QTest::addRow("tab at the start") << "\tx" << QStringList {"        x"};
        QTest::addRow("a character of two code units counts once")
            << QStringLiteral("\U0001F56F\tx") << QStringList {QStringLiteral("\U0001F56F       x")};
        QTest::addRow("lines without tabs stay") << "  a  \n\nb" << QStringList {"  a  ", "", "b"};
    }
    void pageLinesExpandTabs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(readingrules::pageLines(text), lines);
    }

    // True only when the first word, after leading spaces and in any case, is exactly "read". A
    // later "read", "reading", an empty command and spaces alone are all false.
    void readCommandsKeepTheSheet_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("keeps");
        QTest::addRow("read chapter") << "read chapter 2" << true;
        QTest::addRow("upper case") << "READ book" << true;
        QTest::addRow("leading spaces") << "   read  page" << true;
        QTest::addRow("read alone") << "read" << true;
        QTest::addRow("another verb") << "look" << false;
        QTest::addRow("read as a later word") << "look read" << false;
        QTest::addRow("reading is not read") << "reading" << false;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("only spaces") << "   " << false;
    }
    void readCommandsKeepTheSheet()
    {
        QFETCH(QString, command);
        QFETCH(bool, keeps);
        QCOMPARE(readingrules::keepsSheetOpen(command), keeps);
    }

    // Content counts as blank when nothing remains once tags, brace codes and whitespace are
    // removed; an empty pre block is blank too. Any chapter reference sends the card to the page
    // view, even beside a sign block. Structured blocks without chapters give the native view, and
    // prose alone gives the page.
    void cardViews_data()
    {
        QTest::addColumn<SessionPhase>("phase");
        QTest::addColumn<CardView>("view");
        QTest::addRow("loading") << SessionPhase::loading() << CardView::loading;
        QTest::addRow("error") << SessionPhase::error() << CardView::error;
        QTest::addRow("empty text") << SessionPhase::content("") << CardView::blank;
        QTest::addRow("only tags, codes and space")
            << SessionPhase::content("<div class=\"cy\"> </div>{cr}{/}\n<br>\t") << CardView::blank;
        QTest::addRow("an empty pre block") << SessionPhase::content("<pre>\n\n</pre>") << CardView::blank;
        QTest::addRow("sign") << SessionPhase::content(readingsamples::kSign) << CardView::native;
        QTest::addRow("prose and structured blocks") << SessionPhase::content(readingsamples::kNotice)
                                                    << CardView::native;
        QTest::addRow("contents with chapters") << SessionPhase::content(readingsamples::kContents) << CardView::page;
        QTest::addRow("a chapter in another block beats the sign")
            << SessionPhase::content(readingsamples::kSignAndChapter) << CardView::page;
        QTest::addRow("plain prose") << SessionPhase::content("The ink has run, but a few words remain.")
                                     << CardView::page;
        QTest::addRow("prose block only") << SessionPhase::content("<pre>It was a dark night.\nThe wind howled.</pre>")
                                          << CardView::page;
    }
    void cardViews()
    {
        QFETCH(SessionPhase, phase);
        QFETCH(CardView, view);
        const readingrules::Content content = readingrules::content(phase);
        QCOMPARE(content.view, view);
        // Pieces are filled only for the native view and are empty for every other view.
        QCOMPARE(content.pieces.isEmpty(), view != CardView::native);
    }

    // The page shows the whole plain text: its mark-up removed, nothing trimmed inside.
    void pageKeepsThePlainText()
    {
        // Uses the contents sample, whose plain text feeds the page view.
        const readingrules::Content content = readingrules::content(SessionPhase::content(readingsamples::kContents));
        const QStringList lines = readingrules::pageLines(content.plainText);
        QCOMPARE(lines.first(), QStringLiteral("THE ANNALS OF KARNHOLD"));
        QVERIFY(lines.contains(QStringLiteral("Kept by the archivist")));
        // The final prompt line keeps its remark and its double space intact in the page text.
        QCOMPARE(lines.last(), QStringLiteral("> read chapter 1  (to begin at the beginning)"));
        QStringList commands;
        for (const QString& line : lines)
            commands << readingrules::lineCommand(line).value_or(QString());
        // Lines without a command gave empty strings; removing them leaves the commands found, in
        // line order. The last "read chapter 1" comes from the final prompt line checked above.
        commands.removeAll(QString());
        QCOMPARE(commands, QStringList({"read chapter 1", "read chapter 2", "read chapter 3", "read chapter 1"}));
    }

    void nativeLayoutNeedsAStructuredBlock()
    {
        // Neither an empty piece list nor rich-text prose alone is enough, so native layout needs
        // at least one structured piece.
        QVERIFY(!readingrules::prefersNativeLayout({}));
        QVERIFY(!readingrules::prefersNativeLayout({PreformattedContent::Piece::richText("only prose")}));
        // The number-word table holds exactly ten words, which is why "chapter eleven" finds no
        // command.
        QCOMPARE(readingrules::chapterNumberWords().size(), 10);
        QCOMPARE(readingrules::chapterNumberWords().value("seven"), 7);
    }
};

QTEST_GUILESS_MAIN(TestReadingRules)
#include "TestReadingRules.moc"
