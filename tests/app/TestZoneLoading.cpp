#include "app/ZoneLoading.h"

#include "core/FakeClock.h"
#include "core/Resources.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString zoneText(const QString& id, const QStringList& rooms)
{
    QString text = QStringLiteral("%zone ") + id + QStringLiteral("\ntitle \"A Zone\"\n\n%rooms\n");
    for (const QString& room : rooms)
        text += QStringLiteral("\n") + room + QStringLiteral("\ntitle \"") + room + QStringLiteral("\"\nend\n");
    return text;
}

// A world model over a fake clock and temporary settings, loaded from the resources as
// they are, with the lines the loading printed.
struct Loaded {
    Loaded() { ZoneLoading::loadAll(world, [this](const QString& line) { lines << line; }); }

    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QStringList lines;
};

} // namespace

// Every zone file among the resources is loaded once, each reported by one line; a file
// that cannot be read or parsed is reported and skipped.
class TestZoneLoading final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { resources::resetRoot(); }

    void linesAndZones()
    {
        QTemporaryDir root;
        write(root, QStringLiteral("alpha.zon"), zoneText(QStringLiteral("alpha"), {"gate", "hall"}).toUtf8());
        // The file name is older than the zone: stored under its id, counted as 0.
        write(root, QStringLiteral("old_name.zon"), zoneText(QStringLiteral("renamed"), {"yard"}).toUtf8());
        write(root, QStringLiteral("broken.zon"), QByteArray("%zone z\ntitle 5\n"));
        write(root, QStringLiteral("garbled.zon"), QByteArray("%zone g\ntitle \"\xff\xfe\"\n"));
        write(root, QStringLiteral("notes.txt"), zoneText(QStringLiteral("notes"), {"desk"}).toUtf8());
        resources::setRoot(root.path());

        const Loaded loaded;
        QCOMPARE(loaded.lines, (QStringList {
                            QStringLiteral("Loaded alpha zone: 2 rooms"),
                            QStringLiteral("Failed to load broken zone: Line 2: Expected string in zone title, got "
                                           "number(5)"),
                            QStringLiteral("Failed to load garbled zone: The file is not valid UTF-8 text"),
                            QStringLiteral("Loaded old_name zone: 0 rooms"),
                        }));
        QCOMPARE(loaded.world.zones->keys(), (QStringList {QStringLiteral("alpha"), QStringLiteral("renamed")}));
        QCOMPARE(loaded.world.zones->value(QStringLiteral("renamed")).rooms.size(), 1);
    }

    void noZoneFilesPrintNothing()
    {
        QTemporaryDir root;
        resources::setRoot(root.path());
        const Loaded loaded;
        QVERIFY(loaded.lines.isEmpty());
        QVERIFY(loaded.world.zones->isEmpty());
    }

    // The shipped world, as the application loads it.
    void shippedZones()
    {
        const Loaded loaded;
        QCOMPARE(loaded.lines.size(), 3);
        QVERIFY(loaded.lines.contains(QStringLiteral("Loaded fen_lake zone: 0 rooms")));
        QVERIFY(loaded.world.zones->contains(QStringLiteral("mirefen")));
        for (const QString& line : loaded.lines)
            QVERIFY2(line.startsWith(QLatin1String("Loaded ")), qPrintable(line));
    }

private:
    static void write(const QTemporaryDir& root, const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(root.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

QTEST_GUILESS_MAIN(TestZoneLoading)
#include "TestZoneLoading.moc"
