/*
 * Pins the Direction type. It covers the twelve cases with raw values 0 to 11 in declared order,
 * each case's names and screen geometry, JSON encoding as the raw number, and parsing from words
 * and compass letters. It also covers nearest, which picks a direction for a screen offset from an
 * allowed set beyond a minimum length. The data-driven tests carry optional directions, so that
 * type is declared as a metatype for the test columns.
 */
#include "connection/Direction.h"

#include <QJsonValue>
#include <QTest>

#include <cmath>

// QTest data columns need a declared metatype for std::optional<Direction>.
Q_DECLARE_METATYPE(std::optional<Direction>)

namespace {
using OptDirection = std::optional<Direction>;
}

class TestDirection final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableAndOrder()
    {
        // The case order is the raw value order. The loop checks that case i has raw value i and
        // that fromRawValue maps back to it, while 12 and -1 are out of range.
        const auto& all = Direction::allCases();
        QCOMPARE(all.size(), size_t(12));
        QCOMPARE(all.front(), Direction::north);
        QCOMPARE(all.back(), Direction::exit);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(all[size_t(i)].rawValue(), i);
            QCOMPARE(Direction::fromRawValue(i), OptDirection(all[size_t(i)]));
        }
        QCOMPARE(Direction::fromRawValue(12), OptDirection());
        QCOMPARE(Direction::fromRawValue(-1), OptDirection());
        // Sorting is by raw value: the four compass points and up/down before diagonals.
        QVERIFY(Direction(Direction::down) < Direction(Direction::northeast));
        QVERIFY(Direction(Direction::southwest) < Direction(Direction::enter));

        QCOMPARE(Direction(Direction::northeast).fullName(), QStringLiteral("northeast"));
        QCOMPARE(Direction(Direction::northeast).shortName(), QStringLiteral("ne"));
        QCOMPARE(Direction(Direction::enter).shortName(), QStringLiteral("enter"));
        QCOMPARE(Direction(Direction::exit).shortName(), QStringLiteral("exit"));
        // Up has no screen vector, and southwest maps to (-1, 1), so screen y grows downward; this
        // is also why north's angle is -90 degrees.
        QCOMPARE(Direction(Direction::up).screenVector(), std::optional<QPoint>());
        QCOMPARE(Direction(Direction::southwest).screenVector(), std::optional<QPoint>(QPoint(-1, 1)));
        QCOMPARE(*Direction(Direction::north).angle(), -90.0);
        QCOMPARE(*Direction(Direction::west).angle(), 180.0);
    }

    // Encoded as the bare raw value. fromJson accepts 6.0 as 6 but rejects out-of-range numbers,
    // fractions and strings.
    void json()
    {
        QCOMPARE(Direction(Direction::exit).toJson(), QJsonValue(11));
        QCOMPARE(Direction::fromJson(QJsonValue(6)), OptDirection(Direction::northeast));
        QCOMPARE(Direction::fromJson(QJsonValue(6.0)), OptDirection(Direction::northeast));
        QCOMPARE(Direction::fromJson(QJsonValue(12)), OptDirection());
        QCOMPARE(Direction::fromJson(QJsonValue(-1)), OptDirection());
        QCOMPARE(Direction::fromJson(QJsonValue(QStringLiteral("north"))), OptDirection());
        QCOMPARE(Direction::fromJson(QJsonValue(1.5)), OptDirection());
    }

    // fromWord matches a full name or short form with any letter case. It does no trimming and
    // takes no prefixes, so "no", "nor", "ent" and "northe" fail, and "in" and "out" are not
    // accepted.
    void fromWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<OptDirection>("expected");
        QTest::addRow("North") << "North" << OptDirection(Direction::north);
        QTest::addRow("NORTH") << "NORTH" << OptDirection(Direction::north);
        QTest::addRow("n") << "n" << OptDirection(Direction::north);
        QTest::addRow("NE") << "NE" << OptDirection(Direction::northeast);
        QTest::addRow("NorthEast") << "NorthEast" << OptDirection(Direction::northeast);
        QTest::addRow("Enter") << "Enter" << OptDirection(Direction::enter);
        QTest::addRow("sw") << "sw" << OptDirection(Direction::southwest);
        QTest::addRow("leading blank") << " north" << OptDirection();
        QTest::addRow("empty") << "" << OptDirection();
        for (const char* word : { "no", "nor", "in", "out", "ent", "northe" })
            QTest::addRow("%s", word) << word << OptDirection();
    }

    void fromWord()
    {
        QFETCH(QString, word);
        QFETCH(OptDirection, expected);
        QCOMPARE(Direction::fromWord(word), expected);
    }

    // Only the short letter forms are accepted: ENTER and full words such as NORTH fail even
    // though they name directions.
    void fromCompassLetters_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<OptDirection>("expected");
        QTest::addRow("ne") << "ne" << OptDirection(Direction::northeast);
        QTest::addRow("NE") << "NE" << OptDirection(Direction::northeast);
        QTest::addRow("u") << "u" << OptDirection(Direction::up);
        QTest::addRow("SW") << "SW" << OptDirection(Direction::southwest);
        QTest::addRow("ENTER") << "ENTER" << OptDirection();
        QTest::addRow("X") << "X" << OptDirection();
        QTest::addRow("empty") << "" << OptDirection();
        QTest::addRow("full word") << "NORTH" << OptDirection();
    }

    void fromCompassLetters()
    {
        QFETCH(QString, letters);
        QFETCH(OptDirection, expected);
        QCOMPARE(Direction::fromCompassLetters(letters), expected);
    }

    // Allowed holds raw values, and the minimum length passed to nearest is 16. The value between
    // is -67.5 degrees in radians, midway between north at -90 and northeast at -45, so an offset
    // of length 40 at that angle ties the two.
    void nearest_data()
    {
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<OptDirection>("expected");
        const QList<int> all { 0, 1, 2, 3, 6, 7, 8, 9 };
        const double between = -67.5 * M_PI / 180.0;
        // The offset (10, -10) has a length of about 14.1, below 16, so it gives no direction,
        // while (0, -16) at exactly 16 still gives north.
        QTest::addRow("inside dead zone") << all << 10.0 << -10.0 << OptDirection();
        QTest::addRow("exactly the dead zone") << all << 0.0 << -16.0 << OptDirection(Direction::north);
        QTest::addRow("tie prefers lower raw value")
            << QList<int> { Direction::north, Direction::northeast } << 40.0 * std::cos(between)
            << 40.0 * std::sin(between) << OptDirection(Direction::north);
        QTest::addRow("tie with only the diagonal allowed")
            << QList<int> { Direction::northeast } << 40.0 * std::cos(between) << 40.0 * std::sin(between)
            << OptDirection(Direction::northeast);
        // The offset (30, 0) points east. With no allowed direction within 45 degrees, the result
        // is east itself rather than nothing, and an empty allowed set likewise gives southwest
        // for (-20, 21).
        QTest::addRow("nothing allowed within 45 degrees")
            << QList<int> { Direction::north, Direction::south } << 30.0 << 0.0 << OptDirection(Direction::east);
        QTest::addRow("empty allowed set gives nearest") << QList<int>() << -20.0 << 21.0 << OptDirection(Direction::southwest);
        // The offset (20, 20) lies exactly 45 degrees from east, which still counts as within
        // range.
        QTest::addRow("exactly 45 degrees qualifies")
            << QList<int> { Direction::east } << 20.0 << 20.0 << OptDirection(Direction::east);
        // Up and down have no screen vector, so with only them allowed the downward offset (0, 30)
        // gives south.
        QTest::addRow("up and down are never chosen")
            << QList<int> { Direction::up, Direction::down } << 0.0 << 30.0 << OptDirection(Direction::south);
        // A NaN offset yields no direction.
        QTest::addRow("not a number") << all << std::nan("") << 30.0 << OptDirection();
    }

    void nearest()
    {
        QFETCH(QList<int>, allowed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(OptDirection, expected);
        // fromRawValue is dereferenced without a check because every row lists only valid raw
        // values.
        QSet<Direction> set;
        for (int raw : allowed)
            set.insert(*Direction::fromRawValue(raw));
        QCOMPARE(Direction::nearest(set, dx, dy, 16.0), expected);
    }
};

QTEST_APPLESS_MAIN(TestDirection)
#include "TestDirection.moc"
