/*
 * Tests the bank panel end to end through a fixture that builds a fake scheduler, temporary
 * settings, a world state and a panel whose send callback records each outgoing command line. Each
 * test drives the panel the way a player would, clicking named child widgets or picking menu
 * values, then checks visible text, visibility, accessible names, the model's selection and the
 * recorded commands. Assigning to world.bankState gives the panel new bank data, which ends or
 * prolongs the wait that a confirm starts. Advancing the fake scheduler moves the result glow
 * through its timeline in fixed steps. The screenshot helper settles layouts and fits the height
 * before each picture.
 */
#include "ui/character/BankPanel.h"

#include "BankCases.h"
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/character/AmountStepper.h"
#include "ui/character/BankPanelModel.h"
#include "ui/character/CoinPool.h"
#include "ui/character/FittedText.h"
#include "ui/character/MenuPickerButton.h"
#include "ui/character/PanelButton.h"
#include "ui/character/SymbolButton.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "world/WorldState.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace bankcases;
using namespace std::chrono_literals;

// Starting height for the fixture's panel; shoot() later resizes to the height the content asks
// for.
constexpr int kPanelHeightPx = 460;

namespace {

// Members are initialised in declaration order: world needs the scheduler and settings built above
// it, and the panel needs &world and the scheduler. Reordering these members would hand
// uninitialised objects to the constructors.
struct BankFixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    // Every command line the panel sends, in order, so tests can compare the whole sequence.
    QStringList sent;
    // The lambda captures this, so each line the panel sends is appended to the fixture's own
    // list.
    BankPanel panel {&world, [this](const QString& line) { sent << line; }, nullptr, scheduler};

    // Defaults to the standard bank data; passing std::nullopt builds a panel that has no data
    // yet.
    explicit BankFixture(const std::optional<BankState>& state = standard())
    {
        // Set before show() so the first layout already sees this data.
        world.bankState = state;
        panel.resize(BankPanel::kPreferredWidthPx, kPanelHeightPx);
        // Controls take clicks only once laid out on screen; showing asks for the balance.
        panel.show();
        // Drops the "balance" request that showing sends, so each test sees only commands caused
        // by its own steps.
        sent.clear();
    }

    BankPanelModel& model() { return *panel.model(); }

    // Searches by object name through all descendants and returns nullptr when no child of type T
    // has that name.
    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        return panel.findChild<T*>(identifier);
    }
    // isVisibleTo(&panel) judges visibility relative to the panel, so a child hidden inside a
    // hidden parent counts as not shown.
    bool shows(const QString& identifier) const
    {
        const QWidget* widget = child(identifier);
        return widget && widget->isVisibleTo(&panel);
    }
    QString text(const QString& identifier) const
    {
        if (const auto* label = child<QLabel>(identifier))
            return label->text();
        if (const auto* fitted = child<FittedText>(identifier))
            return fitted->text();
        return QStringLiteral("<none>");
    }
    QString amount() const { return text(QStringLiteral("bank_amount")); }
    // The player clicks what the window shows: layouts settle first, as between events.
    void click(const QString& identifier)
    {
        QCoreApplication::processEvents();
        QTest::mouseClick(child(identifier), Qt::LeftButton);
    }
    void chooseMode(BankMode mode)
    {
        click(QStringLiteral("bank_mode_") + BankArithmetic::modeKey(mode));
    }
    // Sets the value through the picker directly, without opening its menu.
    void pick(const QString& picker, const QString& value) { child<MenuPickerButton>(picker)->pick(value); }
    QString face(const QString& picker) const { return child<MenuPickerButton>(picker)->face(); }
    QString confirmLabel() const { return child<PanelButton>(QStringLiteral("bank_confirm"))->text(); }
};

// Lets nested layouts take in rows added since the last turn of the event loop.
void settle()
{
    QCoreApplication::processEvents();
}

// A picture at the panel's width and the height its content asks for, as a fitted card.
void shoot(QWidget* panel, const QString& state)
{
    settle();
    // Fits the height to sizeHint, then settles again so the layout reflects the new size before
    // the picture is taken.
    panel->resize(panel->width(), panel->sizeHint().height());
    settle();
    screentest::writeScreenshot(panel, QStringLiteral("bank"), state);
}

// Differs from standard() in the first purse and balance coins, so assigning it counts as a change
// that ends a pending wait.
BankState afterDeposit()
{
    BankState state = standard();
    state.purse[0].amount = 1;
    state.balance[0].amount = 12;
    return state;
}

} // namespace

class TestBankPanel final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void asksForTheBalanceEachTimeItComesIntoView();
    void waitsForDataWithPlaceholders();
    void firstVisitShowsOnlyTheNotice();
    void emptySources_data();
    void emptySources();
    void actionAreaFollowsTheMode();
    void poolsStackBelowTheirWidth();
    void stepperStaysWithinTheCoinsHeld();
    void largestPurseSteps();
    void depositAllPreviewsEverything();
    void pickersReset();
    void singleSourceCoinIsALabel();
    void sourceMenuListsTheCoins();
    void confirmSends_data();
    void confirmSends();
    void confirmWithoutACoinDoesNothing();
    void exchangeWithoutTargetOnlyArmsTheWait();
    void resultLightsUpThePoolOfTheMode_data();
    void resultLightsUpThePoolOfTheMode();
    void resultWaitEndings();
    void doneClosesTheCard();
    void screenshots();
};

void TestBankPanel::initTestCase()
{
    screentest::useStableFonts();
}

void TestBankPanel::asksForTheBalanceEachTimeItComesIntoView()
{
    // The fixture has already shown the panel once and cleared the list. Hiding sends nothing;
    // each later show adds one "balance", so two shows leave two.
    BankFixture f;
    f.panel.hide();
    QVERIFY(f.sent.isEmpty());
    f.panel.show();
    QCOMPARE(f.sent, QStringList {"balance"});
    f.panel.hide();
    f.panel.show();
    QCOMPARE(f.sent, QStringList({"balance", "balance"}));
}

void TestBankPanel::waitsForDataWithPlaceholders()
{
    // With no data, both pools show loading placeholders, yet the empty-source line and pool
    // frames are already laid out while confirm stays hidden.
    BankFixture f(std::nullopt);
    QVERIFY(f.panel.bankPool()->isLoading());
    QVERIFY(f.panel.pursePool()->isLoading());
    QVERIFY(f.shows("bank_pool_balance"));
    QVERIFY(!f.shows("bank_firstrun"));
    QCOMPARE(f.text("bank_empty_source"), "No coins in your purse.");
    QVERIFY(!f.shows("bank_confirm"));

    // Assigning data alone takes the pools out of loading, with no further call on the panel.
    f.world.bankState = standard();
    QVERIFY(!f.panel.bankPool()->isLoading());
    QCOMPARE(f.panel.bankPool()->summaryText(), "≈ 10g 0p");
    QCOMPARE(f.panel.pursePool()->summaryText(), "≈ 3g 12s 7c");
    // Read aloud in words, not as a symbol and letters, each saying whose coins they are.
    QCOMPARE(f.child("bank_pool_balance_summary")->accessibleName(), "About 10 golds, 0 platinums, in the bank");
    QCOMPARE(f.child("bank_pool_purse_summary")->accessibleName(), "About 3 golds, 12 silvers, 7 coppers, in your purse");
    shoot(&f.panel, "pools_read_apart");
    // After shoot() fitted the height, each summary's rectangle, mapped into panel coordinates,
    // must lie wholly inside the panel.
    for (const char* summary : {"bank_pool_balance_summary", "bank_pool_purse_summary"}) {
        const QWidget* shown = f.child(summary);
        QVERIFY2(shown->isVisible() && f.panel.rect().contains(QRect(shown->mapTo(&f.panel, QPoint()), shown->size())),
                 summary);
    }
    QVERIFY(f.shows("bank_confirm"));
    QCOMPARE(f.child("bank_coin_gp")->accessibleName(), "10 golds, in the bank");
}

void TestBankPanel::firstVisitShowsOnlyTheNotice()
{
    BankState first = standard();
    first.firstRun = true;
    // First-run data shows the notice alone; hiding and showing again still records exactly one
    // "balance", because the fixture cleared the earlier one.
    BankFixture f(first);
    f.panel.hide();
    f.panel.show();
    QVERIFY(f.shows("bank_firstrun"));
    for (const char* hidden : {"bank_pool_balance", "bank_pool_purse", "bank_mode_Deposit", "bank_action_area"})
        QVERIFY2(!f.shows(hidden), hidden);
    QCOMPARE(f.sent, QStringList {"balance"});
}

void TestBankPanel::emptySources_data()
{
    QTest::addColumn<BankMode>("mode");
    QTest::addColumn<QString>("line");
    // Deposit and exchange both take coins from the purse, so they share a message; withdraw draws
    // on the bank and has its own.
    QTest::addRow("deposit") << BankMode::deposit << "No coins in your purse.";
    QTest::addRow("withdraw") << BankMode::withdraw << "Nothing in the bank to withdraw.";
    QTest::addRow("exchange") << BankMode::exchange << "No coins in your purse.";
}

void TestBankPanel::emptySources()
{
    QFETCH(BankMode, mode);
    // Purse and balance are both cleared, so every mode's source is empty.
    BankState empty = standard();
    empty.purse.clear();
    empty.balance.clear();
    BankFixture f(empty);
    f.chooseMode(mode);
    QTEST(f.text("bank_empty_source"), "line");
    QVERIFY(f.shows("bank_empty_source"));
    QVERIFY(!f.shows("bank_confirm"));
    QCOMPARE(f.text("bank_pool_purse_empty"), "Purse is empty");
    QVERIFY(f.shows("bank_pool_purse_empty"));
    // An empty purse gives an empty summary alongside the "Purse is empty" label.
    QCOMPARE(f.panel.pursePool()->summaryText(), "");
}

void TestBankPanel::actionAreaFollowsTheMode()
{
    // The default mode is deposit: "Deposit all" and the fee line are shown and the target picker
    // is hidden. One gold is 100 copper, so the 5% fee leaves 95c, shown as "~9s 5c".
    BankFixture f;
    QVERIFY(f.shows("bank_deposit_all"));
    QVERIFY(f.shows("bank_fee_line"));
    QVERIFY(!f.shows("bank_to_picker"));
    QCOMPARE(f.text("bank_fee_line"), "Fee 5% · bank gets ~9s 5c");

    // Withdraw drops "Deposit all" but keeps the fee line, now reporting no fee.
    f.chooseMode(BankMode::withdraw);
    QVERIFY(!f.shows("bank_deposit_all"));
    QCOMPARE(f.text("bank_fee_line"), "No fee · you withdraw 1 gold");
    QCOMPARE(f.confirmLabel(), "Withdraw 1 gp");

    // Exchange swaps the fee line for a preview and shows a target picker that defaults to copper
    // and lists four coins.
    f.chooseMode(BankMode::exchange);
    QVERIFY(!f.shows("bank_deposit_all"));
    QVERIFY(!f.shows("bank_fee_line"));
    QVERIFY(f.shows("bank_to_picker"));
    QCOMPARE(f.text("bank_exchange_preview"), "Fee 5% · you get ~95c");
    QCOMPARE(f.face("bank_to_picker"), "copper");
    QCOMPARE(f.child<MenuPickerButton>("bank_to_picker")->items().size(), 4);
}

void TestBankPanel::poolsStackBelowTheirWidth()
{
    BankFixture f;
    // Before the first measurement the panel lays out as if 400 wide.
    const BankPanelModel unmeasured(&f.world, {});
    // A model built without a measured width reports 400, which is above the stacking threshold.
    QCOMPARE(unmeasured.panelWidth(), 400);
    QVERIFY(!unmeasured.poolsStacked());
    // 379 stacks the pools and 380 lays them side by side, so the threshold sits exactly at 380.
    f.model().setPanelWidth(379);
    QVERIFY(f.model().poolsStacked());
    f.model().setPanelWidth(380);
    QVERIFY(!f.model().poolsStacked());

    // The panel measures its own content.
    f.panel.resize(360, 600);
    QCOMPARE(f.model().panelWidth(), 360);
    QTRY_VERIFY(f.panel.pursePool()->y() > f.panel.bankPool()->y());
    // Widths beyond kMaxContentWidthPx are capped at that value, so the pools sit side by side
    // again.
    f.panel.resize(BankPanel::kMaxContentWidthPx + 200, 600);
    QCOMPARE(f.model().panelWidth(), BankPanel::kMaxContentWidthPx);
    QTRY_COMPARE(f.panel.pursePool()->y(), f.panel.bankPool()->y());
    QVERIFY(f.panel.pursePool()->x() > f.panel.bankPool()->x());
}

void TestBankPanel::stepperStaysWithinTheCoinsHeld()
{
    BankFixture f;
    // The standard purse holds 3 gold. Minus at 1 stays at 1, and five plus clicks from 1 stop at
    // 3 instead of reaching 6.
    f.click("bank_step_minus");
    QCOMPARE(f.amount(), "1");
    for (int i = 0; i < 5; ++i)
        f.click("bank_step_plus");
    QCOMPARE(f.amount(), "3");
    QCOMPARE(f.confirmLabel(), "Deposit 3 gp");
    f.click("bank_step_minus");
    QCOMPARE(f.amount(), "2");

    // A coin holding none: both steps leave 1.
    f.chooseMode(BankMode::withdraw);
    f.pick("bank_denom_picker", "platinum");
    // Heard alone, the steps say which coin they count.
    QCOMPARE(f.child("bank_step_minus")->accessibleName(), "Fewer platinum coins");
    QCOMPARE(f.child("bank_step_plus")->accessibleName(), "More platinum coins");
    f.click("bank_step_plus");
    QCOMPARE(f.amount(), "1");
    f.click("bank_step_minus");
    QCOMPARE(f.amount(), "1");
}

void TestBankPanel::largestPurseSteps()
{
    // Deposit all takes the whole qint64-maximum purse. Plus stays at kMaxAmount instead of
    // wrapping, and minus still counts down by one.
    BankFixture f(*named("largest purse"));
    f.click("bank_deposit_all");
    QCOMPARE(f.amount(), "9223372036854775807");
    f.click("bank_step_plus");
    QCOMPARE(f.model().selection().amount, kMaxAmount);
    QCOMPARE(f.confirmLabel(), "Deposit 9223372036854775807 gp");
    f.click("bank_step_minus");
    QCOMPARE(f.amount(), "9223372036854775806");
}

void TestBankPanel::depositAllPreviewsEverything()
{
    BankFixture f;
    // Twelve silver is 120 copper; after the 5% fee that leaves 114 copper, shown as "~1g 1s 4c".
    f.pick("bank_denom_picker", "silver");
    f.click("bank_deposit_all");
    QCOMPARE(f.amount(), "12");
    QCOMPARE(f.text("bank_fee_line"), "Fee 5% · bank gets ~1g 1s 4c");
}

void TestBankPanel::pickersReset()
{
    BankFixture f;
    // Exchange from silver (12 held): two plus clicks take the amount from 1 to 3.
    f.chooseMode(BankMode::exchange);
    f.pick("bank_denom_picker", "silver");
    f.click("bank_step_plus");
    f.click("bank_step_plus");
    f.pick("bank_to_picker", "gold");
    QCOMPARE(f.face("bank_to_picker"), "gold");
    QCOMPARE(f.amount(), "3");

    // Another source coin: amount within its holding, target back to the default.
    f.pick("bank_denom_picker", "gold");
    QCOMPARE(f.amount(), "3");
    QCOMPARE(f.face("bank_to_picker"), "copper");
    f.pick("bank_to_picker", "silver");
    // With copper as the source the stored target is empty, yet the face reads silver, so the face
    // shows the default target for that source.
    f.pick("bank_denom_picker", "copper");
    QCOMPARE(f.face("bank_to_picker"), "silver");
    QCOMPARE(f.model().selection().toDenom, "");

    // Another mode: amount 1 and the default target; the chosen coin stays.
    f.pick("bank_to_picker", "gold");
    f.click("bank_step_plus");
    // Changing mode resets the amount to 1 and clears the target, but keeps copper as the selected
    // coin.
    f.chooseMode(BankMode::withdraw);
    QCOMPARE(f.amount(), "1");
    QCOMPARE(f.model().selection().toDenom, "");
    QCOMPARE(f.model().selection().selectedDenom, "copper");
    // The bank holds no copper: its first coin is in effect.
    QCOMPARE(f.face("bank_denom_picker"), "gold");
    // Back in deposit the purse holds copper again, so the stored choice shows once more.
    f.chooseMode(BankMode::deposit);
    QCOMPARE(f.face("bank_denom_picker"), "copper");

    // Picking a coin with fewer coins than asked for clamps the amount.
    f.pick("bank_denom_picker", "silver");
    f.click("bank_deposit_all");
    f.pick("bank_denom_picker", "gold");
    QCOMPARE(f.model().selection().amount, 3);
}

void TestBankPanel::singleSourceCoinIsALabel()
{
    // With only silver in the purse, the chosen coin shows as a label and asking for gold has no
    // effect on the face or the confirm text.
    BankState single = standard();
    single.purse = {coin("silver", "sp", 4)};
    BankFixture f(single);
    f.model().chooseSource(QStringLiteral("gold"));
    QVERIFY(f.shows("bank_denom_label"));
    QVERIFY(!f.shows("bank_denom_picker"));
    QCOMPARE(f.text("bank_denom_label"), "silver");
    QCOMPARE(f.confirmLabel(), "Deposit 1 sp");
}

void TestBankPanel::sourceMenuListsTheCoins()
{
    BankState odd = standard();
    // The ampersand checks menu text: QAction treats "&" as a mnemonic marker, so the title
    // doubles it while the picker face shows it once.
    odd.purse[1].denom = QStringLiteral("salt & silver");
    BankFixture f(odd);
    auto* picker = f.child<MenuPickerButton>("bank_denom_picker");
    QCOMPARE(picker->accessibleName(), "Coin: gold");
    picker->popUp();
    QVERIFY(picker->openMenu());
    const QList<QAction*> actions = picker->openMenu()->actions();
    QStringList titles;
    for (const QAction* action : actions)
        titles << action->text();
    QCOMPARE(titles, QStringList({"3 gold", "12 salt && silver", "7 copper"}));
    screentest::writeScreenshot(picker->openMenu(), QStringLiteral("bank"), QStringLiteral("coin_menu"));
    actions.at(1)->trigger();
    QCOMPARE(f.face("bank_denom_picker"), "salt & silver");
    // The coin's symbol was left unchanged, so the confirm label still reads "sp".
    QCOMPARE(f.confirmLabel(), "Deposit 1 sp");
    // Closes the open menu so it does not stay on screen after the test.
    picker->openMenu()->close();
}

void TestBankPanel::confirmSends_data()
{
    QTest::addColumn<BankMode>("mode");
    QTest::addColumn<QString>("coin");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("command");

    // Each row starts at 1 and clicks plus twice, giving 3; an exchange without a chosen target
    // sends copper, the default.
    QTest::addRow("deposit") << BankMode::deposit << "gold" << "" << "Deposit 3 gp" << "deposit 3 gold";
    QTest::addRow("withdraw") << BankMode::withdraw << "gold" << "" << "Withdraw 3 gp" << "withdraw 3 gold";
    QTest::addRow("exchange, default target") << BankMode::exchange << "silver" << "" << "Exchange 3 sp"
                                              << "exchange 3 silver to copper";
    QTest::addRow("exchange, chosen target") << BankMode::exchange << "silver" << "gold" << "Exchange 3 sp"
                                             << "exchange 3 silver to gold";
}

void TestBankPanel::confirmSends()
{
    QFETCH(BankMode, mode);
    QFETCH(QString, coin);
    QFETCH(QString, target);
    QFETCH(QString, command);
    BankFixture f;
    f.chooseMode(mode);
    f.pick("bank_denom_picker", coin);
    if (!target.isEmpty())
        f.pick("bank_to_picker", target);
    f.click("bank_step_plus");
    f.click("bank_step_plus");
    QTEST(f.confirmLabel(), "label");
    // Screen readers hear the same words that the button shows.
    QCOMPARE(f.child("bank_confirm")->accessibleName(), f.confirmLabel());
    f.click("bank_confirm");
    QCOMPARE(f.sent, QStringList {command});
    QVERIFY(f.model().isAwaitingResult());
    // beforeState keeps the data as it was at confirm, so the next assignment can be compared with
    // it.
    QCOMPARE(f.model().beforeState(), standard());
    // Back to one coin at once, before the server answers.
    QCOMPARE(f.amount(), "1");
}

void TestBankPanel::confirmWithoutACoinDoesNothing()
{
    // With no data there is no coin to send, so stepping up and confirming record nothing and
    // start no wait.
    BankFixture f(std::nullopt);
    f.model().stepUp();
    f.model().confirm();
    QVERIFY(f.sent.isEmpty());
    QVERIFY(!f.model().isAwaitingResult());
    QCOMPARE(f.model().beforeState(), std::nullopt);
}

void TestBankPanel::exchangeWithoutTargetOnlyArmsTheWait()
{
    // With no denominations to exchange into, the target face reads "—"; confirm sends no line but
    // still starts the wait and resets the amount to 1.
    BankFixture f(*named("no denominations"));
    f.chooseMode(BankMode::exchange);
    f.click("bank_step_plus");
    QCOMPARE(f.face("bank_to_picker"), "—");
    f.click("bank_confirm");
    QVERIFY(f.sent.isEmpty());
    QVERIFY(f.model().isAwaitingResult());
    QCOMPARE(f.amount(), "1");
}

void TestBankPanel::resultLightsUpThePoolOfTheMode_data()
{
    QTest::addColumn<BankMode>("sentIn");
    QTest::addColumn<BankMode>("answeredIn");
    QTest::addColumn<BankFlashTarget>("lit");
    QTest::addRow("deposit") << BankMode::deposit << BankMode::deposit << BankFlashTarget::bank;
    QTest::addRow("withdraw") << BankMode::withdraw << BankMode::withdraw << BankFlashTarget::purse;
    QTest::addRow("exchange") << BankMode::exchange << BankMode::exchange << BankFlashTarget::purse;
    // The lit pool follows the mode at the time the answer arrives, not the mode in which the
    // command was sent.
    QTest::addRow("mode switched while waiting") << BankMode::deposit << BankMode::withdraw
                                                 << BankFlashTarget::purse;
}

void TestBankPanel::resultLightsUpThePoolOfTheMode()
{
    QFETCH(BankMode, sentIn);
    QFETCH(BankMode, answeredIn);
    QFETCH(BankFlashTarget, lit);
    const MotionPreference::ScopedChoice motion(false);
    BankFixture f;
    f.chooseMode(sentIn);
    f.click("bank_confirm");
    f.chooseMode(answeredIn);
    // The new data differs from beforeState, so it ends the wait and starts the flash.
    f.world.bankState = afterDeposit();
    QVERIFY(!f.model().isAwaitingResult());
    QCOMPARE(f.model().flash(), lit);
    CoinPool* litPool = lit == BankFlashTarget::bank ? f.panel.bankPool() : f.panel.pursePool();
    CoinPool* otherPool = lit == BankFlashTarget::bank ? f.panel.pursePool() : f.panel.bankPool();
    // Timeline: glow reaches 1 at kFlashRise and holds until kFlashFallDelay in total. It is
    // between 0 and 1 halfway through kFlashFall, and at the end of kFlashFall it is 0 and the
    // flash is cleared. Only the lit pool glows.
    f.scheduler.advance(BankPanelModel::kFlashRise);
    QCOMPARE(litPool->glow(), 1.0);
    QCOMPARE(otherPool->glow(), 0.0);
    // Subtracting the rise already passed brings total elapsed time to exactly kFlashFallDelay.
    f.scheduler.advance(BankPanelModel::kFlashFallDelay - BankPanelModel::kFlashRise);
    QCOMPARE(litPool->glow(), 1.0);
    f.scheduler.advance(BankPanelModel::kFlashFall / 2);
    QVERIFY(litPool->glow() > 0.0 && litPool->glow() < 1.0);
    QCOMPARE(f.model().flash(), lit);
    f.scheduler.advance(BankPanelModel::kFlashFall / 2);
    QCOMPARE(litPool->glow(), 0.0);
    QCOMPARE(f.model().flash(), std::nullopt);
}

void TestBankPanel::resultWaitEndings()
{
    BankFixture f;
    // The order of assignments below matters: each step depends on the state the previous one
    // left.
    f.click("bank_confirm");
    // The same data again is no change: the wait goes on.
    f.world.bankState = standard();
    QVERIFY(f.model().isAwaitingResult());
    // No data keeps waiting; data equal to that before the command disarms silently.
    f.world.bankState = std::nullopt;
    QVERIFY(f.model().isAwaitingResult());
    f.world.bankState = standard();
    QVERIFY(!f.model().isAwaitingResult());
    QCOMPARE(f.model().flash(), std::nullopt);
    QCOMPARE(f.panel.bankPool()->glow(), 0.0);
    // Without a wait, changed data lights nothing.
    f.world.bankState = afterDeposit();
    QCOMPARE(f.model().flash(), std::nullopt);
    QCOMPARE(f.scheduler.pendingCount(), 0);
}

void TestBankPanel::doneClosesTheCard()
{
    // Builds its own screen and SheetHost instead of the fixture, because the panel here is
    // created with new and presented as a sheet card.
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QWidget screen;
    screen.resize(800, 700);
    SheetHost host(&screen, scheduler);
    QStringList sent;
    auto* panel = new BankPanel(&world, [&sent](const QString& line) { sent << line; }, nullptr, scheduler);
    screen.show();
    // Presenting the card shows the panel, which sends the single balance request.
    Sheet* card = BankPanel::presentIn(host, panel);
    QVERIFY(card);
    QCOMPARE(sent, QStringList {"balance"});
    QSignalSpy closed(card, &Sheet::closed);
    QTest::mouseClick(panel->findChild<QToolButton*>("bank_done"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!host.hasSheets());

    // A panel closed while its answer and a highlight are pending is safe.
    auto* second = new BankPanel(&world, [&sent](const QString& line) { sent << line; }, nullptr, scheduler);
    world.bankState = standard();
    BankPanel::presentIn(host, second);
    // Confirm and then changed data leave both a pending flash and scheduled glow steps when the
    // panel is dismissed.
    second->model()->confirm();
    world.bankState = afterDeposit();
    QVERIFY(second->model()->flash().has_value());
    second->dismiss();
    // Flushing deferred deletes destroys the dismissed panel before more data arrives and the
    // scheduler runs; nothing may remain pending afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world.bankState = standard();
    scheduler.advance(1s);
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestBankPanel::screenshots()
{
    // Each block uses a fresh fixture; the middle block walks deposit, withdraw and exchange in
    // one panel.
    const MotionPreference::ScopedChoice motion(false);
    {
        BankFixture f(std::nullopt);
        shoot(&f.panel, "waiting");
        QVERIFY_ACCESSIBLE(&f.panel);
    }
    {
        BankState first = standard();
        first.firstRun = true;
        BankFixture f(first);
        shoot(&f.panel, "first_visit");
    }
    {
        BankFixture f;
        f.pick("bank_denom_picker", "silver");
        f.click("bank_step_plus");
        f.click("bank_step_plus");
        shoot(&f.panel, "deposit");
        QVERIFY_ACCESSIBLE(&f.panel);
        f.chooseMode(BankMode::withdraw);
        f.click("bank_step_plus");
        shoot(&f.panel, "withdraw");
        f.chooseMode(BankMode::exchange);
        f.pick("bank_to_picker", "silver");
        f.click("bank_step_plus");
        f.click("bank_step_plus");
        shoot(&f.panel, "exchange");
        QVERIFY_ACCESSIBLE(&f.panel);
        f.click("bank_confirm");
        // The exchange answer lights the purse pool; one more second lets that glow finish before
        // the deposit confirm.
        f.world.bankState = afterDeposit();
        f.scheduler.advance(BankPanelModel::kFlashRise);
        shoot(&f.panel, "result_purse");
        f.scheduler.advance(1s);
        f.chooseMode(BankMode::deposit);
        f.click("bank_confirm");
        // standard() differs from the afterDeposit data now held, so the deposit's answer lights
        // the bank pool.
        f.world.bankState = standard();
        f.scheduler.advance(BankPanelModel::kFlashRise);
        shoot(&f.panel, "result_bank");
    }
    {
        BankState empty = standard();
        empty.purse.clear();
        BankFixture f(empty);
        shoot(&f.panel, "empty_purse");
    }
    {
        BankFixture f;
        // 360 is below the 380 threshold, so this picture shows the pools stacked.
        f.panel.resize(360, 560);
        shoot(&f.panel, "narrow");
    }
}

QTEST_MAIN(TestBankPanel)
#include "TestBankPanel.moc"
