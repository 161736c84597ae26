// Normalising and parsing a stream of realistic server messages, message by message as
// the connection does, against a floor of one UTF-8 decode and one substring scan of
// the same bytes. The ratio (floor time ÷ pipeline time) is printed for the whole
// stream, for the ordinary mark-up lines alone and for the messages with data frames
// alone, each against its own floor in the same run.
#include "BenchHarness.h"

#include "connection/HTMLResponseParser.h"
#include "connection/MarkupNormalizer.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

#include <ctime>

#include <string>
#include <vector>

namespace {

const QStringList kWords { "the", "old", "guard", "lantern", "road", "north", "misty", "river", "sword", "gold",
    "quiet", "tavern", "ale", "merchant", "whispers", "shadow", "temple", "bell", "rings", "again" };
const QStringList kNames { "Ann", "Bob", "Cyra", "Dorn", "Elise", "Fenwick" };
const QStringList kColours { "cr", "cg", "cy", "cb", "cw", "cpm" };

// What a message of the stream is, for the per-kind ratios.
enum class Kind {
    markup, // ordinary output the normaliser rewrites: chat, combat, experience, plain text
    frames, // carries data frames
    other, // prompts and paged blocks
};

struct Message {
    QString text;
    Kind kind;
};

class MessageMaker {
public:
    explicit MessageMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QString words(int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << pick(kWords);
        return out.join(u' ');
    }

    QString roomTitle()
    {
        QString actions = QStringLiteral("{\"npcs\":[");
        for (int i = 0; i < 6; ++i) {
            actions += QStringLiteral("%1{\"name\":\"%2\",\"keyword\":\"%3\",\"hp_pct\":%4,\"actions\":[\"look\",\"talk\",\"attack\"]}")
                           .arg(i ? "," : "", words(3), pick(kWords))
                           .arg(m_random.bounded(100));
        }
        actions += QStringLiteral("],\"objects\":[{\"name\":\"a brass lantern\",\"keyword\":\"lantern\"}],\"exits\":[0,1,2,6]}");
        return QStringLiteral("<h1 class='room_title' zone='midgaard' roomid='%1' map='%2,%3' exits='N E S NE'>The %4</h1>"
                              "<data type='$worldtime'>{\"hour\":%5,\"weather\":\"rain\"}</data>"
                              "<data type='$roomactions'>%6</data>\n<p>%7 <span class='%8'>%9</span>.</p>")
            .arg(m_random.bounded(3000, 4000))
            .arg(m_random.bounded(-20, 20))
            .arg(m_random.bounded(-20, 20))
            .arg(words(3))
            .arg(m_random.bounded(24))
            .arg(actions, words(40), pick(kColours), words(4));
    }

    QString prompt()
    {
        return QStringLiteral("<div class='prompt' bars='%1/120 %2/80 %3/45'>&gt;</div>")
            .arg(m_random.bounded(120))
            .arg(m_random.bounded(80))
            .arg(m_random.bounded(45));
    }

    QString chat()
    {
        if (m_random.bounded(2))
            return QStringLiteral("<div class='say_other'>%1 says, '<span class='%2'>%3 &amp; %4</span>'</div>")
                .arg(pick(kNames), pick(kColours), words(8), words(6));
        return QStringLiteral("<span class=\"tell_other\">%1 tells you, 'meet me by the <a cmd='look %2'>%2</a>, %3'</span>")
            .arg(pick(kNames), pick(kWords), words(12));
    }

    Message combat()
    {
        QString line = QStringLiteral("<span class='hit_opponent'>You <span class='cr'>slash</span> %1.</span><br>").arg(words(3));
        if (!m_random.bounded(2))
            return { line, Kind::markup };
        line += QStringLiteral("<data type='$combat'>{\"target\":\"orc\",\"damage\":%1,\"hp_pct\":%2,\"self\":false}</data>")
                    .arg(m_random.bounded(1, 30))
                    .arg(m_random.bounded(100));
        return { line, Kind::frames };
    }

    QString experience()
    {
        return QStringLiteral("<div class='xpgain'>You receive %1,%2 experience points.</div>")
            .arg(m_random.bounded(1, 9))
            .arg(m_random.bounded(100, 999));
    }

    QString plain()
    {
        return QStringLiteral("<p>%1.<br>%2.</p><pre>%3</pre>").arg(words(20), words(15), words(10));
    }

    // A frame of about `bytes` bytes.
    QString bigFrame(int bytes)
    {
        QString json = QStringLiteral("{\"items\":[");
        int i = 0;
        while (json.size() < bytes) {
            json += QStringLiteral("%1{&quot;id&quot;:%2,&quot;name&quot;:&quot;%3&quot;,&quot;keyword&quot;:&quot;%4&quot;,&quot;weight&quot;:%5,&quot;worn&quot;:false}")
                        .arg(i ? "," : "")
                        .arg(i)
                        .arg(words(3), pick(kWords))
                        .arg(m_random.bounded(1, 50));
            ++i;
        }
        json += QStringLiteral("]}");
        return QStringLiteral("<data type='$inventory'>%1</data>").arg(json);
    }

    QStringList paged()
    {
        QStringList out;
        out << QStringLiteral("<paged>HELP TOPICS<br>") + words(300).replace(u' ', QStringLiteral("<br>"));
        out << words(300);
        out << words(200) + QStringLiteral("</paged>");
        return out;
    }

    QList<Message> stream(int count)
    {
        QList<Message> out;
        while (out.size() < count) {
            const int roll = m_random.bounded(100);
            if (roll < 25)
                out.append({ prompt(), Kind::other });
            else if (roll < 45)
                out.append({ chat(), Kind::markup });
            else if (roll < 65)
                out.append(combat());
            else if (roll < 75)
                out.append({ roomTitle(), Kind::frames });
            else if (roll < 80)
                out.append({ experience(), Kind::markup });
            else if (roll < 90)
                out.append({ plain(), Kind::markup });
            else if (roll < 95)
                out.append({ bigFrame(1024 * m_random.bounded(1, 65)), Kind::frames });
            else {
                for (const QString& part : paged())
                    out.append({ part, Kind::other });
            }
        }
        return out;
    }

private:
    QString pick(const QStringList& list) { return list[m_random.bounded(int(list.size()))]; }

    QRandomGenerator m_random;
};

// One closing whose removal joins its neighbours into a new closing, then ordinary
// elements of the same class until the message holds about `bytes` bytes.
QString joiningClassMessage(qsizetype bytes)
{
    const QString element = QStringLiteral("<div class='say_self'>Ann says, 'hello there'</div>");
    QString out = QStringLiteral("<div class='say_self'>a</</div>div>b");
    out.reserve(bytes + element.size());
    while (out.size() < bytes)
        out += element;
    return out;
}

// CPU time of this thread in microseconds: on a shared machine the ratios then do not
// depend on how often the scheduler lets other work in.
double threadMicros()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

template <typename Fn>
double cpuMicros(Fn&& fn)
{
    const double start = threadMicros();
    fn();
    return threadMicros() - start;
}

} // namespace

int main()
{
    constexpr int kMessages = 20000;
    constexpr int kSmallBytes = 4 * 1024;
    constexpr double kSlowMicros = 200.0;

    MessageMaker maker(42);
    QList<QByteArray> stream;
    // Indexes into the stream of the messages of each kind, in stream order.
    QList<qsizetype> markupOnly;
    QList<qsizetype> framesOnly;
    QList<qsizetype> everything;
    qint64 totalBytes = 0;
    for (const Message& message : maker.stream(kMessages)) {
        everything.append(stream.size());
        if (message.kind == Kind::markup)
            markupOnly.append(stream.size());
        else if (message.kind == Kind::frames)
            framesOnly.append(stream.size());
        stream << message.text.toUtf8();
        totalBytes += stream.last().size();
    }

    // Floor: decode and scan the same bytes once.
    qsizetype sink = 0;
    const auto floorPass = [&](const QList<qsizetype>& which) {
        return cpuMicros([&] {
            for (const qsizetype i : which)
                sink += QString::fromUtf8(stream[i]).indexOf(QStringLiteral("</nothing>"));
        });
    };

    // One untimed pass warms caches and first-use tables; then each message's time is
    // its median over the timed passes, which keeps a stray scheduler pause on a busy
    // machine out of the figures. The stream leaves the parser as it found it.
    constexpr int kPasses = 3;
    HTMLResponseParser parser;
    const auto handle = [&](const QByteArray& bytes) {
        const QString text = QString::fromUtf8(bytes);
        sink += parser.parse(normalizeServerMessage(text)).size();
    };
    const auto pipelinePass = [&](const QList<qsizetype>& which) {
        return cpuMicros([&] {
            for (const qsizetype i : which)
                handle(stream[i]);
        });
    };
    for (const QByteArray& bytes : stream)
        handle(bytes);
    std::vector<std::vector<double>> samples(size_t(stream.size()));
    std::vector<double> passTotals;
    std::vector<double> floorTotals;
    for (int pass = 0; pass < kPasses; ++pass) {
        double total = 0;
        for (qsizetype i = 0; i < stream.size(); ++i) {
            const double micros = bench::timeMicros([&] { handle(stream[i]); });
            samples[size_t(i)].push_back(micros);
            total += micros;
        }
        passTotals.push_back(total);
        floorTotals.push_back(floorPass(everything));
    }
    const double totalMicros = bench::percentile(passTotals, 50);
    const double floorMicros = bench::percentile(floorTotals, 50);

    std::vector<double> all;
    std::vector<double> small;
    double slowestSmall = 0;
    int slowSmall = 0;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        const double micros = bench::percentile(samples[size_t(i)], 50);
        all.push_back(micros);
        if (stream[i].size() < kSmallBytes) {
            small.push_back(micros);
            slowestSmall = std::max(slowestSmall, micros);
            slowSmall += micros > kSlowMicros ? 1 : 0;
        }
    }

    const double megabytes = double(totalBytes) / (1024.0 * 1024.0);
    bench::report("protocol_messages", double(stream.size()), "messages");
    bench::report("protocol_stream_size", megabytes, "MB");
    bench::report("protocol_throughput", megabytes / (totalMicros / 1e6), "MB/s");
    bench::report("protocol_median", bench::percentile(all, 50), "us/message");
    bench::report("protocol_p99", bench::percentile(all, 99), "us/message");
    bench::report("protocol_max", bench::percentile(all, 100), "us/message");
    bench::report("protocol_small_median", bench::percentile(small, 50), "us/message (<4 KB)");
    bench::report("protocol_small_p99", bench::percentile(small, 99), "us/message (<4 KB)");
    bench::report("protocol_small_max", slowestSmall, "us/message (<4 KB)");
    bench::report("protocol_small_over_200us", slowSmall, "messages (<4 KB)");
    bench::report("floor_throughput", megabytes / (floorMicros / 1e6), "MB/s (UTF-8 decode + one scan)");
    bench::report("floor_per_message", floorMicros / double(stream.size()), "us/message");

    // The ratios: whole passes over each set in thread CPU time, the pipeline and its
    // floor taken in turn so that both see the same load; the median of each over the
    // passes.
    constexpr int kRatioPasses = 7;
    const struct {
        const char* name;
        const QList<qsizetype>& which;
    } sets[] = { { "all", everything }, { "markup", markupOnly }, { "frames", framesOnly } };
    for (const auto& set : sets) {
        std::vector<double> pipeline;
        std::vector<double> floor;
        for (int pass = 0; pass < kRatioPasses; ++pass) {
            pipeline.push_back(pipelinePass(set.which));
            floor.push_back(floorPass(set.which));
        }
        const double pipelineMicros = bench::percentile(pipeline, 50);
        const double floorSetMicros = bench::percentile(floor, 50);
        const std::string prefix = std::string("protocol_") + set.name;
        bench::report((prefix + "_messages").c_str(), double(set.which.size()), "messages");
        bench::report((prefix + "_pipeline").c_str(), pipelineMicros / 1000.0, "ms/pass");
        bench::report((prefix + "_floor").c_str(), floorSetMicros / 1000.0, "ms/pass");
        bench::report((prefix + "_ratio").c_str(), 100.0 * floorSetMicros / pipelineMicros, "% of the floor's speed");
    }

    // A hostile message must not stall the interface: normalised whole, median of three.
    for (const int megabytes : { 1, 4 }) {
        const QString hostile = joiningClassMessage(qsizetype(megabytes) * 1024 * 1024);
        std::vector<double> times;
        for (int pass = 0; pass < 3; ++pass)
            times.push_back(bench::timeMicros([&] { sink += normalizeServerMessage(hostile).size(); }));
        const QByteArray name = "protocol_joining_class_" + QByteArray::number(megabytes) + "mb";
        bench::report(name.constData(), bench::percentile(times, 50) / 1000.0, "ms/message");
    }
    return sink == 42 ? 1 : 0;
}
