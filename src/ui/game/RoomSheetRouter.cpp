/*
 * Turns the room view's published sheet state into sheets on the host. Each optional target or
 * flag in RoomViewState gets a Binding. The Binding presents a sheet when the value is set,
 * replaces the sheet when the value's identity changes, dismisses it when the value is cleared,
 * and clears the value when the sheet closes some other way. The player-facing entry points mostly
 * just write those values and leave the opening to the observers. The router also keeps questions
 * the player left unasked per conversation, turns NPC hints into moves, commands or the quest log,
 * and builds scene callbacks that do nothing once the router is gone.
 */
#include "ui/game/RoomSheetRouter.h"

#include "core/Text.h"
#include "data/SpellDatabase.h"
#include "ui/character/BankPanel.h"
#include "ui/character/StorePanel.h"
#include "ui/character/StoreRules.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/game/QuestLogView.h"
#include "ui/game/RoomSheetRules.h"
#include "ui/game/RoomViewState.h"
#include "ui/game/SceneAreaRules.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/social/BlockConfirmation.h"
#include "ui/social/FriendRules.h"
#include "ui/social/GiveItemSheet.h"
#include "ui/social/PlayerActionSceneItems.h"
#include "ui/social/PlayerActions.h"
#include "ui/social/ReportPlayerSheet.h"
#include "ui/social/WhisperComposerView.h"
#include "world/CommandProcessor.h"
#include "world/OnboardingCoach.h"
#include "world/WorldState.h"

namespace {
// Conversations the player left with questions waiting, kept for the next talk; a few
// are plenty.
constexpr qsizetype kMostUnasked = 16;
} // namespace

// One sheet bound to one value: opens, replaces and closes it, and resets the value when
// the sheet goes by the player's hand or its own.
class RoomSheetRouter::Binding final : public QObject {
public:
    // m_reset writes the cleared value back into the Published that this binding watches.
    Binding(QObject* parent, std::function<void()> reset)
        : QObject(parent)
        , m_reset(std::move(reset))
    {
    }

    Sheet* sheet() const { return m_sheet; }

    // If a sheet is open with the same identity, nothing happens. Otherwise the old sheet goes
    // quietly first. If present yields no sheet (no host, or no factory), the value is reset, so
    // the state does not claim a sheet is open.
    void show(const QString& identity, const std::function<Sheet*()>& present)
    {
        if (m_sheet && identity == m_identity)
            return;
        closeQuietly();
        Sheet* sheet = present();
        if (!sheet) {
            m_reset();
            return;
        }
        m_sheet = sheet;
        m_identity = identity;
        // A close from a sheet that is no longer current is ignored. When the host is destroyed,
        // the value is left untouched.
        connect(sheet, &Sheet::closed, this, [this, sheet](SheetCloseReason reason) {
            if (m_sheet != sheet)
                return;
            m_sheet = nullptr;
            if (reason != SheetCloseReason::HostDestroyed)
                m_reset();
        });
    }

    // The value was cleared: the sheet goes without writing back.
    void closeQuietly()
    {
        // m_sheet is cleared before dismiss. If dismissing emits closed, the handler then sees
        // m_sheet != sheet and does not reset the value that the caller has just changed.
        Sheet* sheet = m_sheet;
        m_sheet = nullptr;
        if (sheet)
            sheet->dismiss();
    }

private:
    std::function<void()> m_reset;
    // QPointer makes a sheet deleted elsewhere read as null.
    QPointer<Sheet> m_sheet;
    QString m_identity;
};

RoomSheetRouter::RoomSheetRouter(RoomSheetContext context, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    bindSheets();
    bindPlayerSheets();
    // The give sheet follows its player out of the room (by id: a namesake keeps nothing),
    // once the room's other views have followed the players too: the player's chip, where
    // the keys were before the sheet, is gone by then, so the keys go back once, to the
    // command field, never by way of a chip about to be removed.
    m_context.world.otherPlayers.observeStored(this, [this](const QList<ScenePC>&) {
        QMetaObject::invokeMethod(this, &RoomSheetRouter::closeGiveIfItsPlayerLeft, Qt::QueuedConnection);
    });
}

void RoomSheetRouter::closeGiveIfItsPlayerLeft()
{
    const std::optional<ScenePC>& target = m_context.state.giveTarget.get();
    // Clearing the target makes the give binding close its sheet quietly.
    if (target && !roomsheets::isStillHere(*target, m_context.world.otherPlayers.get()))
        m_context.state.giveTarget = std::nullopt;
}

RoomSheetRouter::~RoomSheetRouter()
{
    // Open sheets are dismissed without writing back to the state, because each binding's m_sheet
    // is null before the closed handler runs.
    for (Binding* binding : std::as_const(m_bindings))
        binding->closeQuietly();
}

std::function<void(const QString& line)> RoomSheetRouter::sender()
{
    return m_context.commands.playerSender();
}

template <typename T>
void RoomSheetRouter::bindItem(const QString& name, Published<std::optional<T>>& value,
                               std::function<QString(const T&)> identity,
                               std::function<Sheet*(SheetHost& host, const T& item)> present)
{
    // The reset captures the Published by reference, so it writes to the same member that the
    // observer below watches.
    auto* binding = new Binding(this, [&value] { value = std::nullopt; });
    m_bindings.insert(name, binding);
    value.observeStored(binding, [this, binding, identity, present](const std::optional<T>& item) {
        // An empty optional means the value was cleared, so the sheet goes without resetting
        // anything.
        if (!item) {
            binding->closeQuietly();
            return;
        }
        binding->show(identity(*item), [this, &item, present]() -> Sheet* {
            // The host is looked up at presentation time. With no host, the factory returns null
            // and show resets the value.
            SheetHost* host = m_context.sheets ? m_context.sheets() : nullptr;
            return host ? present(*host, *item) : nullptr;
        });
    });
}

void RoomSheetRouter::bindFlag(const QString& name, Published<bool>& value,
                               std::function<Sheet*(SheetHost& host)> present)
{
    auto* binding = new Binding(this, [&value] { value = false; });
    m_bindings.insert(name, binding);
    value.observeStored(binding, [this, binding, present](bool on) {
        if (!on) {
            binding->closeQuietly();
            return;
        }
        // Flags share an empty identity, so setting true again while the sheet is open does
        // nothing.
        binding->show(QString(), [this, present]() -> Sheet* {
            SheetHost* host = m_context.sheets ? m_context.sheets() : nullptr;
            return host ? present(*host) : nullptr;
        });
    });
}

void RoomSheetRouter::bindSheets()
{
    RoomViewState& state = m_context.state;
    WorldState* world = &m_context.world;
    CommandProcessor* commands = &m_context.commands;
    // The identity is the NPC id, so talking to another NPC replaces the chat sheet, while the
    // same NPC keeps it.
    bindItem<NPCChatTarget>(
        QStringLiteral("talk"), state.talkTarget, [](const NPCChatTarget& t) { return t.id.toString(); },
        [this](SheetHost& host, const NPCChatTarget& target) { return presentTalk(host, target); });
    bindFlag(QStringLiteral("bank"), state.showBank, [this, world](SheetHost& host) {
        return BankPanel::presentIn(host, new BankPanel(world, sender()));
    });
    bindFlag(QStringLiteral("group_panel"), state.showGroupPanel, [this, world, commands](SheetHost& host) -> Sheet* {
        // Without a factory this returns null, and the binding sets the flag back to false.
        if (!m_context.groupPanel)
            return nullptr;
        SheetOptions options;
        options.identifier = QStringLiteral("group_panel");
        options.heights = SheetHeights::MediumAndLarge;
        return host.present(m_context.groupPanel(*world, *commands), options);
    });
    bindFlag(QStringLiteral("group_chat"), state.showGroupChat, [this](SheetHost& host) -> Sheet* {
        if (!m_context.groupChat)
            return nullptr;
        SheetOptions options;
        options.identifier = QStringLiteral("group_chat");
        return host.present(m_context.groupChat(sender()), options);
    });
    bindItem<StoreTarget>(
        QStringLiteral("store"), state.storeTarget, [](const StoreTarget& t) { return t.npcKeyword; },
        [world, commands](SheetHost& host, const StoreTarget& target) {
            // The panel's buy and sell callbacks send nothing once the processor is destroyed.
            const QPointer<CommandProcessor> processor(commands);
            auto* panel = new StorePanel(
                world, target.npcKeyword,
                [processor](const ShopItem& item, qint64 quantity) {
                    if (processor)
                        processor->send(StoreRules::buyCommand(item, quantity));
                },
                [processor](const ShopItem& item) {
                    if (processor)
                        processor->send(StoreRules::sellCommand(item));
                });
            return StorePanel::presentIn(host, panel);
        });
    bindFlag(QStringLiteral("quest_log"), state.showQuestLog, [world, commands](SheetHost& host) {
        const QPointer<CommandProcessor> processor(commands);
        // The quest log's commands go out with the origin it gives: a refresh or the player's.
        return QuestLogView::present(&host, world, [processor](const QString& line, CommandOrigin origin) {
            if (processor)
                processor->send(line, false, origin);
        });
    });
    bindFlag(QStringLiteral("help"), state.showHelp, [this](SheetHost& host) {
        return HelpSheet::presentIn(host, new HelpSheet(m_context.helpStore, std::nullopt, sender(), m_context.router));
    });
}

void RoomSheetRouter::bindPlayerSheets()
{
    RoomViewState& state = m_context.state;
    WorldState* world = &m_context.world;
    bindItem<WhisperTarget>(
        QStringLiteral("whisper"), state.whisperTarget, [](const WhisperTarget& t) { return t.id.toString(); },
        [this, world](SheetHost& host, const WhisperTarget& target) {
            return WhisperComposerView::present(host, target, *world, sender());
        });
    // Keyed by player id, so a different player with the same name still replaces the sheet.
    bindItem<ScenePC>(
        QStringLiteral("give"), state.giveTarget, [](const ScenePC& pc) { return pc.playerId; },
        [world](SheetHost& host, const ScenePC& player) {
            return GiveItemSheet::present(host, *world, player.name, targetToken(player, world->otherPlayers));
        });
    bindItem<QString>(
        QStringLiteral("block"), state.blockTargetName, [](const QString& name) { return name; },
        [this](SheetHost& host, const QString& name) {
            const auto send = sender();
            // The confirmed name is sent as a block command through the player sender.
            return Sheet::containing(blockconfirmation::ask(host, name, this, [send](const QString& confirmed) {
                send(friendrules::blockCommand(confirmed));
            }));
        });
    bindItem<ReportTarget>(
        QStringLiteral("report"), state.reportTarget, [](const ReportTarget& t) { return t.name; },
        [this](SheetHost& host, const ReportTarget& target) {
            const auto send = sender();
            const QString name = target.name;
            auto* sheetContent = new ReportPlayerSheet(
                name, [send, name](const QString& reason) { send(friendrules::reportCommand(name, reason)); });
            SheetOptions options;
            options.identifier = QStringLiteral("report_card");
            options.title = sheetContent->title();
            // Without a close button, the sheet is closed through the content's dismissRequested
            // signal, connected below.
            options.showsCloseButton = false;
            Sheet* sheet = host.present(sheetContent, options);
            connect(sheetContent, &ReportPlayerSheet::titleChanged, sheet, &Sheet::setTitle);
            connect(sheetContent, &ReportPlayerSheet::dismissRequested, sheet, &Sheet::dismiss);
            return sheet;
        });
}

// Host, character and lowercased keyword are joined by newlines, so "Guard" and "guard" share one
// entry for the same character. With no identity the player part is empty.
QString RoomSheetRouter::unaskedKey(const NPCChatTarget& target) const
{
    const std::optional<SocialIdentity>& identity = m_context.world.socialIdentity.get();
    const QString player = identity ? identity->host + QLatin1Char('\n') + identity->character : QString();
    return player + QLatin1Char('\n') + text::lowercased(target.keyword);
}

Sheet* RoomSheetRouter::presentTalk(SheetHost& host, const NPCChatTarget& target)
{
    const QString serviceHost = m_context.serviceHost ? m_context.serviceHost() : QString();
    const QPointer<RoomSheetRouter> self(this);
    const QString key = unaskedKey(target);
    QStringList givenBack;
    // The entry is taken out, so the questions it gives back cannot be offered a second time.
    for (qsizetype i = 0; i < m_unasked.size(); ++i) {
        if (m_unasked.at(i).first == key) {
            givenBack = m_unasked.takeAt(i).second;
            break;
        }
    }
    return NPCChatSheet::present(
        &host, target, serviceHost,
        [self, target](const NPCHint& hint) {
            if (self)
                self->followHint(hint, target);
        },
        m_context.scheduler, givenBack,
        [self, key](const QStringList& unsent, const QString& notice) {
            // An empty unsent list leaves any stored entry as it is.
            if (!self || unsent.isEmpty())
                return;
            // Told to a screen reader by the sheet; the same words show on screen.
            if (!notice.isEmpty() && self->m_context.showNotice)
                self->m_context.showNotice(notice);
            // One entry is kept per key, with the newest at the end. When the count reaches 17,
            // the oldest is dropped, so at most kMostUnasked remain.
            self->m_unasked.removeIf([&key](const auto& entry) { return entry.first == key; });
            self->m_unasked.append({key, unsent});
            while (self->m_unasked.size() > kMostUnasked)
                self->m_unasked.removeFirst();
        });
}

Sheet* RoomSheetRouter::openSheet(const QString& name) const
{
    // The result is null for an unknown name and for a binding with no open sheet.
    const Binding* binding = m_bindings.value(name);
    return binding ? binding->sheet() : nullptr;
}

bool RoomSheetRouter::openShop(const QString& keyword)
{
    // Only a keyword that resolves to a merchant in the room's actions opens the store.
    const std::optional<QString> merchant = scenearea::shopKeyword(m_context.world.roomActions, keyword);
    if (!merchant)
        return false;
    m_context.state.storeTarget = StoreTarget {*merchant};
    return true;
}

void RoomSheetRouter::examine(const QString& keyword)
{
    // Anything that is not a shop is examined through the world instead.
    if (!openShop(keyword))
        m_context.world.openExamine(keyword);
}

void RoomSheetRouter::talkTo(const QString& keyword, const QString& name)
{
    // A banker opens the bank sheet instead of a conversation.
    if (scenearea::isBanker(m_context.world.roomActions, keyword)) {
        m_context.state.showBank = true;
        return;
    }
    const auto inputs = scenearea::ChatTargetInputs::fromWorld(m_context.world, keyword, name,
                                                               SpellDatabase::shared().professionNames());
    m_context.state.talkTarget = scenearea::makeChatTarget(inputs);
    if (m_context.coach)
        m_context.coach->noteTalked();
}

void RoomSheetRouter::whisper(const QString& name)
{
    const WhisperTarget target = WhisperTarget::forName(name);
    // A whisper handler set by the host takes precedence over the whisper sheet.
    if (m_context.openWhisper)
        m_context.openWhisper(target.name);
    else
        m_context.state.whisperTarget = target;
}

void RoomSheetRouter::setGroupPanel(std::function<QWidget*(WorldState& world, CommandProcessor& commands)> factory)
{
    m_context.groupPanel = std::move(factory);
}

void RoomSheetRouter::setGroupChat(std::function<QWidget*(std::function<void(const QString& line)> onSend)> factory)
{
    m_context.groupChat = std::move(factory);
}

void RoomSheetRouter::setOpenWhisper(std::function<void(const QString& peer)> openWhisper)
{
    m_context.openWhisper = std::move(openWhisper);
}

void RoomSheetRouter::give(const ScenePC& player)
{
    m_context.state.giveTarget = player;
}

void RoomSheetRouter::block(const ScenePC& player)
{
    m_context.state.blockTargetName = player.name;
}

void RoomSheetRouter::report(const ScenePC& player)
{
    m_context.state.reportTarget = ReportTarget {player.name};
}

void RoomSheetRouter::followHint(const NPCHint& hint, const NPCChatTarget& target)
{
    const roomsheets::HintAction action = roomsheets::hintAction(hint, target.actionableTargets);
    switch (action.kind) {
    case roomsheets::HintAction::Kind::nothing:
        return;
    case roomsheets::HintAction::Kind::move:
        m_context.commands.move(*action.direction, CommandOrigin::player);
        return;
    case roomsheets::HintAction::Kind::send:
        m_context.commands.send(action.line);
        return;
    case roomsheets::HintAction::Kind::openQuestLog: {
        RoomViewState* state = &m_context.state;
        // The quest log opens after roomsheets::kQuestHintDelay. The router is passed to schedule
        // along with a pointer to the state.
        m_context.scheduler.schedule(roomsheets::kQuestHintDelay, this, [state] { state->showQuestLog = true; });
        return;
    }
    }
}

SceneInputs RoomSheetRouter::sceneInputs()
{
    const QPointer<RoomSheetRouter> self(this);
    const QPointer<CommandProcessor> commands(&m_context.commands);
    const QPointer<WorldState> world(&m_context.world);
    // Wraps a member call so that it is skipped once the router has been destroyed.
    const auto guarded = [self](auto call) {
        return [self, call](const auto&... args) {
            if (self)
                call(*self, args...);
        };
    };
    SceneInputs inputs;
    inputs.onDirection = [commands](Direction direction) {
        if (commands)
            commands->move(direction, CommandOrigin::player);
    };
    inputs.onCommand = [commands](const QString& line) {
        if (commands)
            commands->send(line);
    };
    inputs.onExamine = guarded([](RoomSheetRouter& r, const QString& keyword) { r.examine(keyword); });
    inputs.onTalk = guarded([](RoomSheetRouter& r, const QString& keyword, const QString& name) { r.talkTo(keyword, name); });
    inputs.onWhisper = guarded([](RoomSheetRouter& r, const QString& name) { r.whisper(name); });
    inputs.onGive = guarded([](RoomSheetRouter& r, const ScenePC& pc) { r.give(pc); });
    inputs.onBlock = guarded([](RoomSheetRouter& r, const ScenePC& pc) { r.block(pc); });
    inputs.onReport = guarded([](RoomSheetRouter& r, const ScenePC& pc) { r.report(pc); });
    // The last callback is left empty.
    PlayerActionCallbacks callbacks {inputs.onCommand, inputs.onExamine, inputs.onWhisper,
                                     inputs.onGive,    inputs.onBlock,   inputs.onReport, {}};
    inputs.peerMenu = [world, callbacks](const ScenePC& pc) -> QList<SceneMenuItem> {
        // With the world gone, the peer menu is empty.
        if (!world)
            return {};
        return playerActionSceneItems(PlayerActions::fromWorld(pc, *world, callbacks));
    };
    inputs.peerTargetToken = &targetToken;
    // The highlight is read once, when the inputs are built, and only while the coach is active.
    if (m_context.coach && m_context.coach->isActive())
        inputs.coachHighlight = m_context.coach->highlight();
    return inputs;
}
