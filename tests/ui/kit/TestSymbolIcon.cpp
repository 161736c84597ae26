/*
 * Checks the map from symbol names to vendored SVG icons, and the tinted rendering built on it.
 * The table must be strictly sorted, and each entry must have a resource that parses and draws in
 * the tint. The icons folder must hold exactly the table's files plus a licence. Names outside the
 * table, including path-like strings, case variants and padded names, must resolve to the fallback
 * icon. Rendering is checked for pixel size, device pixel ratio, translucent tints and
 * out-of-range sizes and scales.
 */
#include "core/Resources.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/SymbolIcon.h"

#include <QApplication>
#include <QDir>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>

namespace {

// Pixels the glyph covers, and whether every covered pixel has the tint's colour.
struct Coverage {
    int covered = 0;
    bool tinted = true;
};

// Pixels under half opacity are skipped; among the rest, any channel more than 2 away from the
// tint clears tinted.
Coverage coverage(const QImage& premultiplied, const QColor& tint)
{
    // Converts to straight alpha, so the colour channels are compared unscaled by opacity.
    const QImage image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++result.covered;
            if (std::abs(pixel.red() - tint.red()) > 2 || std::abs(pixel.green() - tint.green()) > 2
                || std::abs(pixel.blue() - tint.blue()) > 2)
                result.tinted = false;
        }
    }
    return result;
}

QByteArray fallbackSvg()
{
    // Gives an empty array when the fallback resource cannot be read; callers check for that.
    return resources::read(IconMap::resourceName(IconMap::fallbackTablerName()), QStringLiteral("svg")).value_or(QByteArray());
}

} // namespace

class TestSymbolIcon final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableIsSortedAndUnique()
    {
        // The lookup is a binary search over the table.
        const QStringList names = IconMap::symbolNames();
        QVERIFY(names.size() > 100);
        // A strict less-than check rejects duplicates as well as any misordering.
        for (qsizetype i = 1; i < names.size(); ++i)
            QVERIFY2(names.at(i - 1) < names.at(i), qPrintable(names.at(i)));
        for (const QString& name : names)
            QVERIFY2(IconMap::tablerName(name).has_value(), qPrintable(name));
    }

    void everyMappedNameRendersItsVendoredSvg()
    {
        const QColor tint(200, 30, 40);
        const QByteArray fallback = fallbackSvg();
        QVERIFY(!fallback.isEmpty());
        for (const QString& symbol : IconMap::symbolNames()) {
            const QString resource = IconMap::resourceName(*IconMap::tablerName(symbol));
            const std::optional<QByteArray> vendored = resources::read(resource, QStringLiteral("svg"));
            QVERIFY2(vendored.has_value(), qPrintable(symbol + QStringLiteral(" → ") + resource));
            // svgData must return the vendored bytes unchanged.
            QCOMPARE(SymbolIcon::svgData(symbol), *vendored);
            QVERIFY2(QSvgRenderer(*vendored).isValid(), qPrintable(symbol));
            const Coverage drawn = coverage(SymbolIcon::image(symbol, QSize(48, 48), tint), tint);
            // A 48x48 render must cover more than 20 pixels, so a blank render fails.
            QVERIFY2(drawn.covered > 20, qPrintable(symbol));
            QVERIFY2(drawn.tinted, qPrintable(symbol));
        }
    }

    void vendoredFilesMatchTheTable()
    {
        // Nothing vendored that the table does not name, and the licence ships with them.
        const QDir icons(resources::root() + QStringLiteral("icons"));
        QStringList vendored;
        for (const QString& file : icons.entryList({QStringLiteral("tabler-*.svg")}, QDir::Files, QDir::Name)) {
            QString name = file;
            // Strips the prefix and suffix; for example "tabler-walk.svg" becomes "walk".
            name.remove(0, int(qstrlen("tabler-")));
            name.chop(int(qstrlen(".svg")));
            vendored << name;
        }
        vendored.sort();
        // An equal sorted list means each vendored file is named in the table and each name has a
        // file.
        QCOMPARE(vendored, IconMap::tablerNames());
        QVERIFY(icons.exists(QStringLiteral("LICENSE")));
    }

    void unmappedNamesGetTheFallback_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("empty") << QString();
        QTest::addRow("unknown symbol") << QStringLiteral("figure.moonwalk");
        QTest::addRow("letter case") << QStringLiteral("Figure.Walk");
        QTest::addRow("padded") << QStringLiteral(" figure.walk");
        QTest::addRow("parent path") << QStringLiteral("../x");
        QTest::addRow("nested path") << QStringLiteral("a/b");
        QTest::addRow("absolute path") << QStringLiteral("/etc/passwd");
        QTest::addRow("backslash path") << QStringLiteral("..\\icons\\tabler-walk");
        QTest::addRow("resource name") << QStringLiteral("tabler-walk");
        QTest::addRow("tabler name") << QStringLiteral("walk");
        QTest::addRow("resource path") << QStringLiteral(":/icons/tabler-walk.svg");
    }

    void unmappedNamesGetTheFallback()
    {
        QFETCH(QString, name);
        QVERIFY(!IconMap::tablerName(name).has_value());
        QCOMPARE(IconMap::resourceNameForSymbol(name), IconMap::resourceName(IconMap::fallbackTablerName()));
        QCOMPARE(SymbolIcon::svgData(name), fallbackSvg());
        const QColor tint(Qt::white);
        QCOMPARE(SymbolIcon::image(name, QSize(24, 24), tint), SymbolIcon::image(QStringLiteral("no.such.symbol"), QSize(24, 24), tint));
        // The fallback must differ from the image of a mapped symbol, or the equality check above
        // would prove nothing.
        QVERIFY(SymbolIcon::image(name, QSize(24, 24), tint) != SymbolIcon::image(QStringLiteral("figure.walk"), QSize(24, 24), tint));
    }

    void iconRendersAtTheAskedSizeAndScale()
    {
        const QColor tint(10, 200, 120);
        const QIcon icon = SymbolIcon::icon(QStringLiteral("building.columns.fill"), tint);
        QVERIFY(!icon.isNull());
        const QPixmap plain = icon.pixmap(QSize(24, 24));
        QCOMPARE(plain.size(), QSize(24, 24));
        const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(sharp.size(), QSize(48, 48));
        // Scale 2 doubles the pixel size and records the ratio, so the pixmap still lays out at
        // 24x24.
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        const Coverage drawn = coverage(sharp.toImage(), tint);
        QVERIFY(drawn.covered > 20);
        QVERIFY(drawn.tinted);
        // A translucent tint keeps its opacity.
        const QPixmap faint = SymbolIcon::pixmap(QStringLiteral("heart.slash.fill"), QSize(32, 32), Theme::textTertiary());
        int maxAlpha = 0;
        const QImage faintImage = faint.toImage();
        for (int y = 0; y < faintImage.height(); ++y)
            for (int x = 0; x < faintImage.width(); ++x)
                maxAlpha = std::max(maxAlpha, faintImage.pixelColor(x, y).alpha());
        // The peak alpha stays well below opaque, so the tint's own alpha carries into the render.
        QVERIFY(maxAlpha > 90 && maxAlpha < 115);
    }

    void oddSizesAreSafe_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("expected");
        QTest::addRow("empty") << QSize(0, 0) << 1.0 << QSize();
        QTest::addRow("negative") << QSize(-5, 10) << 1.0 << QSize();
        QTest::addRow("huge") << QSize(100000, 100000) << 1.0 << QSize(SymbolIcon::kMaxSidePx, SymbolIcon::kMaxSidePx);
        // A scale of 1e9 would make a 16 px side enormous; it is clamped to 128 px.
        QTest::addRow("huge scale") << QSize(16, 16) << 1e9 << QSize(128, 128);
        // Zero and NaN scales behave like a scale of 1.
        QTest::addRow("zero scale") << QSize(16, 16) << 0.0 << QSize(16, 16);
        QTest::addRow("not a number") << QSize(16, 16) << qQNaN() << QSize(16, 16);
    }

    void oddSizesAreSafe()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, scale);
        QFETCH(QSize, expected);
        const QPixmap pixmap = SymbolIcon::pixmap(QStringLiteral("sparkles"), size, Qt::white, scale);
        // An invalid expected size marks rows that must yield a null pixmap.
        QCOMPARE(pixmap.isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(pixmap.size(), expected);
    }
};

QTEST_MAIN(TestSymbolIcon)
#include "TestSymbolIcon.moc"
