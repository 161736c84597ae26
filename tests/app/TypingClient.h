#pragma once

#include "RealClient.h"
#include "XDisplay.h"
#include "XKeyboard.h"
#include "support/ScreenTest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <optional>

// The real client typed into with real key presses at a quick typist's pace, with the
// bridge to assistive tools off or on, for the end-to-end tests of what the keys do.
namespace typingclient {

constexpr int kStepTimeoutMs = 30000;
// A quick typist: ten keys a second.
constexpr int kKeyGapMs = 100;
const QString kCommandField = QStringLiteral("game_command_compact");
// How long the stand-in screen reader holds each key, as a screen reader thinks it over.
constexpr int kReaderDelayMs = 40;
const QString kBridgeSwitch = QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");

// A stand-in for a screen reader: the desktop's accessibility bus on the test's private
// session bus and a listener on it that takes every key press first
// (tests/support/atspi-keys.py). The client's bridge, switched on, then hands each key
// through the accessibility registry: held back, and delivered later as a copy.
class ScreenReaderStandIn final {
public:
    ScreenReaderStandIn() = default;
    ScreenReaderStandIn(const ScreenReaderStandIn&) = delete;
    ScreenReaderStandIn& operator=(const ScreenReaderStandIn&) = delete;
    ~ScreenReaderStandIn()
    {
        if (m_listener.state() != QProcess::NotRunning) {
            m_listener.kill();
            m_listener.waitForFinished();
        }
    }

    // Why it could not start, or nothing once it listens.
    std::optional<QByteArray> start()
    {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (!bus)
            return QByteArray("needs the private session bus of tests/support/with-keyring.sh");
        bus->startService(QStringLiteral("org.a11y.Bus"));
        if (!QTest::qWaitFor([bus] { return bus->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); },
                             kStepTimeoutMs))
            return QByteArray("the desktop accessibility bus did not come up (at-spi2-core)");
        m_listener.start(QStringLiteral("/usr/bin/python3"),
                         {qEnvironmentVariable("LARKSPIRE_SOURCE_DIR") + QStringLiteral("/tests/support/atspi-keys.py"),
                          QString::number(kReaderDelayMs)});
        if (!m_listener.waitForStarted())
            return QByteArray("python3 did not start");
        if (!QTest::qWaitFor([this] { return lines().contains(QStringLiteral("listening")); }, kStepTimeoutMs))
            return "the key listener did not start (python3-pyatspi): " + m_listener.readAllStandardError();
        return std::nullopt;
    }

    // The keys it was asked about so far, by name ("q", "Return").
    QStringList keys()
    {
        QStringList names;
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("key ")))
                names << line.mid(4);
        }
        return names;
    }

private:
    const QStringList& lines()
    {
        m_output += m_listener.readAllStandardOutput();
        qsizetype newline = -1;
        while ((newline = m_output.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_output.left(newline));
            m_output.remove(0, newline + 1);
        }
        return m_lines;
    }

    QProcess m_listener;
    QByteArray m_output;
    QStringList m_lines;
};

// Why the real client cannot be typed into here, or nothing: it needs the private keyring
// and X server, and the X server's XTEST keyboard.
inline std::optional<const char*> missingKeyboardDesktop()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        return missing;
    if (!XKeyboard().isReady())
        return "needs the XTEST extension of the X server";
    return std::nullopt;
}

// Sets up the environment of a run with the bridge on (the stand-in listening) or off;
// why it could not, or nothing.
inline std::optional<QByteArray> bridgeFor(bool on, ScreenReaderStandIn& reader, QProcessEnvironment& environment)
{
    if (!on) {
        // Set at all, the variable switches the bridge on.
        qunsetenv(qPrintable(kBridgeSwitch));
        return std::nullopt;
    }
    if (std::optional<QByteArray> why = reader.start())
        return why;
    environment.insert(kBridgeSwitch, QStringLiteral("1"));
    return std::nullopt;
}

// The real client on the private X server, read through its screen probe, with the
// keyboard typing into its window.
struct Client {
    QProcess process;
    QByteArray output;
    QStringList lines;
    XDisplay display;
    XKeyboard keyboard;
    std::optional<xcb_window_t> window;

    // Starts `executable` on the demo world's server at `port` and waits until the player
    // stands in the temple with the keys in the command field; why not, or nothing.
    std::optional<QString> startInTheTemple(const QString& executable, const QString& configFolder, quint16 port,
                                            const QProcessEnvironment& environment)
    {
        realclient::start(process, executable, configFolder, port, environment);
        if (!process.waitForStarted())
            return QStringLiteral("the client did not start");
        if (!QTest::qWaitFor([this] { return saw(QStringLiteral("^room=Temple of the Dawn ")); }, kStepTimeoutMs))
            return QStringLiteral("never in the temple");
        if (!QTest::qWaitFor([this] { return (window = display.findWindow(QStringLiteral("Larkspire"))).has_value(); },
                             kStepTimeoutMs))
            return QStringLiteral("no window");
        keyboard.focus(*window);
        if (!QTest::qWaitFor([this] { return focus() == kCommandField; }, kStepTimeoutMs))
            return QStringLiteral("the command field never had the keys");
        return std::nullopt;
    }
    // Stops the client as the test ends, telling first what was seen if it failed.
    auto finishedWith(const ScriptedServer& server)
    {
        return qScopeGuard([this, &server] {
            if (QTest::currentTestFailed())
                tell(server);
            realclient::stop(process);
        });
    }
    // What the probe saw and `server` received, for the log of a failed test.
    void tell(const ScriptedServer& server)
    {
        read();
        qWarning().noquote() << "The screen probe saw:\n" << lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "The server received:" << server.receivedTexts().join(QStringLiteral(" | "));
    }

    void read()
    {
        output += process.readAllStandardOutput();
        qsizetype newline = -1;
        while ((newline = output.indexOf('\n')) >= 0) {
            const QByteArray line = output.left(newline);
            output.remove(0, newline + 1);
            if (line.startsWith("screen-probe: "))
                lines << QString::fromUtf8(line.mid(14));
        }
    }
    // Whether a probe line from `from` on matches.
    bool saw(const QString& pattern, qsizetype from = 0)
    {
        read();
        const QRegularExpression expression(pattern);
        for (qsizetype i = from; i < lines.size(); ++i) {
            if (expression.match(lines.at(i)).hasMatch())
                return true;
        }
        return false;
    }
    // The focus lines from `from` on, the widgets' names in order.
    QStringList focusSince(qsizetype from)
    {
        read();
        QStringList names;
        for (qsizetype i = from; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QLatin1String("focus=")))
                names << lines.at(i).mid(6);
        }
        return names;
    }
    QString focus()
    {
        const QStringList names = focusSince(0);
        return names.isEmpty() ? QString() : names.last();
    }
    qsizetype mark()
    {
        read();
        return lines.size();
    }
    // Ten keys a second, as a quick player types, or a key each `gapMs`.
    bool type(const QString& text, int gapMs = kKeyGapMs)
    {
        for (const QChar c : text) {
            if (!keyboard.type(QString(c)))
                return false;
            QTest::qWait(gapMs);
        }
        return true;
    }
    void press(std::uint32_t key)
    {
        keyboard.press(key);
        QTest::qWait(kKeyGapMs);
    }
    // Presses `key` (Tab or Shift+Tab) a stop at a time, each time waiting for the focus
    // to move, until a widget whose name starts with `prefix` has it (at most `most`
    // stops); the name reached. A busy machine is slower than the keys.
    QString tabUntil(std::uint32_t key, const QString& prefix, int most)
    {
        for (int stop = 0; stop < most && !focus().startsWith(prefix); ++stop) {
            const qsizetype moves = focusSince(0).size();
            keyboard.press(key);
            if (!QTest::qWaitFor([&] { return focusSince(0).size() > moves; }, kStepTimeoutMs))
                break;
        }
        return focus();
    }
    void ask(const QByteArray& command)
    {
        process.write(command + '\n');
        process.waitForBytesWritten();
    }
    // The screen point at the centre of the widget `name`, by the probe.
    std::optional<QPoint> where(const QString& name)
    {
        const qsizetype from = mark();
        ask("where " + name.toUtf8());
        const QRegularExpression answer(QStringLiteral("^where %1 (-?\\d+) (-?\\d+)$").arg(QRegularExpression::escape(name)));
        std::optional<QPoint> point;
        const bool answered = QTest::qWaitFor(
            [&] {
                read();
                for (qsizetype i = from; i < lines.size() && !point; ++i) {
                    if (const QRegularExpressionMatch match = answer.match(lines.at(i)); match.hasMatch())
                        point = QPoint(match.captured(1).toInt(), match.captured(2).toInt());
                }
                return point.has_value();
            },
            kStepTimeoutMs);
        return answered ? point : std::nullopt;
    }
    // The names of the controls assistive tools reach, by the probe.
    QStringList exposedControls()
    {
        const qsizetype from = mark();
        ask("exposed");
        if (!QTest::qWaitFor([&] { return saw(QStringLiteral("^exposed "), from); }, kStepTimeoutMs))
            return {};
        for (qsizetype i = from; i < lines.size(); ++i) {
            const qsizetype at = lines.at(i).indexOf(QLatin1String(" controls="));
            if (lines.at(i).startsWith(QLatin1String("exposed ")) && at >= 0)
                return lines.at(i).mid(at + 10).split(QLatin1Char(','));
        }
        return {};
    }
    void shoot(const QString& area, const QString& state)
    {
        QTest::qWait(500); // the card's entrance settles
        if (window)
            screentest::writeImage(display.capture(*window), area, state);
    }
};

} // namespace typingclient
