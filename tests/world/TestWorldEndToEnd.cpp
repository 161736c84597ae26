// One recorded in-game session, end to end: a scripted server on loopback sends it over a
// real WebSocket, the connection normalises and parses it, the sign-in flow's place is
// taken by a stand-in that is already in the game, and the world model applies each
// message as one batch.
#include "connection/ConnectionState.h"
#include "connection/MUDConnection.h"
#include "core/FakeClock.h"
#include "core/Resources.h"
#include "support/ScriptedServer.h"
#include "support/TempSettings.h"
#include "world/RecordedSession.h"
#include "world/WorldState.h"
#include "world/WorldWiring.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTest>

namespace {

// Stands in for the sign-in flow once the player is in the game: it lets every message
// through and remembers what it saw.
class InGameInterceptor final : public QObject, public ServerPromptInterceptor {
public:
    void intercept(const QString& rawText) override { seen << rawText; }
    AuthPhase authPhase() const override { return AuthPhase::inGame; }
    QStringList seen;
};

QString logLine(const OutputEntry& entry)
{
    static const QStringList kinds {"communication", "roomDescription", "echo", "paged", "plain"};
    QString kind = kinds.at(static_cast<int>(entry.type.kind));
    if (!entry.type.channel.isEmpty())
        kind += QLatin1Char('(') + entry.type.channel + QLatin1Char(')');
    return kind + QStringLiteral(": ") + entry.html;
}

} // namespace

class TestWorldEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("larkspire.auth.info=false")); }

    void aRecordedSessionEndsInTheExpectedWorld()
    {
        const QList<recordedsession::Message> session = recordedsession::load();
        QVERIFY2(session.size() > 30, qPrintable(recordedsession::path()));

        ScriptedServer server;
        QVERIFY(server.listen());
        TempSettings settings;
        FakeScheduler scheduler;
        ConnectionState state(settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        MUDConnection connection(state, scheduler);
        InGameInterceptor interceptor;
        connection.addInterceptor(&interceptor);

        WorldState world(scheduler, settings.settings());
        for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
            const std::optional<QByteArray> zone = resources::read(QFileInfo(path).completeBaseName(), "zon");
            QVERIFY(zone);
            QCOMPARE(world.loadZone(QString::fromUtf8(*zone)), std::nullopt);
        }
        connectWorld(connection, world);

        server.greetWith({ScriptedMessage::text(session.first().text)});
        connection.connect();
        QTRY_COMPARE(interceptor.seen.size(), 1);
        QCOMPARE(state.status(), ConnectionStatus::connected);
        for (qsizetype i = 1; i < session.size(); ++i)
            QVERIFY(server.sendText(session.at(i).text, session.at(i).fragmentBytes));
        QTRY_COMPARE_WITH_TIMEOUT(interceptor.seen.size(), session.size(), 15000);

        // The stand-in saw every message whole and raw, fragments joined.
        QStringList sent;
        for (const recordedsession::Message& message : session)
            sent << message.text;
        QCOMPARE(interceptor.seen, sent);

        // The room: walked from the temple through the square into the market.
        QCOMPARE(world.currentRoomTitle.get(), QStringLiteral("Oskvale Market"));
        QCOMPARE(world.currentRoomKey(), QStringLiteral("market@oskvale"));
        QCOMPARE(world.currentZoneId.get(), QStringLiteral("oskvale"));
        QCOMPARE(world.currentExits.get(), (QList<Direction> {Direction::west, Direction::east}));
        QCOMPARE(world.currentRoomDescription.get(),
                 QStringLiteral("Stalls under striped awnings sell bread, candles and rope."));
        QSet<QString> visited {"oskvale:temple", "oskvale:square", "oskvale:market"};
        QCOMPARE(world.visitedRooms.get(), visited);
        QVERIFY(world.otherPlayers->isEmpty()); // Mara stayed in the square
        QCOMPARE(world.currentRoomActions()->npcs.first().keyword, QStringLiteral("rat"));
        QCOMPARE(world.playerRace.get(), QStringLiteral("elf"));
        QCOMPARE(world.playerLevel.get(), 4);
        QCOMPARE(world.worldTime.get(), std::optional<WorldTime>(WorldTime {6, QStringLiteral("clear")}));

        // Vitals: the last prompt; the bite in combat showed as a number over the player.
        QCOMPARE(world.hp.get(), 75);
        QCOMPARE(world.maxHp.get(), 120);
        QCOMPARE(world.ep.get(), 80);
        QCOMPARE(world.mp.get(), 30);
        QCOMPARE(world.maxMp.get(), 45);
        // (number 1 was the player's slash on the rat, from the hit frame)
        QCOMPARE(world.lastDamageNumber.get(), std::optional<DamageNumberEvent>(DamageNumberEvent {"__player__", 20, 2}));

        // Combat ended with the rat's death, and the experience was counted.
        QVERIFY(!world.combatState->isInCombat);
        QCOMPARE(world.lastNPCKill->value().keyword, QStringLiteral("rat"));
        QCOMPARE(world.lastXPGain.get(), std::optional<XPGainEvent>(XPGainEvent {1250, 1}));

        // The inventory frame came in two messages.
        QVERIFY(world.characterInventory->has_value());
        QStringList items;
        for (const InventoryItem& item : world.characterInventory.get()->items)
            items << item.keyword.value_or(QString());
        QCOMPARE(items, (QStringList {"key", "bread"}));

        // The last speech bubble: Bob has no figure in the market, so it is the player's.
        QCOMPARE(world.lastChatBubble->value().targetId, QStringLiteral("__player__"));
        QCOMPARE(world.lastChatBubble->value().text, QStringLiteral("Rat for sale!"));

        // Tells went to their thread, guild chat to the guild.
        QCOMPARE(world.tellThreads->keys(), QStringList {"bob"});
        QStringList tells;
        for (const TellMessage& message : world.tellThreads->value("bob"))
            tells << (message.direction == TellMessage::Direction::incoming ? "in: " : "out: ") + message.text;
        QCOMPARE(tells, (QStringList {"in: meet me at the gate", "out: on my way"}));
        QCOMPARE(world.tellUnread->value("bob"), 1);
        QCOMPARE(world.guildState->value().name, QStringLiteral("Wolves"));
        QCOMPARE(world.guildChat->size(), 1);
        QCOMPARE(world.guildChat->first().kind.text, QStringLiteral("Rats in the market & hungry"));

        QStringList log;
        for (const OutputEntry& entry : world.outputLog.get())
            log << logLine(entry);
        const QStringList expected {
            "roomDescription: Pale light falls through tall windows onto a worn stone floor.",
            "echo: say hello",
            "communication(say_self): You say, 'hello'",
            "communication(ask_other): A calm priest asks, 'Have you come to pray?'",
            "echo: south",
            "roomDescription: Cobbles ring a mossy <span class='cb'>fountain</span>. Lanes lead off in every direction.",
            // The log keeps the server's escape; the renderer decodes it on screen.
            "communication(say_other): Mara says, '{cy}Well met &amp; good morning!{/}'",
            "communication(ask_self): You ask, 'Is the market open?'",
            "communication(whisper): Mara whispers to you, 'Mind the rats.'",
            "communication(tell_other): Bob tells you 'meet me at the {cmd:look%20gate}gate{/cmd}'",
            "communication(tell_self): You tell Bob 'on my way'",
            "echo: east",
            "roomDescription: Stalls under striped awnings sell bread, candles and rope.",
            "plain: A brown {cmd:look%20rat}rat{/cmd} sniffs at the stalls.",
            "plain: A rusty key lies here.",
            "echo: kill rat",
            // A message with a data frame is parsed as it came, without normalising.
            "plain: <span class='hit_opponent'>You <span class='cr'>slash</span> a brown rat.</span><br>",
            "plain: You miss a brown rat.",
            "plain: Your blow glances off a brown rat.",
            "plain: A brown rat dodges your blow.",
            "plain: A brown rat bites you.",
            "plain: A brown rat misses you.",
            "plain: A brown rat nibbles your boot harmlessly.",
            "plain: You block a brown rat's bite.",
            "plain: Your spark burns a brown rat.",
            "plain: A brown rat is dead! R.I.P.",
            "plain: You receive 1,250 experience points.",
            "communication(shout_self): You shout, 'Rat for sale!'",
            "communication(shout_other): Bob shouts, 'Coming!'",
            "echo: get key",
            "plain: You get a rusty key.",
            "paged: HELP TOPICS<br>  look   say   tell<br>  north  south<br>",
        };
        QCOMPARE(log, expected);
    }
};

QTEST_GUILESS_MAIN(TestWorldEndToEnd)
#include "TestWorldEndToEnd.moc"
