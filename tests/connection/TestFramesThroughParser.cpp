// Every frame name, embedded in a message, reaches the parser's output as its event case
// carrying the decoded record.
#include "connection/HTMLResponseParser.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Builds a default record, encodes it with the record's own toJson and writes compact JSON text.
// Each row's body therefore follows the record's fields with no hand-kept copy.
template <typename Record>
QByteArray encodedDefault()
{
    return QJsonDocument(Record {}.toJson()).toJson(QJsonDocument::Compact);
}

// A payload that decodes into Record: its default value encoded back to JSON.
template <typename Record>
void addRow(const char* frame, ServerEvent::Kind kind)
{
    // The kind goes into the row as an int, which QTest can store without registering the enum.
    // The row is named after the frame.
    QTest::addRow("%s", frame) << QString::fromLatin1(frame) << int(kind) << encodedDefault<Record>();
}
} // namespace

// Sends each frame name, wrapped in a data element, through a fresh parser. It checks that exactly
// one event comes out and that it is of the matching frame kind.
class TestFramesThroughParser final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFrameYieldsItsCase_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("json");
        using K = ServerEvent::Kind;
        addRow<RoomActions>("$roomactions", K::roomActions);
        addRow<CharacterInventory>("$inventory", K::inventory);
        addRow<CharacterEquipment>("$equipment", K::equipment);
        addRow<CharacterScore>("$score", K::score);
        addRow<CharacterSkills>("$skills", K::skills);
        addRow<CharacterProgress>("$progress", K::progress);
        addRow<LevelUpData>("$levelup", K::levelUp);
        addRow<CharacterAchievements>("$achievements", K::achievements);
        addRow<CharacterQuests>("$quests", K::quests);
        addRow<DailyObjective>("$daily", K::daily);
        // The tutorial step is never encoded: written by hand.
        QTest::addRow("$tutorial") << QStringLiteral("$tutorial") << int(K::tutorial)
                                   << QByteArray(R"({"step":"move","index":1,"count":5,"instruction":"Walk north","done":false})");
        addRow<CharacterPresence>("$presence", K::presence);
        addRow<FriendRoster>("$friends", K::friends);
        addRow<FriendOnline>("$friend", K::friendOnline);
        addRow<BlockList>("$blocks", K::blocks);
        addRow<MailBox>("$mail", K::mail);
        addRow<GuildState>("$guild", K::guild);
        addRow<GtellFrame>("$gtell", K::gtell);
        addRow<GroupState>("$group", K::group);
        addRow<CombatHit>("$combat", K::combatHit);
        addRow<ActionFail>("$actionfail", K::actionFail);
        addRow<TilemapState>("$tilemap", K::tilemap);
        addRow<WorldTime>("$worldtime", K::worldTime);
        addRow<BankState>("$bankstate", K::bankState);
        addRow<CraftState>("$craft", K::craft);
        addRow<ContainerFrame>("$container", K::container);
    }

    void everyFrameYieldsItsCase()
    {
        QFETCH(QString, frame);
        QFETCH(int, kind);
        QFETCH(QByteArray, json);
        HTMLResponseParser parser;
        // The type attribute uses double quotes, and the JSON goes in as it stands, with raw
        // double quotes inside the element.
        const QString message = QStringLiteral("<data type=\"%1\">%2</data>").arg(frame, QString::fromUtf8(json));
        const QList<ServerEvent> events = parser.parse(message);
        // A single event also means the removed frame left no plain-text event behind.
        QCOMPARE(events.size(), 1);
        QCOMPARE(int(events.first().kind()), kind);
        QVERIFY(ServerEvent::isFrameKind(events.first().kind()));
    }

    void decodedRecordIsCarried()
    {
        HTMLResponseParser parser;
        // The type is in single quotes and the JSON quotes are written as entities. The parser
        // decodes these before reading the JSON.
        const QList<ServerEvent> events = parser.parse(QStringLiteral(
            "<data type='$worldtime'>{&quot;hour&quot;:7,&quot;weather&quot;:&quot;rain&quot;}</data>"));
        QCOMPARE(events.size(), 1);
        // get with the record type returns the WorldTimeEvent, whose record field holds the
        // decoded values.
        const WorldTime& time = events.first().get<WorldTimeEvent>().record;
        QCOMPARE(time.hour, 7);
        QCOMPARE(time.weather, QStringLiteral("rain"));
    }
};

// The guiless main creates a core application without a GUI and runs the slots.
QTEST_GUILESS_MAIN(TestFramesThroughParser)
#include "TestFramesThroughParser.moc"
