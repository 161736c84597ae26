// Zone loading speed: the shipped sample world, then a generated world of 100 zones of
// 100 rooms each, with mobiles, objects, resets, comments and scripts, and the same
// world at a tenth and at three times the size: the time per room must not grow with it.
#include "BenchHarness.h"

#include "core/Resources.h"
#include "data/ZoneLoader.h"
#include "support/SourceTree.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {
constexpr int kZones = 100;
constexpr int kRoomsPerZone = 100;
constexpr int kUnitsPerZone = 20;
constexpr int kRounds = 5;

QString zoneName(int z)
{
    return QStringLiteral("zone%1").arg(z);
}

// One generated zone: a 10 × 10 grid of rooms with exits to its neighbours, an exit into
// the next zone, doors, and units that the resets load into the rooms.
QString generatedZone(int z, int zones)
{
    QString t;
    t.reserve(64 * 1024);
    t += QStringLiteral("/* Generated zone %1 */\n#define GENERATED\n%zone %2\ntitle \"Zone %1@Bench\"\n"
                        "lifespan 20\nreset RESET_ANYHOW\ncreators {\"bench\"}\n\n%rooms\n\n")
             .arg(z)
             .arg(zoneName(z));
    const int side = 10;
    for (int r = 0; r < kRoomsPerZone; ++r) {
        const int x = r % side;
        const int y = r / side;
        t += QStringLiteral("room%1\ntitle \"Room %1 of zone %2\"\n"
                            "descr \"A plain room with grey walls. Dust lies thick on the floor,\nand a draught comes from somewhere.\"\n"
                            "names {\"room\", \"room %1\"}\nmovement %3\nflags {UNIT_FL_NO_WEATHER}\ngmap (%4, %5)\n")
                 .arg(r)
                 .arg(z)
                 .arg(r % 14)
                 .arg(x)
                 .arg(y);
        if (r % 7 == 0)
            t += QStringLiteral("extra {\"floor\", \"dust\"} \"Footprints lead north.\"\n");
        if (x + 1 < side)
            t += QStringLiteral("east to room%1;\n").arg(r + 1);
        if (x > 0)
            t += QStringLiteral("west to room%1;\n").arg(r - 1);
        if (y + 1 < side)
            t += QStringLiteral("south to room%1 keyword {\"door\"} open {EX_OPEN_CLOSE EX_CLOSED};\n").arg(r + side);
        if (y > 0)
            t += QStringLiteral("north to room%1; // back up\n").arg(r - side);
        if (r == kRoomsPerZone - 1)
            t += QStringLiteral("down to room0@%1;\n").arg(zoneName((z + 1) % zones));
        if (r % 25 == 3)
            t += QStringLiteral("dilcopy watercurrent@%1(\"south\", 2);\n").arg(zoneName(z));
        t += QStringLiteral("end\n\n");
    }
    t += QStringLiteral("%mobiles\n\n");
    for (int m = 0; m < kUnitsPerZone; ++m) {
        t += QStringLiteral("mob%1\nnames {\"guard\", \"mob%1\"}\ntitle \"a guard\"\ndescr \"A guard stands here.\"\n"
                            "race human\nsex male\nlevel %2\nalignment -%2\nmoney 2 SILVER_PIECE\nability (10, 20)\n"
                            "flags {UNIT_FL_LAWFUL}\nend\n\n")
                 .arg(m)
                 .arg(m + 1);
    }
    t += QStringLiteral("%objects\n\n");
    for (int o = 0; o < kUnitsPerZone; ++o) {
        t += QStringLiteral("obj%1\nnames {\"sword\"}\ntitle \"a sword\"\ndescr \"A sword lies here.\"\n"
                            "type ITEM_WEAPON\nweight %2\nvalue [0] 5\nmanipulate {MANIPULATE_TAKE}\ncost 10 GOLD_PIECE\nend\n\n")
                 .arg(o)
                 .arg(o + 1);
    }
    t += QStringLiteral("%dil\ndilbegin watercurrent(dir : string, n : integer);\ncode\n{\n  wait(SFB_TICK, TRUE);\n}\ndilend\n\n%reset\n\n");
    for (int i = 0; i < 2 * kUnitsPerZone; ++i) {
        const QString unit = i % 2 ? QStringLiteral("obj%1").arg(i / 2) : QStringLiteral("mob%1").arg(i / 2);
        t += QStringLiteral("load %1 into room%2 max 2\n").arg(unit).arg((i * 37) % kRoomsPerZone);
    }
    t += QStringLiteral("door room0 south {EX_OPEN_CLOSE EX_CLOSED}\n\n%end\n");
    return t;
}

// Loads every text once; returns the number of rooms read (or -1 on a parse error).
qsizetype loadAll(const QStringList& texts)
{
    qsizetype rooms = 0;
    for (const QString& text : texts) {
        const ZoneParseResult result = ZoneLoader::load(text);
        if (const auto* zone = std::get_if<Zone>(&result))
            rooms += zone->rooms.size();
        else
            return -1;
    }
    return rooms;
}

// Returns the median time in milliseconds, or -1 when a zone did not parse.
double measure(const char* name, const QStringList& texts)
{
    std::vector<double> millis;
    qsizetype rooms = 0;
    for (int round = 0; round < kRounds; ++round) {
        millis.push_back(bench::timeMicros([&] { rooms = loadAll(texts); }) / 1000.0);
        if (rooms < 0) {
            std::fprintf(stderr, "%s: a zone did not parse\n", name);
            return -1;
        }
    }
    const double median = bench::percentile(millis, 50);
    qsizetype bytes = 0;
    for (const QString& text : texts)
        bytes += text.size();
    bench::report((std::string(name) + "_rooms").c_str(), double(rooms), "rooms");
    bench::report((std::string(name) + "_text").c_str(), double(bytes) / 1024.0, "KiB");
    bench::report((std::string(name) + "_total").c_str(), median, "ms");
    bench::report((std::string(name) + "_throughput").c_str(), median > 0 ? double(rooms) / (median / 1000.0) : 0.0, "rooms/s");
    return median;
}

QStringList generatedWorld(int zones)
{
    QStringList texts;
    for (int z = 0; z < zones; ++z)
        texts << generatedZone(z, zones);
    return texts;
}
} // namespace

int main()
{
    // The shipped zone files, read from the source tree.
    resources::setRoot(sourcetree::path(QStringLiteral("resources")));
    QStringList samples;
    for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
        const std::optional<QByteArray> bytes = resources::read(QFileInfo(path).completeBaseName(), QStringLiteral("zon"));
        if (bytes)
            samples << QString::fromUtf8(*bytes);
    }
    measure("zones_sample", samples);

    const double tenth = measure("zones_generated_small", generatedWorld(kZones / 10));
    const double whole = measure("zones_generated", generatedWorld(kZones));
    const double triple = measure("zones_generated_large", generatedWorld(kZones * 3));
    // Time per room of the larger worlds against the smallest: 1.0 is linear.
    if (tenth > 0 && whole > 0 && triple > 0) {
        bench::report("zones_growth_10x", whole / (10 * tenth), "x time per room");
        bench::report("zones_growth_30x", triple / (30 * tenth), "x time per room");
    }
    return 0;
}
