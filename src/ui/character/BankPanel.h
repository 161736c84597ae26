#pragma once

#include "core/Clock.h"
#include "ui/character/BankArithmetic.h"
#include "ui/kit/CardPanel.h"

#include <functional>

class BankActionArea;
class BankPanelModel;
class CoinPool;
class MUDSegmentedControl;
class QBoxLayout;
class QToolButton;
class SheetHost;
class WorldState;
struct SheetOptions;

// The bank window, the content of one sheet: the coins in the bank and in the purse, a
// deposit / withdraw / exchange picker and the action area, or the first-visit notice.
// It asks for the bank data ("balance") each time it comes into view and lights up the
// pool that a transaction's answer lands in. Decisions live in BankPanelModel; this
// widget lays them out. The game screen opens it from the bank chip or a banker:
//     BankPanel::presentIn(host, new BankPanel(&world, [&](const QString& line) {
//         commands.send(line); }));
class BankPanel final : public CardPanel {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidthPx = 560;
    static constexpr int kPoolSpacingPx = 12;
    static constexpr int kInsetPx = 12;
    static constexpr int kNoticeSpacingPx = 12;
    static constexpr int kNoticeInsetPx = 24;
    static constexpr int kNoticeSymbolPx = 40;
    static constexpr int kHeaderPaddingX = 12;
    static constexpr int kHeaderPaddingY = 8;
    static constexpr int kPreferredWidthPx = 520;

    BankPanel(WorldState* world, std::function<void(const QString& line)> onCommand, QWidget* parent = nullptr,
              Scheduler& scheduler = TimerScheduler::instance());

    BankPanelModel* model() const { return m_model; }
    CoinPool* bankPool() const { return m_bankPool; }
    CoinPool* pursePool() const { return m_pursePool; }

    // The preferred width, and the height the content asks for at it.
    QSize sizeHint() const override;

    // A fitted card, "Done" in place of the close button.
    static SheetOptions cardOptions();
    static Sheet* presentIn(SheetHost& host, BankPanel* panel);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFirstRunNotice(QWidget* parent);
    QWidget* buildMain(QWidget* parent, Scheduler& scheduler);
    void refresh();
    void arrangePools();
    void flashPool(BankFlashTarget target);

    BankPanelModel* m_model = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_notice = nullptr;
    QWidget* m_main = nullptr;
    QBoxLayout* m_pools = nullptr;
    QWidget* m_poolRule = nullptr;
    CoinPool* m_bankPool = nullptr;
    CoinPool* m_pursePool = nullptr;
    MUDSegmentedControl* m_modePicker = nullptr;
    BankActionArea* m_actions = nullptr;
    QToolButton* m_done = nullptr;
};
