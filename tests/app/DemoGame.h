#pragma once

// The real root view signed in to the demo world through the scripted server, and the
// fake scheduler's pace for tests that play the client's frames themselves.

#include "DemoWorld.h"
#include "app/ContentView.h"
#include "connection/ConnectionState.h"
#include "core/FakeClock.h"
#include "core/Settings.h"
#include "support/QuietShell.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/scene/SceneTimeline.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/OnboardingCoach.h"
#include "world/WorldState.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int kWaitMs = 30000;
// A log that should follow its newest line does so at once, not when the next line comes.
constexpr int kFollowMs = 1000;

// The real root view signed in to the demo world: as a new player first sees it, with
// the first-run tour on, or as one who has done the tour.
struct DemoGame {
    // On the application's timers, or on `scheduler`'s.
    explicit DemoGame(bool tourDone = false, Scheduler* scheduler = nullptr)
        : served(!serveDemoWorld(server).has_value())
        , shell(server.port())
    {
        // The tour's flag is kept in the user's settings, which the test keeps in a folder
        // of its own (initTestCase).
        settings::userSettings().setValue(QString(OnboardingCoach::kDoneKey), tourDone);
        if (scheduler)
            shell.services.scheduler = scheduler;
        view = std::make_unique<ContentView>(shell.services);
    }

    bool signIn(const QSize& size)
    {
        view->resize(size);
        view->show();
        if (!QTest::qWaitFor([this] { return view->connectionState().status() == ConnectionStatus::connected; }, kWaitMs))
            return false;
        view->coordinator().chooseSignIn();
        view->coordinator().signIn(QStringLiteral("Zephyrine"), QStringLiteral("any old password"));
        return inGame();
    }

    bool inGame()
    {
        return QTest::qWaitFor([this] { return view->connectionState().status() == ConnectionStatus::connected
                                               && view->coordinator().phase().is(AuthPhase::inGame)
                                               && !view->world().currentRoomTitle->isEmpty()
                                               && view->findChild<QLineEdit*>(QStringLiteral("game_command_compact")); },
                               kWaitMs);
    }

    // Types a line into the command field and sends it, as the player does.
    void type(const QString& line)
    {
        auto* field = view->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
        QVERIFY(field);
        field->setFocus(Qt::OtherFocusReason);
        field->setText(line);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The server tells who is in the room with the player.
    void playersHere(const QStringList& names)
    {
        QStringList players;
        for (const QString& name : names)
            players << QStringLiteral(R"({"id":"p-%1","name":"%2","race":1})").arg(name.toLower(), name);
        QVERIFY(server.sendText(QStringLiteral(R"(<data type='$presence'>{"room":"here@oskvale","players":[%1]}</data>)")
                                    .arg(players.join(QLatin1Char(',')))));
        QTRY_COMPARE_WITH_TIMEOUT(view->world().otherPlayers->size(), names.size(), kWaitMs);
    }

    QStringList namesHere() const
    {
        QStringList names;
        for (const ScenePC& player : view->world().otherPlayers.get())
            names << player.name;
        return names;
    }

    OutputLogView* log() const { return view->findChild<OutputLogView*>(); }
    QWidget* scene() const { return view->findChild<QWidget*>(QStringLiteral("room_slot_scene")); }

    // How far the newest log line's end lies below the log's view (none or less: whole).
    int newestLineBelow() const
    {
        const OutputLogView* shown = log();
        const QScrollArea* area = shown->scrollArea();
        const QRect row = shown->canvas()->rowRect(view->world().outputLog->last().id);
        return row.bottom() + 1 - (area->verticalScrollBar()->value() + area->viewport()->height());
    }

    ScriptedServer server;
    bool served = false;
    QuietShell shell;
    std::unique_ptr<ContentView> view;
};

// Moves a fake scheduler on with the wall clock while the test waits for the server, so
// the client's timers run as they would; once stopped, its time moves only when told.
class WallClockPace final {
public:
    explicit WallClockPace(FakeScheduler& scheduler)
        : m_scheduler(scheduler)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_wall.elapsed();
            m_scheduler.advance(std::chrono::milliseconds(now - std::exchange(m_doneMs, now)));
        });
        m_wall.start();
        m_timer.start();
    }

    void stop() { m_timer.stop(); }

private:
    FakeScheduler& m_scheduler;
    QTimer m_timer;
    QElapsedTimer m_wall;
    qint64 m_doneMs = 0;
};

// Runs the fake scheduler's frames for `span`, a frame at a time, with what they post.
[[maybe_unused]] void playFrames(FakeScheduler& scheduler, std::chrono::milliseconds span)
{
    for (std::chrono::milliseconds done {0}; done < span; done += SceneTimeline::kFrameInterval) {
        scheduler.advance(SceneTimeline::kFrameInterval);
        QCoreApplication::processEvents();
    }
}

} // namespace
