#pragma once

#include <QLocale>
#include <QString>

// The server port as the player typed it: a port, text that is no number (the field
// goes back to the port it had), or a number no port can have. Ports run from 0 to
// 65535; anything else is refused, never wrapped into range.
struct PortInput {
    enum class Kind { port, notANumber, outOfRange };

    static constexpr int kMaxPort = 65535;

    Kind kind = Kind::notANumber;
    int port = 0;

    friend bool operator==(const PortInput&, const PortInput&) = default;

    // Read as an integer in `locale` (its digit grouping allowed), else in the C locale;
    // spaces around it are ignored.
    static PortInput parse(const QString& text, const QLocale& locale = QLocale());
    // Shown without digit grouping, whatever the locale: 4280, never 4,280.
    static QString display(int port);
};
