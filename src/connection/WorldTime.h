#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The "$worldtime" frame: the hour of the game day and the weather. Both keys are
// required; a missing or mistyped one fails the record and the frame is dropped.
struct WorldTime {
    qint64 hour = 0;
    QString weather;

    static std::optional<WorldTime> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const WorldTime&, const WorldTime&) = default;
};
