/*
 * Drives the container sheet the way the game does, checking what it shows, sends and reads out.
 * ContainerBench stands a SheetBench in the vault and adds an ObjectSheetPresenter, so each
 * ContainerFrame passed to arrive goes through the world model, which opens, refreshes or closes
 * the sheet. Tests then find widgets by object name and check several results: the commands
 * recorded in bench.sent, the focus, the scroll position and the accessibility tree. They advance
 * the fake scheduler to reach the timed re-look and the self-closing. After a refresh, tests flush
 * deferred deletions before checking that a widget is gone, and most end by writing a snapshot of
 * the screen.
 */
#include "ui/sheets/ContainerSheet.h"

#include "SheetBench.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SpriteView.h"
#include "ui/sheets/ContainerStowPicker.h"
#include "ui/sheets/ObjectSheetPresenter.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/sheets/SheetActionButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

// Lets QTest data columns carry ContainerFrame values, which the data functions below rely on.
Q_DECLARE_METATYPE(ContainerFrame)

namespace {

// Fields go in the order keyword, title, takeable flag, count; the count defaults to 1, so only
// stacks such as the twelve coins pass one.
ContainerItem item(const QString& keyword, const QString& title, bool gettable, qint64 count = 1)
{
    return ContainerItem {keyword, title, gettable, count};
}

// Always the vault's chest under the keyword "chest", which is the word the sheet's commands end
// with ("get ring from chest", "look in chest").
ContainerFrame chest(bool open, QList<ContainerItem> items)
{
    return ContainerFrame {ContainerInfo {QStringLiteral("chest"), QStringLiteral("an iron-bound chest"), open},
                           std::move(items)};
}

// Takeable and fixed things alternate, so tests can see takeable rows sorted first while each
// group keeps this order. Index 1 is the ring and index 2 the coin, which the data rows below
// remove by position.
const QList<ContainerItem> kHoard {item("cobweb", "a dusty cobweb", false), item("ring", "a silver ring", true),
                                  item("coin", "a gold coin", true, 12), item("scratches", "tally scratches", false)};

// The chest with a candle, `before` beads above it and `after` shells below it, all
// takeable; every title `worn` times longer by ", worn smooth" (in the sheet 1 wraps the
// beads' names to two lines, 4 to two or three, 8 to four).
ContainerFrame chestAround(int before, int after, int worn = 0)
{
    // With worn 0 the repeat is empty and the titles stay plain; worn 2 appends ", worn smooth,
    // worn smooth".
    const QString wear = QStringLiteral(", worn smooth").repeated(worn);
    QList<ContainerItem> items;
    for (int i = 0; i < before; ++i)
        items << item(QStringLiteral("bead%1").arg(i), QStringLiteral("a glass bead, number %1").arg(i) + wear, true);
    // The candle always sits between the two runs: chestAround(2, 1) gives bead0, bead1, candle,
    // shell0, with the candle at index 2.
    items << item("candle", QStringLiteral("a beeswax candle") + wear, true);
    for (int i = 0; i < after; ++i)
        items << item(QStringLiteral("shell%1").arg(i), QStringLiteral("a sea shell, number %1").arg(i) + wear, true);
    // The chest is always open here, so every item becomes a row.
    return chest(true, items);
}

// What one frame of the chest around the candle holds (see chestAround).
struct Around {
    // A brace list fills before, after and worn in that order, and left-out fields stay 0: {399,
    // 100, 4} puts 399 beads above the candle and 100 shells below, each title worn four times.
    int before = 0;
    int after = 0;
    int worn = 0;
};

// Takes the frame by value, so the caller's frame keeps its order; only the item order is turned
// round.
ContainerFrame reversed(ContainerFrame frame)
{
    std::reverse(frame.items.begin(), frame.items.end());
    return frame;
}

// A missing keyword (std::nullopt) leaves the item to be named by its title, and the type defaults
// to "obj". The last field is left empty.
InventoryItem carried(const QString& title, std::optional<QString> keyword, std::optional<QString> objectType,
                      qint64 count = 1, const QString& type = QStringLiteral("obj"))
{
    return InventoryItem {title, type, count, std::move(keyword), std::move(objectType), {}};
}

// Besides four ordinary things, the pack holds the chest itself under "Chest" and a cap of type
// "worn". The stow picker leaves both out, and the keyword-less note is put by its title.
const CharacterInventory kPack {{carried("an iron-bound chest", "Chest", "container"),
                                 carried("a torch", "torch", "light", 3), carried("a loaf of bread", "bread", "food"),
                                 carried("a short sword", "sword", "weapon"), carried("a folded note", std::nullopt, "note"),
                                 carried("a leather cap", "cap", "armor", 1, "worn")}};

// The container sheet as the game layout shows it: frames arrive at the world model and
// the presenter opens, refreshes and closes the sheet.
struct ContainerBench {
    // Declared before the presenter, so the world, host and scheduler exist when the presenter is
    // made from them.
    SheetBench bench;
    // Made in the constructor with the host as its last argument; the bench never deletes it
    // itself.
    ObjectSheetPresenter* presenter = nullptr;

    // The room is set before the presenter exists, so the chest in the room is there for the
    // header picture from the first frame on.
    ContainerBench()
    {
        bench.standInTheVault();
        // The presenter takes the world, the host and the sheet environment; the empty braces
        // argument is passed as it stands.
        presenter = new ObjectSheetPresenter(bench.world, *bench.host, {}, bench.environment(), bench.host);
    }

    // Frames go to the world model rather than to the sheet, so opening, refreshing and closing
    // are decided by the presenter as in the game.
    void arrive(const ContainerFrame& frame) { bench.world.applyContainerFrame(frame); }
    // Null while no container sheet is shown, for example after it closed itself.
    ContainerSheet* sheet() const { return presenter->containerSheet(); }

    // Searches only inside the shown sheet and returns null when there is no sheet or no child of
    // that name and type.
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        ContainerSheet* shown = sheet();
        return shown ? shown->findChild<T*>(identifier) : nullptr;
    }
    // Visibility is taken relative to the sheet, so the answer does not depend on the screen
    // window; a missing widget counts as not visible.
    bool visible(const QString& identifier) const
    {
        QWidget* widget = find(identifier);
        return widget && widget->isVisibleTo(sheet());
    }
    QString text(const QString& identifier) const
    {
        auto* label = find<QLabel>(identifier);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // QVERIFY2 fails the test with the identifier as its message and returns from this helper
    // before clicking anything.
    void click(const QString& identifier) const
    {
        auto* button = find<QAbstractButton>(identifier);
        QVERIFY2(button, qPrintable(identifier));
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// Counts the events of one type a watched object receives.
class EventCounter final : public QObject {
public:
    // The counter lives outside the filter and must outlive it; the filter only increments it.
    EventCounter(QEvent::Type type, int* count)
        : m_type(type)
        , m_count(count)
    {
    }
    // Counts and then defers to the base filter, which does not consume the event, so the watched
    // widget still gets it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    int* m_count;
};

} // namespace

// Needed for the QList<Around> column of theKeysStayInView.
Q_DECLARE_METATYPE(Around)

class TestContainerSheet final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test: stable fonts keep wrapping, row heights and snapshots the same
    // from run to run, and the motion preference is set for the whole run.
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // Each row gives the frame, the expected title label, names that must be visible and names
    // that must not exist at all. Titles differ by state: a closed chest shows its bare name, a
    // chest with only fixed things "You peer into…", and the rest "Inside…".
    void statesOfTheContainer_data()
    {
        QTest::addColumn<ContainerFrame>("frame");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::addRow("closed") << chest(false, kHoard) << "an iron-bound chest"
                                << QStringList {"container_closed", "container_open"}
                                << QStringList {"container_take_all", "container_stow", "container_item_ring", "container_empty"};
        QTest::addRow("items") << chest(true, kHoard) << "Inside an iron-bound chest"
                               << QStringList {"container_take_all", "container_stow", "container_take_ring"}
                               << QStringList {"container_closed", "container_empty"};
        QTest::addRow("fixed only") << chest(true, {item("cobweb", "a dusty cobweb", false)})
                                    << "You peer into an iron-bound chest"
                                    << QStringList {"container_stow", "container_item_cobweb"}
                                    << QStringList {"container_take_all", "container_take_cobweb", "container_empty"};
        QTest::addRow("empty") << chest(true, {}) << "Inside an iron-bound chest"
                               << QStringList {"container_empty", "container_stow"}
                               << QStringList {"container_take_all", "container_closed"};
    }
    void statesOfTheContainer()
    {
        QFETCH(ContainerFrame, frame);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        // A fresh bench per row, so no state carries between data rows.
        ContainerBench c;
        c.arrive(frame);
        QVERIFY(c.sheet());
        QCOMPARE(c.text("container_title"), title);
        for (const QString& identifier : shown)
            QVERIFY2(c.visible(identifier), qPrintable(identifier));
        // Absent means not created at all: find must return null, and a hidden widget would still
        // fail this check.
        for (const QString& identifier : absent)
            QVERIFY2(!c.find(identifier), qPrintable(identifier));
        // Only a closed chest has the Open button, so it is looked up only then.
        if (!frame.container.open)
            QCOMPARE(c.find<QAbstractButton>("container_open")->text(), "Open an iron-bound chest");
        if (frame.items.isEmpty())
            QCOMPARE(c.find("container_empty")->accessibleName(), "An iron-bound chest holds nothing of note.");
        // Checks the whole screen's accessibility tree, not only the sheet.
        QVERIFY_ACCESSIBLE(c.bench.screen);
        QVERIFY(c.bench.snapshot("sheets_container", QTest::currentDataTag()));
    }

    // Takeable rows first, each group in the server's order; counts shown with "×".
    void rowsAndTheirLabels()
    {
        ContainerBench c;
        c.arrive(chest(true, kHoard));
        QStringList order;
        // Collects rows in the sheet's child order, which is the order they were made in.
        for (const QWidget* row : c.sheet()->findChildren<QWidget*>()) {
            if (row->objectName().startsWith("container_item_"))
                order << row->objectName().mid(15);
        }
        // The two takeable things come first, ring then coin as the server sent them, then the
        // fixed ones in server order.
        QCOMPARE(order, QStringList({"ring", "coin", "cobweb", "scratches"}));
        QCOMPARE(c.find("container_item_coin")->accessibleName(), QStringLiteral("a gold coin \u00d712, takeable"));
        QCOMPARE(c.find("container_item_cobweb")->accessibleName(), "a dusty cobweb, flavor, not takeable");
        QCOMPARE(c.find<QAbstractButton>("container_take_coin")->accessibleName(), QStringLiteral("Take a gold coin \u00d712"));
        QCOMPARE(c.find("container_item_coin")->findChild<QLabel*>("row_name")->text(), QStringLiteral("a gold coin \u00d712"));
    }

    // A take marks only its row until the server's next frame, which the re-look 0.12 s
    // later brings. The spinner stands in the row's Take, which stays for the keyboard.
    void takeSpinsItsRowUntilTheNextFrame()
    {
        ContainerBench c;
        c.arrive(chest(true, kHoard));
        // The click sends the take at once; the re-look comes later from the scheduler.
        c.click("container_take_ring");
        QCOMPARE(c.bench.sent, QStringList({"get ring from chest"}));
        // Flushes the widgets the refresh left for deferred deletion, so the finds below see only
        // what the sheet now holds.
        SheetBench::flush();
        auto* spinner = c.find<ProgressSpinner>("container_take_spinner");
        QVERIFY(spinner);
        // Exactly one spinner: the ring's Take gets it and the other rows keep their buttons.
        QCOMPARE(c.sheet()->findChildren<ProgressSpinner*>().size(), 1);
        auto* ring = c.find<SheetActionButton>("container_take_ring");
        QVERIFY(ring);
        QCOMPARE(ring->indicator(), spinner);
        QVERIFY(!c.find<SheetActionButton>("container_take_coin")->indicator());
        // The row's accessible name turns from "takeable" to "taking" while the command is
        // outstanding.
        QCOMPARE(c.find("container_item_ring")->accessibleName(), "a silver ring, taking");
        QVERIFY(c.bench.snapshot("sheets_container", "taking"));

        // 119 ms after the click nothing more has been sent.
        c.bench.scheduler.advance(119ms);
        QCOMPARE(c.bench.sent.size(), 1);
        // At 120 ms the world sends the re-look that brings the next frame.
        c.bench.scheduler.advance(1ms);
        QCOMPARE(c.bench.sent, QStringList({"get ring from chest", "look in chest"}));

        QList<ContainerItem> rest = kHoard;
        // Index 1 is the ring, so this frame is the server's answer after the take.
        rest.removeAt(1);
        c.arrive(chest(true, rest));
        SheetBench::flush();
        // With the ring gone from the frame, its row and the spinner go with it, and the remaining
        // Take buttons stay.
        QVERIFY(!c.find("container_item_ring"));
        QVERIFY(!c.find("container_take_spinner"));
        QVERIFY(c.find("container_take_coin"));
    }

    // A refresh keeps the keyboard where the player was: on the same control while it
    // stays, else on the next row's Take, else the previous one's. Once nothing is left to
    // take the sheet is going: the keys leave it, and with no field below it on this bench
    // to give them back to they go nowhere (none: empty), never to a control going.
    void theKeyboardFollowsTheRows_data()
    {
        // Each row gives the frame first shown, the control focused on it, the next frame, the
        // object name expected to hold focus afterwards (empty for none), and whether it must be
        // the same widget.
        QTest::addColumn<ContainerFrame>("before");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<ContainerFrame>("after");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("kept");
        // Index 2 is the coin: only its count changes, from 12 to 11, so its row survives the
        // refresh.
        QList<ContainerItem> fewer = kHoard;
        fewer[2].count = 11;
        QList<ContainerItem> noRing = kHoard;
        noRing.removeAt(1);
        QList<ContainerItem> noCoin = kHoard;
        noCoin.removeAt(2);
        // One fixed thing and nothing takeable, the frame after which the sheet closes itself.
        const QList<ContainerItem> fixedOnly {item("cobweb", "a dusty cobweb", false)};
        QTest::addRow("row stays") << chest(true, kHoard) << "container_take_coin" << chest(true, fewer)
                                   << "container_take_coin" << true;
        QTest::addRow("row gone, next row") << chest(true, kHoard) << "container_take_ring" << chest(true, noRing)
                                            << "container_take_coin" << false;
        QTest::addRow("row gone, previous row") << chest(true, kHoard) << "container_take_coin" << chest(true, noCoin)
                                                << "container_take_ring" << false;
        // The focused row goes and nothing takeable is left, so the keyboard is expected nowhere.
        QTest::addRow("nothing left to take") << chest(true, kHoard) << "container_take_coin" << chest(true, fixedOnly)
                                              << QString() << false;
        QTest::addRow("take all gone") << chest(true, kHoard) << "container_take_all" << chest(true, fixedOnly)
                                       << QString() << false;
        QTest::addRow("emptied") << chest(true, kHoard) << "container_take_ring" << chest(true, {}) << QString()
                                 << false;
        QTest::addRow("put something in, emptied") << chest(true, kHoard) << "container_stow" << chest(true, {})
                                                   << QString() << false;
        // The Open button goes once the chest is open; focus lands on the first Take, the ring's.
        QTest::addRow("opened") << chest(false, kHoard) << "container_open" << chest(true, kHoard)
                                << "container_take_ring" << false;
    }
    void theKeyboardFollowsTheRows()
    {
        QFETCH(ContainerFrame, before);
        QFETCH(QString, focused);
        QFETCH(ContainerFrame, after);
        QFETCH(QString, expected);
        QFETCH(bool, kept);
        // Outlives the bench, whose screen going away moves the focus once more.
        QStringList moves;
        ContainerBench c;
        // The screen must be the active window, or setFocus would not make the widget the focus
        // widget.
        QApplication::setActiveWindow(c.bench.screen);
        c.arrive(before);
        // QPointer turns null if the widget is deleted, so the identity check at the end never
        // compares against a freed pointer.
        QPointer<QWidget> start = c.find(focused);
        QVERIFY(start);
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), start.data());
        // Connected only after the first focus, so just the moves caused by the refresh are
        // recorded. The world is the context, and it is still alive when the bench's destructor
        // deletes the screen, so that last move also reaches the list.
        connect(qApp, &QApplication::focusChanged, &c.bench.world, [&moves](QWidget*, QWidget* now) {
            moves << (now ? now->objectName() : QStringLiteral("<none>"));
        });
        c.arrive(after);
        SheetBench::flush();
        QWidget* now = QApplication::focusWidget();
        // For "no focus" exactly one move is allowed, straight to none, never passing through a
        // control that is going.
        if (expected.isEmpty()) {
            QCOMPARE(now, nullptr);
            QCOMPARE(moves, QStringList {QStringLiteral("<none>")});
            return;
        }
        QVERIFY(now);
        QCOMPARE(now->objectName(), expected);
        QVERIFY(now->isVisible());
        // Kept only when the very same widget still has focus, not merely one of the same name.
        QCOMPARE(now == start.data(), kept);
        // Straight there: nothing else had the keyboard on the way.
        QCOMPARE(moves, kept ? QStringList() : QStringList {expected});
    }

    // A frame of many things the sheet never showed, arriving while it shows a few rows:
    // the new rows are laid out together, not the whole card again for each one (Take
    // all, below them, moves a few times, not once per row), and each ends in its place,
    // in the server's order, the Take buttons in Tab order.
    void manyNewRowsAreLaidOutTogether_data()
    {
        // Two sizes of new frame, both far more rows than the four first shown.
        QTest::addColumn<int>("count");
        QTest::addRow("40") << 40;
        QTest::addRow("300") << 300;
    }
    void manyNewRowsAreLaidOutTogether()
    {
        QFETCH(int, count);
        ContainerBench c;
        c.arrive(chest(true, kHoard));
        // Settles the first layout so that only moves caused by the big frame are counted.
        QCoreApplication::sendPostedEvents();
        // Take all stays below the rows throughout.
        QWidget* takeAll = c.find("container_take_all");
        QVERIFY(takeAll);
        int moves = 0;
        EventCounter counter(QEvent::Move, &moves);
        takeAll->installEventFilter(&counter);
        // None of these beads were in the first frame, so every row is new and the old ones, such
        // as the ring, must go.
        QList<ContainerItem> hoard;
        for (int i = 0; i < count; ++i)
            hoard << item(QStringLiteral("bead%1").arg(i), QStringLiteral("a glass bead, number %1").arg(i), true);
        c.arrive(chest(true, hoard));
        QCoreApplication::sendPostedEvents();
        // Take all sits below the rows, so a layout per new row would move it once for each; at
        // most three moves shows they were laid out together.
        QVERIFY2(moves <= 3, qPrintable(QStringLiteral("%1 moves").arg(moves)));

        QList<QWidget*> rows;
        // Each row must be visible, at least its minimum height and strictly below the one before,
        // which also proves server order.
        for (int i = 0; i < count; ++i) {
            QWidget* row = c.find(QStringLiteral("container_item_bead%1").arg(i));
            QVERIFY(row && row->isVisible());
            QVERIFY(row->height() >= row->minimumHeight());
            if (!rows.isEmpty())
                QVERIFY2(row->y() > rows.constLast()->geometry().bottom(), qPrintable(row->objectName()));
            rows << row;
        }
        // The same Take all widget, not a replacement made by the refresh.
        QCOMPARE(c.find("container_take_all"), takeAll);
        QVERIFY(takeAll->y() > rows.constLast()->geometry().bottom());
        QVERIFY(!c.find("container_item_ring"));
        QVERIFY(c.bench.snapshot("sheets_container", QStringLiteral("new_rows_") + QTest::currentDataTag()));
        QWidget* take = c.find(QStringLiteral("container_take_bead0"));
        for (int i = 1; i < count; ++i) {
            // Skips widgets in the focus chain that take no Tab focus, such as rows and labels, so
            // each step lands on the next Take button.
            do
                take = take->nextInFocusChain();
            while (!(take->focusPolicy() & Qt::TabFocus));
            QCOMPARE(take->objectName(), QStringLiteral("container_take_bead%1").arg(i));
        }
    }

    // The keys stay in view as frames the server sends unasked move their row: kept
    // where the player saw it while rows come or go above it or change height (names
    // wrapping to more or fewer lines), brought into view when the scroll cannot keep it
    // there. Each frame lists how many rows come before the candle and after it, and how
    // long every name is.
    void theKeysStayInView_data()
    {
        // Each list is the frames that follow an opening frame of the candle and two shells.
        QTest::addColumn<QList<Around>>("frames");
        // Before, candle and after add up: {250, 49} is 300 rows, {0, 0} the candle alone, {450,
        // 49} 500 rows.
        QTest::addRow("300, 1, 500") << QList<Around> {{250, 49}, {0, 0}, {450, 49}};
        QTest::addRow("rows come above, then many") << QList<Around> {{2, 1}, {6, 1}, {40, 1}, {480, 19}};
        QTest::addRow("rows go above") << QList<Around> {{450, 49}, {300, 49}, {10, 1}, {1, 0}};
        QTest::addRow("rows come below only") << QList<Around> {{0, 499}, {0, 20}};
        // Row 400 of 500 throughout; only the names change.
        QTest::addRow("names longer, to two lines, then three")
            << QList<Around> {{399, 100}, {399, 100, 1}, {399, 100, 4}, {399, 100, 8}};
        // The reverse of the row above: titles shrink, so the rows above the candle lose height.
        QTest::addRow("names shorter, from three lines to one")
            << QList<Around> {{399, 100, 8}, {399, 100, 4}, {399, 100, 1}, {399, 100}};
        QTest::addRow("names wrap and unwrap") << QList<Around> {{399, 100}, {399, 100, 8}, {399, 100}, {399, 100, 4}};
        // Row counts and title lengths change in the same frame.
        QTest::addRow("names and rows change together") << QList<Around> {{399, 100}, {450, 49, 6}, {300, 199, 2}};
        // With only three rows above, the scroll is near its top and may be unable to keep the row
        // in place.
        QTest::addRow("names longer near the top") << QList<Around> {{3, 496}, {3, 496, 8}, {3, 496, 1}};
    }
    void theKeysStayInView()
    {
        QFETCH(QList<Around>, frames);
        ContainerBench c;
        QApplication::setActiveWindow(c.bench.screen);
        // A short list, candle first, so the Take can be focused before the long frames arrive.
        c.arrive(chestAround(0, 2));
        QCoreApplication::sendPostedEvents();
        const QPointer<QWidget> take = c.find("container_take_candle");
        QVERIFY(take);
        // A Tab focus reason, as when the player reached the button by keyboard.
        take->setFocus(Qt::TabFocusReason);
        auto* area = c.find<QScrollArea>("container_contents");
        QVERIFY(area);
        const QScrollBar* bar = area->verticalScrollBar();
        // The row's top: a taller row of its own keeps its top where it was.
        const auto shown = [&] {
            QWidget* row = c.find("container_item_candle");
            return QRect(row->mapTo(area->viewport(), QPoint()), row->size());
        };
        QSet<int> heights;
        for (const Around& frame : frames) {
            // Where the row stood before this frame, to compare with where it stands after.
            const QRect before = shown();
            c.arrive(chestAround(frame.before, frame.after, frame.worn));
            QCoreApplication::sendPostedEvents();
            SheetBench::flush();
            const QString at =
                QStringLiteral("%1 before, %2 after, worn %3").arg(frame.before).arg(frame.after).arg(frame.worn);
            // The same Take must still have the focus; the QPointer would be null had the button
            // been deleted.
            QVERIFY2(take && QApplication::focusWidget() == take, qPrintable(at));
            QWidget* row = c.find("container_item_candle");
            const QRect rowShown(row->mapTo(area->viewport(), QPoint()), row->size());
            // The whole row must lie inside the viewport; the message gives the row's y, the
            // scroll value and the maximum.
            QVERIFY2(area->viewport()->rect().contains(rowShown),
                     qPrintable(at + QStringLiteral(": the row at %1, scrolled to %2 of %3")
                                         .arg(rowShown.y()).arg(bar->value()).arg(bar->maximum())));
            // Where the scroll could keep it in place, it did.
            if (bar->value() > bar->minimum() && bar->value() < bar->maximum())
                QCOMPARE(shown().y(), before.y());
            // Collected so the end of the test can tell whether wrapped names really changed the
            // height.
            heights << rowShown.height();
        }
        // Longer names did wrap: the rows changed height.
        const bool worn = std::any_of(frames.cbegin(), frames.cend(), [](const Around& f) { return f.worn >= 4; });
        // Frames worn 4 or more wrap titles to more lines, so at least two different row heights
        // must have been seen.
        QVERIFY(!worn || heights.size() >= 2);
        QVERIFY(c.bench.snapshot("sheets_container", QStringLiteral("keys_in_view_") + QTest::currentDataTag()));
        QVERIFY_ACCESSIBLE(c.sheet());
        // The picture shows the row with the keys whole, inside the sheet's list.
        QWidget* row = c.find("container_item_candle");
        // The snapshot must show the keys: the row lies whole inside the screen and inside the
        // list's viewport.
        const QRect inScreen(row->mapTo(c.bench.screen, QPoint()), row->size());
        QVERIFY(c.bench.screen->rect().contains(inScreen));
        QVERIFY(QRect(area->viewport()->mapTo(c.bench.screen, QPoint()), area->viewport()->size()).contains(inScreen));
    }

    // Assistive tools read the rows in the order they show, whatever order they were
    // made in, and Take all and Put something in after them.
    void rowsAreReadInTheOrderShown_data()
    {
        // Each row gives the frame before and the frame after; the reading order is checked after
        // the second.
        QTest::addColumn<ContainerFrame>("before");
        QTest::addColumn<ContainerFrame>("after");
        QTest::addRow("new rows above a kept one") << chestAround(0, 1) << chestAround(5, 1);
        QTest::addRow("new rows around a kept one") << chestAround(1, 0) << chestAround(4, 6);
        // Same six items, the server's order reversed, so kept rows must move.
        QTest::addRow("the server turns the order round") << chestAround(3, 3) << reversed(chestAround(3, 3));
        // A fixed-only chest gains takeable things, which must be read before the fixed row
        // already there.
        QTest::addRow("takeable things after only fixed ones") << chest(true, {item("cobweb", "a dusty cobweb", false)})
                                                              << chest(true, kHoard);
        // 500 new rows above the single kept shell.
        QTest::addRow("500 new rows above a kept one") << chestAround(0, 1) << chestAround(500, 1);
    }
    void rowsAreReadInTheOrderShown()
    {
        QFETCH(ContainerFrame, before);
        QFETCH(ContainerFrame, after);
        ContainerBench c;
        c.arrive(before);
        QCoreApplication::sendPostedEvents();
        c.arrive(after);
        QCoreApplication::sendPostedEvents();
        SheetBench::flush();
        QWidget* stow = c.find("container_stow");
        QVERIFY(stow);
        // The stow button's parent is the page holding the rows, Take all and Put something in.
        QWidget* page = stow->parentWidget();
        QList<QWidget*> shown;
        // Direct children only, so labels and buttons inside a row are not counted as rows.
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                shown << child;
        }
        // Sorting by y gives the order a sighted player sees, which the accessibility order must
        // match.
        std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        QStringList expected;
        for (const QWidget* child : shown)
            expected << child->objectName();
        // The page's accessibility interface lists its children in the order assistive tools read
        // them.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page);
        QVERIFY(list);
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* child = list->child(i);
            // Invisible children are skipped, just as hidden widgets were left out of the expected
            // order.
            if (child && child->object() && !child->state().invisible)
                read << child->object()->objectName();
        }
        QCOMPARE(read, expected);
        // Put something in is always read last, after Take all.
        QCOMPARE(read.constLast(), "container_stow");
        // Items plus two buttons when something is takeable, else plus stow alone: kHoard's four
        // items give 6, a cobweb alone gives 2.
        QCOMPARE(read.size(), after.items.size() + (ContainerRules::hasTakeable(after) ? 2 : 1));
        QVERIFY(c.bench.snapshot("sheets_container", QStringLiteral("read_in_order_") + QTest::currentDataTag()));
        // The picture shows the list from its top: the first row read is the first shown, whole.
        auto* area = c.find<QScrollArea>("container_contents");
        QVERIFY(area);
        // The snapshot starts at the top of the list: the first row read lies wholly inside the
        // viewport.
        QVERIFY(area->viewport()->rect().contains(
            QRect(shown.constFirst()->mapTo(area->viewport(), QPoint()), shown.constFirst()->size())));
    }

    // Each button sends its command at once and a "look in chest" after the world's re-look delay.
    void buttonsSendAndLookAgain_data()
    {
        QTest::addColumn<ContainerFrame>("frame");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        // Open works on a closed chest even when it holds nothing.
        QTest::addRow("open") << chest(false, {}) << "container_open" << "open chest";
        QTest::addRow("take all") << chest(true, kHoard) << "container_take_all" << "get all from chest";
    }
    void buttonsSendAndLookAgain()
    {
        QFETCH(ContainerFrame, frame);
        QFETCH(QString, button);
        QFETCH(QString, command);
        ContainerBench c;
        c.arrive(frame);
        c.click(button);
        QCOMPARE(c.bench.sent, QStringList({command}));
        // Advancing by the world's own re-look delay sends the look, whatever its length.
        c.bench.scheduler.advance(WorldState::kContainerRelookDelay);
        QCOMPARE(c.bench.sent, QStringList({command, "look in chest"}));
    }

    // Whether the sheet closes depends on the frame before: only losing the last takeable thing
    // closes it.
    void emptiedContainerClosesItself_data()
    {
        QTest::addColumn<ContainerFrame>("before");
        QTest::addColumn<bool>("closes");
        QTest::addRow("last takeable item gone") << chest(true, kHoard) << true;
        QTest::addRow("nothing was takeable before") << chest(true, {item("cobweb", "a dusty cobweb", false)}) << false;
    }
    void emptiedContainerClosesItself()
    {
        QFETCH(ContainerFrame, before);
        QFETCH(bool, closes);
        ContainerBench c;
        c.arrive(before);
        // Only a fixed thing is left, so nothing remains to take.
        c.arrive(chest(true, {item("scratches", "tally scratches", false)}));
        // The sheet does not close at once.
        QCOMPARE(c.bench.host->count(), 1);
        // Still shown at 279 ms.
        c.bench.scheduler.advance(279ms);
        QCOMPARE(c.bench.host->count(), 1);
        // At 280 ms it closes when takeable things were lost, and stays when there were none
        // before.
        c.bench.scheduler.advance(1ms);
        QCOMPARE(c.bench.host->count(), closes ? 0 : 1);
        // The world's container session is cleared only when the sheet closed.
        QCOMPARE(c.bench.world.containerSession->has_value(), !closes);
    }

    void headerPictureFromTheRoom()
    {
        ContainerBench c;
        c.arrive(chest(true, kHoard));
        auto* sprite = c.find<SpriteView>("sheet_picture");
        QVERIFY(sprite);
        // The picture file comes from the vault's chest, the room object under the frame's
        // keyword.
        QCOMPARE(sprite->spriteInfo().file, "sprites/objects/obj_chest.png");
        // The picture is square, ContainerSheet::kPictureSidePx on each side.
        QCOMPARE(sprite->size(), QSize(ContainerSheet::kPictureSidePx, ContainerSheet::kPictureSidePx));

        // With no current room there is no object to take a picture from; the session is cleared
        // as well before the same frame arrives again.
        c.bench.world.containerSession = std::nullopt;
        c.bench.world.currentLocalRoom = std::nullopt;
        c.arrive(chest(true, kHoard));
        QVERIFY(!c.find<SpriteView>("sheet_picture"));
        // No placeholder sprite either: the sheet holds no SpriteView at all.
        QCOMPARE(c.sheet()->findChildren<SpriteView*>().size(), 0);
    }

    // The picker asks for the inventory once each time it opens, and only while none is known.
    void stowPickerAsksForTheInventory()
    {
        ContainerBench c;
        c.arrive(chest(true, kHoard));
        // No inventory is known yet, so opening the picker sends "inventory" and shows a loading
        // state.
        c.click("container_stow");
        QVERIFY(c.sheet()->stowPicker());
        QCOMPARE(c.text("container_stow_title"), "Put in an iron-bound chest");
        QVERIFY(c.visible("container_stow_loading"));
        QVERIFY(c.visible("container_stow_back"));
        QVERIFY(c.visible("container_done"));
        QCOMPARE(c.bench.sent, QStringList({"inventory"}));
        QVERIFY(c.bench.snapshot("sheets_container", "stow_loading"));

        // A refresh of the container keeps the picker open and asks nothing more.
        c.arrive(chest(true, kHoard));
        // The same container's frame leaves the picker open and does not ask again.
        QVERIFY(c.sheet()->stowPicker());
        QCOMPARE(c.bench.sent, QStringList({"inventory"}));

        c.click("container_stow_back");
        QVERIFY(!c.sheet()->stowPicker());
        QVERIFY(c.visible("container_take_all"));
        // Reopening with the inventory still unknown asks a second time.
        c.click("container_stow");
        QCOMPARE(c.bench.sent, QStringList({"inventory", "inventory"}));

        // Once an inventory is known, opening the picker lists it without asking.
        c.bench.world.characterInventory = kPack;
        c.click("container_stow_back");
        c.click("container_stow");
        QCOMPARE(c.bench.sent, QStringList({"inventory", "inventory"}));
        QVERIFY(c.find("container_stow_item_torch"));
    }

    // A frame of another container, even unasked, shows that one on the sheet: the
    // picker, which put into the chest, goes back to the contents, now the box's.
    void anotherContainerTurnsThePickerBack()
    {
        ContainerBench c;
        c.bench.world.characterInventory = kPack;
        c.arrive(chest(true, kHoard));
        c.click("container_stow");
        QVERIFY(c.sheet()->stowPicker());
        // The chest again, its keyword in capitals: the picker stays.
        ContainerFrame shouted = chest(true, kHoard);
        // The same chest under a capitalised keyword keeps the picker, so keywords are matched
        // regardless of case.
        shouted.container.keyword = QStringLiteral("CHEST");
        c.arrive(shouted);
        QVERIFY(c.sheet()->stowPicker());
        // A different container: the picker closes and the sheet shows the box's contents and
        // title.
        c.arrive(ContainerFrame {ContainerInfo {QStringLiteral("box"), QStringLiteral("a small box"), true},
                                 {item("ring", "a silver ring", true)}});
        SheetBench::flush();
        QVERIFY(!c.sheet()->stowPicker());
        QVERIFY(c.visible("container_take_ring"));
        QCOMPARE(c.text("container_title"), "Inside a small box");
        QVERIFY(c.bench.snapshot("sheets_container", "another_container_after_the_picker"));
        QVERIFY_ACCESSIBLE(c.bench.screen);
        // The picker now puts into the box, as its title shows.
        c.click("container_stow");
        QCOMPARE(c.text("container_stow_title"), "Put in a small box");
    }

    void stowRowsPutAndSpin()
    {
        ContainerBench c;
        c.bench.world.characterInventory = kPack;
        c.arrive(chest(true, kHoard));
        c.click("container_stow");
        QStringList rows;
        // Only buttons named as stow rows, in the order the picker made them.
        for (const QWidget* row : c.sheet()->stowPicker()->findChildren<QAbstractButton*>()) {
            if (row->objectName().startsWith("container_stow_item_"))
                rows << row->objectName().mid(20);
        }
        // Never the chest itself, never what is worn.
        QCOMPARE(rows, QStringList({"torch", "bread", "sword", "a folded note"}));
        // The row names the count, "×3", and the container it puts into.
        QCOMPARE(c.find("container_stow_item_torch")->accessibleName(),
                 QStringLiteral("a torch \u00d73, put in an iron-bound chest"));
        QVERIFY(c.bench.snapshot("sheets_container", "stow_list"));

        // Each put is followed at once by an "inventory" request.
        c.click("container_stow_item_torch");
        SheetBench::flush();
        // The note has no keyword, so both its row name and its command use its title.
        c.click("container_stow_item_a folded note");
        SheetBench::flush();
        QCOMPARE(c.bench.sent,
                 QStringList({"put torch in chest", "inventory", "put a folded note in chest", "inventory"}));
        // Both clicked rows spin at once; the others keep their arrow.
        QCOMPARE(c.sheet()->stowPicker()->findChildren<ProgressSpinner*>().size(), 2);
        QVERIFY(c.find("container_stow_item_torch")->findChild<ProgressSpinner*>());
        QVERIFY(c.find("container_stow_item_bread")->findChild<QLabel*>("container_stow_arrow"));
        QVERIFY(c.bench.snapshot("sheets_container", "stow_putting"));

        // A container frame arriving clears every put's spinner.
        c.arrive(chest(true, kHoard));
        SheetBench::flush();
        QCOMPARE(c.sheet()->stowPicker()->findChildren<ProgressSpinner*>().size(), 0);
    }

    void stowPickerWithNothingToPut()
    {
        ContainerBench c;
        // The only thing carried is the chest itself, under a differently cased keyword, and it is
        // still left out, so the picker has nothing to offer.
        c.bench.world.characterInventory = CharacterInventory {{carried("an iron-bound chest", "CHEST", "container")}};
        c.arrive(chest(true, {}));
        c.click("container_stow");
        QVERIFY(c.visible("container_stow_empty"));
        // The empty state names the container in its accessible text.
        QCOMPARE(c.find("container_stow_empty")->accessibleName(), "You have nothing to put in an iron-bound chest.");
        QVERIFY_ACCESSIBLE(c.bench.screen);
        QVERIFY(c.bench.snapshot("sheets_container", "stow_empty"));
    }
};

QTEST_MAIN(TestContainerSheet)
#include "TestContainerSheet.moc"
