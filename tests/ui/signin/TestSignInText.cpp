/*
 * Table-driven checks of the sign-in text helpers, each a pure function over QString. They cover
 * which server text looks like a menu, how markup becomes visible or help text and how the
 * password-toggle scripts are removed. They also cover log snippets and character-safe truncation,
 * trimming gathered text to a byte budget, and joining a new message onto what was gathered.
 */
#include "ui/signin/SignInText.h"

#include <QTest>

// The text rules behind notices, help, server menus and the password call.
class TestSignInText final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looksLikeServerMenu_data();
    void looksLikeServerMenu();
    void visibleText_data();
    void visibleText();
    void helpText();
    void withoutPasswordCall_data();
    void withoutPasswordCall();
    void snippets();
    void newestLines_data();
    void newestLines();
    void appendedServerTextStartsALine();
    void appendedServerTextAddsNoBlankLine_data();
    void appendedServerTextAddsNoBlankLine();
};

void TestSignInText::looksLikeServerMenu_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("menu");

    // A menu line starts the text or follows a break tag or a line feed, may have white space or
    // tags before the key, and has a one-character ASCII letter or digit key. A ")" follows the
    // key, then a space or no-break space, then text.
    QTest::addRow("first line") << QStringLiteral("1) Enter the game") << true;
    QTest::addRow("letter key after a break tag") << QStringLiteral("Choose:<br/>  a) Play") << true;
    QTest::addRow("key after a line feed") << QStringLiteral("Choose:\n\tZ)\u00A0Quit") << true;
    QTest::addRow("tags around the key") << QStringLiteral("Choose:<br><b>2)</b> Read") << true;
    QTest::addRow("two-character key") << QStringLiteral("Choose:<br>12) Play") << false;
    QTest::addRow("no space after the parenthesis") << QStringLiteral("Choose:<br>a)Play") << false;
    QTest::addRow("only white space after it") << QStringLiteral("Choose:<br>a)  \n") << false;
    QTest::addRow("key in the middle of a line") << QStringLiteral("Choose one: a) Play") << false;
    QTest::addRow("non-ASCII key") << QStringLiteral("Choose:<br>\u00E9) Play") << false;
    // A lone carriage return does not begin a new line, so the key after it sits mid-line.
    QTest::addRow("a CR does not start a line") << QStringLiteral("Choose:\ra) Play") << false;
}

void TestSignInText::looksLikeServerMenu()
{
    QFETCH(QString, raw);
    QFETCH(bool, menu);
    QCOMPARE(signin::looksLikeServerMenu(raw), menu);
}

void TestSignInText::visibleText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("visible");

    // Tags and surrounding white space go; the text between tags stays.
    QTest::addRow("tags and ends") << QStringLiteral(" \n<p>Hello <b>there</b></p>\r\n") << QStringLiteral("Hello there");
    // A script element on one line is removed with its content, whatever the letter case or
    // attributes.
    QTest::addRow("script in any case")
        << QStringLiteral("<SCRIPT type='x'>PasswordOn('a')</Script>Hi") << QStringLiteral("Hi");
    // A script spanning lines loses only its tags; its content stays.
    QTest::addRow("script over lines stays, its tags go")
        << QStringLiteral("<script>a\nb</script>") << QStringLiteral("a\nb");
    QTest::addRow("nothing visible") << QStringLiteral("<script>x()</script><br/>") << QString();
}

void TestSignInText::visibleText()
{
    QFETCH(QString, raw);
    QFETCH(QString, visible);
    QCOMPARE(signin::visibleText(raw), visible);
}

void TestSignInText::helpText()
{
    // Break tags of any form become line feeds, a no-break space entity becomes a space, other
    // tags go, "&amp;" is left as is, and the ends are trimmed.
    QCOMPARE(signin::helpText(QStringLiteral("<br>  Elves&nbsp;live long.<br />They <i>sing</i>.&amp;<br/> ")),
             QStringLiteral("Elves live long.\nThey sing.&amp;"));
}

void TestSignInText::withoutPasswordCall_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("rest");

    // Only a lowercase script tag without attributes whose body is a PasswordOn or PasswordOff
    // call is removed, every time it occurs.
    QTest::addRow("call off") << QStringLiteral("<script>PasswordOff('Ann','L')</script>Welcome")
                              << QStringLiteral("Welcome");
    QTest::addRow("call on, twice")
        << QStringLiteral("a<script> PasswordOn() </script>b<script>PasswordOff()</script>c") << QStringLiteral("abc");
    QTest::addRow("other script stays") << QStringLiteral("<script>init()</script>x")
                                        << QStringLiteral("<script>init()</script>x");
    QTest::addRow("script with attributes stays")
        << QStringLiteral("<script type='t'>PasswordOff()</script>") << QStringLiteral("<script type='t'>PasswordOff()</script>");
    QTest::addRow("call outside a script stays") << QStringLiteral("PasswordOff('Ann')") << QStringLiteral("PasswordOff('Ann')");
    QTest::addRow("letter case matters") << QStringLiteral("<SCRIPT>PasswordOff()</SCRIPT>")
                                         << QStringLiteral("<SCRIPT>PasswordOff()</SCRIPT>");
}

void TestSignInText::withoutPasswordCall()
{
    QFETCH(QString, raw);
    QFETCH(QString, rest);
    QCOMPARE(signin::withoutPasswordCall(raw), rest);
}

void TestSignInText::snippets()
{
    // A line feed becomes the two characters backslash and n, while a carriage return is kept.
    QCOMPARE(signin::logSnippet(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\\nb\r\\nc"));
    // Snippets are cut to 200 characters.
    QCOMPARE(signin::logSnippet(QString(300, QLatin1Char('x'))), QString(200, QLatin1Char('x')));
    // Characters, not code units: a flag is one character of two code points.
    const QString flag = QStringLiteral("\U0001F1EC\U0001F1E7");
    // A flag of two regional-indicator code points counts as one character, so 2 keeps two whole
    // flags.
    QCOMPARE(signin::leftCharacters(flag + flag + QStringLiteral("x"), 2), flag + flag);
    // Asking for more characters than exist returns the whole text; asking for 0 returns an empty
    // string.
    QCOMPARE(signin::leftCharacters(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    QCOMPARE(signin::leftCharacters(QStringLiteral("abc"), 0), QString());
}

// Only the newest part of a text is kept, from a whole line on where the kept part
// has a line break, and never from the middle of a tag or of a surrogate pair.
void TestSignInText::newestLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("kept");

    QTest::addRow("short enough") << QStringLiteral("a\nb") << 8 << QStringLiteral("a\nb");
    // maxBytes counts UTF-16 bytes, two per code unit. Here 24 bytes keep "second\nthird", and
    // everything up to the first break in that part is dropped, leaving "third".
    QTest::addRow("from the line after the cut") << QStringLiteral("first line\nsecond\nthird") << 24
                                                  << QStringLiteral("third");
    // 26 bytes keep "ne<br/>2) Two"; the break tag counts as a line break, so "2) Two" remains.
    QTest::addRow("break tag") << QStringLiteral("xx<br>1) One<br/>2) Two") << 26 << QStringLiteral("2) Two");
    // The kept "line\n" has its only break at the very end, so nothing after it would be left and
    // the line is kept.
    QTest::addRow("break at the very end keeps the line")
        << QStringLiteral("a long line\n") << 10 << QStringLiteral("line\n");
    // The last 15 characters begin inside the opening tag, so the kept part starts after that
    // tag's ">".
    QTest::addRow("tag cut in two") << QStringLiteral("<b class='x'>bold</b> text") << 30
                                    << QStringLiteral("bold</b> text");
    // 6 bytes keep three code units starting with a lone low surrogate, which is dropped to leave
    // "cd".
    QTest::addRow("surrogate pair not split")
        << QStringLiteral("ab\U0001F600cd") << 6 << QStringLiteral("cd");
    QTest::addRow("surrogate pair kept whole")
        << QStringLiteral("ab\U0001F600cd") << 8 << QStringLiteral("\U0001F600cd");
}

void TestSignInText::newestLines()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, kept);
    QCOMPARE(signin::newestLines(text, maxBytes), kept);
}

void TestSignInText::appendedServerTextStartsALine()
{
    // An empty gathered text takes the new message as it is; otherwise a line feed joins the two.
    QCOMPARE(signin::appendedServerText(QString(), QStringLiteral("Hello")), QStringLiteral("Hello"));
    QCOMPARE(signin::appendedServerText(QStringLiteral("X) Exit"), QStringLiteral("The crier adds: more news.")),
             QStringLiteral("X) Exit\nThe crier adds: more news."));

    // A long run of messages keeps the newest 64 KiB, starting with a whole line.
    QString gathered;
    // 2000 numbered notices exceed the budget several times over, so older lines must be trimmed.
    for (int n = 1; n <= 2000; ++n)
        gathered = signin::appendedServerText(gathered, QStringLiteral("%1) Notice number %1").arg(n));
    QVERIFY(gathered.size() * qsizetype(sizeof(QChar)) <= signin::kMaxGatheredBytes);
    // The trimmed text stays within 64 bytes of the budget, so trimming drops no more than about
    // one line.
    QVERIFY(gathered.size() * qsizetype(sizeof(QChar)) > signin::kMaxGatheredBytes - 64);
    QVERIFY(gathered.endsWith(QStringLiteral("\n2000) Notice number 2000")));
    // The first kept line rebuilds from its own number, so it is a whole notice, not the tail of
    // one.
    const QString first = gathered.section(QLatin1Char('\n'), 0, 0);
    const int number = first.section(QLatin1Char(')'), 0, 0).toInt();
    QCOMPARE(first, QStringLiteral("%1) Notice number %1").arg(number));

    QString help;
    // Help lines are each appended with a trailing line feed, and the trimmed help also starts at
    // a whole line.
    for (int n = 1; n <= 4000; ++n)
        help = signin::appendedHelpText(help, QStringLiteral("Help line %1").arg(n));
    QVERIFY(help.size() * qsizetype(sizeof(QChar)) <= signin::kMaxGatheredBytes);
    QVERIFY(help.endsWith(QStringLiteral("\nHelp line 4000\n")));
    QVERIFY(help.startsWith(QStringLiteral("Help line ")));
}

void TestSignInText::appendedServerTextAddsNoBlankLine_data()
{
    QTest::addColumn<QString>("gathered");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("joined");

    // A line feed is added only when the gathered text does not end with a break (a break tag or a
    // line feed, possibly followed by spaces) and the new text does not begin with one (possibly
    // after spaces or tabs).
    QTest::addRow("neither breaks") << "X) Exit" << "Make your choice: " << "X) Exit\nMake your choice: ";
    QTest::addRow("break tag at the end") << "1) Enter the game<br>" << "Make your choice: "
                                          << "1) Enter the game<br>Make your choice: ";
    QTest::addRow("self-closing tag and spaces at the end")
        << "1) Enter the game<br />  " << "Make your choice: " << "1) Enter the game<br />  Make your choice: ";
    QTest::addRow("line feed at the end") << "1) Enter the game\n" << "Make your choice: "
                                          << "1) Enter the game\nMake your choice: ";
    QTest::addRow("carriage return and line feed at the end")
        << "1) Enter the game\r\n" << "Make your choice: " << "1) Enter the game\r\nMake your choice: ";
    QTest::addRow("break tag at the start") << "1) Enter the game" << "<br>Make your choice: "
                                            << "1) Enter the game<br>Make your choice: ";
    QTest::addRow("line feed after spaces at the start")
        << "1) Enter the game" << " \t\nMake" << "1) Enter the game \t\nMake";
    QTest::addRow("line feed at the start") << "1) Enter the game" << "\nMake your choice: "
                                            << "1) Enter the game\nMake your choice: ";
    QTest::addRow("breaks on both sides") << "1) Enter the game<br>" << "<br/>Make your choice: "
                                          << "1) Enter the game<br><br/>Make your choice: ";
    // A break inside the text, or a tag that only starts like one, is no break at the edge.
    QTest::addRow("break inside only") << "a<br>b" << "c<br>d" << "a<br>b\nc<br>d";
    // A bold tag at the start is not a break, so a line feed is still added.
    QTest::addRow("bold tag at the start") << "1) Enter" << "<b>Make</b>" << "1) Enter\n<b>Make</b>";
    QTest::addRow("break tag lookalike") << "1) Enter<brr>" << "Make" << "1) Enter<brr>\nMake";
}

// Each message starts a line of its own, but the join adds no second break where the
// server already ended or began one ("…Enter the game<br>" then "Make your choice: ").
void TestSignInText::appendedServerTextAddsNoBlankLine()
{
    QFETCH(QString, gathered);
    QFETCH(QString, raw);
    QFETCH(QString, joined);
    QCOMPARE(signin::appendedServerText(gathered, raw), joined);
}

// Uses a QCoreApplication main, since these helpers need no window.
QTEST_GUILESS_MAIN(TestSignInText)
#include "TestSignInText.moc"
