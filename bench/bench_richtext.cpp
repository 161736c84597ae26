// The game log's cost per server line: rendering one entry's mark-up and laying it out
// at a log width, drawing it, and appending one line to a log that already holds 500
// entries (the world model's append, then the rendered log following it). Also a
// flood of 10,000 lines handled as they arrive.
#include "BenchHarness.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextEntryCache.h"
#include "ui/sheets/RichTextLayout.h"
#include "ui/sheets/RichTextRenderer.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <random>

namespace {

// The count of generated lines and of entries the log is filled with before appends are timed;
// measureOneEntry walks all of them in every round.
constexpr int kEntries = 500;
// Round 0 only warms up, so render and layout keep 9 × 500 = 4500 samples each, while draw keeps
// all 5000.
constexpr int kRounds = 10;
// Timed appends after the log holds kEntries lines; the steady state the figures describe.
constexpr int kAppends = 5000;
constexpr int kFlood = 10000;
constexpr qreal kLogWidthPx = 600.0;
constexpr int kLogFontPx = 11;

// One log line: the output type and the mark-up, handed unchanged to OutputEntry or appendOutput.
struct Line {
    OutputType type;
    QString html;
};

// Lines as the log meets them: coloured chat, combat, room text with command links,
// lines still carrying the server's tags, and echoes of typed commands.
QList<Line> typicalLines(int count)
{
    static const QStringList names {"Maren", "Aldric", "Tove", "Brannoc", "Isel", "Ulla"};
    static const QStringList foes {"marsh troll", "fen wolf", "bog wisp", "river rat"};
    // A fixed seed gives the same lines on every run, so figures from different runs compare the
    // same work.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    QList<Line> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = names[pick(rng) % names.size()];
        const QString foe = foes[pick(rng) % foes.size()];
        // pick spans 0 to 2^20; taken modulo 40 plus one, n falls in 1..40.
        const int n = pick(rng) % 40 + 1;
        // Six shapes in turn: 500 lines give 84 each of shapes 0 and 1 and 83 of each of the rest.
        switch (i % 6) {
        case 0:
            lines.append({OutputType::communication(QStringLiteral("say_other")),
                          QStringLiteral("[say_other]{cc}%1 says, 'The ferry leaves at dawn, bring %2 coins.'{/}").arg(name).arg(n)});
            break;
        case 1:
            lines.append({OutputType::plain(),
                          QStringLiteral("{cpr}The %1 hits you hard!{/} {cw}[-%2]{/} You {cpg}slash{/} the %1.").arg(foe).arg(n)});
            break;
        case 2:
            lines.append({OutputType::roomDescription(),
                          QStringLiteral("A muddy path winds between the reeds, and the %1 watches from the bank. "
                                         "The water is %2 paces off.\nExits: {cmd:north}north{/cmd}, "
                                         "{cmd:east}east{/cmd} and {cmd:enter%20ferry}the ferry{/cmd}.")
                              .arg(foe)
                              .arg(n)});
            break;
        case 3:
            lines.append({OutputType::communication(QStringLiteral("tell_other")),
                          QStringLiteral("[tell_other]{cpm}%1 tells you,{/} 'Meet me at the {cpy}Rusty Lantern{/} "
                                         "after %2 bells.'")
                              .arg(name)
                              .arg(n % 12 + 1)});
            break;
        case 4:
            lines.append({OutputType::plain(),
                          QStringLiteral("<div class='room-desc'>The temple is quiet.<br>Candles flicker by the "
                                         "<span class='cy'>altar</span>, %1 of them.</div>")
                              .arg(n)});
            break;
        default:
            lines.append({OutputType::echo(), QStringLiteral("kill %1 %2").arg(foe).arg(n)});
            break;
        }
    }
    return lines;
}

QFont logFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(kLogFontPx);
    return font;
}

void reportSpread(const char* name, const std::vector<double>& samples)
{
    bench::report((QByteArray(name) + " p50").constData(), bench::percentile(samples, 50), "us");
    bench::report((QByteArray(name) + " p99").constData(), bench::percentile(samples, 99), "us");
}

void measureOneEntry(const QList<Line>& lines)
{
    const QFont font = logFont();
    std::vector<double> render;
    std::vector<double> layout;
    std::vector<double> both;
    std::vector<double> draw;
    QImage canvas(static_cast<int>(kLogWidthPx), 200, QImage::Format_ARGB32_Premultiplied);
    for (int round = 0; round < kRounds; ++round) {
        for (const Line& line : lines) {
            const OutputEntry entry {0, line.type, line.html, {}};
            RichText text;
            // Rendering and layout are timed apart so each has its own spread, then summed for the
            // combined figure.
            const double renderTime = bench::timeMicros([&] { text = RichTextEntryCache::renderLogEntry(entry); });
            std::unique_ptr<RichTextLayout> laid;
            const double layoutTime = bench::timeMicros([&] {
                laid = std::make_unique<RichTextLayout>(text, font);
                laid->layout(kLogWidthPx);
            });
            // The painter is made after the fill and dies at the end of each iteration, so each
            // draw starts on a cleared canvas with no painter still open on it.
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            // Draw is recorded before the warm-up skip, so round 0 counts for draw alone.
            draw.push_back(bench::timeMicros([&] { laid->draw(painter, QPointF(0, 0)); }));
            if (round == 0)
                continue; // the first round warms the font caches
            render.push_back(renderTime);
            layout.push_back(layoutTime);
            both.push_back(renderTime + layoutTime);
        }
    }
    reportSpread("render one entry", render);
    reportSpread("lay out one entry at 600 px", layout);
    reportSpread("render and lay out one entry", both);
    reportSpread("draw one laid-out entry", draw);
}

// The world model's scrollback and the rendered log that follows it.
struct Log {
    // Members are built in declaration order: scheduler and settings must exist before world takes
    // them.
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    RichTextEntryCache cache {logFont()};

    // The log view's work for each change of the scrollback: render what is new, lay
    // out the newest entry at the row width.
    void follow()
    {
        // Brings the cache up to the scrollback, then lays out only the last entry; in this file
        // it is called only after appendOutput.
        cache.sync(world.outputLog);
        cache.layoutAt(cache.size() - 1).layout(kLogWidthPx);
    }
};

void measureAppends(const QList<Line>& lines)
{
    Log log;
    for (int i = 0; i < kEntries; ++i) {
        // lines holds 500, so filling uses each line once, in order.
        log.world.appendOutput(lines[i % lines.size()].type, lines[i % lines.size()].html);
        log.follow();
    }

    std::vector<double> follow;
    std::vector<double> total;
    follow.reserve(kAppends);
    total.reserve(kAppends);
    for (int i = 0; i < kAppends; ++i) {
        // Step 7 is coprime with 500, so every 500 appends visit each line once, scattered, e.g. i
        // = 72 gives 504 % 500 = 4.
        const Line& line = lines[(i * 7) % lines.size()];
        // Model and view are timed separately so the follow figure leaves out the world model's
        // append.
        const double model = bench::timeMicros([&] { log.world.appendOutput(line.type, line.html); });
        const double view = bench::timeMicros([&] { log.follow(); });
        follow.push_back(view);
        total.push_back(model + view);
    }
    reportSpread("log follows one append at 500 entries (render, layout, drop oldest)", follow);
    reportSpread("append one line at 500 entries, model and log", total);
}

void measureFlood(const QList<Line>& lines)
{
    Log log;
    double longest = 0.0;
    // The outer time covers the inner timers too; longest keeps the worst single append with its
    // follow.
    const double all = bench::timeMicros([&] {
        for (int i = 0; i < kFlood; ++i) {
            const Line& line = lines[i % lines.size()];
            longest = std::max(longest, bench::timeMicros([&] {
                log.world.appendOutput(line.type, line.html);
                log.follow();
            }));
        }
    });
    bench::report("flood of 10000 lines", all / 1000.0, "ms");
    bench::report("flood of 10000 lines, longest line", longest, "us");
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform only when the caller set none, so the bench runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before fonts are built and painting begins.
    QApplication app(argc, argv);
    // All three measurements share these 500 lines.
    const QList<Line> lines = typicalLines(kEntries);
    measureOneEntry(lines);
    measureAppends(lines);
    measureFlood(lines);
    return 0;
}
