/*
 * Exercises the character view as it sits in the side rail: which request lines it sends when
 * shown, hidden or switched between sections, how each section's pages move between loading, empty
 * and list as the fixture world's frames arrive or are dropped, and what item rows and their menus
 * show and send. ViewFixture builds the view over CharacterFixture's world and records every
 * outgoing line in f.sent, so each test drives the world model or taps picker segments and then
 * compares that list. Screenshots of each state go through screentest, and a still motion choice
 * is held for the whole test case so animated parts are pictured at rest.
 */
#include "ui/character/CharacterView.h"

#include "CharacterFixture.h"
#include "ItemRecords.h"
#include "support/ScreenTest.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/character/AchievementsSection.h"
#include "ui/character/EquipmentSection.h"
#include "ui/character/InventorySection.h"
#include "ui/character/ScoreSection.h"
#include "ui/character/SkillsSection.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

using namespace items;
using Page = SectionPages::Page;

// Lets QTest data columns hold std::optional<QString>; purse_data's money column needs it.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The rail size every view starts at; everyRowFitsTheRail changes only the width.
constexpr int kRailWidth = 320;
constexpr int kRailHeight = 460;

// The character view at the rail's size over a fixture world, sending into f.sent.
struct ViewFixture : CharacterFixture {
    // Declared as a member, the view is built after the CharacterFixture base, so the world,
    // router and scheduler it is given already exist; it has no parent widget.
    CharacterView view {&world, sender(), &router, nullptr, scheduler};

    // Only resized, not shown: each test decides when the view first becomes visible, and showing
    // it is what sends the first requests.
    ViewFixture() { view.resize(kRailWidth, kRailHeight); }

    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        // findChild searches all descendants by object name and returns null when none matches;
        // purse relies on that null to test that a row is absent.
        return view.findChild<T*>(identifier);
    }
    // Any section not matched by the checks below falls through to the achievements section's
    // pages.
    SectionPages* pages(CharacterSection section) const
    {
        if (section == CharacterSection::inventory)
            return view.inventorySection()->pages();
        if (section == CharacterSection::equipment)
            return view.equipmentSection()->pages();
        if (section == CharacterSection::score)
            return view.scoreSection()->pages();
        if (section == CharacterSection::skills)
            return view.skillsSection()->pages();
        return view.achievementsSection()->pages();
    }
    MUDSegmentedControl* picker() const { return view.findChild<MUDSegmentedControl*>(); }
    // Segment buttons are named "char_section_" plus the shown title, so the title must match
    // exactly ("Awards", not "Achievements"); an unknown title yields a null button.
    void tapSegment(const QString& title) { child<QAbstractButton>("char_section_" + title)->click(); }
    // Assigning a new frame to the world is what the view reacts to; the tests check the view
    // right after, with no event loop in between.
    void carry(const QList<InventoryItem>& carried) { world.characterInventory = CharacterInventory {carried}; }
    // Builds a fresh progress frame with only money set, replacing any earlier progress frame as a
    // whole.
    void setMoney(const std::optional<QString>& money)
    {
        CharacterProgress progress;
        progress.money = money;
        world.characterProgress = progress;
    }
    // The texts of a row's labels, leading to trailing, each line of the title column
    // in turn.
    static QStringList texts(const PanelRow* row)
    {
        QStringList out;
        // Labels with empty text are skipped, so only labels that carry words are compared.
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                out << label->text();
        }
        return out;
    }
    // An empty returned path means the picture was not written; QVERIFY here ends only this
    // helper, not the calling test.
    void shoot(const QString& state) { QVERIFY(!screentest::writeScreenshot(&view, "character", state).isEmpty()); }
};

// Index 0 carries a count of 3, index 1 two flags, index 3 no keyword and index 4 is the money
// entry; later tests pick rows by these indexes.
const QList<InventoryItem> kPack {
    carried("a loaf of bread", "bread", "food", 3),
    carried("a notched short sword", "sword", "weapon", 1, {"glowing", "humming"}),
    carried("a waterskin", "waterskin", "drink"),
    carried("a small brass key", std::nullopt, "key"),
    carried("a pile of coins", "coins", std::nullopt, 1, {}, "money"),
};
// Two of these four are materials, so the list splits into Items (bread, lantern) and Crafting
// Supplies (ore, hide), which puts the iron ore at row index 2.
const QList<InventoryItem> kPackWithSupplies {
    carried("a loaf of bread", "bread", "food", 3),
    carried("a lump of iron ore", "ore", "material", 4),
    carried("a hooded lantern", "lantern", "light"),
    carried("a tanned hide", "hide", "material", 2),
};
// The axe fills the "wielded" slot under keyword "axe"; the cloak at index 2 has no keyword and
// two flags.
const CharacterEquipment kWorn {{
    worn("wielded", "a battered axe", "axe"),
    worn("worn on body", "a leather jerkin", "jerkin"),
    worn("worn about body", "a wool cloak", std::nullopt, {"magic", "humming"}),
    worn("worn on finger", "a copper ring", "ring"),
}};

} // namespace

class TestCharacterView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstShowAsksAndLoads();
    void pickerSwitchesAndAsks();
    void helpRequestPickedBeforeTheView();
    void helpButton();
    void purse_data();
    void purse();
    void inventoryStates();
    void itemMenusSendAsThePlayer();
    void equipmentSection();
    void hiddenViewAsksNothing();
    void everyRowFitsTheRail_data();
    void everyRowFitsTheRail();

private:
    // Holding the choice here keeps it for every test function; emptying the optional in
    // cleanupTestCase ends it.
    std::optional<MotionPreference::ScopedChoice> m_still;
};

void TestCharacterView::initTestCase()
{
    screentest::useStableFonts();
    // Pictures show the picker's pill where it lands, not on its way.
    m_still.emplace(true);
}

void TestCharacterView::cleanupTestCase()
{
    m_still.reset();
}

void TestCharacterView::firstShowAsksAndLoads()
{
    ViewFixture f;
    // Building the view sends nothing; only the first show does.
    QVERIFY(f.sent.isEmpty());
    f.view.show();
    // The Inventory section asks for both the inventory and the equipment frame at once.
    QCOMPARE(f.sent, (QStringList {"inventory player", "equipment player"}));
    QCOMPARE(f.view.selectedSection(), CharacterSection::inventory);
    QCOMPARE(f.pages(CharacterSection::inventory)->page(), Page::loading);
    QCOMPARE(f.pages(CharacterSection::inventory)->loading()->caption(), "Loading inventory…");

    QStringList titles;
    // The five picker titles in order; the achievements section is titled "Awards".
    for (const char* title : {"Inventory", "Equipment", "Score", "Skills", "Awards"}) {
        auto* segment = f.child<QAbstractButton>("char_section_" + QString::fromLatin1(title));
        QVERIFY2(segment, qPrintable(title));
        titles << segment->accessibleName();
    }
    QCOMPARE(titles, (QStringList {"Inventory", "Equipment", "Score", "Skills", "Awards"}));
    QCOMPARE(f.picker()->selectedIndex(), 0);
    QCOMPARE(f.child<QLabel>("character_title")->text(), "Character");
    QVERIFY_ACCESSIBLE(&f.view);
    f.shoot("inventory_loading");
}

void TestCharacterView::pickerSwitchesAndAsks()
{
    ViewFixture f;
    f.view.show();
    // Cleared so that only the requests caused by the taps below are compared.
    f.sent.clear();
    f.tapSegment("Score");
    QCOMPARE(f.view.selectedSection(), CharacterSection::score);
    // Score goes out tagged "automatic", unlike the sections the player's own requests load.
    QCOMPARE(f.sent, QStringList {"score automatic"});
    QCOMPARE(f.pages(CharacterSection::score)->loading()->caption(), "Loading score…");
    f.shoot("score_loading");

    f.tapSegment("Skills");
    f.shoot("skills_loading");
    f.tapSegment("Awards");
    // Each of Skills and Awards asked once; returning nothing for Score means it was not asked
    // again.
    QCOMPARE(f.sent, (QStringList {"score automatic", "skills player", "achievements player"}));
    // The view's stacked widget has the achievements page on top.
    QCOMPARE(f.view.sectionPage(CharacterSection::achievements), f.view.findChild<QStackedWidget*>()->currentWidget());
    f.shoot("awards_loading");

    // A frame that arrives replaces the spinner; dropped, it is asked for again.
    f.world.characterAchievements = CharacterAchievements {};
    QCOMPARE(f.pages(CharacterSection::achievements)->page(), Page::list);
    f.shoot("awards_pending");
    // Dropping the frame of the section on screen puts it back to loading and asks for it again at
    // once.
    f.world.characterAchievements = std::nullopt;
    QCOMPARE(f.pages(CharacterSection::achievements)->page(), Page::loading);
    QCOMPARE(f.sent.last(), "achievements player");

    f.tapSegment("Equipment");
    QCOMPARE(f.sent.last(), "equipment player");
    QCOMPARE(f.picker()->selectedIndex(), 1);
    QVERIFY_ACCESSIBLE(&f.view);
}

void TestCharacterView::helpRequestPickedBeforeTheView()
{
    CharacterFixture early;
    // The routed section is set before any view exists; the view picks it up when constructed.
    early.router.setCharacterSection(HelpUIIntent::skills);
    CharacterView view(&early.world, early.sender(), &early.router, nullptr, early.scheduler);
    QCOMPARE(view.selectedSection(), CharacterSection::skills);
    // Index 3 is Skills in the picker order Inventory, Equipment, Score, Skills, Awards.
    QCOMPARE(view.findChild<MUDSegmentedControl*>()->selectedIndex(), 3);
    // Construction consumed the routed request, leaving the router empty.
    QCOMPARE(early.router.characterSection(), std::nullopt);
    view.show();
    // Only Skills is asked for on show, because the routed request replaced Inventory as the first
    // section.
    QCOMPARE(early.sent, QStringList {"skills player"});

    // A request routed while the view is shown switches the section at once and asks for its
    // frame.
    early.router.setCharacterSection(HelpUIIntent::equipment);
    QCOMPARE(view.selectedSection(), CharacterSection::equipment);
    QCOMPARE(early.sent.last(), "equipment player");
    QCOMPARE(early.router.characterSection(), std::nullopt);
}

void TestCharacterView::helpButton()
{
    ViewFixture f;
    f.view.show();
    f.sent.clear();
    HelpLinkButton* help = f.view.helpButton();
    // The help button's object name ends with its article id.
    QCOMPARE(help, f.child<HelpLinkButton>("help_link_score-and-stats"));
    QCOMPARE(help->accessibleName(), "Help: Score and Stats");
    QCOMPARE(help->articleId(), "score-and-stats");
    help->click();
    QVERIFY(help->isShowingHelp());
    // Runs the scheduler's pending steps so the opened sheet is pictured in its final place.
    f.scheduler.advance(std::chrono::seconds(1));
    f.shoot("help_open");
    // A command chosen in the help goes out as the player's.
    help->sheet()->runCommand("score");
    QCOMPARE(f.sent, QStringList {"score player"});

    // A sheet left open after its panel is gone sends nothing and breaks nothing.
    auto view = std::make_unique<CharacterView>(&f.world, f.sender(), &f.router, &f.view, f.scheduler);
    view->helpButton()->click();
    const QPointer<HelpSheet> orphan = view->helpButton()->sheet();
    QVERIFY(orphan);
    view.reset();
    // The QPointer would read null had the sheet been destroyed with its view.
    QVERIFY(orphan);
    orphan->runCommand("look");
    // The orphaned sheet's "look" never reached the sender: the list still holds only the earlier
    // line.
    QCOMPARE(f.sent, QStringList {"score player"});
}

void TestCharacterView::purse_data()
{
    QTest::addColumn<bool>("progress");
    QTest::addColumn<std::optional<QString>>("money");
    QTest::addColumn<QString>("shown"); // empty: no purse row
    using M = std::optional<QString>;
    // Without a progress frame, or with money absent or empty, no purse row is built.
    QTest::addRow("no progress frame") << false << M() << "";
    QTest::addRow("money absent") << true << M() << "";
    QTest::addRow("money empty") << true << M("") << "";
    // Lowercase "nothing" is shown as "No coins", while "Nothing" below passes through unchanged,
    // so the match is case-sensitive.
    QTest::addRow("nothing") << true << M("nothing") << "No coins";
    QTest::addRow("Nothing is the server's text") << true << M("Nothing") << "Nothing";
    QTest::addRow("coins") << true << M("12 gold, 3 silver") << "12 gold, 3 silver";
}

void TestCharacterView::purse()
{
    QFETCH(bool, progress);
    QFETCH(std::optional<QString>, money);
    QFETCH(QString, shown);
    ViewFixture f;
    // The view is never shown here; the purse row exists as soon as the frames are set.
    f.carry(kPack);
    if (progress)
        f.setMoney(money);
    auto* row = f.child<PanelRow>("inventory_purse");
    // A row must exist exactly when the data row expects shown text.
    QCOMPARE(row != nullptr, !shown.isEmpty());
    if (row) {
        // The row reads as the "Purse" caption followed by the money text, and its accessible name
        // joins them with ": ".
        QCOMPARE(ViewFixture::texts(row), (QStringList {"Purse", shown}));
        QCOMPARE(row->accessibleName(), "Purse: " + shown);
        QVERIFY(!row->hasActions());
    }
}

void TestCharacterView::inventoryStates()
{
    ViewFixture f;
    f.world.characterEquipment = kWorn;
    f.view.show();
    SectionPages* pages = f.pages(CharacterSection::inventory);

    // Inventory frame absent: loading, even with a purse.
    f.setMoney("nothing");
    // With no inventory frame the section stays loading, even though a purse could be shown.
    QCOMPARE(pages->page(), Page::loading);

    // Nothing carried, no purse: the empty state.
    f.world.characterProgress = std::nullopt;
    // An empty inventory frame is not an absent one: it leads to the empty state instead of
    // loading.
    f.carry({});
    QCOMPARE(pages->page(), Page::empty);
    QCOMPARE(pages->empty()->message(), "You aren't carrying anything.");
    QCOMPARE(pages->empty()->symbolName(), "bag");
    f.shoot("inventory_empty");

    // Nothing carried, "No coins": the purse row and the nothing row.
    f.setMoney("nothing");
    // A purse with nothing carried shows the list page with the purse row, no item rows and the
    // "not carrying" line as a row.
    QCOMPARE(pages->page(), Page::list);
    QVERIFY(f.child<PanelRow>("inventory_purse"));
    QVERIFY(f.view.inventorySection()->itemRows().isEmpty());
    QVERIFY(f.view.findChildren<QLabel*>().end()
            != std::find_if(f.view.findChildren<QLabel*>().begin(), f.view.findChildren<QLabel*>().end(),
                            [](const QLabel* label) { return label->text() == "You aren't carrying anything."
                                                          && label->isVisibleTo(label->window()); }));
    f.shoot("inventory_purse_only");

    // Items without materials: no headers; badges from two; flags in parentheses.
    f.setMoney("12 gold, 3 silver");
    f.carry(kPack);
    // A reference to the section's row list; it is read again through itemRows() after the pack
    // changes below.
    const QList<PanelRow*>& rows = f.view.inventorySection()->itemRows();
    QCOMPARE(rows.size(), kPack.size());
    QCOMPARE(f.view.inventorySection()->findChildren<MUDSectionHeader*>().size(), 0);
    // Item rows are named with a 1-based index: the first row is inventory_item_1.
    QCOMPARE(rows.at(0)->objectName(), "inventory_item_1");
    // A count of 3 shows as "x3" in the trailing column.
    QCOMPARE(ViewFixture::texts(rows.at(0)), (QStringList {"a loaf of bread", "x3"}));
    // Each flag is wrapped in parentheses and the flags are joined by a space; the flag label is
    // drawn in the theme's gold.
    QCOMPARE(ViewFixture::texts(rows.at(1)), (QStringList {"a notched short sword", "(glowing) (humming)"}));
    QCOMPARE(rows.at(1)->findChildren<QLabel*>().last()->palette().color(QPalette::WindowText), Theme::gold());
    // The accessible name joins the title and the flag text with ", ".
    QCOMPARE(rows.at(1)->accessibleName(), "a notched short sword, (glowing) (humming)");
    // Plain text format means any markup in a server title is shown as written.
    for (const QLabel* label : rows.at(1)->findChildren<QLabel*>())
        QVERIFY(label->text().isEmpty() || label->textFormat() == Qt::PlainText);
    // Money is no carried object: no menu, no focus.
    QVERIFY(!rows.at(4)->hasActions());
    QCOMPARE(rows.at(4)->focusPolicy(), Qt::NoFocus);
    QVERIFY_ACCESSIBLE(&f.view);
    f.shoot("inventory_items");
    // QWidget::hasFocus reports true only inside the active window, so the view is made active
    // before focusing the row.
    QApplication::setActiveWindow(&f.view);
    rows.at(1)->setFocus(Qt::TabFocusReason);
    QVERIFY(rows.at(1)->hasFocus());
    f.shoot("inventory_row_focused");

    // Crafting supplies split the list under two headers.
    f.carry(kPackWithSupplies);
    QStringList headers;
    for (const MUDSectionHeader* header : f.view.inventorySection()->findChildren<MUDSectionHeader*>())
        headers << header->title();
    QCOMPARE(headers, (QStringList {"Items", "Crafting Supplies"}));
    // After grouping, row index 2 is the first Crafting Supplies row, the ore carried four times.
    QCOMPARE(ViewFixture::texts(f.view.inventorySection()->itemRows().at(2)), (QStringList {"a lump of iron ore", "x4"}));
    QVERIFY_ACCESSIBLE(&f.view);
    f.shoot("inventory_grouped");

    // Eating drops the frame: the section waits for the next one and asks for it.
    f.sent.clear();
    // A command that eats drops the inventory frame; the shown Inventory section goes to loading
    // and asks again.
    f.world.invalidateInventoryIfNeeded("eat bread");
    QCOMPARE(pages->page(), Page::loading);
    QCOMPARE(f.sent, QStringList {"inventory player"});
}

void TestCharacterView::itemMenusSendAsThePlayer()
{
    ViewFixture f;
    f.world.characterInventory = CharacterInventory {kPack};
    f.world.characterEquipment = kWorn;
    f.view.show();
    InventorySection* section = f.view.inventorySection();
    PanelRow* sword = section->itemRows().at(1);

    // The Menu key opens the row's menu; openMenu() returns the menu currently open for the
    // section.
    QTest::keyClick(sword, Qt::Key_Menu);
    ThemedMenu* menu = section->openMenu();
    QVERIFY(menu);
    QStringList names;
    for (const QAction* action : menu->actions())
        names << (action->isSeparator() ? "|" : action->objectName() + ":" + action->text());
    // A weapon's menu: Examine, then Wield and Hold, then Drop, with a separator between the
    // groups.
    QCOMPARE(names, (QStringList {"inventory_action_examine:Examine", "|", "inventory_action_wield:Wield",
                                  "inventory_action_hold:Hold", "|", "inventory_action_drop:Drop"}));
    QVERIFY(ThemedMenu::isDestructive(menu->findChild<QAction*>("inventory_action_drop")));
    // Highlights Wield only for the picture.
    menu->setActiveAction(menu->findChild<QAction*>("inventory_action_wield"));
    QVERIFY(!screentest::writeScreenshot(menu, "character", "inventory_item_menu").isEmpty());

    // Wield takes the axe off first, with the axe named as the frame names it.
    f.sent.clear();
    menu->findChild<QAction*>("inventory_action_wield")->trigger();
    // The axe in the "wielded" slot is removed by its keyword "axe" before the sword is wielded by
    // its keyword "sword".
    QCOMPARE(f.sent, (QStringList {"remove axe player", "wield sword player"}));

    // An item without keyword is addressed by its whole title.
    PanelRow* key = section->itemRows().at(3);
    // A mouse context-menu event, with local and global positions, sent straight to the key's row.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), key->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(key, &click);
    QVERIFY(section->openMenu() && section->openMenu() != menu);
    // A key offers no Hold.
    QVERIFY(!section->openMenu()->findChild<QAction*>("inventory_action_hold"));
    // A key has no actions of its own: both dividers stay, one after the other, and
    // each takes its place in the menu (Qt would fold them into one).
    QStringList keyNames;
    for (const QAction* action : section->openMenu()->actions()) {
        keyNames << (action->isSeparator() ? "|" : action->objectName());
        if (action->isSeparator())
            QVERIFY(!section->openMenu()->actionGeometry(const_cast<QAction*>(action)).isEmpty());
    }
    QCOMPARE(keyNames, (QStringList {"inventory_action_examine", "|", "|", "inventory_action_drop"}));
    QVERIFY(!screentest::writeScreenshot(section->openMenu(), "character", "inventory_key_menu").isEmpty());
    f.sent.clear();
    section->openMenu()->findChild<QAction*>("inventory_action_examine")->trigger();
    section->openMenu()->findChild<QAction*>("inventory_action_drop")->trigger();
    // With no keyword, the key is addressed by its whole title, "a small brass key".
    QCOMPARE(f.sent, (QStringList {"examine a small brass key player", "drop a small brass key player"}));
    section->openMenu()->close();
    // QTRY_VERIFY keeps running the event loop until openMenu() reports no menu, so the clearing
    // may happen after close() returns.
    QTRY_VERIFY(!section->openMenu());
}

void TestCharacterView::equipmentSection()
{
    ViewFixture f;
    // An empty inventory frame, so the Inventory section asks for nothing and only equipment is
    // waiting.
    f.world.characterInventory = CharacterInventory {};
    f.view.show();
    f.tapSegment("Equipment");
    EquipmentSection* section = f.view.equipmentSection();
    // With no equipment frame yet, the Equipment section shows its loading page.
    QCOMPARE(section->pages()->page(), Page::loading);
    QCOMPARE(section->pages()->loading()->caption(), "Loading equipment…");
    f.shoot("equipment_loading");

    // An empty equipment frame leads to the empty state with the "tshirt" symbol.
    f.world.characterEquipment = CharacterEquipment {};
    QCOMPARE(section->pages()->page(), Page::empty);
    QCOMPARE(section->pages()->empty()->message(), "You aren't wearing anything.");
    QCOMPARE(section->pages()->empty()->symbolName(), "tshirt");
    f.shoot("equipment_empty");

    f.world.characterEquipment = kWorn;
    QCOMPARE(section->pages()->page(), Page::list);
    const QList<PanelRow*>& rows = section->slotRows();
    QCOMPARE(rows.size(), kWorn.equipmentSlots.size());
    QCOMPARE(ViewFixture::texts(rows.at(2)), (QStringList {"worn about body", "a wool cloak", "(magic) (humming)"}));
    // The slot column is 132 wide in every row, so every title starts at one place.
    QSet<int> titleStarts;
    for (const PanelRow* row : rows) {
        // The first widget of each row's content is the slot column; the second is the title,
        // whose x must be the same in all four rows.
        QCOMPARE(row->content()->itemAt(0)->widget()->width(), 132);
        titleStarts << row->content()->itemAt(1)->widget()->x();
    }
    QCOMPARE(titleStarts.size(), 1);
    QVERIFY_ACCESSIBLE(&f.view);
    f.shoot("equipment_list");

    f.sent.clear();
    // Return on a focused row opens its menu; Space does the same below.
    QTest::keyClick(rows.at(2), Qt::Key_Return);
    ThemedMenu* menu = section->openMenu();
    QVERIFY(menu);
    QStringList names;
    for (const QAction* action : menu->actions())
        names << (action->isSeparator() ? "|" : action->objectName());
    QCOMPARE(names, (QStringList {"equipment_action_examine", "|", "equipment_action_remove"}));
    QVERIFY(!screentest::writeScreenshot(menu, "character", "equipment_slot_menu").isEmpty());
    menu->findChild<QAction*>("equipment_action_remove")->trigger();
    // The cloak has no keyword, so Remove names it by its whole title.
    QCOMPARE(f.sent, QStringList {"remove a wool cloak player"});

    QTest::keyClick(rows.at(0), Qt::Key_Space);
    section->openMenu()->findChild<QAction*>("equipment_action_examine")->trigger();
    // The axe is examined by its keyword, not its title.
    QCOMPARE(f.sent.last(), "examine axe player");
}

// The rail is 280 to 440 wide: at every width each row of the item sections keeps its
// counts, flags and menu buttons in view, long titles and all.
void TestCharacterView::everyRowFitsTheRail_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("section");
    // One row per rail width from screentest and per item section, named like "Inventory at 280".
    for (const int width : screentest::kRailWidths) {
        for (const char* section : {"Inventory", "Equipment"})
            QTest::addRow("%s at %d", section, width) << width << QString::fromLatin1(section);
    }
}
void TestCharacterView::everyRowFitsTheRail()
{
    QFETCH(int, width);
    QFETCH(QString, section);
    ViewFixture f;
    f.view.resize(width, kRailHeight);
    // The worst cases for a row: a very long title with three flags, a two-digit count, a keyless
    // item and a single unbroken word.
    f.carry({carried("an enormous ornately engraved ceremonial greatsword of the northern kings", "greatsword",
                     "weapon", 1, {"glowing", "humming", "magic"}),
             carried("a loaf of bread", "bread", "food", 12), carried("a small brass key", std::nullopt, "key"),
             carried("Thisisaverylongsinglewordtitlewithoutanyspaces", "word", "treasure", 3)});
    f.world.characterEquipment = CharacterEquipment {{
        worn("worn around the neck as a talisman", "a silver amulet shaped like a coiled serpent", "amulet",
             {"magic", "glowing"}),
        worn("wielded", "a battered axe", "axe"),
    }};
    f.view.show();
    f.tapSegment(section);
    // Lets the layout for the new width and section settle before the picture and the bounds
    // check.
    QCoreApplication::processEvents();
    f.shoot(QStringLiteral("%1_rail_%2").arg(section.toLower()).arg(width));
    QVERIFY_INSIDE_VIEW(&f.view);
}

void TestCharacterView::hiddenViewAsksNothing()
{
    ViewFixture f;
    f.view.show();
    // Hidden again after its first show, the view must send nothing until it is shown.
    f.view.hide();
    f.sent.clear();
    f.tapSegment("Score");
    // An inventory frame stored and then cleared, which counts as a drop while hidden.
    f.world.characterInventory = CharacterInventory {};
    f.world.characterInventory = std::nullopt;
    QVERIFY(f.sent.isEmpty());
    f.view.show();
    // On show only Score, the selected section, is asked for; the dropped inventory frame is not,
    // since Inventory is not on screen.
    QCOMPARE(f.sent, QStringList {"score automatic"});
}

QTEST_MAIN(TestCharacterView)
#include "TestCharacterView.moc"
