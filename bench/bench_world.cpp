// The world model's two per-message costs that grow with play: appending to a full
// scrollback (an append and a trim) and resolving a room title shared by many rooms;
// and the title index of a full zone load, which must grow linearly with the zones.
#include "BenchHarness.h"

#include "core/FakeClock.h"
#include "data/ZoneLoader.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"

#include <QCoreApplication>

#include <random>

namespace {

constexpr int kAppends = 20000;
constexpr int kZones = 10;
constexpr int kRoomsPerZone = 1000;
constexpr int kRoomsPerTitle = 25;
constexpr int kTitlesPerZone = kZones * kRoomsPerZone / kRoomsPerTitle;
constexpr int kResolutions = 5000;

// Ten zones of a thousand rooms; every title is shared by 25 rooms with random exits.
QString zoneText(int zone, std::mt19937& rng)
{
    static const QStringList words {"north", "east", "south", "west", "up", "down"};
    std::uniform_int_distribution<int> coin(0, 1);
    QString text = QStringLiteral("%zone z%1\n%rooms\n").arg(zone);
    for (int i = 0; i < kRoomsPerZone; ++i) {
        text += QStringLiteral("r%1\ntitle \"Hall %2\"\n").arg(i).arg(i % kTitlesPerZone);
        for (const QString& word : words) {
            if (coin(rng) != 0)
                text += QStringLiteral("%1 to r%2;\n").arg(word).arg((i + 1) % kRoomsPerZone);
        }
        text += QStringLiteral("end\n");
    }
    return text;
}

// Indexes `count` one-room zones into a fresh model; the milliseconds it took.
double indexSmallZones(int count)
{
    std::vector<Zone> zones;
    zones.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ZoneParseResult parsed =
            ZoneLoader::load(QStringLiteral("%zone s%1\n%rooms\nr\ntitle \"Room %1\"\nend\n").arg(i));
        zones.push_back(std::get<Zone>(std::move(parsed)));
    }
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState fresh(scheduler, settings.settings());
    return bench::timeMicros([&] {
               for (const Zone& zone : zones)
                   fresh.indexRoomTitles(zone);
           })
        / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world(scheduler, settings.settings());

    std::vector<double> appends;
    appends.reserve(kAppends);
    for (int i = 0; i < kAppends; ++i) {
        const QString line = QStringLiteral("The guard hits you. [%1]").arg(i);
        appends.push_back(bench::timeMicros([&] { world.appendOutput(OutputType::plain(), line); }));
    }
    bench::report("scrollback append at 500 entries p50", bench::percentile(appends, 50), "us");
    bench::report("scrollback append at 500 entries p99", bench::percentile(appends, 99), "us");

    // The scrollback held at its byte cap by long entries: every line appended makes the
    // oldest leave.
    {
        WorldState full(scheduler, settings.settings());
        const QString longEntry = QStringLiteral("A long listing line of the scrollback. ").repeated(
            int(WorldState::kMaxOutputEntryBytes / qsizetype(sizeof(QChar)) / 40));
        while (full.outputLog->size() < 2 || full.outputLog->first().id == 0)
            full.appendOutput(OutputType::paged(), longEntry);
        std::vector<double> capped;
        capped.reserve(kAppends);
        for (int i = 0; i < kAppends; ++i) {
            const QString line = i % 8 ? QStringLiteral("The guard hits you. [%1]").arg(i) : longEntry;
            capped.push_back(bench::timeMicros([&] { full.appendOutput(OutputType::plain(), line); }));
        }
        bench::report("scrollback append at the 8 MiB cap p50", bench::percentile(capped, 50), "us");
        bench::report("scrollback append at the 8 MiB cap p99", bench::percentile(capped, 99), "us");
    }

    std::mt19937 rng(11);
    const double load = bench::timeMicros([&] {
        for (int zone = 0; zone < kZones; ++zone)
            world.loadZone(zoneText(zone, rng));
    });
    bench::report("load 10 zones of 1000 rooms", load / 1000.0, "ms");

    std::uniform_int_distribution<int> title(0, kTitlesPerZone - 1);
    std::vector<double> resolutions;
    resolutions.reserve(kResolutions);
    for (int i = 0; i < kResolutions; ++i) {
        world.currentExits = {Direction::north, Direction::east};
        const QString name = QStringLiteral("Hall %1").arg(title(rng));
        resolutions.push_back(bench::timeMicros([&] { world.resolveLocalRoom(std::nullopt, name, std::nullopt, false); }));
    }
    bench::report("resolve a title shared by 25 rooms p50", bench::percentile(resolutions, 50), "us");
    bench::report("resolve a title shared by 25 rooms p99", bench::percentile(resolutions, 99), "us");

    bench::report("title index of 1000 one-room zones", indexSmallZones(1000), "ms");
    bench::report("title index of 4000 one-room zones", indexSmallZones(4000), "ms");
    return 0;
}
