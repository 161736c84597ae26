// Start-up of the client against an empty Qt window started the same way, in turns:
// from process start to the first painted sign-in screen (the empty window's first
// paint), and the resident memory of each at that moment. The client reports its first
// paint through LARKSPIRE_STARTUP_PROBE; it is pointed at a closed loopback port, with
// a settings folder of its own and no keyring, so nothing outside is touched.
//
//   bench_startup [runs]        (needs a display, or QT_QPA_PLATFORM=offscreen)

#include "BenchHarness.h"
#include "app/StartupProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kTimeoutMs = 30000;
const QString kEmptyWindowArgument = QStringLiteral("--empty-window");
const QByteArray kEmptyPainted = "startup-probe: empty window painted";

// The empty window: shown, and its first paint reported the way the client reports.
class EmptyWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_reported)
            return;
        m_reported = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                std::printf("%s\n", kEmptyPainted.constData());
                std::fflush(stdout);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_reported = false;
};

int runEmptyWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(1180, 760);
    window.show();
    return QApplication::exec();
}

// Resident memory of a process in KiB, from /proc.
std::optional<double> residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return std::nullopt;
}

struct Sample {
    double milliseconds = 0;
    double residentKiB = 0;
    double spriteBytes = 0;
};

// Starts the program, waits for its paint line, measures and ends it.
std::optional<Sample> measure(const QString& program, const QStringList& arguments, const QByteArray& marker,
                              const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray output;
    std::optional<Sample> sample;
    while (!sample && process.waitForReadyRead(kTimeoutMs)) {
        output += process.readAllStandardOutput();
        const qsizetype at = output.indexOf(marker);
        if (at < 0 || output.indexOf('\n', at) < 0)
            continue;
        const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const QByteArray line = output.mid(at, output.indexOf('\n', at) - at);
        const qsizetype sprites = line.indexOf("sprite-bytes=");
        sample = Sample {elapsed, residentKiB(process.processId()).value_or(0),
                         sprites < 0 ? 0 : line.mid(sprites + 13).toDouble()};
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

double median(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& sample : samples)
        values.push_back(sample.*field);
    return bench::percentile(values, 50);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == kEmptyWindowArgument)
        return runEmptyWindow(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : kDefaultRuns;
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.insert(QString::fromLatin1(StartupProbe::kEnvironmentVariable), QStringLiteral("1"));
    const QStringList clientArguments {QStringLiteral("--uitest-host"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--uitest-port"), QStringLiteral("9")};

    std::vector<Sample> empty;
    std::vector<Sample> client;
    for (int run = 0; run < runs; ++run) {
        const std::optional<Sample> window =
            measure(QCoreApplication::applicationFilePath(), {kEmptyWindowArgument}, kEmptyPainted, environment);
        const std::optional<Sample> larkspire = measure(QStringLiteral(LARKSPIRE_EXECUTABLE), clientArguments,
                                                        StartupProbe::kLinePrefix, environment);
        if (!window || !larkspire) {
            std::fprintf(stderr, "bench_startup: a process never reported its first paint\n");
            return 1;
        }
        empty.push_back(*window);
        client.push_back(*larkspire);
    }

    const double emptyMs = median(empty, &Sample::milliseconds);
    const double clientMs = median(client, &Sample::milliseconds);
    bench::report("startup_empty_window_median", emptyMs, "ms");
    bench::report("startup_client_signin_painted_median", clientMs, "ms");
    bench::report("startup_ratio_client_to_empty", clientMs / emptyMs, "x");
    const double emptyMiB = median(empty, &Sample::residentKiB) / 1024.0;
    const double clientMiB = median(client, &Sample::residentKiB) / 1024.0;
    const double spriteMiB = median(client, &Sample::spriteBytes) / (1024.0 * 1024.0);
    bench::report("rss_empty_window_median", emptyMiB, "MiB");
    bench::report("rss_client_signin_median", clientMiB, "MiB");
    bench::report("client_sprites_in_use", spriteMiB, "MiB");
    // The goal: the client within twice the empty window's memory plus its sprites.
    bench::report("rss_ratio_client_without_sprites_to_empty", (clientMiB - spriteMiB) / emptyMiB, "x");
    return 0;
}
