/*
 * Pins the app's colour and font constants to their specified values. Data-driven rows check each
 * Theme colour against float channels and each font against pixel size, weight and pitch.
 * sharedConstants compares addresses to show that an accessor hands out one shared object per
 * constant. The display font test runs where no display face is present and expects a serif,
 * semibold fallback at the requested pixel size.
 */
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QTest>

namespace {
// QColor keeps 16 bits a channel; the table gives two decimals.
constexpr float kTolerance = 0.0005f;

bool near(float a, float b)
{
    return std::abs(a - b) <= kTolerance;
}
} // namespace

class TestTheme final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<float>("red");
        QTest::addColumn<float>("green");
        QTest::addColumn<float>("blue");
        QTest::addColumn<float>("alpha");
        // Alpha defaults to 1, so only translucent colours give a fourth value; the row name
        // becomes the data tag shown when a row fails.
        const auto row = [](const char* name, const QColor& colour, float r, float g, float b, float a = 1.0f) {
            QTest::addRow("%s", name) << colour << r << g << b << a;
        };
        row("background", Theme::background(), 0.1f, 0.1f, 0.1f);
        row("surface", Theme::surface(), 0.15f, 0.15f, 0.15f);
        row("surfaceRaised", Theme::surfaceRaised(), 0.19f, 0.19f, 0.21f);
        row("roomBackground", Theme::roomBackground(), 0.12f, 0.12f, 0.18f);
        row("hairline", Theme::hairline(), 1.0f, 1.0f, 1.0f, 0.1f);
        row("gold", Theme::gold(), 0.95f, 0.72f, 0.27f);
        row("goldWash", Theme::goldWash(), 0.95f, 0.72f, 0.27f, 0.14f);
        row("textPrimary", Theme::textPrimary(), 1.0f, 1.0f, 1.0f, 0.92f);
        row("textSecondary", Theme::textSecondary(), 1.0f, 1.0f, 1.0f, 0.6f);
        row("textTertiary", Theme::textTertiary(), 1.0f, 1.0f, 1.0f, 0.4f);
        row("positive", Theme::positive(), 0.4f, 0.8f, 0.45f);
        row("danger", Theme::danger(), 0.9f, 0.35f, 0.35f);
        // Same channels as gold; sharedConstants checks that it is still a separate object.
        row("warning", Theme::warning(), 0.95f, 0.72f, 0.27f);
        row("health", Theme::health(), 0.85f, 0.35f, 0.35f);
        row("mana", Theme::mana(), 0.45f, 0.6f, 0.95f);
        row("signInBackground", Theme::signInBackground(), 0.08f, 0.07f, 0.06f);
        row("signInText", Theme::signInText(), 0.95f, 0.92f, 0.87f);
        row("signInMuted", Theme::signInMuted(), 0.66f, 0.61f, 0.55f);
        row("signInAccent", Theme::signInAccent(), 1.0f, 0.42f, 0.17f);
        row("signInGlow", Theme::signInGlow(), 1.0f, 0.82f, 0.54f);
    }

    void colours()
    {
        QFETCH(QColor, colour);
        QFETCH(float, red);
        QFETCH(float, green);
        QFETCH(float, blue);
        QFETCH(float, alpha);
        // All four channels must be close. On failure the message is the actual colour as
        // #AARRGGBB, to read against the row's expected numbers.
        QVERIFY2(near(colour.redF(), red) && near(colour.greenF(), green) && near(colour.blueF(), blue)
                     && near(colour.alphaF(), alpha),
                 qPrintable(colour.name(QColor::HexArgb)));
    }

    void sharedConstants()
    {
        // One object per constant, whoever reads it first.
        QCOMPARE(&Theme::gold(), &Theme::gold());
        // Comparing addresses rather than values shows that the accessor returns a reference to a
        // single object; a fresh copy per call would fail this.
        QCOMPARE(&Theme::labelFont(), &Theme::labelFont());
        // The warning colour is a constant of its own with the accent's value.
        QVERIFY(&Theme::warning() != &Theme::gold());
        QCOMPARE(Theme::warning(), Theme::gold());
        // online is compared only by value with StandardColor::green, not by address.
        QCOMPARE(Theme::online(), StandardColor::green());
    }

    void fonts_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("weight");
        // fonts() checks both fixedPitch and the Monospace style hint against this one flag, so a
        // monospaced font needs both and a proportional font neither.
        QTest::addColumn<bool>("monospaced");
        QTest::addRow("titleFont") << Theme::titleFont() << 30 << int(QFont::Bold) << false;
        QTest::addRow("headlineFont") << Theme::headlineFont() << 22 << int(QFont::DemiBold) << false;
        QTest::addRow("subheadlineFont") << Theme::subheadlineFont() << 18 << int(QFont::DemiBold) << false;
        QTest::addRow("bodyFont") << Theme::bodyFont() << 16 << int(QFont::Normal) << false;
        QTest::addRow("calloutFont") << Theme::calloutFont() << 15 << int(QFont::Normal) << false;
        QTest::addRow("captionFont") << Theme::captionFont() << 13 << int(QFont::Normal) << false;
        QTest::addRow("captionStrongFont") << Theme::captionStrongFont() << 13 << int(QFont::DemiBold) << false;
        QTest::addRow("monoFont") << Theme::monoFont() << 15 << int(QFont::Normal) << true;
        QTest::addRow("monoStrongFont") << Theme::monoStrongFont() << 15 << int(QFont::DemiBold) << true;
        QTest::addRow("labelFont") << Theme::labelFont() << 12 << int(QFont::Medium) << true;
        QTest::addRow("monoDisplayFont") << Theme::monoDisplayFont() << 32 << int(QFont::Bold) << true;
    }

    void fonts()
    {
        QFETCH(QFont, font);
        QFETCH(int, pixelSize);
        QFETCH(int, weight);
        QFETCH(bool, monospaced);
        QCOMPARE(font.pixelSize(), pixelSize);
        // The cast to int is needed because the column was declared int, and QTest data must be
        // fetched and compared as the column's type.
        QCOMPARE(int(font.weight()), weight);
        QCOMPARE(font.fixedPitch(), monospaced);
        QCOMPARE(font.styleHint() == QFont::Monospace, monospaced);
    }

    void displayFaceFallsBackToSerifSemibold_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expectedPixelSize");
        QTest::addRow("screen title") << 28 << 28;
        QTest::addRow("brand title") << 46 << 46;
        // A size of 0 comes back as pixel size 1 rather than 0.
        QTest::addRow("no size") << 0 << 1;
    }

    void displayFaceFallsBackToSerifSemibold()
    {
        QFETCH(int, size);
        QFETCH(int, expectedPixelSize);
        // The test resources hold no display face and none is installed.
        QVERIFY(!Theme::hasDisplayFont());
        const QFont font = Theme::displayFont(size);
        QCOMPARE(font.pixelSize(), expectedPixelSize);
        QCOMPARE(font.weight(), QFont::DemiBold);
        QCOMPARE(font.styleHint(), QFont::Serif);
    }
};

QTEST_MAIN(TestTheme)
#include "TestTheme.moc"
