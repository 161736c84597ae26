// musicgen: composes and renders the client's two music loops and writes them as
// 16-bit mono WAV files. The output depends only on this program, so running it twice
// gives the same files.
//
//   musicgen <resources folder>           writes <resources>/music/music_town.wav and
//                                         music_dungeon.wav
//   musicgen --check <resources folder>   fails when the files there no longer match
//                                         what this program renders

#include "Tracks.h"

#include "audio/WavCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

struct Track {
    const char* name;
    std::function<std::vector<float>()> compose;
};

// Maths libraries may differ in the last bit of a sine; allow a couple of steps of the
// 16-bit scale.
constexpr float kTolerance = 2.5f / 32768.0f;

QString filePath(const QString& resources, const char* name)
{
    return QDir(resources).filePath(QStringLiteral("music/%1.wav").arg(QLatin1String(name)));
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "musicgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %lld bytes\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return true;
}

bool matches(const QString& path, const QByteArray& rendered)
{
    QFile file(path);
    const std::optional<PcmClip> stored = file.open(QIODevice::ReadOnly) ? wav::decode(file.readAll()) : std::nullopt;
    const std::optional<PcmClip> fresh = wav::decode(rendered);
    if (!stored || !fresh || stored->sampleRate != fresh->sampleRate || stored->samples.size() != fresh->samples.size()) {
        std::fprintf(stderr, "musicgen: %s is missing or differs in length or rate; run musicgen\n", qPrintable(path));
        return false;
    }
    for (size_t i = 0; i < fresh->samples.size(); ++i) {
        if (std::abs(stored->samples[i] - fresh->samples[i]) > kTolerance) {
            std::fprintf(stderr, "musicgen: %s differs at sample %zu; run musicgen\n", qPrintable(path), i);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool check = args.removeAll(QStringLiteral("--check")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: musicgen [--check] <resources folder>\n");
        return 2;
    }
    const std::array<Track, 2> all {{{"music_town", tracks::composeTown}, {"music_dungeon", tracks::composeDungeon}}};
    bool ok = true;
    for (const Track& track : all) {
        const QByteArray bytes = wav::wavData(track.compose(), tracks::kSampleRate);
        const QString path = filePath(args.first(), track.name);
        ok = (check ? matches(path, bytes) : write(path, bytes)) && ok;
    }
    return ok ? 0 : 1;
}
