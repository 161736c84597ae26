/*
 * Builds the character layer of the scene's display list from the director's layout: each stack
 * gets a figure, health header, speech bubble, examine/talk/menu hotspot and badges, and the
 * stacks left out are counted on a chip. add measures every stack's label first so lanes can be
 * assigned, then draws each figure at its animated position when one exists, else at its layout
 * slot. facing and animation read the director's scene state (walking, dying, attacking, talk
 * facing, combat) to pick the direction and sprite strip. The controls capture copies of keywords,
 * titles and input callbacks rather than references into the list.
 */
#include "ui/scene/SceneNpcFigures.h"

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

// addBadges insets each badge by half of this less 4, so a badge centre sits 8.5 points in from
// its corner of the frame.
constexpr double kTalkBadgeSide = 13 + 12; // the symbol and its padding
constexpr double kCoachedScale = 1.18;
// Set as figure.facingEase: the short turn when attends() holds, the slower one otherwise.
constexpr std::chrono::milliseconds kAttendTurn {100};
constexpr std::chrono::milliseconds kIdleTurn {300};

// Looks the text up under the SceneNpcFigures translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("SceneNpcFigures", text);
}

// The keyword is lowercased before it reaches npc.matches, and an absent optional matches nothing.
bool matchesKeyword(const SceneNPC& npc, const std::optional<QString>& keyword)
{
    // An empty keyword would be contained in every name.
    return keyword && !keyword->isEmpty() && npc.matches(keyword->toLower());
}

// Whether the character looks at the player: it fights, talks or speaks to them.
bool attends(const SceneFigureContext& context, const SceneNPC& npc)
{
    const SceneState& state = context.director.state();
    const CombatState& combat = context.director.world().combatState.get();
    // talkFacing only counts until its deadline; talk sets it kTalkFacingSeconds (2.5 s) past
    // sceneNow, so the look lapses with no reset.
    const bool talking = state.talkFacing && state.talkFacing->keyword == npc.keyword
        && state.talkFacing->until > context.director.sceneNow();
    return matchesKeyword(npc, combat.attackerKeyword) || talking || SceneNpcFigures::engaged(npc, combat)
        || SceneFigureRules::bubbleFor(state.chatBubbles, npc.id).has_value();
}

} // namespace

// A target keyword still set after combat ends engages no one, because isInCombat is checked
// first.
bool SceneNpcFigures::engaged(const SceneNPC& npc, const CombatState& combat)
{
    return combat.isInCombat && matchesKeyword(npc, combat.targetKeyword);
}

// The checks run in order and the first that applies wins: travel facing while walking, the
// recorded corpse facing (west by default) while dying, the player while attending, the player
// during the room's first moments, then the idle glance east; west otherwise.
Facing SceneNpcFigures::facing(const SceneFigureContext& context, const SceneNPC& npc, double x)
{
    const SceneState& state = context.director.state();
    if (state.npcWalking.contains(npc.id) && state.npcTravelFacing.contains(npc.id))
        return state.npcTravelFacing.value(npc.id);
    if (state.dyingNPCs.contains(npc.id))
        return SceneFigureRules::corpseLookup(state.corpseFacing, npc.keyword).value_or(Facing::west);
    // Compares the player's current, possibly mid-walk, slot x with the character's; an equal x
    // gives west.
    const Facing towardPlayer = state.playerSlot.at(context.nowMs).x > x ? Facing::east : Facing::west;
    if (attends(context, npc))
        return towardPlayer;
    if (!context.director.reduceMotion()) {
        const double t = context.sceneTime;
        const double sinceEntry = t - state.roomEnteredAt;
        // Every character looks at the player from 0.3 s to 1.2 s after the room is entered.
        if (sinceEntry >= 0.3 && sinceEntry < 1.2)
            return towardPlayer;
        const double phase = SceneLayout::stableFraction(npc.id);
        // A per-id phase spreads the glances: with phase 0.5 the offset is 6.5 s, so at t = 6.5
        // fmod gives 0 and the character looks east until t = 7.9, then every 13 s. The t >= 0
        // guard matters because fmod of a negative value is negative and would pass the test.
        if (t >= 0 && std::fmod(t + kGlancePeriod * phase, kGlancePeriod) < kGlanceSeconds)
            return Facing::east;
    }
    return Facing::west;
}

// Dying outranks attacking, which outranks walking; the attacker is matched by stack index, not by
// id.
QString SceneNpcFigures::animation(const SceneState& state, const SceneNPC& npc, qsizetype index)
{
    if (state.dyingNPCs.contains(npc.id))
        return QStringLiteral("death");
    if (state.npcAttackingIndex && *state.npcAttackingIndex == index)
        return QStringLiteral("melee_attack");
    if (state.npcWalking.contains(npc.id))
        return QStringLiteral("walk");
    return QStringLiteral("idle");
}

void SceneNpcFigures::talk(SceneDirector& director, QString keyword, QString title)
{
    director.state().talkFacing = TalkFacing {keyword, director.sceneNow() + kTalkFacingSeconds};
    director.updateFacing();
    director.notifyChanged();
    if (const auto onTalk = director.inputs().onTalk)
        onTalk(keyword, title);
}

// Lanes are computed from the layout slots, not the animated positions, so a walking character
// keeps its label lane; stacks with no slot use kSpareSlot.
void SceneNpcFigures::add(SceneDisplayList& list, const SceneFigureContext& context)
{
    const SceneState& state = context.director.state();
    const NpcLayout layout = context.director.npcLayout();
    const double w = context.size.width();
    QList<double> xs;
    QList<double> halves;
    QList<double> ys;
    QList<QString> labels;
    for (qsizetype i = 0; i < layout.stacks.size(); ++i) {
        const NPCStack& stack = layout.stacks.at(i);
        labels.append(SceneFigureRules::stackLabel(stack.representative.title, stack.count));
        const SceneSlot slot = layout.slot(i).value_or(NpcLayout::kSpareSlot);
        xs.append(slot.x * w);
        halves.append(SceneFigureRules::labelWidth(labels.last()) / 2);
        ys.append(slot.y);
    }
    const QList<int> lanes = SceneLayout::assignLabelLanes(xs, halves, ys);
    for (qsizetype i = 0; i < layout.stacks.size(); ++i) {
        const NPCStack& stack = layout.stacks.at(i);
        const auto moving = state.npcAnimatedPositions.constFind(stack.representative.id);
        const SceneSlot slot = moving != state.npcAnimatedPositions.constEnd()
            ? moving->at(context.nowMs)
            : layout.slot(i).value_or(NpcLayout::kSpareSlot);
        const double x = slot.x * w;
        const double clamped = SceneFigureRules::clampedLabelX(x, halves.at(i), w);
        // Falls back to lane 0 if fewer lanes come back than stacks.
        const int lane = i < lanes.size() ? lanes.at(i) : 0;
        // The label offset is the clamped label x minus the figure x, so the label can stay inside
        // the scene width while the figure sits near an edge.
        addFigure(list, context, stack, i, slot, QPointF(clamped - x, lane * SceneFigureRules::kLabelLaneStep),
                  halves.at(i) * 2);
    }
    // The chip comes last, so its hotspot follows every figure's.
    addOverflowChip(list, context, layout.hiddenCount);
}

void SceneNpcFigures::addFigure(SceneDisplayList& list, const SceneFigureContext& context, const NPCStack& stack,
                                qsizetype index, const SceneSlot& slot, const QPointF& labelOffset, double labelWidth)
{
    SceneDirector& director = context.director;
    const SceneState& state = director.state();
    const SceneNPC& npc = stack.representative;
    const bool still = director.reduceMotion();
    const QString anim = animation(state, npc, index);
    const Facing look = facing(context, npc, slot.x);
    const auto sprite = SceneFigureParts::loaded(npc.spriteInfo, context.sprites);
    const double side = SceneFigurePlaces::characterSide(npc.keyword, npc.title);
    // The flash eases in and out over 0.08 s; a level left over from a flash that moved
    // on still fades.
    const auto flash = state.npcFlashLevels.constFind(npc.id);
    const bool flagged = state.hitFlashNPCId && *state.hitFlashNPCId == npc.id;
    // A running flash animation wins over the hit flag; a flagged character without one shows the
    // full level 1.0.
    const double flashLevel = flash != state.npcFlashLevels.constEnd() ? flash->at(context.nowMs) : flagged ? 1.0 : 0.0;
    const bool flashing = flashLevel > 0;
    // Frame speed by animation: 0.3 for idle, 0.1 for the attack, 0.15 for walking and death.
    const double speed = anim == QLatin1String("idle") ? 0.3 : anim == QLatin1String("melee_attack") ? 0.1 : 0.15;

    FigureItem figure {FigureItem::Kind::character, npc.id, context.at(slot), side,
                       sprite ? std::optional(sprite->forAnimation(anim)) : sprite, 0,
                       SceneFigureParts::facingSign(look, sprite), QStringLiteral("person.fill"),
                       SceneFigureRules::stackLabel(npc.title, stack.count), 1.0};
    // Death plays once from npcDeathStartMs so it ends on its last frame; other strips loop with a
    // phase taken from the id.
    figure.frame = anim == QLatin1String("death")
        ? SceneFigureParts::onceFrame(figure.sprite, context.nowMs, context.npcDeathStartMs, speed)
        : SceneFigureParts::loopFrame(figure.sprite, context.sceneTime, npc.id, speed, still);
    figure.labelColor = SceneStyle::npcLabel();
    figure.labelOffset = labelOffset;
    figure.labelWidth = labelWidth;
    figure.placeholderTint = QStringLiteral("npc");
    // Without a sprite or under reduced motion the flash shows as dimming instead: at level 1 the
    // opacity is 1 − 0.55 = 0.45, at level 0.5 it is 0.725.
    figure.flashWhite = flashing && !still && sprite;
    figure.flashLevel = flashLevel;
    if (flashing && (still || !sprite))
        figure.opacity = 1.0 - (1.0 - kDimmedOpacity) * flashLevel;
    // A turn takes 0.1 s toward the player it attends, 0.3 s otherwise; none while it
    // walks or under reduced motion.
    if (!still && !state.npcWalking.contains(npc.id))
        figure.facingEase = attends(context, npc) ? kAttendTurn : kIdleTurn;
    // Breathing bob with a 3.2 s period; the per-id phase keeps characters from breathing in step.
    if (anim == QLatin1String("idle") && !still) {
        const double wave = std::sin(2 * std::numbers::pi
                                     * (context.sceneTime / kBreathPeriod + SceneLayout::stableFraction(npc.id)));
        std::tie(figure.bobOffset, figure.bobScale) = SceneFigureParts::bob(wave);
    }
    list.figures.append(figure);

    const QRectF frame = SceneFigureParts::square(figure.centre, side);
    const bool engagedNow = engaged(npc, director.world().combatState.get());
    // The fourth flag holds only when a health percent is known and the player's fight is with
    // this character.
    list.healthHeaders.append(SceneFigureParts::healthHeader(figure.centre, frame.top(), npc.hpPercent,
                                                             npc.hpPercent && engagedNow, director.showNumericHP()));
    // Tags the header just appended so it can be matched to this figure.
    list.healthHeaders.last().id = npc.id;
    // The bubble sits above the health header, one header height over the frame's top.
    SceneFigureParts::addBubble(list, context, npc.id, figure.centre.x(), frame.top() - SceneFigureParts::kHeaderHeight);

    SceneHotspot hotspot;
    hotspot.identifier = QStringLiteral("scene_npc_") + npc.keyword;
    hotspot.rect = frame;
    hotspot.accessibleName = SceneFigureRules::stackAccessibleName(npc.title, stack.count);
    hotspot.accessibleDescription = tr("Examine");
    hotspot.accessibleValue = SceneFigureRules::automationValue(context.automation, look, anim);
    const auto onExamine = director.inputs().onExamine;
    const QString keyword = npc.keyword;
    const QString title = npc.title;
    // The examine callback is copied when the list is built; if it is empty then, activation does
    // nothing.
    hotspot.activate = [onExamine, keyword] {
        if (onExamine)
            onExamine(keyword);
    };
    const auto onTalk = director.inputs().onTalk;
    hotspot.namedActions = {{tr("Talk"), [onTalk, keyword, title] {
                                 if (onTalk)
                                     onTalk(keyword, title);
                             }}};
    // The menu is built only when asked for; the shared pointer keeps the inputs alive for the
    // provider, while the world is held by raw pointer.
    const std::shared_ptr<const SceneInputs> inputs = director.sharedInputs();
    WorldState* model = &director.world();
    hotspot.menuProvider = [inputs, model, keyword, title] {
        return SceneFigureMenus(*inputs, *model).npcMenu(keyword, title);
    };
    list.hotspots.append(hotspot);
    // The badges sit on the figure: their hotspots come after it, so they lie above it.
    addBadges(list, context, npc, stack.count, frame);
}

// Talk badge at the frame's top right, quest badge at top left, count badge at bottom right.
void SceneNpcFigures::addBadges(SceneDisplayList& list, const SceneFigureContext& context, const SceneNPC& npc,
                                qint64 count, const QRectF& frame)
{
    SceneDirector* director = &context.director;
    const QString keyword = npc.keyword;
    const QString title = npc.title;
    const double inset = kTalkBadgeSide / 2 - 4;
    if (npc.canTalk) {
        BadgeItem badge {BadgeItem::Kind::talk, frame.topRight() + QPointF(-inset, inset)};
        // While coaching points at the talk badge, the pulse drives scale, glow opacity and radius
        // together: at pulse 0.5 they are 1.09, 0.65 and 6.5.
        if (director->inputs().coachHighlight == OnboardingHighlight::talkBadge) {
            const double pulse = director->state().coachPulseLevel.at(context.nowMs);
            badge.coached = true;
            badge.scale = 1 + (kCoachedScale - 1) * pulse;
            badge.glowOpacity = 0.4 + 0.5 * pulse;
            badge.glowRadius = 4 + 5 * pulse;
        }
        list.badges.append(badge);
        // The action calls talk with copies of keyword and title, which talk takes by value.
        list.hotspots.append({QStringLiteral("npc_talk_") + keyword, SceneFigureParts::square(badge.centre, kBadgeTarget),
                              tr("Talk to %1").arg(title), {}, true, true,
                              [director, keyword, title] { talk(*director, keyword, title); }, {}, {}, {}});
    }
    // Only an offer marked available gets a badge; activating it sends the offer's verb as a
    // command.
    if (npc.questOffer && npc.questOffer->available) {
        const BadgeItem badge {BadgeItem::Kind::quest, frame.topLeft() + QPointF(inset, inset)};
        list.badges.append(badge);
        const auto onCommand = director->inputs().onCommand;
        const QString verb = npc.questOffer->verb;
        list.hotspots.append({QStringLiteral("quest_badge_") + keyword, SceneFigureParts::square(badge.centre, kBadgeTarget),
                              tr("Quest available from %1").arg(title), tr("Starts %1").arg(npc.questOffer->name),
                              true, true,
                              [onCommand, verb] {
                                  if (onCommand)
                                      onCommand(verb);
                              },
                              {}, {}, {}});
    }
    // Single characters get no count; a stack of three shows "×3".
    if (count >= 2)
        list.badges.append({BadgeItem::Kind::count, frame.bottomRight() + QPointF(-10, -8),
                            QStringLiteral("×%1").arg(count)});
}

void SceneNpcFigures::addOverflowChip(SceneDisplayList& list, const SceneFigureContext& context, qint64 hidden)
{
    // No chip when nothing is hidden.
    if (hidden < 1)
        return;
    const QPointF centre = context.at(kChipSlot);
    list.badges.append({BadgeItem::Kind::overflow, centre, QStringLiteral("+%1").arg(hidden)});
    SceneDirector* director = &context.director;
    // Activating the chip makes the director show the room's roster.
    list.hotspots.append({QStringLiteral("scene_npc_overflow"), SceneFigureParts::square(centre, kBadgeTarget),
                          tr("%1 more in room").arg(hidden), tr("Shows everyone in the room"), true, true,
                          [director] { director->setShowRoster(true); }, {}, {}, {}});
}
