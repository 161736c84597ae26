/*
 * Data-driven Qt tests pin down the text helpers: strict integer parsing, three trimming variants
 * that differ in which characters count as blank, grapheme splitting and letter checks, ordering
 * by code point instead of by UTF-16 unit, overflow-checked arithmetic, escaping of settings key
 * parts, and a temporary settings store that can be reopened. Each _data slot fills a table of
 * named rows. The slot of the same name then runs once per row and reads it through QFETCH, so the
 * column names and types must match in both places.
 */
#include "core/Settings.h"
#include "core/Text.h"

#include "support/TempSettings.h"

#include <QTest>

class TestText final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows cover both ends of the qint64 range and one past each, so the parser must detect
    // overflow rather than wrap. Rows marked invalid carry 0 as their value, and that value is
    // never compared.
    void parseInteger_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::addRow("digits") << QStringLiteral("42") << true << qint64(42);
        QTest::addRow("plus sign") << QStringLiteral("+7") << true << qint64(7);
        QTest::addRow("minus sign") << QStringLiteral("-7") << true << qint64(-7);
        QTest::addRow("leading zeros") << QStringLiteral("007") << true << qint64(7);
        // 9223372036854775807 is 2^63 - 1. The next row adds one, and that value must be refused
        // rather than wrapped round to the minimum.
        QTest::addRow("max") << QStringLiteral("9223372036854775807") << true << std::numeric_limits<qint64>::max();
        // The minimum's magnitude, 9223372036854775808, does not fit in a positive qint64. This
        // row checks that the negative extreme still parses.
        QTest::addRow("min") << QStringLiteral("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
        QTest::addRow("max + 1") << QStringLiteral("9223372036854775808") << false << qint64(0);
        QTest::addRow("min - 1") << QStringLiteral("-9223372036854775809") << false << qint64(0);
        QTest::addRow("huge") << QStringLiteral("99999999999999999999999") << false << qint64(0);
        // Whitespace is not skipped on either side, so input must already be trimmed.
        QTest::addRow("leading space") << QStringLiteral(" 4") << false << qint64(0);
        QTest::addRow("trailing space") << QStringLiteral("4 ") << false << qint64(0);
        QTest::addRow("sign only") << QStringLiteral("+") << false << qint64(0);
        // A null QString yields no value, the same as any other empty input.
        QTest::addRow("empty") << QString() << false << qint64(0);
        QTest::addRow("double sign") << QStringLiteral("--4") << false << qint64(0);
        QTest::addRow("decimal") << QStringLiteral("4.0") << false << qint64(0);
        // Only ASCII digits are accepted; a decimal digit from another script is refused.
        QTest::addRow("arabic-indic digit") << QStringLiteral("\u0664") << false << qint64(0);
        QTest::addRow("thousands separator") << QStringLiteral("1,000") << false << qint64(0);
    }

    void parseInteger()
    {
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto parsed = text::parseInteger(input);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void parseInt32Range()
    {
        QCOMPARE(text::parseInt32(QStringLiteral("2147483647")), std::optional<int>(2147483647));
        QVERIFY(!text::parseInt32(QStringLiteral("2147483648")));
    }

    // trimmed strips every kind of blank, line breaks included. trimmedWhitespace strips spaces,
    // tabs and no-break spaces but stops at a line break or U+2028. trimmedSpacesAndTabs strips
    // only U+0020 and tab.
    void trimming_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("whitespace");
        QTest::addColumn<QString>("spacesTabs");
        QTest::addRow("plain") << QStringLiteral("  a b \t") << QStringLiteral("a b") << QStringLiteral("a b") << QStringLiteral("a b");
        // Both narrower trims meet a line break first from each side, so they remove nothing, not
        // even the spaces beside a.
        QTest::addRow("line breaks") << QStringLiteral("\n a \r\n") << QStringLiteral("a") << QStringLiteral("\n a \r\n") << QStringLiteral("\n a \r\n");
        QTest::addRow("no-break space") << QStringLiteral("\u00a0a\u00a0") << QStringLiteral("a") << QStringLiteral("a") << QStringLiteral("\u00a0a\u00a0");
        QTest::addRow("line separator") << QStringLiteral("\u2028a") << QStringLiteral("a") << QStringLiteral("\u2028a") << QStringLiteral("\u2028a");
        // The narrower trims close in from both ends and stop at the line feed, leaving "\n".
        // trimmed removes everything and leaves an empty string.
        QTest::addRow("only white") << QStringLiteral(" \n\t ") << QString() << QStringLiteral("\n") << QStringLiteral("\n");
        // The emoji is a surrogate pair, and neither half may be taken for a blank.
        QTest::addRow("astral kept") << QStringLiteral(" \U0001F600 ") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
    }

    void trimming()
    {
        QFETCH(QString, input);
        QFETCH(QString, all);
        QFETCH(QString, whitespace);
        QFETCH(QString, spacesTabs);
        QCOMPARE(text::trimmed(input), all);
        QCOMPARE(text::trimmedWhitespace(input), whitespace);
        QCOMPARE(text::trimmedSpacesAndTabs(input), spacesTabs);
    }

    void graphemeLetters()
    {
        // Graphemes group a base letter with its combining mark. Two astral code points joined by
        // U+200D count as one grapheme.
        QCOMPARE(text::graphemes(QStringLiteral("e\u0301a")), (QList<QString> {QStringLiteral("e\u0301"), QStringLiteral("a")}));
        QCOMPARE(text::graphemeCount(QStringLiteral("\U0001F468\u200D\U0001F469")), 1);
        // isLetter judges a whole grapheme: a letter with a mark, a letter outside the BMP and ß
        // all pass, while digits and emoji fail.
        QVERIFY(text::isLetter(QStringLiteral("e\u0301")));
        QVERIFY(text::isLetter(QStringLiteral("\u00df")));
        QVERIFY(text::isLetter(QStringLiteral("\U00010400"))); // astral letter
        QVERIFY(!text::isLetter(QStringLiteral("1")));
        QVERIFY(!text::isLetter(QStringLiteral("\U0001F600")));
        QVERIFY(text::isAllLetters(QStringLiteral("Ze\u0301lie")));
        QVERIFY(!text::isAllLetters(QStringLiteral("Ann2")));
        // An empty string is not all letters; the answer is false, not vacuously true.
        QVERIFY(!text::isAllLetters(QString()));
    }

    void codePointOrder()
    {
        // U+FF5E sorts before U+1F600 by code point, though its UTF-16 unit is larger.
        QVERIFY(text::codePointLess(QStringLiteral("\uFF5E"), QStringLiteral("\U0001F600")));
        // QString's own comparison looks at UTF-16 units, and 0xFF5E is larger than the high
        // surrogate 0xD83D of U+1F600. So the two orders really disagree for this pair.
        QVERIFY(QStringLiteral("\uFF5E") > QStringLiteral("\U0001F600"));
        // No case folding: B (U+0042) comes before a (U+0061).
        QVERIFY(text::codePointLess(QStringLiteral("B"), QStringLiteral("a")));
        // A proper prefix sorts before the longer string.
        QVERIFY(text::codePointLess(QStringLiteral("ab"), QStringLiteral("abc")));
        QCOMPARE(text::compareCodePoints(QStringLiteral("x"), QStringLiteral("x")), 0);
    }

    void checkedArithmetic()
    {
        qint64 out = 0;
        // The result is written to out only as the outcome of a successful call, so out is read
        // only after a true return.
        QVERIFY(text::addChecked(1, 2, out));
        QCOMPARE(out, 3);
        QVERIFY(!text::addChecked(std::numeric_limits<qint64>::max(), 1, out));
        // max / 2 + 1 is 4611686018427387904 (2^62). Doubling it gives 2^63, one past the maximum,
        // so the product is refused.
        QVERIFY(!text::multiplyChecked(std::numeric_limits<qint64>::max() / 2 + 1, 2, out));
    }

    void settingsKeyParts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << QStringLiteral("Ann") << QStringLiteral("Ann");
        // Slash and backslash, which QSettings treats as group separators, become %XX with
        // uppercase hex.
        QTest::addRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::addRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a%5Cb");
        // Percent is escaped as well, so an input that already reads %2F stays distinct from the
        // encoding of a slash.
        QTest::addRow("percent first") << QStringLiteral("%2F") << QStringLiteral("%252F");
    }

    void settingsKeyParts()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(settings::encodeKeyPart(input), expected);
    }

    void temporarySettingsRoundTrip()
    {
        TempSettings store;
        store->setValue(QStringLiteral("mud_host"), QStringLiteral("example.org"));
        // reopen gives a fresh handle onto the same file, so the value must have been written
        // through to disk.
        auto reopened = store.reopen();
        QCOMPARE(reopened->value(QStringLiteral("mud_host")).toString(), QStringLiteral("example.org"));
        // The temporary store must never share a file with the real user settings.
        QVERIFY(store.path() != settings::userSettings().fileName());
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "TestText.moc"
