#pragma once

#include "generated/GeneratedContentClient.h"
#include "generated/GeneratedRecords.h"
#include "world/ChatPrompt.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

// The character the player talks to, with the context sent along with every line.
struct NPCChatTarget {
    QUuid id = QUuid::createUuid();
    QString keyword;
    // As the game writes it, often lower case.
    QString name;
    std::optional<QString> description;
    QStringList roles;
    std::optional<QString> roomTitle;
    std::optional<QString> roomDescription;
    std::optional<QString> playerContext;
    QStringList roomEntities;
    QList<ActionableTarget> actionableTargets;
    std::optional<QuestOffer> npcQuest;
};

// One line of the conversation. A placeholder stands for a reply that never came.
struct NPCChatLine {
    QUuid id;
    bool isPlayer = false;
    QString text;
    bool isPlaceholder = false;
    std::optional<NPCHint> hint;
};

// The decisions of a conversation with one character: what a send does and sends, the
// history it carries, how a reply or its absence becomes a line, which prompt chips are
// offered and the texts the sheet shows. The sheet binds it and draws. One request is in
// flight at a time; questions asked meanwhile wait their turn, each sent as its own line
// once the answer before it is in. Questions still waiting when the conversation closes
// are the player's: the presenter hands them to the next conversation with the same
// character, where they wait for the player's next question and follow it.
class NPCChatConversation final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMessageLength = 500;
    static constexpr int kMaxHistory = 12;
    // Questions beyond these stay with the player (in the field) until one has gone.
    static constexpr int kMaxWaiting = 5;

    // Makes the service client on the first send; the conversation owns it.
    using ClientFactory = std::function<GeneratedContentClient*(QObject* parent)>;

    NPCChatConversation(NPCChatTarget target, ClientFactory clientFactory, QObject* parent = nullptr);
    static ClientFactory clientForHost(const QString& host, Scheduler& scheduler);

    const NPCChatTarget& target() const { return m_target; }
    const QList<NPCChatLine>& lines() const { return m_lines; }
    bool isSending() const { return m_sending; }
    // The questions asked while an answer is awaited, oldest first.
    const QStringList& waiting() const { return m_waiting; }
    bool hasClient() const { return m_client != nullptr; }

    // Starts one exchange; false (and nothing changes) for empty text or while sending.
    bool send(const QString& text);
    // Sends the question now, or after the questions already waiting once the awaited
    // answer is in; false (and nothing changes) for empty text or a full queue.
    bool ask(const QString& text);
    // The outcome of the service call; nullopt for a failure.
    void applyReply(const std::optional<NPCTalkResult>& result);
    // Questions given back from an earlier conversation: they wait (the first
    // kMaxWaiting of them) until the next question goes, then follow it in turn.
    void holdBack(const QStringList& questions);
    // The waiting questions, which will not go now: the conversation is closing.
    QStringList takeWaiting();

    // The chips to offer, or none (no chip row).
    std::optional<QList<ChatPrompt>> suggestedPrompts() const;
    // Whether the field's text would start a send.
    bool canSubmit(const QString& text) const;
    // Whether the field's text would be taken, now or to wait its turn.
    bool canAsk(const QString& text) const;

    QString capitalisedName() const;
    QString title() const { return capitalisedName(); }
    QString openingLine() const;
    QString emptyStateLine() const;
    QString inputPlaceholder() const;
    QString noReplyLine() const;
    // What the sheet shows of the waiting questions; empty when none waits.
    QString waitingLine() const;
    // What a screen reader hears as a question starts to wait, as one is refused for a
    // full queue, and as the conversation closes with `count` questions not sent.
    static QString waitingAnnouncement(const QString& question);
    static QString refusedAnnouncement();
    QString notSentAnnouncement(qsizetype count) const;

    static QString hintSymbol(const QString& kind);
    // A "look" hint leads only to one of the request's own look targets; others pass.
    static bool isFollowableHint(const NPCHint& hint, const QList<ActionableTarget>& targets);

    // The trimmed text a send would carry, cut to kMaxMessageLength characters.
    static QString preparedMessage(const QString& text);
    // Whether `text` holds something to send, once sending is allowed.
    static bool hasMessage(const QString& text);
    // The earlier real lines sent as history, oldest first.
    static QList<ChatTurn> historyOf(const QList<NPCChatLine>& lines);

Q_SIGNALS:
    void changed();

private:
    NPCTalkRequest requestFor(const QString& message, QList<ChatTurn> history) const;

    NPCChatTarget m_target;
    ClientFactory m_clientFactory;
    QPointer<GeneratedContentClient> m_client;
    QList<NPCChatLine> m_lines;
    QStringList m_waiting;
    bool m_sending = false;
};
