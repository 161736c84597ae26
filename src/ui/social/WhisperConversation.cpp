/*
 * Keeps the model behind the private-message composer: which peer it shows, the draft for each
 * peer, the unread anchor, the scroll target and the tell line it sends. The constructor
 * subscribes to the world's stored values. A store of the tell threads goes through threadChanged,
 * which ignores stores that leave this peer's thread equal; any other watched value just emits
 * changed. shown and switchConversation call activateConversation, which claims the conversation
 * in the world and restores its draft, and the destructor releases the claim. send builds the
 * line, hands it to the sender, records it in the world and clears the draft.
 */
#include "ui/social/WhisperConversation.h"

#include "core/Text.h"
#include "ui/social/ChatLine.h"
#include "world/CommandProcessor.h"
#include "world/SocialNames.h"
#include "world/TellLine.h"
#include "world/WorldState.h"

#include <algorithm>

namespace {

// A line the command processor refused never left: its message shows "Not delivered".
// The message just recorded carries the newest tell number; no echo of it will come, and
// its waiting entry lapses with the echo window.
void markLastOutgoingFailed(WorldState& world, const QString& peer)
{
    // Read before the mutation so the lambda compares against one fixed number. The thread key is
    // lowercased the same way peerKey lowercases.
    const qint64 id = world.tellSeq();
    world.tellThreads.mutate([key = text::lowercased(peer), id](QMap<QString, QList<TellMessage>>& threads) {
        const auto thread = threads.find(key);
        // A peer with no thread is left alone; otherwise every message in it carrying that id is
        // marked.
        if (thread == threads.end())
            return;
        for (TellMessage& message : *thread) {
            if (message.id == id)
                message.failed = true;
        }
    });
}

} // namespace

WhisperConversation::WhisperConversation(const WhisperTarget& target, WorldState& world, Sender onSend,
                                         QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_world(&world)
    , m_onSend(std::move(onSend))
    , m_peerName(target.name)
{
    // Seeded here so that a store of the threads that leaves this peer's messages unchanged causes
    // no redraw, scroll or unread clearing.
    m_lastThread = thread();
    world.tellThreads.observeStored(this, [this](const auto&) { threadChanged(); });
    // Display names, switch offers, room occupants and friends only change what is drawn, so they
    // emit changed and nothing more.
    const auto redraw = [this](const auto&) { Q_EMIT changed(); };
    world.tellDisplayNames.observeStored(this, redraw);
    world.pendingTellSwitch.observeStored(this, redraw);
    world.otherPlayers.observeStored(this, redraw);
    world.friends.observeStored(this, redraw);
}

WhisperConversation::~WhisperConversation()
{
    // Goes through the m_active check, so a conversation that was never shown is not closed in the
    // world.
    deactivateConversation();
}

QString WhisperConversation::oneLine(const QString& text)
{
    // The cleaner group and guild chat use: a tab or other control character the
    // command processor would refuse becomes a space like a line break.
    return text::trimmedSpacesAndTabs(chatline::joined(text));
}

std::optional<QString> WhisperConversation::tellCommand(const QString& peer, const QString& text)
{
    const QString line = oneLine(text);
    if (line.isEmpty())
        return std::nullopt;
    return QStringLiteral("tell ") + tellPeerWord(peer) + QLatin1Char(' ') + line;
}

const QList<ChatPrompt>& WhisperConversation::quickPhrases()
{
    // Built once, on the first call, so tr() runs then and the texts stay in the language in use
    // at that moment.
    static const QList<ChatPrompt> phrases {
        {QStringLiteral("hi"), tr("Hi!")},
        {QStringLiteral("group"), tr("Want to group?")},
        {QStringLiteral("thanks"), tr("Thanks!")},
        {QStringLiteral("follow"), tr("Follow me!")},
    };
    return phrases;
}

QList<WhisperThreadItem> WhisperConversation::threadItems(const QList<TellMessage>& thread,
                                                          std::optional<qint64> unreadAnchor)
{
    QList<WhisperThreadItem> items;
    items.reserve(thread.size());
    for (qsizetype i = 0; i < thread.size(); ++i) {
        const TellMessage& message = thread[i];
        WhisperThreadItem item {message};
        // The divider goes only on the message whose id equals the anchor. Example for headings:
        // timestamps 0, 100 and 500 put headings on the first message (always) and on the third
        // (500 − 100 = 400 > 300); a gap of exactly 300 gives none.
        item.unreadDivider = unreadAnchor && *unreadAnchor == message.id;
        if (i == 0) {
            item.timeHeading = true;
        } else {
            const TellMessage& previous = thread[i - 1];
            item.timeHeading = message.ts - previous.ts > kHeadingQuietSeconds;
            item.spacingAbove = previous.direction == message.direction ? 4 : 12;
        }
        items.append(item);
    }
    return items;
}

QString WhisperConversation::peerKey() const
{
    return text::lowercased(m_peerName);
}

void WhisperConversation::setMessage(const QString& message)
{
    // Skipping unchanged text avoids a redundant changed signal.
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT changed();
}

void WhisperConversation::replaceMessage(const QString& message)
{
    // Emits only messageReplaced; each caller emits changed itself afterwards.
    m_message = message;
    Q_EMIT messageReplaced(message);
}

QList<TellMessage> WhisperConversation::thread() const
{
    if (!m_world)
        return {};
    // A peer with no stored thread yields an empty list.
    return m_world->tellThreads->value(peerKey());
}

std::optional<WhisperStatus> WhisperConversation::statusLine() const
{
    if (!m_world)
        return std::nullopt;
    const QString key = peerKey();
    const QList<ScenePC>& players = m_world->otherPlayers.get();
    // Presence in the room is checked first, so a peer standing here reads "In the room" whatever
    // the friends list says. A peer who is neither here nor a friend has no status line.
    if (std::any_of(players.cbegin(), players.cend(),
                    [&key](const ScenePC& player) { return text::lowercased(player.name) == key; }))
        return WhisperStatus {tr("In the room"), WhisperStatus::Tone::green};
    const std::optional<Friend> friendRecord = friendNamed(m_world->friends.get(), m_peerName);
    if (!friendRecord)
        return std::nullopt;
    if (friendRecord->online)
        return WhisperStatus {tr("Online"), WhisperStatus::Tone::green};
    return WhisperStatus {tr("Offline — messages can't be delivered"), WhisperStatus::Tone::faint};
}

std::optional<WhisperSwitchOffer> WhisperConversation::switchOffer() const
{
    if (!m_world)
        return std::nullopt;
    const std::optional<TellSwitch>& offer = m_world->pendingTellSwitch.get();
    // No offer, or an offer from the peer already shown, gives nothing. An unknown display name
    // falls back to the key.
    if (!offer || offer->peerKey == peerKey())
        return std::nullopt;
    return WhisperSwitchOffer {m_world->tellDisplayNames->value(offer->peerKey, offer->peerKey), offer->count};
}

void WhisperConversation::shown()
{
    // The stored display name for the lowercased target name wins over the name as typed.
    if (m_world)
        m_peerName = m_world->tellDisplayNames->value(text::lowercased(m_target.name), m_target.name);
    activateConversation();
}

void WhisperConversation::activateConversation()
{
    if (!m_world)
        return;
    const QString key = peerKey();
    const QList<TellMessage> messages = thread();
    // The anchor is the first of the last n incoming messages, found before the count goes.
    const qint64 unread = m_world->tellUnread->value(key, 0);
    m_unreadAnchorId.reset();
    if (unread > 0) {
        QList<qint64> incoming;
        for (const TellMessage& m : messages) {
            if (m.direction == TellMessage::Direction::incoming)
                incoming.append(m.id);
        }
        const qsizetype start = unread >= incoming.size() ? 0 : incoming.size() - unread;
        if (start < incoming.size())
            m_unreadAnchorId = incoming[start];
    }
    m_active = true;
    // The snapshot is taken here too, so threadChanged compares against what was just shown.
    m_lastThread = messages;
    // Claimed only after the anchor is found. The draft saved for this peer, or empty text, then
    // replaces the field, and the view scrolls to the newest message.
    m_world->openTellConversation(key);
    replaceMessage(m_drafts.value(key));
    m_scrollTarget = messages.isEmpty() ? std::nullopt : std::optional(messages.last().id);
    Q_EMIT changed();
}

void WhisperConversation::deactivateConversation()
{
    if (m_world && m_active)
        m_world->closeTellConversation(peerKey());
    m_active = false;
}

void WhisperConversation::switchConversation(const QString& name)
{
    // The current draft is saved under the old key before the name changes, because peerKey
    // follows m_peerName.
    m_drafts.insert(peerKey(), m_message);
    if (m_world)
        m_peerName = m_world->tellDisplayNames->value(text::lowercased(name), name);
    else
        m_peerName = name;
    activateConversation();
}

void WhisperConversation::send(const QString& text)
{
    const std::optional<QString> line = tellCommand(m_peerName, text);
    if (!line)
        return;
    // Keep what is needed: onSend may close the sheet.
    const QPointer<WhisperConversation> self(this);
    const QPointer<WorldState> world = m_world;
    const QString peer = m_peerName;
    // Every sender ends in the command processor; a line it refuses (a control
    // character in the peer's name) never leaves, and the thread says so.
    const bool delivered = CommandProcessor::accepts(*line);
    if (m_onSend)
        m_onSend(*line);
    if (world) {
        // The cleaned line is recorded rather than the raw typing, so the thread shows what was
        // sent.
        world->recordOutgoingTell(peer, oneLine(text));
        if (!delivered)
            markLastOutgoingFailed(*world, peer);
    }
    // If the sender destroyed this object, the world still got its record above, but no member is
    // touched.
    if (!self)
        return;
    // The draft is dropped under the key of the peer the line went to.
    m_drafts.remove(text::lowercased(peer));
    replaceMessage(QString());
    Q_EMIT changed();
}

void WhisperConversation::threadChanged()
{
    const QList<TellMessage> messages = thread();
    // Stores that touch only other peers' threads end here.
    if (messages == m_lastThread)
        return;
    m_lastThread = messages;
    // While the conversation is claimed, new messages count as read: this peer's unread entry is
    // removed.
    if (m_active && m_world)
        m_world->tellUnread.mutate([key = peerKey()](QMap<QString, qint64>& unread) { unread.remove(key); });
    m_scrollTarget = messages.isEmpty() ? std::nullopt : std::optional(messages.last().id);
    Q_EMIT changed();
}
