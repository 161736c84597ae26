/*
 * Builds the object and corpse layers of the display list. addObjects lays out the room's objects,
 * up to maxVisibleObjects, in their slots, each with a frame, sway, label, examine action and
 * menu, and returns how many it took; add then passes that count to the corpse row so corpses are
 * placed after the objects. Corpses come from the room's actions, keep any position recorded at
 * the kill, and are drawn on the last frame of a death strip, desaturated, or as a placeholder
 * when no strip loads.
 */
#include "ui/scene/SceneObjectFigures.h"

#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneFigureMenus.h"
#include "ui/scene/SceneFigureRules.h"
#include "ui/scene/SceneFigurePlaces.h"
#include "ui/scene/SceneStyle.h"
#include "world/WorldState.h"

#include <QCoreApplication>

#include <cmath>
#include <numbers>

namespace {

// Applies only to corpses drawn with a death strip; placeholders stay fully opaque.
constexpr double kCorpseOpacity = 0.9;

QString tr(const char* text)
{
    return QCoreApplication::translate("SceneObjectFigures", text);
}

} // namespace

// Only ids containing "sign" in any case sway. With phase 0 and t = 0.9 the sine is at its peak,
// giving 2.5 degrees; the period is 3.6 s.
double SceneObjectFigures::swayDegrees(const QString& objectId, double sceneTime, bool reduceMotion)
{
    if (reduceMotion || !objectId.toLower().contains(QLatin1String("sign")))
        return 0;
    const double phase = SceneLayout::stableFraction(objectId);
    return std::sin(2 * std::numbers::pi * (phase + sceneTime / kSwayPeriod)) * kSwayDegrees;
}

std::optional<SpriteManager::SpriteInfo> SceneObjectFigures::corpseSprite(const SceneFigureContext& context,
                                                                          const QString& keyword)
{
    // The sprite recorded at the kill is tried first; failing that, the corpse's name is looked up
    // as a character sprite, except when it is empty or just "corpse".
    std::optional<SpriteManager::SpriteInfo> sprite =
        SceneFigureRules::corpseLookup(context.director.state().corpseSprites, keyword);
    if (!sprite) {
        const QString name = SceneFigureRules::corpseName(keyword);
        if (!name.isEmpty() && name != QLatin1String("corpse")) {
            if (const auto match = context.sprites.npcSprite(name, std::nullopt))
                sprite = match->sprite;
        }
    }
    if (!sprite)
        return std::nullopt;
    // Whichever source matched, its death strip is what is loaded.
    return SceneFigureParts::loaded(sprite->forAnimation(QStringLiteral("death")), context.sprites);
}

void SceneObjectFigures::add(SceneDisplayList& list, const SceneFigureContext& context)
{
    // Objects go first so the corpse row knows how many object slots are taken.
    const qsizetype shown = addObjects(list, context);
    const std::optional<RoomActions>& actions = context.director.world().roomActions.get();
    // Without room actions no corpses are drawn, though the objects already are.
    if (!actions)
        return;
    QStringList corpses;
    for (const RoomObject& object : actions->objects) {
        if (object.type == QLatin1String("corpse"))
            corpses << object.keyword;
    }
    const QList<SceneSlot> row = SceneFigurePlaces::corpseSlots(shown, corpses.size());
    const SceneState& state = context.director.state();
    for (qsizetype i = 0; i < corpses.size(); ++i) {
        // A recorded position wins, then the row slot; corpses beyond the row all fall on
        // kLooseCorpseSlot.
        const SceneSlot slot = SceneFigureRules::corpseLookup(state.corpsePositions, corpses.at(i))
                                   .value_or(i < row.size() ? row.at(i) : kLooseCorpseSlot);
        addCorpse(list, context, corpses.at(i), slot, i);
    }
}

qsizetype SceneObjectFigures::addObjects(SceneDisplayList& list, const SceneFigureContext& context)
{
    SceneDirector& director = context.director;
    // With no current room nothing is drawn and 0 is reported, so corpses are laid out as if there
    // were no objects.
    if (!director.world().currentLocalRoom.get())
        return 0;
    const QList<SceneObject> objects =
        director.world().sceneObjects().mid(0, std::max(0, director.inputs().maxVisibleObjects));
    const QList<SceneSlot> places = SceneFigurePlaces::objectSlots(objects.size());
    const double cell = SceneFigurePlaces::objectCellWidth(objects.size(), context.size.width());
    const std::shared_ptr<const SceneInputs> inputs = director.sharedInputs();
    WorldState* model = &director.world();
    for (qsizetype i = 0; i < objects.size() && i < places.size(); ++i) {
        const SceneObject& entry = objects.at(i);
        const auto sprite = SceneFigureParts::loaded(entry.sprite, context.sprites);
        // Identified by position, e.g. "object_2", not by the object's id.
        FigureItem figure {FigureItem::Kind::object, QStringLiteral("object_%1").arg(i), context.at(places.at(i)),
                           kObjectSide, sprite, 0, 1.0, QStringLiteral("shippingbox"),
                           SceneFigureRules::objectDisplayName(entry.object.title), 1.0};
        figure.frame = SceneFigureParts::loopFrame(sprite, context.sceneTime, entry.object.id, 0.3,
                                                   director.reduceMotion());
        // Objects always face west.
        figure.facingSign = SceneFigureParts::facingSign(Facing::west, sprite);
        figure.swayDegrees = swayDegrees(entry.object.id, context.sceneTime, director.reduceMotion());
        figure.labelColor = SceneStyle::objectLabel();
        figure.labelWidth = cell;
        list.figures.append(figure);

        const QString keyword = SceneFigureMenus::objectKeyword(entry.object);
        SceneHotspot hotspot;
        hotspot.identifier = QStringLiteral("scene_object_") + keyword;
        hotspot.rect = SceneFigureParts::square(figure.centre, kObjectSide);
        hotspot.accessibleName = keyword;
        hotspot.accessibleDescription = tr("Examine object");
        const auto onExamine = inputs->onExamine;
        hotspot.activate = [onExamine, keyword] {
            if (onExamine)
                onExamine(keyword);
        };
        // The object is copied into the menu provider.
        const GameObject object = entry.object;
        hotspot.menuProvider = [inputs, model, object] { return SceneFigureMenus(*inputs, *model).objectMenu(object); };
        list.hotspots.append(hotspot);
    }
    return objects.size();
}

void SceneObjectFigures::addCorpse(SceneDisplayList& list, const SceneFigureContext& context, const QString& keyword,
                                   const SceneSlot& slot, qsizetype index)
{
    SceneDirector& director = context.director;
    const auto sprite = corpseSprite(context, keyword);
    const Facing facing =
        SceneFigureRules::corpseLookup(director.state().corpseFacing, keyword).value_or(Facing::west);
    // The death strip's last frame is frames − 1, clamped at 0 for an empty strip; without a
    // sprite the corpse takes the object size and frame 0.
    FigureItem figure {FigureItem::Kind::corpse, QStringLiteral("corpse_%1").arg(index), context.at(slot),
                       sprite ? kCorpseSide : kObjectSide, sprite,
                       sprite ? std::max<qint64>(0, sprite->frames - 1) : 0, // the death strip's last frame
                       SceneFigureParts::facingSign(facing, sprite), QStringLiteral("person.fill.xmark"), keyword,
                       sprite ? kCorpseOpacity : 1.0};
    figure.desaturated = true;
    // The skull is drawn only over a real death sprite.
    figure.skullBadge = sprite.has_value();
    figure.placeholderTint = QStringLiteral("corpse");
    list.figures.append(figure);

    SceneHotspot hotspot;
    // Identified by position in the corpse list, since corpse keywords can repeat.
    hotspot.identifier = QStringLiteral("scene_corpse_%1").arg(index);
    hotspot.rect = SceneFigureParts::square(figure.centre, figure.side);
    hotspot.accessibleName = tr("Corpse: %1").arg(keyword);
    hotspot.accessibleDescription = tr("Examine");
    const auto onExamine = director.inputs().onExamine;
    hotspot.activate = [onExamine, keyword] {
        if (onExamine)
            onExamine(keyword);
    };
    const std::shared_ptr<const SceneInputs> inputs = director.sharedInputs();
    WorldState* model = &director.world();
    hotspot.menuProvider = [inputs, model, keyword] { return SceneFigureMenus(*inputs, *model).corpseMenu(keyword); };
    list.hotspots.append(hotspot);
}
