/*
 * Keeps animation state from frame to frame, keyed by ids. It rewrites the list's facings, health
 * fills and ghosts, and bubble opacities for the given time, and records when the last running
 * animation ends. Turns and drains are rebuilt from the current list, so figures no longer listed
 * are dropped; bubbles that left are kept until they fade.
 */
#include "ui/scene/FigureMotion.h"

#include "ui/kit/GhostHealthBar.h"

#include <algorithm>

void FigureMotion::apply(SceneDisplayList& list, qint64 nowMs)
{
    // Reset each frame so that settlesAtMs covers only what this list still animates.
    m_settlesAtMs = 0;
    turnFigures(list.figures, nowMs);
    drainHeaders(list.healthHeaders, nowMs);
    fadeBubbles(list.bubbles, nowMs);
}

void FigureMotion::turnFigures(QList<FigureItem>& figures, qint64 nowMs)
{
    QHash<QString, Turn> kept;
    for (FigureItem& figure : figures) {
        // The player turns by the scene's own state; objects and corpses never turn.
        if (figure.kind != FigureItem::Kind::character && figure.kind != FigureItem::Kind::player)
            continue;
        // The kind is part of the key, so a character and the player that share an id keep
        // separate turns.
        const QString key = QString::number(static_cast<int>(figure.kind)) + QLatin1Char('|') + figure.id;
        Turn turn = m_turns.value(key, Turn {figure.facingSign, Animated<double>(figure.facingSign)});
        // Only a change in the requested facing restarts the ease; repeating the same request each
        // frame leaves a running turn alone.
        if (turn.facing != figure.facingSign) {
            turn.facing = figure.facingSign;
            turn.sign.animate(figure.facingSign, nowMs, Transition::easeInOut(figure.facingEase));
        }
        figure.facingSign = turn.sign.at(nowMs);
        settle(turn.sign.endsAtMs());
        kept.insert(key, turn);
    }
    m_turns = kept;
}

void FigureMotion::drainHeaders(QList<HealthHeaderItem>& headers, qint64 nowMs)
{
    QHash<QString, Drain> kept;
    for (HealthHeaderItem& header : headers) {
        const qint64 value = GhostHealthBar::shownPercent(header.percent);
        const auto found = m_drains.constFind(header.id);
        // A new bar starts full at its value, with no ghost beyond it.
        Drain drain = found != m_drains.constEnd()
            ? *found
            : Drain {header.percent, {value}, Animated<double>(double(value)), Animated<double>(double(value))};
        // Compares shown percents, so a raw change that maps to the same shown value starts no
        // animation.
        const qint64 before = GhostHealthBar::shownPercent(drain.percent);
        if (value != before) {
            drain.fill.animate(double(value), nowMs, Transition::easeOut(GhostHealthBar::kFillDuration));
            if (value < drain.drain.ghost) {
                // The fill shrinks at once; the ghost slides down behind it.
                drain.drain.ghost = value;
                drain.ghost.animate(double(value), nowMs, Transition::easeInOut(GhostHealthBar::kDrainDuration));
            } else if (value > drain.drain.ghost) {
                // On a rise the ghost jumps straight to the new value instead of easing.
                drain.drain.ghost = value;
                drain.ghost.jump(double(value));
            }
        }
        drain.percent = header.percent;
        header.fill = drain.fill.at(nowMs);
        header.ghost = drain.ghost.at(nowMs);
        settle(std::max(drain.fill.endsAtMs(), drain.ghost.endsAtMs()));
        // A header without an id keeps no memory, so each frame it starts again at its value with
        // nothing to animate.
        if (!header.id.isEmpty())
            kept.insert(header.id, drain);
    }
    m_drains = kept;
}

void FigureMotion::fadeBubbles(QList<BubbleItem>& bubbles, qint64 nowMs)
{
    const double fade = static_cast<double>(kBubbleFade.count());
    QSet<qint64> shown;
    for (BubbleItem& bubble : bubbles) {
        shown.insert(bubble.sequenceId);
        auto known = m_bubbles.find(bubble.sequenceId);
        if (known == m_bubbles.end()) {
            known = m_bubbles.insert(bubble.sequenceId, {bubble, nowMs, std::nullopt});
            m_bubbleOrder.append(bubble.sequenceId);
        }
        known->item = bubble;
        known->goneSinceMs.reset();
        // For example, 100 ms after the bubble was first shown this gives 100 / 200 = 0.5.
        bubble.opacity = std::clamp(static_cast<double>(nowMs - known->firstShownMs) / fade, 0.0, 1.0);
        settle(known->firstShownMs + kBubbleFade.count());
    }
    // A bubble that left fades out where it last was.
    for (auto it = m_bubbleOrder.begin(); it != m_bubbleOrder.end();) {
        // m_bubbleOrder keeps the order in which bubbles were first shown, so fading bubbles are
        // appended in that order after the current ones.
        Bubble& bubble = m_bubbles[*it];
        if (shown.contains(*it)) {
            ++it;
            continue;
        }
        if (!bubble.goneSinceMs)
            bubble.goneSinceMs = nowMs;
        const double left = 1.0 - static_cast<double>(nowMs - *bubble.goneSinceMs) / fade;
        if (left <= 0) {
            m_bubbles.remove(*it);
            it = m_bubbleOrder.erase(it);
            continue;
        }
        BubbleItem fading = bubble.item;
        // Taking the lower opacity stops a bubble that leaves partway through its fade-in from
        // getting brighter.
        fading.opacity = std::min(left, fading.opacity);
        bubbles.append(fading);
        settle(*bubble.goneSinceMs + kBubbleFade.count());
        ++it;
    }
}
