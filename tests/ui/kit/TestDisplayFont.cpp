#include "core/Resources.h"
#include "support/SkipOrFail.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

// The title face is decided once per process, so this runs in its own executable with a
// face bundled among the resources before the first read.
class TestDisplayFont final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bundledFaceIsRegisteredAndUsed()
    {
        const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
        if (!QFile::exists(source))
            LARKSPIRE_SKIP_OR_FAIL("needs fonts-dejavu-core");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(source, dir.filePath(Theme::kDisplayFaceName + QStringLiteral(".ttf"))));
        resources::setRoot(dir.path());

        QVERIFY(Theme::hasDisplayFont());
        const QFont font = Theme::displayFont(46);
        QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(font.pixelSize(), 46);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Serif"));

        // Decided once: taking the file away changes nothing.
        resources::resetRoot();
        QVERIFY(Theme::hasDisplayFont());
    }
};

QTEST_MAIN(TestDisplayFont)
#include "TestDisplayFont.moc"
