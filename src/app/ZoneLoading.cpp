/*
 * Reads every .zon resource as UTF-8 and passes its text to the world model's loadZone. It then
 * reports one line per file through the given sink: the room count on success, or the reason on
 * failure. A failing file never stops the loop.
 */
#include "app/ZoneLoading.h"

#include "core/Resources.h"
#include "data/ZoneParseError.h"
#include "world/WorldState.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

// The file's text, or why it could not be read.
std::optional<QString> readUtf8(const QString& path, QString& error)
{
    QFile file(path);
    // An open failure reports the file's own error string.
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // Decoding runs over the whole file first, so any invalid UTF-8 sequence anywhere rejects the
    // file.
    if (decoder.hasError()) {
        error = QStringLiteral("The file is not valid UTF-8 text");
        return std::nullopt;
    }
    return text;
}

} // namespace

void ZoneLoading::loadAll(WorldState& world, const LineSink& print)
{
    for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
        // completeBaseName drops only the last suffix: "north.forest.zon" gives "north.forest".
        const QString name = QFileInfo(path).completeBaseName();
        QString error;
        const std::optional<QString> text = readUtf8(path, error);
        if (text) {
            if (const std::optional<ZoneParseError> failure = world.loadZone(*text))
                error = failure->description();
        }
        // Reaching this point means either the read failed (no text) or loadZone returned a
        // failure whose description now fills error.
        if (!text || !error.isEmpty()) {
            print(QStringLiteral("Failed to load ") + name + QStringLiteral(" zone: ") + error);
            continue;
        }
        const auto zone = world.zones->constFind(name);
        // The room count is looked up under the file's name, not the zone's declared id, so a
        // mismatch reports 0 rooms.
        const qsizetype rooms = zone == world.zones->cend() ? 0 : zone->rooms.size();
        print(QStringLiteral("Loaded %1 zone: %2 rooms").arg(name, QString::number(rooms)));
    }
}

ZoneLoading::LineSink ZoneLoading::standardOutput()
{
    return [](const QString& line) {
        std::fputs(line.toUtf8().append('\n').constData(), stdout);
        std::fflush(stdout);
    };
}
