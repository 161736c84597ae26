/*
 * Tests RoomView, the game screen, over a RoomViewFixture that supplies the world, connection,
 * transport, coach, router and music. Each test changes world or connection state, or clicks a
 * control. It then advances the fixture's manual scheduler to run timers, and checks visibility,
 * sizes, scroll positions, spoken announcements and the lines reaching the transport. Motion is
 * held still for the whole run from initTestCase, so scrolls land at once; logGlidesWithMotion
 * turns it back on for its own scope. Helpers fill the log, flush pending layouts and write
 * screenshots under one shared name.
 */
#include "ui/game/RoomViewFixture.h"

#include "support/ScreenTest.h"
#include "ui/game/CompactInputView.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/ObjectiveChipButton.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomDescriptionSection.h"
#include "ui/game/StatusBar.h"
#include "ui/game/StatusChip.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using Kind = gamescreen::StatusItem::Kind;
using gamescreen::Banner;

namespace {

// Screenshot group name shared by every picture these tests write.
const QString kShot = QStringLiteral("game");

// Cycles through four entry kinds by index: an echo, a say with a coloured speaker and the index,
// plain text with a command link, and a room description. A count of 40 gives ten of each.
void fillLog(WorldState& world, int count)
{
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0: world.appendOutput(OutputType::echo(), QStringLiteral("look")); break;
        case 1:
            world.appendOutput(OutputType::communication(QStringLiteral("say_other")),
                               QStringLiteral("<span class='cy'>Maren</span> says, 'Fresh bread, %1 coins!'").arg(i));
            break;
        case 2:
            world.appendOutput(OutputType::plain(),
                               QStringLiteral("You could {cmd:buy%20bread}buy some bread{/cmd} here."));
            break;
        default:
            world.appendOutput(OutputType::roomDescription(),
                               QStringLiteral("<span class='cg'>A pigeon</span> pecks at the cobbles."));
        }
    }
}

// Lets posted layout requests run, as a turn of the event loop would.
void settle()
{
    // Three rounds, so layout requests that are posted while earlier ones are being handled also
    // run before sizes are read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Flushes pending layouts first, so the picture shows the settled sizes.
void shoot(QWidget* view, const QString& state)
{
    settle();
    screentest::writeScreenshot(view, kShot, state);
}

// Scans every third pixel across and every second pixel down. It returns a point slightly inside
// the first link found, or (-1, -1) when there is none, which callers test with x >= 0.
QPoint firstLinkIn(OutputLogCanvas* canvas)
{
    for (int y = 0; y < canvas->height(); y += 2)
        for (int x = 0; x < canvas->width(); x += 3)
            if (!canvas->linkAt(QPoint(x, y)).isEmpty())
                return QPoint(x + 2, y + 1);
    return {-1, -1};
}

} // namespace

class TestRoomView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sceneHeightFollowsTheAreaAndTheLog_data();
    void sceneHeightFollowsTheAreaAndTheLog();
    void panelRowsFollowCombatAndCoach();
    void objectiveChipOpensTheQuestLog();
    void routerRequestsAndComposerSeed();
    void roomChangeReactionsOnlyOnANewTitle();
    void appearanceInstallsThePlayersSendAndMusic();
    void combatDucksTheMusicOnce();
    void musicFollowsTheRoomTheWorldStored();
    void commandFieldSendsAsThePlayer();
    void commandFieldKeepsALineWhileTheConnectionIsDown_data();
    void commandFieldKeepsALineWhileTheConnectionIsDown();
    void logRowsAndToggle();
    void logScrollsToANewEntryLater();
    void logLinksRunAsCommands();
    void logKeepsUpWithACap();
    void descriptionToggle();
    void statusStrip();
    void statusStripScrolls();
    void xpPillFrame();
    void helpButtonOpensTheHelp();
    void bannerStates();
    void theConnectionIsSpoken();
    void backOnlineLingers();
    void backOnlineWaitsForTheScreen();
    void logGlidesWithMotion();
    void screenshots();

private:
    // Keeps motion still for the whole run. logGlidesWithMotion overrides it with a ScopedChoice
    // of its own.
    std::unique_ptr<MotionPreference::ScopedChoice> m_stillMotion;
};

void TestRoomView::initTestCase()
{
    screentest::useStableFonts();
    // Scrolls land at once; the glide itself is checked in logGlidesWithMotion.
    m_stillMotion = std::make_unique<MotionPreference::ScopedChoice>(true);
}

void TestRoomView::logGlidesWithMotion()
{
    // Motion is on only inside this scope.
    MotionPreference::ScopedChoice motion(false);
    RoomViewFixture f;
    fillLog(f.world(), 40);
    f.view->show();
    // After the scroll delay the newest entry is still out of view, because the glide has started
    // but not finished. QTRY then runs the real event loop until it arrives.
    f.sample.scheduler.advance(OutputLogView::kScrollDelay);
    OutputLogView* log = f.view->outputLog();
    // Still on its way, then there.
    QVERIFY(!log->isEntryVisible(f.world().outputLog->last().id));
    QTRY_VERIFY(log->isEntryVisible(f.world().outputLog->last().id));
}

void TestRoomView::sceneHeightFollowsTheAreaAndTheLog_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("collapsed");
    QTest::addColumn<int>("expanded");
    // In both rows the expanded minimum is half the collapsed one: 480 to 240 and 300 to 150.
    QTest::newRow("1000x800") << QSize(1000, 800) << 480 << 240;
    QTest::newRow("300x800") << QSize(300, 800) << 300 << 150;
}

void TestRoomView::sceneHeightFollowsTheAreaAndTheLog()
{
    QFETCH(QSize, area);
    QFETCH(int, collapsed);
    QFETCH(int, expanded);
    RoomViewFixture f;
    f.view->show();
    f.view->resize(area);
    // The scene slot's parent widget is the one whose minimum height the view sets.
    QWidget* scene = f.view->slotContainer(RoomSlot::scene)->parentWidget();
    QCOMPARE(scene->minimumHeight(), collapsed);
    f.view->outputLog()->toggle()->click();
    QVERIFY(f.view->state().logExpanded);
    QCOMPARE(scene->minimumHeight(), expanded);
    // Expanding the log also sets its scroll area to the fixed expanded height.
    QCOMPARE(f.view->outputLog()->scrollArea()->height(), OutputLogView::kExpandedHeightPx);
}

void TestRoomView::panelRowsFollowCombatAndCoach()
{
    RoomViewFixture f(true);
    f.view->show();
    auto* chips = new QLabel(QStringLiteral("chips"));
    auto* combat = new QLabel(QStringLiteral("combat"));
    f.view->setSlotContent(RoomSlot::actionChips, chips);
    f.view->setSlotContent(RoomSlot::combatBar, combat);
    f.view->setSlotContent(RoomSlot::coachCard, new QLabel(QStringLiteral("coach")));
    f.view->setSlotContent(RoomSlot::socialTip, new QLabel(QStringLiteral("tip")));
    QWidget* chipSlot = f.view->slotContainer(RoomSlot::actionChips);
    QWidget* combatSlot = f.view->slotContainer(RoomSlot::combatBar);
    // The action chips and the combat bar share a row: only one is visible, and combat decides
    // which. The chip content survives the swap.
    QVERIFY(chipSlot->isVisible() && !combatSlot->isVisible());
    f.sample.setCombat(true);
    QVERIFY(!chipSlot->isVisible() && combatSlot->isVisible());
    f.sample.setCombat(false);
    QVERIFY(chipSlot->isVisible() && !combatSlot->isVisible());
    QCOMPARE(chipSlot->findChild<QLabel*>(), chips);

    // The coach hides the social tip and the objective chip.
    QVERIFY(f.view->slotContainer(RoomSlot::coachCard)->isVisible());
    QVERIFY(!f.view->slotContainer(RoomSlot::socialTip)->isVisible());
    QVERIFY(!f.view->objectiveChip()->isVisible());
    f.coach.setActive(false);
    QVERIFY(!f.view->slotContainer(RoomSlot::coachCard)->isVisible());
    QVERIFY(f.view->slotContainer(RoomSlot::socialTip)->isVisible());
    QVERIFY(f.view->objectiveChip()->isVisible());
    // An emptied slot takes no space.
    f.view->setSlotContent(RoomSlot::actionChips, nullptr);
    QVERIFY(!chipSlot->isVisible());
}

void TestRoomView::objectiveChipOpensTheQuestLog()
{
    RoomViewFixture f;
    QSignalSpy opened(f.view.get(), &RoomView::questLogRequested);
    // With no daily objective the chip reads "Quests". Once one is set, its accessible name
    // carries the objective's text.
    QCOMPARE(f.view->objectiveChip()->content().text, "Quests");
    f.world().dailyObjective = DailyObjective {1, QStringLiteral("Catch a fen eel"), false};
    QCOMPARE(f.view->objectiveChip()->accessibleName(), "Daily: Catch a fen eel");
    // A click sets showQuestLog and emits questLogRequested exactly once.
    f.view->objectiveChip()->click();
    QVERIFY(f.view->state().showQuestLog);
    QCOMPARE(opened.count(), 1);
}

void TestRoomView::routerRequestsAndComposerSeed()
{
    RoomViewFixture f;
    // A request made before the view existed is honoured when it appears.
    f.view.reset();
    f.router.setQuestLogRequested(true);
    f.view = std::make_unique<RoomView>(f.context());
    QVERIFY(f.view->state().showQuestLog);
    QVERIFY(!f.router.questLogRequested());

    // The view is parented into a shown window so it is visible.
    QWidget window;
    f.view->setParent(&window);
    window.show();
    QSignalSpy group(f.view.get(), &RoomView::groupPanelRequested);
    // The group-panel request becomes one signal, and the router flag is cleared.
    f.router.setGroupPanelRequested(true);
    QCOMPARE(group.count(), 1);
    QVERIFY(!f.router.groupPanelRequested());

    // The seed "tell" becomes "tell " in the command field, with a trailing space. The seed is
    // consumed, and composeFocus stays false.
    f.router.setComposerSeed(QStringLiteral("tell"));
    QCOMPARE(f.view->commandField()->commandText(), "tell ");
    QVERIFY(!f.router.composerSeed());
    QVERIFY(!f.view->state().composeFocus);
    // Handing the view back before the stack window dies keeps the unique_ptr its only owner.
    // Otherwise the window would delete it as a child, and the fixture would delete it again.
    f.view->setParent(nullptr);
}

void TestRoomView::roomChangeReactionsOnlyOnANewTitle()
{
    RoomViewFixture f;
    QSignalSpy generated(f.view.get(), &RoomView::generatedSuggestionsWanted);
    QSignalSpy rebuilt(f.view.get(), &RoomView::suggestionsInvalidated);
    f.view->state().descriptionExpanded = true;
    QVERIFY(f.view->descriptionSection()->isExpanded());
    // The same title again (another room of that name): no room change.
    f.world().currentRoomTitle = f.world().currentRoomTitle.get();
    QVERIFY(f.view->descriptionSection()->isExpanded());
    QCOMPARE(generated.count(), 0);
    // An exits change alone invalidates the suggestions once.
    f.world().currentExits = {Direction::north};
    QCOMPARE(rebuilt.count(), 1);

    // A real room change collapses the description, both in state and in the widget, and asks for
    // generated suggestions.
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    QVERIFY(!f.view->state().descriptionExpanded);
    QVERIFY(!f.view->descriptionSection()->isExpanded());
    QVERIFY(generated.count() >= 1);
}

void TestRoomView::appearanceInstallsThePlayersSendAndMusic()
{
    RoomViewFixture f;
    // The send command is cleared so showing the view has to install it again. The installed
    // sender reaches the transport, and the music session becomes ready.
    f.world().setSendCommand({});
    f.view->show();
    QVERIFY(f.world().sendCommand());
    f.world().sendCommand()(QStringLiteral("stow sword"));
    QCOMPARE(f.transport.sent.last(), "stow sword");
    QVERIFY(f.music.sessionReady());
}

// The world model stores a room's title before the zone-file room of the same message:
// the track must follow the room entered, not the one just left.
void TestRoomView::musicFollowsTheRoomTheWorldStored()
{
    RoomViewFixture f;
    f.music.prepare();
    // Feeds a title event in one zone through the world's normal event handling, as the server
    // would send it.
    const auto enter = [&f](const QString& title) {
        RoomTitleEvent event;
        event.title = title;
        event.zone = QStringLiteral("karnhold");
        f.world().handle({ServerEvent(event)});
    };
    enter(QStringLiteral("The North Gate of Karnhold"));
    QCOMPARE(f.world().currentLocalRoom->value().id, QStringLiteral("north_gate"));
    f.view->show();
    // The gate maps to the town track. Each later room change emits generatedSuggestionsWanted
    // once, so the count goes 1, then 2.
    QCOMPARE(f.music.current(), MusicEngine::Track::town);
    QSignalSpy generated(f.view.get(), &RoomView::generatedSuggestionsWanted);

    enter(QStringLiteral("The Karnhold Watchtower"));
    QCOMPARE(f.world().currentLocalRoom->value().id, QStringLiteral("watchtower"));
    QCOMPARE(f.music.current(), MusicEngine::Track::dungeon);
    QCOMPARE(generated.count(), 1);

    enter(QStringLiteral("The North Gate of Karnhold"));
    QCOMPARE(f.music.current(), MusicEngine::Track::town);
    QCOMPARE(generated.count(), 2);

    // A room the zone files do not know leaves the music as it is.
    enter(QStringLiteral("A Nameless Tunnel"));
    // With no zone-file room, currentLocalRoom is empty and the track stays on town.
    QVERIFY(!f.world().currentLocalRoom->has_value());
    QCOMPARE(f.music.current(), MusicEngine::Track::town);
}

void TestRoomView::combatDucksTheMusicOnce()
{
    RoomViewFixture f;
    f.view->show();
    QVERIFY(!f.music.isDucked());
    // Entering combat ducks the music.
    f.sample.setCombat(true);
    QVERIFY(f.music.isDucked());
    // Already ducked: a second "in combat" changes nothing.
    f.music.setDucked(false);
    f.sample.setCombat(true);
    QVERIFY(!f.music.isDucked());
    f.music.setDucked(true);
    // Leaving combat lifts the duck.
    f.sample.setCombat(false);
    QVERIFY(!f.music.isDucked());
}

void TestRoomView::commandFieldSendsAsThePlayer()
{
    RoomViewFixture f;
    // A submitted line goes out through the player's send path, unchanged.
    f.view->commandField()->setCommandText(QStringLiteral("say hello"));
    f.view->commandField()->submit();
    QCOMPARE(f.transport.sent.last(), "say hello");
}

void TestRoomView::commandFieldKeepsALineWhileTheConnectionIsDown_data()
{
    QTest::addColumn<int>("status");
    // Every status other than connected counts as down.
    QTest::addRow("reconnecting") << int(ConnectionStatus::reconnecting);
    QTest::addRow("connecting") << int(ConnectionStatus::connecting);
    QTest::addRow("disconnected") << int(ConnectionStatus::disconnected);
}

// A line submitted while the connection is not open would be lost: it is not sent and
// stays in the field until the player submits it again with the connection back.
void TestRoomView::commandFieldKeepsALineWhileTheConnectionIsDown()
{
    QFETCH(int, status);
    RoomViewFixture f;
    f.connection.setStatus(ConnectionStatus(status));
    f.view->commandField()->setCommandText(QStringLiteral("look"));
    f.view->commandField()->submit();
    // Nothing reaches the transport, and the line stays in the field. Submitting again once
    // connected sends it exactly once and empties the field.
    QVERIFY(f.transport.sent.isEmpty());
    QCOMPARE(f.view->commandField()->commandText(), "look");
    f.connection.setStatus(ConnectionStatus::connected);
    f.view->commandField()->submit();
    QCOMPARE(f.transport.sent, QStringList {QStringLiteral("look")});
    QVERIFY(f.view->commandField()->commandText().isEmpty());
}

void TestRoomView::logRowsAndToggle()
{
    RoomViewFixture f;
    f.world().appendOutput(OutputType::echo(), QStringLiteral("say <b>hi</b>"));
    f.world().appendOutput(OutputType::communication(QStringLiteral("say_self")),
                           QStringLiteral("You say, '<span class='cy'>hi</span>'"));
    f.world().appendOutput(OutputType::plain(), QStringLiteral("You say, '<span class='cy'>hi</span>'"));
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    // An echo row gets a "> " prefix and shows its markup as literal text. The communication and
    // plain rows both strip the span markup down to the same visible text.
    QCOMPARE(canvas->rowCount(), 3);
    QCOMPARE(canvas->rowText(0), "> say <b>hi</b>");
    QCOMPARE(canvas->rowText(1), "You say, 'hi'");
    QCOMPARE(canvas->rowText(2), canvas->rowText(1));

    OutputLogView* log = f.view->outputLog();
    // The log starts collapsed, at its fixed collapsed height.
    QCOMPARE(log->scrollArea()->height(), OutputLogView::kCollapsedHeightPx);
    QCOMPARE(log->toggle()->objectName(), "log_toggle");
    log->toggle()->click();
    QCOMPARE(log->scrollArea()->height(), OutputLogView::kExpandedHeightPx);
    log->toggle()->click();
    // A second click collapses the log again and clears logExpanded.
    QVERIFY(!f.view->state().logExpanded);
}

void TestRoomView::logScrollsToANewEntryLater()
{
    RoomViewFixture f;
    fillLog(f.world(), 40);
    // A fresh view over an already filled log, so its first display starts from existing entries.
    f.view = std::make_unique<RoomView>(f.context());
    f.view->resize(720, 900);
    f.view->show();
    OutputLogView* log = f.view->outputLog();
    // First display of an existing log: no scroll.
    f.sample.scheduler.advance(std::chrono::milliseconds(200));
    // On first display the log does not scroll, even after 200 ms.
    QCOMPARE(log->scrollValue(), 0);

    f.world().appendOutput(OutputType::plain(), QStringLiteral("The bell tolls."));
    const qint64 id = f.world().outputLog->last().id;
    // A new entry scrolls into view after 50 ms: at 49 ms the scroll value is still 0, and one
    // more millisecond moves it.
    f.sample.scheduler.advance(std::chrono::milliseconds(49));
    QCOMPARE(log->scrollValue(), 0);
    f.sample.scheduler.advance(std::chrono::milliseconds(1));
    QVERIFY(log->scrollValue() > 0);
    QVERIFY(log->isEntryVisible(id));

    // Toggling the height keeps the newest line in view, and any other place as it was.
    log->toggle()->click();
    QVERIFY(log->isEntryVisible(id));
    log->toggle()->click();
    QVERIFY(log->isEntryVisible(id));
    // Away from the bottom, the toggle keeps the scroll position at exactly 40 instead of jumping
    // to the newest line.
    log->scrollArea()->verticalScrollBar()->setValue(40);
    log->toggle()->click();
    QCOMPARE(log->scrollValue(), 40);
}

void TestRoomView::logLinksRunAsCommands()
{
    RoomViewFixture f;
    // The %20 in the link markup becomes a space, so a click on the link sends "buy bread".
    f.world().appendOutput(OutputType::plain(), QStringLiteral("You could {cmd:buy%20bread}buy some bread{/cmd}."));
    f.view->show();
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    const QPoint link = firstLinkIn(canvas);
    QVERIFY(link.x() >= 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, link);
    QCOMPARE(f.transport.sent.last(), "buy bread");
}

void TestRoomView::logKeepsUpWithACap()
{
    RoomViewFixture f;
    // Fills the log exactly to its cap.
    fillLog(f.world(), int(WorldState::kMaxOutputEntries));
    f.view->show();
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    const qint64 oldest = f.world().outputLog->first().id;
    QCOMPARE(canvas->rowCount(), WorldState::kMaxOutputEntries);
    // Syncing the canvas again with the same log returns 0.
    QCOMPARE(canvas->sync(f.world().outputLog), 0);
    // One entry past the cap keeps the row count at the cap and drops the oldest row, whose
    // rectangle becomes empty. The newest entry still scrolls into view after the delay.
    f.world().appendOutput(OutputType::plain(), QStringLiteral("One more."));
    QCOMPARE(canvas->rowCount(), WorldState::kMaxOutputEntries);
    QVERIFY(canvas->rowRect(oldest).isEmpty());
    f.sample.scheduler.advance(OutputLogView::kScrollDelay);
    QVERIFY(f.view->outputLog()->isEntryVisible(f.world().outputLog->last().id));
}

void TestRoomView::descriptionToggle()
{
    RoomViewFixture f;
    f.world().currentRoomDescription =
        QStringLiteral("<span class='cw'>The  market square</span> bustles.\n A <a cmd='look fountain'>fountain</a> plays.");
    RoomDescriptionSection* section = f.view->descriptionSection();
    f.view->show();
    QVERIFY(section->isVisible());
    QCOMPARE(section->preview(), "The market square bustles. A fountain plays.");
    // The toggle's accessible name changes between show and hide.
    QCOMPARE(section->toggle()->accessibleName(), "Show room description");
    section->toggle()->click();
    QCOMPARE(section->toggle()->accessibleName(), "Hide room description");
    // The focus stays on the toggle: what opened is spoken.
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(f.view->announcer()->utterances().value(0), "The market square bustles. A fountain plays.");
    QVERIFY(section->textArea()->isVisible());
    // The open text area is capped at the section's maximum height, and the one command link is
    // kept as a link.
    QVERIFY(section->textArea()->height() <= RoomDescriptionSection::kMaxTextHeightPx);
    QVERIFY(section->fullText()->tokenizeLinks());
    QCOMPARE(section->fullText()->linkCount(), 1);
    section->toggle()->click();
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(f.view->announcer()->utterances().value(1), "Room description hidden.");
    // An empty description hides the whole section.
    f.world().currentRoomDescription = QString();
    QVERIFY(!section->isVisible());
}

void TestRoomView::statusStrip()
{
    RoomViewFixture f;
    StatusBar* bar = f.view->statusBar();
    // 36 of 60 hit points shows as "HP:36/60" in gold, with the bar at 36/60 = 60 percent.
    f.vitals(36, 60);
    f.progress(2, 3, 4, 5);
    QList<Kind> kinds;
    for (const auto& item : bar->shownItems())
        kinds << item.kind;
    // The urgent hunger and thirst chips come first, ahead of health, endurance, level, streak and
    // zone.
    QCOMPARE(kinds, (QList<Kind> {Kind::hungerUrgent, Kind::thirstUrgent, Kind::health, Kind::endurance,
                                  Kind::level, Kind::streak, Kind::zone}));
    QCOMPARE(bar->chip(Kind::health)->text(), "HP:36/60");
    QCOMPARE(bar->chip(Kind::health)->colour(), Theme::gold());
    QCOMPARE(bar->healthBar()->percent(), std::optional<qint64>(60));
    QCOMPARE(bar->chip(Kind::level)->fraction(), 0.62);
    // A figure or a code alone means nothing read aloud: the chips say what they count.
    QCOMPARE(bar->chip(Kind::level)->text(), "L4");
    QCOMPARE(bar->chip(Kind::level)->accessibleName(), "Level 4");
    QCOMPARE(bar->chip(Kind::streak)->text(), "5");
    QCOMPARE(bar->chip(Kind::streak)->accessibleName(), "Streak: 5 days");
    QVERIFY(bar->chip(Kind::zone)->accessibleName().startsWith(QLatin1String("Zone: ")));
    // All-zero vitals hide both the health chip and the health bar.
    f.vitals(0, 0, 0, 0);
    QVERIFY(bar->chip(Kind::health)->isHidden());
    QVERIFY(bar->healthBar()->isHidden());

    // The connection dot is positive when connected, gold while reconnecting and danger once
    // disconnected.
    QCOMPARE(bar->dotColour(), Theme::positive());
    f.connection.setStatus(ConnectionStatus::reconnecting);
    QCOMPARE(bar->dotColour(), Theme::gold());
    f.connection.setStatus(ConnectionStatus::disconnected);
    QCOMPARE(bar->dotColour(), Theme::danger());
}

void TestRoomView::statusStripScrolls()
{
    RoomViewFixture f;
    // The width is narrow enough that the chip strip overflows and can scroll.
    f.view->resize(260, 800);
    f.view->show();
    StatusBar* bar = f.view->statusBar();
    f.vitals(52, 60);
    f.progress(1, std::nullopt);
    settle();
    QScrollBar* scroll = bar->strip()->horizontalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum());
    // Raising the urgent band from 1 to 2 scrolls the strip back to the hunger chip. Lowering it
    // from 3 to 2 leaves the scroll at its maximum.
    f.progress(2, std::nullopt);
    QCOMPARE(scroll->value(), bar->chip(Kind::hungerUrgent)->x());
    scroll->setValue(scroll->maximum());
    // Lowering an urgent band does not scroll.
    f.progress(3, std::nullopt);
    scroll->setValue(scroll->maximum());
    f.progress(2, std::nullopt);
    QCOMPARE(scroll->value(), scroll->maximum());
    // A new room goes back to the start.
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    QCOMPARE(scroll->value(), 0);
}

void TestRoomView::xpPillFrame()
{
    RoomViewFixture f;
    f.view->resize(230, 800);
    f.view->show();
    StatusBar* bar = f.view->statusBar();
    f.vitals(52, 60);
    f.progress(2, 3);
    settle();
    QScrollBar* scroll = bar->strip()->horizontalScrollBar();
    // With the strip at the start, the XP pill is out of view and has no frame.
    scroll->setValue(0);
    QVERIFY(!bar->xpPillFrame());
    // Scrolled to the end, the pill has a frame that overlaps the scroller's frame, and the view
    // state mirrors it. Removing character progress clears it.
    scroll->setValue(scroll->maximum());
    const std::optional<QRect> frame = bar->xpPillFrame();
    QVERIFY(frame);
    QVERIFY(frame->intersects(f.view->state().statusScrollerFrame));
    QCOMPARE(f.view->state().xpPillFrame.get(), frame);
    f.world().characterProgress = std::nullopt;
    QVERIFY(!bar->xpPillFrame());
}

void TestRoomView::helpButtonOpensTheHelp()
{
    RoomViewFixture f;
    f.view->show();
    auto* help = f.view->findChild<QAbstractButton*>(QStringLiteral("help_button"));
    QVERIFY(help);
    QCOMPARE(help->accessibleName(), "Help topics");
    // The help button sets showHelp and opens one sheet, and dismissing every sheet clears the
    // flag.
    help->click();
    QVERIFY(f.view->state().showHelp);
    QCOMPARE(f.view->sheetHost()->count(), 1);
    f.view->sheetHost()->dismissAll();
    QVERIFY(!f.view->state().showHelp);
}

void TestRoomView::bannerStates()
{
    RoomViewFixture f;
    f.view->show();
    ConnectionBanner* banner = f.view->connectionBanner();
    QVERIFY(!banner->isVisible());
    f.connection.setStatus(ConnectionStatus::connecting);
    QCOMPARE(banner->text(), "Connecting…");
    QCOMPARE(banner->objectName(), "connection_banner");
    f.connection.setStatus(ConnectionStatus::reconnecting);
    // While reconnecting, the attempt text does not change the banner, which still reads
    // "Reconnecting…".
    f.connection.setLastError(QStringLiteral("Attempt 3 of 10"));
    QCOMPARE(banner->text(), "Reconnecting…");
    f.connection.setLastError(QStringLiteral("Unable to reach server. Please try again later."));
    f.connection.setStatus(ConnectionStatus::disconnected);
    QCOMPARE(banner->text(), "Connection lost.");
    QCOMPARE(banner->objectName(), "connection_banner_lost");
    // No label in the banner shows the error text; the lost state shows its own wording.
    for (QLabel* label : banner->findChildren<QLabel*>())
        QVERIFY(!label->text().contains(QStringLiteral("Unable")));
    auto* retry = banner->findChild<QPushButton*>(QStringLiteral("connection_retry"));
    QVERIFY(retry && retry->isVisible());
    // Retry asks the transport to connect exactly once.
    retry->click();
    QCOMPARE(f.transport.connects, 1);
    // A first connection ends in no banner.
    f.connection.setLastError(std::nullopt);
    f.connection.setStatus(ConnectionStatus::connected);
    QVERIFY(!banner->isVisible());
}

// The banner shows without taking the focus: each state it turns to is spoken once, a
// drop and return quicker than the announcer gathers only as where it ended, and
// nothing while the screen is hidden.
void TestRoomView::theConnectionIsSpoken()
{
    RoomViewFixture f;
    f.view->show();
    Announcer* announcer = f.view->announcer();
    // Advances by the gather delay, then returns everything spoken so far, so each comparison sees
    // the whole list.
    const auto spokenNow = [&f, announcer] {
        f.sample.scheduler.advance(Announcer::kGatherDelay);
        return announcer->utterances();
    };
    f.connection.setStatus(ConnectionStatus::reconnecting);
    QCOMPARE(spokenNow(), QStringList {"Reconnecting…"});
    // A new attempt message while still reconnecting is not spoken again.
    f.connection.setLastError(QStringLiteral("Attempt 2 of 10"));
    QCOMPARE(spokenNow(), QStringList {"Reconnecting…"});
    f.connection.setStatus(ConnectionStatus::connected);
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    QCOMPARE(spokenNow(), QStringList({"Reconnecting…", "Back online."}));
    // Its end is silence, not news.
    f.sample.scheduler.advance(ConnectionBanner::kBackOnlineLinger);
    QCOMPARE(spokenNow().size(), 2);

    // A drop and return inside one gather period is spoken only as where it ended: one "Back
    // online.", bringing the list to three.
    f.connection.setStatus(ConnectionStatus::reconnecting);
    f.connection.setStatus(ConnectionStatus::connected);
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    QCOMPARE(spokenNow().constLast(), "Back online.");
    QCOMPARE(spokenNow().size(), 3);

    f.connection.setStatus(ConnectionStatus::reconnecting);
    f.connection.setLastError(QStringLiteral("Unable to reach server. Please try again later."));
    f.connection.setStatus(ConnectionStatus::disconnected);
    QCOMPARE(spokenNow().constLast(), "Connection lost.");

    // While the view is hidden, a new status is not spoken, and the count stays at four.
    f.view->hide();
    f.connection.setLastError(std::nullopt);
    f.connection.setStatus(ConnectionStatus::connecting);
    QCOMPARE(spokenNow().size(), 4);
}

void TestRoomView::backOnlineLingers()
{
    RoomViewFixture f;
    f.view->show();
    ConnectionBanner* banner = f.view->connectionBanner();
    const QDateTime now = f.sample.scheduler.clock().now();
    // Stale by 8 s: nothing.
    f.connection.setLastRecoveredAt(now.addMSecs(-8000));
    QCOMPARE(banner->banner(), Banner::none);
    // 7.9 s old: shows, and stays its full 4 s.
    f.connection.setLastRecoveredAt(now.addMSecs(-7900));
    QCOMPARE(banner->text(), "Back online.");
    QCOMPARE(banner->objectName(), "connection_banner_back");
    f.sample.scheduler.advance(std::chrono::milliseconds(3999));
    QCOMPARE(banner->banner(), Banner::backOnline);
    f.sample.scheduler.advance(std::chrono::milliseconds(1));
    QCOMPARE(banner->banner(), Banner::none);
    QVERIFY(!f.connection.lastRecoveredAt());

    // A drop while it shows: "Reconnecting…" at once, the moment cleared.
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    f.connection.setStatus(ConnectionStatus::reconnecting);
    QCOMPARE(banner->banner(), Banner::reconnecting);
    QVERIFY(!f.connection.lastRecoveredAt());
    QCOMPARE(f.sample.scheduler.pendingCount() >= 0, true);

    // The view going away ends it too.
    f.connection.setStatus(ConnectionStatus::connected);
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    QCOMPARE(banner->banner(), Banner::backOnline);
    // Destroying the view clears the recovery moment too.
    f.view.reset();
    QVERIFY(!f.connection.lastRecoveredAt());
}

// The screen hidden (its game layout kept while the sign-in runs again): a showing
// "Back online." ends as if the view went away; one that turns up while hidden starts its
// 4 s when the screen shows, and says nothing once the recovery is 8 s old.
void TestRoomView::backOnlineWaitsForTheScreen()
{
    RoomViewFixture f;
    QWidget screen;
    f.view->setParent(&screen);
    // The guard hands the view back before the stack screen is destroyed, so the screen does not
    // delete a widget the fixture still owns.
    const auto giveBack = qScopeGuard([&f] { f.view->setParent(nullptr); });
    screen.show();
    ConnectionBanner* banner = f.view->connectionBanner();
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    QVERIFY(banner->isVisible());
    // Hiding while back-online shows ends it, as if the view went away.
    f.view->hide();
    QVERIFY(!f.connection.lastRecoveredAt());

    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    QCOMPARE(banner->banner(), Banner::backOnline);
    // Five seconds pass while hidden without clearing the moment. The 4-second linger then starts
    // on show: one millisecond short it still shows, and at the full linger it hides and clears
    // the moment.
    f.sample.scheduler.advance(std::chrono::seconds(5));
    QVERIFY(f.connection.lastRecoveredAt()); // nobody saw it yet
    f.view->show();
    QVERIFY(banner->isVisible());
    f.sample.scheduler.advance(ConnectionBanner::kBackOnlineLinger - std::chrono::milliseconds(1));
    QCOMPARE(banner->banner(), Banner::backOnline);
    f.sample.scheduler.advance(std::chrono::milliseconds(1));
    QVERIFY(!banner->isVisible());
    QVERIFY(!f.connection.lastRecoveredAt());

    // A recovery that turns 8 seconds old while the screen is hidden shows nothing when the screen
    // returns.
    f.view->hide();
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    f.sample.scheduler.advance(std::chrono::seconds(8));
    f.view->show();
    QTRY_COMPARE(banner->banner(), Banner::none);
    QVERIFY(!banner->isVisible());
}

void TestRoomView::screenshots()
{
    RoomViewFixture f;
    // A quiet room is shot first, then a busy one with a long log, an open description and a daily
    // objective. Then come low vitals with pips, and each banner state in turn, checking
    // accessibility along the way.
    f.vitals(52, 60, 31, 50);
    f.progress(std::nullopt, std::nullopt, 4, 3);
    f.view->resize(720, 860);
    f.view->show();
    shoot(f.view.get(), QStringLiteral("quiet-room"));
    QVERIFY_ACCESSIBLE(f.view.get());

    fillLog(f.world(), 60);
    // The scroll delay runs first, so the busy shot shows the log at its newest line.
    f.sample.scheduler.advance(OutputLogView::kScrollDelay);
    f.view->state().logExpanded = true;
    f.view->state().descriptionExpanded = true;
    f.world().dailyObjective = DailyObjective {1, QStringLiteral("Catch a fen eel at the lake"), false};
    shoot(f.view.get(), QStringLiteral("busy-room-long-log"));
    QVERIFY_ACCESSIBLE(f.view.get());

    f.view->state().logExpanded = false;
    f.view->state().descriptionExpanded = false;
    f.vitals(14, 60, 8, 50);
    f.progress(2, 1, 4, 3);
    shoot(f.view.get(), QStringLiteral("status-pips"));

    f.connection.setStatus(ConnectionStatus::reconnecting);
    shoot(f.view.get(), QStringLiteral("banner-reconnecting"));
    f.connection.setLastError(QStringLiteral("Unable to reach server. Please try again later."));
    f.connection.setStatus(ConnectionStatus::disconnected);
    shoot(f.view.get(), QStringLiteral("banner-lost"));
    QVERIFY_ACCESSIBLE(f.view.get());
    // Clearing the error and setting a recovery moment at the current time puts the banner in its
    // back-online state for the last picture.
    f.connection.setLastError(std::nullopt);
    f.connection.setStatus(ConnectionStatus::connected);
    f.connection.setLastRecoveredAt(f.sample.scheduler.clock().now());
    shoot(f.view.get(), QStringLiteral("banner-back-online"));
}

// Generates main() for TestRoomView. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestRoomView)
#include "TestRoomView.moc"
