#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a menu the sign-in does not know from the server's text: the lines before it,
// and each "1) Enter the game" or "X) Exit" line as an item whose key is sent back as
// written. It also decides the input field's placeholder, each row's icon and colour,
// and what a typed answer sends. Pure; the screen draws it.
class ServerMenu final {
public:
    ServerMenu() = delete;

    struct Item {
        int id = 0;
        QString key;
        QString label;
        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Parsed {
        QStringList preamble;
        QList<Item> items;
        friend bool operator==(const Parsed&, const Parsed&) = default;
    };

    // Tags removed, <br> as line breaks and entities decoded, then line by line: menu
    // lines become items; other lines before the first item are the preamble, after
    // it they are dropped.
    static Parsed parse(const QString& html);
    // One menu line, already trimmed, or none.
    static std::optional<Item> parseLine(const QString& line, int id);

    // "Enter choice (1-3, Q)...", or "Enter response..." without items.
    static QString promptText(const QList<Item>& items);
    static QString iconName(const Item& item);
    static QColor iconColour(const Item& item);

    // The typed answer as one line (line breaks become spaces), trimmed of spaces and
    // tabs, or none when nothing is left.
    static std::optional<QString> submission(const QString& input);
    // What the one-line answer field holds: a tab (pasted in) becomes a space, since the
    // field would draw it as a wide jump.
    static QString fieldText(const QString& input);
};
