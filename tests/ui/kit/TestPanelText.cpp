/*
 * Tests the paneltext helpers that turn values into panel text: elapsed time as a short relative
 * phrase, names capitalized word by word, integers without locale formatting, typed names, notes
 * and reasons cleaned of breaks and control characters, and flag lists in brackets. Each helper
 * has a data function whose rows are fed one at a time to the test of the same name. The time
 * helper is checked both with raw second counts and against a FakeClock.
 */
#include "core/FakeClock.h"
#include "ui/kit/PanelText.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

class TestPanelText final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void relativeTimeAgo_data();
    void relativeTimeAgo();
    void relativeTimeAgoOnTheClock();
    void capitalized_data();
    void capitalized();
    void plainNumber_data();
    void plainNumber();
    void cleanedName_data();
    void cleanedName();
    void cleanedNote_data();
    void cleanedNote();
    void cleanedReason_data();
    void cleanedReason();
    void parenthesizedFlags_data();
    void parenthesizedFlags();
};

void TestPanelText::relativeTimeAgo_data()
{
    // A fixed now in Unix seconds; each row's expected text follows from now minus the timestamp.
    constexpr double now = 1'750'000'000.0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("timestamp");
    QTest::addColumn<double>("now");
    QTest::addColumn<QString>("expected");
    QTest::addRow("same moment") << now << now << "just now";
    // Elapsed seconds are cut toward zero, not rounded, so 59.9 counts as 59 and stays below a
    // minute.
    QTest::addRow("59.9 s is cut to 59") << now - 59.9 << now << "just now";
    // The thresholds are 60, 3600 and 86400 seconds, and each unit starts exactly at its
    // threshold: 3599 s is 59m, 86399 s is 23h.
    QTest::addRow("one minute") << now - 60 << now << "1m ago";
    QTest::addRow("last minute of the hour") << now - 3599 << now << "59m ago";
    QTest::addRow("one hour") << now - 3600 << now << "1h ago";
    QTest::addRow("last second of the day") << now - 86399 << now << "23h ago";
    QTest::addRow("one day") << now - 86400 << now << "1d ago";
    // Days are the largest unit, so a year shows as 365d.
    QTest::addRow("a year") << now - 365 * 86400.0 << now << "365d ago";
    // 1,750,000,000 / 86,400 = 20,254.6, which is cut to 20254 days.
    QTest::addRow("epoch zero") << 0.0 << now << "20254d ago";
    // A stamp after now reads as just now, however far ahead it is.
    QTest::addRow("future") << now + 5000 << now << "just now";
    QTest::addRow("far future") << 1e300 << now << "just now";
    // 9e18 s still fits a signed 64-bit count; 9e18 / 86400 = 104,166,666,666,666.7 days, cut to
    // the whole number.
    QTest::addRow("far past, still 64-bit") << now - 9e18 << now << "104166666666666d ago";
    // Elapsed times that do not fit a signed 64-bit count give an empty string: 1e300 s here, and
    // 2^63 s, one past the largest such value, in the next row.
    QTest::addRow("too far past for 64 bits") << -1e300 << now << "";
    QTest::addRow("exactly 2^63 seconds") << 0.0 << 9223372036854775808.0 << "";
    // Any NaN, and minus infinity as a stamp, gives an empty string; plus infinity as a stamp is
    // simply in the future.
    QTest::addRow("time stamp not a number") << std::nan("") << now << "";
    QTest::addRow("now not a number") << now << std::nan("") << "";
    QTest::addRow("time stamp minus infinity") << -inf << now << "";
    QTest::addRow("time stamp infinity") << inf << now << "just now";
    // Infinity minus infinity is NaN, so two infinities give an empty string.
    QTest::addRow("both infinite") << inf << inf << "";
}

void TestPanelText::relativeTimeAgo()
{
    QFETCH(double, timestamp);
    QFETCH(double, now);
    QFETCH(QString, expected);
    QCOMPARE(paneltext::relativeTimeAgo(timestamp, now), expected);
}

void TestPanelText::relativeTimeAgoOnTheClock()
{
    // The fake clock starts at the same instant as the rows above and moves only when advanced.
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC));
    QCOMPARE(paneltext::unixSeconds(clock), 1'750'000'000.0);
    const double stamp = 1'750'000'000.0 - 30;
    // 30 s elapsed is just now; after 30 s more it is 60 s, one minute; after two hours more it is
    // 7260 s, shown as 2h.
    QCOMPARE(paneltext::relativeTimeAgo(stamp, clock), "just now");
    clock.advance(30s);
    QCOMPARE(paneltext::relativeTimeAgo(stamp, clock), "1m ago");
    clock.advance(2h);
    QCOMPARE(paneltext::relativeTimeAgo(stamp, clock), "2h ago");
}

void TestPanelText::capitalized_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addRow("lower") << "ann" << "Ann";
    QTest::addRow("upper") << "BOB" << "Bob";
    QTest::addRow("mixed") << "mAcDuff" << "Macduff";
    QTest::addRow("two words") << "sir robin" << "Sir Robin";
    // Only a letter after a space, tab or line break starts a word, and the separators themselves
    // are kept exactly.
    QTest::addRow("separators kept") << "  ann\tof\nthe  fen " << "  Ann\tOf\nThe  Fen ";
    // An apostrophe does not begin a new word, so the b stays lower-case.
    QTest::addRow("apostrophe inside a word") << "o'brien" << "O'brien";
    QTest::addRow("accented") << "éLODIE" << "Élodie";
    // ß has no single capital letter; its upper-case mapping is SS, which makes the string longer.
    QTest::addRow("sharp s at the start") << "ßen" << "SSen";
    // The combining acute accent follows the E unchanged, so the letter and its mark still form
    // one character.
    QTest::addRow("combining mark stays on its letter") << QStringLiteral("e\u0301va") << QStringLiteral("E\u0301va");
    // A word beginning with a digit is left as it is.
    QTest::addRow("digits") << "2nd" << "2nd";
    QTest::addRow("empty") << "" << "";
}

void TestPanelText::capitalized()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(paneltext::capitalized(name), expected);
}

void TestPanelText::plainNumber_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");
    QTest::addRow("zero") << qint64(0) << "0";
    QTest::addRow("thousands, never grouped") << qint64(1234567) << "1234567";
    QTest::addRow("negative") << qint64(-42) << "-42";
    QTest::addRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    QTest::addRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
}

void TestPanelText::plainNumber()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    // Whatever the player's locale groups or spells digits with.
    const QLocale previous;
    // The German locale groups thousands with a dot, so a locale-aware conversion would show
    // 1.234.567.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString shown = paneltext::plainNumber(value);
    // Restored before QCOMPARE, because a failing compare returns at once and would leave the
    // German default in place for later rows.
    QLocale::setDefault(previous);
    QCOMPARE(shown, expected);
}

void TestPanelText::cleanedName_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addRow("one word") << "Ann" << "Ann";
    QTest::addRow("case kept") << "mAcDuff" << "mAcDuff";
    // Only the first word is kept, in its original case.
    QTest::addRow("first word only") << "ann is here" << "ann";
    QTest::addRow("leading space") << "   bob" << "bob";
    // Leading breaks are skipped like spaces, and the name then ends at the next break.
    QTest::addRow("leading line break") << "\n\ncarl\nsecond" << "carl";
    QTest::addRow("tab separates") << "dana\tx" << "dana";
    // Control characters, the line separator and the no-break space end the name just as a space
    // does.
    QTest::addRow("control character separates") << QStringLiteral("eve\u0001;quit") << "eve";
    QTest::addRow("line separator") << QStringLiteral("fay\u2028quit") << "fay";
    QTest::addRow("no-break space separates") << QStringLiteral("gil\u00a0x") << "gil";
    // A field of only blank characters gives an empty name.
    QTest::addRow("blank") << " \t\n " << "";
    QTest::addRow("empty") << "" << "";
}

void TestPanelText::cleanedName()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(paneltext::cleanedName(field), expected);
}

void TestPanelText::cleanedNote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << "see you at dawn" << "see you at dawn";
    // Each line break becomes one space, whatever its form, and CR LF counts as a single break.
    QTest::addRow("line feed") << "line one\nline two" << "line one line two";
    QTest::addRow("CR LF is one break") << "one\r\ntwo" << "one two";
    QTest::addRow("lone CR") << "one\rtwo" << "one two";
    // Breaks are not merged: two give two spaces, and runs of spaces inside the text are kept too.
    QTest::addRow("two breaks two spaces") << "one\n\ntwo" << "one  two";
    QTest::addRow("inner spaces kept") << "a   b" << "a   b";
    QTest::addRow("ends trimmed") << "\n  hello \n" << "hello";
    // Tabs and control characters, U+0085 included, each become one space, just as breaks do.
    QTest::addRow("tab and control characters") << QStringLiteral("a\tb\u0007c\u0085d") << "a b c d";
    QTest::addRow("paragraph separator") << QStringLiteral("a\u2029b") << "a b";
    // Text made only of breaks trims to empty.
    QTest::addRow("only breaks") << "\n\r\n" << "";
}

void TestPanelText::cleanedNote()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(paneltext::cleanedNote(text), expected);
}

void TestPanelText::cleanedReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << "spamming" << "spamming";
    // Unlike a note, a reason folds any run of spaces, tabs, breaks and control characters into
    // one space.
    QTest::addRow("runs folded") << "foul   \t language" << "foul language";
    QTest::addRow("breaks folded") << "line\n\n\nafter" << "line after";
    QTest::addRow("ends trimmed") << "  \n rude \t" << "rude";
    QTest::addRow("control characters folded") << QStringLiteral("a\u0001\u0002b") << "a b";
    QTest::addRow("blank") << " \n\t " << "";
}

void TestPanelText::cleanedReason()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(paneltext::cleanedReason(text), expected);
}

void TestPanelText::parenthesizedFlags_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("expected");
    QTest::addRow("none") << QStringList() << "";
    QTest::addRow("one") << QStringList {"glowing"} << "(glowing)";
    QTest::addRow("two") << QStringList {"glowing", "humming"} << "(glowing) (humming)";
    // Each flag is wrapped as given, even an empty one, and the wrapped flags are joined with
    // single spaces.
    QTest::addRow("kept as given") << QStringList {"", "Magic ward"} << "() (Magic ward)";
}

void TestPanelText::parenthesizedFlags()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, expected);
    QCOMPARE(paneltext::parenthesizedFlags(flags), expected);
}

// QTEST_GUILESS_MAIN runs the tests without a widget application, since these helpers only make
// strings.
QTEST_GUILESS_MAIN(TestPanelText)
#include "TestPanelText.moc"
