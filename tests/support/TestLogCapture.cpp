#include "support/LogCapture.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kLinesEach = 2000;
constexpr int kReads = 1000;

// Whatever a capture passes on goes nowhere: thousands of lines would bury the test's own.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Installs the quiet handler for one test and puts the one before back after it.
struct QuietLog {
    QuietLog()
        : previous(qInstallMessageHandler(quiet))
    {
    }
    ~QuietLog() { qInstallMessageHandler(previous); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    QtMessageHandler previous;
};

// Threads that write log lines until told to stop, or a given number each.
struct Writers {
    explicit Writers(int linesEach)
    {
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([this, t, linesEach] {
                for (int i = 0; linesEach == 0 ? !stop.load() : i < linesEach; ++i)
                    qInfo("thread %d line %d", t, i);
            }));
            threads.back()->start();
        }
    }
    ~Writers() { join(); }
    Writers(const Writers&) = delete;
    Writers& operator=(const Writers&) = delete;

    void join()
    {
        stop.store(true);
        for (const std::unique_ptr<QThread>& thread : threads)
            thread->wait();
    }

    std::atomic<bool> stop {false};
    std::vector<std::unique_ptr<QThread>> threads;
};

} // namespace

// Qt writes log lines from whichever thread logs (the socket reader's own among them), so
// a test's capture must take them from any thread while the test reads it.
class TestLogCapture final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsEveryLineOfEveryThread()
    {
        const QuietLog quietLog;
        LogCapture log;
        {
            Writers writers(kLinesEach);
            // Read while they write.
            for (int i = 0; i < kReads; ++i) {
                QVERIFY(!log.contains(QStringLiteral("no such line")));
                QVERIFY(log.lines().size() <= kThreads * kLinesEach);
            }
        }
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), kThreads * kLinesEach);
        for (int t = 0; t < kThreads; ++t)
            QVERIFY(lines.contains(QStringLiteral("thread %1 line %2").arg(t).arg(kLinesEach - 1)));
    }

    void capturesComeAndGoWhileThreadsLog()
    {
        constexpr int kCaptures = 200;
        const QuietLog quietLog;
        Writers writers(0);
        int seen = 0;
        for (int i = 0; i < kCaptures; ++i) {
            LogCapture log;
            while (!log.contains(QStringLiteral("thread")))
                QThread::yieldCurrentThread();
            log.clear();
            ++seen;
        }
        writers.join();
        QCOMPARE(seen, kCaptures);
    }
};

QTEST_GUILESS_MAIN(TestLogCapture)
#include "TestLogCapture.moc"
