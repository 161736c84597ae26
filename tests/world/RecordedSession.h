#pragma once

// Reads the recorded in-game session (ingame.session beside this header): the raw
// server messages of a short walk, talk and fight, in the order the server sent them.

#include "support/SourceTree.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace recordedsession {

struct Message {
    QString text;
    // Above 0: sent as WebSocket continuation frames of at most this many bytes.
    int fragmentBytes = 0;
};

inline QString path()
{
    return sourcetree::path(QStringLiteral("tests/world/ingame.session"));
}

// Empty when the file cannot be read.
inline QList<Message> load(const QString& file = path())
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString marker = QStringLiteral("--- message");
    QList<Message> messages;
    QStringList lines;
    bool inMessage = false;
    const auto finish = [&] {
        if (inMessage)
            messages.last().text = lines.join(QLatin1Char('\n'));
        lines.clear();
    };
    for (const QString& line : QString::fromUtf8(input.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(marker)) {
            finish();
            Message message;
            const QString options = line.mid(marker.size()).trimmed();
            if (options.startsWith(QLatin1String("fragment=")))
                message.fragmentBytes = options.mid(9).toInt();
            messages.append(message);
            inMessage = true;
        } else if (inMessage) {
            lines.append(line);
        }
    }
    // The file ends with a line break, which belongs to no message.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    finish();
    return messages;
}

} // namespace recordedsession
