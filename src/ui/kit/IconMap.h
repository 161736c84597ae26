#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The one table from the design's symbol names ("figure.walk") to the vendored Tabler
// icons. Names that come from the server or the service are only looked up here, never
// turned into a path; a name the table does not hold gets the fallback glyph.
// tools/refresh-icons.sh reads this table to refresh resources/icons/.
class IconMap final {
public:
    IconMap() = delete;

    // The Tabler icon for a symbol name ("walk"; "-filled" names the filled style).
    static std::optional<QString> tablerName(QStringView symbolName);
    // The Tabler icon drawn for any name the table does not hold.
    static QString fallbackTablerName();
    // The resource base name (extension "svg") of a Tabler icon: "tabler-walk".
    static QString resourceName(QStringView tablerName);
    // The resource base name drawn for a symbol name, the fallback's when unmapped.
    static QString resourceNameForSymbol(QStringView symbolName);

    // Every mapped symbol name, in table order (sorted).
    static QStringList symbolNames();
    // Every vendored Tabler icon, the fallback included, sorted and without repeats.
    static QStringList tablerNames();
};
