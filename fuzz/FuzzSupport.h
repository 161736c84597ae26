#pragma once

// Small pieces shared by the fuzz targets: splitting an input into steps, a game
// connection that only counts, and a scratch settings store.

#include "connection/AuthTransport.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Steps of one input are separated by this byte.
constexpr char kStepSeparator = '\x1e';

inline QList<QByteArray> steps(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split(kStepSeparator);
}

// The first byte of a step chooses what it does; the rest is its text.
inline unsigned opOf(const QByteArray& step)
{
    return step.isEmpty() ? 0u : static_cast<unsigned char>(step.at(0));
}
inline QString textOf(const QByteArray& step)
{
    return QString::fromUtf8(step.mid(1));
}

inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// Drops every log line: printing them would cost more than the run itself.
inline void silenceLogs()
{
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)installed;
}

// Lets short inputs stand for long messages: a message that begins with `mark` and a
// count byte n is its remaining bytes repeated to (n + 1) × `step` bytes. All the
// messages of one input together stay within `budget` bytes; past it a marked message
// is taken as it is, so that no input costs as much as hundreds of ordinary ones.
class Repeater final {
public:
    Repeater(char mark, qsizetype step, qsizetype budget)
        : m_mark(mark)
        , m_step(step)
        , m_budget(budget)
    {
    }

    QByteArray expand(const QByteArray& message)
    {
        if (message.size() < 3 || message.at(0) != m_mark)
            return message;
        const qsizetype target = (static_cast<unsigned char>(message.at(1)) + 1) * m_step;
        if (target > m_budget)
            return message;
        m_budget -= target;
        const QByteArray body = message.mid(2);
        return body.repeated(target / body.size() + 1).left(target);
    }

private:
    char m_mark;
    qsizetype m_step;
    qsizetype m_budget;
};

// A connection that accepts everything and sends nowhere.
class NullTransport final : public AuthTransport {
public:
    bool connected = true;
    int sent = 0;

    bool isConnected() const override { return connected; }
    void connect() override { connected = true; }
    void disconnect(bool) override { connected = false; }
    void send(const QString&) override { ++sent; }
};

// A settings store in a temporary file for the whole run; each input clears it.
inline QSettings& scratchSettings()
{
    static QTemporaryDir dir;
    static QSettings settings(dir.filePath(QStringLiteral("fuzz.ini")), QSettings::IniFormat);
    return settings;
}

} // namespace fuzz
