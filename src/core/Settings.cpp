/*
 * Supplies the application's shared native settings store and INI stores over a given path. It
 * also escapes names so that one can sit inside a settings key without adding a level.
 */
#include "core/Settings.h"

namespace settings {

QSettings& userSettings()
{
    // This is a function-local static, so it is built on the first call and every later caller
    // shares it.
    static QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkspire"),
                           QStringLiteral("Larkspire"));
    return store;
}

std::unique_ptr<QSettings> openIni(const QString& path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString encodeKeyPart(const QString& part)
{
    QString out;
    out.reserve(part.size());
    for (const QChar c : part) {
        // "%" is escaped too, so no two names encode alike: "a/b" becomes "a%2Fb", while a literal
        // "a%2Fb" becomes "a%252Fb".
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

} // namespace settings
