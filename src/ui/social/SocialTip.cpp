/*
 * Holds the one-time room hint as a published optional message and records in the given settings
 * store that it was shown, so the first accepted show wins for good. offerSocialTip decides from
 * the room's players whether the room text is offered.
 */
#include "ui/social/SocialTip.h"

#include "core/Settings.h"
#include "core/Text.h"
#include "world/SceneFigures.h"

#include <QSettings>

SocialTip::SocialTip(QSettings& store, QObject* parent)
    : ObservableObject(parent)
    , m_store(store)
{
}

SocialTip& SocialTip::shared()
{
    // Allocated once and never deleted, so the returned reference stays valid for the rest of the
    // program.
    static SocialTip* tip = new SocialTip(settings::userSettings());
    return *tip;
}

void SocialTip::show(const QString& text)
{
    if (message.get())
        return;
    if (m_store.value(kDoneKey, false).toBool())
        return;
    // Written when shown, not on dismissal, so a hint that is never dismissed still counts as done
    // after a restart.
    m_store.setValue(kDoneKey, true);
    message = text;
}

void SocialTip::dismiss()
{
    // The banner animates its own leaving; the flag stays set.
    message = std::nullopt;
}

QString SocialTip::roomText()
{
    return tr("Tap a player's name to greet, befriend, or more");
}

QString SocialTip::friendsText()
{
    return tr("You can also tap players in the room to befriend them");
}

void offerSocialTip(SocialTip& tip, const QList<ScenePC>& players, bool coachActive)
{
    if (coachActive)
        return;
    for (const ScenePC& player : players) {
        // Empty names and names with digits or marks are passed over; the first letters-only name
        // offers the hint and ends the loop.
        if (text::isAllLetters(player.name)) {
            tip.show(SocialTip::roomText());
            return;
        }
    }
}
