#include "audio/EngineWatch.h"
#include "core/FakeClock.h"

#include <QTest>

#include <vector>

using namespace std::chrono_literals;

namespace {

// What the output saw at one look for the server, a given time after the one before.
enum class Seen { leftOut, noServer, connected };

struct Look {
    std::chrono::milliseconds after;
    Seen seen;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Look>)

// Qt's engine is taken for lost only once the server has answered without it for longer
// than the engine's one try and the margin, looked at without a break.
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
};

QTEST_GUILESS_MAIN(TestEngineWatch)
#include "TestEngineWatch.moc"
