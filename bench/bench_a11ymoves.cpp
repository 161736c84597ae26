// What a move costs a screen reader: the real root view signs in to the demo world on a
// scripted server with the bridge to assistive tools switched on, and the player walks
// through all ten rooms by typing each move into the command field. Every
// accessibility event the client hands the platform's bridge (after the client's own
// filter, as in the application) is counted from the Return of a move until the
// events have stopped for a while after the room was spoken; events of a kind the
// Linux bridge drops (a widget's place, its parent) are not counted. Printed: the
// events per move (minimum, median, maximum) and the events sent before the room's
// notification (median), which a screen reader must work through before it reaches
// the news. With --verbose, each move's events by kind on standard error.
//
// The bridge needs a window system and a session bus with the desktop's accessibility
// bus; run it as
//   tests/support/with-keyring.sh tests/support/with-xvfb.sh build/bench/bench_a11ymoves
#include "BenchHarness.h"
#include "DemoSession.h"

#include "app/ContentView.h"
#include "ui/game/CompactInputView.h"
#include "ui/kit/AccessibleChangeFilter.h"
#include "world/WorldState.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMetaEnum>

#include <cstdio>
#include <vector>

namespace {

using bench::runFor;
using bench::runUntil;

constexpr int kTimeoutMs = 30000;
constexpr int kSettleMs = 2000;
// A move is over once nothing was sent for this long after its room was spoken.
constexpr qint64 kQuietMs = 600;

// A tour of every room of the demo world and back to the temple.
struct Step {
    const char* command;
    const char* room;
};
constexpr Step kTour[] = {
    {"s", "Oskvale Village Square"}, {"e", "Oskvale Market"},         {"e", "East Lane"},
    {"w", "Oskvale Market"},         {"w", "Oskvale Village Square"}, {"w", "The Drowsy Otter Inn"},
    {"u", "The Loft above the Inn"}, {"d", "The Drowsy Otter Inn"},   {"e", "Oskvale Village Square"},
    {"ne", "Shrine of the Still Water"}, {"sw", "Oskvale Village Square"}, {"sw", "Oskvale Bank"},
    {"ne", "Oskvale Village Square"}, {"s", "South Road"},            {"w", "The Old Orchard"},
    {"e", "South Road"},             {"n", "Oskvale Village Square"}, {"n", "Temple of the Dawn"},
};

struct Tally {
    int events = 0;
    int beforeNews = -1;
    QMap<QString, int> byKind;
    QElapsedTimer sinceLast;
    bool counting = false;
    QString spoken;
};

Tally s_tally;

QString kindName(QAccessible::Event type)
{
    static const QMetaEnum names = QMetaEnum::fromType<QAccessible::Event>();
    const char* name = names.valueToKey(type);
    return name ? QString::fromLatin1(name) : QString::number(type);
}

// Counts what passed the client's filter, then hands it to the bridge as the filter would.
void countAndSend(QAccessibleEvent* event)
{
    if (s_tally.counting && AccessibleChangeFilter::reachesTools(event->type())) {
        QAccessibleInterface* iface = event->accessibleInterface();
        const bool news = event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification;
        QString kind = kindName(event->type());
        if (iface && iface->object())
            kind += QLatin1Char(' ') + QString::fromLatin1(iface->object()->metaObject()->className()) + QLatin1Char(' ')
                + iface->object()->objectName();
        else if (iface)
            kind += QStringLiteral(" role ") + QString::number(iface->role());
        ++s_tally.events;
        ++s_tally.byKind[kind];
        s_tally.sinceLast.restart();
        if (news) {
            if (s_tally.beforeNews < 0)
                s_tally.beforeNews = s_tally.events - 1;
            s_tally.spoken += iface->text(QAccessible::Name) + QLatin1Char(' ');
        }
    }
    const QAccessible::UpdateHandler filter = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filter);
}

bool typeMove(QLineEdit* field, const QString& command)
{
    if (!field)
        return false;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(command);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A screen reader's arrival, as the desktop tells it: the bridge switches on.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    const bool verbose = app.arguments().contains(QStringLiteral("--verbose"));
    if (QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface())
        bus->startService(QStringLiteral("org.a11y.Bus"));
    if (!runUntil([] { return QAccessible::isActive(); }, kTimeoutMs)) {
        std::fprintf(stderr, "the accessibility bridge did not switch on (needs a session bus and an X server)\n");
        return 1;
    }
    AccessibleChangeFilter::install(countAndSend);

    bench::DemoWindow demo;
    if (!demo.served)
        return 1;
    ContentView& view = demo.view;
    view.activateWindow();
    WorldState& world = view.world();
    if (!bench::signInToDemo(view, [&world] { return world.currentRoomTitle.get() == QLatin1String("Temple of the Dawn"); }))
        return 1;
    runFor(kSettleMs);
    auto* input = view.findChild<CompactInputView*>();
    QLineEdit* field = input ? input->field() : nullptr;

    std::vector<double> perMove;
    std::vector<double> beforeNews;
    for (const Step& step : kTour) {
        const QString room = QString::fromLatin1(step.room);
        s_tally = {};
        s_tally.sinceLast.start();
        s_tally.counting = true;
        if (!typeMove(field, QString::fromLatin1(step.command))) {
            std::fprintf(stderr, "no command field\n");
            return 1;
        }
        const bool over = runUntil(
            [&] {
                return world.currentRoomTitle.get() == room && s_tally.spoken.contains(room)
                    && s_tally.sinceLast.elapsed() >= kQuietMs;
            },
            kTimeoutMs);
        s_tally.counting = false;
        if (!over) {
            std::fprintf(stderr, "%s: the room %s was not spoken (heard: %s)\n", step.command, step.room,
                         qPrintable(s_tally.spoken));
            return 1;
        }
        perMove.push_back(s_tally.events);
        beforeNews.push_back(s_tally.beforeNews);
        if (verbose) {
            std::fprintf(stderr, "%s -> %s: %d events, %d before the news\n", step.command, step.room, s_tally.events,
                         s_tally.beforeNews);
            for (auto it = s_tally.byKind.cbegin(); it != s_tally.byKind.cend(); ++it)
                std::fprintf(stderr, "    %3d %s\n", it.value(), qPrintable(it.key()));
        }
    }
    bench::report("accessibility events per move (min)", bench::percentile(perMove, 0), "events");
    bench::report("accessibility events per move (median)", bench::percentile(perMove, 50), "events");
    bench::report("accessibility events per move (max)", bench::percentile(perMove, 100), "events");
    bench::report("accessibility events before the room is spoken (median)", bench::percentile(beforeNews, 50), "events");
    return 0;
}
