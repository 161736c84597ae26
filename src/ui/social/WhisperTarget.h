#pragma once

#include <QString>
#include <QUuid>

// The peer of a private conversation a presenter opens the composer for. Every target
// made is a new item (a fresh id), so storing one for the same name again reopens.
struct WhisperTarget {
    QUuid id;
    QString name; // less a leading numeric selector ("2.guard" → "guard")

    static WhisperTarget forName(const QString& name);
    friend bool operator==(const WhisperTarget&, const WhisperTarget&) = default;
};
