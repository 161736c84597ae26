// Private tells: one thread per peer, unread counts and switch offers, and sent tells
// shown at once and later confirmed, or marked failed, by the server's answer.

#include "world/WorldState.h"

#include "core/Text.h"
#include "world/TellLine.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {
// Pending echoes older than this many seconds are dropped by expireTellEchoes; the comparison is
// strict, so an echo recorded at 100.0 still matches at 103.0 but is gone at 103.5.
constexpr double kTellEchoWindowSeconds = 3;

// Letters, digits and '_' count as part of a word, so an apostrophe or space next to a peer name
// is a word boundary.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// "ann" occurs in "ann ignores you." but not in "anna ignores you.".
bool occursAsWord(const QString& line, const QString& word)
{
    // An empty word would match at every position, so it never counts as occurring.
    if (word.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = line.indexOf(word, from);
        if (at < 0)
            return false;
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || !isWordCharacter(line[at - 1]);
        const bool endsWord = end == line.size() || !isWordCharacter(line[end]);
        if (startsWord && endsWord)
            return true;
        // The search resumes one past the rejected hit rather than after it: in "anna ann ignores
        // you.", "ann" first hits at 0, fails the end check and is then found at 5.
        from = at + 1;
    }
}

// Matching is by case-sensitive substring, so the caller must pass the line in its original case.
bool isRefusal(const QString& line)
{
    static constexpr std::array kRefusals {
        QLatin1StringView("No-one by that name here."),
        QLatin1StringView("ignores you."),
        QLatin1StringView("can't hear you"),
        QLatin1StringView("busy writing a message"),
        QLatin1StringView("You try to tell yourself something."),
    };
    return std::any_of(kRefusals.begin(), kRefusals.end(), [&line](QLatin1StringView r) { return line.contains(r); });
}
} // namespace

void WorldState::expireTellEchoes(double now)
{
    // Only echoes strictly past the window are removed; the rest keep their order, which
    // acknowledgeTell relies on.
    m_pendingTellEchoes.removeIf(
        [now](const PendingTellEcho& echo) { return now - echo.sentAt > kTellEchoWindowSeconds; });
}

void WorldState::handleTellLine(const QString& channel, const QString& html)
{
    // Lines that are not tells leave every thread and echo untouched.
    const std::optional<TellLine> line = parseTellLine(channel, html);
    if (!line)
        return;
    // Threads, unread counts, offers and display names are all keyed by this lowercased name, so
    // "Ann" and "ann" share one thread.
    const QString peerKey = text::lowercased(line->peer);
    const double now = secondsSince1970();
    // Stale echoes are dropped first so an old composer send cannot swallow a later identical tell
    // typed another way.
    expireTellEchoes(now);

    if (line->outgoing) {
        // A tell sent from the composer was recorded when it was sent.
        const QString norm = normalizedTellText(line->text);
        // The first pending echo with the same peer word and normalised text is consumed and
        // nothing is appended, because recordOutgoingTell already added the message.
        for (qsizetype i = 0; i < m_pendingTellEchoes.size(); ++i) {
            if (m_pendingTellEchoes[i].peerKey == peerKey && m_pendingTellEchoes[i].normalisedText == norm) {
                m_pendingTellEchoes.removeAt(i);
                return;
            }
        }
        // An outgoing tell with no matching echo, such as one past the window, becomes a new
        // message of its own.
        ++m_tellSeq;
        appendTellMessage(TellMessage {m_tellSeq, TellMessage::Direction::outgoing, line->text, now, false}, peerKey,
                          line->peer);
        return;
    }

    ++m_tellSeq;
    appendTellMessage(TellMessage {m_tellSeq, TellMessage::Direction::incoming, line->text, now, false}, peerKey,
                      line->peer);
    // The open conversation already shows the message, so it gets no unread count, offer or toast.
    if (m_activeTellPeer == peerKey)
        return;
    tellUnread.mutate([&peerKey](QMap<QString, qint64>& unread) { ++unread[peerKey]; });
    // With another conversation open, a switch offer is made; its count grows only for the same
    // peer: an offer {bob, 2} becomes {bob, 3} on a tell from bob, and {cy, 1} on one from cy.
    if (m_activeTellPeer) {
        const std::optional<TellSwitch>& offer = pendingTellSwitch.get();
        const qint64 count = offer && offer->peerKey == peerKey ? offer->count + 1 : 1;
        pendingTellSwitch = TellSwitch {peerKey, count};
        return;
    }
    // No conversation is open, so a toast is shown under the name first recorded for the peer.
    showTellToast(peerKey, tellDisplayNames->value(peerKey, line->peer), line->text);
}

void WorldState::appendTellMessage(const TellMessage& message, const QString& peerKey, const QString& displayName)
{
    // The name as first written stays.
    if (!tellDisplayNames->contains(peerKey))
        tellDisplayNames.mutate([&](QMap<QString, QString>& names) { names.insert(peerKey, displayName); });
    tellThreads.mutate([&](QMap<QString, QList<TellMessage>>& threads) {
        QList<TellMessage>& thread = threads[peerKey];
        thread.append(message);
        // Only the newest kMaxTellsPerPeer messages of a thread are kept; older ones are removed
        // from its front.
        if (thread.size() > kMaxTellsPerPeer)
            thread.remove(0, thread.size() - kMaxTellsPerPeer);
    });
    if (tellThreads->size() <= kMaxTellPeers)
        return;

    // Too many peers: the one whose last message is oldest goes. On a tie another peer
    // goes, never the one just written to, or tells of one instant would pass the cap.
    QString stalest;
    double stalestTs = 0;
    bool found = false;
    for (auto it = tellThreads->cbegin(); it != tellThreads->cend(); ++it) {
        // An empty thread counts as time 0, so it is the first to be evicted.
        const double ts = it->isEmpty() ? 0 : it->last().ts;
        // A tie replaces the pick only while the pick is the peer just written to, so among
        // equally old threads another peer is chosen.
        if (!found || ts < stalestTs || (ts == stalestTs && stalest == peerKey)) {
            stalest = it.key();
            stalestTs = ts;
            found = true;
        }
    }
    // If the peer just written to is still the pick, no thread is removed.
    if (stalest == peerKey)
        return;
    // The evicted peer is removed from all three maps so no display name or unread count outlives
    // its thread.
    tellThreads.mutate([&stalest](QMap<QString, QList<TellMessage>>& threads) { threads.remove(stalest); });
    tellDisplayNames.mutate([&stalest](QMap<QString, QString>& names) { names.remove(stalest); });
    tellUnread.mutate([&stalest](QMap<QString, qint64>& unread) { unread.remove(stalest); });
}

void WorldState::recordOutgoingTell(const QString& name, const QString& text)
{
    const QString peerKey = text::lowercased(name);
    ++m_tellSeq;
    // The id is kept in the echo so acknowledgeTell can find this exact message after later tells
    // advance the sequence.
    const qint64 id = m_tellSeq;
    appendTellMessage(TellMessage {id, TellMessage::Direction::outgoing, text, secondsSince1970(), false}, peerKey,
                      name);
    // The line addresses only the last word of a multi-word name, and the server's echo
    // names that word; the message itself stays in the conversation the player is in.
    m_pendingTellEchoes.append(
        PendingTellEcho {text::lowercased(tellPeerWord(name)), normalizedTellText(text), secondsSince1970(), id, peerKey});
}

void WorldState::acknowledgeTell(const QString& line)
{
    // The cheap empty check comes before reading the clock.
    if (m_pendingTellEchoes.isEmpty())
        return;
    expireTellEchoes(secondsSince1970());
    if (m_pendingTellEchoes.isEmpty())
        return;
    const QString trimmed = text::trimmed(line);
    // "Ok." confirms the oldest waiting tell, on the assumption that answers come back in send
    // order.
    if (trimmed == QLatin1StringView("Ok.")) {
        m_pendingTellEchoes.removeFirst();
        return;
    }
    // Any other line leaves the echoes waiting until they expire.
    if (!isRefusal(trimmed))
        return;

    // The refusal is charged to the peer it names, else to the oldest tell waiting.
    const QString lowered = text::lowercased(trimmed);
    // Index 0, the oldest echo, is the fallback when no pending peer word appears in the refusal.
    qsizetype chosen = 0;
    for (qsizetype i = 0; i < m_pendingTellEchoes.size(); ++i) {
        if (occursAsWord(lowered, m_pendingTellEchoes[i].peerKey)) {
            chosen = i;
            break;
        }
    }
    // The echo is removed even when its message has since been trimmed or its thread evicted.
    const PendingTellEcho echo = m_pendingTellEchoes.takeAt(chosen);
    const auto thread = tellThreads->constFind(echo.threadKey);
    if (thread == tellThreads->cend())
        return;
    const auto message = std::find_if(thread->cbegin(), thread->cend(),
                                      [&echo](const TellMessage& m) { return m.id == echo.messageId; });
    if (message == thread->cend())
        return;
    // The index comes from the read-only view; the bounds check inside mutate guards against the
    // list having changed.
    const qsizetype index = std::distance(thread->cbegin(), message);
    tellThreads.mutate([&echo, index](QMap<QString, QList<TellMessage>>& threads) {
        QList<TellMessage>& messages = threads[echo.threadKey];
        if (index < messages.size())
            messages[index].failed = true;
    });
}

void WorldState::openTellConversation(const QString& peerKey)
{
    const QString key = text::lowercased(peerKey);
    // Opening a conversation clears both the switch offer and this peer's unread count.
    m_activeTellPeer = key;
    pendingTellSwitch = std::nullopt;
    tellUnread.mutate([&key](QMap<QString, qint64>& unread) { unread.remove(key); });
}

void WorldState::closeTellConversation(const QString& peerKey)
{
    // Closing a conversation that is not the active one does nothing.
    if (m_activeTellPeer == text::lowercased(peerKey))
        m_activeTellPeer.reset();
}

QList<TellConversation> WorldState::tellConversations() const
{
    QList<TellConversation> rows;
    for (auto it = tellThreads->cbegin(); it != tellThreads->cend(); ++it) {
        if (it->isEmpty())
            continue;
        // Empty threads are skipped; a missing display name falls back to the key and a missing
        // unread count to 0.
        rows.append(TellConversation {it.key(), tellDisplayNames->value(it.key(), it.key()), it->last(),
                                      tellUnread->value(it.key(), 0)});
    }
    // Newest first; messages with the same timestamp are ordered by the higher sequence id.
    std::sort(rows.begin(), rows.end(), [](const TellConversation& a, const TellConversation& b) {
        if (a.lastMessage.ts != b.lastMessage.ts)
            return a.lastMessage.ts > b.lastMessage.ts;
        return a.lastMessage.id > b.lastMessage.id;
    });
    return rows;
}

qint64 WorldState::unreadTellCount() const
{
    qint64 total = 0;
    for (const qint64 count : tellUnread.get()) {
        // The total saturates at the qint64 maximum instead of overflowing.
        if (!text::addChecked(total, count, total))
            return std::numeric_limits<qint64>::max();
    }
    return total;
}
