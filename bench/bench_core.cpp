// Baseline figures of the platform layer: strict JSON record reading and integer parsing.
#include "BenchHarness.h"

#include "core/JsonReader.h"
#include "core/Text.h"

#include <QJsonDocument>

int main()
{
    const QByteArray doc = R"({"name":"Ann","level":12,"hp":340.0,"tags":["a","b","c"],"ok":true})";
    constexpr int kRounds = 200000;
    // Every result is added into sink, and sink decides the exit code, so the timed work is kept.
    qint64 sink = 0;
    const double jsonMicros = bench::timeMicros([&] {
        for (int i = 0; i < kRounds; ++i) {
            const auto object = json::parseObject(doc);
            JsonReader reader(*object);
            sink += reader.integer(QStringLiteral("level")) + reader.stringList(QStringLiteral("tags")).size();
        }
    });
    bench::report("json_record_read", jsonMicros / kRounds, "us/record");

    // The lowest 64-bit value, the longest negative number there is to parse.
    const QString number = QStringLiteral("-9223372036854775808");
    const double parseMicros = bench::timeMicros([&] {
        for (int i = 0; i < kRounds; ++i)
            sink += text::parseInteger(number).value_or(0) & 1;
    });
    // Microseconds times 1000, divided by the rounds, gives nanoseconds per parse.
    bench::report("integer_parse", parseMicros * 1000.0 / kRounds, "ns/parse");
    // Comparing sink ties the figures to the exit code, which is 0 unless sink equals 42.
    return sink == 42 ? 1 : 0;
}
