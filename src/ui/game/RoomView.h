#pragma once

#include "core/Clock.h"
#include "ui/game/RoomViewState.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "world/OnboardingCoach.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class Announcer;
class AutowalkBanner;
class AutowalkController;
class CelebrationSystem;
class CelebrationWiring;
class JoiningLines;
class CommandProcessor;
class SceneClock;
class CompactInputView;
class ConnectionBanner;
class ConnectionState;
class HelpIntentRouter;
class HelpStore;
class LowerPanelFit;
class InterfaceSettings;
class MUDConnection;
class MusicEngine;
class ObjectiveChipButton;
class OutputLogView;
class OverlayLayer;
class QVBoxLayout;
class RoomDescriptionSection;
class RoomViewWiring;
class StatusBar;
class WorldState;
class TighteningRow;

// What the room view is made from. The first six are required; the rest fall back to
// the application's shared objects (or, for the coach and the sheet host, to ones the
// view makes for itself).
struct RoomViewContext {
    WorldState& world;
    CommandProcessor& commands;
    AutowalkController& autowalk;
    ConnectionState& connectionState;
    // The connection's connect(): the lost banner's Retry.
    std::function<void()> reconnect;
    Scheduler& scheduler;
    MusicEngine* music = nullptr;
    HelpStore* helpStore = nullptr;
    HelpIntentRouter* router = nullptr;
    OnboardingCoach* coach = nullptr;
    // Where sheets open; none: the host of the layout around the view, else its own.
    SheetHost* sheets = nullptr;
    // The celebrations' time; none: the application's scene clock.
    SceneClock* sceneClock = nullptr;
    // The stored interface switches the scene follows ("mud_numeric_hp"); none: defaults.
    InterfaceSettings* settings = nullptr;
    // Follows a link of rendered server text; none: command links run as the player's.
    std::function<void(const QString& link)> openLink;
    // Opens the bank each time the view appears (the automation harness's bank flag).
    bool openBankOnAppear = false;
    // The scene, sheets and overlays (RoomViewWiring); off for tests of the frame alone.
    bool wirePieces = true;
};

// Places later pieces of the game screen take in the room view's layout. Each is an
// empty container until its piece is put there with setSlotContent(); the view decides
// when a slot shows (combat bar in combat, chips otherwise; coach card while the coach
// is active, social tip otherwise).
enum class RoomSlot { scene, combatBar, actionChips, partyBar, playerChips, coachCard, socialTip };

// The game screen: the scene of the room above, and below a hairline the lower panel —
// status row, room description, connection banner, combat bar or chips, party bar,
// player chips, coach card or social tip, objective chip, output log and command field.
// It owns the screen's view state and its reactions: every command leaves through the
// command processor as the player's; arrow keys walk while the command field does not
// hold typed text; the music follows the room and ducks in combat.
class RoomView final : public QWidget {
    Q_OBJECT
public:
    // Between the scene and the lower panel.
    static constexpr int kHairlinePx = 1;

    explicit RoomView(const RoomViewContext& context, QWidget* parent = nullptr);
    ~RoomView() override;

    // The application's room view over a session's objects, on the shell's scheduler
    // and shared services: what the game layout's room-view factory makes.
    static RoomView* forSession(WorldState& world, CommandProcessor& commands, AutowalkController& autowalk,
                                MUDConnection& connection, ConnectionState& connectionState, Scheduler& scheduler,
                                std::function<void(const QString& link)> openLink,
                                InterfaceSettings* settings = nullptr);

    RoomViewState& state() { return m_state; }
    const RoomViewContext& context() const { return m_context; }
    // The scene, the sheets and the overlays; none when the context leaves them out.
    RoomViewWiring* wiring() const { return m_wiring; }
    // The one overlay layer over the view: celebrations, the level-up card, toasts, banner.
    OverlayLayer* overlays() const { return m_overlays; }
    OnboardingCoach& coach() const { return *m_coach; }

    // Puts a later piece into its slot (the view takes it); none empties the slot.
    void setSlotContent(RoomSlot slot, QWidget* content);
    QWidget* slotContainer(RoomSlot slot) const { return m_slots.value(slot); }
    // Keeps a slot's row open while its content plays its way out (a card leaving).
    void setSlotHeld(RoomSlot slot, bool held);
    // While a combat control is held down the lower panel keeps its geometry: a row that
    // comes, goes or grows meanwhile (a player entering, the connection banner) waits,
    // so the control stays under the pointer; the panel is laid out anew once the click
    // of the release has landed. New content in the combat slot ends a hold.
    void setPanelHeld(bool held);
    bool isPanelHeld() const { return m_panelHeld; }

    StatusBar* statusBar() const { return m_statusBar; }
    ConnectionBanner* connectionBanner() const { return m_banner; }
    RoomDescriptionSection* descriptionSection() const { return m_description; }
    OutputLogView* outputLog() const { return m_log; }
    CompactInputView* commandField() const { return m_input; }
    ObjectiveChipButton* objectiveChip() const { return m_objective; }
    // What screen readers are told while the player types: new log lines, the room.
    Announcer* announcer() const { return m_announcer; }
    // The view's one celebration system (the scene spawns into it with this view as the
    // celebration space) and its wiring to the overlay and the XP pill.
    CelebrationSystem& celebrations() const { return *m_celebrations; }
    CelebrationWiring* celebrationWiring() const { return m_celebrationWiring; }
    // Where the view's sheets open: the given host, the layout's, or its own.
    SheetHost* sheetHost();
    // Says a sheet's title to screen readers: one that opened without taking the focus.
    void announceSheet(const QString& title);
    void retellSheet(const QString& text);
    // The scene's minimum by the view's size; where the view is too short for it and
    // the lower panel, the scene takes less.
    int sceneMinimumHeight() const;
    // How many times the lower panel was fitted to the view since it was made.
    qsizetype panelFitsMade() const;

Q_SIGNALS:
    // Seams of later pieces: the chips are to be rebuilt, generated chips asked for
    // (the room's actions changed, or a new room), the quest log or group panel opened.
    void suggestionsInvalidated();
    void generatedSuggestionsWanted();
    void questLogRequested();
    void groupPanelRequested();
    // The view was shown anew (not a restored minimised window), after its appearance steps.
    void appeared();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildLowerPanel();
    QWidget* addSlot(QVBoxLayout* column, RoomSlot slot, const QString& id);
    void attachCelebrations();
    void bindState();
    void bindWorld();
    void bindRouter();
    void prepareOnAppear();
    // The command field takes the focus unless a sheet or a card holds it.
    void takeStartingFocus();
    void roomChanged();
    void roomKeyChanged();
    void combatMusicChanged(bool inCombat);
    void playRoomMusic();
    void refreshPanelRows();
    void releasePanel();
    void applySceneMinimum();
    // The rows of the lower panel that can give up part of their padding, in the order
    // they give.
    QList<TighteningRow*> allTighteningRows() const;
    TighteningRow* slotRow(RoomSlot slot) const;
    void openLink(const QString& link);

    RoomViewContext m_context;
    RoomViewState m_state;
    QPointer<OnboardingCoach> m_coach;
    QPointer<SheetHost> m_sheets;
    QHash<RoomSlot, QWidget*> m_slots;
    QSet<RoomSlot> m_heldSlots;
    bool m_panelHeld = false;
    bool m_rowsWaiting = false;
    bool m_fitting = false;
    QWidget* m_sceneContainer = nullptr;
    QWidget* m_lowerPanel = nullptr;
    JoiningLines* m_chipLines = nullptr;
    JoiningLines* m_noticeLines = nullptr;
    std::unique_ptr<LowerPanelFit> m_fit;
    AutowalkBanner* m_autowalkBanner = nullptr;
    StatusBar* m_statusBar = nullptr;
    RoomDescriptionSection* m_description = nullptr;
    ConnectionBanner* m_banner = nullptr;
    ObjectiveChipButton* m_objective = nullptr;
    OutputLogView* m_log = nullptr;
    Announcer* m_announcer = nullptr;
    CompactInputView* m_input = nullptr;
    QString m_roomTitle;
    QString m_roomKey;
    CelebrationSystem* m_celebrations = nullptr;
    CelebrationWiring* m_celebrationWiring = nullptr;
    OverlayLayer* m_overlays = nullptr;
    RoomViewWiring* m_wiring = nullptr;
};
