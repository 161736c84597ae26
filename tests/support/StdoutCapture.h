#pragma once

#include <QStringList>
#include <QTemporaryFile>

// Captures what the process writes to standard output (file descriptor 1) while alive,
// for lines a component prints rather than logs. Whatever was captured is written on to
// the real standard output when the capture ends, so test output is never lost.
class StdoutCapture final {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Every whole line written so far, without its line break.
    QStringList lines() const;
    // The lines that start with `prefix`.
    QStringList lines(const QString& prefix) const;

private:
    QByteArray captured() const;

    QTemporaryFile m_file;
    int m_saved = -1;
};
