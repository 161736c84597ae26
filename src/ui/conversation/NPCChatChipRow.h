/*
 * Declares the prompt chip row. setPrompts replaces the chips, prompts() returns the last list
 * given, and promptTapped reports the prompt of the chip that was clicked.
 */
#pragma once

#include "world/ChatPrompt.h"

#include <QList>
#include <QScrollArea>

class QHBoxLayout;

// One horizontally scrolling row of prompt chips; a tap hands the prompt on.
class NPCChatChipRow final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kSidePaddingPx = 10;
    static constexpr int kVerticalPaddingPx = 6;

    explicit NPCChatChipRow(QWidget* parent = nullptr);

    void setPrompts(const QList<ChatPrompt>& prompts);
    const QList<ChatPrompt>& prompts() const { return m_prompts; }

Q_SIGNALS:
    // Carries the copy of the prompt captured when its chip was made.
    void promptTapped(const ChatPrompt& prompt);

private:
    QList<ChatPrompt> m_prompts;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
