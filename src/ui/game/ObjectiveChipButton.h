#pragma once

#include "ui/game/GameScreenRules.h"

#include <QAbstractButton>

// The gold-washed row that names what the player is working on (a quest, the daily
// objective, or just "Quests") and opens the quest log.
class ObjectiveChipButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kPaddingX = 12;
    static constexpr int kPaddingY = 8;
    static constexpr int kSymbolPx = 13;

    explicit ObjectiveChipButton(QWidget* parent = nullptr);

    void setContent(const gamescreen::ObjectiveChip& content);
    const gamescreen::ObjectiveChip& content() const { return m_content; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gamescreen::ObjectiveChip m_content;
};
