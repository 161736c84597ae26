/*
 * Tests how WorldTime's hour maps to a day phase and to 12-hour clock text, including hours
 * outside 0 to 23 that wrap. Also tests which JSON frames decode and that weather compares
 * exactly.
 */
#include "world/DayPhase.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

class TestWorldTime final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void phaseAndClock_data()
    {
        QTest::addColumn<qint64>("hour");
        QTest::addColumn<DayPhase>("phase");
        QTest::addColumn<QString>("clock");
        // Night runs from 21 through 4, dawn from 5 to 7, day from 8 to 17 and dusk from 18 to 20.
        // Hour 0 shows as 12 AM and hour 12 as 12 PM.
        QTest::addRow("0") << qint64(0) << DayPhase::night << "12 AM";
        QTest::addRow("4") << qint64(4) << DayPhase::night << "4 AM";
        QTest::addRow("5") << qint64(5) << DayPhase::dawn << "5 AM";
        QTest::addRow("7") << qint64(7) << DayPhase::dawn << "7 AM";
        QTest::addRow("8") << qint64(8) << DayPhase::day << "8 AM";
        QTest::addRow("12") << qint64(12) << DayPhase::day << "12 PM";
        QTest::addRow("13") << qint64(13) << DayPhase::day << "1 PM";
        QTest::addRow("17") << qint64(17) << DayPhase::day << "5 PM";
        QTest::addRow("18") << qint64(18) << DayPhase::dusk << "6 PM";
        QTest::addRow("20") << qint64(20) << DayPhase::dusk << "8 PM";
        QTest::addRow("21") << qint64(21) << DayPhase::night << "9 PM";
        QTest::addRow("23") << qint64(23) << DayPhase::night << "11 PM";
        // Hours wrap modulo 24 to a non-negative result, so 29 becomes 5, −1 becomes 23 and −24
        // becomes 0.
        QTest::addRow("24 wraps") << qint64(24) << DayPhase::night << "12 AM";
        QTest::addRow("29 wraps") << qint64(29) << DayPhase::dawn << "5 AM";
        QTest::addRow("-1 wraps") << qint64(-1) << DayPhase::night << "11 PM";
        QTest::addRow("-24 wraps") << qint64(-24) << DayPhase::night << "12 AM";
        // Negating this value overflows qint64. Since −2^63 leaves a remainder of −8 modulo 24, it
        // wraps to 16, which is 4 PM and day.
        QTest::addRow("lowest integer") << std::numeric_limits<qint64>::min() << DayPhase::day << "4 PM";
    }

    void phaseAndClock()
    {
        QFETCH(qint64, hour);
        QFETCH(DayPhase, phase);
        QFETCH(QString, clock);
        const WorldTime time {hour, QStringLiteral("clear")};
        QCOMPARE(dayPhase(time), phase);
        QCOMPARE(clockText(time), clock);
    }

    void frameDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // The extra "moon" key is ignored.
        QTest::addRow("both keys") << QByteArray(R"({"hour":6,"weather":"rain","moon":1})") << true;
        // Weather is required, and the hour must be a JSON number, not text.
        QTest::addRow("no weather") << QByteArray(R"({"hour":6})") << false;
        QTest::addRow("hour as text") << QByteArray(R"({"hour":"6","weather":"rain"})") << false;
    }

    void frameDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(WorldTime::fromJson(QJsonDocument::fromJson(json).object()).has_value(), decodes);
    }

    void weatherComparesExactly()
    {
        // Weather compares case-sensitively, so "Rain" and "rain" differ.
        QVERIFY((WorldTime {6, QStringLiteral("Rain")}) != (WorldTime {6, QStringLiteral("rain")}));
    }
};

QTEST_GUILESS_MAIN(TestWorldTime)
#include "TestWorldTime.moc"
