#pragma once

#include <QString>
#include <QStringList>

// Captures every log line written through Qt's message handler while alive, from any
// thread.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& fragment) const;
    void clear();
};
