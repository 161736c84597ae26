#pragma once

#include <QString>

// A row of `length` letters and digits without a single break opportunity (as an encoded
// blob or a token would be), different per seed and the same on every run.
inline QString unbrokenText(int seed, qsizetype length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString row;
    row.reserve(length);
    quint32 state = 2166136261u ^ static_cast<quint32>(seed);
    for (qsizetype i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        row += alphabet.at(static_cast<qsizetype>((state >> 16) % alphabet.size()));
    }
    return row;
}
