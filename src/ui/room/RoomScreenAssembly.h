#pragma once

#include "core/Clock.h"
#include "generated/NPCChatConversation.h"
#include "ui/game/ActionChips.h"
#include "ui/game/CombatActionBar.h"
#include "ui/scene/SceneInputs.h"
#include "ui/social/PlayerActions.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ActionChipRow;
class CoachCard;
class GeneratedContentClient;
class LevelUpPresenter;
class OverlayLayer;
class QSettings;
class RoomGeneratedContent;
class RoomView;
class Sheet;
class SocialTip;
class SocialTipOffer;
class WorldState;

// What the room screen needs beyond its room view. Everything has a fallback; the
// seams marked as such are filled by the pieces that own those sheets.
struct RoomScreenServices {
    // The game host the generated-content service is reached on; none: the connection
    // state's host.
    std::function<QString()> gameHost;
    // The stored settings the ambient chatter reads; none: the user's.
    QSettings* settings = nullptr;
    // The hint about tapping players; none: the installation's shared one.
    SocialTip* socialTip = nullptr;
    // Opens the private-message composer for a peer; none: a composer in the room view's
    // own sheet host.
    std::function<void(const QString& peer)> openWhisper;
    // Seam (shop panel): opens the shop of the merchant with this keyword when one is in
    // the room and answers whether it did. None: no merchant is ever in the room.
    std::function<bool(const QString& keyword)> shopLookup;
    // Seam (talking to characters): the conversation target for a character; none: the
    // character's keyword, name, description, roles and the room's title.
    std::function<NPCChatTarget(const QString& keyword, const QString& name)> chatTarget;
    // Seam (talking to characters): takes a talk before any conversation opens (a
    // banker opens the bank) and answers whether it did. None: every talk converses.
    std::function<bool(const QString& keyword)> talkRoute;
    // Seam (talking to characters): where a tapped hint of a conversation leads (the
    // sheet closes after); none: the sheet only closes.
    std::function<void(const NPCHint& hint)> onChatHint;
    // Seam (report sheet): a report about a player; none: the entry does nothing.
    std::function<void(const ScenePC& player)> onReport;
    // Tests: the generated-content client to use.
    std::function<GeneratedContentClient*(QObject* parent)> clientFactory;
};

// Fills the room view's slots and wires them: the action chips with generated ones,
// the combat bar, the party bar, the players in the room, the coach card or the social
// tip, the quest log, the level-up card over the view, the ambient chatter and the
// conversations with characters. It lives as long as the view (its child) and is where
// later pieces of the room screen (the scene, the room's sheets) are added.
class RoomScreenAssembly final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxVisiblePlayerChips = 3;

    RoomScreenAssembly(RoomView& view, RoomScreenServices services = {});
    ~RoomScreenAssembly() override;

    // The room view with everything assembled; what the application's factory makes.
    static RoomView* assemble(RoomView* view, RoomScreenServices services = {});

    RoomGeneratedContent& generated() const { return *m_generated; }
    // Toasts, banners and celebrations over the room view.
    OverlayLayer* overlays() const { return m_overlays; }
    LevelUpPresenter* levelUp() const { return m_levelUp; }
    ActionChipRow* chipRow() const { return m_chips; }
    CombatActionBar* combatBar() const { return m_combatBar; }
    CoachCard* coachCard() const { return m_coachCard; }
    SocialTipOffer* socialTipOffer() const { return m_tipOffer; }

    // What a chip tap does, and what the player action menus and the scene do.
    ActionChips::TapHandlers tapHandlers();
    PlayerActionCallbacks playerActionCallbacks();
    // The inputs the room's scene is built with: every action routed as the chips and
    // menus route them, the other players' menu and their target words.
    SceneInputs sceneInputs();

    // Talks to a character: a routed talk (a banker) goes its way; otherwise the
    // conversation sheet opens and the tour notes the talk.
    void talkTo(const QString& keyword, const QString& name);
    // The plain conversation target for a character, from the world model.
    static NPCChatTarget basicChatTarget(const WorldState& world, const QString& keyword, const QString& name);

    void rebuildSuggestions();
    // One step of the ambient chatter, as the 28 s timer takes it.
    void ambientTick();

private:
    void buildChips();
    void buildCombat();
    void buildSocial();
    void buildCoaching();
    void buildOverlays();
    void bindGenerated();
    void openQuestLog();
    void openWhisper(const QString& peer);
    void sendAsPlayer(const QString& command);
    void openGiveSheet(const ScenePC& player);

    RoomView& m_view;
    RoomScreenServices m_services;
    RoomGeneratedContent* m_generated = nullptr;
    OverlayLayer* m_overlays = nullptr;
    LevelUpPresenter* m_levelUp = nullptr;
    ActionChipRow* m_chips = nullptr;
    QPointer<CombatActionBar> m_combatBar;
    CoachCard* m_coachCard = nullptr;
    SocialTipOffer* m_tipOffer = nullptr;
    QObject* m_whispers = nullptr;
    // The give sheet open for a player, closed when that player leaves the room.
    QPointer<Sheet> m_giveSheet;
    ScenePC m_giveTarget;
};
