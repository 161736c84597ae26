/*
 * Static helpers for the age check that depend only on their arguments. The picker's start date
 * counts back from the given time in local time, the answer is fixed-format text, and the title
 * and subtitle follow the step alone.
 */
#include "ui/signin/AgeGate.h"

#include <QCoreApplication>

QDate AgeGate::startDate(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    const QDate back = today.addYears(-kStartYearsBack);
    return back.isValid() ? back : today;
}

QString AgeGate::answer(const QDate& date)
{
    // The format string is read in the C locale whatever the player's language.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString AgeGate::title(AgeGateStep step)
{
    return step == AgeGateStep::dob ? QCoreApplication::translate("AgeGate", "One quick thing before you enter.")
                                    : QCoreApplication::translate("AgeGate", "Larkspire is a world for adults.");
}

std::optional<QString> AgeGate::subtitle(AgeGateStep step)
{
    if (step == AgeGateStep::dob)
        return QCoreApplication::translate("AgeGate", "When were you born?");
    // The terms step has no subtitle, and the empty optional is what the view hands to its frame.
    return std::nullopt;
}
