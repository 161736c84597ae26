#include "GameLayoutRig.h"
#include "LayoutChecks.h"
#include "app/FixtureData.h"
#include "app/GameLayout.h"
#include "app/RightRail.h"
#include "app/SessionWiring.h"
#include "app/ShellState.h"
#include "app/ShellViews.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "support/MonospaceFace.h"
#include "support/ScreenTest.h"
#include "ui/game/ActionChipRow.h"
#include "ui/game/CapsuleButton.h"
#include "ui/game/CoachCard.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomView.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/maps/MapHitTarget.h"
#include "ui/maps/MiniMapView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/social/GuildPanel.h"
#include "ui/social/PlayerChipRow.h"
#include "world/CommandProcessor.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The game layout with the application's own panes over the sample world, standing in
// the inn with its keeper and a rat, a few lines in the log and the first-run tour on.
struct Game : GameLayoutRig {
    Game()
    {
        WorldState& world = sample.world;
        world.currentRoomTitle = QStringLiteral("The Drowsy Otter Inn");
        world.currentRoomDescription = QStringLiteral(
            "A low room of dark beams, warm from the hearth. A ladder climbs to the loft, and something "
            "small scratches behind the barrels.");
        const QJsonObject frame = QJsonDocument::fromJson(R"({"npcs":[
            {"keyword":"innkeeper","title":"the innkeeper","talks":true},
            {"keyword":"rat","title":"a cellar rat","hp_pct":100}],
            "objects":[{"keyword":"barrel","type":"container","flags":[],"title":"a row of barrels"},
                       {"keyword":"ladder","type":"other","flags":[],"title":"a ladder to the loft"}],
            "doors":[],"player":{"profession":2,"level":4,"race":1}})").object();
        world.roomActions = RoomActions::fromJson(frame);
        world.sceneNPCs = QList<SceneNPC> {
            fixturedata::figure(QStringLiteral("innkeeper"), 0, QStringLiteral("the innkeeper"), QStringLiteral("oskvale")),
            fixturedata::figure(QStringLiteral("rat"), 0, QStringLiteral("a cellar rat"), QStringLiteral("oskvale"))};
        world.characterInventory = fixturedata::characterPanelInventory();
        world.characterEquipment = CharacterEquipment {};
        for (int n = 1; n <= 12; ++n)
            world.appendOutput(OutputType::communication(QStringLiteral("say_other")),
                               QStringLiteral("Hanne says, 'Supper is at the seventh bell, line %1.'").arg(n));
    }
};

GuildChatItem chatLine(qint64 id, const QString& from, const QString& text, double at)
{
    return GuildChatItem {id, GuildChatItem::Kind::line(from, text, at)};
}

} // namespace

using namespace layoutchecks;

// The whole game screen at the window's smallest size and at a large one.
class TestGameWindowSizes final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LARKSPIRE_REQUIRE_MONOSPACE_FACE();
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }
    void cleanupTestCase() { MotionPreference::instance().setChoice(std::nullopt); }

    void everyPieceShows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("smallest") << QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        QTest::addRow("large") << QSize(1600, 1000);
    }
    void everyPieceShows()
    {
        QFETCH(QSize, size);
        Game game;
        GameLayout& layout = game.make(size);
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        for (int pass = 0; pass < 3; ++pass) {
            game.sample.scheduler.advance(std::chrono::seconds(1));
            QCoreApplication::processEvents();
        }
        QCOMPARE(layout.size(), size);
        screentest::writeScreenshot(&layout, QStringLiteral("app"),
                                    QStringLiteral("game_window_%1x%2").arg(size.width()).arg(size.height()));
        // Nothing sticks out sideways, but for the chips the action row scrolls to.
        const QStringList outside = outsideTheView(&layout);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        QVERIFY_ACCESSIBLE(&layout);

        // The scene keeps room for the title above its figures, clear of the exits.
        const QStringList scene = sceneHoldsTogether(&layout);
        QVERIFY2(scene.isEmpty(), qPrintable(scene.join(QLatin1Char('\n'))));

        // Every action chip can be reached: it shows, or the row's bar scrolls it into view.
        auto* chips = layout.findChild<ActionChipRow*>();
        QVERIFY(chips && chips->isVisible());
        const QList<CapsuleButton*> shown = chips->scrollingChips();
        QVERIFY(std::ranges::any_of(shown, [](const CapsuleButton* chip) { return chip->text() == QLatin1String("Examine rat"); }));
        QScrollArea* row = chips->scrollArea();
        QScrollBar* sideways = row->horizontalScrollBar();
        QVERIFY(sideways->maximum() == 0 || sideways->isVisible());
        if (sideways->isVisible())
            QVERIFY(rectIn(row, &layout).contains(rectIn(sideways, &layout)));
        for (CapsuleButton* chip : shown) {
            row->ensureWidgetVisible(chip, 0, 0);
            QVERIFY2(row->viewport()->rect().contains(rectIn(chip, row->viewport())), qPrintable(describe(chip, &layout)));
        }
        sideways->setValue(0);

        // The coach's words show whole.
        QLabel* coach = layout.findChild<QLabel*>(QStringLiteral("onboarding_instruction"));
        QVERIFY(coach && coach->isVisible() && !coach->text().isEmpty());
        QVERIFY2(coach->height() >= coach->heightForWidth(coach->width()), qPrintable(describe(coach, &layout)));
        // The log gives way to them, but keeps a few whole lines and still follows a new one.
        auto* log = layout.findChild<OutputLogView*>();
        QVERIFY(log && log->isVisible());
        QVERIFY2(log->scrollArea()->height() >= OutputLogView::leastScrollHeight(), qPrintable(describe(log, &layout)));
        game.sample.world.appendOutput(OutputType::plain(), QStringLiteral("The fire <b>cracks</b>.\nA log settles."));
        for (const char* line : {"Hanne wipes the counter.", "The rat squeaks.", "Rain taps on the shutters."})
            game.sample.world.appendOutput(OutputType::plain(), QString::fromLatin1(line));
        QCoreApplication::processEvents();
        game.sample.scheduler.advance(std::chrono::seconds(1));
        QTRY_VERIFY(log->isEntryVisible(game.sample.world.outputLog->last().id));
        QVERIFY2(newestWholeLines(*log, game.sample.world) >= OutputLogView::kLeastLines,
                 qPrintable(describe(log->scrollArea(), &layout)));
        // The command field is always there.
        QWidget* field = layout.roomView()->findChild<QWidget*>(QStringLiteral("game_command_compact"));
        QVERIFY(field && field->isVisible());
        QVERIFY(layout.rect().contains(rectIn(field, &layout)));

        // The rail shows its tabs and at least one row of its pane.
        RightRail* rail = layout.rail();
        QVERIFY(rail->control()->isVisible());
        QVERIFY(rail->rect().contains(rectIn(rail->control(), rail)));
        QWidget* firstRow = rail->findChild<QWidget*>(QStringLiteral("inventory_item_1"));
        QVERIFY(firstRow && firstRow->isVisible());
        QVERIFY2(rail->rect().contains(rectIn(firstRow, rail)), qPrintable(describe(firstRow, rail)));
    }

    // The log's give is undone when the window grows again; expanded in a short window
    // it still grows, and the command field stays on screen. A player in the room takes
    // a row, so that the smallest window is short for the log whatever the face.
    void logGivesWayOnlyWhileShort()
    {
        Game game;
        ScenePC mira;
        mira.playerId = QStringLiteral("p7");
        mira.name = QStringLiteral("Mira");
        game.sample.world.otherPlayers = QList<ScenePC> {mira};
        GameLayout& layout = game.make(QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx));
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        auto* log = layout.findChild<OutputLogView*>();
        QVERIFY(log);
        QTRY_VERIFY(log->scrollArea()->height() < OutputLogView::kCollapsedHeightPx);
        layout.resize(1600, 1000);
        QTRY_COMPARE(log->scrollArea()->height(), OutputLogView::kCollapsedHeightPx);
        layout.resize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        QTRY_VERIFY(log->scrollArea()->height() < OutputLogView::kCollapsedHeightPx);
        const int collapsed = log->scrollArea()->height();
        QWidget* field = layout.roomView()->findChild<QWidget*>(QStringLiteral("game_command_compact"));
        QVERIFY(field);
        log->toggle()->click();
        QTRY_VERIFY(log->scrollArea()->height() >= OutputLogView::kCollapsedHeightPx);
        QTRY_VERIFY2(layout.rect().contains(rectIn(field, &layout)), qPrintable(describe(field, &layout)));
        screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_window_smallest_log_expanded"));
        QVERIFY_ACCESSIBLE(&layout);
        log->toggle()->click();
        QTRY_COMPARE(log->scrollArea()->height(), collapsed);
        layout.resize(1600, 1000);
        log->toggle()->click();
        QTRY_COMPARE(log->scrollArea()->height(), OutputLogView::kExpandedHeightPx);
    }

    void heldFleeLandsWhileTheScreenChanges_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("change");
        for (const QSize size : {QSize(1180, 760), QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx)}) {
            for (const char* change : {"player enters", "player leaves", "toast", "connection banner"})
                QTest::addRow("%s at %dx%d", change, size.width(), size.height()) << size << QString::fromLatin1(change);
        }
    }
    // In a fight at the inn the player holds Flee; a player comes or goes (their row sits
    // under the combat bar), a toast or the connection banner turns up, and the release
    // lands where the press did: Flee has not moved, so "flee" is sent. What came meanwhile
    // shows once the press is over.
    void heldFleeLandsWhileTheScreenChanges()
    {
        QFETCH(QSize, size);
        QFETCH(QString, change);
        Game game;
        WorldState& world = game.sample.world;
        ScenePC mira;
        mira.playerId = QStringLiteral("p7");
        mira.name = QStringLiteral("Mira");
        if (change == QLatin1String("player leaves"))
            world.otherPlayers = QList<ScenePC> {mira};
        game.connectionState.setStatus(ConnectionStatus::connected);
        CombatState fight;
        fight.isInCombat = true;
        fight.targetKeyword = QStringLiteral("rat");
        // A blow of now: a fight whose last blow is long past is over at the scene's next
        // housekeeping tick, which runs on the real clock here, however busy the machine.
        fight.lastEventTime = game.sample.scheduler.clock().now();
        world.combatState = fight;
        GameLayout& layout = game.make(size);
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        for (int pass = 0; pass < 3; ++pass) {
            game.sample.scheduler.advance(1s);
            QCoreApplication::processEvents();
        }
        // Held weakly: were the fight to end, the bar and its Flee would go.
        const QPointer<QAbstractButton> flee = layout.findChild<QAbstractButton*>(QStringLiteral("combat_flee"));
        QVERIFY(flee && flee->isVisible());
        for (QWidget* up = flee->parentWidget(); up; up = up->parentWidget()) {
            if (auto* row = qobject_cast<QScrollArea*>(up)) {
                row->ensureWidgetVisible(flee, 0, 0);
                break;
            }
        }
        QCoreApplication::processEvents();
        QVERIFY(flee);
        const QPoint centre = flee->rect().center();
        const QPoint at = flee->mapTo(&layout, centre);
        const QPoint onScreen = flee->mapToGlobal(centre);
        QVERIFY2(layout.rect().contains(at), qPrintable(describe(flee, &layout)));
        game.transport.sent.clear();

        QTest::mousePress(layout.windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(flee && flee->isDown());
        game.sample.scheduler.advance(150ms);
        if (change == QLatin1String("player enters"))
            world.otherPlayers = QList<ScenePC> {mira};
        else if (change == QLatin1String("player leaves"))
            world.otherPlayers = QList<ScenePC> {};
        else if (change == QLatin1String("toast"))
            world.pendingAchievement = Achievement {QStringLiteral("first_blood"), QStringLiteral("First Blood"),
                                                    QStringLiteral("Won a fight."), true};
        else
            game.connectionState.setStatus(ConnectionStatus::reconnecting);
        QCoreApplication::processEvents(); // layouts follow, as before a paint
        game.sample.scheduler.advance(350ms);
        QCoreApplication::processEvents();
        QVERIFY(flee);
        QCOMPARE(flee->mapToGlobal(centre), onScreen);
        QTest::mouseRelease(layout.windowHandle(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(game.transport.sent, QStringList {QStringLiteral("flee")});

        // Once released, what waited takes its place, and the panel still fits the window.
        QWidget* players = layout.findChild<QWidget*>(QStringLiteral("room_slot_player_chips"));
        QVERIFY(players);
        if (change == QLatin1String("player enters"))
            QTRY_VERIFY(players->height() >= PlayerChipRow::kChipHeightPx);
        if (change == QLatin1String("player leaves"))
            QTRY_COMPARE(players->height(), 0);
        auto* banner = layout.findChild<ConnectionBanner*>();
        QVERIFY(banner);
        if (change == QLatin1String("connection banner"))
            QTRY_VERIFY(banner->isVisible() && visiblePart(banner, &layout).height() == banner->height()
                        && banner->height() > 0);
        QCoreApplication::processEvents();
        QWidget* field = layout.roomView()->findChild<QWidget*>(QStringLiteral("game_command_compact"));
        QVERIFY(field && layout.rect().contains(rectIn(field, &layout)));
        screentest::writeScreenshot(&layout, QStringLiteral("app"),
                                    QStringLiteral("held_flee_%1_%2x%3").arg(QString(change).replace(QLatin1Char(' '), QLatin1Char('_')))
                                        .arg(size.width()).arg(size.height()));
        QVERIFY_ACCESSIBLE(&layout);
    }

    void guildPaneHoldsTogether_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        for (const QSize size : {QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx), QSize(1180, 760)}) {
            for (const char* name : {"iron wolves", "the ancient and honourable order of the red wolf"})
                QTest::addRow("%d chars at %dx%d", int(qstrlen(name)), size.width(), size.height())
                    << size << QString::fromLatin1(name);
        }
    }
    // The rail's Guild pane, chosen as the player does, with the guild's chat going: the
    // name and rank, the first member and the latest chat line all show whole, apart from
    // one another and from the chat field, from the smallest window up.
    void guildPaneHoldsTogether()
    {
        QFETCH(QSize, size);
        QFETCH(QString, name);
        Game game;
        WorldState& world = game.sample.world;
        GuildState guild;
        guild.name = name;
        guild.rank = QStringLiteral("leader");
        guild.members = {GuildMember {QStringLiteral("mira"), QStringLiteral("leader"), true},
                         GuildMember {QStringLiteral("aldric"), QStringLiteral("officer"), true},
                         GuildMember {QStringLiteral("brynn"), QStringLiteral("member"), false}};
        world.guildState = guild;
        world.guildChatCapable = true;
        GameLayout& layout = game.make(size);
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        for (const QString& segment : {QStringLiteral("mac_rail_Social"), QStringLiteral("social_section_Guild")}) {
            auto* button = layout.findChild<QAbstractButton*>(segment);
            QVERIFY2(button, qPrintable(segment));
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        const QStringList said {QStringLiteral("Raid at dusk, bring potions."), QStringLiteral("I will bring the rope."),
                                QStringLiteral("Who has the key to the loft?")};
        QList<GuildChatItem> chat;
        for (qsizetype i = 0; i < said.size(); ++i) {
            // The rail's panes tell a line's age by the wall clock.
            const double now = double(QDateTime::currentSecsSinceEpoch());
            chat << chatLine(i + 1, i % 2 ? QStringLiteral("aldric") : QStringLiteral("mira"), said.at(i), now - 60);
            world.guildChat = chat;
            game.sample.scheduler.advance(1s);
            QCoreApplication::processEvents();
        }
        auto* pane = layout.findChild<QWidget*>(QStringLiteral("guild_panel"));
        QVERIFY(pane && pane->isVisible());
        const QString state = QStringLiteral("guild_%1_chars_%2x%3").arg(name.size()).arg(size.width()).arg(size.height());
        const QStringList header {QStringLiteral("guild_name"), QStringLiteral("guild_rank_badge")};
        const QStringList roster {QStringLiteral("guild_member_row_mira")};
        const QStringList chatting {QStringLiteral("guild_chat_line_3"), QStringLiteral("guild_chat_input")};
        const auto check = [&layout](const QStringList& names) {
            const QStringList problems = wholeAndApart(&layout, names);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        };
        auto* chatToggle = pane->findChild<QAbstractButton*>(QStringLiteral("guild_chat_toggle"));
        QVERIFY(chatToggle);
        screentest::writeScreenshot(layout.rail(), QStringLiteral("app"), state);
        if (!chatToggle->isVisible()) {
            check(header + roster + chatting);
            // The roster, the chat log and the chat field lie apart.
            check({QStringLiteral("guild_roster"), QStringLiteral("guild_chat_log"), QStringLiteral("guild_chat_bar")});
        } else {
            // Too short for both: the roster has the page, and the chat a page of its own,
            // whose way in counts the lines that came while it was out of sight.
            check(header + roster);
            auto* waiting = pane->findChild<QLabel*>(QStringLiteral("guild_chat_waiting"));
            QVERIFY(waiting && waiting->isVisible());
            QCOMPARE(waiting->text(), QString::number(said.size()));
            QCOMPARE(chatToggle->accessibleName(), QStringLiteral("Guild chat, %1 new").arg(said.size()));
            QVERIFY(rectIn(chatToggle, &layout).contains(rectIn(waiting, &layout)));
            QTest::mouseClick(chatToggle, Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(!waiting->isVisible());
            screentest::writeScreenshot(layout.rail(), QStringLiteral("app"), state + QStringLiteral("_chat"));
            check(chatting + QStringList {QStringLiteral("guild_chat_log"), QStringLiteral("guild_members_toggle")});
            QVERIFY(pane->findChild<QWidget*>(QStringLiteral("guild_chat_input"))->hasFocus());
            QVERIFY_INSIDE_VIEW(layout.rail());
            QVERIFY_ACCESSIBLE(&layout);
            QTest::mouseClick(pane->findChild<QAbstractButton*>(QStringLiteral("guild_members_toggle")), Qt::LeftButton);
            QCoreApplication::processEvents();
            check(header + roster);
            // Seen, the lines are no news.
            QVERIFY(!waiting->isVisible());
            QCOMPARE(chatToggle->accessibleName(), QStringLiteral("Guild chat"));
        }
        QVERIFY_INSIDE_VIEW(layout.rail());
        QVERIFY_ACCESSIBLE(&layout);
    }

    void guildPaneFollowsItsSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("from");
        const QList<QSize> sizes {QSize(1180, 760), QSize(1180, 720), QSize(1180, 700), QSize(1000, 640),
                                  QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx)};
        const QSize smallest(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        for (const QSize size : sizes) {
            QTest::addRow("%dx%d from 1600x1000", size.width(), size.height()) << size << QSize(1600, 1000);
            if (size == smallest)
                continue;
            QTest::addRow("%dx%d from 820x540", size.width(), size.height()) << size << smallest;
            // A little shorter, as a player drags the window's edge.
            QTest::addRow("%dx%d from %dx%d", size.width(), size.height(), size.width(), size.height() - 20)
                << size << size - QSize(0, 20);
        }
        QTest::addRow("1180x760 from 820x560") << QSize(1180, 760) << QSize(820, 560);
        // A little narrower and shorter at once.
        QTest::addRow("820x540 from 900x560") << smallest << QSize(900, 560);
    }
    // The player opens the Guild pane in one window and makes it another size while the
    // guild's chat goes on: the pane is arranged as it is when opened at that size, at
    // once and for good (a new line changes nothing), and the guild's name shows whole.
    void guildPaneFollowsItsSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, from);
        const auto openGuild = [](GameLayout& layout) {
            for (const QString& segment : {QStringLiteral("mac_rail_Social"), QStringLiteral("social_section_Guild")}) {
                QTest::mouseClick(layout.findChild<QAbstractButton*>(segment), Qt::LeftButton);
                QCoreApplication::processEvents();
            }
        };
        const auto joinGuild = [](WorldState& world) {
            GuildState guild;
            guild.name = QStringLiteral("oak ward");
            guild.rank = QStringLiteral("member");
            guild.members = {GuildMember {QStringLiteral("mira"), QStringLiteral("leader"), true},
                             GuildMember {QStringLiteral("aldric"), QStringLiteral("officer"), false}};
            world.guildState = guild;
            world.guildChatCapable = true;
        };
        const auto say = [](Game& game, qint64 id) {
            QList<GuildChatItem> chat = game.sample.world.guildChat;
            const double now = double(QDateTime::currentSecsSinceEpoch());
            chat << chatLine(id, id % 2 ? QStringLiteral("aldric") : QStringLiteral("mira"),
                             QStringLiteral("Line %1: the lanterns are lit along the lane.").arg(id), now - 30);
            game.sample.world.guildChat = chat;
            game.sample.scheduler.advance(1s);
            QCoreApplication::processEvents();
        };

        // A member of the guild opens its pane in a window of that size; a line comes.
        const auto openAt = [&](Game& game, QSize at) -> GameLayout& {
            joinGuild(game.sample.world);
            GameLayout& layout = game.make(at);
            if (QTest::qWaitForWindowExposed(&layout))
                openGuild(layout);
            say(game, 1);
            return layout;
        };

        // The pane as it comes at that size.
        Game fresh;
        GameLayout& reference = openAt(fresh, size);
        auto* settled = reference.findChild<GuildPanel*>();
        QVERIFY(settled && settled->isVisible());
        const GuildPanel::Arrangement expected = settled->arrangement();

        // The same size reached from another, with the chat going meanwhile.
        Game game;
        GameLayout& layout = openAt(game, from);
        QVERIFY(layout.findChild<GuildPanel*>() && layout.findChild<GuildPanel*>()->isVisible());
        layout.resize(size);
        QCoreApplication::processEvents();
        auto* pane = layout.findChild<GuildPanel*>();
        QVERIFY(pane && pane->isVisible());
        const auto name = [](const GameLayout& at) {
            return at.findChild<QLabel*>(QStringLiteral("guild_name"))->text();
        };
        // The roster's rows take the width a pane opened at this size gives them: no gutter
        // is kept for a scroll bar the roster does not need.
        const auto rosterWidth = [](const GameLayout& at) {
            return at.findChild<QScrollArea*>(QStringLiteral("guild_roster"))->widget()->width();
        };
        QCOMPARE(int(pane->arrangement()), int(expected));
        QCOMPARE(name(layout), QStringLiteral("Oak Ward"));
        QCOMPARE(rosterWidth(layout), rosterWidth(reference));
        QCOMPARE(name(layout), name(reference));
        for (qint64 id = 2; id <= 4; ++id) {
            say(game, id);
            QCOMPARE(int(pane->arrangement()), int(expected));
            QCOMPARE(name(layout), QStringLiteral("Oak Ward"));
            QCOMPARE(rosterWidth(layout), rosterWidth(reference));
        }
        QCOMPARE(name(reference), QStringLiteral("Oak Ward"));
        screentest::writeScreenshot(layout.rail(), QStringLiteral("app"),
                                    QStringLiteral("guild_oak_ward_%1x%2_from_%3").arg(size.width()).arg(size.height())
                                        .arg(QStringLiteral("%1x%2").arg(from.width()).arg(from.height())));
        QStringList shown {QStringLiteral("guild_name"), QStringLiteral("guild_member_row_mira")};
        if (expected != GuildPanel::Arrangement::chatApart)
            shown << QStringLiteral("guild_chat_line_4") << QStringLiteral("guild_chat_input");
        const QStringList problems = wholeAndApart(&layout, shown);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(layout.rail());
    }

    // A roster folded in a tall window opens again when the window shrinks and the
    // fold gives way: the first member shows.
    void foldedRosterOpensWhenTheFoldGoes()
    {
        Game game;
        WorldState& world = game.sample.world;
        GuildState guild;
        guild.name = QStringLiteral("iron wolves");
        guild.rank = QStringLiteral("member");
        guild.members = {GuildMember {QStringLiteral("mira"), QStringLiteral("member"), true}};
        world.guildState = guild;
        GameLayout& layout = game.make(QSize(1600, 1000));
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        for (const QString& segment : {QStringLiteral("mac_rail_Social"), QStringLiteral("social_section_Guild")}) {
            QTest::mouseClick(layout.findChild<QAbstractButton*>(segment), Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        auto* fold = layout.findChild<QAbstractButton*>(QStringLiteral("guild_roster_toggle"));
        QVERIFY(fold && fold->isVisible());
        QTest::mouseClick(fold, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!layout.findChild<QWidget*>(QStringLiteral("guild_member_row_mira")));
        layout.resize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        QCoreApplication::processEvents();
        QVERIFY(!fold->isVisible());
        const QStringList problems = wholeAndApart(&layout, {QStringLiteral("guild_name"), QStringLiteral("guild_member_row_mira")});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void mapCardLiesOverTheOverlays_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("smallest") << QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        QTest::addRow("default") << QSize(1180, 760);
    }
    // The player taps the shrine on the map: its card shows whole inside the map, over
    // the zone's name, the legend and the buttons.
    void mapCardLiesOverTheOverlays()
    {
        QFETCH(QSize, size);
        Game game;
        GameLayout& layout = game.make(size);
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        game.sample.scheduler.advance(1s);
        QCoreApplication::processEvents();
        auto* map = layout.findChild<MiniMapView*>();
        QVERIFY(map && map->isVisible());
        QWidget* shrine = map->findChild<QWidget*>(QStringLiteral("minimap_room_oskvale:shrine"));
        QVERIFY(shrine && shrine->isVisible());
        QTest::mouseClick(map, Qt::LeftButton, {}, shrine->geometry().center());
        game.sample.scheduler.advance(1s);
        QCoreApplication::processEvents();
        QVERIFY(map->model().cardRoom());
        QCOMPARE(map->model().cardRoom()->title, QStringLiteral("Shrine of the Still Water"));
        screentest::writeScreenshot(&layout, QStringLiteral("app"),
                                    QStringLiteral("map_card_%1x%2").arg(size.width()).arg(size.height()));
        screentest::writeScreenshot(map, QStringLiteral("app"),
                                    QStringLiteral("map_card_%1x%2_map").arg(size.width()).arg(size.height()));
        auto* card = map->findChild<QWidget*>(QStringLiteral("minimap_card"));
        QVERIFY(card && card->isVisible());
        QVERIFY2(map->rect().contains(card->geometry()), qPrintable(describe(card, map)));
        QVERIFY2(visiblePart(card, &layout) == rectIn(card, &layout), qPrintable(describe(card, &layout)));
        // Whatever of the map's own widgets lies where the card is lies under it.
        const QObjectList stack = map->children();
        for (QObject* child : stack) {
            auto* overlay = qobject_cast<QWidget*>(child);
            if (!overlay || overlay == card || !overlay->isVisible() || !overlay->geometry().intersects(card->geometry()))
                continue;
            // The rooms' and the card's tap targets draw nothing of their own.
            if (qobject_cast<MapHitTarget*>(overlay))
                continue;
            QVERIFY2(stack.indexOf(card) > stack.indexOf(overlay), qPrintable(describe(overlay, map)));
        }
        // The card's "Walk here" still walks.
        QWidget* walk = map->findChild<QWidget*>(QStringLiteral("minimap_walk_here"));
        QVERIFY(walk && walk->isVisible());
        QTest::mouseClick(map, Qt::LeftButton, {}, walk->geometry().center());
        QVERIFY(!map->model().cardRoom());
        QCOMPARE(game.autowalk.status().kind, AutowalkController::Status::Kind::walking);
        QCOMPARE(game.autowalk.status().destinationTitle, QStringLiteral("Shrine of the Still Water"));
        QVERIFY_ACCESSIBLE(map);
    }
};

LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestGameWindowSizes)
#include "TestGameWindowSizes.moc"
