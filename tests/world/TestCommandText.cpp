/*
 * Table-driven tests for CommandText's static recognisers and for abbreviateCoins. The recognisers
 * pull the read, examine and finger targets and the move direction out of an already trimmed line.
 * The tests also cover the control-character check that refuses a line and joinLines, which
 * flattens breaks into spaces. Each row pairs an input with its expected result, and an empty
 * optional means the line is not recognised.
 */
#include "world/CoinAbbreviation.h"
#include "world/CommandText.h"

#include <QTest>

using OptText = std::optional<QString>;
using OptDirection = std::optional<Direction>;
// Registers the optional types so they can serve as QTest columns and be compared with QCOMPARE.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(OptDirection)

class TestCommandText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readKeyword_data();
    void readKeyword();
    void examineKeyword_data();
    void examineKeyword();
    void fingerName_data();
    void fingerName();
    void moveDirection_data();
    void moveDirection();
    void controlCharacters_data();
    void controlCharacters();
    void joinLines();
    void coins_data();
    void coins();
};

// The recognisers get the line already trimmed, as the processor hands it over.
void TestCommandText::readKeyword_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<OptText>("keyword");
    // Only the word read followed by a blank counts, in any case. The rest is the target with its
    // own case kept and surplus blanks removed.
    QTest::addRow("target") << "read sign" << OptText("sign");
    QTest::addRow("verb in capitals keeps the target's case") << "READ Sign" << OptText("Sign");
    QTest::addRow("inner blanks trimmed") << "read   old book" << OptText("old book");
    QTest::addRow("bare verb") << "read" << OptText();
    // Unsigned digits, with or without a plus and however long, mean a message number and give no
    // keyword. A minus sign, a lone plus or digits followed by a word make a keyword.
    QTest::addRow("message number") << "read 3" << OptText();
    QTest::addRow("message number with plus") << "read +3" << OptText();
    QTest::addRow("zero") << "read 0" << OptText();
    QTest::addRow("number too large for any integer") << "read 99999999999999999999" << OptText();
    QTest::addRow("negative number is a keyword") << "read -1" << OptText("-1");
    QTest::addRow("plus alone is a keyword") << "read +" << OptText("+");
    QTest::addRow("number with a word") << "read 3 more" << OptText("3 more");
    QTest::addRow("longer verb") << "reading" << OptText();
    // A tab after the verb is not a separator, so the line is not recognised at all.
    QTest::addRow("verb glued to a tab") << "read\tsign" << OptText();
}

void TestCommandText::readKeyword()
{
    QFETCH(QString, line);
    QFETCH(OptText, keyword);
    QCOMPARE(CommandText::readKeyword(line), keyword);
}

void TestCommandText::examineKeyword_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<OptText>("keyword");
    // Only the full verb examine, in any case, is recognised, and the keyword is trimmed.
    // Abbreviations, look at and longer words give nothing.
    QTest::addRow("keyword") << "examine chest" << OptText("chest");
    QTest::addRow("padded keyword") << "examine  old chest" << OptText("old chest");
    QTest::addRow("capitals") << "EXAMINE Statue" << OptText("Statue");
    QTest::addRow("bare verb") << "examine" << OptText();
    QTest::addRow("abbreviation") << "exa chest" << OptText();
    QTest::addRow("look at") << "look at chest" << OptText();
    QTest::addRow("longer verb") << "examined chest" << OptText();
}

void TestCommandText::examineKeyword()
{
    QFETCH(QString, line);
    QFETCH(OptText, keyword);
    QCOMPARE(CommandText::examineKeyword(line), keyword);
}

void TestCommandText::fingerName_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<OptText>("name");
    // Only the first word after the verb is the name, and the blanks before it are skipped.
    QTest::addRow("first word") << "finger Ann Lee" << OptText("Ann");
    QTest::addRow("extra blanks") << "FINGER    bob" << OptText("bob");
    QTest::addRow("bare verb") << "finger" << OptText();
    QTest::addRow("longer verb") << "fingers ann" << OptText();
}

void TestCommandText::fingerName()
{
    QFETCH(QString, line);
    QFETCH(OptText, name);
    QCOMPARE(CommandText::fingerName(line), name);
}

void TestCommandText::moveDirection_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<OptDirection>("direction");
    // Short and long direction forms are accepted in any case. Swim counts only when followed by
    // exactly one direction word, and enter has no short form.
    QTest::addRow("short capital") << "N" << OptDirection(Direction::north);
    QTest::addRow("long") << "north" << OptDirection(Direction::north);
    QTest::addRow("diagonal short") << "sw" << OptDirection(Direction::southwest);
    QTest::addRow("enter") << "Enter" << OptDirection(Direction::enter);
    QTest::addRow("exit") << "exit" << OptDirection(Direction::exit);
    QTest::addRow("swim") << "swim north" << OptDirection(Direction::north);
    QTest::addRow("swim in capitals, two blanks") << "SWIM  n" << OptDirection(Direction::north);
    QTest::addRow("another verb") << "go north" << OptDirection();
    QTest::addRow("swim alone") << "swim" << OptDirection();
    QTest::addRow("swim with two words") << "swim north fast" << OptDirection();
    QTest::addRow("swim to a non-direction") << "swim river" << OptDirection();
    QTest::addRow("enter has no short form") << "en" << OptDirection();
}

void TestCommandText::moveDirection()
{
    QFETCH(QString, line);
    QFETCH(OptDirection, direction);
    QCOMPARE(CommandText::moveDirection(line), direction);
}

void TestCommandText::controlCharacters_data()
{
    // Refused characters are the C0 controls (tab included), the C1 range up to 0x9f, and the line
    // and paragraph separators. Non-Latin text and the no-break space pass.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("refused");
    QTest::addRow("plain") << "say hello there" << false;
    QTest::addRow("letters beyond Latin") << QString::fromUtf8("say héllo — 你好 🐉") << false;
    QTest::addRow("line feed") << "look\nquit" << true;
    QTest::addRow("carriage return") << "look\rquit" << true;
    QTest::addRow("tab") << "say a\tb" << true;
    QTest::addRow("nul") << QString("say a") + QChar(0) + "b" << true;
    QTest::addRow("escape") << "say \x1b[31m" << true;
    QTest::addRow("C1 next line") << QString("look") + QChar(0x85) + "quit" << true;
    QTest::addRow("C1 upper end") << QString("look") + QChar(0x9f) << true;
    QTest::addRow("line separator") << QString("look") + QChar(0x2028) + "quit" << true;
    QTest::addRow("paragraph separator") << QString("look") + QChar(0x2029) + "quit" << true;
    QTest::addRow("no-break space is not control") << QString("say a") + QChar(0xa0) + "b" << false;
}

void TestCommandText::controlCharacters()
{
    QFETCH(QString, line);
    QFETCH(bool, refused);
    QCOMPARE(CommandText::hasControlCharacter(line), refused);
}

void TestCommandText::joinLines()
{
    // Each break becomes one space, so CRLF leaves two spaces between words, as in "he cheats
    // again". Unicode separators and next line also become spaces, while tabs are kept.
    QCOMPARE(CommandText::joinLines(u"report\nhe cheats\r\nagain"), "report he cheats  again");
    QCOMPARE(CommandText::joinLines(QString("a") + QChar(0x2028) + "b" + QChar(0x85) + "c"), "a b c");
    QCOMPARE(CommandText::joinLines(u"tab\tstays"), "tab\tstays");
}

void TestCommandText::coins_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("compact");
    // Each part becomes an amount and a metal letter plus p, and "a" or "an" counts as 1. Traced:
    // "a copper piece" gives 1cp, joined with the other parts as "3gp 12sp 1cp".
    QTest::addRow("three kinds") << "3 gold pieces, 12 silver pieces and a copper piece" << "3gp 12sp 1cp";
    QTest::addRow("one piece") << "a gold piece" << "1gp";
    QTest::addRow("an iron piece") << "An iron piece" << "1ip";
    QTest::addRow("and") << "3 gold pieces and 2 copper pieces" << "3gp 2cp";
    QTest::addRow("capitals") << "3 Gold Pieces" << "3gp";
    QTest::addRow("platinum") << "7 platinum pieces" << "7pp";
    // A leading plus is dropped and a minus kept; empty parts between commas are skipped.
    QTest::addRow("signed amounts") << "+4 silver pieces, -2 copper pieces" << "4sp -2cp";
    QTest::addRow("empty parts dropped") << "1 gold piece, , 2 iron pieces" << "1gp 2ip";
    // Any phrase with a part that does not match the pattern comes back unchanged, whole. This
    // covers other nouns, unknown metals, overflowing amounts, a capital And and a comma followed
    // by a newline.
    QTest::addRow("bag of gold") << "a bag of gold" << "a bag of gold";
    QTest::addRow("coins") << "5 gold coins" << "5 gold coins";
    QTest::addRow("nothing") << "nothing" << "nothing";
    QTest::addRow("empty") << "" << "";
    QTest::addRow("only separators") << ", , " << ", , ";
    QTest::addRow("unknown metal") << "3 bronze pieces" << "3 bronze pieces";
    QTest::addRow("one bad part spoils all") << "3 gold pieces and some lint" << "3 gold pieces and some lint";
    QTest::addRow("amount overflows") << "99999999999999999999 gold pieces" << "99999999999999999999 gold pieces";
    // The largest amount the parser accepts is still abbreviated, while the longer number in the
    // row above comes back unchanged.
    QTest::addRow("largest amount") << "9223372036854775807 gold pieces" << "9223372036854775807gp";
    QTest::addRow("capital And is no separator") << "1 gold piece And 2 silver pieces"
                                                 << "1 gold piece And 2 silver pieces";
    QTest::addRow("newline after a comma is no separator") << "1 gold piece,\n2 silver pieces" << "1 gold piece,\n2 silver pieces";
}

void TestCommandText::coins()
{
    QFETCH(QString, phrase);
    QFETCH(QString, compact);
    QCOMPARE(abbreviateCoins(phrase), compact);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCommandText)
#include "TestCommandText.moc"
