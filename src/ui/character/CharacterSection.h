#pragma once

#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class WorldState;

// The five sections of the character view, in the order the picker shows them.
enum class CharacterSection {
    inventory,
    equipment,
    score,
    skills,
    achievements,
};

// One request the character view sends for a section's missing frame.
struct SectionRequest {
    QString command;
    CommandOrigin origin = CommandOrigin::player;
    friend bool operator==(const SectionRequest&, const SectionRequest&) = default;
};

// What the character view decides about its sections, without widgets: their titles,
// which help intent opens which, and which requests a section needs right now.
class CharacterSections final {
public:
    CharacterSections() = delete;

    static const std::array<CharacterSection, 5>& all();
    // The segment title, also the raw value: "Inventory", …, "Awards".
    static QString rawValue(CharacterSection section);
    // Exactly one of the five titles, letter case included; nothing otherwise.
    static std::optional<CharacterSection> fromRawValue(QStringView raw);
    // The segment's picture when the rail is too narrow for its title.
    static QString symbolName(CharacterSection section);
    // "Loading inventory…" and so on.
    static QString loadingCaption(CharacterSection section);

    // The section a routed help intent opens: inventory, equipment and skills their
    // own, every other intent Score. No intent opens Awards.
    static CharacterSection forIntent(HelpUIIntent intent);

    // Whether the world model holds the frame the section is drawn from.
    static bool hasFrame(CharacterSection section, const WorldState& world);
    // The requests for whatever frames the section lacks, in sending order: at most
    // "inventory" then "equipment" for Inventory, one request for any other section.
    static QList<SectionRequest> requests(CharacterSection section, const WorldState& world);
};
