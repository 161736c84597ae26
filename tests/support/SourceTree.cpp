/*
 * Resolves tree-relative paths against the folder compiled in as LARKSPIRE_SOURCE_DIR.
 */
#include "support/SourceTree.h"

#include <QDir>

QString sourcetree::path(const QString& relative)
{
    return QDir(QStringLiteral(LARKSPIRE_SOURCE_DIR)).filePath(relative);
}
