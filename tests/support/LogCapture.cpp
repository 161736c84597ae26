#include "support/LogCapture.h"

#include <QtGlobal>

namespace {
QStringList* s_lines = nullptr;
QtMessageHandler s_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (s_lines)
        s_lines->append(message);
    if (s_previous)
        s_previous(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    Q_ASSERT(!s_lines);
    s_lines = new QStringList;
    s_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(s_previous);
    delete s_lines;
    s_lines = nullptr;
}

QStringList LogCapture::lines() const
{
    return *s_lines;
}

bool LogCapture::contains(const QString& fragment) const
{
    for (const QString& line : *s_lines) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    s_lines->clear();
}
