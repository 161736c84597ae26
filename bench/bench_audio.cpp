// How soon a sound effect is heard: from the game playing "hit" to its first loud sample
// on the sink, from quiet (the play starts the stream), while the effects' stream runs,
// while music plays on its own stream and as the first music starts with it (its stream
// made in that moment).
// The target is 100 ms. Runs against a private sound server with a null sink:
//   tests/support/with-pulseaudio.sh build/bench/bench_audio [--runs N]
#include "BenchHarness.h"

#include "core/ProcessEnd.h"
#include "support/HeardEffect.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace {

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString sink = bench::privateSoundSink();
    if (sink.isEmpty())
        return EXIT_FAILURE;
    const int runs = bench::intArgument(QCoreApplication::arguments(), QStringLiteral("--runs"), 10, 1, 1000);

    struct Scene {
        const char* name;
        std::optional<AudioRole> hum;
        heardeffect::HumStarts humStarts;
    };
    const Scene scenes[] = {
        {"from_quiet", std::nullopt, heardeffect::HumStarts::before},
        {"while_streaming", AudioRole::effect, heardeffect::HumStarts::before},
        {"with_music", AudioRole::music, heardeffect::HumStarts::before},
        {"with_first_music", AudioRole::music, heardeffect::HumStarts::withTheEffect},
    };
    for (const auto& [from, hum, humStarts] : scenes) {
        std::vector<double> latencies;
        for (int run = 0; run < runs; ++run) {
            const std::variant<heardeffect::Heard, QString> result = heardeffect::hear(sink, hum, 5000, humStarts);
            if (const QString* error = std::get_if<QString>(&result)) {
                std::fprintf(stderr, "%s\n", qPrintable(*error));
                return EXIT_FAILURE;
            }
            latencies.push_back(std::get<heardeffect::Heard>(result).latencyMs);
        }
        for (const auto& [name, p] : {std::pair {"min", 0.0}, std::pair {"median", 50.0}, std::pair {"max", 100.0}}) {
            const QByteArray figure = QStringLiteral("effect_heard_%1_%2").arg(QLatin1String(from), QLatin1String(name)).toUtf8();
            bench::report(figure.constData(), bench::percentile(latencies, p), "ms");
        }
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // Ends as the client does, past the sound system's exit-time teardown.
    endProcess(run(argc, argv));
}
