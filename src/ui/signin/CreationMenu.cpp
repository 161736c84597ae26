/*
 * Turns a character-creation message from the server into a typed menu. parse strips tags and
 * searches a lower-cased copy for the fixed heading phrases, then hands the original-case text to
 * parseOptions. parseOptions walks the lines: numbered lines go through parseOption, which pulls
 * out the id, a "(good choice)" mark and, for personality menus, a "(Good|Neutral|Evil)" subtitle.
 * In race menus only, unnumbered lines marked "- not recommended" are given the next running
 * number. A heading without any options yields no menu.
 */
#include "ui/signin/CreationMenu.h"

#include "connection/Markup.h"
#include "core/Text.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <array>
#include <limits>

namespace {

// The phrase is matched against lower-cased text; the title is what the screen shows, whatever
// case the server used.
struct MenuHeading {
    QString phrase; // lower case
    CreationMenuType type;
    QString title;
};

const std::array<MenuHeading, 4>& headings()
{
    // The table's order decides the result: parse uses the first phrase the text contains.
    static const std::array<MenuHeading, 4> table{{
        {QStringLiteral("choose your gender"), CreationMenuType::gender, QStringLiteral("Choose Your Gender")},
        {QStringLiteral("choose your profession"), CreationMenuType::profession,
         QStringLiteral("Choose Your Profession")},
        {QStringLiteral("choose your race"), CreationMenuType::race, QStringLiteral("Choose Your Race")},
        {QStringLiteral("choose your personality"), CreationMenuType::personality,
         QStringLiteral("Choose Your Personality")},
    }};
    return table;
}

// "12)  Label": digits of any script, white space, then the rest of the line. The
// white space and "any character" classes are written out so that they stop exactly
// where the server's lines are meant to stop (a stray CR never joins a label).
const QRegularExpression& optionPattern()
{
    // The match is not anchored, so text before the number is skipped. The second group runs to
    // the end of the line or to the first line-break character.
    static const QRegularExpression pattern(QStringLiteral(
        "(\\p{Nd}+)\\)[\\t\\n\\f\\r\\p{Z}]+([^\\n\\x{0B}\\x{0C}\\r\\x{85}\\x{2028}\\x{2029}]+)"));
    return pattern;
}

const QRegularExpression& alignmentPattern()
{
    // Case-sensitive, and only these three words in round brackets.
    static const QRegularExpression pattern(QStringLiteral("\\((Good|Neutral|Evil)\\)"));
    return pattern;
}

const QString kGoodChoice = QStringLiteral("(good choice)");
const QString kNotRecommended = QStringLiteral(" - not recommended");

// The running number must be able to step past the id; an id at the very top of the
// range therefore cannot be an option.
std::optional<qint64> nextAfter(qint64 id)
{
    qint64 next = 0;
    if (!text::addChecked(id, 1, next))
        return std::nullopt;
    return next;
}

} // namespace

// This depends on the enum's declaration order: gender 0, profession 1, race 2, personality 3.
int creationMenuStepIndex(CreationMenuType type)
{
    return static_cast<int>(type);
}

QString creationMenuTypeName(CreationMenuType type)
{
    switch (type) {
    case CreationMenuType::gender:
        return QStringLiteral("gender");
    case CreationMenuType::profession:
        return QStringLiteral("profession");
    case CreationMenuType::race:
        return QStringLiteral("race");
    case CreationMenuType::personality:
        return QStringLiteral("personality");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

QString CreationMenu::description() const
{
    QStringList parts;
    for (const MenuOption& option : options)
        parts.append(QString::number(option.id) + QLatin1Char(' ') + option.label);
    return QStringLiteral("type: ") + creationMenuTypeName(type) + QStringLiteral(", options: [")
        + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

std::optional<CreationMenu> CreationMenu::parse(const QString& raw)
{
    // Headings are matched on the lower-cased copy, but options are read from plain, so labels
    // keep the server's case.
    const QString plain = stripHTMLTags(raw, true, true);
    const QString lower = plain.toLower();
    for (const MenuHeading& heading : headings()) {
        if (!lower.contains(heading.phrase))
            continue;
        QList<MenuOption> options = parseOptions(plain, heading.type);
        // A heading with no options ends the search at once; the phrases after it are not tried.
        if (options.isEmpty())
            return std::nullopt;
        return CreationMenu{heading.type, heading.title, std::move(options)};
    }
    return std::nullopt;
}

QList<MenuOption> CreationMenu::parseOptions(const QString& plain, CreationMenuType type)
{
    QList<MenuOption> result;
    QSet<qint64> taken;
    // After each numbered line, running becomes id + 1. For example, a "Troll - not recommended"
    // line that follows "3) Elf" gets id 4.
    qint64 running = 1;

    const QStringList lines = plain.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = text::trimmedSpacesAndTabs(rawLine);
        if (line.isEmpty())
            continue;

        if (std::optional<MenuOption> option = parseOption(line, type)) {
            // parseOption never yields an id without a successor.
            const qint64 next = *nextAfter(option->id);
            // When an id repeats, the first line wins. The later duplicate is dropped but still
            // moves the running number on.
            if (!taken.contains(option->id)) {
                taken.insert(option->id);
                result.append(std::move(*option));
            }
            running = next;
            continue;
        }

        // Only race menus carry unnumbered lines. In the other menus, an unparsed line is ignored.
        if (type != CreationMenuType::race)
            continue;
        const qsizetype at = line.indexOf(kNotRecommended, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The label is the text before the marker, case-insensitively, so "Troll - not
        // recommended" gives "Troll". A line that is only the marker is skipped.
        const QString label = text::trimmedSpacesAndTabs(QStringView(line).left(at));
        if (label.isEmpty())
            continue;
        // If running has no successor, the line is skipped rather than reusing the number.
        const std::optional<qint64> next = nextAfter(running);
        if (!next)
            continue;
        // Deliberately not entered in `taken`: the server numbers these lines itself.
        result.append(MenuOption{running, label, std::nullopt, std::nullopt, MenuAnnotation::notRecommended, true});
        running = *next;
    }
    return result;
}

std::optional<MenuOption> CreationMenu::parseOption(const QString& line, CreationMenuType type)
{
    const QRegularExpressionMatch match = optionPattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;

    const QString matched = match.captured(0);
    // The first ')' is the one just after the digits, because the digit group cannot contain one.
    const qsizetype paren = matched.indexOf(QLatin1Char(')'));
    const std::optional<qint64> id = text::parseInteger(QStringView(matched).left(paren));
    // The id must parse and must leave room for id + 1. A number too large for qint64 is therefore
    // rejected.
    if (!id || *id < 0 || !nextAfter(*id))
        return std::nullopt;

    MenuOption option;
    option.id = *id;
    option.label = text::trimmedSpacesAndTabs(QStringView(matched).mid(paren + 1));

    // The mark is found case-insensitively, and everything from it onwards is cut: "2) Warrior
    // (good choice)" gives id 2, label "Warrior", annotation goodChoice.
    const qsizetype good = option.label.indexOf(kGoodChoice, 0, Qt::CaseInsensitive);
    if (good >= 0) {
        option.label = text::trimmedSpacesAndTabs(QStringView(option.label).left(good));
        option.annotation = MenuAnnotation::goodChoice;
    }

    // For example, "4) Stoic (Neutral)" gives label "Stoic" and subtitle "Neutral". Only the first
    // bracketed alignment counts, and text after it is dropped.
    if (type == CreationMenuType::personality) {
        const QRegularExpressionMatch alignment = alignmentPattern().match(option.label);
        if (alignment.hasMatch()) {
            option.subtitle = alignment.captured(1);
            option.label = text::trimmedSpacesAndTabs(QStringView(option.label).left(alignment.capturedStart(0)));
        }
    }
    return option;
}
