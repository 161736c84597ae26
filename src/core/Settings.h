#pragma once

#include <QSettings>

#include <memory>

// The one settings store of the application. Code receives a QSettings& (or pointer)
// instead of constructing QSettings itself, so tests can hand in a temporary INI file.
namespace settings {

// The user's settings, created on first use.
QSettings& userSettings();
// A store over an INI file (tests and tools).
std::unique_ptr<QSettings> openIni(const QString& path);

// Percent-encodes "%", "/" and "\" so a host or character name can form part of a key;
// other names are unchanged.
QString encodeKeyPart(const QString& part);

} // namespace settings
