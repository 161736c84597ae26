#pragma once

#include "ui/signin/AuthPhaseState.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The age check's wording and its date answer: where the date picker starts, how a date
// is written for the server, and the title and subtitle of each step. Pure.
class AgeGate final {
public:
    AgeGate() = delete;

    static constexpr int kStartYearsBack = 25;

    // The local date 25 years before `now`, or today's when the calendar has none.
    static QDate startDate(const QDateTime& now);
    // Four-digit year, two-digit month and day: "1999-03-07", in every language.
    static QString answer(const QDate& date);

    static QString title(AgeGateStep step);
    static std::optional<QString> subtitle(AgeGateStep step);
};
