#include "RecordingTransport.h"
#include "app/GameLayout.h"
#include "app/InterimRoomView.h"
#include "app/PanePlaceholder.h"
#include "app/RightRail.h"
#include "app/SessionWiring.h"
#include "app/ShellState.h"
#include "app/ShellViews.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "support/ScreenTest.h"
#include "ui/game/CompactInputView.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>

using Status = AutowalkController::Status;

Q_DECLARE_METATYPE(HelpUIIntent)

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The game layout over the sample world, with a processor whose lines are recorded, a
// connection that never connects, and stand-ins for the panes.
struct Game {
    Game()
    {
        sample.standIn(QStringLiteral("square@oskvale"));
        processor = SessionWiring::makeCommandProcessor(transport, sample.world, autowalk, &owner);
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
        const GameContext context {sample.world, *processor, autowalk, connection, connectionState,
                                   coordinator,  interface, {}};
        layout = std::make_unique<GameLayout>(context, state, views);
        layout->setBrowserOpener([this](const QUrl& url) { opened << url.toString(); });
        layout->resize(1100, 720);
        layout->show();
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
        const auto* pane = qobject_cast<PanePlaceholder*>(layout->sheetHost()->topSheet()->content());
        return pane ? pane->title() : QString();
    }

    SampleWorld sample;
    RecordingTransport transport;
    AutowalkController autowalk {sample.scheduler};
    QObject owner;
    CommandProcessor* processor = nullptr;
    ConnectionState connectionState {sample.settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), 9}};
    MUDConnection connection {connectionState, sample.scheduler};
    MemorySecretStore secrets;
    AuthenticationCoordinator coordinator {secrets, sample.scheduler};
    InterfaceSettings interface {sample.settings.settings()};
    ShellState state;
    ShellViews views = ShellViews::standard();
    QStringList opened;
    // What the social toasts were given to open a conversation with.
    std::function<void(const QString&)> onWhisper;
    std::unique_ptr<GameLayout> layout;
};

ReadingSession reading(const QUuid& id, const QString& title)
{
    return {id, title, SessionPhase::loading()};
}

} // namespace

// The game layout: its bounds, the rail and its panes, the requests it routes, the
// links it follows and the sheets it binds to the world model.
class TestGameLayout final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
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
    void helpIntents_data();
    void helpIntents();
    void intentPostedBeforeTheLayoutIsRoutedWhenItAppears();
    void links_data();
    void links();
    void sessionSheetsFollowTheWorld();
    void closingSheetsClearsTheirSessions();
    void craftingSendsTheRecipeThenTheList();
    void settingsSheet();
    void interimRoomView();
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

// Each intent moves the rail and raises the request its owner acts on; the pending intent
// is cleared every time.
void TestGameLayout::helpIntents()
{
    QFETCH(HelpUIIntent, intent);
    QFETCH(int, tab);
    QFETCH(QString, request);
    Game game;
    game.make();
    HelpIntentRouter& router = HelpIntentRouter::shared();
    router.setPendingIntent(intent);

    QCOMPARE(router.pendingIntent(), std::nullopt);
    QCOMPARE(game.state.selectedTab.get(), tab);
    QStringList raised;
    if (router.characterSection())
        raised << QStringLiteral("character section");
    if (router.socialSection())
        raised << QStringLiteral("social section");
    if (router.questLogRequested())
        raised << QStringLiteral("quest log");
    if (router.groupPanelRequested())
        raised << QStringLiteral("group panel");
    if (router.blockedListRequested())
        raised << QStringLiteral("blocked list");
    QCOMPARE(raised, request == QLatin1String("nothing") ? QStringList() : QStringList {request});
    if (router.characterSection())
        QCOMPARE(*router.characterSection(), intent);
    if (router.socialSection())
        QCOMPARE(*router.socialSection(), intent);
}

void TestGameLayout::intentPostedBeforeTheLayoutIsRoutedWhenItAppears()
{
    Game game;
    HelpIntentRouter::shared().setPendingIntent(HelpUIIntent::mail);
    QCOMPARE(game.state.selectedTab.get(), 0);
    game.make();
    QCOMPARE(game.state.selectedTab.get(), ShellState::kSocialTab);
    QCOMPARE(HelpIntentRouter::shared().socialSection(), std::optional(HelpUIIntent::mail));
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
    world.readingSession = reading(first, QStringLiteral("A worn sign"));
    QCOMPARE(game.sheets().size(), 1);
    Sheet* sheet = game.sheets().first();
    QCOMPARE(sheet->objectName(), QStringLiteral("reading"));
    QCOMPARE(game.topSheetTitle(), QStringLiteral("A worn sign"));

    world.readingSession = reading(first, QStringLiteral("A worn sign, page 2"));
    QCOMPARE(game.sheets(), QList<Sheet*> {sheet});
    QCOMPARE(game.topSheetTitle(), QStringLiteral("A worn sign, page 2"));

    world.readingSession = reading(QUuid::createUuid(), QStringLiteral("A letter"));
    QCOMPARE(game.sheets().size(), 1);
    QVERIFY(game.sheets().first() != sheet);
    QCOMPARE(game.topSheetTitle(), QStringLiteral("A letter"));

    world.readingSession = std::nullopt;
    QVERIFY(game.sheets().isEmpty());

    world.craftState = CraftState {QStringLiteral("Anvil"), {}};
    QCOMPARE(game.topSheetTitle(), QStringLiteral("Anvil"));
    Sheet* crafting = game.layout->sheetHost()->topSheet();
    world.craftState = CraftState {QStringLiteral("Forge"), {}};
    QCOMPARE(game.layout->sheetHost()->topSheet(), crafting);
    QCOMPARE(game.topSheetTitle(), QStringLiteral("Forge"));
}

// The player closing a session's sheet clears the session, so it does not reopen until
// the world model makes a new one.
void TestGameLayout::closingSheetsClearsTheirSessions()
{
    Game game;
    game.make();
    WorldState& world = game.sample.world;
    world.readingSession = reading(QUuid::createUuid(), QStringLiteral("A worn sign"));
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QCOMPARE(world.readingSession.get(), std::nullopt);
    QVERIFY(game.sheets().isEmpty());

    world.examineSession = ExamineSession {QUuid::createUuid(), QStringLiteral("altar"), QStringLiteral("Altar"),
                                           SessionPhase::loading()};
    world.fingerSession = FingerSession {QUuid::createUuid(), QStringLiteral("Bob"), FingerSession::Phase::loading()};
    QCOMPARE(game.sheets().size(), 2);
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::Escape);
    QCOMPARE(world.fingerSession.get(), std::nullopt);
    QVERIFY(world.examineSession.get());
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::Backdrop);
    QCOMPARE(world.examineSession.get(), std::nullopt);

    world.containerSession = ContainerSession {QUuid::createUuid(), {}, {}, {}};
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QCOMPARE(world.containerSession.get(), std::nullopt);

    world.craftState = CraftState {QStringLiteral("Anvil"), {}};
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QCOMPARE(world.craftState.get(), std::nullopt);

    // A tap on a private-message toast opens the composer for that peer.
    game.onWhisper(QStringLiteral("Mara"));
    QCOMPARE(game.topSheetTitle(), QStringLiteral("Mara"));
    game.layout->sheetHost()->topSheet()->close(SheetCloseReason::CloseButton);
    QCOMPARE(game.state.toastWhisperTarget.get(), std::nullopt);
    QVERIFY(game.sheets().isEmpty());
}

void TestGameLayout::craftingSendsTheRecipeThenTheList()
{
    Game game;
    GameLayout& layout = game.make();
    layout.game().craft(QStringLiteral("bread"));
    QCOMPARE(game.transport.sent, (QStringList {QStringLiteral("craft bread"), QStringLiteral("crafting")}));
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

// The stand-in room view: the room's title, the scrollback in plain words and a command
// field whose lines go out as the player's; it installs the world's command callback.
void TestGameLayout::interimRoomView()
{
    Game game;
    WorldState& world = game.sample.world;
    world.appendOutput(OutputType::plain(), QStringLiteral("The bells <b>ring</b> {Y}twice{x}."));
    GameLayout& layout = game.make();
    auto* room = qobject_cast<InterimRoomView*>(layout.roomView());
    QVERIFY(room);
    QCOMPARE(room->roomTitle(), QStringLiteral("Oskvale Village Square"));
    QCOMPARE(room->logText(), QStringLiteral("The bells ring twice."));
    world.appendOutput(OutputType::echo(), QStringLiteral("north"));
    QCOMPARE(room->logText(), QStringLiteral("The bells ring twice.\nnorth"));

    auto* field = room->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QVERIFY(field);
    QTest::keyClicks(field, QStringLiteral("say hello"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(game.transport.sent, QStringList {QStringLiteral("say hello")});
    QVERIFY(world.sendCommand());
    world.sendCommand()(QStringLiteral("look"));
    QCOMPARE(game.transport.sent.last(), QStringLiteral("look"));

    world.resetForLogout();
    QCOMPARE(room->logText(), QString());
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
    GameLayout& layout = game.make();
    screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_layout"));
    QVERIFY_ACCESSIBLE(&layout);

    game.state.selectedTab = ShellState::kSocialTab;
    screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_layout_social"));

    world.readingSession = reading(QUuid::createUuid(), QStringLiteral("A worn sign"));
    screentest::writeScreenshot(&layout, QStringLiteral("app"), QStringLiteral("game_layout_sheet"));
    QVERIFY_ACCESSIBLE(&layout);
}

QTEST_MAIN(TestGameLayout)
#include "TestGameLayout.moc"
