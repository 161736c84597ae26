/*
 * Tests the crafting panel as the game screen presents it in a sheet: each recipe row's title,
 * status line and Craft button state, the recipe id the Craft callback receives, how the open
 * panel rebuilds in place when the world's craftState changes, the empty-station state, and Done
 * closing the sheet. CraftFixture owns a shown screen widget with a SheetHost and opens the panel
 * through present() with the options the game layout uses; crafted collects each id passed to the
 * callback. Deferred deletes are flushed by hand because a closed sheet is only gone once those
 * events are processed.
 */
#include "ui/character/CraftingPanel.h"

#include "CharacterFixture.h"
#include "support/ScreenTest.h"
#include "ui/character/CraftingRecipeRow.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

const QSize kScreenSize {720, 620};

// Every recipe gets quality "fine"; needs defaults to empty and skill to "smithing".
CraftRecipe recipe(const QString& id, const QString& name, bool known, bool canCraft,
                   const QString& needs = QString(), const QString& skill = QStringLiteral("smithing"))
{
    CraftRecipe out;
    out.id = id;
    out.name = name;
    out.needs = needs;
    out.skill = skill;
    out.quality = QStringLiteral("fine");
    out.known = known;
    out.canCraft = canCraft;
    return out;
}

// Four recipes: known and craftable, known but not craftable, not learned yet craftable, and known
// with no needs.
CraftState forge()
{
    return {QStringLiteral("forge"),
            {recipe("iron_sword", "iron sword", true, true, "iron bar x2"),
             recipe("chain_shirt", "chain shirt", true, false, "iron ring x40"),
             recipe("runed_axe", "runed axe", false, true, "steel bar x3  and a rune"),
             recipe("nails", "nails", true, true)}};
}

void flushDeletes()
{
    // Processes only pending deleteLater deletions, without running the whole event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A game screen with its sheet host over a fixture world; open() presents the crafting
// panel as the game layout does (its own header holds Done and the height toggle).
struct CraftFixture : CharacterFixture {
    QWidget screen;
    // Parented to the screen, so the host goes when the fixture's screen does.
    SheetHost* host = new SheetHost(&screen, scheduler);
    // QPointer reads null once the sheet or panel has been destroyed; the tests use that to see
    // closing.
    QPointer<Sheet> sheet;
    QPointer<CraftingPanel> shown;
    QStringList crafted;

    CraftFixture()
    {
        panelstyle::fillBackground(&screen, Theme::roomBackground());
        screen.resize(kScreenSize);
        screen.show();
    }
    void open()
    {
        // The callback only records the recipe id, so tests can compare what Craft asked for.
        shown = new CraftingPanel(&world, [this](const CraftRecipe& recipe) { crafted << recipe.id; });
        SheetOptions options;
        options.identifier = QStringLiteral("crafting");
        options.heights = SheetHeights::MediumAndLarge;
        options.showsCloseButton = false;
        options.showsDetentButton = false;
        sheet = host->present(shown, options);
    }
    CraftingPanel* panel() const { return shown; }
    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        return screen.findChild<T*>(identifier);
    }
    QString statusText(const QString& id) const
    {
        // The status text sits in a label named craft_status_text inside each row's
        // craft_status_<id> widget.
        return child("craft_status_" + id)->findChild<QLabel*>("craft_status_text")->text();
    }
    void shoot(const QString& state)
    {
        QCoreApplication::processEvents();
        QVERIFY(!screentest::writeScreenshot(&screen, "character", state).isEmpty());
    }
};

} // namespace

// The crafting panel as the game screen's sheet: what each recipe shows, what Craft
// asks for, how the open panel follows the world model's crafting data, and Done.
class TestCraftingPanel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void recipesAndStatuses();
    void craftAsksThenRedraws();
    void emptyStation();
    void doneClosesTheSheet();

private:
    std::optional<MotionPreference::ScopedChoice> m_still;
};

void TestCraftingPanel::initTestCase()
{
    screentest::useStableFonts();
    m_still.emplace(true);
}

void TestCraftingPanel::cleanupTestCase()
{
    m_still.reset();
    flushDeletes();
}

void TestCraftingPanel::recipesAndStatuses()
{
    CraftFixture f;
    f.world.craftState = forge();
    f.open();
    QVERIFY(f.sheet);
    QCOMPARE(f.panel()->rows().size(), 4);
    // The shown title raises the first letter: "iron sword" reads "Iron sword".
    QCOMPARE(f.child<QLabel>("craft_recipe_iron_sword")->text(), "Iron sword");
    QCOMPARE(f.child<QLabel>("craft_recipe_iron_sword")->textFormat(), Qt::PlainText);
    // Known and craftable shows its quality; known but not craftable reads "Missing materials";
    // not learned reads the recipe hint whatever canCraft says.
    QCOMPARE(f.statusText("iron_sword"), "Quality: fine");
    QCOMPARE(f.statusText("chain_shirt"), "Missing materials");
    QCOMPARE(f.statusText("runed_axe"), "Not learned — find its recipe");
    QVERIFY(f.child<ThemedButton>("craft_button_iron_sword")->isEnabled());
    QVERIFY(!f.child<ThemedButton>("craft_button_chain_shirt")->isEnabled());
    // The button follows the server's verdict even for a recipe marked not learned.
    QVERIFY(f.child<ThemedButton>("craft_button_runed_axe")->isEnabled());
    QVERIFY(f.panel()->row("nails")->findChildren<QLabel*>().size() > 0);
    QStringList details;
    // Exactly one label of the nails row mentions the skill, so it is shown once.
    for (const QLabel* label : f.panel()->row("nails")->findChildren<QLabel*>()) {
        if (label->text().contains("smithing"))
            details << label->text();
    }
    QCOMPARE(details, QStringList {"smithing"});
    QCOMPARE(f.panel()->helpButton()->articleId(), "crafting");
    QVERIFY(f.child("help_link_crafting"));
    QVERIFY(f.child("craft_done"));
    f.shoot("crafting_recipes");
    QVERIFY_ACCESSIBLE(&f.screen);
    // The panel's own height toggle moves the sheet to Large and then offers "Collapse".
    f.child<QAbstractButton>("craft_detent")->click();
    QCOMPARE(f.sheet->detent(), SheetDetent::Large);
    QCOMPARE(f.child("craft_detent")->accessibleName(), "Collapse");
    // Runs the scheduler's pending steps so the larger sheet is pictured at rest.
    f.scheduler.advance(std::chrono::seconds(2));
    f.shoot("crafting_recipes_large");
}

void TestCraftingPanel::craftAsksThenRedraws()
{
    CraftFixture f;
    f.world.craftState = forge();
    f.open();
    CraftingPanel* panel = f.panel();
    f.child<ThemedButton>("craft_button_iron_sword")->click();
    QCOMPARE(f.crafted, QStringList {"iron_sword"});
    // A disabled button asks for nothing.
    QTest::mouseClick(f.child<ThemedButton>("craft_button_chain_shirt"), Qt::LeftButton);
    QCOMPARE(f.crafted.size(), 1);

    // The answer redraws the open sheet in place; a dropped recipe loses its row.
    CraftState after = forge();
    // Dropping iron_sword moves chain_shirt to index 0, which is then made craftable at quality
    // "masterwork".
    after.recipes.removeAt(0);
    after.recipes[0].canCraft = true;
    after.recipes[0].quality = QStringLiteral("masterwork");
    f.world.craftState = after;
    // The same panel object redraws; no new panel or second sheet appears.
    QCOMPARE(f.panel(), panel);
    QVERIFY(!f.child("craft_recipe_iron_sword"));
    QCOMPARE(f.statusText("chain_shirt"), "Quality: masterwork");
    QVERIFY(f.child<ThemedButton>("craft_button_chain_shirt")->isEnabled());
    QCOMPARE(f.host->sheets().size(), 1);
}

void TestCraftingPanel::emptyStation()
{
    CraftFixture f;
    // A station with no recipes shows the empty state.
    f.world.craftState = CraftState {QStringLiteral("workbench"), {}};
    f.open();
    QVERIFY(f.panel()->isShowingEmptyState());
    QWidget* empty = f.child("craft_empty");
    QVERIFY(empty->isVisible());
    QStringList texts;
    for (const QLabel* label : empty->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    QCOMPARE(texts, (QStringList {"No recipes here", "Stand at a forge or workshop to craft."}));
    f.shoot("crafting_empty");
    QVERIFY_ACCESSIBLE(&f.screen);
}

void TestCraftingPanel::doneClosesTheSheet()
{
    CraftFixture f;
    f.world.craftState = forge();
    f.open();
    QSignalSpy done(f.panel(), &CraftingPanel::doneRequested);
    f.child<ThemedButton>("craft_done")->click();
    // The sheet is closed by deferred deletion, so the QPointer reads null only after the flush.
    flushDeletes();
    QCOMPARE(done.size(), 1);
    QVERIFY(!f.sheet);
    QVERIFY(f.host->sheets().isEmpty());
    QVERIFY(f.crafted.isEmpty());

    // Standalone, the panel still answers Done and shows the world's data.
    CraftingPanel alone(&f.world, {});
    QSignalSpy aloneDone(&alone, &CraftingPanel::doneRequested);
    QVERIFY(!alone.isShowingEmptyState());
    // A missing crafting frame also shows the empty state.
    f.world.craftState = std::nullopt;
    QVERIFY(alone.isShowingEmptyState());
    alone.doneButton()->click();
    QCOMPARE(aloneDone.size(), 1);
}

QTEST_MAIN(TestCraftingPanel)
#include "TestCraftingPanel.moc"
