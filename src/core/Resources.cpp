#include "core/Resources.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace resources {

namespace {
QString& rootStorage()
{
    static QString s_root = QStringLiteral(":/");
    return s_root;
}

QStringList allFiles()
{
    QStringList files;
    QDirIterator it(rootStorage(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}
} // namespace

QString root()
{
    return rootStorage();
}

void setRoot(const QString& root)
{
    rootStorage() = root;
}

void resetRoot()
{
    rootStorage() = QStringLiteral(":/");
}

QString baseName(const QString& name)
{
    QString normalized = name;
    normalized.replace(u'\\', u'/');
    const QString base = normalized.section(u'/', -1);
    if (base.isEmpty() || base == QStringLiteral(".") || base == QStringLiteral(".."))
        return {};
    return base;
}

std::optional<QString> path(const QString& name, const QString& extension)
{
    const QString base = baseName(name);
    if (base.isEmpty())
        return std::nullopt;
    const QString wanted = extension.isEmpty() ? base : base + u'.' + extension;
    for (const QString& file : allFiles()) {
        if (QFileInfo(file).fileName() == wanted)
            return file;
    }
    return std::nullopt;
}

QStringList withExtension(const QString& extension)
{
    QStringList out;
    const QString suffix = u'.' + extension;
    for (const QString& file : allFiles()) {
        if (file.endsWith(suffix))
            out << file;
    }
    return out;
}

std::optional<QByteArray> read(const QString& name, const QString& extension)
{
    const std::optional<QString> file = path(name, extension);
    if (!file)
        return std::nullopt;
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace resources
