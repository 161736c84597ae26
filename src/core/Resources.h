#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The application's resources, looked up by name and extension like files in a flat
// bundle. The default root is the compiled-in resource tree (":/"); tests can point it
// at a folder. Names from outside are reduced to a plain base name first, so they can
// never reach outside the root.
namespace resources {

QString root();
void setRoot(const QString& root);
void resetRoot();

// "a/../b.png" → "b.png"; "" for a name with no usable base name.
QString baseName(const QString& name);

// The path of the resource "name.ext" anywhere below the root, if it exists.
std::optional<QString> path(const QString& name, const QString& extension);
// Every resource with the extension, sorted by path.
QStringList withExtension(const QString& extension);
// The bytes of "name.ext", or nullopt when absent or unreadable.
std::optional<QByteArray> read(const QString& name, const QString& extension);

} // namespace resources
