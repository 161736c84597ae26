#include "core/Resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestResources final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, so a root set in one test does not carry into the next.
    void cleanup() { resources::resetRoot(); }

    void baseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << QStringLiteral("manifest.json") << QStringLiteral("manifest.json");
        QTest::addRow("folders") << QStringLiteral("a/b/c.png") << QStringLiteral("c.png");
        // Parent steps are dropped, so such a name resolves only to a file called passwd.
        QTest::addRow("parent escape") << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd");
        QTest::addRow("backslashes") << QStringLiteral("..\\..\\x.png") << QStringLiteral("x.png");
        QTest::addRow("only dots") << QStringLiteral("..") << QString();
        QTest::addRow("trailing slash") << QStringLiteral("dir/") << QString();
    }

    void baseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(resources::baseName(name), expected);
    }

    void lookupByNameAndExtension()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("zones"));
        auto write = [&](const QString& rel, const QByteArray& bytes) {
            QFile f(dir.filePath(rel));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("zones/b.zon"), "B");
        write(QStringLiteral("zones/a.zon"), "A");
        write(QStringLiteral("spell_data.json"), "{}");
        resources::setRoot(dir.path());
        QCOMPARE(resources::withExtension(QStringLiteral("zon")).size(), 2);
        // The test expects a.zon first although b.zon was written first.
        QVERIFY(resources::withExtension(QStringLiteral("zon")).first().endsWith(QStringLiteral("a.zon")));
        QCOMPARE(resources::read(QStringLiteral("spell_data"), QStringLiteral("json")), std::optional<QByteArray>("{}"));
        // The name is cut to its base name a, so the parent step and folder do not change which
        // file is read.
        QCOMPARE(resources::read(QStringLiteral("../zones/a"), QStringLiteral("zon")), std::optional<QByteArray>("A"));
        QVERIFY(!resources::read(QStringLiteral("missing"), QStringLiteral("json")));

        // A name is matched whole, not as the end of a longer one; a folder root is read
        // afresh on every look-up, so a file written later is found.
        write(QStringLiteral("zones/xb.zon"), "XB");
        // b must match b.zon only, not xb.zon, whose name merely ends with b.
        QCOMPARE(resources::read(QStringLiteral("b"), QStringLiteral("zon")), std::optional<QByteArray>("B"));
        QCOMPARE(resources::read(QStringLiteral("xb"), QStringLiteral("zon")), std::optional<QByteArray>("XB"));
        QCOMPARE(resources::withExtension(QStringLiteral("zon")).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "TestResources.moc"
