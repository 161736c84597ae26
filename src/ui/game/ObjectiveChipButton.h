#pragma once

#include "ui/game/GameScreenRules.h"
#include "ui/kit/TighteningRow.h"

#include <QAbstractButton>

// The gold-washed row that names what the player is working on (a quest, the daily
// objective, or just "Quests") and opens the quest log.
class ObjectiveChipButton final : public QAbstractButton, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kPaddingX = 12;
    static constexpr int kPaddingY = 8;
    static constexpr int kSymbolPx = 13;

    explicit ObjectiveChipButton(QWidget* parent = nullptr);

    void setContent(const gamescreen::ObjectiveChip& content);
    const gamescreen::ObjectiveChip& content() const { return m_content; }

    QSize sizeHint() const override;

    // Short of room, the chip gives up part of its padding above and below.
    static constexpr int kTightPaddingY = 2;
    int tighteningPx() const override { return 2 * (kPaddingY - kTightPaddingY); }
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gamescreen::ObjectiveChip m_content;
    int m_givenPx = 0;
};
