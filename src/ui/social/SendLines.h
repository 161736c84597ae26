#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Hands a panel's command lines to its sender, in order; nothing without a sender.
inline void sendLines(const std::function<void(const QString& line)>& send, const QStringList& lines)
{
    if (!send)
        return;
    for (const QString& line : lines)
        send(line);
}
