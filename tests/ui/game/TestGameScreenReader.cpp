#include "support/AccessibilityBridge.h"
#include "support/SkipOrFail.h"
#include "ui/game/RoomViewFixture.h"

#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/TempSettings.h"
#include "core/FakeClock.h"
#include "world/WorldState.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomDescriptionSection.h"
#include "ui/game/RoomViewWiring.h"
#include "ui/scene/SceneView.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

// The game screen as a screen reader meets it: the painted log and the room description
// are text that assistive tools can read, new entries are announced (one announcement
// per event-loop turn, however many entries came in it), and the scene's summary
// follows the room. It runs as assistive tools meet the client: on a private X server
// and session bus, with the desktop's accessibility bus up and the client's bridge to it
// switched on, so that the client believes a screen reader listens.
namespace {

struct Heard {
    QAccessible::Event type;
    QObject* object = nullptr;
    int position = -1;
    QString text;
    QString before;
};

// What the accessibility layer hands to a platform bridge, kept for the test.
QList<Heard>& heard()
{
    static QList<Heard> s_heard;
    return s_heard;
}

void record(QAccessibleEvent* event)
{
    Heard item {event->type(), event->object()};
    if (event->type() == QAccessible::TextInserted) {
        auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        item.position = inserted->changePosition();
        item.text = inserted->textInserted();
    } else if (event->type() == QAccessible::TextRemoved) {
        auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        item.position = removed->changePosition();
        item.before = removed->textRemoved();
    } else if (event->type() == QAccessible::TextUpdated) {
        auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        item.position = updated->changePosition();
        item.text = updated->textInserted();
        item.before = updated->textRemoved();
    }
    heard().append(item);
}

QList<Heard> heardFrom(const QObject* object, QAccessible::Event type)
{
    QList<Heard> found;
    for (const Heard& item : heard())
        if (item.object == object && item.type == type)
            found << item;
    return found;
}

QString readText(QObject* object, int start, int end)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    if (!node || !node->textInterface())
        return QStringLiteral("<no text interface>");
    return node->textInterface()->text(start, end);
}

// One turn of the event loop, where the announcements of the turn before are sent.
void turn()
{
    QCoreApplication::processEvents();
}

} // namespace

class TestGameScreenReader final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        if (const std::optional<const char*> missing = accessibilitybridge::start(record))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void init() { heard().clear(); }
    void cleanupTestCase()
    {
        accessibilitybridge::stop();
    }

    void logEntriesAreAnnouncedOncePerTurn();
    void logAnnouncementsFollowTheCap();
    void aLargeScrollbackShownFirstIsNotAnnounced();
    void rowsLeavingTheLogAreRemovedText_data();
    void rowsLeavingTheLogAreRemovedText();
    void logCharactersHaveTheirPlaceOnScreen();
    void theLogIsReadFromItsNewestLine();
    void descriptionIsReadAndAnnounced();
    void walkListsTheLogAndTheDescription();
    void sceneSummaryFollowsTheRoom();
};

void TestGameScreenReader::logEntriesAreAnnouncedOncePerTurn()
{
    RoomViewFixture f;
    f.world().appendOutput(OutputType::plain(), QStringLiteral("Already here before the screen."));
    f.view->show();
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    turn();
    QVERIFY(heardFrom(canvas, QAccessible::TextInserted).isEmpty());

    f.world().appendOutput(OutputType::communication(QStringLiteral("say_self")),
                           QStringLiteral("You say, '<span class='cy'>hello</span>'"));
    QVERIFY2(heardFrom(canvas, QAccessible::TextInserted).isEmpty(), "announced before the turn ended");
    QTRY_COMPARE(heardFrom(canvas, QAccessible::TextInserted).size(), 1);
    QList<Heard> inserted = heardFrom(canvas, QAccessible::TextInserted);
    QCOMPARE(inserted.at(0).text, "You say, 'hello'\n");
    const int at = inserted.at(0).position;
    QCOMPARE(at, QStringLiteral("Already here before the screen.\n").size());
    QCOMPARE(readText(canvas, at, at + int(inserted.at(0).text.size())), inserted.at(0).text);

    // The next turn's entry is its own announcement.
    f.world().appendOutput(OutputType::echo(), QStringLiteral("look"));
    QTRY_COMPARE(heardFrom(canvas, QAccessible::TextInserted).size(), 2);
    inserted = heardFrom(canvas, QAccessible::TextInserted);
    QCOMPARE(inserted.at(1).text, "> look\n");

    // A burst in one turn is one announcement holding every entry in order.
    for (int i = 0; i < 40; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("Rain line %1.").arg(i));
    QTRY_COMPARE(heardFrom(canvas, QAccessible::TextInserted).size(), 3);
    turn();
    inserted = heardFrom(canvas, QAccessible::TextInserted);
    QCOMPARE(inserted.size(), 3);
    QVERIFY(inserted.at(2).text.startsWith(QStringLiteral("Rain line 0.\nRain line 1.\n")));
    QVERIFY(inserted.at(2).text.endsWith(QStringLiteral("Rain line 39.\n")));
    QCOMPARE(inserted.at(2).text.count(QLatin1Char('\n')), 40);

    // The whole text is every row in order, one line each.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(node && node->textInterface());
    const QString all = node->textInterface()->text(0, node->textInterface()->characterCount());
    QVERIFY(all.startsWith(QStringLiteral("Already here before the screen.\nYou say, 'hello'\n> look\nRain line 0.\n")));
    QCOMPARE(node->text(QAccessible::Name), "Game log");
}

void TestGameScreenReader::logAnnouncementsFollowTheCap()
{
    RoomViewFixture f;
    for (int i = 0; i < 500; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("Old line %1.").arg(i));
    f.view->show();
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    turn();
    // The oldest entry leaves as the new one comes: the announced text stands where the
    // tool finds it in the log's text now.
    f.world().appendOutput(OutputType::plain(), QStringLiteral("The bell tolls."));
    QTRY_COMPARE(heardFrom(canvas, QAccessible::TextInserted).size(), 1);
    const QList<Heard> inserted = heardFrom(canvas, QAccessible::TextInserted);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).text, "The bell tolls.\n");
    const int at = inserted.at(0).position;
    QCOMPARE(readText(canvas, at, at + int(inserted.at(0).text.size())), "The bell tolls.\n");
    QVERIFY(!readText(canvas, 0, 20).contains(QStringLiteral("Old line 0.")));
}

void TestGameScreenReader::aLargeScrollbackShownFirstIsNotAnnounced()
{
    // A new log over a scrollback larger than it renders in one turn: the rest comes in
    // the next turns, on screen, and is not news.
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world(scheduler, settings.settings());
    const QString row = QStringLiteral("An old row of the scrollback. ").repeated(500);
    for (int i = 0; i < 250; ++i)
        world.appendOutput(OutputType::plain(), row);
    OutputLogView log(world, scheduler);
    log.resize(640, 300);
    OutputLogCanvas* canvas = log.canvas();
    QVERIFY(canvas->isBehind(world.outputLog));
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QTRY_VERIFY(!canvas->isBehind(world.outputLog));
    turn();
    QVERIFY(heardFrom(canvas, QAccessible::TextInserted).isEmpty());

    world.appendOutput(OutputType::plain(), QStringLiteral("The bell tolls."));
    QTRY_COMPARE(heardFrom(canvas, QAccessible::TextInserted).size(), 1);
    QCOMPARE(heardFrom(canvas, QAccessible::TextInserted).at(0).text, "The bell tolls.\n");
}

void TestGameScreenReader::rowsLeavingTheLogAreRemovedText_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("removed");
    QTest::addRow("one in, one out") << 1 << false << QStringLiteral("Old line 0.\n");
    QTest::addRow("a burst") << 3 << false << QStringLiteral("Old line 0.\nOld line 1.\nOld line 2.\n");
    QTest::addRow("signed out") << 0 << true << QString();
}

void TestGameScreenReader::rowsLeavingTheLogAreRemovedText()
{
    QFETCH(int, added);
    QFETCH(bool, reset);
    QFETCH(QString, removed);
    RoomViewFixture f;
    for (int i = 0; i < 500; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("Old line %1.").arg(i));
    f.view->show();
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    turn();
    const QString before = readText(canvas, 0, -1);
    for (int i = 0; i < added; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("New line %1.").arg(i));
    if (reset)
        f.world().resetForLogout();
    turn();
    const QList<Heard> gone = heardFrom(canvas, QAccessible::TextRemoved);
    QCOMPARE(gone.size(), 1);
    QCOMPARE(gone.at(0).position, 0);
    QCOMPARE(gone.at(0).before, reset ? before : removed);
    // Told in order, what was removed and then inserted gives the text there is now.
    QString told = before;
    told.remove(gone.at(0).position, gone.at(0).before.size());
    for (const Heard& item : heardFrom(canvas, QAccessible::TextInserted))
        told.insert(item.position, item.text);
    QCOMPARE(told, readText(canvas, 0, -1));
}

void TestGameScreenReader::logCharactersHaveTheirPlaceOnScreen()
{
    RoomViewFixture f;
    for (int i = 0; i < 300; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("Line %1 of the log.").arg(i));
    f.world().appendOutput(OutputType::plain(), QStringLiteral("You could {cmd:sit}sit down{/cmd} here."));
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    OutputLogView* log = f.view->outputLog();
    OutputLogCanvas* canvas = log->canvas();
    f.sample.scheduler.advance(OutputLogView::kScrollDelay);
    QTRY_VERIFY(log->isEntryVisible(f.world().outputLog->last().id));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(node && node->textInterface());
    QAccessibleTextInterface* text = node->textInterface();
    const QRect viewOnScreen(log->scrollArea()->viewport()->mapToGlobal(QPoint(0, 0)),
                             log->scrollArea()->viewport()->size());

    // The characters of the newest row, in view: their boxes follow each other on the
    // row's line, inside the log, and point back at themselves.
    const QString all = text->text(0, text->characterCount());
    const int start = int(all.lastIndexOf(QStringLiteral("You could")));
    QVERIFY(start > 0);
    QRect previous;
    for (int offset = start; offset < start + 12; ++offset) {
        const QRect box = text->characterRect(offset);
        QVERIFY2(box.width() > 0 && box.height() > 0, qPrintable(QString::number(offset)));
        QVERIFY2(viewOnScreen.contains(box), qPrintable(QStringLiteral("%1 not in view").arg(offset)));
        if (previous.isValid()) {
            QCOMPARE(box.top(), previous.top());
            QVERIFY(box.left() >= previous.right());
        }
        QCOMPARE(text->offsetAtPoint(box.center()), offset);
        previous = box;
    }
    // A row scrolled out of view still has its place, above the view.
    const QRect first = text->characterRect(0);
    QVERIFY(first.width() > 0 && first.height() > 0);
    QVERIFY(first.bottom() < viewOnScreen.top());

    // The log takes the keyboard, so that it can be reviewed.
    QVERIFY(canvas->focusPolicy() & Qt::TabFocus);
    canvas->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(node->state().focused);
}

// A screen reader coming to the log by Tab starts at the caret's line: the newest entry,
// not the description from signing in at the top of the scrollback. An entry that comes
// before the next key leaves the caret where the keys landed (the reader asks for it a
// moment later, and hears the new entry as news); after a key it is on the newest again.
void TestGameScreenReader::theLogIsReadFromItsNewestLine()
{
    RoomViewFixture f;
    f.world().appendOutput(OutputType::roomDescription(), QStringLiteral("Cobbles ring a mossy fountain."));
    for (int i = 0; i < 3; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("Line %1 of the log.").arg(i));
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    QTRY_VERIFY(canvas->accessibleText().contains(QStringLiteral("Line 2 of the log.")));
    canvas->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(node && node->textInterface());
    QTRY_VERIFY(node->state().focused);
    const auto lineAtCaret = [node] {
        QAccessibleTextInterface* text = node->textInterface();
        int start = -1;
        int end = -1;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    QCOMPARE(lineAtCaret(), QStringLiteral("Line 2 of the log."));
    f.world().appendOutput(OutputType::plain(), QStringLiteral("Mara arrives from the north."));
    QTRY_VERIFY(canvas->accessibleText().contains(QStringLiteral("Mara arrives from the north.")));
    QCOMPARE(lineAtCaret(), QStringLiteral("Line 2 of the log."));
    QTest::keyClick(canvas, Qt::Key_Shift);
    QTRY_COMPARE(lineAtCaret(), QStringLiteral("Mara arrives from the north."));
}

void TestGameScreenReader::descriptionIsReadAndAnnounced()
{
    RoomViewFixture f;
    f.view->show();
    RoomDescriptionSection* section = f.view->descriptionSection();
    const QString first = readText(section, 0, -1);
    QVERIFY(!first.isEmpty());
    turn();
    QVERIFY(heardFrom(section, QAccessible::TextUpdated).isEmpty());

    // Walking through two rooms in one turn tells only where the player stands.
    f.world().currentRoomDescription = QStringLiteral("A <b>narrow</b> lane.");
    f.world().currentRoomDescription = QStringLiteral("The temple is quiet.\nCandles <span class='cy'>flicker</span>.");
    turn();
    const QList<Heard> updated = heardFrom(section, QAccessible::TextUpdated);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.at(0).before, first);
    QVERIFY(updated.at(0).text.contains(QStringLiteral("Candles flicker.")));
    QCOMPARE(readText(section, 0, -1), updated.at(0).text);
    QVERIFY(!updated.at(0).text.contains(QLatin1Char('<')));
}

void TestGameScreenReader::walkListsTheLogAndTheDescription()
{
    RoomViewFixture f;
    f.world().appendOutput(OutputType::communication(QStringLiteral("say_other")),
                           QStringLiteral("<span class='cy'>Maren</span> says, 'Fresh bread!'"));
    f.view->resize(720, 860);
    f.view->show();
    const QStringList tree = screentest::accessibleTree(f.view.get());
    const QString description = f.view->descriptionSection()->accessibleText();
    QVERIFY(!description.isEmpty());
    QVERIFY2(tree.contains(QStringLiteral("Room description | ") + description), qPrintable(tree.join(u'\n')));
    QVERIFY2(tree.contains(QStringLiteral("Game log | Maren says, 'Fresh bread!'\n")), qPrintable(tree.join(u'\n')));
    QVERIFY_ACCESSIBLE(f.view.get());
}

void TestGameScreenReader::sceneSummaryFollowsTheRoom()
{
    RoomViewFixture f;
    f.view->show();
    QVERIFY(f.view->wiring());
    SceneView* scene = f.view->wiring()->scene();
    QVERIFY(scene);
    const std::optional<Room> temple = f.sample.room(QStringLiteral("temple@oskvale"));
    QVERIFY(temple);
    QVERIFY(!scene->accessibleName().contains(temple->title));
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    // The temple has a scene of its own, named for it; the square's left the screen.
    scene = f.view->wiring()->scene();
    QVERIFY(scene && scene->isVisible());
    QVERIFY2(scene->accessibleName().startsWith(temple->title), qPrintable(scene->accessibleName()));
    QVERIFY(!heardFrom(scene, QAccessible::NameChanged).isEmpty());
    QVERIFY(screentest::accessibleTree(f.view.get()).join(u'\n').contains(temple->title));
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestGameScreenReader)
#include "TestGameScreenReader.moc"
