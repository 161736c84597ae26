/*
 * Pure decisions for social toasts. allowed holds them back while the game has a toast of its own
 * pending or a recent action failure; visible picks the highest-priority pending social event
 * along with its sequence id. The text helpers build captions, accessible names and whisper
 * targets. None of these functions keep state.
 */
#include "ui/social/SocialToastRules.h"

#include "ui/kit/PanelText.h"
#include "world/WorldState.h"

#include <QCoreApplication>

namespace socialtoast {

namespace {
// A local tr, so every lookup uses the SocialToast context.
QString tr(const char* text)
{
    return QCoreApplication::translate("SocialToast", text);
}
} // namespace

bool allowed(const WorldState& world, const QDateTime& now)
{
    // Any of the game's own pending toasts blocks social ones, whatever its age.
    if (world.pendingAchievement.get() || world.pendingQuestUpdate.get() || world.pendingItemAction.get()
        || world.pendingHungerWarning.get())
        return false;
    const std::optional<ActionFailureEvent>& failure = world.pendingActionFailure.get();
    if (!failure)
        return true;
    // Whole milliseconds, so 3.9 s blocks and 4.0 s does not.
    return failure->createdAt.msecsTo(now) >= qint64(kFailureQuietSeconds * 1000);
}

std::optional<Choice> visible(const WorldState& world, const QDateTime& now)
{
    if (!allowed(world, now))
        return std::nullopt;
    // Priority runs moment, tell, friend online; the sequence id makes a newer event of the same
    // kind a different choice.
    if (const auto& moment = world.pendingSocialMoment.get())
        return Choice {Kind::moment, moment->sequenceId};
    if (const auto& tell = world.pendingTellToast.get())
        return Choice {Kind::tell, tell->sequenceId};
    if (const auto& online = world.pendingFriendOnline.get())
        return Choice {Kind::friendOnline, online->sequenceId};
    return std::nullopt;
}

QString tellCaption(const TellToastEvent& event)
{
    // A count of 0 or 1 gives the plain caption; a count of 3 gives "MESSAGE · 3".
    if (event.count < 2)
        return tr("MESSAGE");
    return tr("MESSAGE · ") + paneltext::plainNumber(event.count);
}

QString tellAccessibleName(const TellToastEvent& event)
{
    if (event.count < 2)
        return tr("Message from ") + event.displayName + QStringLiteral(": ") + event.preview;
    return paneltext::plainNumber(event.count) + tr(" messages from ") + event.displayName + tr(". Latest: ")
           + event.preview;
}

QString friendAccessibleName(const FriendOnlineEvent& event)
{
    return tr("Friend online: ") + event.push.name;
}

QString momentText(const SocialMomentEvent& event)
{
    const QString name = paneltext::capitalized(event.name);
    // Any kind other than nowFriends reads as a sent request.
    if (event.kind == SocialMomentEvent::Kind::nowFriends)
        return name + tr(" is now your friend");
    return tr("Request sent to ") + name;
}

bool momentTappable(const SocialMomentEvent& event)
{
    return event.kind == SocialMomentEvent::Kind::nowFriends;
}

QString identifier(Kind kind, const std::optional<SocialMomentEvent>& moment)
{
    switch (kind) {
    case Kind::tell: return QStringLiteral("tell_toast");
    case Kind::friendOnline: return QStringLiteral("friend_online_toast");
    case Kind::moment:
        // Without a moment the identifier falls back to request_sent_toast.
        return moment && momentTappable(*moment) ? QStringLiteral("now_friends_toast")
                                                 : QStringLiteral("request_sent_toast");
    }
    return {};
}

QString whisperName(const TellToastEvent& event)
{
    return event.displayName;
}

// Tell names are used as given; friend and moment names are capitalized, as in the visible title.
QString whisperName(const FriendOnlineEvent& event)
{
    return paneltext::capitalized(event.push.name);
}

QString whisperName(const SocialMomentEvent& event)
{
    return paneltext::capitalized(event.name);
}

} // namespace socialtoast
