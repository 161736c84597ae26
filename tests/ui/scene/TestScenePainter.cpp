#include "ui/scene/ScenePainter.h"

#include "ui/scene/SceneArt.h"
#include "data/SpriteManager.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr QSize kSize(400, 240);

QImage paint(const SceneDisplayList& list)
{
    SceneArt art(SpriteManager::shared());
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    ScenePainter::paint(painter, list, art);
    return image;
}

// A frame of the fallback backdrop with one placeholder figure and an exit.
SceneDisplayList frame(const QColor& tint, double rainDim)
{
    SceneDisplayList list;
    list.size = kSize;
    list.skyTint = tint;
    list.rainDim = rainDim;
    FigureItem figure;
    figure.centre = QPointF(200, 120);
    figure.side = 60;
    figure.placeholderSymbol = QStringLiteral("person.fill");
    list.figures = {figure};
    list.exits = {ExitItem {Direction::north, QPointF(200, 28), true, "chevron.up", 0, "N"}};
    return list;
}

// Whether `lit` is `day` multiplied by the light, channel by channel, within rounding.
bool isLit(QRgb day, QRgb lit, const QColor& light)
{
    const auto close = [](int value, double expected) { return std::abs(value - expected) <= 3; };
    return close(qRed(lit), qRed(day) * light.redF()) && close(qGreen(lit), qGreen(day) * light.greenF())
        && close(qBlue(lit), qBlue(day) * light.blueF());
}

} // namespace

// The painter draws what it is given; the tests watch the one place where it decides
// something of its own: how the sky's tint and the rain's dimming reach every pixel once.
class TestScenePainter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lightIsTheTintTimesTheDimming();
    void everyPixelIsLitExactlyOnce_data();
    void everyPixelIsLitExactlyOnce();
    void pitchBlackIsNotLit();
};

void TestScenePainter::lightIsTheTintTimesTheDimming()
{
    SceneDisplayList list;
    QCOMPARE(ScenePainter::light(list), QColor(Qt::white));
    list.skyTint = QColor::fromRgbF(0.62f, 0.66f, 0.90f);
    list.rainDim = 0.12;
    const QColor light = ScenePainter::light(list);
    QVERIFY(std::abs(light.redF() - 0.62 * 0.88) <= 1.0 / 128);
    QVERIFY(std::abs(light.blueF() - 0.90 * 0.88) <= 1.0 / 128);
    // In 64 steps, so a 2 s change rebuilds the lit art a few dozen times, not every frame.
    QVERIFY(std::abs(std::round(light.greenF() * 64) - light.greenF() * 64) < 1e-3);
}

void TestScenePainter::everyPixelIsLitExactlyOnce_data()
{
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<double>("rainDim");
    QTest::addRow("night") << QColor::fromRgbF(0.62f, 0.66f, 0.90f) << 0.0;
    QTest::addRow("rain by day") << QColor(Qt::white) << 0.12;
    QTest::addRow("dusk in the rain") << QColor::fromRgbF(1.0f, 0.78f, 0.62f) << 0.12;
}

void TestScenePainter::everyPixelIsLitExactlyOnce()
{
    QFETCH(QColor, tint);
    QFETCH(double, rainDim);
    const QImage day = paint(frame(Qt::white, 0));
    const SceneDisplayList dark = frame(tint, rainDim);
    const QImage lit = paint(dark);
    const QColor light = ScenePainter::light(dark);
    // The backdrop, the figure's disc and symbol, the exit's glyph, and the edge where the
    // figure's square meets the backdrop (lit twice there would show as a dark frame).
    for (const QPoint at : {QPoint(20, 200), QPoint(200, 120), QPoint(176, 120), QPoint(200, 24), QPoint(169, 91),
                            QPoint(231, 150), QPoint(200, 50)}) {
        QVERIFY2(isLit(day.pixel(at), lit.pixel(at), light),
                 qPrintable(QStringLiteral("at %1,%2: %3 by day, %4 lit")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(QColor(day.pixel(at)).name(), QColor(lit.pixel(at)).name())));
    }
}

void TestScenePainter::pitchBlackIsNotLit()
{
    SceneDisplayList list = frame(QColor::fromRgbF(0.62f, 0.66f, 0.90f), 0.12);
    list.pitchBlack = true;
    list.pitchBlackText = QStringLiteral("It is pitch black.");
    const QImage image = paint(list);
    QCOMPARE(image.pixel(5, 120), qRgb(0, 0, 0));
    // The enabled exit keeps its own green in the dark.
    const QImage day = paint([] {
        SceneDisplayList plain = frame(Qt::white, 0);
        plain.pitchBlack = true;
        return plain;
    }());
    QCOMPARE(image.pixel(200, 24), day.pixel(200, 24));
}

QTEST_MAIN(TestScenePainter)
#include "TestScenePainter.moc"
