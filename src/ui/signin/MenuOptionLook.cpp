/*
 * Decides how each creation-menu option is dressed: the icon name and colour, the colour of
 * alignment words, a short description and an optional badge. Decisions come from case-insensitive
 * comparisons on the option's label or subtitle, from its annotation, and from which menu it
 * belongs to. Descriptions come from the server's own detail text when present; otherwise they
 * come from a fixed keyword table, which is built and translated once, on first use.
 */
#include "ui/signin/MenuOptionLook.h"

#include "ui/kit/Theme.h"

#include <QCoreApplication>

namespace {

QString lower(const QString& text)
{
    return text.toLower();
}

// Matches only the whole subtitle, lower-cased. A missing or unrecognised subtitle gets the
// default icon.
QString personalityIcon(const std::optional<QString>& subtitle)
{
    const QString word = lower(subtitle.value_or(QString()));
    if (word == QLatin1String("good"))
        return QStringLiteral("sun.max.fill");
    if (word == QLatin1String("neutral"))
        return QStringLiteral("circle.lefthalf.filled");
    if (word == QLatin1String("evil"))
        return QStringLiteral("flame.fill");
    return QStringLiteral("theatermasks.fill");
}

// Expects a lower-cased label, as iconName passes it. It matches substrings in the order shown, so
// a label containing both "fighter" and "mage" gets the shield.
QString professionIcon(const QString& label)
{
    if (label.contains(QLatin1String("fighter")))
        return QStringLiteral("shield.fill");
    if (label.contains(QLatin1String("thief")))
        return QStringLiteral("eye.slash.fill");
    if (label.contains(QLatin1String("cleric")) || label.contains(QLatin1String("healer")))
        return QStringLiteral("cross.fill");
    if (label.contains(QLatin1String("mage")) || label.contains(QLatin1String("conjurer")))
        return QStringLiteral("wand.and.stars");
    return QStringLiteral("person.fill");
}

} // namespace

const QList<std::pair<QString, QString>>& MenuOptionLook::optionBlurbs()
{
    // Keys stay untranslated for matching against labels. Only the descriptions go through
    // translation, under the "MenuOptionLook" context.
    const auto row = [](const char* key, const char* description) {
        return std::pair<QString, QString>(QString::fromLatin1(key),
                                           QCoreApplication::translate("MenuOptionLook", description));
    };
    // The function-local static is built on the first call, so the translations in effect at that
    // moment are the ones kept.
    static const QList<std::pair<QString, QString>> s_blurbs {
        row("fighter", "Strong melee combat, high hit points"),
        row("thief", "Stealth and cunning, backstab attacks"),
        row("healer", "Healing magic and divine protection"),
        row("conjurer", "Offensive spells and arcane power"),
        row("human", "Balanced stats, versatile"),
        row("dwarf", "Tough and sturdy, natural miners"),
        row("halfling", "Small and nimble, good dexterity"),
        row("gnome", "Clever, good with magic"),
        row("elf", "Graceful, high intelligence"),
        row("half-elf", "Mix of human and elf traits"),
        row("dark-elf", "Mysterious, magic-attuned"),
        row("brownie", "Tiny, quick, and resourceful"),
        row("a saint", "NPCs and shopkeepers favor you"),
        row("who cares?", "No alignment restrictions"),
        row("the devil's brother", "Access to darker paths"),
    };
    return s_blurbs;
}

QString MenuOptionLook::iconName(const MenuOption& option, CreationMenuType type)
{
    // The gender and profession cases match on this lower-cased label. Race uses one fixed icon,
    // and personality looks at the subtitle instead.
    const QString label = lower(option.label);
    switch (type) {
    case CreationMenuType::gender:
        // Any label containing "female" gets the dress figure; every other label gets the standing
        // figure.
        return label.contains(QLatin1String("female")) ? QStringLiteral("figure.dress.line.vertical.figure")
                                                        : QStringLiteral("figure.stand");
    case CreationMenuType::profession:
        return professionIcon(label);
    case CreationMenuType::race:
        return QStringLiteral("person.crop.circle");
    case CreationMenuType::personality:
        return personalityIcon(option.subtitle);
    }
    // Reached only for an enum value that no case above covers.
    return QStringLiteral("person.fill");
}

QColor MenuOptionLook::iconColour(const MenuOption& option, CreationMenuType type)
{
    switch (type) {
    case CreationMenuType::gender:
    case CreationMenuType::profession:
        return Theme::signInAccent();
    case CreationMenuType::race:
        // Race icons follow the server's annotation: recommended races show positive, discouraged
        // ones tertiary.
        switch (option.annotation) {
        case MenuAnnotation::goodChoice:
            return Theme::positive();
        case MenuAnnotation::notRecommended:
            return Theme::textTertiary();
        case MenuAnnotation::none:
            return Theme::signInAccent();
        }
        // This break reaches the shared accent fallback below.
        break;
    case CreationMenuType::personality:
        // The personality icon takes the same colour as its alignment subtitle. A missing subtitle
        // becomes an empty string, which gives the muted colour.
        return alignmentColour(option.subtitle.value_or(QString()));
    }
    return Theme::signInAccent();
}

QColor MenuOptionLook::alignmentColour(const QString& word)
{
    const QString lowered = lower(word);
    if (lowered == QLatin1String("good"))
        return Theme::positive();
    if (lowered == QLatin1String("evil"))
        return Theme::danger();
    return Theme::signInMuted();
}

std::optional<QString> MenuOptionLook::blurb(const MenuOption& option)
{
    // The server's detail text always wins, even when it is empty, as long as it is present.
    if (option.detailText)
        return option.detailText;
    const QString label = lower(option.label);
    const std::pair<QString, QString>* best = nullptr;
    for (const auto& entry : optionBlurbs()) {
        // An exact key returns at once. For example, "Half-Elf" lowers to "half-elf" and matches
        // its own row before "elf" can be considered.
        if (label == entry.first)
            return entry.second;
        // "half-elf" names a half-elf, not an elf: the longest key found wins.
        if (label.contains(entry.first) && (!best || entry.first.size() > best->first.size()))
            best = &entry;
    }
    if (best)
        return best->second;
    return std::nullopt;
}

std::optional<MenuOptionLook::Badge> MenuOptionLook::badge(MenuAnnotation annotation)
{
    switch (annotation) {
    case MenuAnnotation::goodChoice:
        return Badge {QCoreApplication::translate("MenuOptionLook", "Recommended"), Theme::positive(),
                      Theme::withOpacity(Theme::positive(), kRecommendedWashOpacity)};
    case MenuAnnotation::notRecommended:
        return Badge {QCoreApplication::translate("MenuOptionLook", "Not Recommended"), Theme::danger(),
                      Theme::withOpacity(Theme::danger(), kNotRecommendedWashOpacity)};
    case MenuAnnotation::none:
        break;
    }
    // Options without an annotation get no badge, which leaves the card's badge pointer null.
    return std::nullopt;
}

std::optional<QString> MenuOptionLook::stepText(const std::optional<std::pair<int, int>>& step)
{
    if (!step)
        return std::nullopt;
    // For example, the pair (2, 4) gives "Step 2 of 4".
    return QCoreApplication::translate("MenuOptionLook", "Step %1 of %2")
        .arg(QString::number(step->first), QString::number(step->second));
}
