#pragma once

#include "app/GameContext.h"
#include "world/OutputEntry.h"

#include <QWidget>

class CompactInputView;
class QLabel;
class QPlainTextEdit;

// Stands in for the room view until it lands, so that the game can be played in words:
// the room's title, the scrollback as plain text and the command field, whose lines go
// out as the player's commands. Like the room view, it installs the world model's
// command callback each time it is shown.
class InterimRoomView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 16;
    static constexpr int kSpacingPx = 8;
    static constexpr int kLogMarginPx = 12;
    static constexpr qreal kScrollHandleOpacity = 0.22;

    explicit InterimRoomView(const GameContext& game, QWidget* parent = nullptr);

    QString roomTitle() const;
    // The scrollback as shown, one line per entry.
    QString logText() const;
    CompactInputView* commandField() const { return m_input; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLog(const QList<OutputEntry>& entries);

    GameContext m_game;
    QLabel* m_title = nullptr;
    QPlainTextEdit* m_log = nullptr;
    CompactInputView* m_input = nullptr;
    // The newest entry on show, so a change appends only what is new.
    std::optional<qint64> m_lastShownId;
};
