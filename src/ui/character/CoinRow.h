#pragma once

#include "connection/BankRecords.h"

#include <QWidget>

// One coin amount of a pool: a dot in the coin's colour, the amount and the coin's
// name. Read aloud as one element ("3 golds, in the bank").
class CoinRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotPx = 14;
    static constexpr int kSpacingPx = 8;
    static constexpr int kVerticalPaddingPx = 4;

    CoinRow(const CoinAmount& coin, const QString& context, QWidget* parent = nullptr);

    const CoinAmount& coin() const { return m_coin; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoinAmount m_coin;
};
