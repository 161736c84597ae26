#pragma once

#include <QSet>
#include <QString>

// Qt's font engine warns "OpenType support missing for <font>, script <n>" each time it
// lays out text in a script the font cannot shape, so server text in many scripts fills
// the log with hundreds of the same lines. The filter lets the first warning of each font
// and script through and drops its repeats; every other message goes on unchanged.
class FontWarningFilter final {
public:
    // At most this many different font warnings are let through; later ones are dropped.
    static constexpr qsizetype kMaxDistinct = 256;

    // True for every message but a font warning already let through (or one past the bound).
    bool admits(const QString& message);

    // Puts one filter in front of the message handler in place for the whole process;
    // uninstall puts the earlier handler back.
    static void install();
    static void uninstall();

private:
    QSet<QString> m_seen;
};
