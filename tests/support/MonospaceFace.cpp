/*
 * Writes a small fontconfig file that makes the face named in the environment the strong first
 * choice for "monospace" and then includes whatever configuration was already in force. Once the
 * application exists, problem() checks which family Qt's fixed system font actually resolved to.
 * Both read requested(), so an unset or blank variable makes both do nothing.
 * chooseFromEnvironment() has to come first, since the preference only reaches font lookup through
 * the FONTCONFIG_FILE it sets.
 */
#include "MonospaceFace.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

namespace monospaceface {

namespace {

// Where fontconfig looks when nothing else is named.
constexpr char kSystemConfig[] = "/etc/fonts/fonts.conf";

} // namespace

QString requested()
{
    // Trimmed, so a value of only spaces counts as no face at all.
    return qEnvironmentVariable(kVariable).trimmed();
}

void chooseFromEnvironment()
{
    const QString face = requested();
    if (face.isEmpty())
        return;
    // Lives until the process ends; the file goes with it.
    static QTemporaryDir folder;
    // QTemporaryDir removes its folder when destroyed, so being static keeps the file in place
    // after this returns.
    if (!folder.isValid())
        qFatal("cannot make a folder for the fontconfig file");
    // The outer configuration is whatever FONTCONFIG_FILE already names, else the system file, so
    // an existing setup still applies beneath the preference; both names are HTML-escaped below to
    // keep the XML valid.
    const QString outer = qEnvironmentVariable("FONTCONFIG_FILE", QString::fromLatin1(kSystemConfig));
    // The preference comes first, so that it stands before the system's own list of
    // monospaced faces.
    const QString config = QStringLiteral(
                               "<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                               "<fontconfig>\n"
                               "  <alias binding=\"strong\"><family>monospace</family>"
                               "<prefer><family>%1</family></prefer></alias>\n"
                               "  <include ignore_missing=\"no\">%2</include>\n"
                               "</fontconfig>\n")
                               .arg(face.toHtmlEscaped(), outer.toHtmlEscaped());
    const QString path = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
        qFatal("cannot write the fontconfig file");
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
}

std::optional<QString> problem()
{
    const QString face = requested();
    if (face.isEmpty())
        return std::nullopt;
    const QString resolved = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    // Case is ignored, so "dejavu sans mono" matches "DejaVu Sans Mono".
    if (resolved.compare(face, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return QStringLiteral("\"monospace\" is %1, not %2: is the face installed?").arg(resolved, face);
}

} // namespace monospaceface
