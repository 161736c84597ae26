/*
 * Qt Test cases for the panel kit widgets: the loading placeholder, the empty state, the page
 * switcher, rows and lists, the themed menu and the segmented control when it is narrow. Most
 * cases build a widget, check what its accessors report, run the accessibility check, and then
 * require a non-empty result from screentest::writeScreenshot. The spinner inside the placeholder
 * gets a FakeScheduler, so time moves only when the test advances it. SampleList builds the same
 * two-card list for the row cases: the key case and the grouping case.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/CapsuleBadge.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A list like the ones panels build: a titled card of actionable rows and an untitled
// card of one plain row.
struct SampleList {
    // The rows are handed to the list's groups; first and plain only point at two of them and are
    // read only while the sample lives.
    PanelList list;
    PanelRow* first = nullptr;
    PanelRow* plain = nullptr;

    SampleList()
    {
        // This is the only titled group, so exactly one section header is expected in the list.
        PanelGroup* carried = list.addGroup(QStringLiteral("Items"));
        // Three rows give the titled group the row count the grouping case checks, and the middle
        // title is the longest of the three.
        for (const char* title : {"a loaf of bread", "a rusty iron key that opens the old gate", "a torch"}) {
            auto* row = new PanelRow;
            // Each row is named after its title, both as an object and for assistive tools.
            row->setObjectName(QString::fromLatin1(title));
            row->setAccessibleName(QString::fromLatin1(title));
            row->addSymbol(QStringLiteral("cube.fill"), Theme::textSecondary());
            row->addText(QString::fromLatin1(title), Theme::bodyFont(), Theme::textPrimary(), 1);
            row->addBadge(QStringLiteral("x3"));
            // Only rows marked as having actions take focus and emit actionsRequested; the plain
            // row below stays unmarked to show the opposite.
            row->setHasActions(true);
            carried->addRow(row);
            // Keeps the first row built, the bread, as the one that the key and click cases aim
            // at.
            if (!first)
                first = row;
        }
        plain = new PanelRow;
        plain->addText(QStringLiteral("Nothing more."), Theme::bodyFont(), Theme::textSecondary(), 1);
        // addGroup with no title makes the second card, which has no header.
        list.addGroup()->addRow(plain);
        // A fixed size keeps the screenshots comparable between runs.
        list.resize(320, 300);
    }
};

} // namespace

// Each private slot is one test case, and a slot ending in _data feeds rows to the slot of the
// same name.
class TestPanelWidgets final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all cases, so text measurements and screenshots rest on the same fonts.
    void initTestCase() { screentest::useStableFonts(); }

    void loadingPlaceholder_data();
    void loadingPlaceholder();
    void emptyState_data();
    void emptyState();
    void sectionPages();
    void rowAsksForItsActions_data();
    void rowAsksForItsActions();
    void listGroupsAndClears();
    void menuEntries();
    void narrowSegmentsShowTheirSymbols();
};

void TestPanelWidgets::loadingPlaceholder_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addRow("inventory") << "Loading inventory…";
    QTest::addRow("achievements") << "Loading achievements…";
}

void TestPanelWidgets::loadingPlaceholder()
{
    QFETCH(QString, caption);
    // Time moves only when advance is called, so the spinner's turning is checked without waiting.
    FakeScheduler scheduler;
    SectionLoadingPlaceholder placeholder(caption, nullptr, scheduler);
    placeholder.resize(320, 240);
    QCOMPARE(placeholder.caption(), caption);
    // The placeholder's spinner is tinted gold whatever the caption is.
    QCOMPARE(placeholder.spinner()->tint(), Theme::gold());
    // The spinner starts turning on show, not on construction.
    placeholder.show();
    QVERIFY(placeholder.spinner()->isTurning());
    // Moves fake time on by 200 ms, so the spinner has turned before the checks and the
    // screenshot.
    scheduler.advance(std::chrono::milliseconds(200));
    QCOMPARE(placeholder.accessibleName(), caption);
    // The caption label shows plain text, so markup in a caption appears as written.
    QCOMPARE(placeholder.findChild<QLabel*>()->textFormat(), Qt::PlainText);
    QCOMPARE(placeholder.palette().color(QPalette::Window), Theme::background());
    QVERIFY_ACCESSIBLE(&placeholder);
    // The data tag names the file; for example, the first row writes section_loading_inventory.
    QVERIFY(!screentest::writeScreenshot(&placeholder, "kit", "section_loading_" + QString(QTest::currentDataTag()))
                 .isEmpty());
}

void TestPanelWidgets::emptyState_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("inventory") << "You aren't carrying anything." << "bag";
    QTest::addRow("equipment") << "You aren't wearing anything." << "tshirt";
    // This message is much longer than the others, for a widget that is only 320 pixels wide.
    QTest::addRow("long message") << "Nobody has written to you yet. Notes other players leave you appear here."
                                  << "envelope";
}

void TestPanelWidgets::emptyState()
{
    QFETCH(QString, message);
    QFETCH(QString, symbol);
    SectionEmptyState state(message, symbol);
    QCOMPARE(state.message(), message);
    QCOMPARE(state.symbolName(), symbol);
    QCOMPARE(state.accessibleName(), message);
    // Every label is either plain text or the symbol's picture; a label that holds a pixmap is
    // exempt from the plain-text rule.
    for (const QLabel* label : state.findChildren<QLabel*>())
        QVERIFY(label->textFormat() == Qt::PlainText || !label->pixmap().isNull());
    state.resize(320, 240);
    QVERIFY_ACCESSIBLE(&state);
    QVERIFY(!screentest::writeScreenshot(&state, "kit", "section_empty_" + QString(QTest::currentDataTag())).isEmpty());
}

void TestPanelWidgets::sectionPages()
{
    // The caption, the empty message and the symbol go to the loading and empty pages, as the last
    // two checks show.
    SectionPages pages(QStringLiteral("Loading mail…"), QStringLiteral("No mail."), QStringLiteral("envelope"));
    // A new SectionPages starts on its loading page.
    QCOMPARE(pages.page(), SectionPages::Page::loading);
    // The loop ends on loading again, so a switch back to the starting page is checked too.
    for (const SectionPages::Page page : {SectionPages::Page::list, SectionPages::Page::empty,
                                          SectionPages::Page::loading}) {
        pages.showPage(page);
        QCOMPARE(pages.page(), page);
    }
    QCOMPARE(pages.loading()->caption(), "Loading mail…");
    QCOMPARE(pages.empty()->message(), "No mail.");
}

void TestPanelWidgets::rowAsksForItsActions_data()
{
    // Return, keypad Enter, Space, Menu and Shift+F10 ask for actions; F10 without Shift,
    // Ctrl+Return and a letter do not.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("asks");
    QTest::addRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    // Enter from the keypad arrives with the keypad modifier, and it must still ask.
    QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::addRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::addRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << true;
    QTest::addRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::addRow("F10 alone") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << false;
    QTest::addRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::addRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
}

void TestPanelWidgets::rowAsksForItsActions()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, asks);
    SampleList sample;
    sample.list.show();
    // The spy watches the first row only; the plain row gets its own spy below.
    QSignalSpy asked(sample.first, &PanelRow::actionsRequested);
    // The key is sent straight to the row, so it arrives without the row having focus.
    QTest::keyClick(sample.first, Qt::Key(key), modifiers);
    // A key that asks gives exactly one request, and the other keys give none.
    QCOMPARE(asked.size(), asks ? 1 : 0);

    // A row without actions never asks and never takes focus.
    QSignalSpy plainAsked(sample.plain, &PanelRow::actionsRequested);
    QTest::keyClick(sample.plain, Qt::Key(key), modifiers);
    // A mouse context menu event at (5, 5) is sent as well; the plain row must ignore it just as
    // it ignores the key.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), sample.plain->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(sample.plain, &click);
    QCOMPARE(plainAsked.size(), 0);
    QCOMPARE(sample.plain->focusPolicy(), Qt::NoFocus);
}

void TestPanelWidgets::listGroupsAndClears()
{
    SampleList sample;
    // There are two groups: the titled one and the untitled one that holds the plain row.
    QCOMPARE(sample.list.groups().size(), 2);
    QCOMPARE(sample.list.groups().constFirst()->rows().size(), 3);
    QCOMPARE(sample.list.findChildren<MUDSectionHeader*>().size(), 1);
    // Rows with actions take focus from both Tab and clicks.
    QCOMPARE(sample.first->focusPolicy(), Qt::StrongFocus);

    // A right click asks at the pointer.
    QSignalSpy asked(sample.first, &PanelRow::actionsRequested);
    const QPoint global = sample.first->mapToGlobal(QPoint(20, 10));
    // The event carries the local point and its global equivalent, and the row reports the global
    // one.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 10), global);
    QCoreApplication::sendEvent(sample.first, &click);
    QCOMPARE(asked.size(), 1);
    // The signal's first argument is the global point.
    QCOMPARE(asked.constFirst().constFirst().toPoint(), global);

    // The first row is focused so the accessibility check and the screenshot see a focused row.
    sample.first->setFocus();
    QVERIFY_ACCESSIBLE(&sample.list);
    QVERIFY(!screentest::writeScreenshot(&sample.list, "kit", "panel_list").isEmpty());

    // clear removes every group, and addGroup after it starts a fresh list of one.
    sample.list.clear();
    QVERIFY(sample.list.groups().isEmpty());
    sample.list.addGroup();
    QCOMPARE(sample.list.groups().size(), 1);
}

void TestPanelWidgets::menuEntries()
{
    ThemedMenu menu;
    // addEntry takes the text, the symbol, whether the entry is destructive, and the object name.
    QAction* examine = menu.addEntry(QStringLiteral("Examine"), QStringLiteral("eye"), false, QStringLiteral("x_examine"));
    menu.addSeparator();
    QAction* drop = menu.addEntry(QStringLiteral("Drop"), QStringLiteral("trash"), true, QStringLiteral("x_drop"));
    QCOMPARE(examine->objectName(), "x_examine");
    QVERIFY(!ThemedMenu::isDestructive(examine));
    QVERIFY(ThemedMenu::isDestructive(drop));
    // isDestructive is asked with null and answers false.
    QVERIFY(!ThemedMenu::isDestructive(nullptr));
    QVERIFY(!examine->icon().isNull());
    // Examine is highlighted so the screenshot shows an active entry.
    menu.setActiveAction(examine);
    QVERIFY(!screentest::writeScreenshot(&menu, "kit", "themed_menu").isEmpty());
}

void TestPanelWidgets::narrowSegmentsShowTheirSymbols()
{
    MUDSegmentedControl control;
    // Each option gives an id, a title, an empty id label and a symbol name.
    control.setOptions({{0, QStringLiteral("Inventory"), QString(), QStringLiteral("bag.fill")},
                        {1, QStringLiteral("Equipment"), QString(), QStringLiteral("tshirt")},
                        {2, QStringLiteral("Score"), QString(), QStringLiteral("chart.bar")}});
    control.setSelection(0);
    // At 600 pixels every title fits, so no segment switches to its symbol.
    control.resize(600, control.sizeHint().height());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!control.showsSymbol(i));
    QVERIFY(!screentest::writeScreenshot(&control, "kit", "segments_wide").isEmpty());

    // One title too long for its segment: every segment turns to its symbol.
    control.resize(170, control.sizeHint().height());
    for (int i = 0; i < 3; ++i)
        QVERIFY(control.showsSymbol(i));
    const QList<QAbstractButton*> segments = control.findChildren<QAbstractButton*>();
    // A segment that shows its symbol still carries its title as its tooltip and its accessible
    // name.
    QCOMPARE(segments.constFirst()->toolTip(), "Inventory");
    QCOMPARE(segments.constFirst()->accessibleName(), "Inventory");
    QVERIFY(!screentest::writeScreenshot(&control, "kit", "segments_narrow").isEmpty());

    // Without symbols the titles stay, shrunk and cut.
    control.setOptions({{0, QStringLiteral("Inventory"), QString()}, {1, QStringLiteral("Equipment"), QString()}});
    // The width stays at 170 from above, so this is the narrow case again, now with two options
    // and no symbols.
    QVERIFY(!control.showsSymbol(0));
}

// QTEST_MAIN creates the application and runs the private slots as test cases.
QTEST_MAIN(TestPanelWidgets)
#include "TestPanelWidgets.moc"
