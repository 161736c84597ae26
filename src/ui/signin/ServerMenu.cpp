#include "ui/signin/ServerMenu.h"

#include "connection/Markup.h"
#include "core/Text.h"
#include "ui/kit/StandardColor.h"
#include "ui/signin/SignInText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "key) label": the key is digits or one ASCII letter, then white space, then the
// rest of the line. White space and "any character but a line break" are written out
// so the line stops where a line ends, whatever the engine's defaults; a single line
// terminator may follow at the very end.
const QRegularExpression& linePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]+|[A-Za-z])\\)[\\t\\n\\f\\r\\p{Z}]+"
                       "([^\\n\\x{0B}\\x{0C}\\r\\x{85}\\x{2028}\\x{2029}]+)"
                       "(?:\\r\\n|[\\n\\x{0B}\\x{0C}\\r\\x{85}\\x{2028}\\x{2029}])?\\z"));
    Q_ASSERT(pattern.isValid());
    return pattern;
}

bool hasWord(const QString& label, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&label](const char* word) { return label.contains(QLatin1String(word)); });
}

bool isExitKey(const QString& key)
{
    return key.toUpper() == QLatin1String("X");
}

} // namespace

std::optional<ServerMenu::Item> ServerMenu::parseLine(const QString& line, int id)
{
    const QRegularExpressionMatch match = linePattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return Item {id, match.captured(1), text::trimmedSpacesAndTabs(match.captured(2))};
}

ServerMenu::Parsed ServerMenu::parse(const QString& html)
{
    Parsed parsed;
    const QString plain = text::trimmed(stripHTMLTags(html, true, true));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = text::trimmedSpacesAndTabs(raw);
        if (line.isEmpty())
            continue;
        if (std::optional<Item> item = parseLine(line, static_cast<int>(parsed.items.size()))) {
            parsed.items.append(std::move(*item));
        } else if (parsed.items.isEmpty()) {
            parsed.preamble.append(line);
        }
    }
    return parsed;
}

QString ServerMenu::promptText(const QList<Item>& items)
{
    if (items.isEmpty())
        return QCoreApplication::translate("ServerMenu", "Enter response...");
    QList<qint64> numbers;
    QStringList parts;
    QStringList letters;
    for (const Item& item : items) {
        // A key of digits too long for 64 bits is no number; it goes with the letters.
        const std::optional<qint64> number = text::parseInteger(item.key);
        if (number)
            numbers.append(*number);
        else
            letters.append(item.key.toUpper());
    }
    if (!numbers.isEmpty()) {
        const auto [lowest, highest] = std::minmax_element(numbers.cbegin(), numbers.cend());
        parts.append(*lowest == *highest ? QString::number(*lowest)
                                         : QString::number(*lowest) + QLatin1Char('-') + QString::number(*highest));
    }
    parts.append(letters);
    return QCoreApplication::translate("ServerMenu", "Enter choice (%1)...").arg(parts.join(QStringLiteral(", ")));
}

QString ServerMenu::iconName(const Item& item)
{
    const QString label = item.label.toLower();
    if (hasWord(label, {"read", "info", "rules"}))
        return QStringLiteral("book.fill");
    if (hasWord(label, {"enter", "game"}))
        return QStringLiteral("arrow.right.circle.fill");
    if (hasWord(label, {"exit", "quit"}) || isExitKey(item.key))
        return QStringLiteral("xmark.circle");
    return QStringLiteral("circle.fill");
}

QColor ServerMenu::iconColour(const Item& item)
{
    const QString label = item.label.toLower();
    if (hasWord(label, {"enter", "game"}))
        return StandardColor::green();
    if (hasWord(label, {"exit", "quit"}) || isExitKey(item.key))
        return StandardColor::red();
    return StandardColor::blue();
}

QString ServerMenu::fieldText(const QString& input)
{
    QString shown = input;
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}

std::optional<QString> ServerMenu::submission(const QString& input)
{
    // A pasted line break would reach the server as a second answer.
    QString trimmed = text::trimmedSpacesAndTabs(signin::oneLine(input));
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
