/*
 * Runs one conversation as state held in m_lines, m_waiting and m_sending. send() appends the
 * player's line, marks sending and calls the client's talk(). applyReply() appends the character's
 * line or a placeholder, clears sending and then sends the oldest waiting question. When idle,
 * ask() goes straight to send(); while a reply is awaited, it queues up to kMaxWaiting questions.
 * The other methods derive history, prompt chips and the sheet's texts from that state, and each
 * change emits changed().
 */
#include "generated/NPCChatConversation.h"

#include "core/Text.h"
#include "generated/ChatPrompts.h"

#include <QSet>

#include <utility>

NPCChatConversation::NPCChatConversation(NPCChatTarget target, ClientFactory clientFactory, QObject* parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_clientFactory(std::move(clientFactory))
{
}

NPCChatConversation::ClientFactory NPCChatConversation::clientForHost(const QString& host, Scheduler& scheduler)
{
    // The factory captures the scheduler by reference, so that scheduler must outlive every
    // conversation built with it.
    return [host, &scheduler](QObject* parent) { return new GeneratedContentClient(host, scheduler, parent); };
}

// Length is counted in grapheme clusters, so a cut never splits a character; a 501-grapheme
// message keeps its first 500.
QString NPCChatConversation::preparedMessage(const QString& text)
{
    const QString trimmed = text::trimmed(text);
    const QList<QString> characters = text::graphemes(trimmed);
    if (characters.size() <= kMaxMessageLength)
        return trimmed;
    return characters.mid(0, kMaxMessageLength).join(QString());
}

QList<ChatTurn> NPCChatConversation::historyOf(const QList<NPCChatLine>& lines)
{
    QList<ChatTurn> turns;
    for (const NPCChatLine& line : lines) {
        // Placeholder lines are left out, so a failed reply never appears as something the
        // character said.
        if (!line.isPlaceholder)
            turns.append({line.isPlayer ? QStringLiteral("player") : QStringLiteral("npc"), line.text});
    }
    // Keeps the last kMaxHistory turns: with 15 real lines, turns 3 to 14 remain.
    return turns.mid(std::max<qsizetype>(0, turns.size() - kMaxHistory));
}

bool NPCChatConversation::hasMessage(const QString& text)
{
    return !text::trimmed(text).isEmpty();
}

bool NPCChatConversation::canSubmit(const QString& text) const
{
    return !m_sending && hasMessage(text);
}

bool NPCChatConversation::canAsk(const QString& text) const
{
    return hasMessage(text) && (!m_sending || m_waiting.size() < kMaxWaiting);
}

bool NPCChatConversation::ask(const QString& text)
{
    if (!m_sending)
        return send(text);
    const QString message = preparedMessage(text);
    if (message.isEmpty() || m_waiting.size() >= kMaxWaiting)
        return false;
    m_waiting.append(message);
    Q_EMIT changed();
    return true;
}

bool NPCChatConversation::send(const QString& text)
{
    const QString message = preparedMessage(text);
    if (message.isEmpty() || m_sending)
        return false;
    // History is taken before the new player line is appended, so the request never carries its
    // own message as a turn.
    QList<ChatTurn> history = historyOf(m_lines);
    m_lines.append({QUuid::createUuid(), true, message, false, std::nullopt});
    m_sending = true;
    // The client is made on the first send and parented to this conversation; if it is destroyed,
    // the QPointer turns null and the next send makes a new one.
    if (!m_client && m_clientFactory)
        m_client = m_clientFactory(this);
    Q_EMIT changed();
    const NPCTalkRequest request = requestFor(message, std::move(history));
    // Without a client the exchange fails at once through applyReply(std::nullopt), which adds the
    // placeholder line.
    if (!m_client) {
        applyReply(std::nullopt);
        return true;
    }
    m_client->talk(request, this, [this](std::optional<NPCTalkResult> result) { applyReply(result); });
    return true;
}

void NPCChatConversation::applyReply(const std::optional<NPCTalkResult>& result)
{
    // An empty reply counts as no answer and becomes the placeholder "says nothing" line, with no
    // hint.
    if (result && !result->reply.isEmpty())
        m_lines.append({QUuid::createUuid(), false, result->reply, false, result->hint});
    else
        m_lines.append({QUuid::createUuid(), false, noReplyLine(), true, std::nullopt});
    m_sending = false;
    Q_EMIT changed();
    // The next question goes with this answer in its history. Without a client the reply
    // comes back at once, so the queue empties in turn, never deeper than its bound.
    if (!m_sending && !m_waiting.isEmpty())
        send(m_waiting.takeFirst());
}

// Returned questions go ahead of those already waiting, and the list is cut to kMaxWaiting; e.g. 4
// kept plus 3 waiting leaves the 4 and the first waiting one. Blank questions are dropped.
void NPCChatConversation::holdBack(const QStringList& questions)
{
    QStringList kept;
    for (const QString& question : questions) {
        const QString message = preparedMessage(question);
        if (!message.isEmpty() && kept.size() < kMaxWaiting)
            kept << message;
    }
    if (kept.isEmpty())
        return;
    m_waiting = (kept + m_waiting).mid(0, kMaxWaiting);
    Q_EMIT changed();
}

QStringList NPCChatConversation::takeWaiting()
{
    // The queue is emptied in one step, so a later applyReply() has nothing left to send.
    const QStringList questions = std::exchange(m_waiting, {});
    if (!questions.isEmpty())
        Q_EMIT changed();
    return questions;
}

std::optional<QList<ChatPrompt>> NPCChatConversation::suggestedPrompts() const
{
    const bool offersQuest = m_target.npcQuest.has_value();
    // No chips while a request is in flight or questions wait, nor when the last line is the
    // player's.
    if (m_sending || !m_waiting.isEmpty())
        return std::nullopt;
    if (m_lines.isEmpty())
        return chatprompts::openingPrompts(m_target.roles, offersQuest);
    if (m_lines.last().isPlayer)
        return std::nullopt;
    // The texts the player already sent go to followUpPrompts as the asked set; the last flag is
    // true when the latest reply was real, not a placeholder.
    QSet<QString> asked;
    for (const NPCChatLine& line : m_lines) {
        if (line.isPlayer)
            asked.insert(line.text);
    }
    return chatprompts::followUpPrompts(m_target.roles, offersQuest, asked, !m_lines.last().isPlaceholder);
}

QString NPCChatConversation::capitalisedName() const
{
    if (m_target.name.isEmpty())
        return {};
    // Only the first grapheme is upper-cased and the rest is kept from the original name, e.g.
    // "old man" becomes "Old man".
    const QList<QString> characters = text::graphemes(m_target.name);
    return characters.first().toUpper() + m_target.name.mid(characters.first().size());
}

QString NPCChatConversation::openingLine() const
{
    return tr("You approach %1.").arg(m_target.name);
}

QString NPCChatConversation::emptyStateLine() const
{
    return tr("Ask %1 anything — or tap a suggestion below.").arg(m_target.name);
}

QString NPCChatConversation::inputPlaceholder() const
{
    return tr("Say something to %1…").arg(m_target.name);
}

QString NPCChatConversation::noReplyLine() const
{
    return tr("%1 says nothing.").arg(capitalisedName());
}

QString NPCChatConversation::waitingLine() const
{
    if (m_waiting.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& question : m_waiting)
        quoted << tr("“%1”").arg(question);
    return tr("Waiting to ask: %1").arg(quoted.join(QStringLiteral(" · ")));
}

QString NPCChatConversation::waitingAnnouncement(const QString& question)
{
    return tr("Waiting to ask: %1").arg(question);
}

QString NPCChatConversation::refusedAnnouncement()
{
    return tr("Not taken: %1 questions are waiting already. Yours stays in the field until one has gone.")
        .arg(kMaxWaiting);
}

QString NPCChatConversation::notSentAnnouncement(qsizetype count) const
{
    // Exactly one question gets the singular wording; any other count, including zero, gets the
    // plural.
    if (count == 1)
        return tr("1 question not sent. It waits for you when you talk to %1 again.").arg(capitalisedName());
    return tr("%1 questions not sent. They wait for you when you talk to %2 again.").arg(count).arg(capitalisedName());
}

QString NPCChatConversation::hintSymbol(const QString& kind)
{
    if (kind == QLatin1String("go"))
        return QStringLiteral("figure.walk");
    if (kind == QLatin1String("look"))
        return QStringLiteral("eye");
    if (kind == QLatin1String("quest"))
        return QStringLiteral("scroll");
    return QStringLiteral("arrow.right");
}

bool NPCChatConversation::isFollowableHint(const NPCHint& hint, const QList<ActionableTarget>& targets)
{
    // Only look hints are checked. One passes when some target of kind "look" has exactly the same
    // target string; go, quest and other kinds always pass.
    if (hint.kind != QLatin1String("look"))
        return true;
    return std::any_of(targets.cbegin(), targets.cend(), [&hint](const ActionableTarget& target) {
        return target.kind == QLatin1String("look") && target.target == hint.target;
    });
}

NPCTalkRequest NPCChatConversation::requestFor(const QString& message, QList<ChatTurn> history) const
{
    NPCTalkRequest request;
    request.npcKeyword = m_target.keyword;
    request.npcName = m_target.name;
    request.npcDescription = m_target.description;
    request.npcRoles = m_target.roles;
    request.playerMessage = message;
    request.roomTitle = m_target.roomTitle;
    request.roomDescription = m_target.roomDescription;
    request.history = std::move(history);
    request.playerContext = m_target.playerContext;
    request.roomEntities = m_target.roomEntities;
    request.actionableTargets = m_target.actionableTargets;
    request.npcQuest = m_target.npcQuest;
    return request;
}
