/*
 * Each test builds one control, looks up its accessible interface with
 * QAccessible::queryAccessibleInterface and compares the role, name and state flags found there.
 * Every kit control is built with its own FakeScheduler. Sheets are presented through a SheetHost
 * laid over the fixture's screen, and what a sheet speaks is counted with a QSignalSpy on the
 * host's sheetAnnounced signal, whose first argument is the spoken text. The segmented-control and
 * sheet-name tests are data driven, so each row runs the same checks with different settings.
 */
#include "SheetFixture.h"
#include "core/FakeClock.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/StackAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// What assistive tools are told the kit's controls are: segments as page tabs or radio
// buttons (never check boxes), stacks of pages as silent containers (never a "layered
// pane"), a sheet as a modal dialog named by its title that says its words as it opens.
class TestAccessibleRoles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void segmentsAreTabsOrRadioButtons_data();
    void segmentsAreTabsOrRadioButtons();
    void stacksOfPagesSayNothing();
    void aSheetIsAModalDialogNamedByItsTitle_data();
    void aSheetIsAModalDialogNamedByItsTitle();
    void aSheetSaysItsWordsAsItOpens();
};

// The tabs flag decides both expected roles: true expects PageTab segments inside a PageTabList,
// false expects RadioButton segments inside a Grouping. Roles are stored and compared as ints.
void TestAccessibleRoles::segmentsAreTabsOrRadioButtons_data()
{
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<int>("segmentRole");
    QTest::addColumn<int>("controlRole");
    QTest::addRow("pages") << true << int(QAccessible::PageTab) << int(QAccessible::PageTabList);
    QTest::addRow("a value") << false << int(QAccessible::RadioButton) << int(QAccessible::Grouping);
}

void TestAccessibleRoles::segmentsAreTabsOrRadioButtons()
{
    QFETCH(bool, tabs);
    QFETCH(int, segmentRole);
    QFETCH(int, controlRole);
    FakeScheduler scheduler;
    MUDSegmentedControl control(nullptr, scheduler);
    // Set before the options, so the segments are made in the chosen mode.
    control.setPresentsTabs(tabs);
    control.setOptions({SegmentOption {1, QStringLiteral("Character")}, SegmentOption {2, QStringLiteral("Social")}});
    // The test finds each segment by the object name prefix plus "_" plus its text, so "rail" and
    // "Character" give "rail_Character"; the QVERIFY below fails if no segment has that name.
    control.setIdPrefix(QStringLiteral("rail"));
    // Id 1 belongs to "Character", so the first segment starts chosen and the second does not.
    control.setSelection(1);
    control.resize(300, 40);
    control.show();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&control);
    QVERIFY(list);
    QCOMPARE(int(list->role()), controlRole);
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(control.findChild<QWidget*>("rail_Character"));
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(control.findChild<QWidget*>("rail_Social"));
    QVERIFY(first && second);
    // Tabs report being chosen through the selected flag, radio buttons through the checked flag;
    // reading the wrong one would see false in both modes.
    const auto chosen = [tabs](QAccessibleInterface* segment) {
        const QAccessible::State state = segment->state();
        return tabs ? state.selected : state.checked;
    };
    for (QAccessibleInterface* segment : {first, second}) {
        QCOMPARE(int(segment->role()), segmentRole);
        QVERIFY(segment->state().focusable);
        // Likewise, tabs must be selectable and radio buttons checkable.
        QCOMPARE(bool(tabs ? segment->state().selectable : segment->state().checkable), true);
    }
    QCOMPARE(first->text(QAccessible::Name), "Character");
    QVERIFY(chosen(first));
    QVERIFY(!chosen(second));

    // A tool presses a segment as the player would click it.
    QSignalSpy activated(&control, &MUDSegmentedControl::activated);
    // Pressing the second segment through its action interface must emit activated exactly once,
    // move the selection to id 2 and swap which segment reports being chosen.
    QAccessibleActionInterface* actions = second->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(control.selection(), QVariant(2));
    QVERIFY(!chosen(first));
    QVERIFY(chosen(second));
}

void TestAccessibleRoles::stacksOfPagesSayNothing()
{
    stackaccessibility::enable();
    QStackedWidget stack;
    // Given one page, the stack can meet the childCount check below.
    stack.addWidget(new QWidget);
    FakeScheduler scheduler;
    SectionPages pages(QStringLiteral("Loading"), QStringLiteral("Nothing here"), QStringLiteral("tray"), nullptr,
                       scheduler);
    // The plain QStackedWidget and the kit's SectionPages must both report the Client role while
    // still exposing their children.
    for (QWidget* widget : {static_cast<QWidget*>(&stack), static_cast<QWidget*>(&pages)}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Client);
        // Its pages are still there to read.
        QVERIFY(face->childCount() >= 1);
    }
}

void TestAccessibleRoles::aSheetIsAModalDialogNamedByItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("spokenTitle");
    QTest::addColumn<QString>("name");
    // The dialog's name is the title when one is set and the spoken title otherwise; when both are
    // set, as in the third row, the title wins.
    QTest::addRow("its title row") << "Quest log" << "" << "Quest log";
    QTest::addRow("a content that draws its own title") << "" << "Altar" << "Altar";
    QTest::addRow("the row wins over the spoken title") << "Bank" << "Your account" << "Bank";
}

void TestAccessibleRoles::aSheetIsAModalDialogNamedByItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, spokenTitle);
    QFETCH(QString, name);
    FakeScheduler scheduler;
    std::unique_ptr<QWidget> screen(sheetfixture::makeScreen());
    auto* host = new SheetHost(screen.get(), scheduler);
    screen->resize(640, 480);
    screen->show();
    SheetOptions options;
    options.title = title;
    options.spokenTitle = spokenTitle;
    // present returns the Sheet itself, and that widget is what carries the Dialog role and the
    // modal state.
    Sheet* sheet = host->present(sheetfixture::makeContent(QStringLiteral("card")), options);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(sheet);
    QVERIFY(dialog);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), name);
    QVERIFY(dialog->state().modal);
}

// The focus goes into the card and names it; its words are said after, and said again
// when the words the player waits for arrive. A sheet under another says nothing.
void TestAccessibleRoles::aSheetSaysItsWordsAsItOpens()
{
    FakeScheduler scheduler;
    std::unique_ptr<QWidget> screen(sheetfixture::makeScreen());
    auto* host = new SheetHost(screen.get(), scheduler);
    screen->resize(640, 480);
    screen->show();
    QSignalSpy said(host, &SheetHost::sheetAnnounced);

    SheetOptions examine;
    examine.identifier = QStringLiteral("examine");
    examine.spokenTitle = QStringLiteral("Altar");
    examine.spokenText = QStringLiteral("Taking a closer look…");
    Sheet* sheet = host->present(sheetfixture::makeContent(QStringLiteral("examine")), examine);
    // Presenting a sheet with spoken text announces that text once, at once.
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(), "Taking a closer look…");
    // New spoken text is announced again; spokenTitleAndText joins title and text with ". ",
    // giving "Altar. A block of grey granite.".
    sheet->setSpoken(QStringLiteral("Altar"), QStringLiteral("A block of grey granite."));
    QCOMPARE(said.count(), 2);
    QCOMPARE(said.at(1).at(0).toString(), "A block of grey granite.");
    QCOMPARE(sheet->spokenTitleAndText(), "Altar. A block of grey granite.");
    // The same title and text a second time leave the count at 2.
    sheet->setSpoken(QStringLiteral("Altar"), QStringLiteral("A block of grey granite."));
    QCOMPARE(said.count(), 2);

    // A sheet of controls says nothing beyond what its focus says.
    host->present(sheetfixture::makeContent(QStringLiteral("quests")), SheetOptions {});
    QCOMPARE(said.count(), 2);
    sheet->setSpoken(QStringLiteral("Altar"), QStringLiteral("Someone left a sprig of heather."));
    QCOMPARE(said.count(), 2);
    // The sheets are dismissed while the screen and host still exist.
    host->dismissAll();
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestAccessibleRoles test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestAccessibleRoles.moc"
