#include "core/Resources.h"

#include <QDirIterator>
#include <QFile>

namespace resources {

namespace {
QString& rootStorage()
{
    static QString s_root = QStringLiteral(":/");
    return s_root;
}

QStringList listFiles(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList allFiles()
{
    // The built-in resources never change while the program runs: one walk serves every
    // look-up (start-up makes several). A folder set as the root is read afresh each time.
    // (Everything runs on the main thread; an empty walk, before the resources are
    // registered, is not kept.)
    if (rootStorage() == QStringLiteral(":/")) {
        static QStringList s_builtIn;
        if (s_builtIn.isEmpty())
            s_builtIn = listFiles(QStringLiteral(":/"));
        return s_builtIn;
    }
    return listFiles(rootStorage());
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
    // Every listed path holds a folder part, so its file name follows its last slash.
    const QString wanted = u'/' + (extension.isEmpty() ? base : base + u'.' + extension);
    for (const QString& file : allFiles()) {
        if (file.endsWith(wanted))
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
