#pragma once

#include "core/Clock.h"
#include "generated/NPCChatConversation.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ElidedLabel;
class NPCChatChipRow;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class RoundIconButton;
class Sheet;
class SheetHost;
struct SheetOptions;

// The sheet in which the player talks freely with one character: the conversation,
// prompt chips, hint chips and the input row. Its decisions live in
// NPCChatConversation; this widget binds them and draws. Closing it mid-request is
// safe: the request dies with the conversation. The field keeps the keyboard for the
// whole conversation: a question sent while an answer is awaited leaves the field, waits
// its turn under a caption by the field and goes, as its own line, once the answers
// before it are in. Each line the character says is told to screen readers, since
// nothing moves the focus to it, and so is each question that starts to wait or is
// refused for a full queue. Closing with questions still waiting says how many were not
// sent and hands them to the presenter, which gives them back to the next conversation
// with the same character: the first in the field, the rest waiting behind it.
class NPCChatSheet final : public QWidget {
    Q_OBJECT
public:
    using HintHandler = std::function<void(const NPCHint& hint)>;
    // Where the questions not sent go as the sheet closes (none when all went), with the
    // words a screen reader was told of them (none when it was not told).
    using UnsentHandler = std::function<void(const QStringList& questions, const QString& notice)>;

    NPCChatSheet(NPCChatTarget target, NPCChatConversation::ClientFactory clientFactory, HintHandler onHint,
        QWidget* parent = nullptr);

    // Opens a conversation with `target` in the host; the service is reached on `host`.
    // `givenBack` are the questions an earlier conversation with the character did not
    // send; `onUnsent` receives this one's as it closes.
    static Sheet* present(SheetHost* sheetHost, NPCChatTarget target, const QString& host, HintHandler onHint,
        Scheduler& scheduler = TimerScheduler::instance(), const QStringList& givenBack = {},
        UnsentHandler onUnsent = {});
    static Sheet* present(SheetHost* sheetHost, NPCChatTarget target, NPCChatConversation::ClientFactory clientFactory,
        HintHandler onHint, const QStringList& givenBack = {}, UnsentHandler onUnsent = {});

    // How the card of a conversation titled `title` is presented.
    static SheetOptions sheetOptions(const QString& title);

    NPCChatConversation* conversation() const { return m_conversation; }

    // Asks the field's text; the field is cleared when the question was taken, to go now
    // or to wait its turn.
    void submitInput();
    // Questions not sent by an earlier conversation: the first goes in the field, the
    // rest wait to follow it.
    void giveBack(const QStringList& questions);
    // The questions the player asked that have not gone: a given-back one still in the
    // field, then those waiting.
    QStringList unsentQuestions() const;
    // The sheet closes: says how many questions were not sent (when `tell`, into `told`)
    // and returns them.
    QStringList settleOnClose(bool tell, QString* told = nullptr);

private:
    void buildConversationArea(QVBoxLayout* column);
    void buildInputRow(QVBoxLayout* column);
    void sync();
    void appendLine(const NPCChatLine& line);
    QWidget* bubbleRow(QWidget* bubble, bool isPlayer);
    void updateInputState();
    void scrollToEnd();
    void onHintTapped(const NPCHint& hint);
    void onPromptTapped(const ChatPrompt& prompt);
    void keepKeysInField();

    NPCChatConversation* m_conversation = nullptr;
    HintHandler m_onHint;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QLabel* m_emptyState = nullptr;
    QWidget* m_typing = nullptr;
    NPCChatChipRow* m_chips = nullptr;
    QLineEdit* m_input = nullptr;
    RoundIconButton* m_send = nullptr;
    QWidget* m_waitingRow = nullptr;
    ElidedLabel* m_waiting = nullptr;
    int m_shownLines = 0;
    // A given-back question the field holds until the player sends or changes it.
    QString m_givenBackInField;
    // A refusal for a full queue is said once, until a place frees.
    bool m_refusalTold = false;
    // Closed: an answer still on its way is said to no one.
    bool m_closed = false;
    // The conversation keeps its newest line in view until the player scrolls away: the
    // rows of a new line settle over more than one layout pass.
    bool m_followsEnd = false;
};
