#pragma once

#include "core/Observable.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

// A panel or section of the game that a help link or a typed command asks to open.
enum class HelpUIIntent {
    character,
    score,
    inventory,
    equipment,
    skills,
    quests,
    daily,
    map,
    friends,
    guild,
    mail,
    group,
    blocked,
};

// Every intent, in declaration order.
const std::array<HelpUIIntent, 13>& allHelpUIIntents();
// The case name ("character", "score", …).
QString helpUIIntentRawValue(HelpUIIntent intent);
// Exactly one of the thirteen case names, letter case included; nothing otherwise.
std::optional<HelpUIIntent> helpUIIntentFromRawValue(QStringView raw);

inline size_t qHash(HelpUIIntent intent, size_t seed = 0)
{
    return ::qHash(helpUIIntentRawValue(intent), seed);
}

// The rail tab the root view brings to the front for a routed intent.
enum class HelpRailTab { characterPanels = 1, socialHub = 4 };

// The one shared mailbox between whoever wants a panel opened and the views that own
// the panels. Writers post, the one reader of each field acts and resets it; the root
// view turns a pending intent into a request addressed to the owning view (route()).
class HelpIntentRouter final : public ObservableObject {
    Q_OBJECT
public:
    explicit HelpIntentRouter(QObject* parent = nullptr);

    // The application's router, created on first use and kept for the process.
    static HelpIntentRouter& shared();

    const std::optional<HelpUIIntent>& pendingIntent() const { return m_pendingIntent; }
    const std::optional<HelpUIIntent>& characterSection() const { return m_characterSection; }
    const std::optional<HelpUIIntent>& socialSection() const { return m_socialSection; }
    bool questLogRequested() const { return m_questLogRequested; }
    bool groupPanelRequested() const { return m_groupPanelRequested; }
    bool blockedListRequested() const { return m_blockedListRequested; }
    const std::optional<QString>& composerSeed() const { return m_composerSeed; }

    void setPendingIntent(std::optional<HelpUIIntent> intent) { m_pendingIntent = intent; }
    void setCharacterSection(std::optional<HelpUIIntent> section) { m_characterSection = section; }
    void setSocialSection(std::optional<HelpUIIntent> section) { m_socialSection = section; }
    void setQuestLogRequested(bool requested) { m_questLogRequested = requested; }
    void setGroupPanelRequested(bool requested) { m_groupPanelRequested = requested; }
    void setBlockedListRequested(bool requested) { m_blockedListRequested = requested; }
    void setComposerSeed(std::optional<QString> seed) { m_composerSeed = std::move(seed); }

    // Before-store observers (the value is not stored yet when they run); kept for the
    // model's own rules. Readers that act and reset use the Stored variants below.
    void observePendingIntent(QObject* context, std::function<void(const std::optional<HelpUIIntent>&)> observer);
    void observeCharacterSection(QObject* context, std::function<void(const std::optional<HelpUIIntent>&)> observer);
    void observeSocialSection(QObject* context, std::function<void(const std::optional<HelpUIIntent>&)> observer);
    void observeQuestLogRequested(QObject* context, std::function<void(const bool&)> observer);
    void observeGroupPanelRequested(QObject* context, std::function<void(const bool&)> observer);
    void observeBlockedListRequested(QObject* context, std::function<void(const bool&)> observer);
    void observeComposerSeed(QObject* context, std::function<void(const std::optional<QString>&)> observer);


    // After-store observers: inside the reaction the getters already give the new value,
    // and a reader may reset its field there without losing the reset.
    void observePendingIntentStored(QObject* context, std::function<void(const std::optional<HelpUIIntent>&)> observer);
    void observeCharacterSectionStored(QObject* context,
                                       std::function<void(const std::optional<HelpUIIntent>&)> observer);
    void observeSocialSectionStored(QObject* context, std::function<void(const std::optional<HelpUIIntent>&)> observer);
    void observeQuestLogRequestedStored(QObject* context, std::function<void(const bool&)> observer);
    void observeGroupPanelRequestedStored(QObject* context, std::function<void(const bool&)> observer);
    void observeBlockedListRequestedStored(QObject* context, std::function<void(const bool&)> observer);
    void observeComposerSeedStored(QObject* context, std::function<void(const std::optional<QString>&)> observer);

    // The root view's routing of the pending intent: writes the request for the view
    // that owns the panel, then clears the pending intent (requests first, so a reader
    // never sees a request without its cause gone). Returns the rail tab to bring to the
    // front, if any. Without a pending intent nothing happens.
    std::optional<HelpRailTab> route();

    // The root view's subscription: routes the pending intent now and each time one is
    // posted, after it is stored, until the context dies; bringToFront gets the rail tab
    // of each routed intent that has one.
    void routePostedIntents(QObject* context, std::function<void(HelpRailTab)> bringToFront);

private:
    Published<std::optional<HelpUIIntent>> m_pendingIntent {this, std::nullopt};
    Published<std::optional<HelpUIIntent>> m_characterSection {this, std::nullopt};
    Published<std::optional<HelpUIIntent>> m_socialSection {this, std::nullopt};
    Published<bool> m_questLogRequested {this, false};
    Published<bool> m_groupPanelRequested {this, false};
    Published<bool> m_blockedListRequested {this, false};
    Published<std::optional<QString>> m_composerSeed {this, std::nullopt};
};
