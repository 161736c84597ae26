#pragma once

#include "world/ChatPrompt.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class Sheet;
class SheetHost;

// A small sheet for a quick word to the group: four ready-made phrases sent with one tap
// and a field for a free message. It builds the "tell group" line, hands it to onSend and
// closes; it sends nothing itself and reads no world state.
class GroupChatComposer final : public QWidget {
    Q_OBJECT
public:
    using OnSend = std::function<void(const QString& line)>;

    static constexpr int kSpacingPx = 12;
    static constexpr int kInsetPx = 12;
    static constexpr int kPhraseSpacingPx = 8;
    static constexpr int kPhraseMinHeightPx = 44;
    static constexpr int kPhraseRadiusPx = 12;
    static constexpr int kPhraseSymbolPx = 12;
    static constexpr int kSendSymbolPx = 18;
    static constexpr int kSendSidePx = 44;
    static constexpr qreal kPhraseFillOpacity = 0.12;

    explicit GroupChatComposer(OnSend onSend, QWidget* parent = nullptr);

    // The ready-made phrases, in the order shown.
    static const QList<ChatPrompt>& quickPhrases();
    // Shows a new, empty composer as a sheet of `host`.
    static Sheet* present(SheetHost& host, OnSend onSend);

    void send();
    void sendPhrase(const ChatPrompt& phrase);

private:
    QWidget* buildPhrase(const ChatPrompt& phrase);
    void refreshSend();
    void handOn(const QString& line);

    OnSend m_onSend;
    QLineEdit* m_message = nullptr;
    QToolButton* m_send = nullptr;
};
