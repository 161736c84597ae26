#pragma once

#include "connection/AuthTransport.h"

#include <QStringList>

#include <functional>

// A connection that records what is sent instead of sending it; a hook may look at the
// world at the moment of each send.
class RecordingTransport final : public AuthTransport {
public:
    bool isConnected() const override { return true; }
    void connect() override { ++connects; }
    void disconnect(bool) override { }
    void send(const QString& text) override
    {
        sent << text;
        if (onSend)
            onSend(text);
    }

    QStringList sent;
    int connects = 0;
    std::function<void(const QString& text)> onSend;
};
