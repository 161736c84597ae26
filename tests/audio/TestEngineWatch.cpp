#include "audio/EngineWatch.h"
#include "core/FakeClock.h"

#include <QTest>

#include <QByteArray>

#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What the output saw at one look for the server, a given time after the one before.
enum class Seen { leftOut, noServer, connected };

struct Look {
    std::chrono::milliseconds after;
    Seen seen;
};

// What the sound system shows at one look: which sink the server names (none: it does
// not answer), whether Qt's engine lists it, and whether the engine has its connection.
struct Shown {
    std::chrono::milliseconds after;
    std::optional<QByteArray> serverSink;
    bool listed;
    bool connected;
};

// A sound system that shows what it is told to, and counts the streams asked of it.
class ScriptedLook final : public SoundSystemLook {
public:
    Shown now {};
    int opened = 0;
    int openedUnlisted = 0;

    std::optional<QByteArray> serverSink() override { return now.serverSink; }
    bool engineLists(const QByteArray&) override { return now.listed; }
    Opening open(const QByteArray&) override
    {
        ++opened;
        if (!now.listed)
            ++openedUnlisted;
        return now.connected ? Opening::open : Opening::noConnection;
    }
    bool engineRefusesForWantOfAConnection() override { return !now.connected; }
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Look>)
Q_DECLARE_METATYPE(std::vector<Shown>)
Q_DECLARE_METATYPE(OutputLook)

// Qt's engine is taken for lost only once the server has answered without it for longer
// than the engine's one try and the margin, looked at without a break, whichever sink the
// server has.
class TestEngineWatch final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesTheEngineForLostOnlyPastItsTry_data()
    {
        QTest::addColumn<std::vector<Look>>("looks");
        QTest::addColumn<bool>("lost");
        const auto window = EngineWatch::kEngineRetry + EngineWatch::kMargin;
        QTest::addRow("left out once") << std::vector<Look> {{0ms, Seen::leftOut}} << false;
        QTest::addRow("left out up to the window")
            << std::vector<Look> {{0ms, Seen::leftOut}, {window, Seen::leftOut}} << false;
        QTest::addRow("left out past the window")
            << std::vector<Look> {{0ms, Seen::leftOut}, {2s, Seen::leftOut}, {window - 2s + 1ms, Seen::leftOut}}
            << true;
        // The engine may still have a try left for a server that came back meanwhile.
        QTest::addRow("the server away in between")
            << std::vector<Look> {{0ms, Seen::leftOut}, {2s, Seen::noServer}, {2s, Seen::leftOut}, {2s, Seen::leftOut}}
            << false;
        QTest::addRow("the server away long before")
            << std::vector<Look> {{0ms, Seen::noServer}, {10s, Seen::leftOut}, {window + 1ms, Seen::leftOut}} << true;
        QTest::addRow("the engine connected in between")
            << std::vector<Look> {{0ms, Seen::leftOut}, {3s, Seen::connected}, {2s, Seen::leftOut}, {2s, Seen::leftOut}}
            << false;
    }
    void takesTheEngineForLostOnlyPastItsTry()
    {
        QFETCH(std::vector<Look>, looks);
        QFETCH(bool, lost);
        FakeClock clock;
        EngineWatch watch(clock);
        bool last = false;
        for (const Look& look : looks) {
            clock.advance(look.after);
            if (look.seen == Seen::leftOut) {
                last = watch.engineLeftOut();
            } else {
                watch.clear();
                last = false;
            }
        }
        QCOMPARE(last, lost);
    }

    // The server back after Qt's engine made its last try: lost the same once the server
    // has answered past the window, whether it comes back with the sink the engine knew
    // or with one under another name, which the engine's stale list lacks. A sink missing
    // from the list of an engine that has its connection is news on its way; and no stream
    // is ever asked for on a sink the engine does not list.
    void findsTheOutputLostWhicheverSinkTheServerHas_data()
    {
        QTest::addColumn<std::vector<Shown>>("looks");
        QTest::addColumn<OutputLook>("found");
        QTest::addColumn<int>("opened");
        const QByteArray same("larkspire_test_output");
        const QByteArray other("another_output");
        const auto window = EngineWatch::kEngineRetry + EngineWatch::kMargin;
        QTest::addRow("the same sink, the engine without its server")
            << std::vector<Shown> {{0ms, same, true, false}, {2s, same, true, false}, {window - 2s + 1ms, same, true, false}}
            << OutputLook::lost << 3;
        QTest::addRow("another sink, the engine without its server")
            << std::vector<Shown> {{0ms, other, false, false}, {2s, other, false, false}, {window - 2s + 1ms, other, false, false}}
            << OutputLook::lost << 0;
        QTest::addRow("another sink, not yet past the window")
            << std::vector<Shown> {{0ms, other, false, false}, {window, other, false, false}} << OutputLook::none << 0;
        QTest::addRow("another sink, then the same")
            << std::vector<Shown> {{0ms, other, false, false}, {2s, same, true, false}, {window - 2s + 1ms, same, true, false}}
            << OutputLook::lost << 2;
        QTest::addRow("another sink, the server away in between")
            << std::vector<Shown> {{0ms, other, false, false}, {2s, std::nullopt, false, false}, {2s, other, false, false}, {2s, other, false, false}}
            << OutputLook::none << 0;
        QTest::addRow("another sink, news on its way to a connected engine")
            << std::vector<Shown> {{0ms, other, false, true}, {2s, other, false, true}, {window, other, false, true}}
            << OutputLook::none << 0;
        QTest::addRow("another sink, listed once the news came")
            << std::vector<Shown> {{0ms, other, false, true}, {10ms, other, true, true}} << OutputLook::open << 1;
    }
    void findsTheOutputLostWhicheverSinkTheServerHas()
    {
        QFETCH(std::vector<Shown>, looks);
        QFETCH(OutputLook, found);
        QFETCH(int, opened);
        FakeClock clock;
        EngineWatch watch(clock);
        ScriptedLook look;
        OutputLook last = OutputLook::none;
        for (const Shown& shown : looks) {
            clock.advance(shown.after);
            look.now = shown;
            last = lookForOutput(look, watch);
        }
        QCOMPARE(last, found);
        QCOMPARE(look.opened, opened);
        QCOMPARE(look.openedUnlisted, 0);
    }
};

QTEST_GUILESS_MAIN(TestEngineWatch)
#include "TestEngineWatch.moc"
