/*
 * Turns typed port text into a port, an out-of-range number, or not a number. It tries the given
 * locale first, then the C locale. A string of plain digits too long for a 64-bit integer still
 * counts as out of range.
 */
#include "ui/signin/PortInput.h"

#include <QRegularExpression>

namespace {

PortInput ofNumber(qlonglong number)
{
    // Negative values and values above 65535 are refused with port 0, never clamped.
    if (number < 0 || number > PortInput::kMaxPort)
        return {PortInput::Kind::outOfRange, 0};
    return {PortInput::Kind::port, static_cast<int>(number)};
}

} // namespace

PortInput PortInput::parse(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    // The locale comes first so its grouping is accepted; "4,280" fails in some locales and is
    // then retried in the C locale.
    qlonglong number = locale.toLongLong(trimmed, &ok);
    if (!ok)
        number = QLocale::c().toLongLong(trimmed, &ok);
    if (ok)
        return ofNumber(number);
    // Digits too many for any integer are still a number: one far out of range.
    static const QRegularExpression kDigits(QStringLiteral("^[+-]?[0-9]+$"));
    // For example "99999999999999999999" overflows toLongLong but matches here, so it is reported
    // out of range rather than not a number.
    if (kDigits.match(trimmed).hasMatch())
        return {Kind::outOfRange, 0};
    return {};
}

QString PortInput::display(int port)
{
    return QString::number(port);
}
