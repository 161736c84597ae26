#include "DispatchFixture.h"

#include "world/CommandProcessor.h"

#include <QTest>

using namespace dispatchtest;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(QList<QList<ServerEvent>>)

namespace {

using Messages = QList<QList<ServerEvent>>;

ContainerFrame chest(qint64 candles)
{
    return ContainerFrame {ContainerInfo {QStringLiteral("chest"), QStringLiteral("an offering chest"), true},
                           {ContainerItem {QStringLiteral("candle"), QStringLiteral("a beeswax candle"), true, candles}}};
}

// A world model with the command processor's bookkeeping of what goes out: every line
// is noted as sent, and the client's own lines are expected first, as the processor and
// the views do.
struct Game {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QStringList wire;

    Game()
    {
        world.setSendCommand([this](const QString& line) { send(line); });
    }
    void send(const QString& line)
    {
        world.noteSentCommand(line);
        wire << line;
    }
    void sendOwn(const QString& line)
    {
        world.sendOwn(line, [this](const QString& own) { send(own); });
    }
    void arrive(const Messages& messages)
    {
        for (const QList<ServerEvent>& message : messages)
            world.handle(message);
    }
    // Whether the log line holding `words` is read out as news; absent when no line holds them.
    std::optional<bool> isNews(const QString& words) const
    {
        for (const OutputEntry& entry : world.outputLog.get()) {
            if (entry.html.contains(words))
                return entry.news;
        }
        return std::nullopt;
    }
};

} // namespace

// What the client asks the server by itself (the block list on entering the game, the
// frame a panel shows, the container sheet's look after a take) is answered in the log
// but not read out as news; what the player does is. A closed container sheet is not
// opened again by the answer to the client's own look.
class TestOwnAnswers final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ownAnswersShowButAreNoNews_data();
    void ownAnswersShowButAreNoNews();
    void theProcessorKnowsABackgroundRefresh();
    void theLookAfterAKillIsTheClientsOwn();
    void aClosedChestStaysClosedAfterItsOwnLook_data();
    void aClosedChestStaysClosedAfterItsOwnLook();
    void aLineThePlayerTypesIsThePlayers_data();
    void aLineThePlayerTypesIsThePlayers();
    void theEchoOfTheClientsOwnLineIsNoNews_data();
    void theEchoOfTheClientsOwnLineIsNoNews();
    void aLookThePlayerTypesIsToldOnTheOpenChest_data();
    void aLookThePlayerTypesIsToldOnTheOpenChest();
    void bothLooksInFlightTellTheChestOnce_data();
    void bothLooksInFlightTellTheChestOnce();
};

void TestOwnAnswers::ownAnswersShowButAreNoNews_data()
{
    QTest::addColumn<QStringList>("own");     // sent by the client, in order, before `player`
    QTest::addColumn<QStringList>("player");  // then sent by the player
    QTest::addColumn<bool>("playerFirst");     // the player's lines went out before the client's
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<int>("pauseMs");          // before the last message
    QTest::addColumn<QStringList>("quiet");
    QTest::addColumn<QStringList>("news");

    const ServerEvent ready = prompt(90, 120);
    QTest::addRow("the inventory, echoed")
        << QStringList {"inventory"} << QStringList {} << false
        << Messages {{echo("inventory")}, {InventoryEvent {inventory({"torch"})}, plain("You are carrying: a torch.")},
                     {ready}}
        << 0 << QStringList {"You are carrying", "inventory"} << QStringList {};
    QTest::addRow("the block list, with no echo")
        << QStringList {"block list"} << QStringList {} << false
        << Messages {{BlocksEvent {BlockList {}}, plain("Your block list is as you left it.")}}
        << 0 << QStringList {"Your block list"} << QStringList {};
    QTest::addRow("the player's move after it")
        << QStringList {"inventory"} << QStringList {"look"} << false
        << Messages {{echo("inventory")}, {plain("You are carrying: a torch.")}, {ready},
                     {echo("look")}, {plain("A bare yard.")}, {ready}}
        << 0 << QStringList {"You are carrying"} << QStringList {"A bare yard.", "look"};
    QTest::addRow("a purchase whose answer carries the same frame")
        << QStringList {"inventory"} << QStringList {"buy bread"} << true
        << Messages {{plain("The baker wraps a loaf."), InventoryEvent {inventory({"bread"})}},
                     {echo("inventory")}, {InventoryEvent {inventory({"bread"})}, plain("You are carrying: a loaf.")},
                     {ready}}
        << 0 << QStringList {"You are carrying"} << QStringList {"The baker wraps a loaf."};
    QTest::addRow("the player asks the same after")
        << QStringList {"score"} << QStringList {"score"} << false
        << Messages {{echo("score")}, {plain("First score.")}, {ready}, {echo("score")}, {plain("Second score.")}, {ready}}
        << 0 << QStringList {"First score."} << QStringList {"Second score."};
    QTest::addRow("an answer that never came")
        << QStringList {"skills"} << QStringList {} << false
        << Messages {{echo("skills")}, {plain("You know kick.")}}
        << int(OwnRequests::kAnswerWithin.count()) + 1 << QStringList {} << QStringList {"You know kick."};
    QTest::addRow("news after an answer with no prompt")
        << QStringList {"equipment"} << QStringList {} << false
        << Messages {{echo("equipment")}, {plain("You wear a cap.")}, {plain("Mara arrives from the south.")}}
        << int(OwnRequests::kAnswerLasts.count()) + 1 << QStringList {"You wear a cap."}
        << QStringList {"Mara arrives from the south."};
    // The server answers in turn: a line of the same words the player sent first is
    // answered first, and it is the player's.
    QTest::addRow("the player asks the same just before")
        << QStringList {"quests"} << QStringList {"quests"} << true
        << Messages {{echo("quests")}, {plain("Your quests, as you asked.")}, {ready},
                     {echo("quests")}, {plain("Your quests, refreshed.")}, {ready}}
        << 0 << QStringList {"refreshed"} << QStringList {"as you asked"};
    QTest::addRow("the player asks the same just after, no echo")
        << QStringList {"equipment"} << QStringList {"equipment"} << false
        << Messages {{EquipmentEvent {}, plain("You wear a cap.")}, {ready},
                     {EquipmentEvent {}, plain("You wear a cap still.")}, {ready}}
        << 0 << QStringList {"You wear a cap."} << QStringList {"You wear a cap still."};
    QTest::addRow("the player asks the same just before, no echo")
        << QStringList {"equipment"} << QStringList {"equipment"} << true
        << Messages {{EquipmentEvent {}, plain("You wear a cap.")}, {ready},
                     {EquipmentEvent {}, plain("You wear a cap still.")}, {ready}}
        << 0 << QStringList {"You wear a cap still."} << QStringList {"You wear a cap."};
    QTest::addRow("the bank's balance")
        << QStringList {"balance"} << QStringList {"balance"} << false
        << Messages {{echo("balance")}, {BankStateEvent {}, plain("Osric finds your account.")}, {ready},
                     {echo("balance")}, {BankStateEvent {}, plain("Osric finds your account again.")}, {ready}}
        << 0 << QStringList {"Osric finds your account."} << QStringList {"Osric finds your account again."};
    QTest::addRow("marked up as the server sends it")
        << QStringList {"mail"} << QStringList {} << false
        << Messages {{echo("Mail")}, {plain("Letters waiting for you:<br><b>2</b>.")}, {ready}}
        << 0 << QStringList {"Letters waiting"} << QStringList {};
}

void TestOwnAnswers::ownAnswersShowButAreNoNews()
{
    QFETCH(QStringList, own);
    QFETCH(QStringList, player);
    QFETCH(bool, playerFirst);
    QFETCH(Messages, messages);
    QFETCH(int, pauseMs);
    QFETCH(QStringList, quiet);
    QFETCH(QStringList, news);
    Game game;
    const auto sendPlayers = [&] {
        for (const QString& line : player)
            game.send(line);
    };
    if (playerFirst)
        sendPlayers();
    for (const QString& line : own)
        game.sendOwn(line);
    if (!playerFirst)
        sendPlayers();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i == messages.size() - 1)
            game.scheduler.advance(std::chrono::milliseconds(pauseMs));
        game.world.handle(messages.at(i));
    }
    for (const QString& words : quiet)
        QVERIFY2(game.isNews(words) == false, qPrintable(words));
    for (const QString& words : news)
        QVERIFY2(game.isNews(words) == true, qPrintable(words));
}

// A background refresh (the block list, the quest log's "quests") is the client's own
// by its origin; a line the player types is not.
void TestOwnAnswers::theProcessorKnowsABackgroundRefresh()
{
    Game game;
    CommandProcessor processor(nullptr, &game.world, nullptr);
    processor.send(QStringLiteral("block list"), false, CommandOrigin::automatic);
    processor.send(QStringLiteral("look"), false, CommandOrigin::player);
    game.arrive({{BlocksEvent {BlockList {}}, plain("You have blocked no one yet.")},
                 {echo("look")},
                 {plain("A bare yard.")}});
    QCOMPARE(game.isNews(QStringLiteral("blocked no one")), false);
    QCOMPARE(game.isNews(QStringLiteral("A bare yard.")), true);
}

// The look the model sends by itself once a fight is won, half a second after the kill,
// describes the room again in the log; the kill was news, the look's answer is not. The
// player's own look after it is read out.
void TestOwnAnswers::theLookAfterAKillIsTheClientsOwn()
{
    Game game;
    const ServerEvent ready = prompt(90, 120);
    game.send(QStringLiteral("kill rat"));
    game.arrive({{echo("kill rat")}, {combatLine("You slay the rat.")}, {ready}});
    game.world.recordKill();
    game.scheduler.advance(std::chrono::seconds(1));
    QCOMPARE(game.wire, (QStringList {"kill rat", "look"}));
    game.arrive({{echo("look")}, {plain("A bare yard. The corpse of a rat lies here.")}, {ready}});
    QCOMPARE(game.isNews(QStringLiteral("The corpse of a rat")), std::optional(false));
    QCOMPARE(game.isNews(QStringLiteral("You slay the rat.")), std::optional(true));

    game.send(QStringLiteral("look"));
    game.arrive({{echo("look")}, {plain("A bare yard, looked at again.")}, {ready}});
    QCOMPARE(game.isNews(QStringLiteral("looked at again")), std::optional(true));
}

void TestOwnAnswers::aClosedChestStaysClosedAfterItsOwnLook_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addRow("closed by the player after the take") << true;
    QTest::addRow("left open") << false;
}

// The player opens the chest, takes a candle, and closes the sheet before the client's
// own look after the take is answered: the sheet stays closed. A look the player asks
// for opens it again; left open, the own look refreshes it.
void TestOwnAnswers::aClosedChestStaysClosedAfterItsOwnLook()
{
    QFETCH(bool, closed);
    Game game;
    const ServerEvent ready = prompt(90, 120);
    game.send(QStringLiteral("look in chest"));
    game.arrive({{echo("look in chest")}, {ContainerEvent {chest(3)}}, {ready}});
    QVERIFY(game.world.containerSession->has_value());

    game.world.takeFromContainer(QStringLiteral("candle"));
    game.arrive({{echo("get candle from chest")},
                 {plain("You take a beeswax candle from the offering chest."), ContainerEvent {chest(2)}},
                 {ready}});
    game.scheduler.advance(WorldState::kContainerRelookDelay);
    QCOMPARE(game.wire.constLast(), QStringLiteral("look in chest"));
    if (closed)
        game.world.containerSession = std::nullopt;
    game.arrive({{echo("look in chest")}, {ContainerEvent {chest(2)}}, {ready}});
    QCOMPARE(game.world.containerSession->has_value(), !closed);
    if (!closed) {
        QCOMPARE(game.world.containerSession.get()->frame.items.constFirst().count, 2);
        return;
    }

    game.send(QStringLiteral("look in chest"));
    game.arrive({{echo("look in chest")}, {ContainerEvent {chest(2)}}, {ready}});
    QVERIFY(game.world.containerSession->has_value());
    QCOMPARE(game.world.containerSession.get()->frame.items.constFirst().count, 2);
}

void TestOwnAnswers::aLineThePlayerTypesIsThePlayers_data()
{
    QTest::addColumn<bool>("planSent");  // the client's planned look went out
    QTest::addColumn<int>("delayMs");    // from the take to the player's look
    QTest::addRow("the planned look not sent, the player's at once") << false << 0;
    QTest::addRow("the planned look not sent, the player's 3 s later") << false << 3000;
    QTest::addRow("the planned look not sent, the player's 8 s later") << false << 8000;
    QTest::addRow("the planned look sent, the player's at once") << true << 0;
    QTest::addRow("the planned look sent, the player's 3 s later") << true << 3000;
}

// The client plans its look into the chest after a take; the player closes the sheet and
// types the same look. A planned line that did not go matches nothing, and one that went
// is answered before the player's: the player's answer opens the sheet and is news.
void TestOwnAnswers::aLineThePlayerTypesIsThePlayers()
{
    QFETCH(bool, planSent);
    QFETCH(int, delayMs);
    Game game;
    const ServerEvent ready = prompt(90, 120);
    const QString look = QStringLiteral("look in chest");
    game.send(look);
    game.arrive({{echo("look in chest")}, {ContainerEvent {chest(3)}}, {ready}});
    game.world.takeFromContainer(QStringLiteral("candle"));
    game.arrive({{plain("You take a beeswax candle from the offering chest."), ContainerEvent {chest(2)}}, {ready}});
    // The look the client plans, going out or not (the line refused on its way).
    game.world.sendOwn(look, [&game, planSent](const QString& line) {
        if (planSent)
            game.send(line);
    });
    game.world.containerSession = std::nullopt;
    game.scheduler.advance(std::chrono::milliseconds(delayMs));
    game.send(look);
    if (planSent)
        game.arrive({{echo("look in chest")}, {ContainerEvent {chest(2)}, plain("The client's look.")}, {ready}});
    QVERIFY(!game.world.containerSession->has_value());
    game.arrive({{echo("look in chest")}, {ContainerEvent {chest(2)}, plain("The player's look.")}, {ready}});
    QVERIFY(game.world.containerSession->has_value());
    QCOMPARE(game.isNews(QStringLiteral("The player's look.")), true);
    if (planSent)
        QCOMPARE(game.isNews(QStringLiteral("The client's look.")), false);
    const std::optional<OutputEntry> echoed = [&game]() -> std::optional<OutputEntry> {
        const QList<OutputEntry>& log = game.world.outputLog.get();
        for (auto it = log.crbegin(); it != log.crend(); ++it) {
            if (it->type.kind == OutputType::Kind::echo)
                return *it;
        }
        return std::nullopt;
    }();
    QVERIFY(echoed);
    QVERIFY(echoed->news);
}

void TestOwnAnswers::theEchoOfTheClientsOwnLineIsNoNews_data()
{
    QTest::addColumn<bool>("withFrame"); // each answer carries the frame the line asks for
    QTest::addRow("answered with the quest frame") << true;
    QTest::addRow("answered in words alone") << false;
}

// The player types "quests" and the quest log, opening, sends its own: the player's echo
// and answer are news, the echo and answer of the client's own line are not, even when
// the frame of the player's answer comes after its echo.
void TestOwnAnswers::theEchoOfTheClientsOwnLineIsNoNews()
{
    QFETCH(bool, withFrame);
    Game game;
    const ServerEvent ready = prompt(90, 120);
    game.send(QStringLiteral("quests"));
    game.sendOwn(QStringLiteral("quests"));
    const auto answer = [withFrame](const QString& words) {
        QList<ServerEvent> message;
        if (withFrame)
            message << quests(QStringLiteral("ongoing"));
        return message << plain(words);
    };
    game.arrive({{echo("quests")}, answer(QStringLiteral("You are on 1 quest.")), {ready},
                 {echo("quests")}, answer(QStringLiteral("You are on 1 quest still.")), {ready}});
    QList<bool> echoes;
    for (const OutputEntry& entry : game.world.outputLog.get()) {
        if (entry.type.kind == OutputType::Kind::echo)
            echoes << entry.news;
    }
    QCOMPARE(echoes, (QList<bool> {true, false}));
    QCOMPARE(game.isNews(QStringLiteral("You are on 1 quest.")), true);
    QCOMPARE(game.isNews(QStringLiteral("You are on 1 quest still.")), false);
}

void TestOwnAnswers::aLookThePlayerTypesIsToldOnTheOpenChest_data()
{
    QTest::addColumn<QString>("line");   // sent after the chest's sheet opened
    QTest::addColumn<bool>("own");       // sent by the client itself
    QTest::addColumn<bool>("echoed");    // the server echoes it before the frame
    QTest::addColumn<int>("candles");    // in the frame that answers it
    QTest::addColumn<bool>("told");      // the sheet is to say its words again

    QTest::addRow("the player's look, the same chest") << "look in chest" << false << true << 3 << true;
    QTest::addRow("the player's look, changed") << "look in chest" << false << true << 2 << true;
    QTest::addRow("the player's examine, answered with the frame") << "examine chest" << false << true << 3 << true;
    QTest::addRow("the player's take, answered with the frame") << "get candle from chest" << false << false << 2 << false;
    QTest::addRow("the player's put, answered with the frame") << "put candle in chest" << false << false << 4 << false;
    QTest::addRow("the client's own look") << "look in chest" << true << true << 2 << false;
}

// A look the player types with the chest's sheet open is answered on that sheet: the
// session counts it, so the sheet says its words again even when nothing else changed.
// Takes, puts and the client's own looks are not counted.
void TestOwnAnswers::aLookThePlayerTypesIsToldOnTheOpenChest()
{
    QFETCH(QString, line);
    QFETCH(bool, own);
    QFETCH(bool, echoed);
    QFETCH(int, candles);
    QFETCH(bool, told);
    Game game;
    const ServerEvent ready = prompt(90, 120);
    game.send(QStringLiteral("get candle from chest"));
    game.arrive({{plain("You take a beeswax candle."), ContainerEvent {chest(3)}}, {ready}});
    QVERIFY(game.world.containerSession->has_value());
    const ContainerSession before = *game.world.containerSession.get();

    if (own)
        game.sendOwn(line);
    else
        game.send(line);
    QList<QList<ServerEvent>> answer;
    if (echoed)
        answer << QList<ServerEvent> {echo(line)};
    answer << QList<ServerEvent> {ContainerEvent {chest(candles)}} << QList<ServerEvent> {ready};
    game.arrive(answer);

    const ContainerSession& after = *game.world.containerSession.get();
    QCOMPARE(after.id, before.id);
    QCOMPARE(after.frame, chest(candles));
    QCOMPARE(after.looksAnswered, before.looksAnswered + (told ? 1 : 0));
}

void TestOwnAnswers::bothLooksInFlightTellTheChestOnce_data()
{
    // How the server's answers come: each part a message, each answer a message, or the
    // client's look and the player's answered in one message.
    QTest::addColumn<int>("grouping");
    QTest::addRow("each part a message") << 0;
    QTest::addRow("each answer a message") << 1;
    QTest::addRow("both answers in one message") << 2;
}

// A take by the sheet's button, the client's own look after it, and the player's look
// typed before either is answered: the player's answer is told on the chest once, and
// the client's is no news.
void TestOwnAnswers::bothLooksInFlightTellTheChestOnce()
{
    QFETCH(int, grouping);
    Game game;
    const ServerEvent ready = prompt(90, 120);
    const QString look = QStringLiteral("look in chest");
    game.send(look);
    game.arrive({{echo(look)}, {ContainerEvent {chest(3)}}, {ready}});
    const quint64 told = game.world.containerSession.get()->looksAnswered;

    game.world.takeFromContainer(QStringLiteral("candle"));
    game.scheduler.advance(WorldState::kContainerRelookDelay);
    QCOMPARE(game.wire.constLast(), look);
    game.send(look);
    const QList<ServerEvent> take {plain("You take a beeswax candle from the offering chest."), ContainerEvent {chest(2)}};
    const QList<ServerEvent> own {echo(look), ContainerEvent {chest(2)}, plain("The client's look.")};
    const QList<ServerEvent> players {echo(look), ContainerEvent {chest(2)}, plain("The player's look.")};
    game.arrive({take, {ready}});
    switch (grouping) {
    case 0:
        game.arrive({{own.at(0)}, own.mid(1), {ready}, {players.at(0)}, players.mid(1), {ready}});
        break;
    case 1:
        game.arrive({own + QList<ServerEvent> {ready}, players + QList<ServerEvent> {ready}});
        break;
    default:
        game.arrive({own + QList<ServerEvent> {ready} + players + QList<ServerEvent> {ready}});
        break;
    }
    QCOMPARE(game.world.containerSession.get()->looksAnswered, told + 1);
    QCOMPARE(game.isNews(QStringLiteral("The client's look.")), false);
    QCOMPARE(game.isNews(QStringLiteral("The player's look.")), true);
}

QTEST_GUILESS_MAIN(TestOwnAnswers)
#include "TestOwnAnswers.moc"
