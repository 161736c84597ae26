#pragma once

#include <QString>
#include <QStringList>

// Reading the server's answer to "finger": its plain lines, and whether they say the
// player is online.

// The verdict of fingerPresence().
enum class FingerPresence { offline, online, noSuchPlayer, undetermined };

// The reply as trimmed, non-empty plain lines; a first line that only repeats the name
// asked for (in any letter case) is dropped.
QStringList fingerLines(const QString& html, const QString& name);

// Whole, case-sensitive line comparisons: "Currently online." wins over "Offline.", and
// "No player by that name." counts only as the first line.
FingerPresence fingerPresence(const QStringList& lines);
