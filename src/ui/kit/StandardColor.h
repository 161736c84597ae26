#pragma once

#include <QColor>

// The desktop's standard named colours ("the standard green"), in their dark-appearance
// shades because every screen of the client is dark. Each is built once, on first use.
class StandardColor final {
public:
    StandardColor() = delete;

    static const QColor& red();
    static const QColor& orange();
    static const QColor& yellow();
    static const QColor& green();
    static const QColor& mint();
    static const QColor& teal();
    static const QColor& cyan();
    static const QColor& blue();
    static const QColor& indigo();
    static const QColor& purple();
    static const QColor& pink();
    static const QColor& brown();
    static const QColor& gray();
    static const QColor& black();
    static const QColor& white();
};
