/*
 * Checks how SpriteManager turns a sprite entry into pixels: it cuts one frame from a horizontal
 * strip, finds an image file by base name under the resource root, and keeps decoded images in a
 * cache bounded by byte size. Each test builds a SpriteFixture, writes image files through it, and
 * then gets the manager from fixture.create(). The frame checks assume writeStrip paints column x
 * with red x, green 0 and blue 200, so a pixel's red value tells which source column it came from.
 * Cache state is seen only through isImageCached, which is keyed by the file text passed in.
 */
#include "data/SpriteManager.h"

#include "SpriteFixture.h"

#include <QTest>

namespace {
// Builds a sprite entry with only file, frames and size set; the default two-entry size is the
// case in which frameCutting's rows expect frames to be cut at all.
SpriteManager::SpriteInfo strip(const QString& file, qint64 frames, QList<qint64> size = { 32, 10 })
{
    SpriteManager::SpriteInfo s;
    s.file = file;
    s.frames = frames;
    s.size = size;
    return s;
}
} // namespace

class TestSpriteImages final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frameCutting_data()
    {
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<QList<qint64>>("size");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        // Every row uses a 130 by 10 strip, and with two size entries a frame is size[0] = 32
        // pixels wide, starting at 32 times the frame index wrapped into 0..frames-1.
        const QList<qint64> two { 32, 10 };
        // A strip 130 pixels wide in 4 frames: 32 each, the last 2 columns never shown.
        QTest::addRow("frame 0") << 4LL << two << 0LL << 0 << 32;
        QTest::addRow("frame 1") << 4LL << two << 1LL << 32 << 32;
        QTest::addRow("frame 2") << 4LL << two << 2LL << 64 << 32;
        QTest::addRow("frame 3") << 4LL << two << 3LL << 96 << 32;
        // Index 5 of 4 frames wraps to 1, so the frame starts at 32; negative indices wrap upward,
        // so -1 becomes frame 3 at column 96.
        QTest::addRow("frame 5 wraps") << 4LL << two << 5LL << 32 << 32;
        QTest::addRow("frame -1 wraps to the last") << 4LL << two << -1LL << 96 << 32;
        QTest::addRow("frame -4 wraps to the first") << 4LL << two << -4LL << 0 << 32;
        // The lowest qint64 is a multiple of 4, so the row expects frame 0, and the wrap must stay
        // in range even for the most negative index.
        QTest::addRow("huge frame index") << 4LL << two << std::numeric_limits<qint64>::min() << 0 << 32;
        // A size list that is not exactly two entries long, or a frame count of 0 or 1, gives back
        // the whole 130-pixel image whatever the index.
        QTest::addRow("size of one entry: whole image") << 4LL << QList<qint64> { 32 } << 2LL << 0 << 130;
        QTest::addRow("size of three entries: whole image") << 4LL << QList<qint64> { 32, 10, 1 } << 2LL << 0 << 130;
        QTest::addRow("one frame: whole image") << 1LL << two << 3LL << 0 << 130;
        QTest::addRow("zero frames: whole image") << 0LL << two << 3LL << 0 << 130;
        // 200 frames over 130 pixels would each be under one pixel wide, so no image comes back; a
        // width of 0 in the row stands for that empty result.
        QTest::addRow("more frames than pixels: no frame") << 200LL << two << 0LL << 0 << 0;
        QTest::addRow("largest frame count: no frame") << std::numeric_limits<qint64>::max() << two << 7LL << 0 << 0;
    }

    void frameCutting()
    {
        QFETCH(qint64, frames);
        QFETCH(QList<qint64>, size);
        QFETCH(qint64, frame);
        QFETCH(int, left);
        QFETCH(int, width);
        SpriteFixture fixture;
        QVERIFY(fixture.writeStrip("sprites/hero.png", 130, 10));
        SpriteManager& sprites = fixture.create();
        // The entry names art/hero.png while the file sits at sprites/hero.png, so this relies on
        // lookup by base name.
        const std::optional<QImage> cut = sprites.frameImage(strip("art/hero.png", frames, size), frame);
        QCOMPARE(cut.has_value(), width > 0);
        if (!cut)
            return;
        QCOMPARE(cut->size(), QSize(width, 10));
        // Checks opposite corners: the bottom-left pixel must come from source column left and the
        // top-right pixel from column left + width - 1, so a shifted or scaled cut fails.
        QCOMPARE(cut->pixelColor(0, 9), QColor(left, 0, 200));
        QCOMPARE(cut->pixelColor(width - 1, 0), QColor(left + width - 1, 0, 200));
    }

    void imageFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("found");
        QTest::addRow("base name") << "hero.png" << true;
        QTest::addRow("folders are ignored") << "any/where/hero.png" << true;
        QTest::addRow("parent folders cannot escape") << "../outside.png" << false;
        QTest::addRow("wrong extension") << "hero.jpg" << false;
        QTest::addRow("no extension") << "hero" << false;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("not an image") << "notes.png" << false;
    }

    void imageFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, found);
        SpriteFixture fixture;
        // hero.png lies below the root, and outside.png lies beside it so that ../outside.png
        // would reach it if parent folders were followed; notes.png has an image extension but no
        // image data.
        QVERIFY(fixture.writeStrip("root/sprites/hero.png", 130, 10));
        QVERIFY(fixture.writeStrip("outside.png", 4, 4));
        QVERIFY(fixture.write("root/notes.png", QByteArray("not a picture")));
        resources::setRoot(fixture.filePath("root"));
        SpriteManager& sprites = fixture.create();
        const std::optional<QImage> image = sprites.image(strip(file, 1));
        QCOMPARE(image.has_value(), found);
        // A successful load is cached under the exact file text, and a failed load leaves no cache
        // entry.
        QCOMPARE(sprites.isImageCached(file), found);
        if (image)
            QCOMPARE(image->size(), QSize(130, 10));
    }

    void decodedImagesAreKept()
    {
        SpriteFixture fixture;
        QVERIFY(fixture.writeStrip("hero.png", 130, 10));
        SpriteManager& sprites = fixture.create();
        const SpriteManager::SpriteInfo hero = strip("hero.png", 4);
        QVERIFY(sprites.frameImage(hero, 0));
        // Later frames are cut from the kept strip: the file is no longer read.
        QVERIFY(QFile::remove(fixture.filePath("hero.png")));
        // Frame 3 starts at column 96, so the red value of its first pixel is 96.
        QCOMPARE(sprites.frameImage(hero, 3)->pixelColor(0, 0), QColor(96, 0, 200));
        QVERIFY(sprites.isImageCached("hero.png"));
        // The cache is keyed by the file text as written.
        QVERIFY(!sprites.image(strip("art/hero.png", 1)));
    }

    void failedDecodeIsRetried()
    {
        SpriteFixture fixture;
        SpriteManager& sprites = fixture.create();
        // The file is missing on the first call and cannot be decoded on the second; neither
        // failure is remembered, so the third call reads the now valid file and gets an 8 by 8
        // image.
        QVERIFY(!sprites.image(strip("late.png", 1)));
        QVERIFY(fixture.write("late.png", QByteArray("garbage")));
        QVERIFY(!sprites.image(strip("late.png", 1)));
        QVERIFY(!sprites.isImageCached("late.png"));
        QVERIFY(fixture.writeStrip("late.png", 8, 8));
        QCOMPARE(sprites.image(strip("late.png", 1))->size(), QSize(8, 8));
    }

    void cacheIsBoundedBySize()
    {
        SpriteFixture fixture;
        QVERIFY(fixture.writeStrip("a.png", 100, 100));
        QVERIFY(fixture.writeStrip("b.png", 100, 100));
        QVERIFY(fixture.writeStrip("huge.png", 400, 400));
        SpriteManager& sprites = fixture.create();
        // One 100 by 100 ARGB32 image takes 100 * 100 * 4 = 40000 bytes, so the limit is 60000
        // bytes: room for one such image but not two, and far below the 640000 bytes of huge.png.
        const qint64 oneImage = QImage(100, 100, QImage::Format_ARGB32).sizeInBytes();
        sprites.setImageCacheLimit(oneImage * 3 / 2);
        QVERIFY(sprites.image(strip("a.png", 1)));
        QVERIFY(sprites.isImageCached("a.png"));
        QVERIFY(sprites.image(strip("b.png", 1)));
        QVERIFY(sprites.isImageCached("b.png"));
        // Keeping b.png as well would pass the limit, so a.png is evicted to make room.
        QVERIFY(!sprites.isImageCached("a.png"));
        // An image larger than the whole cache is still drawn, only not kept.
        QCOMPARE(sprites.image(strip("huge.png", 1))->width(), 400);
        QVERIFY(!sprites.isImageCached("huge.png"));
        QVERIFY(sprites.isImageCached("b.png"));
    }
};

QTEST_GUILESS_MAIN(TestSpriteImages)
#include "TestSpriteImages.moc"
