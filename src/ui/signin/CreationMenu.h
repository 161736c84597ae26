#pragma once

#include <QList>
#include <QString>

#include <optional>

// The four numbered menus of character creation, in the order the server sends them.
enum class CreationMenuType { gender, profession, race, personality };

enum class MenuAnnotation { none, goodChoice, notRecommended };

// One numbered choice of a creation menu; `id` in decimal is the player's answer.
struct MenuOption {
    qint64 id = 0;
    QString label;
    std::optional<QString> subtitle;
    std::optional<QString> detailText;
    MenuAnnotation annotation = MenuAnnotation::none;
    bool isSelectable = true;

    friend bool operator==(const MenuOption&, const MenuOption&) = default;
};

// One creation menu read from the server's text. The title is always our own fixed
// heading for the type, never the server's, so the screen reads the same every time.
struct CreationMenu {
    CreationMenuType type = CreationMenuType::gender;
    QString title;
    QList<MenuOption> options;

    friend bool operator==(const CreationMenu&, const CreationMenu&) = default;

    // "type: race, options: [1 Human, 2 Elf]", for log lines.
    QString description() const;

    // The menu in one raw server message, or nullopt when it holds none.
    static std::optional<CreationMenu> parse(const QString& raw);
    // The options of plain (tag-free) menu text.
    static QList<MenuOption> parseOptions(const QString& plain, CreationMenuType type);
    // One numbered line, already trimmed.
    static std::optional<MenuOption> parseOption(const QString& line, CreationMenuType type);
};

// 0 to 3, the position in the creation order.
int creationMenuStepIndex(CreationMenuType type);
QString creationMenuTypeName(CreationMenuType type);
