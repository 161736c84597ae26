/*
 * Checks mudColor's mapping from short colour class names to colours, and ColorPalette's two
 * background constants, without any widgets. A table test pairs each class name with its colour,
 * and every name that is not an exact match falls to the light grey of "cw". mudColor returns a
 * reference, so further tests compare addresses to show which names share one constant.
 */
#include "ui/kit/ColorPalette.h"
#include "ui/kit/StandardColor.h"

#include <QTest>

class TestColorPalette final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classColours_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QColor>("expected");
        // 0.75 in each channel, built the same way as the expected constant so the comparison is
        // exact.
        const QColor lightGrey = QColor::fromRgbF(0.75f, 0.75f, 0.75f);
        QTest::addRow("cr dark red") << QStringLiteral("cr") << QColor(139, 0, 0);
        QTest::addRow("cpr red") << QStringLiteral("cpr") << StandardColor::red();
        QTest::addRow("cg dark green") << QStringLiteral("cg") << QColor(0, 100, 0);
        QTest::addRow("cpg green") << QStringLiteral("cpg") << StandardColor::green();
        QTest::addRow("cy dark yellow") << QStringLiteral("cy") << QColor(184, 134, 11);
        QTest::addRow("cpy yellow") << QStringLiteral("cpy") << StandardColor::yellow();
        QTest::addRow("cb dark blue") << QStringLiteral("cb") << QColor(0, 0, 139);
        QTest::addRow("cpb blue") << QStringLiteral("cpb") << StandardColor::blue();
        QTest::addRow("cm dark magenta") << QStringLiteral("cm") << QColor(139, 0, 139);
        QTest::addRow("cpm full magenta") << QStringLiteral("cpm") << QColor(255, 0, 255);
        QTest::addRow("cc dark cyan") << QStringLiteral("cc") << QColor(0, 139, 139);
        QTest::addRow("cpc cyan") << QStringLiteral("cpc") << StandardColor::cyan();
        QTest::addRow("cw light grey") << QStringLiteral("cw") << lightGrey;
        QTest::addRow("cpw white") << QStringLiteral("cpw") << QColor(255, 255, 255);
        QTest::addRow("cn black") << QStringLiteral("cn") << QColor(0, 0, 0);
        QTest::addRow("cpn grey") << QStringLiteral("cpn") << StandardColor::gray();
        QTest::addRow("ca grey") << QStringLiteral("ca") << StandardColor::gray();
        // Everything else is the light grey of "cw".
        QTest::addRow("upper-case CR") << QStringLiteral("CR") << lightGrey;
        QTest::addRow("default") << QStringLiteral("default") << lightGrey;
        QTest::addRow("DEFAULT") << QStringLiteral("DEFAULT") << lightGrey;
        QTest::addRow("Default") << QStringLiteral("Default") << lightGrey;
        QTest::addRow("empty") << QString() << lightGrey;
        QTest::addRow("padded") << QStringLiteral(" cr") << lightGrey;
        QTest::addRow("prefix of a class") << QStringLiteral("c") << lightGrey;
        QTest::addRow("longer than a class") << QStringLiteral("cprr") << lightGrey;
    }

    void classColours()
    {
        QFETCH(QString, className);
        QFETCH(QColor, expected);
        QCOMPARE(mudColor(className), expected);
    }

    void platformShadesDifferFromDarkOnes()
    {
        // The bright shades are not the plain ones: a mix-up would pass the grey rows.
        QVERIFY(mudColor(u"cr") != mudColor(u"cpr"));
        QVERIFY(mudColor(u"cg") != mudColor(u"cpg"));
        QVERIFY(mudColor(u"cw") != mudColor(u"cpw"));
        QVERIFY(mudColor(u"cn") != mudColor(u"cpn"));
    }

    void unknownNamesShareTheLightGreyConstant()
    {
        // Comparing addresses, not values, shows that unknown and empty names return the very same
        // constant as "cw".
        QCOMPARE(&mudColor(u"nonsense"), &mudColor(u"cw"));
        QCOMPARE(&mudColor(u""), &mudColor(u"cw"));
        // Same colour, separate constants.
        QVERIFY(&mudColor(u"ca") != &mudColor(u"cpn"));
        QCOMPARE(&mudColor(u"cr"), &mudColor(u"cr"));
    }

    void backgrounds()
    {
        QCOMPARE(ColorPalette::sheetBackground(), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
        QCOMPARE(ColorPalette::chatBackground(), QColor::fromRgbF(0.12f, 0.12f, 0.18f));
    }
};

// Runs with a QCoreApplication only, since no widget is created.
QTEST_GUILESS_MAIN(TestColorPalette)
#include "TestColorPalette.moc"
