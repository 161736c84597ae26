#pragma once

#include "connection/BankRecords.h"
#include "core/Clock.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class Tween;

// A titled list of coin amounts (the bank's or the purse's) with a summary line. Until
// the bank data arrives it shows two placeholder bars; with no coins, its empty text.
// When a transaction's answer lands in it, pulse() lights it green and fades it out.
class CoinPool final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 4;
    static constexpr int kInsetPx = 4;
    static constexpr int kCornerRadiusPx = 6;
    static constexpr int kPlaceholderHeightPx = 20;
    static constexpr int kPlaceholderRadiusPx = 3;
    static constexpr qreal kFlashOpacity = 0.22;

    struct Texts {
        QString title;
        // The pool's identifier.
        QString idPrefix;
        QString emptyText;
        // Appended to every row's spoken label.
        QString context;
    };

    explicit CoinPool(const Texts& texts, QWidget* parent = nullptr,
                      Scheduler& scheduler = TimerScheduler::instance());

    // No coins at all (rather than an empty list) means the data has not arrived.
    void setCoins(const std::optional<QList<CoinAmount>>& coins);
    bool isLoading() const { return !m_coins.has_value(); }
    QString summaryText() const;

    // Rises over 0.12 s, holds, and fades over 0.45 s from 0.25 s on.
    void pulse();
    // How lit the pool is: 0 at rest, 1 at the height of a pulse.
    qreal glow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    Texts m_texts;
    Scheduler& m_scheduler;
    std::optional<QList<CoinAmount>> m_coins;
    QVBoxLayout* m_body = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_empty = nullptr;
    QList<QWidget*> m_shown;
    Tween* m_glow = nullptr;
    TaskHandle m_fade;
};
