#pragma once

// The pieces a benchmark needs to play the demo world through the real root view in one
// process: the scripted server on a thread of its own, the event-loop helpers, a probe of
// the longest stall and the process's resident memory.

#include "app/ContentView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "support/QuietShell.h"
#include "support/ScriptedServer.h"
#include "support/ServerScript.h"
#include "support/SourceTree.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

namespace bench {

inline double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0.0;
    return static_cast<double>(fields.at(1).toLongLong()) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most resident memory the process has had since the last resetPeakResident, in MiB;
// 0 when it cannot be read.
inline double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return static_cast<double>(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    }
    return 0.0;
}

// Starts the peak of resident memory afresh from the present; false when it cannot.
inline bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Runs the event loop until `done` holds (looked at every millisecond) or the time is
// up; false on time-out.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    bool met = false;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            met = true;
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return met;
}

// Runs the event loop, idle as the client would be, for a while.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The scripted server, living on its own thread so that its writing is not counted.
class ServerThread {
public:
    ServerThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~ServerThread()
    {
        run([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    std::optional<QString> serve(const QString& script)
    {
        std::optional<QString> error;
        run([&] {
            m_server = std::make_unique<ScriptedServer>();
            error = serverscript::apply(script, *m_server);
            if (!error && !m_server->listen())
                error = QStringLiteral("cannot listen on a loopback port");
            m_port = m_server->port();
        });
        return error;
    }
    quint16 port() const { return m_port; }
    // Queues the texts on the server's thread; returns at once.
    void send(QStringList texts)
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this, texts = std::move(texts)] {
                for (const QString& text : texts)
                    m_server->sendText(text);
            },
            Qt::QueuedConnection);
    }
    // Drops the client's socket, as a lost network would.
    bool drop()
    {
        bool dropped = false;
        run([&] { dropped = m_server->dropConnection(); });
        return dropped;
    }

private:
    void run(const std::function<void()>& fn) { QMetaObject::invokeMethod(&m_context, fn, Qt::BlockingQueuedConnection); }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<ScriptedServer> m_server;
    quint16 m_port = 0;
};

// The longest gap between two turns of the event loop while it runs.
class StallProbe final : public QObject {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap in milliseconds, counting the one still open.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return static_cast<double>(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Starts the demo world on `server`; false, with the reason on standard error, when it
// cannot.
inline bool serveDemoWorld(ServerThread& server)
{
    if (const std::optional<QString> error = server.serve(sourcetree::path(QStringLiteral("tools/demo/demo.script")))) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return false;
    }
    return true;
}

// The demo world served and the real root view over it, shown at 1280x800; `served`
// is false (the reason on standard error) when the world could not start.
struct DemoWindow {
    DemoWindow()
    {
        view.resize(1280, 800);
        view.show();
    }

    ServerThread server;
    bool served = serveDemoWorld(server);
    QuietShell shell {server.port()};
    ContentView view {shell.services};
};

// Signs the shown root view in to the demo world (any name signs in) and waits until
// `inGame` holds; false, with the reason on standard error, when it does not.
inline bool signInToDemo(ContentView& view, const std::function<bool()>& inGame)
{
    AuthenticationCoordinator& coordinator = view.coordinator();
    if (!runUntil([&] { return view.connectionState().status() == ConnectionStatus::connected; }, 30000)) {
        std::fprintf(stderr, "no connection to the scripted server\n");
        return false;
    }
    coordinator.chooseSignIn();
    coordinator.signIn(QStringLiteral("Zephyrine"), QStringLiteral("any old password"));
    if (!runUntil([&] { return coordinator.phase().is(AuthPhase::inGame) && inGame(); }, 30000)) {
        std::fprintf(stderr, "the game was not reached\n");
        return false;
    }
    return true;
}

} // namespace bench
