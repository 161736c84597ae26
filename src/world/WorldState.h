#pragma once

#include "connection/Direction.h"
#include "connection/GameNotices.h"
#include "connection/Records.h"
#include "connection/ServerEvent.h"
#include "core/Clock.h"
#include "core/Observable.h"
#include "data/Zone.h"
#include "data/ZoneParseError.h"
#include "world/CombatState.h"
#include "world/OutputEntry.h"
#include "world/OwnRequests.h"
#include "world/RegenEstimator.h"
#include "world/RoomContext.h"
#include "world/RoomLookup.h"
#include "world/SceneEvents.h"
#include "world/SceneFigures.h"
#include "world/SceneOccupants.h"
#include "world/NewestKeys.h"
#include "world/Sessions.h"
#include "world/SocialEvents.h"
#include "world/SocialIdentity.h"
#include "world/TellConversation.h"
#include "world/TravelIntent.h"
#include "world/WorldBookkeeping.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QSettings;

// The client's one observable model of the game world. Every view reads its published
// properties; server batches, commands and view actions write them. Every assignment of
// a published property notifies (equal value or not), an in-place change of a
// collection notifies once, and delivery is synchronous on the main thread.
//
// Published properties are public `Published<T>` members: `get()` reads, assignment or
// `set()` writes with the signals, `mutate()` changes a collection in place, `observe()`
// subscribes. Bookkeeping that no view observes is private, with read accessors.
class WorldState final : public ObservableObject {
    Q_OBJECT
public:
    using TravelIntent = ::TravelIntent;
    using ReadingSession = ::ReadingSession;
    using ExamineSession = ::ExamineSession;
    using FingerSession = ::FingerSession;
    using ContainerSession = ::ContainerSession;
    using ActionFailureTransport = ::ActionFailureTransport;
    using SocialMomentEvent = ::SocialMomentEvent;
    using TellMessage = ::TellMessage;
    using GuildChatItem = ::GuildChatItem;
    using TellToastEvent = ::TellToastEvent;
    using SendCommand = std::function<void(const QString& line)>;

    static constexpr qsizetype kMaxOutputEntries = 500;
    // Text sizes are what the text takes in memory (two bytes per UTF-16 unit).
    static constexpr qsizetype kMaxOutputEntryBytes = 64 * 1024;
    static constexpr qsizetype kMaxOutputBytes = 8 * 1024 * 1024;
    // What the server can grow: the newest entries stay.
    static constexpr qsizetype kMaxQueuedAchievements = 50;
    static constexpr qsizetype kMaxQueuedQuestUpdates = 50;
    static constexpr qsizetype kMaxQuestGivers = 1000;

    // The application's model: the process-wide scheduler and the user's settings.
    explicit WorldState(QObject* parent = nullptr);
    // Timed follow-ups run on `scheduler`; per-character values live in `store`.
    WorldState(Scheduler& scheduler, QSettings& store, QObject* parent = nullptr);
    ~WorldState() override;

    // --- Server batches ---

    // Applies the events of one server message, in order, as one batch: the one road
    // by which server output changes the model. Main thread only.
    void handle(const QList<ServerEvent>& events);
    // Remembers, by lower-cased quest name, the keyword of the character offering it.
    void recordQuestGivers(const RoomActions& frame);

    // Published properties, in the model's declaration order.

    // Room and travel
    Published<ZoneMap> zones {this, {}};
    Published<QString> currentRoomTitle {this, {}};
    Published<QString> currentZoneId {this, {}};
    Published<QList<Direction>> currentExits {this, {}};
    Published<std::optional<Room>> currentLocalRoom {this, std::nullopt};
    Published<QString> currentRoomDescription {this, {}};
    Published<std::optional<Direction>> lastTravelDirection {this, std::nullopt};
    Published<std::optional<TravelIntent>> lastTravelIntent {this, std::nullopt};

    // Sheets' sessions
    Published<std::optional<ReadingSession>> readingSession {this, std::nullopt};
    Published<std::optional<ExamineSession>> examineSession {this, std::nullopt};
    Published<std::optional<FingerSession>> fingerSession {this, std::nullopt};
    Published<std::optional<ContainerSession>> containerSession {this, std::nullopt};

    // Visited-room keys: zone id, ":", room id.
    Published<QSet<QString>> visitedRooms {this, {}};
    // Oldest first, at most kMaxOutputEntries holding at most kMaxOutputBytes of text;
    // written only by appendOutput and the logout reset.
    Published<QList<OutputEntry>> outputLog {this, {}};

    // Vitals
    Published<qint64> hp {this, 0};
    Published<qint64> maxHp {this, 0};
    Published<qint64> ep {this, 0};
    Published<qint64> maxEp {this, 0};
    Published<qint64> mp {this, 0};
    Published<qint64> maxMp {this, 0};
    Published<bool> passwordMode {this, false};

    // Room actions, the character and the scene's figures
    Published<std::optional<RoomActions>> roomActions {this, std::nullopt};
    Published<QString> playerRace {this, QStringLiteral("human")};
    Published<qint64> playerProfession {this, -1};
    Published<qint64> playerLevel {this, 0};
    Published<QList<SceneNPC>> sceneNPCs {this, {}};
    Published<QList<ScenePC>> otherPlayers {this, {}};

    // Social
    Published<QList<Friend>> friends {this, {}};
    Published<std::optional<FriendOnlineEvent>> pendingFriendOnline {this, std::nullopt};
    Published<std::optional<SocialMomentEvent>> pendingSocialMoment {this, std::nullopt};
    // Absent until the first block list arrives.
    Published<std::optional<QStringList>> blockedPlayers {this, std::nullopt};
    Published<std::optional<SocialIdentity>> socialIdentity {this, std::nullopt};
    Published<double> mailLastReadTs {this, 0};
    Published<QList<RecentlyMetEntry>> recentlyMet {this, {}};
    Published<QList<MailMessage>> mailbox {this, {}};
    Published<qint64> mailCount {this, 0};
    Published<std::optional<GuildState>> guildState {this, std::nullopt};
    Published<QList<GuildChatItem>> guildChat {this, {}};
    Published<bool> guildChatCapable {this, false};
    // Keyed by the peer's lower-cased name.
    Published<QMap<QString, QList<TellMessage>>> tellThreads {this, {}};
    Published<QMap<QString, QString>> tellDisplayNames {this, {}};
    Published<QMap<QString, qint64>> tellUnread {this, {}};
    Published<std::optional<TellSwitch>> pendingTellSwitch {this, std::nullopt};
    Published<std::optional<TellToastEvent>> pendingTellToast {this, std::nullopt};
    Published<std::optional<QString>> pendingMailRecipient {this, std::nullopt};
    Published<std::optional<GroupState>> groupState {this, std::nullopt};

    // Scene events and combat
    Published<std::optional<NPCMovementEvent>> lastNPCMovement {this, std::nullopt};
    Published<std::optional<DamageNumberEvent>> lastDamageNumber {this, std::nullopt};
    Published<std::optional<XPGainEvent>> lastXPGain {this, std::nullopt};
    Published<std::optional<ChatBubbleEvent>> lastChatBubble {this, std::nullopt};
    Published<std::optional<TilemapState>> tilemap {this, std::nullopt};
    Published<CombatState> combatState {this, {}};
    Published<bool> isPitchBlack {this, false};
    Published<std::optional<NPCKillEvent>> lastNPCKill {this, std::nullopt};
    // Keyword of the container being looked into.
    Published<std::optional<QString>> inspectedContainer {this, std::nullopt};

    // Data frames
    Published<std::optional<CharacterInventory>> characterInventory {this, std::nullopt};
    Published<std::optional<CharacterEquipment>> characterEquipment {this, std::nullopt};
    Published<std::optional<CharacterScore>> characterScore {this, std::nullopt};
    Published<std::optional<CharacterSkills>> characterSkills {this, std::nullopt};
    Published<std::optional<CharacterProgress>> characterProgress {this, std::nullopt};
    Published<std::optional<WorldTime>> worldTime {this, std::nullopt};
    Published<std::optional<BankState>> bankState {this, std::nullopt};
    Published<std::optional<CraftState>> craftState {this, std::nullopt};
    Published<std::optional<LevelUpData>> pendingLevelUp {this, std::nullopt};
    Published<std::optional<CharacterAchievements>> characterAchievements {this, std::nullopt};
    Published<std::optional<Achievement>> pendingAchievement {this, std::nullopt};
    Published<std::optional<CharacterQuests>> characterQuests {this, std::nullopt};
    Published<std::optional<QuestUpdate>> pendingQuestUpdate {this, std::nullopt};

    // Notices
    Published<std::optional<ItemActionEvent>> pendingItemAction {this, std::nullopt};
    Published<std::optional<ActionFailureEvent>> pendingActionFailure {this, std::nullopt};
    Published<std::optional<HungerWarning>> pendingHungerWarning {this, std::nullopt};
    Published<std::optional<PlayerDeathEvent>> pendingDeath {this, std::nullopt};
    Published<std::optional<DailyObjective>> dailyObjective {this, std::nullopt};
    Published<std::optional<TutorialStep>> tutorialStep {this, std::nullopt};

    // --- Sheets' sessions and held-back echoes, the container sheet, friends and blocks,
    // tells, guild chat and mail (WorldSessions.cpp, WorldContainer.cpp, WorldFriends.cpp,
    // WorldTells.cpp, WorldGuildChat.cpp) ---

    // How long a sheet or a held-back echo waits for its reply.
    static constexpr std::chrono::milliseconds kInfoSessionTimeout {4500};
    // Between a container command and the look that refreshes the sheet.
    static constexpr std::chrono::milliseconds kContainerRelookDelay {120};
    // Before a sheet whose container was emptied closes.
    static constexpr std::chrono::milliseconds kContainerAutoCloseDelay {280};
    static constexpr qsizetype kMaxRecentlyMet = 20;
    static constexpr qsizetype kMaxTellsPerPeer = 100;
    static constexpr qsizetype kMaxTellPeers = 50;
    static constexpr qsizetype kMaxGuildChatItems = 200;

    // Command hooks: the command processor calls them after sending a command.
    void invalidateInventoryIfNeeded(const QString& command);
    void invalidateScoreIfNeeded(const QString& command);
    void dropSkillsUnlessSpellData();
    void armInfoEcho(InfoSurface surface);
    // continuesReading: sent from the open reading sheet, which keeps its identity.
    void beginReading(const QString& target, bool continuesReading);
    void beginExamine(const QString& keyword);
    void beginFinger(const QString& name);
    // A keyword tapped in the room: the sheet opens at once from the zone files.
    void openExamine(const QString& keyword);
    // Sends "block list" and holds back its text answer; the root view calls it on
    // entering the game.
    void primeBlockList(const SendCommand& send);
    // Sends `command` through `send` as a line of the client's own: its answer shows in
    // the log but is not news, and a container it lists opens no sheet. Only the line
    // that goes out during the call is taken for it; a line that does not go then is
    // nobody's, and a later line of the same words is the player's.
    void sendOwn(const QString& command, const std::function<void(const QString& line)>& send);
    // Every line that went out: the client's own when `own` is set (the command
    // processor's automatic ones) or sent by sendOwn(), else the player's.
    void noteSentCommand(const QString& command, bool own = false);

    // Reply claims: the dispatcher calls them in this order at the start of every
    // batch; each returns the index of the one event it takes, if any.
    std::optional<qsizetype> claimReadingReply(const QList<ServerEvent>& events);
    std::optional<qsizetype> claimExamineReply(const QList<ServerEvent>& events);
    std::optional<qsizetype> claimFingerReply(const QList<ServerEvent>& events);
    std::optional<qsizetype> claimInfoEcho(const QList<ServerEvent>& events, const QSet<qsizetype>& claimed);
    std::optional<qsizetype> claimBlockListEcho(const QList<ServerEvent>& events, const QSet<qsizetype>& claimed);

    // The sheet headers: a carried item's title, else the words capitalised.
    QString readingTitle(const QString& target) const;
    std::optional<QString> examineTitle(const QString& keyword) const;

    // The container sheet: the dispatcher hands it every container frame; the sheet's
    // buttons send its commands, each followed by a look that refreshes it.
    void applyContainerFrame(const ContainerFrame& frame);
    void openContainer();
    void takeAllFromContainer();
    void takeFromContainer(const QString& item);
    void putInContainer(const QString& item);

    // Friends, blocks and recently met players (dispatcher steps of their frames).
    void applyFriendRoster(const FriendRoster& roster);
    // The roster half of the single-friend frame: one friend's online flag.
    void applyFriendOnlineToRoster(const FriendOnline& frame);
    void applyBlockList(const BlockList& list);
    // After the presence frame has set otherPlayers.
    void recordRecentlyMet(const QList<ScenePC>& players);

    // Tells. The dispatcher gives every tell line and every plain line (tags removed);
    // the whisper composer records what it sends and opens and closes conversations.
    void handleTellLine(const QString& channel, const QString& html);
    void acknowledgeTell(const QString& line);
    void recordOutgoingTell(const QString& name, const QString& text);
    void appendTellMessage(const TellMessage& message, const QString& peerKey, const QString& displayName);
    void openTellConversation(const QString& peerKey);
    void closeTellConversation(const QString& peerKey);
    // Newest conversation first.
    QList<TellConversation> tellConversations() const;
    qint64 unreadTellCount() const;

    // Guild chat and mail (dispatcher steps of their frames); the mail panel marks the
    // mail read each time it is shown.
    void applyGuildChat(const GtellFrame& frame);
    void applyGuildFrame(const GuildState& state);
    void applyMailFrame(const MailBox& box);
    void markMailRead();
    qint64 unreadMailCount() const;

private:
    void scheduleSessionExpiry(TaskHandle& handle, void (WorldState::*expire)(const QUuid&), const QUuid& id);
    void expireReading(const QUuid& id);
    void expireExamine(const QUuid& id);
    void expireFinger(const QUuid& id);
    void expireInfoEcho(InfoSurface surface);
    void relookContainer(const QString& keyword);
    void endContainerSessionIfEmptied(const QUuid& id, const ContainerInfo& emptied);
    void expireTellEchoes(double now);
    double secondsSince1970() const;

public:
    // --- end of the sessions, container, friends, tells and guild chat block ---

    // --- Scrollback, reset and notice queues ---

    // Appends one line stamped now, its text cut at kMaxOutputEntryBytes; beyond
    // kMaxOutputEntries or kMaxOutputBytes the oldest lines go (a second notification).
    void appendOutput(const OutputType& type, const QString& html);
    // Returns the per-character state to its initial values for the next sign-in.
    void resetForLogout();
    // Publishes the next queued achievement (or quest update), or absent.
    void advanceAchievementToast();
    void advanceQuestUpdateToast();

    // End a sheet's session and cancel its expiry; the sheets call them when dismissed.
    void dismissReading();
    void dismissExamine();
    void dismissFinger();

    // --- Per-character stores ---

    // Binds the stores of `character` (lower-cased) on `host` and re-reads the last
    // disconnection; reloads the mail mark and recently-met list only for a new identity.
    void attach(const QString& host, const QString& character);
    // Records now as the bound character's last time connected.
    void stampDisconnect();

    // Seconds until full health at the observed regeneration rate.
    std::optional<double> secondsUntilFullHealth() const;

    // --- Zones and the current room ---

    // Parses one zone file and stores it under its header id, replacing a zone with the
    // same id; on a parse error nothing changes and the error is returned.
    std::optional<ZoneParseError> loadZone(const QString& text);
    void indexRoomTitles(const Zone& zone);
    // The zone-file room a room-title event stands for.
    std::optional<Room> resolveLocalRoom(const std::optional<QString>& roomId, const QString& title,
                                         const std::optional<QString>& zone, bool travelArmed) const;
    static std::optional<Room> chooseRoomForTitle(const QString& title, const std::optional<QString>& zone,
                                                  const QList<TitleIndexEntry>& candidates,
                                                  const QSet<Direction>& currentExits,
                                                  const std::optional<Room>& previousRoom,
                                                  const std::optional<Direction>& travelDirection,
                                                  const ZoneMap& zones);
    // Room id, "@", zone id of the zone-file room, else the bare room title.
    QString currentRoomKey() const;
    // 7 (fighting) in combat, else the progress frame's position.
    std::optional<qint64> currentPosition() const;
    std::optional<Room> destinationRoom(Direction direction) const;
    bool exitNeedsSwim(Direction direction) const;
    QList<Direction> swimExits() const;
    // The room-actions frame when it belongs to the current zone-file room.
    std::optional<RoomActions> currentRoomActions() const;
    std::optional<RoomContext> roomContext() const;
    std::optional<QString> npcDescription(const QString& keyword) const;
    std::optional<QString> localDescription(const QString& keyword) const;
    std::optional<QString> firstFoodItem() const;
    std::optional<QString> firstDrinkItem() const;

    // --- Wiring ---

    // The one way the model itself sends game text; absent until the game screen
    // installs it, and removed by the logout reset.
    const SendCommand& sendCommand() const { return m_sendCommand; }
    void setSendCommand(SendCommand send) { m_sendCommand = std::move(send); }

    // --- Bookkeeping (read-only here; written by the model's own rules) ---
    qint64 travelSeq() const { return m_travelSeq; }
    bool armedTravel() const { return m_armedTravel; }
    TaskHandle readExpiryTask() const { return m_readExpiryTask; }
    TaskHandle examineExpiryTask() const { return m_examineExpiryTask; }
    TaskHandle fingerExpiryTask() const { return m_fingerExpiryTask; }
    const QHash<InfoSurface, qint64>& armedInfoEchoes() const { return m_armedInfoEchoes; }
    bool questsFrameSeenForArm() const { return m_questsFrameSeenForArm; }
    const QHash<InfoSurface, TaskHandle>& infoEchoExpiryTasks() const { return m_infoEchoExpiryTasks; }
    bool blocksPrimeEchoArmed() const { return m_blocksPrimeEchoArmed; }
    TaskHandle blocksPrimeExpiryTask() const { return m_blocksPrimeExpiryTask; }
    const std::optional<QString>& lastRoomSignature() const { return m_lastRoomSignature; }
    const std::optional<QString>& lastTravelRoomKey() const { return m_lastTravelRoomKey; }
    const QHash<QString, QList<TitleIndexEntry>>& titleToRoomId() const { return m_titleToRoomId; }
    qint64 nextOutputId() const { return m_nextOutputId; }
    const std::optional<QString>& roomActionsRoomKey() const { return m_roomActionsRoomKey; }
    const PeerTravelLog& peerArrivals() const { return m_peerArrivals; }
    const PeerTravelLog& peerDepartures() const { return m_peerDepartures; }
    qint64 npcMovementSeqId() const { return m_npcMovementSeqId; }
    qint64 damageSeqId() const { return m_damageSeqId; }
    qint64 xpSeqId() const { return m_xpSeqId; }
    qint64 chatSeqId() const { return m_chatSeqId; }
    const QList<PendingCombatHit>& pendingCombatHits() const { return m_pendingCombatHits; }
    qint64 killSeqId() const { return m_killSeqId; }
    const QHash<QString, QString>& questGiverKeywords() const { return m_questGiverKeywords; }
    const QList<Achievement>& achievementQueue() const { return m_achievementQueue; }
    const QList<QuestUpdate>& questUpdateQueue() const { return m_questUpdateQueue; }
    const QList<ItemActionEvent>& itemActionQueue() const { return m_itemActionQueue; }
    qint64 itemSeqId() const { return m_itemSeqId; }
    qint64 actionFailureSeq() const { return m_actionFailureSeq; }
    const QSet<QString>& actionFailureBatchKeys() const { return m_actionFailureBatchKeys; }
    const std::optional<ActionFailureEcho>& actionFailureEcho() const { return m_actionFailureEcho; }
    qint64 hungerWarningSeq() const { return m_hungerWarningSeq; }
    const std::optional<qint64>& lastHungerBand() const { return m_lastHungerBand; }
    const QList<FriendOnlineEvent>& friendOnlineQueue() const { return m_friendOnlineQueue; }
    qint64 friendOnlineSeqId() const { return m_friendOnlineSeqId; }
    const QList<SocialMomentEvent>& socialMomentQueue() const { return m_socialMomentQueue; }
    qint64 socialMomentSeqId() const { return m_socialMomentSeqId; }
    double lastFrameStampAt() const { return m_lastFrameStampAt; }
    qint64 guildChatSeq() const { return m_guildChatSeq; }
    bool gtellReplayLatched() const { return m_gtellReplayLatched; }
    bool gtellDividerInserted() const { return m_gtellDividerInserted; }
    const std::optional<double>& lastDisconnectAtAttach() const { return m_lastDisconnectAtAttach; }
    const std::optional<QString>& activeTellPeer() const { return m_activeTellPeer; }
    qint64 tellSeq() const { return m_tellSeq; }
    const QList<PendingTellEcho>& pendingTellEchoes() const { return m_pendingTellEchoes; }
    const QList<TellToastEvent>& tellToastQueue() const { return m_tellToastQueue; }
    qint64 tellToastSeqId() const { return m_tellToastSeqId; }
    const RegenEstimator& regen() const { return m_regen; }

    Scheduler& scheduler() const { return m_scheduler; }

    // --- Combat, scene occupants, server text lines, progress notices and toasts ---
    // (WorldCombat.cpp, WorldSceneOccupants.cpp, WorldTextLines.cpp, WorldProgress.cpp,
    // WorldToasts.cpp; the event dispatcher calls most of them.)

    // Combat: a classed combat line starts or feeds the fight.
    void applyCombatLine(const QString& type, const QString& html);
    // False when the hit's target figure is not standing in the scene yet.
    bool applyCombatHit(const CombatHit& hit);
    // Publishes the kill of the target, ends combat and asks for a fresh look 0.5 s later.
    void recordKill();
    void endCombat();
    // Ends combat 5 s after its last event; the scene's housekeeping tick calls it.
    void expireStaleCombat();

    // Scene occupants: the figures of a room-actions frame merged with those walking.
    void rebuildSceneNPCs(const RoomActions& frame);
    // Applies held-back hits whose figure now exists; drops those older than 2 s.
    void retryPendingCombatHits();
    // The figure a speech bubble belongs to ("__player__" for the player), or none.
    std::optional<QString> bubbleTargetId(const QString& speaker) const;
    // The objects to draw, worked out again whenever the room, its frame or the zones
    // have changed since the last read.
    QList<SceneObject> sceneObjects() const;
    // The scene walks a player in or out by the exit noted for the name, which it takes
    // out of the log; notes older than 5 s are gone (the model's clock is the time).
    std::optional<Direction> takePeerArrival(const QString& name);
    std::optional<Direction> takePeerDeparture(const QString& name);
    // Adds 1 to the chat bubble counter and returns it: the sequence id of a bubble that
    // the game screen or a fixture posts itself.
    qint64 advanceChatSeqId() { return ++m_chatSeqId; }
    // Publishes a bubble on the figure with a fresh sequence id (an ambient line, a
    // fixture's bubble, a spoken line).
    void postChatBubble(const QString& targetId, const QString& text, bool isPrivate = false);
    // Object ids of the zone-file room that the room-actions frame confirms.
    QStringList presentObjectIds() const;

    // Server text lines: one plain-text event's arrivals, departures, container looks,
    // kills, deaths, refusals, item notices and darkness.
    void applyPlainText(const QString& html);
    void applyMovementLine(const QString& html);
    void applyContainerListing(const QString& html);
    void applyDeathAndItemLines(const QString& html);

    // Progress frames and notices.
    void applyLevelUpFrame(const LevelUpData& frame);
    void applyProgressFrame(const CharacterProgress& frame);
    void applyAchievementsFrame(const CharacterAchievements& frame);
    void applyQuestsFrame(const CharacterQuests& frame);
    void checkHungerBands(const CharacterProgress& frame);
    // Shows a failure once per key per batch, and once for a frame and a line that
    // announce the same failure within 1.5 s.
    void reportActionFailure(const QString& message, const QString& key, ActionFailureTransport transport);
    void enqueueItemAction(ItemActionEvent::Kind kind, const QString& item);
    void advanceItemActionToast();

    // Social toasts: a slot on screen with up to three waiting behind it.
    void enqueueSocialMoment(SocialMomentEvent::Kind kind, const QString& name);
    // The toast half of the single-friend frame; a friend going offline makes none.
    void enqueueFriendOnlineToast(const FriendOnline& push);
    // A received tell; folds into a toast of the same peer and waits out combat.
    void showTellToast(const QString& peerKey, const QString& displayName, const QString& text);
    void advanceTellToast();
    void advanceFriendOnlineToast();
    void advanceSocialMomentToast();

    friend class TestCombatState;
    friend class TestSceneOccupants;
    friend class TestServerTextLines;
    friend class TestProgressEvents;
    friend class TestToastQueues;

Q_SIGNALS:
    // Sent after every room-title event with the current room key, also when it did
    // not change; subscribers get only keys sent after they connect.
    void roomArrivals(const QString& roomKey);

private:
    // The dispatcher's rules, one per event case (WorldDispatcher.cpp).
    struct Dispatch;

    friend class TestWorldState;
    friend class TestRoomState;

    QSettings& m_store;
    Scheduler& m_scheduler;

    // Travel
    qint64 m_travelSeq = 0;
    bool m_armedTravel = false;
    // Sessions and reply arming
    TaskHandle m_readExpiryTask;
    TaskHandle m_examineExpiryTask;
    TaskHandle m_fingerExpiryTask;
    QHash<InfoSurface, qint64> m_armedInfoEchoes;
    bool m_questsFrameSeenForArm = false;
    QHash<InfoSurface, TaskHandle> m_infoEchoExpiryTasks;
    bool m_blocksPrimeEchoArmed = false;
    TaskHandle m_blocksPrimeExpiryTask;
    OwnRequests m_ownRequests;
    // The event being applied answers one of the client's own lines…
    bool m_applyingOwnAnswer = false;
    // …and the line it answers, whoever sent it, when known.
    std::optional<QString> m_answeringLine;
    // Room
    std::optional<QString> m_lastRoomSignature;
    std::optional<QString> m_lastTravelRoomKey;
    QHash<QString, QList<TitleIndexEntry>> m_titleToRoomId;
    QHash<QString, QSet<QString>> m_titlesByZone; // zone id → the titles its rooms added
    std::optional<QString> m_roomActionsRoomKey;
    // The scene reads its objects on every frame; they are kept with what they came from.
    struct SceneObjectsMemo {
        quint64 room = 0;
        quint64 zones = 0;
        quint64 actions = 0;
        std::optional<QString> actionsRoomKey;
        QList<SceneObject> objects;
    };
    mutable std::optional<SceneObjectsMemo> m_sceneObjectsMemo;
    QList<SceneObject> makeSceneObjects() const;
    // Scrollback
    qint64 m_nextOutputId = 0;
    qsizetype m_outputBytes = 0; // text bytes held by outputLog
    // Scene and combat
    PeerTravelLog m_peerArrivals;
    PeerTravelLog m_peerDepartures;
    qint64 m_npcMovementSeqId = 0;
    qint64 m_damageSeqId = 0;
    qint64 m_xpSeqId = 0;
    qint64 m_chatSeqId = 0;
    QList<PendingCombatHit> m_pendingCombatHits;
    qint64 m_killSeqId = 0;
    QHash<QString, QString> m_questGiverKeywords; // lower-cased quest name to NPC keyword
    NewestKeys m_questGiverRecency {kMaxQuestGivers};
    SendCommand m_sendCommand;
    // Notices
    QList<Achievement> m_achievementQueue;
    QList<QuestUpdate> m_questUpdateQueue;
    QList<ItemActionEvent> m_itemActionQueue;
    qint64 m_itemSeqId = 0;
    qint64 m_actionFailureSeq = 0;
    QSet<QString> m_actionFailureBatchKeys;
    std::optional<ActionFailureEcho> m_actionFailureEcho;
    qint64 m_hungerWarningSeq = 0;
    std::optional<qint64> m_lastHungerBand;
    // Social
    QList<FriendOnlineEvent> m_friendOnlineQueue;
    qint64 m_friendOnlineSeqId = 0;
    QList<SocialMomentEvent> m_socialMomentQueue;
    qint64 m_socialMomentSeqId = 0;
    double m_lastFrameStampAt = 0;
    qint64 m_guildChatSeq = 0;
    bool m_gtellReplayLatched = false;
    bool m_gtellDividerInserted = false;
    std::optional<double> m_lastDisconnectAtAttach;
    std::optional<QString> m_activeTellPeer;
    qint64 m_tellSeq = 0;
    QList<PendingTellEcho> m_pendingTellEchoes;
    QList<TellToastEvent> m_tellToastQueue;
    qint64 m_tellToastSeqId = 0;
    // Regeneration
    RegenEstimator m_regen;

    // --- Commands: the travel step armed by the command processor ---
public:
    // One movement command was sent: raises travelSeq, publishes the direction as
    // lastTravelDirection and as lastTravelIntent (with the new travelSeq), then marks a
    // travel step as armed for the room title that answers it.
    void armTravel(Direction direction);
    // --- End of commands ---
};
