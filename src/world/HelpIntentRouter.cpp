/*
 * Maps help intents to and from their names and routes a posted intent into the request fields the
 * panel-owning views watch. Writers post with setPendingIntent; routePostedIntents subscribes the
 * root view so each post runs route(), which copies the intent into a section field or raises a
 * flag, clears the pending intent and hands back a rail tab. Each Published field offers two
 * observer kinds, before and after the value is stored, and the observe methods only forward to
 * them. The shared router is a function-local static.
 */
#include "world/HelpIntentRouter.h"

namespace {

// Its size must match the enum's thirteen cases; the name lookup below scans this array.
constexpr std::array<HelpUIIntent, 13> kAllIntents {
    HelpUIIntent::character, HelpUIIntent::score,   HelpUIIntent::inventory, HelpUIIntent::equipment,
    HelpUIIntent::skills,    HelpUIIntent::quests,  HelpUIIntent::daily,     HelpUIIntent::map,
    HelpUIIntent::friends,   HelpUIIntent::guild,   HelpUIIntent::mail,      HelpUIIntent::group,
    HelpUIIntent::blocked,
};

} // namespace

const std::array<HelpUIIntent, 13>& allHelpUIIntents()
{
    return kAllIntents;
}

QString helpUIIntentRawValue(HelpUIIntent intent)
{
    // Every enumerator has a case, so the empty string below is reached only for a value outside
    // the enum.
    switch (intent) {
    case HelpUIIntent::character: return QStringLiteral("character");
    case HelpUIIntent::score: return QStringLiteral("score");
    case HelpUIIntent::inventory: return QStringLiteral("inventory");
    case HelpUIIntent::equipment: return QStringLiteral("equipment");
    case HelpUIIntent::skills: return QStringLiteral("skills");
    case HelpUIIntent::quests: return QStringLiteral("quests");
    case HelpUIIntent::daily: return QStringLiteral("daily");
    case HelpUIIntent::map: return QStringLiteral("map");
    case HelpUIIntent::friends: return QStringLiteral("friends");
    case HelpUIIntent::guild: return QStringLiteral("guild");
    case HelpUIIntent::mail: return QStringLiteral("mail");
    case HelpUIIntent::group: return QStringLiteral("group");
    case HelpUIIntent::blocked: return QStringLiteral("blocked");
    }
    return {};
}

std::optional<HelpUIIntent> helpUIIntentFromRawValue(QStringView raw)
{
    // Compares against each name in turn: "score" finds an intent, "Score" or " score" finds none.
    for (HelpUIIntent intent : kAllIntents) {
        if (raw == helpUIIntentRawValue(intent))
            return intent;
    }
    return std::nullopt;
}

HelpIntentRouter::HelpIntentRouter(QObject* parent)
    : ObservableObject(parent)
{
}

HelpIntentRouter& HelpIntentRouter::shared()
{
    // Created on the first call, with no parent; C++ makes this initialisation happen once even if
    // several threads call it.
    static HelpIntentRouter router;
    return router;
}

void HelpIntentRouter::observePendingIntent(QObject* context,
                                            std::function<void(const std::optional<HelpUIIntent>&)> observer)
{
    m_pendingIntent.observe(context, std::move(observer));
}

void HelpIntentRouter::observeCharacterSection(QObject* context,
                                               std::function<void(const std::optional<HelpUIIntent>&)> observer)
{
    m_characterSection.observe(context, std::move(observer));
}

void HelpIntentRouter::observeSocialSection(QObject* context,
                                            std::function<void(const std::optional<HelpUIIntent>&)> observer)
{
    m_socialSection.observe(context, std::move(observer));
}

void HelpIntentRouter::observeQuestLogRequested(QObject* context, std::function<void(const bool&)> observer)
{
    m_questLogRequested.observe(context, std::move(observer));
}

void HelpIntentRouter::observeGroupPanelRequested(QObject* context, std::function<void(const bool&)> observer)
{
    m_groupPanelRequested.observe(context, std::move(observer));
}

void HelpIntentRouter::observeBlockedListRequested(QObject* context, std::function<void(const bool&)> observer)
{
    m_blockedListRequested.observe(context, std::move(observer));
}

void HelpIntentRouter::observeComposerSeed(QObject* context, std::function<void(const std::optional<QString>&)> observer)
{
    m_composerSeed.observe(context, std::move(observer));
}

// Each Stored variant differs from its plain twin only by calling observeStored on the same field.
void HelpIntentRouter::observePendingIntentStored(QObject* context,
                                                  std::function<void(const std::optional<HelpUIIntent>&)> observer)
{
    m_pendingIntent.observeStored(context, std::move(observer));
}

void HelpIntentRouter::observeCharacterSectionStored(QObject* context,
                                                     std::function<void(const std::optional<HelpUIIntent>&)> observer)
{
    m_characterSection.observeStored(context, std::move(observer));
}

void HelpIntentRouter::observeSocialSectionStored(QObject* context,
                                                  std::function<void(const std::optional<HelpUIIntent>&)> observer)
{
    m_socialSection.observeStored(context, std::move(observer));
}

void HelpIntentRouter::observeQuestLogRequestedStored(QObject* context, std::function<void(const bool&)> observer)
{
    m_questLogRequested.observeStored(context, std::move(observer));
}

void HelpIntentRouter::observeGroupPanelRequestedStored(QObject* context, std::function<void(const bool&)> observer)
{
    m_groupPanelRequested.observeStored(context, std::move(observer));
}

void HelpIntentRouter::observeBlockedListRequestedStored(QObject* context, std::function<void(const bool&)> observer)
{
    m_blockedListRequested.observeStored(context, std::move(observer));
}

void HelpIntentRouter::observeComposerSeedStored(QObject* context,
                                                 std::function<void(const std::optional<QString>&)> observer)
{
    m_composerSeed.observeStored(context, std::move(observer));
}

void HelpIntentRouter::routePostedIntents(QObject* context, std::function<void(HelpRailTab)> bringToFront)
{
    // After the store: route() reads the intent just posted, and its own clearing of the
    // pending intent is a nested assignment that later observers see instead.
    bind(m_pendingIntent, context, [this, bringToFront = std::move(bringToFront)](const std::optional<HelpUIIntent>& intent) {
        // Clearing the pending intent inside route() notifies this observer too; returning on an
        // empty value keeps that reset from being routed.
        if (!intent)
            return;
        const std::optional<HelpRailTab> tab = route();
        // Quests, daily, map and group give no tab, and an empty bringToFront is skipped, so
        // nothing is brought forward then.
        if (tab && bringToFront)
            bringToFront(*tab);
    });
}

std::optional<HelpRailTab> HelpIntentRouter::route()
{
    // A copy, since the pending field is cleared at the end while the section fields below still
    // need the value.
    const std::optional<HelpUIIntent> pending = m_pendingIntent.get();
    if (!pending)
        return std::nullopt;

    std::optional<HelpRailTab> tab;
    switch (*pending) {
    case HelpUIIntent::character:
    case HelpUIIntent::score:
    case HelpUIIntent::inventory:
    case HelpUIIntent::equipment:
    case HelpUIIntent::skills:
        tab = HelpRailTab::characterPanels;
        // Posting score brings characterPanels forward and sets characterSection to score, so the
        // view owning the panels opens that section.
        m_characterSection = pending;
        break;
    case HelpUIIntent::quests:
    case HelpUIIntent::daily:
        // Daily opens the quest log just as quests does; neither gives a tab.
        m_questLogRequested = true;
        break;
    // Map writes no request and gives no tab, but it is still cleared below and so counts as
    // handled.
    case HelpUIIntent::map:
        break;
    case HelpUIIntent::friends:
    case HelpUIIntent::guild:
    case HelpUIIntent::mail:
        tab = HelpRailTab::socialHub;
        m_socialSection = pending;
        break;
    case HelpUIIntent::group:
        m_groupPanelRequested = true;
        break;
    case HelpUIIntent::blocked:
        // Blocked shares the social hub tab but sets its own flag instead of the social section.
        tab = HelpRailTab::socialHub;
        m_blockedListRequested = true;
        break;
    }
    // Cleared after whichever case ran, map included, so each posted intent is routed once.
    m_pendingIntent = std::nullopt;
    return tab;
}
