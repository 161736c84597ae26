#pragma once

#include "ui/social/WhisperTarget.h"
#include "world/ChatPrompt.h"
#include "world/SocialEvents.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class WorldState;

// One message of the thread as the composer lays it out.
struct WhisperThreadItem {
    TellMessage message;
    bool unreadDivider = false; // "UNREAD" stands above this message (and its heading)
    bool timeHeading = false;   // the first message, or one after more than 300 s of quiet
    int spacingAbove = 0;       // 0 first, 4 after the same direction, 12 after a change
};

// The peer's presence under the title.
struct WhisperStatus {
    enum class Tone { green, faint };
    QString text;
    Tone tone = Tone::green;
    friend bool operator==(const WhisperStatus&, const WhisperStatus&) = default;
};

// Another conversation that has just written while this one is shown.
struct WhisperSwitchOffer {
    QString displayName;
    qint64 count = 0;
    friend bool operator==(const WhisperSwitchOffer&, const WhisperSwitchOffer&) = default;
};

// Everything the private-message composer decides: which conversation it shows and
// claims in the world model, the unread anchor, drafts per peer, switching, the status
// line, and the tell line it sends. The composer view binds to it; tests drive it alone.
class WhisperConversation final : public QObject {
    Q_OBJECT
public:
    using Sender = std::function<void(const QString& line)>;
    static constexpr double kHeadingQuietSeconds = 300;

    WhisperConversation(const WhisperTarget& target, WorldState& world, Sender onSend, QObject* parent = nullptr);
    // Releases the conversation, as closing the sheet does.
    ~WhisperConversation() override;

    // The tell line for a peer and a typed text, or none when the text is only blanks.
    static std::optional<QString> tellCommand(const QString& peer, const QString& text);
    // Typed text as one line: every line break and control character a space, spaces
    // and tabs trimmed.
    static QString oneLine(const QString& text);
    static const QList<ChatPrompt>& quickPhrases();
    static QList<WhisperThreadItem> threadItems(const QList<TellMessage>& thread, std::optional<qint64> unreadAnchor);

    const WhisperTarget& target() const { return m_target; }
    QString peerName() const { return m_peerName; }
    QString peerKey() const;
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    std::optional<qint64> unreadAnchorId() const { return m_unreadAnchorId; }
    std::optional<qint64> scrollTarget() const { return m_scrollTarget; }
    const QMap<QString, QString>& drafts() const { return m_drafts; }

    QList<TellMessage> thread() const;
    std::optional<WhisperStatus> statusLine() const;
    // Shown only for a conversation other than this one.
    std::optional<WhisperSwitchOffer> switchOffer() const;
    bool canSend() const { return tellCommand(m_peerName, m_message).has_value(); }

    // The sheet came on screen: take the name as first written and claim the conversation.
    void shown();
    void activateConversation();
    void deactivateConversation();
    void switchConversation(const QString& name);
    void send(const QString& text);

Q_SIGNALS:
    // Anything the view draws may have changed.
    void changed();
    // The field's text was replaced by the model (send, switch).
    void messageReplaced(const QString& message);

private:
    void threadChanged();
    void replaceMessage(const QString& message);

    WhisperTarget m_target;
    QPointer<WorldState> m_world;
    Sender m_onSend;
    QString m_peerName;
    QString m_message;
    QMap<QString, QString> m_drafts;
    std::optional<qint64> m_unreadAnchorId;
    std::optional<qint64> m_scrollTarget;
    QList<TellMessage> m_lastThread;
    bool m_active = false;
};
