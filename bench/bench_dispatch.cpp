// The whole road of one received message inside the client: normalise, parse and apply
// it to the world model as one batch, with nothing observing the model. Replays the
// recorded in-game session over and over, 100 ms of virtual time apart.
#include "BenchHarness.h"

#include "connection/HTMLResponseParser.h"
#include "connection/MarkupNormalizer.h"
#include "core/FakeClock.h"
#include "core/Resources.h"
#include "support/TempSettings.h"
#include "world/RecordedSession.h"
#include "world/WorldState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

constexpr int kMessages = 10000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<recordedsession::Message> session = recordedsession::load();
    if (session.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(recordedsession::path()));
        return 1;
    }

    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world(scheduler, settings.settings());
    for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
        if (const std::optional<QByteArray> zone = resources::read(QFileInfo(path).completeBaseName(), "zon"))
            world.loadZone(QString::fromUtf8(*zone));
    }
    world.attach(QStringLiteral("bench.invalid"), QStringLiteral("Ann"));
    HTMLResponseParser parser;

    const auto apply = [&](const QString& raw) {
        const QList<ServerEvent> events = parser.parse(normalizeServerMessage(raw));
        if (!events.isEmpty())
            world.handle(events);
    };
    // One pass first, so that caches and the scrollback are warm.
    for (const recordedsession::Message& message : session)
        apply(message.text);

    std::vector<double> samples;
    samples.reserve(kMessages);
    double totalMicros = 0;
    for (int i = 0; i < kMessages; ++i) {
        const QString& raw = session.at(i % session.size()).text;
        const double micros = bench::timeMicros([&] { apply(raw); });
        samples.push_back(micros);
        totalMicros += micros;
        scheduler.advance(std::chrono::milliseconds(100));
    }

    bench::report("dispatch messages per second", kMessages / (totalMicros / 1e6), "msg/s");
    bench::report("dispatch median per message", bench::percentile(samples, 50), "us");
    bench::report("dispatch 99th percentile per message", bench::percentile(samples, 99), "us");
    bench::report("dispatch worst message", bench::percentile(samples, 100), "us");
    return 0;
}
