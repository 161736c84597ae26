/*
 * Checks that a request a view sends on its own is logged but not read out, while a line the
 * player sends is read out. Game wires a WorldState to a CommandProcessor over a
 * RecordingTransport, so each sent line lands in wire.sent, and answer() feeds the server's side
 * back in. Each case builds a view or runs an action, compares what went out, replays the answers,
 * then reads each log entry's news flag through isNews() and news().
 */
#include "world/DispatchFixture.h"

#include "ui/maps/TilemapView.h"
#include "ui/sheets/ContainerStowPicker.h"
#include "ui/social/BlockedListSheet.h"
#include "ui/social/GiveItemRow.h"
#include "ui/social/GiveItemSheet.h"
#include "ui/social/GuildNoGuildView.h"
#include "ui/social/GuildPanel.h"
#include "ui/social/PlayerActions.h"
#include "support/RecordingTransport.h"
#include "world/CommandProcessor.h"

#include <QTest>

#include <memory>

using namespace dispatchtest;

Q_DECLARE_METATYPE(QList<ServerEvent>)

namespace {

// The world model with the command processor as the game wires them: the model's own
// hook and every view's sender are the player's line, the path the views share.
struct Game {
    FakeScheduler scheduler;
    TempSettings settings;
    // Declared after scheduler and settings because members are built in order and world is built
    // from both.
    WorldState world {scheduler, settings.settings()};
    RecordingTransport wire;
    // Built after wire and world, which it is given by address, so both exist before it does.
    CommandProcessor commands {&wire, &world, nullptr};

    Game() { world.setSendCommand(commands.playerSender()); }

    // The server answers `line` in turn: its echo, the answer, a prompt.
    void answer(const QString& line, const QList<ServerEvent>& events)
    {
        // The three handle calls are separate batches in wire order: the echo first, the prompt
        // last, the answer between them.
        world.handle({echo(line)});
        world.handle(events);
        world.handle({prompt(90, 120)});
    }
    // Whether the log line holding `words` is read out as news; absent when no line holds them.
    std::optional<bool> isNews(const QString& words) const
    {
        // The first entry whose html holds the words decides, and the match is by substring, so
        // the words must pick out one line in the log.
        for (const OutputEntry& entry : world.outputLog.get()) {
            if (entry.html.contains(words))
                return entry.news;
        }
        // Kept apart from false so that a test expecting optional(false) still fails when the line
        // never reached the log.
        return std::nullopt;
    }
    // The log's lines read out as news.
    QStringList news() const
    {
        QStringList lines;
        // Collects the html of every flagged entry in log order; an empty list means nothing was
        // read out.
        for (const OutputEntry& entry : world.outputLog.get()) {
            if (entry.news)
                lines << entry.html;
        }
        return lines;
    }
};

// One value per data row of aViewComingOnScreenAsksQuietly; makeView turns each into its widget.
enum class ShownView { giveSheet, stowPicker, guildPanel, blockedList, tileMap };

// The widget is built over game's world and scheduler, so game must outlive it; in the test shown
// is declared after game and so is destroyed first.
std::unique_ptr<QWidget> makeView(ShownView kind, Game& game)
{
    switch (kind) {
    case ShownView::giveSheet:
        return std::make_unique<GiveItemSheet>(game.world, QStringLiteral("Mara"), QStringLiteral("mara"));
    case ShownView::stowPicker:
        return std::make_unique<ContainerStowPicker>(game.world, QStringLiteral("chest"),
                                                     QStringLiteral("an offering chest"), nullptr, game.scheduler);
    case ShownView::guildPanel:
        return std::make_unique<GuildPanel>(game.world, game.commands.playerSender(), nullptr, game.scheduler);
    case ShownView::blockedList:
        return std::make_unique<BlockedListSheet>(game.world, game.commands.playerSender());
    case ShownView::tileMap:
        return std::make_unique<TilemapView>(&game.world, TilemapView::sendThrough(&game.world), game.scheduler);
    }
    return nullptr;
}

enum class Refresh { guildAccept, befriend };

// The player's action whose panel then asks again for what it shows.
void act(Refresh kind, Game& game)
{
    switch (kind) {
    case Refresh::guildAccept: {
        // A local view: acceptInvitation sends through the player's sender, and the test expects
        // "guild accept" followed by "guild" before the view goes out of scope.
        GuildNoGuildView view(game.world, game.commands.playerSender());
        view.acceptInvitation();
        break;
    }
    case Refresh::befriend:
        // For this Mara the test expects "friend mara" and then "friend list" on the wire.
        PlayerActions::befriend(ScenePC {QStringLiteral("7"), QStringLiteral("Mara"), std::nullopt}, &game.world,
                                game.commands.playerSender());
        break;
    }
}

} // namespace

// What a sheet, panel or card sends by itself (as it comes on screen, or to show afresh
// what the player's action changed) is the client's own line: its echo and answer show
// in the log but are not read out. What the player's press sends stays the player's.
class TestOwnRequestsOfViews final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aViewComingOnScreenAsksQuietly_data();
    void aViewComingOnScreenAsksQuietly();
    void aPanelsRefreshAfterThePlayersLineIsQuiet_data();
    void aPanelsRefreshAfterThePlayersLineIsQuiet();
    void theGiveSheetsGiveIsThePlayers();
};

// Each row names the view, the one line it must send when shown, the server's answer to it, and
// words found only in that answer.
void TestOwnRequestsOfViews::aViewComingOnScreenAsksQuietly_data()
{
    QTest::addColumn<ShownView>("view");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<ServerEvent>>("answer");
    QTest::addColumn<QString>("words");

    // Shared by the give sheet and the stow picker, since both are expected to ask for
    // "inventory".
    const ServerEvent carrying = plain(QStringLiteral("You are carrying: a loaf of bread [2]"));
    QTest::addRow("the give sheet") << ShownView::giveSheet << "inventory"
                                    << QList<ServerEvent> {InventoryEvent {inventory({"bread"})}, carrying}
                                    << "You are carrying";
    QTest::addRow("the chest's stow picker") << ShownView::stowPicker << "inventory"
                                             << QList<ServerEvent> {InventoryEvent {inventory({"bread"})}, carrying}
                                             << "You are carrying";
    QTest::addRow("the guild panel")
        << ShownView::guildPanel << "guild"
        << QList<ServerEvent> {GuildEvent {guildFrame(QStringLiteral("Lantern Keepers"))},
                               plain(QStringLiteral("The Lantern Keepers: 3 members, 2 online."))}
        << "The Lantern Keepers";
    QTest::addRow("the blocked list")
        << ShownView::blockedList << "block list"
        << QList<ServerEvent> {BlocksEvent {BlockList {}}, plain(QStringLiteral("Your block list is as you left it."))}
        << "Your block list";
    // The tile map's answer is a plain line only, with no structured event alongside it.
    QTest::addRow("the tile map") << ShownView::tileMap << "tmove start"
                                  << QList<ServerEvent> {plain(QStringLiteral("You step onto the board."))}
                                  << "You step onto the board.";
}

void TestOwnRequestsOfViews::aViewComingOnScreenAsksQuietly()
{
    QFETCH(ShownView, view);
    QFETCH(QString, line);
    QFETCH(QList<ServerEvent>, answer);
    QFETCH(QString, words);
    Game game;
    const std::unique_ptr<QWidget> shown = makeView(view, game);
    shown->resize(480, 640);
    // Showing the widget is what sends the request; the list compare fails if it sends nothing or
    // a second line.
    shown->show();
    QCOMPARE(game.wire.sent, QStringList {line});
    // Answered under the same line, so the log can tie the echo and the answer to the view's
    // request.
    game.answer(line, answer);
    // In the log, and nothing of it (echo, answer) read out.
    QCOMPARE(game.isNews(words), std::optional(false));
    QCOMPARE(game.news(), QStringList {});

    // The player asking the same afterwards hears the answer.
    game.commands.send(line);
    game.answer(line, {plain(QStringLiteral("Asked again."))});
    // Joined with '|' so the failure message prints every line that was read out.
    QVERIFY2(game.news().join(QLatin1Char('|')).contains(QStringLiteral("Asked again.")),
             qPrintable(game.news().join(QLatin1Char('|'))));
}

void TestOwnRequestsOfViews::aPanelsRefreshAfterThePlayersLineIsQuiet_data()
{
    // lines lists the player's line first and the panel's refresh second, in the order they must
    // be sent.
    QTest::addColumn<Refresh>("action");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("playersWords");
    QTest::addColumn<QList<ServerEvent>>("refreshed");
    QTest::addColumn<QString>("refreshWords");

    QTest::addRow("joining a guild") << Refresh::guildAccept << QStringList {"guild accept", "guild"}
                                     << "You join the Lantern Keepers."
                                     << QList<ServerEvent> {GuildEvent {guildFrame(QStringLiteral("Lantern Keepers"))},
                                                            plain(QStringLiteral("The Lantern Keepers: 4 members."))}
                                     << "The Lantern Keepers: 4 members.";
    QTest::addRow("befriending from a chip")
        << Refresh::befriend << QStringList {"friend mara", "friend list"} << "You ask Mara to be your friend."
        << QList<ServerEvent> {roster({}), plain(QStringLiteral("You look over your friends and requests."))}
        << "You look over your friends";
}

void TestOwnRequestsOfViews::aPanelsRefreshAfterThePlayersLineIsQuiet()
{
    QFETCH(Refresh, action);
    QFETCH(QStringList, lines);
    QFETCH(QString, playersWords);
    QFETCH(QList<ServerEvent>, refreshed);
    QFETCH(QString, refreshWords);
    Game game;
    game.world.blockedPlayers = QStringList {};
    act(action, game);
    QCOMPARE(game.wire.sent, lines);
    // Replayed in the order sent: the player's line gets a plain answer, and the refresh gets the
    // structured events.
    game.answer(lines.at(0), {plain(playersWords)});
    game.answer(lines.at(1), refreshed);
    // The refresh's answer is logged but quiet, while the player's answer in the same exchange is
    // still read out.
    QCOMPARE(game.isNews(refreshWords), std::optional(false));
    QCOMPARE(game.isNews(playersWords), std::optional(true));

}

// Choosing a row is the player's: the give and its answer are read out.
void TestOwnRequestsOfViews::theGiveSheetsGiveIsThePlayers()
{
    Game game;
    CharacterInventory bread = inventory({"bread"});
    bread.items.first().type = QStringLiteral("obj");
    GiveItemSheet sheet(game.world, QStringLiteral("Mara"), QStringLiteral("mara"));
    sheet.resize(480, 640);
    // Showing the sheet sends "inventory" by itself, and the next call answers that request.
    sheet.show();
    game.answer(QStringLiteral("inventory"),
                {InventoryEvent {bread}, plain(QStringLiteral("You are carrying: bread"))});
    // The one bread item yields the row the test presses.
    auto* row = sheet.findChild<GiveItemRow*>();
    QVERIFY(row);
    // The click is the player's: the line joins the item's word with the target "mara" passed to
    // the sheet.
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(game.wire.sent.constLast(), QStringLiteral("give bread mara"));
    game.answer(game.wire.sent.constLast(), {plain(QStringLiteral("You give a loaf of bread to Mara."))});
    QCOMPARE(game.isNews(QStringLiteral("You give a loaf")), std::optional(true));
    // The earlier inventory answer stays quiet even after the player's give has gone out.
    QCOMPARE(game.isNews(QStringLiteral("You are carrying")), std::optional(false));
}

QTEST_MAIN(TestOwnRequestsOfViews)
#include "TestOwnRequestsOfViews.moc"
