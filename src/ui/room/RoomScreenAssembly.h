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
class RoomSheetRouter;
class RoomView;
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
    // Opens the shop of the merchant with this keyword when one is in the room and answers
    // whether it did; none: the room view's shop lookup (its sheet router).
    std::function<bool(const QString& keyword)> shopLookup;
    // Tests: the generated-content client to use.
    std::function<GeneratedContentClient*(QObject* parent)> clientFactory;
};

// Fills the room view's slots and wires them: the action chips with generated ones,
// the combat bar, the party bar, the players in the room, the coach card or the social
// tip, and the ambient chatter. The scene, the room's sheets (conversations, the quest
// log, shops, gives, blocks, reports), the level-up card and the toasts are the room
// view's own (RoomViewWiring); the chips and menus here route to them. It lives as long
// as the view (its child).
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
    // The room view's overlay layer and level-up card.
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

    // Talks to a character as the room view's sheets route it: a banker's bank, else a
    // conversation (and the tour notes the talk).
    void talkTo(const QString& keyword, const QString& name);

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
    void openWhisper(const QString& peer);
    void sendAsPlayer(const QString& command);
    // The room view's sheets (give, block, report, conversations, the quest log).
    RoomSheetRouter* roomSheets() const;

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
};
