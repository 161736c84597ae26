#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A preformatted block of server text read as a small document of typed blocks: a
// sign, command usages, key/value pairs, a numbered list, prose, or a layout that only
// works verbatim. Plain values; the parser fills them, the view draws them.
struct PreformattedDocument {
    enum class Kind { sign, usage, keyValue, list, prose, verbatim };

    struct Block {
        enum class Kind { heading, signLine, paragraph, commandRow, keyValue, listItem, monospace };

        Kind kind = Kind::paragraph;
        QString text;                       // heading, signLine, paragraph, listItem
        QString command;                    // commandRow
        std::optional<QString> description; // commandRow
        QString key;                        // keyValue
        QString value;                      // keyValue
        int index = 0;                      // listItem
        QStringList lines;                  // monospace

        static Block heading(QString text) { return {Kind::heading, std::move(text)}; }
        static Block signLine(QString text) { return {Kind::signLine, std::move(text)}; }
        static Block paragraph(QString text) { return {Kind::paragraph, std::move(text)}; }
        static Block commandRow(QString command, std::optional<QString> description)
        {
            Block block {Kind::commandRow};
            block.command = std::move(command);
            block.description = std::move(description);
            return block;
        }
        static Block keyValue(QString key, QString value)
        {
            Block block {Kind::keyValue};
            block.key = std::move(key);
            block.value = std::move(value);
            return block;
        }
        static Block listItem(int index, QString text)
        {
            Block block {Kind::listItem, std::move(text)};
            block.index = index;
            return block;
        }
        static Block monospace(QStringList lines)
        {
            Block block {Kind::monospace};
            block.lines = std::move(lines);
            return block;
        }

        friend bool operator==(const Block&, const Block&) = default;
    };

    Kind kind = Kind::prose;
    QList<Block> blocks;
    // The prepared lines without blank lines at either end, for every kind.
    QStringList verbatimLines;

    friend bool operator==(const PreformattedDocument&, const PreformattedDocument&) = default;
};
