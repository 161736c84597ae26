/*
 * Builds the context menus for the scene's figures (characters, objects, corpses and the player)
 * as lists of SceneMenuItem. Most entries come from command(), which records the game line on the
 * item and gives it an action that sends that line through the inputs' command callback. Talk and
 * Examine go through their own callbacks instead. Object menus read the world's room actions: the
 * affordances named for the object, then a Get entry and the verbs of the object's kind. Spell
 * submenus come from the shared spell database, filtered by the player's profession, level, known
 * spells and position, and appear only when they have at least one entry.
 */
#include "ui/scene/SceneFigureMenus.h"

#include "data/SpellDatabase.h"
#include "data/Zone.h"
#include "ui/kit/PanelText.h"
#include "world/RoomSuggestions.h"
#include "world/WorldState.h"

#include <QCoreApplication>

namespace {

// Uses the "SceneFigureMenus" context, the same one the table's QT_TRANSLATE_NOOP marks use, so
// kindCommands can translate those labels when it builds the items.
QString tr(const char* text)
{
    return QCoreApplication::translate("SceneFigureMenus", text);
}

// The items an object's kind adds: label, symbol, verb.
struct KindItem {
    const char* label;
    const char* symbol;
    const char* verb;
};

// An unknown type gives an empty list, so it adds no items. For example, "food" with keyword
// "bread" becomes one item, Eat, sending "eat bread".
QList<KindItem> kindItems(const QString& type)
{
    static const QHash<QString, QList<KindItem>> table {
        {QStringLiteral("corpse"),
         {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Look In"), "shippingbox", "look in"},
          {QT_TRANSLATE_NOOP("SceneFigureMenus", "Loot All"), "archivebox", "get all from"},
          {QT_TRANSLATE_NOOP("SceneFigureMenus", "Pick Up"), "hand.raised", "get"}}},
        {QStringLiteral("container"),
         {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Look In"), "shippingbox", "look in"},
          {QT_TRANSLATE_NOOP("SceneFigureMenus", "Open"), "lock.open", "open"},
          {QT_TRANSLATE_NOOP("SceneFigureMenus", "Close"), "lock", "close"}}},
        {QStringLiteral("food"), {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Eat"), "fork.knife", "eat"}}},
        {QStringLiteral("drink"), {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Drink"), "cup.and.saucer", "drink"}}},
        {QStringLiteral("potion"), {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Quaff"), "flask", "quaff"}}},
        {QStringLiteral("note"), {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Read"), "doc.text", "read"}}},
        {QStringLiteral("light"), {{QT_TRANSLATE_NOOP("SceneFigureMenus", "Light"), "flame", "light"}}},
    };
    return table.value(type);
}

} // namespace

SceneFigureMenus::SceneFigureMenus(const SceneInputs& inputs, const WorldState& world)
    : m_inputs(inputs)
    , m_world(world)
{
}

// Falls back to the id when the object has no names.
QString SceneFigureMenus::objectKeyword(const GameObject& object)
{
    return object.names.isEmpty() ? object.id : object.names.first();
}

QString SceneFigureMenus::spellLabel(const QString& name)
{
    return paneltext::capitalized(name);
}

// The action looks up nothing at click time beyond the copied callback. A null callback makes the
// choice do nothing, but the line still sits in `command`.
SceneMenuItem SceneFigureMenus::command(const QString& label, const QString& symbol, const QString& line) const
{
    SceneMenuItem item;
    item.label = label;
    item.symbol = symbol;
    item.command = line;
    // The callback is copied into the lambda, so the item's action holds no pointer to this object
    // or its inputs.
    const auto onCommand = m_inputs.onCommand;
    item.action = [onCommand, line] {
        if (onCommand)
            onCommand(line);
    };
    return item;
}

SceneMenuItem SceneFigureMenus::examine(const QString& keyword) const
{
    SceneMenuItem item;
    item.label = tr("Examine");
    item.symbol = QStringLiteral("eye");
    const auto onExamine = m_inputs.onExamine;
    item.action = [onExamine, keyword] {
        if (onExamine)
            onExamine(keyword);
    };
    return item;
}

// Each line is the verb, a space, then the keyword. For example, the corpse row "Loot All" with
// keyword "orc" sends "get all from orc".
QList<SceneMenuItem> SceneFigureMenus::kindCommands(const QString& type, const QString& keyword) const
{
    QList<SceneMenuItem> items;
    for (const KindItem& item : kindItems(type)) {
        items.append(command(QCoreApplication::translate("SceneFigureMenus", item.label),
                             QString::fromLatin1(item.symbol), QString::fromLatin1(item.verb) + QLatin1Char(' ') + keyword));
    }
    return items;
}

QList<SpellInfo> SceneFigureMenus::targetedSpells() const
{
    // Without skills, nullopt goes in place of the known spell names.
    const std::optional<CharacterSkills>& skills = m_world.characterSkills.get();
    return SpellDatabase::shared().targetedSpells(m_world.playerProfession, m_world.playerLevel,
                                                  skills ? skills->knownSpellNames() : std::nullopt,
                                                  m_world.currentPosition());
}

QList<SpellInfo> SceneFigureMenus::selfSpells() const
{
    const std::optional<CharacterSkills>& skills = m_world.characterSkills.get();
    return SpellDatabase::shared().selfSpells(m_world.playerProfession, m_world.playerLevel,
                                              skills ? skills->knownSpellNames() : std::nullopt,
                                              m_world.currentPosition());
}

// Only a null keyword leaves the target off. With keyword "goblin", a spell named "bless" sends
// "cast 'bless' goblin"; with QString() it sends "cast 'bless'".
QList<SceneMenuItem> SceneFigureMenus::spellItems(const QList<SpellInfo>& spells, const QString& keyword) const
{
    QList<SceneMenuItem> items;
    for (const SpellInfo& spell : spells) {
        QString line = QStringLiteral("cast '%1'").arg(spell.name);
        if (!keyword.isNull())
            line += QLatin1Char(' ') + keyword;
        items.append(command(spellLabel(spell.name), spell.iconName(), line));
    }
    return items;
}

// The order is Talk, separator, Examine, Consider, separator, Kill (marked destructive), the
// optional Cast Spell submenu, separator, Follow.
QList<SceneMenuItem> SceneFigureMenus::npcMenu(const QString& keyword, const QString& title) const
{
    SceneMenuItem talk;
    talk.label = tr("Talk");
    talk.symbol = QStringLiteral("bubble.left.and.bubble.right");
    const auto onTalk = m_inputs.onTalk;
    talk.action = [onTalk, keyword, title] {
        if (onTalk)
            onTalk(keyword, title);
    };
    SceneMenuItem kill = command(tr("Kill"), QStringLiteral("flame"), QStringLiteral("kill ") + keyword);
    kill.destructive = true;

    QList<SceneMenuItem> items {talk, SceneMenuItem::separator(), examine(keyword),
                                command(tr("Consider"), QStringLiteral("scalemass"), QStringLiteral("consider ") + keyword),
                                SceneMenuItem::separator(), kill};
    // The Cast Spell submenu is added only when at least one targeted spell is offered.
    if (const QList<SceneMenuItem> spells = spellItems(targetedSpells(), keyword); !spells.isEmpty()) {
        SceneMenuItem cast;
        cast.label = tr("Cast Spell");
        cast.symbol = QStringLiteral("sparkles");
        cast.children = spells;
        items.append(cast);
    }
    items << SceneMenuItem::separator()
          << command(tr("Follow"), QStringLiteral("figure.walk"), QStringLiteral("follow ") + keyword);
    return items;
}

// Without room actions the menu is just Examine and a separator.
QList<SceneMenuItem> SceneFigureMenus::objectMenu(const GameObject& object) const
{
    const QString keyword = objectKeyword(object);
    QList<SceneMenuItem> items {examine(keyword), SceneMenuItem::separator()};
    const std::optional<RoomActions>& actions = m_world.roomActions.get();
    if (!actions)
        return items;
    // Missing affordances count as none. The match against the keyword ignores case, and
    // affordances with no object are skipped.
    for (const RoomAffordance& affordance : actions->affordances.value_or(QList<RoomAffordance>())) {
        if (affordance.object && affordance.object->compare(keyword, Qt::CaseInsensitive) == 0)
            items.append(command(affordance.label, actionIcon(affordance.verb), affordance.command));
    }
    // Only the first room object whose keyword matches decides the Get entry and the kind verbs.
    // If none matches, the menu ends after the affordances.
    const auto kind = std::find_if(actions->objects.cbegin(), actions->objects.cend(), [&](const RoomObject& entry) {
        return entry.keyword.compare(keyword, Qt::CaseInsensitive) == 0;
    });
    if (kind == actions->objects.cend())
        return items;
    // The "take" flag puts Get ahead of the kind's verbs.
    if (kind->flags.contains(QStringLiteral("take")))
        items.append(command(tr("Get"), QStringLiteral("hand.raised"), QStringLiteral("get ") + keyword));
    return items + kindCommands(kind->type, keyword);
}

// Always offers the corpse verbs, whatever the room actions say.
QList<SceneMenuItem> SceneFigureMenus::corpseMenu(const QString& keyword) const
{
    return QList<SceneMenuItem> {examine(keyword), SceneMenuItem::separator()}
        + kindCommands(QStringLiteral("corpse"), keyword);
}

QList<SceneMenuItem> SceneFigureMenus::playerMenu() const
{
    QList<SceneMenuItem> items {command(tr("Score"), QStringLiteral("chart.bar"), QStringLiteral("score")),
                                command(tr("Inventory"), QStringLiteral("bag"), QStringLiteral("inventory")),
                                command(tr("Equipment"), QStringLiteral("shield"), QStringLiteral("equipment")),
                                SceneMenuItem::separator()};
    // A null QString is passed so that self spells are cast with no target.
    if (const QList<SceneMenuItem> spells = spellItems(selfSpells(), QString()); !spells.isEmpty()) {
        SceneMenuItem cast;
        cast.label = tr("Cast Spell");
        cast.symbol = QStringLiteral("sparkles");
        cast.children = spells;
        items.append(cast);
    }
    return items;
}
