#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// One line of the conversation as a rounded bubble: the player's on the right in blue,
// the character's on the left in purple and a serif face. The text is shown plain.
class NPCChatBubble final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadiusPx = 14;
    static constexpr int kHorizontalPaddingPx = 12;
    static constexpr int kVerticalPaddingPx = 8;
    static constexpr int kMaxWidthPx = 420;

    NPCChatBubble(const QString& text, bool isPlayer, QWidget* parent = nullptr);

    QString text() const;
    bool isPlayer() const { return m_isPlayer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QColor m_fill;
    bool m_isPlayer = false;
};
