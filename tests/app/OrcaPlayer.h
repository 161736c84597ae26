#pragma once

#include "OrcaSpeech.h"
#include "ProbeReader.h"
#include "XKeyboard.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <cstdint>
#include <optional>
#include <utility>

// The player at the keyboard of the real client in the demo world with the Orca screen
// reader listening, for the screen-reader tests: typing a key at a time, moving the
// focus as a player does and waiting for what Orca says; and where each way leads.
namespace orcaplayer {

constexpr int kStepTimeoutMs = 30000;
constexpr int kKeyGapMs = 120;
// Orca has nothing left to do once its debug file stops growing for this long.
constexpr int kOrcaQuietMs = 1500;

// Types as a player does, a key at a time: the keys reach Orca through the client and
// the accessibility registry one by one, as they would from a person.
inline bool typeKeys(XKeyboard& keyboard, const QString& text)
{
    for (const QChar c : text) {
        if (!keyboard.type(QString(c)))
            return false;
        QTest::qWait(kKeyGapMs);
    }
    return true;
}

inline bool typeLine(XKeyboard& keyboard, const QString& text)
{
    return typeKeys(keyboard, text) && keyboard.press(XKeyboard::kReturn);
}

// What Orca must say on arriving in each room of the demo world: its name and exits.
inline const QHash<QString, QString> kArrivals {
    {QStringLiteral("temple"), QStringLiteral("Temple of the Dawn. Exits: south.")},
    {QStringLiteral("square"),
     QStringLiteral("Oskvale Village Square. Exits: north, east, south, west, northeast, southwest.")},
    {QStringLiteral("market"), QStringLiteral("Oskvale Market. Exits: east, west.")},
    {QStringLiteral("east_lane"), QStringLiteral("East Lane. Exits: east, west.")},
    {QStringLiteral("inn"), QStringLiteral("The Drowsy Otter Inn. Exits: east, up.")},
    {QStringLiteral("inn_loft"), QStringLiteral("The Loft above the Inn. Exits: down.")},
    {QStringLiteral("shrine"), QStringLiteral("Shrine of the Still Water. Exits: southwest.")},
    {QStringLiteral("bank"), QStringLiteral("Oskvale Bank. Exits: northeast.")},
    {QStringLiteral("south_road"), QStringLiteral("South Road. Exits: north, south, west.")},
    {QStringLiteral("orchard"), QStringLiteral("The Old Orchard. Exits: east.")},
};

// One step of a walk: the way out (as typed) and the room it leads to.
struct Leg {
    QString way;
    QString to;
};

// From the temple through every room and back.
inline const QList<Leg> kTour {
    {QStringLiteral("s"), QStringLiteral("square")},     {QStringLiteral("e"), QStringLiteral("market")},
    {QStringLiteral("e"), QStringLiteral("east_lane")},  {QStringLiteral("w"), QStringLiteral("market")},
    {QStringLiteral("w"), QStringLiteral("square")},     {QStringLiteral("w"), QStringLiteral("inn")},
    {QStringLiteral("u"), QStringLiteral("inn_loft")},   {QStringLiteral("d"), QStringLiteral("inn")},
    {QStringLiteral("e"), QStringLiteral("square")},     {QStringLiteral("ne"), QStringLiteral("shrine")},
    {QStringLiteral("sw"), QStringLiteral("square")},    {QStringLiteral("sw"), QStringLiteral("bank")},
    {QStringLiteral("ne"), QStringLiteral("square")},    {QStringLiteral("s"), QStringLiteral("south_road")},
    {QStringLiteral("w"), QStringLiteral("orchard")},    {QStringLiteral("e"), QStringLiteral("south_road")},
    {QStringLiteral("n"), QStringLiteral("square")},     {QStringLiteral("n"), QStringLiteral("temple")},
};

inline QString fullWay(const QString& way)
{
    static const QHash<QString, QString> kWords {
        {QStringLiteral("n"), QStringLiteral("north")},   {QStringLiteral("s"), QStringLiteral("south")},
        {QStringLiteral("e"), QStringLiteral("east")},    {QStringLiteral("w"), QStringLiteral("west")},
        {QStringLiteral("u"), QStringLiteral("up")},      {QStringLiteral("d"), QStringLiteral("down")},
        {QStringLiteral("ne"), QStringLiteral("northeast")}, {QStringLiteral("sw"), QStringLiteral("southwest")},
    };
    return kWords.value(way);
}

constexpr int kArrivalTimeoutMs = 15000;
// Orca is through with what it was told once its debug file has not grown for this long.
constexpr int kCaughtUpMs = 700;
constexpr int kTabListenMs = 250;
constexpr int kFocusMoveMs = 1500;
constexpr int kMostTabs = 80;
inline const QString kCommandField = QStringLiteral("game_command_compact");

// The screen point at the centre of the widget `name`, by the client's probe.
inline std::optional<QPoint> whereOnScreen(QProcess& client, ProbeReader& probe, const QString& name)
{
    const QString prefix = QStringLiteral("where ") + name + QLatin1Char(' ');
    const qsizetype before = probe.countOf(prefix);
    client.write(prefix.trimmed().toUtf8() + '\n');
    client.waitForBytesWritten();
    if (!QTest::qWaitFor([&] { return probe.countOf(prefix) > before; }, kStepTimeoutMs))
        return std::nullopt;
    const QStringList xy = probe.latest(prefix).split(QLatin1Char(' '));
    return QPoint(xy.value(0).toInt(), xy.value(1).toInt());
}

// The player at the keyboard of the real client, with Orca listening: moves the focus
// as a player does (Tab, Shift+Tab, Escape), reading where it went from the probe, and
// waits for what Orca says.
struct Player {
    ProbeReader& probe;
    XKeyboard& keyboard;
    OrcaSpeech& orca;
    QString where = QStringLiteral("temple");

    QString focus() { return probe.latest(QStringLiteral("focus=")); }

    // Tab (or Shift+Tab) until `name` has the focus; false when it never comes.
    bool tabTo(const QString& name, bool backwards = false)
    {
        for (int tabs = 0; tabs <= kMostTabs; ++tabs) {
            if (focus() == name)
                return true;
            const qsizetype before = probe.countOf(QStringLiteral("focus="));
            keyboard.press(backwards ? XKeyboard::kBackTab : XKeyboard::kTab);
            if (!QTest::qWaitFor([&] { return probe.countOf(QStringLiteral("focus=")) > before; }, kFocusMoveMs))
                continue; // nothing took the key: try again
            // A player listens to each stop before the next Tab; keys faster than Orca
            // speaks pile up in its queue until it throws news away.
            (void)QTest::qWaitFor([&] { return orca.quietFor(kTabListenMs); }, kFocusMoveMs);
        }
        return focus() == name;
    }
    // The keyboard back in the command field, as Escape brings it from anywhere.
    bool toCommandField()
    {
        if (focus() == kCommandField)
            return true;
        keyboard.press(XKeyboard::kEscape);
        return QTest::qWaitFor([&] { return focus() == kCommandField; }, kFocusMoveMs) || tabTo(kCommandField);
    }
    // Waits until Orca has said, since `mark`, the name and exits of `room`.
    bool heardArrival(qsizetype mark, const QString& room)
    {
        const bool heard = QTest::qWaitFor([&] { return orca.occurrences(mark, kArrivals.value(room)) > 0; },
                                           kArrivalTimeoutMs);
        if (heard)
            where = room;
        return heard;
    }
    QString saidSince(qsizetype mark) { return orca.since(mark).join(QStringLiteral(" | ")); }
    // Orca has said what the keys so far brought (it goes quiet once through them).
    bool caughtUp() { return QTest::qWaitFor([&] { return orca.quietFor(kCaughtUpMs); }, kArrivalTimeoutMs); }
};

// The arrow key that walks a way, and whether Alt goes with it; none for the diagonals.
inline std::optional<std::pair<std::uint32_t, bool>> arrowFor(const QString& way)
{
    if (way == QLatin1String("n"))
        return std::pair {XKeyboard::kUp, false};
    if (way == QLatin1String("s"))
        return std::pair {XKeyboard::kDown, false};
    if (way == QLatin1String("e"))
        return std::pair {XKeyboard::kRight, false};
    if (way == QLatin1String("w"))
        return std::pair {XKeyboard::kLeft, false};
    if (way == QLatin1String("u"))
        return std::pair {XKeyboard::kUp, true};
    if (way == QLatin1String("d"))
        return std::pair {XKeyboard::kDown, true};
    return std::nullopt;
}

} // namespace orcaplayer
