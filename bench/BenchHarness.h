#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

// Figures are printed one per line as "name: value unit".
namespace bench {

inline void report(const char* name, double value, const char* unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Percentile (0..100) of a sample, by nearest rank.
inline double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<size_t>(p / 100.0 * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

// The number after `flag` among the arguments, within low…high, else `fallback`.
inline int intArgument(const QStringList& arguments, const QString& flag, int fallback, int low, int high)
{
    const qsizetype at = arguments.indexOf(flag);
    return at >= 0 && at + 1 < arguments.size() ? std::clamp(arguments.at(at + 1).toInt(), low, high) : fallback;
}

// The null sink of the private sound server of tests/support/with-pulseaudio.sh; empty,
// with a word on standard error, when the benchmark was not run through it.
inline QString privateSoundSink()
{
    const QString sink = qEnvironmentVariable("LARKSPIRE_TEST_SINK");
    if (sink.isEmpty())
        std::fprintf(stderr, "run it through tests/support/with-pulseaudio.sh\n");
    return sink;
}

// Runs fn once and returns the elapsed microseconds.
template <typename Fn>
double timeMicros(Fn&& fn)
{
    QElapsedTimer timer;
    timer.start();
    fn();
    return static_cast<double>(timer.nsecsElapsed()) / 1000.0;
}

} // namespace bench
