/*
 * Static tables for the five character sections: raw names, symbol names and translated loading
 * captions. It also maps a help intent to a section, tells whether the world already holds a
 * section's frame, and lists the commands that fetch missing frames. all() fixes the order that
 * fromRawValue searches, and rawValue and fromRawValue round-trip for each section.
 */
#include "ui/character/CharacterSection.h"

#include "world/WorldState.h"

#include <QCoreApplication>

const std::array<CharacterSection, 5>& CharacterSections::all()
{
    static constexpr std::array<CharacterSection, 5> s_all {CharacterSection::inventory, CharacterSection::equipment,
                                                            CharacterSection::score, CharacterSection::skills,
                                                            CharacterSection::achievements};
    return s_all;
}

QString CharacterSections::rawValue(CharacterSection section)
{
    switch (section) {
    case CharacterSection::inventory: return QStringLiteral("Inventory");
    case CharacterSection::equipment: return QStringLiteral("Equipment");
    case CharacterSection::score: return QStringLiteral("Score");
    case CharacterSection::skills: return QStringLiteral("Skills");
    // The achievements section's raw value is "Awards", so fromRawValue accepts that word and not
    // "Achievements".
    case CharacterSection::achievements: return QStringLiteral("Awards");
    }
    // Only reached for a value outside the five cases, and it yields an empty string.
    return {};
}

std::optional<CharacterSection> CharacterSections::fromRawValue(QStringView raw)
{
    for (const CharacterSection section : all()) {
        // The comparison is exact and case-sensitive: "inventory" in lower case gives nullopt.
        if (raw == rawValue(section))
            return section;
    }
    return std::nullopt;
}

QString CharacterSections::symbolName(CharacterSection section)
{
    switch (section) {
    case CharacterSection::inventory: return QStringLiteral("bag.fill");
    case CharacterSection::equipment: return QStringLiteral("tshirt");
    case CharacterSection::score: return QStringLiteral("chart.bar");
    case CharacterSection::skills: return QStringLiteral("graduationcap.fill");
    case CharacterSection::achievements: return QStringLiteral("trophy.fill");
    }
    return {};
}

QString CharacterSections::loadingCaption(CharacterSection section)
{
    // The lambda shadows tr so that every caption is translated under the "CharacterSections"
    // context.
    const auto tr = [](const char* text) { return QCoreApplication::translate("CharacterSections", text); };
    switch (section) {
    case CharacterSection::inventory: return tr("Loading inventory…");
    case CharacterSection::equipment: return tr("Loading equipment…");
    case CharacterSection::score: return tr("Loading score…");
    case CharacterSection::skills: return tr("Loading skills…");
    case CharacterSection::achievements: return tr("Loading achievements…");
    }
    return {};
}

CharacterSection CharacterSections::forIntent(HelpUIIntent intent)
{
    switch (intent) {
    case HelpUIIntent::inventory: return CharacterSection::inventory;
    case HelpUIIntent::equipment: return CharacterSection::equipment;
    case HelpUIIntent::skills: return CharacterSection::skills;
    // Any other intent maps to score, so no intent leads to achievements.
    default: return CharacterSection::score;
    }
}

bool CharacterSections::hasFrame(CharacterSection section, const WorldState& world)
{
    switch (section) {
    // A section counts as loaded once the world holds a value for its frame.
    case CharacterSection::inventory: return world.characterInventory->has_value();
    case CharacterSection::equipment: return world.characterEquipment->has_value();
    case CharacterSection::score: return world.characterScore->has_value();
    case CharacterSection::skills: return world.characterSkills->has_value();
    case CharacterSection::achievements: return world.characterAchievements->has_value();
    }
    // An out-of-range section counts as loaded, so requests asks for nothing for it.
    return true;
}

QList<SectionRequest> CharacterSections::requests(CharacterSection section, const WorldState& world)
{
    QList<SectionRequest> out;
    switch (section) {
    case CharacterSection::inventory:
        // Inventory can yield zero, one or two requests, inventory first: with neither frame
        // loaded the list is [inventory, equipment].
        if (!world.characterInventory->has_value())
            out.append({QStringLiteral("inventory"), CommandOrigin::player});
        // The inventory's Wield action reads the equipment frame, so it comes along.
        if (!world.characterEquipment->has_value())
            out.append({QStringLiteral("equipment"), CommandOrigin::player});
        break;
    case CharacterSection::equipment:
        if (!hasFrame(section, world))
            out.append({QStringLiteral("equipment"), CommandOrigin::player});
        break;
    case CharacterSection::score:
        // A background refresh: it must not stop a walk or raise the score's help intent.
        if (!hasFrame(section, world))
            out.append({QStringLiteral("score"), CommandOrigin::automatic});
        break;
    case CharacterSection::skills:
        if (!hasFrame(section, world))
            out.append({QStringLiteral("skills"), CommandOrigin::player});
        break;
    case CharacterSection::achievements:
        if (!hasFrame(section, world))
            out.append({QStringLiteral("achievements"), CommandOrigin::player});
        break;
    }
    // Empty whenever the section's frames are already present.
    return out;
}
