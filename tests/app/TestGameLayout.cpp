#include "GameLayoutRig.h"
#include "app/GameLayout.h"
#include "app/MainWindow.h"
#include "app/PanePlaceholder.h"
#include "app/RightRail.h"
#include "app/SessionWiring.h"
#include "app/ShellState.h"
#include "app/ShellViews.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "support/MonospaceFace.h"
#include "support/ScreenTest.h"
#include "ui/character/CraftingPanel.h"
#include "ui/character/CraftingRecipeRow.h"
#include "ui/game/CompactInputView.h"
#include "ui/game/RoomView.h"
#include "ui/game/RoomViewWiring.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ThemedButton.h"
#include "ui/room/RoomScreenAssembly.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/social/FriendInfoSheet.h"
#include "ui/social/GroupChatComposer.h"
#include "ui/social/GroupPanel.h"
#include "ui/social/SocialHub.h"
#include "ui/social/SocialHubRules.h"
#include "ui/social/WhisperComposerView.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using Status = AutowalkController::Status;

Q_DECLARE_METATYPE(HelpUIIntent)

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The game layout with stand-ins for the panes.
struct Game : GameLayoutRig {
    Game()
    {
        views.socialToasts = [this](const GameContext&, OverlayLayer&, std::function<void(const QString&)> whisper) {
            onWhisper = std::move(whisper);
        };
        // The layout alone: a pane that reads the router or sends refreshes would hide
        // what the layout itself does.
        views.characterPane = [](const GameContext&) {
            return new PanePlaceholder(QStringLiteral("Character"), QStringLiteral("character_pane_stand_in"));
        };
    }

    GameLayout& make()
    {
        GameLayoutRig::make(QSize(1100, 720));
        layout->setBrowserOpener([this](const QUrl& url) { opened << url.toString(); });
        return *layout;
    }

    QString socialTitle() const { return layout->rail()->control()->options().value(1).label; }
    QAbstractButton* segment(const QString& name) const
    {
        return layout->findChild<QAbstractButton*>(QStringLiteral("mac_rail_") + name);
    }
    QList<Sheet*> sheets() const { return layout->sheetHost()->sheets(); }
    QString topSheetTitle() const
    {
        QWidget* content = layout->sheetHost()->topSheet()->content();
        if (const auto* info = qobject_cast<FriendInfoSheet*>(content))
            return info->session().name;
        const auto* pane = qobject_cast<PanePlaceholder*>(content);
        return pane ? pane->title() : QString();
    }

    QStringList opened;
    // What the social toasts were given to open a conversation with.
    std::function<void(const QString&)> onWhisper;
};

FingerSession finger(const QUuid& id, const QString& name)
{
    return {id, name, FingerSession::Phase::loading()};
}

} // namespace

// The game layout: its bounds, the rail and its panes, the requests it routes, the
// links it follows and the sheets it binds to the world model.
class TestGameLayout final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LARKSPIRE_REQUIRE_MONOSPACE_FACE();
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }
    void init() { resetRouter(); }
    void cleanup()
    {
        resetRouter();
        flushDeletes();
    }

    void sizeBounds();
    void railPanes();
    void railTitleCountsUnreadMailAndTells();
    void mailToWriteShowsTheSocialPane();
    void guildRosterShowsAtTheDefaultSize_data();
    void guildRosterShowsAtTheDefaultSize();
    void helpIntents_data();
    void helpIntents();
    void intentPostedBeforeTheLayoutIsRoutedWhenItAppears();
    void partyPanelsOpenOnTheRoomSheets();
    void links_data();
    void links();
    void sessionSheetsFollowTheWorld();
    void anExamineIsSpokenOnTheGameScreen();
    void craftingSheetShowsTheSessionAndDoneResetsIt();
    void closingSheetsClearsTheirSessions();
    void craftingSendsTheRecipeThenTheList_data();
    void craftingSendsTheRecipeThenTheList();
    void settingsSheet();
    void roomViewOfTheSession();
    void pictures();

private:
    static void resetRouter()
    {
        HelpIntentRouter& router = HelpIntentRouter::shared();
        router.setPendingIntent(std::nullopt);
        router.setCharacterSection(std::nullopt);
        router.setSocialSection(std::nullopt);
        router.setQuestLogRequested(false);
        router.setGroupPanelRequested(false);
        router.setBlockedListRequested(false);
    }
};

// At least 820 × 540; the rail between 280 and 440 wide, the room view taking the rest.
void TestGameLayout::sizeBounds()
{
    Game game;
    GameLayout& layout = game.make();
    QCOMPARE(layout.minimumSize(), QSize(820, 540));
    QWidget* column = layout.findChild<QWidget*>(QStringLiteral("mac_rail_column"));
    for (const int width : {820, 1100, 2400}) {
        layout.resize(width, 720);
        QTRY_COMPARE(layout.split()->width(), width);
        QVERIFY2(column->width() >= 280 && column->width() <= 440, qPrintable(QString::number(column->width())));
        QVERIFY(layout.roomView()->width() >= 520);
    }
    // Spare width goes to the room view; dragging the divider stops the rail at 440.
    QCOMPARE(column->width(), 320);
    layout.split()->setSizes({100, 2000});
    QTRY_COMPARE(column->width(), 440);
    QVERIFY(layout.miniMap()->height() >= 180);
    QVERIFY(layout.rail()->height() >= 220);
}

// The segments carry their identifiers; the social pane is built when first chosen and
// kept, hidden, while the character pane shows.
void TestGameLayout::railPanes()
{
    Game game;
    GameLayout& layout = game.make();
    QAbstractButton* character = game.segment(QStringLiteral("Character"));
    QAbstractButton* social = game.segment(QStringLiteral("Social"));
    QVERIFY(character && social);
    QVERIFY(!character->accessibleName().isEmpty());
    QCOMPARE(layout.rail()->socialPane(), nullptr);
    QCOMPARE(layout.rail()->shownPane(), layout.rail()->characterPane());

    QTest::mouseClick(social, Qt::LeftButton);
    QCOMPARE(game.state.selectedTab.get(), ShellState::kSocialTab);
    QVERIFY(game.state.socialEverShown.get());
    QPointer<QWidget> socialPane = layout.rail()->socialPane();
    QVERIFY(socialPane);
    QCOMPARE(layout.rail()->shownPane(), socialPane.data());

    QTest::mouseClick(character, Qt::LeftButton);
    QCOMPARE(game.state.selectedTab.get(), ShellState::kCharacterTab);
    QCOMPARE(layout.rail()->socialPane(), socialPane.data());
    QVERIFY(!socialPane->isVisible());
    QVERIFY(layout.rail()->characterPane()->isVisible());

    // A new visit to the game builds the social pane at once: it was shown before.
    game.layout.reset();
    GameLayout& again = game.make();
    QVERIFY(again.rail()->socialPane());
    QVERIFY(!again.rail()->socialPane()->isVisible());
}

void TestGameLayout::railTitleCountsUnreadMailAndTells()
{
    Game game;
    game.make();
    QCOMPARE(game.socialTitle(), QStringLiteral("Social"));
    WorldState& world = game.sample.world;
    world.mailbox = QList<MailMessage> {{QStringLiteral("Bob"), 100, QStringLiteral("hi")},
                                        {QStringLiteral("Cy"), 200, QStringLiteral("yo")}};
    world.tellUnread = QMap<QString, qint64> {{QStringLiteral("mara"), 1}};
    QCOMPARE(game.socialTitle(), QStringLiteral("Social (3)"));
    QVERIFY(game.segment(QStringLiteral("Social")));
    world.mailLastReadTs = 300;
    QCOMPARE(game.socialTitle(), QStringLiteral("Social (1)"));
    world.tellUnread = QMap<QString, qint64>();
    QCOMPARE(game.socialTitle(), QStringLiteral("Social"));
}

void TestGameLayout::mailToWriteShowsTheSocialPane()
{
    Game game;
    GameLayout& layout = game.make();
    game.state.selectedTab = ShellState::kCharacterTab;
    game.sample.world.pendingMailRecipient = QStringLiteral("Bob");
    QCOMPARE(game.state.selectedTab.get(), ShellState::kSocialTab);
    QVERIFY(layout.rail()->socialPane());
    QCOMPARE(layout.rail()->shownPane(), layout.rail()->socialPane());
}

void TestGameLayout::guildRosterShowsAtTheDefaultSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("railWidth");
    const QString longName = QStringLiteral("the old and most honourable guild of iron wolves"); // 48 characters
    for (const int width : {GameLayout::kRailMinimumWidthPx, GameLayout::kRailIdealWidthPx}) {
        QTest::addRow("short name, rail %d", width) << QStringLiteral("iron wolves") << width;
        QTest::addRow("48-character name, rail %d", width) << longName << width;
    }
}

// At the window's default size the guild section shows the roster header and the first
// member without any scrolling, beside a chat log that has plenty to show, however long
// the guild's name and however narrow the rail.
void TestGameLayout::guildRosterShowsAtTheDefaultSize()
{
    QFETCH(QString, name);
    QFETCH(int, railWidth);
    Game game;
    GameLayout& layout = game.make();
    layout.resize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx);
    layout.split()->setSizes({MainWindow::kDefaultWidthPx - railWidth, railWidth});
    WorldState& world = game.sample.world;
    world.socialIdentity = SocialIdentity {QStringLiteral("game.example"), QStringLiteral("mira")};
    GuildState guild;
    guild.name = name;
    guild.rank = QStringLiteral("leader");
    guild.members = {GuildMember {QStringLiteral("mira"), QStringLiteral("leader"), true},
                     GuildMember {QStringLiteral("aldric"), QStringLiteral("officer"), true},
                     GuildMember {QStringLiteral("brynn"), QStringLiteral("member"), true},
                     GuildMember {QStringLiteral("kestrel"), QStringLiteral("member"), false},
                     GuildMember {QStringLiteral("olaf"), QStringLiteral("officer"), false}};
    guild.pending = QList<QString> {QStringLiteral("tam"), QStringLiteral("zed")};
    QList<GuildChatItem> chat;
    for (qint64 id = 1; id <= 30; ++id)
        chat << GuildChatItem {id, GuildChatItem::Kind::line(QStringLiteral("aldric"), QStringLiteral("Raid at dusk."), 100)};
    const auto settle = [&game] {
        for (int pass = 0; pass < 3; ++pass) {
            game.sample.scheduler.advance(std::chrono::seconds(1));
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };

    QTest::mouseClick(game.segment(QStringLiteral("Social")), Qt::LeftButton);
    auto* hub = layout.findChild<SocialHub*>();
    QVERIFY(hub);
    hub->setSection(SocialSection::guild);
    settle();
    // The answers to "guild" arrive while the section shows.
    world.guildState = guild;
    world.guildChatCapable = true;
    world.guildChat = chat;
    settle();
    auto* roster = layout.findChild<QScrollArea*>(QStringLiteral("guild_roster"));
    QVERIFY(roster && roster->isVisible());
    QCOMPARE(roster->verticalScrollBar()->value(), 0);
    QWidget* toggle = roster->findChild<QWidget*>(QStringLiteral("guild_roster_toggle"));
    QVERIFY(toggle);
    QList<QWidget*> members;
    for (QWidget* row : roster->findChildren<QWidget*>()) {
        if (row->objectName().startsWith(QStringLiteral("guild_member_row_")) && row->isVisible())
            members << row;
    }
    QVERIFY(!members.isEmpty());
    std::sort(members.begin(), members.end(), [roster](const QWidget* a, const QWidget* b) {
        return a->mapTo(roster, QPoint()).y() < b->mapTo(roster, QPoint()).y();
    });
    QCOMPARE(layout.rail()->width(), railWidth);
    // Nothing lies over the first member: the chat log starts below it.
    QWidget* chatLog = layout.findChild<QWidget*>(QStringLiteral("guild_chat_log"));
    QVERIFY(chatLog);
    QVERIFY(members.constFirst()->mapTo(&layout, QPoint(0, members.constFirst()->height())).y()
            <= chatLog->mapTo(&layout, QPoint()).y());
    // A long name is cut to two lines on screen; its accessible name is whole.
    auto* nameLabel = layout.findChild<QLabel*>(QStringLiteral("guild_name"));
    QVERIFY(nameLabel);
    QCOMPARE(nameLabel->accessibleName().toLower(), name);
    screentest::writeScreenshot(&layout, QStringLiteral("app"),
                                QStringLiteral("guild_default_window_%1_%2").arg(name.size()).arg(railWidth));
    for (QWidget* shown : {toggle, members.constFirst()}) {
        const QRect rect(shown->mapTo(roster->viewport(), QPoint()), shown->size());
        QVERIFY2(roster->viewport()->rect().contains(rect),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a roster %6 high")
                                .arg(shown->objectName())
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(rect.width())
                                .arg(rect.height())
                                .arg(roster->viewport()->height())));
    }
}

void TestGameLayout::helpIntents_data()
{
    QTest::addColumn<HelpUIIntent>("intent");
    QTest::addColumn<int>("tab"); // 0: unchanged
    QTest::addColumn<QString>("request");
    for (const HelpUIIntent intent :
         {HelpUIIntent::character, HelpUIIntent::score, HelpUIIntent::inventory, HelpUIIntent::equipment,
          HelpUIIntent::skills})
        QTest::addRow("%s", qPrintable(helpUIIntentRawValue(intent))) << intent << 1 << "character section";
    QTest::addRow("quests") << HelpUIIntent::quests << 0 << "quest log";
    QTest::addRow("daily") << HelpUIIntent::daily << 0 << "quest log";
    QTest::addRow("map") << HelpUIIntent::map << 0 << "nothing";
    for (const HelpUIIntent intent : {HelpUIIntent::friends, HelpUIIntent::guild, HelpUIIntent::mail})
        QTest::addRow("%s", qPrintable(helpUIIntentRawValue(intent))) << intent << 4 << "social section";
    QTest::addRow("group") << HelpUIIntent::group << 0 << "group panel";
    QTest::addRow("blocked") << HelpUIIntent::blocked << 4 << "blocked list";
}

// Each intent moves the rail and raises the request its owner acts on (which may take it
// at once: the requests are recorded as they are raised); the pending intent is cleared
// every time.
void TestGameLayout::helpIntents()
{
    QFETCH(HelpUIIntent, intent);
    QFETCH(int, tab);
    QFETCH(QString, request);
    Game game;
    game.make();
    HelpIntentRouter& router = HelpIntentRouter::shared();
    QStringList raised;
    QObject recorder;
    const auto section = [&](const QString& name) {
        return [&raised, &intent, name](const std::optional<HelpUIIntent>& value) {
            if (value && *value == intent)
                raised << name;
        };
    };
    const auto flag = [&raised](const QString& name) {
        return [&raised, name](const bool& value) {
            if (value)
                raised << name;
        };
    };
    router.observeCharacterSection(&recorder, section(QStringLiteral("character section")));
    router.observeSocialSection(&recorder, section(QStringLiteral("social section")));
    router.observeQuestLogRequested(&recorder, flag(QStringLiteral("quest log")));
    router.observeGroupPanelRequested(&recorder, flag(QStringLiteral("group panel")));
    router.observeBlockedListRequested(&recorder, flag(QStringLiteral("blocked list")));
    router.setPendingIntent(intent);

    QCOMPARE(router.pendingIntent(), std::nullopt);
    QCOMPARE(game.state.selectedTab.get(), tab);
    QCOMPARE(raised, request == QLatin1String("nothing") ? QStringList() : QStringList {request});
}

void TestGameLayout::intentPostedBeforeTheLayoutIsRoutedWhenItAppears()
{
    Game game;
    HelpIntentRouter::shared().setPendingIntent(HelpUIIntent::mail);
    QCOMPARE(game.state.selectedTab.get(), 0);
    game.make();
    QCOMPARE(game.state.selectedTab.get(), ShellState::kSocialTab);
    // The social hub took the request as it was built, and shows its section.
    auto* hub = qobject_cast<SocialHub*>(game.layout->rail()->socialPane());
    QVERIFY(hub);
    QCOMPARE(hub->section(), SocialSection::mail);
    QCOMPARE(HelpIntentRouter::shared().socialSection(), std::nullopt);
    QCOMPARE(HelpIntentRouter::shared().pendingIntent(), std::nullopt);
}

void TestGameLayout::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("opened");
    QTest::addRow("command link") << "mud-cmd:look%20rat" << true << QStringList {"look rat"} << QStringList {};
    QTest::addRow("https") << "https://larkspire.example/help" << true << QStringList {}
                           << QStringList {"https://larkspire.example/help"};
    QTest::addRow("http") << "http://larkspire.example/" << true << QStringList {}
                          << QStringList {"http://larkspire.example/"};
    QTest::addRow("file") << "file:///etc/passwd" << false << QStringList {} << QStringList {};
    QTest::addRow("javascript") << "javascript:alert(1)" << false << QStringList {} << QStringList {};
    QTest::addRow("mail") << "mailto:gm@larkspire.example" << false << QStringList {} << QStringList {};
    QTest::addRow("empty command") << "mud-cmd:" << false << QStringList {} << QStringList {};
    QTest::addRow("two lines in one command") << "mud-cmd:look%0Aquit" << true << QStringList {} << QStringList {};
    QTest::addRow("http without a host") << "http:relative" << false << QStringList {} << QStringList {};
}

// S4: command links run as the player's commands (a walk stops), http and https open in
// the browser, every other scheme is dropped.
void TestGameLayout::links()
{
    QFETCH(QString, link);
    QFETCH(bool, taken);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, opened);
    Game game;
    GameLayout& layout = game.make();
    game.autowalk.walk(QStringLiteral("temple@oskvale"));
    game.transport.sent.clear();

    QCOMPARE(layout.openCommandLink(link), taken);
    QCOMPARE(game.transport.sent, sent);
    QCOMPARE(game.opened, opened);
    QCOMPARE(game.autowalk.status().kind, sent.isEmpty() ? Status::Kind::walking : Status::Kind::failed);
}

// A session opens its sheet, changes it in place while its id stays, replaces it under
// another id and closes it when the world model ends it.
void TestGameLayout::sessionSheetsFollowTheWorld()
{
    Game game;
    game.make();
    WorldState& world = game.sample.world;
    const QUuid first = QUuid::createUuid();
    world.fingerSession = finger(first, QStringLiteral("Bob"));
    QCOMPARE(game.sheets().size(), 1);
    Sheet* sheet = game.sheets().first();
    QCOMPARE(sheet->objectName(), QStringLiteral("player_info"));
    QCOMPARE(game.topSheetTitle(), QStringLiteral("Bob"));

    world.fingerSession = finger(first, QStringLiteral("Bob the Bold"));
    QCOMPARE(game.sheets(), QList<Sheet*> {sheet});
    QCOMPARE(game.topSheetTitle(), QStringLiteral("Bob the Bold"));

    world.fingerSession = finger(QUuid::createUuid(), QStringLiteral("Mara"));
    QCOMPARE(game.sheets().size(), 1);
    QVERIFY(game.sheets().first() != sheet);
    QCOMPARE(game.topSheetTitle(), QStringLiteral("Mara"));

    world.fingerSession = std::nullopt;
    QVERIFY(game.sheets().isEmpty());
}

// The game screen's announcer says the examined thing's description once it comes, as
// the sheet named by the thing holds the focus.
void TestGameLayout::anExamineIsSpokenOnTheGameScreen()
{
    Game game;
    game.make();
    auto* view = qobject_cast<RoomView*>(game.layout->roomView());
    QVERIFY(view && view->announcer());
    game.processor->send(QStringLiteral("examine fountain"));
    QCOMPARE(game.sheets().size(), 1);
    game.sample.world.handle({ServerEvent(PlainTextEvent {QStringLiteral("Coins glint under the water.")})});
    QCOMPARE(game.sheets().constFirst()->accessibleName(), game.sample.world.examineSession.get()->title);
    QTRY_VERIFY(view->announcer()->utterances().contains(QStringLiteral("Coins glint under the water.")));
}

// The crafting data opens the real crafting panel, which redraws in place as frames
// arrive; its own Done ends the visit, so the sheet stays closed until the next frame.
void TestGameLayout::craftingSheetShowsTheSessionAndDoneResetsIt()
{
    Game game;
    game.make();
    WorldState& world = game.sample.world;
    CraftRecipe bread;
    bread.id = QStringLiteral("bread");
    bread.name = QStringLiteral("Bread");
    bread.known = true;
    world.craftState = CraftState {QStringLiteral("Oven"), {bread}};
    Sheet* crafting = game.layout->sheetHost()->topSheet();
    QVERIFY(crafting);
    QCOMPARE(crafting->objectName(), QStringLiteral("crafting"));
    auto* panel = qobject_cast<CraftingPanel*>(crafting->content());
    QVERIFY(panel);
    QCOMPARE(panel->rows().size(), 1);
    // The panel's header holds Done and the height toggle; the card adds neither.
    QVERIFY(!crafting->findChild<QWidget*>(QStringLiteral("crafting_close")));
    QVERIFY(!crafting->findChild<QWidget*>(QStringLiteral("crafting_detent")));
    QTRY_VERIFY(panel->detentButton()->isVisible());
    panel->detentButton()->click();
    QCOMPARE(crafting->detent(), SheetDetent::Large);
    screentest::writeScreenshot(game.layout.get(), QStringLiteral("app"), QStringLiteral("crafting_sheet"));

    world.craftState = CraftState {QStringLiteral("Oven"), {}};
    QCOMPARE(game.layout->sheetHost()->topSheet(), crafting);
    QVERIFY(panel->isShowingEmptyState());

    panel->doneButton()->click();
    QCOMPARE(world.craftState.get(), std::nullopt);
    QVERIFY(game.sheets().isEmpty());
    world.craftState = CraftState {QStringLiteral("Oven"), {bread}};
    QCOMPARE(game.sheets().size(), 1);

    // Data that goes away closes the sheet; Escape ends the visit like Done.
    world.craftState = std::nullopt;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(game.sheets().isEmpty());
    world.craftState = CraftState {QStringLiteral("Oven"), {bread}};
    QTest::keyClick(game.layout->sheetHost()->topSheet(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(world.craftState.get(), std::nullopt);
    QVERIFY(game.sheets().isEmpty());
}

// The player closing a session's sheet clears the session, so it does not reopen until
// the world model makes a new one; the reading, examination and container sheets are
// the object sheets' presenter's, on the same host.
void TestGameLayout::closingSheetsClearsTheirSessions()
{
    Game game;
    game.make();
    WorldState& world = game.sample.world;
    world.fingerSession = finger(QUuid::createUuid(), QStringLiteral("Bob"));
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::Escape);
    QCOMPARE(world.fingerSession.get(), std::nullopt);
    QVERIFY(game.sheets().isEmpty());
    // The sheet's own Done ends the lookup and its time-out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world.beginFinger(QStringLiteral("bob"));
    QVERIFY(world.fingerExpiryTask().isValid());
    game.layout->sheetHost()->topSheet()->findChild<QAbstractButton*>(QStringLiteral("friend_info_done"))->click();
    QCOMPARE(world.fingerSession.get(), std::nullopt);
    QVERIFY(!world.fingerExpiryTask().isValid());

    world.craftState = CraftState {QStringLiteral("Anvil"), {}};
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::Backdrop);
    QCOMPARE(world.craftState.get(), std::nullopt);

    world.readingSession = ReadingSession {QUuid::createUuid(), QStringLiteral("A worn sign"), SessionPhase::loading()};
    QCOMPARE(game.sheets().size(), 1);
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QCOMPARE(world.readingSession.get(), std::nullopt);

    world.containerSession = ContainerSession {QUuid::createUuid(), {}, {}, {}};
    QCOMPARE(game.sheets().size(), 1);
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QCOMPARE(world.containerSession.get(), std::nullopt);

    // A tap on a private-message toast opens the composer for that peer (a selector
    // such as "2." is not part of the name).
    game.onWhisper(QStringLiteral("2.Mara"));
    Sheet* composer = game.layout->sheetHost()->topSheet();
    QCOMPARE(composer->objectName(), QStringLiteral("whisper_composer"));
    QCOMPARE(composer->title(), QStringLiteral("Mara"));
    composer->close(SheetCloseReason::CloseButton);
    QCOMPARE(game.state.toastWhisperTarget.get(), std::nullopt);
    QVERIFY(game.sheets().isEmpty());
}

// The party bar's two buttons set these flags; the room's sheets show the social panels.
void TestGameLayout::partyPanelsOpenOnTheRoomSheets()
{
    Game game;
    GameLayout& layout = game.make();
    auto* room = qobject_cast<RoomView*>(layout.roomView());
    QVERIFY(room && room->wiring());
    room->state().showGroupPanel = true;
    Sheet* panel = room->wiring()->sheets()->openSheet(QStringLiteral("group_panel"));
    QVERIFY(panel && qobject_cast<GroupPanel*>(panel->content()));
    room->state().showGroupChat = true;
    Sheet* chat = room->wiring()->sheets()->openSheet(QStringLiteral("group_chat"));
    QVERIFY(chat && qobject_cast<GroupChatComposer*>(chat->content()));
}

// Craft on the real crafting sheet sends what the crafting rules say: the recipe then a
// fresh list, and nothing at all for a recipe whose id no command could name.
void TestGameLayout::craftingSendsTheRecipeThenTheList_data()
{
    QTest::addColumn<QString>("recipeId");
    QTest::addColumn<QStringList>("sent");
    QTest::addRow("recipe") << "bread" << QStringList {QStringLiteral("craft bread"), QStringLiteral("crafting")};
    QTest::addRow("blank id") << "  " << QStringList {};
    QTest::addRow("empty id") << "" << QStringList {};
}
void TestGameLayout::craftingSendsTheRecipeThenTheList()
{
    QFETCH(QString, recipeId);
    QFETCH(QStringList, sent);
    Game game;
    game.make();
    CraftRecipe recipe;
    recipe.id = recipeId;
    recipe.name = QStringLiteral("Bread");
    recipe.known = true;
    recipe.canCraft = true;
    game.sample.world.craftState = CraftState {QStringLiteral("Oven"), {recipe}};
    Sheet* crafting = game.layout->sheetHost()->topSheet();
    QVERIFY(crafting);
    auto* panel = qobject_cast<CraftingPanel*>(crafting->content());
    QVERIFY(panel);
    QCOMPARE(panel->rows().size(), 1);
    QAbstractButton* craft = panel->rows().constFirst()->craftButton();
    QTRY_VERIFY(craft->isVisible());
    QVERIFY(craft->isEnabled());
    game.transport.sent.clear();
    QTest::mouseClick(craft, Qt::LeftButton);
    QCOMPARE(game.transport.sent, sent);
}

void TestGameLayout::settingsSheet()
{
    Game game;
    GameLayout& layout = game.make();
    auto* button = layout.findChild<QAbstractButton*>(QStringLiteral("mac_settings"));
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Settings"));
    QCOMPARE(button->toolTip(), QStringLiteral("Settings"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(game.state.showSettings.get());
    QCOMPARE(game.sheets().size(), 1);
    QCOMPARE(game.sheets().first()->objectName(), QStringLiteral("settings"));
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QVERIFY(!game.state.showSettings.get());
    QVERIFY(game.sheets().isEmpty());
}

// The room view of the session sits on the left and, shown, installs the world model's
// command callback, which sends as the player's.
void TestGameLayout::roomViewOfTheSession()
{
    Game game;
    WorldState& world = game.sample.world;
    QVERIFY(!world.sendCommand());
    GameLayout& layout = game.make();
    QVERIFY(qobject_cast<RoomView*>(layout.roomView()));
    QTRY_VERIFY(world.sendCommand());
    game.transport.sent.clear();
    world.sendCommand()(QStringLiteral("look"));
    QCOMPARE(game.transport.sent, QStringList {QStringLiteral("look")});

    // The room screen is assembled, and its whispers open the layout's one composer.
    auto* screen = layout.roomView()->findChild<RoomScreenAssembly*>();
    QVERIFY(screen);
    screen->playerActionCallbacks().onWhisper(QStringLiteral("2.ann"));
    QVERIFY(layout.sheetHost()->topSheet());
    QCOMPARE(layout.sheetHost()->topSheet()->options().identifier, WhisperComposerView::kSheetIdentifier);
    QCOMPARE(game.state.toastWhisperTarget.get()->name, QStringLiteral("ann"));
}

void TestGameLayout::pictures()
{
    Game game;
    WorldState& world = game.sample.world;
    world.appendOutput(OutputType::roomDescription(),
                       QStringLiteral("Cobbles ring a mossy fountain. Lanes lead off in every direction."));
    world.appendOutput(OutputType::communication(QStringLiteral("say_other")),
                       QStringLiteral("Mara says, 'Well met &amp; good morning!'"));
    world.mailbox = QList<MailMessage> {{QStringLiteral("Bob"), 100, QStringLiteral("hi")}};
    // The pictures show every piece at rest: the window's pieces run on the real timer.
    MotionPreference::instance().setChoice(true);
    const auto motionBack = qScopeGuard([] { MotionPreference::instance().setChoice(std::nullopt); });
    GameLayout& layout = game.make();
    QCoreApplication::processEvents(); // the pieces placed on showing settle their layout
    screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_layout"));
    QVERIFY_ACCESSIBLE(&layout);

    game.state.selectedTab = ShellState::kSocialTab;
    screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_layout_social"));

    world.readingSession = ReadingSession {QUuid::createUuid(), QStringLiteral("A worn sign"),
                                           SessionPhase::content(QStringLiteral("Welcome to Oskvale. Mind the rats."))};
    screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_layout_sheet"));
    QVERIFY_ACCESSIBLE(&layout);
}

LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestGameLayout)
#include "TestGameLayout.moc"
