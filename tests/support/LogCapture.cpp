#include "support/LogCapture.h"

#include <QtGlobal>

#include <mutex>

namespace {
// Qt writes messages from whichever thread logs (the socket reader has one of its own),
// so the lines and the handler chain are only touched under the lock.
std::mutex s_mutex;
QStringList* s_lines = nullptr;
QtMessageHandler s_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(s_mutex);
        if (s_lines)
            s_lines->append(message);
        previous = s_previous;
    }
    // Outside the lock: the handler before may log again.
    if (previous)
        previous(type, context, message);
}
} // namespace

// The handler is swapped outside the lock: Qt may hold a lock of its own while it calls
// the handler.
LogCapture::LogCapture()
{
    {
        const std::lock_guard lock(s_mutex);
        Q_ASSERT(!s_lines);
        s_lines = new QStringList;
    }
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const std::lock_guard lock(s_mutex);
    s_previous = previous;
}

LogCapture::~LogCapture()
{
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(s_mutex);
        previous = s_previous;
    }
    qInstallMessageHandler(previous);
    const std::lock_guard lock(s_mutex);
    delete s_lines;
    s_lines = nullptr;
}

QStringList LogCapture::lines() const
{
    const std::lock_guard lock(s_mutex);
    return *s_lines;
}

bool LogCapture::contains(const QString& fragment) const
{
    const std::lock_guard lock(s_mutex);
    for (const QString& line : *s_lines) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    const std::lock_guard lock(s_mutex);
    s_lines->clear();
}
