/*
 * Exercises the sheet router, which turns router calls and RoomViewState values into sheets
 * stacked in a SheetHost. A fixture builds a sample world, a command processor over a recording
 * transport, and a router whose context hands back the fixture's host. Tests either call router
 * entry points (talkTo, whisper, give, openShop, examine) or set view-state values. They then
 * check the host's sheet count, the state values and the command lines the transport captured. Two
 * rules run through every case: closing a sheet must reset its state value, and clearing a value
 * must close its sheet. The pure hint mapping from RoomSheetRules is checked separately, row by
 * row.
 */
#include "ui/game/RoomSheetRouter.h"
#include "ui/game/RoomSheetRules.h"

#include "RoomViewFixture.h"
#include "support/ScreenTest.h"
#include "ui/character/StorePanel.h"
#include "ui/character/StorePanelModel.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/game/RoomViewState.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/social/GiveItemSheet.h"
#include "ui/social/ReportPlayerSheet.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using roomsheets::HintAction;

// Registers HintAction with Qt's meta-type system, so addColumn and QFETCH can carry it through
// data-driven rows and QCOMPARE can print it.
Q_DECLARE_METATYPE(HintAction)

namespace {

// Only the id and name are set. The give tests rely on the id to tell apart two players whose
// names differ only in case.
ScenePC player(const QString& id, const QString& name)
{
    ScenePC pc;
    pc.playerId = id;
    pc.name = name;
    return pc;
}

// Roles are assigned only when some are passed, so a character built without roles keeps RoomNPC's
// own default.
RoomNPC character(const QString& keyword, const QString& title, QStringList roles = {})
{
    RoomNPC npc;
    npc.keyword = keyword;
    npc.title = title;
    if (!roles.isEmpty())
        npc.roles = roles;
    return npc;
}

// The display name is "a " plus the keyword, and the price is fixed. shopCommands rebuilds the
// same item to act on it through the store model, so both calls must produce equal items.
ShopItem ware(const QString& keyword)
{
    ShopItem item;
    item.keyword = keyword;
    item.name = QStringLiteral("a ") + keyword;
    item.price = QStringLiteral("12 gold");
    return item;
}

// The router over the sample world, with its sheets in a host over a plain frame.
struct RouterFixture {
    // The sample world's scheduler is a manual clock: timers in the router, the host and the
    // sheets only fire when a test advances it.
    SampleWorld sample {{QStringLiteral("oskvale")}};
    // Only sheetsStayOpenAcrossChanges touches the connection, to show that a status change leaves
    // open sheets alone.
    ConnectionState connection {sample.settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), 4000}};
    AutowalkController autowalk {sample.scheduler};
    // Every line the command processor sends ends up in transport.sent, which the tests compare
    // against exact lists.
    RecordingTransport transport;
    CommandProcessor commands {&transport, &sample.world, &autowalk};
    HelpIntentRouter helpRouter;
    OnboardingCoach coach {sample.settings.settings()};
    // The router watches these values: setting one opens its sheet, and closing the sheet writes
    // the value back to empty or false.
    RoomViewState state;
    // The frame is never shown; it only parents the host and gives it a size to lay sheets out in.
    QWidget frame;
    // The host is created in the constructor once the frame is sized. The frame owns it through Qt
    // parenting, so the fixture never deletes it.
    SheetHost* host = nullptr;
    // Held by pointer so the router can be built only after its context has been filled in.
    std::unique_ptr<RoomSheetRouter> router;

    RouterFixture()
    {
        commands.setHelpRouter(&helpRouter);
        // Puts the player in a room of the sample world before any sheet or router watches the
        // room.
        sample.standIn(QStringLiteral("square@oskvale"));
        // The world's outgoing commands go through the processor, so sheets that send (store,
        // report, block, hints) end in transport.sent.
        sample.world.setSendCommand(commands.playerSender());
        frame.resize(720, 640);
        // The host shares the sample scheduler, the same clock the tests advance.
        host = new SheetHost(&frame, sample.scheduler);
        // The host is passed as a lambda, not a pointer, so the router asks for it each time it
        // needs one. The second lambda supplies a fixed server address.
        RoomSheetContext context {sample.world, commands, state, sample.scheduler, [this] { return host; },
                                  [] { return QStringLiteral("127.0.0.1"); }};
        context.router = &helpRouter;
        context.coach = &coach;
        // The group panel and group chat factories return plain labels, which is enough for their
        // sheets to have content to show.
        context.groupPanel = [](WorldState&, CommandProcessor&) { return new QLabel(QStringLiteral("group")); };
        context.groupChat = [](std::function<void(const QString&)>) { return new QLabel(QStringLiteral("chat")); };
        router = std::make_unique<RoomSheetRouter>(context);
        RoomActions room;
        // The smith is the only character with wares: one sword to buy and one to sell. Its
        // keyword is capitalised so tests can show lookups ignore case but report the stored
        // spelling.
        RoomNPC smith = character(QStringLiteral("Smith"), QStringLiteral("the smith"), {QStringLiteral("shopkeeper")});
        smith.wares = QList<ShopItem> {ware(QStringLiteral("sword"))};
        smith.sellables = QList<ShopItem> {ware(QStringLiteral("sword"))};
        // The clerk lists banker among other roles, which sends talkTo to the bank instead of a
        // conversation. The sage has no roles and has no wares.
        room.npcs = {smith, character(QStringLiteral("clerk"), QStringLiteral("the clerk"),
                                      {QStringLiteral("guard"), QStringLiteral("banker")}),
                     character(QStringLiteral("sage"), QStringLiteral("the sage"))};
        sample.world.roomActions = room;
        // Drops whatever setup sent, so each test sees only the lines its own actions produce.
        transport.sent.clear();
    }

    WorldState& world() { return sample.world; }
    // Finds the first widget of type T anywhere under the host, that is, inside whichever sheet is
    // open.
    template <typename T>
    T* content() const { return host->findChild<T*>(); }
};

} // namespace

class TestRoomSheetRouter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void hintActions_data();
    void hintActions();
    void eachSheetOpensAndResetsOnClose_data();
    void eachSheetOpensAndResetsOnClose();
    void clearingTheValueClosesTheSheet();
    void shopCommands();
    void reportAndBlockCommands();
    void giveTokenAndLeaving();
    void whisperDropsSelector();
    void sheetsStayOpenAcrossChanges();
    void questHintWaits();
    void lookHintSendsOneLine();
    void examineAndTalkRouting();
    void unsentQuestionsComeBackToTheirCharacter();
    void toolsReachOnlyTheSheetOverTheGame_data();
    void toolsReachOnlyTheSheetOverTheGame();
};

// The rows cover direction parsing (full name, short form, any case) and a "go" target that is no
// direction. They also cover "look", which is kept only when its target is offered as a look, and
// "quest". Every other kind maps to a default-built HintAction.
void TestRoomSheetRouter::hintActions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<HintAction>("expected");
    // A move action carries only its direction; the send text stays empty.
    const auto move = [](Direction d) { return HintAction {HintAction::Kind::move, d, {}}; };
    const HintAction nothing;
    QTest::addRow("go northeast") << "go" << "northeast" << move(Direction::northeast);
    QTest::addRow("go ne") << "go" << "ne" << move(Direction::northeast);
    QTest::addRow("go NORTH") << "go" << "NORTH" << move(Direction::north);
    QTest::addRow("go gate") << "go" << "gate" << nothing;
    QTest::addRow("look offered") << "look" << "fountain"
                                  << HintAction {HintAction::Kind::send, std::nullopt, QStringLiteral("look fountain")};
    QTest::addRow("look empty") << "look" << "" << nothing;
    // "vault" is offered, but as a "go" target, so a look at it finds no matching offer and yields
    // nothing.
    QTest::addRow("look not offered") << "look" << "vault" << nothing;
    QTest::addRow("quest") << "quest" << "" << HintAction {HintAction::Kind::openQuestLog, std::nullopt, {}};
    QTest::addRow("other kind") << "dance" << "north" << nothing;
}

void TestRoomSheetRouter::hintActions()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(HintAction, expected);
    const QList<ActionableTarget> offered {{QStringLiteral("look"), QStringLiteral("fountain"), QStringLiteral("Look at the fountain")},
                                           {QStringLiteral("go"), QStringLiteral("vault"), QStringLiteral("Go vault")}};
    // The label is the same in every row, so only the kind and the target decide the result.
    QCOMPARE(roomsheets::hintAction({kind, target, QStringLiteral("label")}, offered), expected);
}

namespace {

// Opens the named sheet through the router's own entry points or the view state.
void open(RouterFixture& f, const QString& name)
{
    // Give, block and report use the first other player, so callers must fill otherPlayers before
    // calling this. Store goes through openShop with a lowercase keyword and fails the test if no
    // shop opens.
    RoomViewState& s = f.state;
    if (name == QLatin1String("talk"))
        f.router->talkTo(QStringLiteral("sage"), QStringLiteral("the sage"));
    else if (name == QLatin1String("bank"))
        s.showBank = true;
    else if (name == QLatin1String("group_panel"))
        s.showGroupPanel = true;
    else if (name == QLatin1String("group_chat"))
        s.showGroupChat = true;
    else if (name == QLatin1String("whisper"))
        f.router->whisper(QStringLiteral("Mira"));
    else if (name == QLatin1String("give"))
        f.router->give(f.world().otherPlayers->first());
    else if (name == QLatin1String("block"))
        f.router->block(f.world().otherPlayers->first());
    else if (name == QLatin1String("report"))
        f.router->report(f.world().otherPlayers->first());
    else if (name == QLatin1String("store"))
        QVERIFY(f.router->openShop(QStringLiteral("smith")));
    else if (name == QLatin1String("quest_log"))
        s.showQuestLog = true;
    else if (name == QLatin1String("help"))
        s.showHelp = true;
}

// Mirrors open(): talk, whisper, give, block, report and store count as open while their optional
// target holds a value, and the rest are plain flags. Any unknown name falls through to showHelp.
bool isOpenInState(RoomViewState& s, const QString& name)
{
    if (name == QLatin1String("talk"))
        return s.talkTarget->has_value();
    if (name == QLatin1String("bank"))
        return s.showBank;
    if (name == QLatin1String("group_panel"))
        return s.showGroupPanel;
    if (name == QLatin1String("group_chat"))
        return s.showGroupChat;
    if (name == QLatin1String("whisper"))
        return s.whisperTarget->has_value();
    if (name == QLatin1String("give"))
        return s.giveTarget->has_value();
    if (name == QLatin1String("block"))
        return s.blockTargetName->has_value();
    if (name == QLatin1String("report"))
        return s.reportTarget->has_value();
    if (name == QLatin1String("store"))
        return s.storeTarget->has_value();
    if (name == QLatin1String("quest_log"))
        return s.showQuestLog;
    return s.showHelp;
}

} // namespace

// Every sheet is paired with both close reasons, so a close-button close and the sheet's own
// dismissal must each reset the state value.
void TestRoomSheetRouter::eachSheetOpensAndResetsOnClose_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reason");
    for (const char* name : {"talk", "bank", "group_panel", "group_chat", "whisper", "give", "block", "report", "store",
                             "quest_log", "help"}) {
        // The reason travels as an int and is cast back to SheetCloseReason in the test.
        QTest::addRow("%s, close button", name) << QString::fromLatin1(name) << int(SheetCloseReason::CloseButton);
        QTest::addRow("%s, own dismissal", name) << QString::fromLatin1(name) << int(SheetCloseReason::Dismissed);
    }
}

// After opening, openSheet(name) must find the sheet and the host must hold exactly one. Closing
// must clear the state and remove the sheet. Opening a second time then proves the reset was
// written back to the state and not only the sheet removed.
void TestRoomSheetRouter::eachSheetOpensAndResetsOnClose()
{
    QFETCH(QString, name);
    QFETCH(int, reason);
    RouterFixture f;
    // At least one other player is needed before open(), for the give, block and report cases.
    f.world().otherPlayers = {player(QStringLiteral("p1"), QStringLiteral("Mira"))};
    open(f, name);
    QVERIFY(isOpenInState(f.state, name));
    Sheet* sheet = f.router->openSheet(name);
    QVERIFY2(sheet, qPrintable(name));
    QCOMPARE(f.host->count(), 1);
    sheet->close(SheetCloseReason(reason));
    QVERIFY(!isOpenInState(f.state, name));
    QVERIFY(!f.router->openSheet(name));
    // Opening again works (the reset was stored).
    open(f, name);
    QVERIFY(f.router->openSheet(name));
}

void TestRoomSheetRouter::clearingTheValueClosesTheSheet()
{
    RouterFixture f;
    // Without the hub's panel a request is dropped at once (it can be made again later).
    f.router->setGroupPanel({});
    f.state.showGroupPanel = true;
    QVERIFY(!f.state.showGroupPanel);
    QCOMPARE(f.host->count(), 0);
    // The bank flag alone adds its sheet, and clearing it removes the sheet with no router call.
    f.state.showBank = true;
    QCOMPARE(f.host->count(), 1);
    f.state.showBank = false;
    QCOMPARE(f.host->count(), 0);
    // A new whisper target replaces the open composer with one sheet for it.
    f.router->whisper(QStringLiteral("Mira"));
    f.router->whisper(QStringLiteral("Ann"));
    QCOMPARE(f.host->count(), 1);
    QCOMPARE(f.state.whisperTarget->value().name, QStringLiteral("Ann"));
}

void TestRoomSheetRouter::shopCommands()
{
    RouterFixture f;
    // "SMITH" matches the keyword "Smith" ignoring case, and the stored target keeps the
    // character's own spelling.
    QVERIFY(f.router->openShop(QStringLiteral("SMITH")));
    QCOMPARE(f.state.storeTarget->value().npcKeyword, QStringLiteral("Smith"));
    auto* panel = f.content<StorePanel>();
    QVERIFY(panel);
    const ShopItem sword = ware(QStringLiteral("sword"));
    // The quantity of 3 set before buying shows up as "buy 3 sword". The sale in sell mode goes
    // out as a bare "sell sword", as the expected list shows.
    panel->model()->setQuantity(sword, 3);
    panel->model()->buyItem(sword);
    panel->model()->setMode(StoreMode::sell);
    panel->model()->sellItem(sword);
    QCOMPARE(f.transport.sent, (QStringList {QStringLiteral("buy 3 sword"), QStringLiteral("sell sword")}));
    // The sage has no wares, so openShop returns false and opens nothing.
    QVERIFY(!f.router->openShop(QStringLiteral("sage")));
}

void TestRoomSheetRouter::reportAndBlockCommands()
{
    RouterFixture f;
    const ScenePC mira = player(QStringLiteral("p1"), QStringLiteral("Mira"));
    f.world().otherPlayers = {mira};
    f.router->report(mira);
    auto* report = f.content<ReportPlayerSheet>();
    QVERIFY(report);
    // The newline in the report text becomes a space in the sent line: "spam in\nchat" turns into
    // "flag Mira spam in chat".
    report->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("spam in\nchat"));
    report->send();
    // The report sheet is dismissed first, so the confirmation dialog found next is the block's
    // and not something inside the report.
    f.router->openSheet(QStringLiteral("report"))->dismiss();
    f.router->block(mira);
    auto* dialog = f.content<ConfirmationDialog>();
    QVERIFY(dialog);
    // Confirming sends the block line and clears blockTargetName. Both targets must be empty
    // afterwards.
    dialog->finish(true);
    QCOMPARE(f.transport.sent, (QStringList {QStringLiteral("flag Mira spam in chat"), QStringLiteral("block Mira")}));
    QVERIFY(!f.state.blockTargetName->has_value());
    QVERIFY(!f.state.reportTarget->has_value());
}

void TestRoomSheetRouter::giveTokenAndLeaving()
{
    RouterFixture f;
    const ScenePC first = player(QStringLiteral("p1"), QStringLiteral("Ann"));
    // The two names differ only in case. Giving to the second one produces the token "2.ann", so
    // the give sheet picks out that player rather than the first.
    const ScenePC second = player(QStringLiteral("p2"), QStringLiteral("ann"));
    f.world().otherPlayers = {first, second};
    f.router->give(second);
    auto* give = f.content<GiveItemSheet>();
    QVERIFY(give);
    QCOMPARE(give->targetToken(), QStringLiteral("2.ann"));
    // Block and report name the player plainly.
    f.router->block(second);
    QCOMPARE(f.state.blockTargetName->value(), QStringLiteral("ann"));
    // Clearing the block target leaves the give sheet as the only one open.
    f.state.blockTargetName = std::nullopt;
    // The player leaves; a namesake with another id arrives: the sheet closes, once the
    // room's other views have followed the players.
    f.world().otherPlayers = {first, player(QStringLiteral("p3"), QStringLiteral("ann"))};
    QTRY_VERIFY(!f.state.giveTarget->has_value());
    QVERIFY(!f.router->openSheet(QStringLiteral("give")));
    QCOMPARE(f.host->count(), 0);
}

void TestRoomSheetRouter::whisperDropsSelector()
{
    RouterFixture f;
    // The "2." selector is stripped, leaving "guard" as the whisper target's name.
    f.router->whisper(QStringLiteral("2.guard"));
    QCOMPARE(f.state.whisperTarget->value().name, QStringLiteral("guard"));
    f.router->whisper(QStringLiteral("Mira"));
    QCOMPARE(f.state.whisperTarget->value().name, QStringLiteral("Mira"));
    f.state.whisperTarget = std::nullopt;

    // With the window's one composer, the whisper goes there (selector dropped).
    QStringList peers;
    // A second router over the same state, with no server-address lambda and an openWhisper
    // callback in the context.
    RoomSheetContext context {f.sample.world, f.commands, f.state, f.sample.scheduler, [&f] { return f.host; }, {}};
    context.openWhisper = [&peers](const QString& peer) { peers << peer; };
    RoomSheetRouter windowComposer(context);
    // With openWhisper set, the bare name goes to the callback, and whisperTarget is left empty,
    // so no sheet opens.
    windowComposer.whisper(QStringLiteral("3.guard"));
    QCOMPARE(peers, QStringList {QStringLiteral("guard")});
    QVERIFY(!f.state.whisperTarget->has_value());
}

// A room change, entering combat, a reconnect and ten seconds of timers all leave both sheets and
// their state values in place: two sheets before and after.
void TestRoomSheetRouter::sheetsStayOpenAcrossChanges()
{
    RouterFixture f;
    QVERIFY(f.router->openShop(QStringLiteral("smith")));
    f.state.showQuestLog = true;
    QCOMPARE(f.host->count(), 2);
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    f.sample.setCombat(true);
    f.connection.setStatus(ConnectionStatus::reconnecting);
    f.sample.scheduler.advance(std::chrono::seconds(10));
    QCOMPARE(f.host->count(), 2);
    QVERIFY(f.state.storeTarget->has_value());
    QVERIFY(f.state.showQuestLog);
}

void TestRoomSheetRouter::questHintWaits()
{
    RouterFixture f;
    f.router->talkTo(QStringLiteral("sage"), QStringLiteral("the sage"));
    // The conversation target is copied out so it outlives the talk sheet that the next steps
    // dismiss.
    const NPCChatTarget target = *f.state.talkTarget.get();
    // The quest log opens only after 400 ms of scheduler time, with the talk sheet dismissed in
    // between: at 399 ms the flag is still false, and it turns true on the next millisecond.
    f.router->followHint({QStringLiteral("quest"), {}, QStringLiteral("Your task")}, target);
    f.router->openSheet(QStringLiteral("talk"))->dismiss();
    QVERIFY(!f.state.showQuestLog);
    f.sample.scheduler.advance(std::chrono::milliseconds(399));
    QVERIFY(!f.state.showQuestLog);
    f.sample.scheduler.advance(std::chrono::milliseconds(1));
    QVERIFY(f.state.showQuestLog);
    QVERIFY(f.router->openSheet(QStringLiteral("quest_log")));
}

void TestRoomSheetRouter::lookHintSendsOneLine()
{
    RouterFixture f;
    f.router->talkTo(QStringLiteral("sage"), QStringLiteral("the sage"));
    const NPCChatTarget target = *f.state.talkTarget.get();
    // Of the three hints, only the look with a target sends a line. A look with an empty target
    // and a "go" to a non-direction send nothing.
    f.router->followHint({QStringLiteral("look"), QStringLiteral("Smith"), {}}, target);
    f.router->followHint({QStringLiteral("look"), QString(), {}}, target);
    f.router->followHint({QStringLiteral("go"), QStringLiteral("gate"), {}}, target);
    QCOMPARE(f.transport.sent, QStringList {QStringLiteral("look Smith")});
}

void TestRoomSheetRouter::examineAndTalkRouting()
{
    RouterFixture f;
    // The coach starts at its talk step, so the test can see which talkTo calls advance it.
    f.coach.setStep(OnboardingCoach::Step::talk);
    // A banker among other roles: the bank, no conversation, no coach step.
    f.router->talkTo(QStringLiteral("CLERK"), QStringLiteral("the clerk"));
    QVERIFY(f.state.showBank);
    QVERIFY(!f.state.talkTarget->has_value());
    QCOMPARE(f.coach.step(), OnboardingCoach::Step::talk);
    f.state.showBank = false;
    // A conversation with the sage sets talkTarget and moves the coach past its talk step.
    f.router->talkTo(QStringLiteral("sage"), QStringLiteral("the sage"));
    QVERIFY(f.state.talkTarget->has_value());
    QVERIFY(f.coach.step() != OnboardingCoach::Step::talk);
    f.state.talkTarget = std::nullopt;
    // Examining a merchant opens its shop; anything else the examine sheet.
    f.router->examine(QStringLiteral("smith"));
    QCOMPARE(f.state.storeTarget->value().npcKeyword, QStringLiteral("Smith"));
    f.router->examine(QStringLiteral("fountain"));
    QVERIFY(f.world().examineSession->has_value());
}

// A conversation closed with questions waiting keeps them for the next talk with the same
// character only: another character's conversation opens empty, the sage's has the first
// in its field and the rest waiting; taken back once, they are not given twice.
void TestRoomSheetRouter::unsentQuestionsComeBackToTheirCharacter()
{
    RouterFixture f;
    // Talks to a character, then returns the chat sheet's content as an NPCChatSheet, or null if
    // no talk sheet opened.
    const auto talk = [&f](const QString& keyword, const QString& name) {
        f.router->talkTo(keyword, name);
        Sheet* sheet = f.router->openSheet(QStringLiteral("talk"));
        return sheet ? qobject_cast<NPCChatSheet*>(sheet->content()) : nullptr;
    };
    const auto field = [](NPCChatSheet* sheet) { return sheet->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"))->text(); };
    NPCChatSheet* sage = talk(QStringLiteral("sage"), QStringLiteral("the sage"));
    QVERIFY(sage);
    // Two questions are held back and the sheet is dismissed. The questions must survive the
    // close, because they are tied to the sage.
    sage->conversation()->holdBack({QStringLiteral("Where is the key?"), QStringLiteral("And the door?")});
    f.host->dismissTop();
    QVERIFY(!f.state.talkTarget->has_value());

    // Another character's conversation opens with an empty field and nothing waiting.
    NPCChatSheet* smith = talk(QStringLiteral("Smith"), QStringLiteral("the smith"));
    QVERIFY(smith);
    QCOMPARE(field(smith), QString());
    QVERIFY(smith->conversation()->waiting().isEmpty());
    f.host->dismissTop();

    // The sage's conversation reopens with the first question in the field and the second still
    // waiting.
    sage = talk(QStringLiteral("sage"), QStringLiteral("the sage"));
    QVERIFY(sage);
    QCOMPARE(field(sage), QStringLiteral("Where is the key?"));
    QCOMPARE(sage->conversation()->waiting(), QStringList {QStringLiteral("And the door?")});
    // The player empties the field and closes: the waiting one stays kept, the field's goes.
    sage->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"))->clear();
    f.host->dismissTop();
    sage = talk(QStringLiteral("sage"), QStringLiteral("the sage"));
    QCOMPARE(field(sage), QStringLiteral("And the door?"));
    QVERIFY(sage->conversation()->waiting().isEmpty());
    QVERIFY(f.transport.sent.isEmpty());
}

// Generates main() to run every slot of TestRoomSheetRouter. The moc include below is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRoomSheetRouter)
#include "TestRoomSheetRouter.moc"

void TestRoomSheetRouter::toolsReachOnlyTheSheetOverTheGame_data()
{
    // Eight sheets that the full game view can open from state alone.
    QTest::addColumn<QString>("name");
    for (const char* name : {"bank", "store", "quest_log", "help", "whisper", "give", "block", "report"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
}

// Over the whole game screen, each sheet is a dialog named by its title and the only
// thing assistive tools reach: none of the game's controls behind it. The sheet opened
// by the player starts at one of its own controls, never a bare scroll area.
void TestRoomSheetRouter::toolsReachOnlyTheSheetOverTheGame()
{
    QFETCH(QString, name);
    // Unlike RouterFixture, this fixture builds a whole RoomView, so exposure is checked against
    // the real game controls behind the sheet.
    RoomViewFixture f;
    f.world().otherPlayers = {player(QStringLiteral("p1"), QStringLiteral("Mira"))};
    f.view->show();
    // More than ten game controls are reachable before any sheet opens, so the later checks show
    // that the sheet really hides them.
    QVERIFY(screentest::exposedControls(f.view.get()).size() > 10);
    RoomViewState& s = f.view->state();
    // Each sheet is opened by setting its view-state value directly; the store uses a "baker"
    // target.
    if (name == QLatin1String("bank"))
        s.showBank = true;
    else if (name == QLatin1String("store"))
        s.storeTarget = StoreTarget {QStringLiteral("baker")};
    else if (name == QLatin1String("quest_log"))
        s.showQuestLog = true;
    else if (name == QLatin1String("help"))
        s.showHelp = true;
    else if (name == QLatin1String("whisper"))
        s.whisperTarget = WhisperTarget::forName(QStringLiteral("Mira"));
    else if (name == QLatin1String("give"))
        s.giveTarget = f.world().otherPlayers->first();
    else if (name == QLatin1String("block"))
        s.blockTargetName = QStringLiteral("Mira");
    else
        s.reportTarget = ReportTarget {QStringLiteral("Mira")};
    SheetHost* host = f.view->sheetHost();
    QCOMPARE(host->count(), 1);
    Sheet* sheet = host->topSheet();
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(sheet);
    // The sheet must report a dialog role and a real title, not the bare default name "Sheet".
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QVERIFY(!dialog->text(QAccessible::Name).isEmpty());
    QVERIFY2(dialog->text(QAccessible::Name) != QLatin1String("Sheet"), "the dialog has no title");
    QVERIFY_ONLY_EXPOSED(f.view.get(), sheet);
    QVERIFY(!screentest::exposedControls(f.view.get()).isEmpty());
    // Where focus lands must be one of the sheet's own controls, never a bare scroll area.
    QVERIFY(!qobject_cast<QAbstractScrollArea*>(sheet->focusTarget()));
    QVERIFY_ACCESSIBLE(sheet);
    // One second of scheduler time lets anything timed on the manual clock run before the
    // screenshot is taken.
    f.sample.scheduler.advance(std::chrono::seconds(1));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), QStringLiteral("game"), QStringLiteral("sheet_over_game_") + name)
                 .isEmpty());
    // Dismissing the sheet must bring back more than ten exposed game controls.
    sheet->dismiss();
    QVERIFY(screentest::exposedControls(f.view.get()).size() > 10);
}
