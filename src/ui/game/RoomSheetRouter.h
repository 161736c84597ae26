#pragma once

#include "core/Clock.h"
#include "ui/scene/SceneInputs.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CommandProcessor;
class HelpIntentRouter;
class HelpStore;
class OnboardingCoach;
class RoomViewState;
class Sheet;
class SheetHost;
class WorldState;
struct NPCChatTarget;
struct NPCHint;

// What the router works with. The group panel and group chat are made by factories so
// the social hub's panels can plug in; without one the request is dropped at once.
struct RoomSheetContext {
    WorldState& world;
    CommandProcessor& commands;
    RoomViewState& state;
    Scheduler& scheduler;
    // Where the sheets open (looked up when a sheet opens).
    std::function<SheetHost*()> sheets;
    // The game host; the conversation service lives there.
    std::function<QString()> serviceHost;
    HelpStore* helpStore = nullptr;
    HelpIntentRouter* router = nullptr;
    QPointer<OnboardingCoach> coach;
    std::function<QWidget*(WorldState& world, CommandProcessor& commands)> groupPanel;
    std::function<QWidget*(std::function<void(const QString& line)> onSend)> groupChat;
    // The window's one private-message composer; none: the room's own whisper sheet.
    std::function<void(const QString& peer)> openWhisper;
    // Shows a short notice of the client's own over the game screen (none: not shown).
    std::function<void(const QString& text)> showNotice;
};

// The room view's side of every panel opened from the game screen: one sheet per item or
// flag of the view state (conversation, bank, group panel, group chat, private message,
// give, block, report, shop, quest log, help). Setting the value opens its sheet (a new
// item replaces an open sheet of another identity), clearing it closes the sheet, and a
// sheet closed by the player or by itself resets the value. Nothing else closes a sheet:
// room, combat and connection changes leave it open; only the give sheet closes when its
// player leaves the room. It also routes the scene's taps (examine, talk, the player
// actions) and a conversation's hints.
class RoomSheetRouter final : public QObject {
    Q_OBJECT
public:
    explicit RoomSheetRouter(RoomSheetContext context, QObject* parent = nullptr);
    ~RoomSheetRouter() override;

    // The shop lookup of the chips and the scene: opens the merchant's shop and says
    // whether the keyword named one.
    bool openShop(const QString& keyword);
    // A merchant's shop, otherwise the examine sheet from the zone files.
    void examine(const QString& keyword);
    // A banker's bank (no conversation, no coach step), otherwise a conversation.
    void talkTo(const QString& keyword, const QString& name);
    void whisper(const QString& name);
    void give(const ScenePC& player);
    void block(const ScenePC& player);
    void report(const ScenePC& player);
    void followHint(const NPCHint& hint, const NPCChatTarget& target);
    // The social hub's group panel and group chat composer (until given, asking for
    // either drops the request at once).
    void setGroupPanel(std::function<QWidget*(WorldState& world, CommandProcessor& commands)> factory);
    void setGroupChat(std::function<QWidget*(std::function<void(const QString& line)> onSend)> factory);
    // Whispers go to the window's one composer from now on (none: the room's own sheet).
    void setOpenWhisper(std::function<void(const QString& peer)> openWhisper);

    // The scene's callbacks (directions and commands go to the processor as the player's).
    SceneInputs sceneInputs();

    // The sheet open for a value, if any ("talk", "bank", "group_panel", "group_chat",
    // "whisper", "give", "block", "report", "store", "quest_log", "help").
    Sheet* openSheet(const QString& name) const;

private:
    class Binding;
    template <typename T>
    void bindItem(const QString& name, Published<std::optional<T>>& value, std::function<QString(const T&)> identity,
                  std::function<Sheet*(SheetHost& host, const T& item)> present);
    void bindFlag(const QString& name, Published<bool>& value, std::function<Sheet*(SheetHost& host)> present);
    void bindSheets();
    void bindPlayerSheets();
    void closeGiveIfItsPlayerLeft();
    Sheet* presentTalk(SheetHost& host, const NPCChatTarget& target);
    std::function<void(const QString& line)> sender();
    // Whose questions, to whom: the character played and the one talked to.
    QString unaskedKey(const NPCChatTarget& target) const;

    RoomSheetContext m_context;
    QHash<QString, Binding*> m_bindings;
    // The questions a closed conversation did not send, newest conversation last, until
    // the next conversation with the same character takes them back.
    QList<std::pair<QString, QStringList>> m_unasked;
};
