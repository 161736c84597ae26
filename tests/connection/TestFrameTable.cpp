/*
 * Checks the standard frame table and the ServerEvent type it feeds. Each frame name must map,
 * spelled exactly, to its own frame kind, and the event must report its kind and hand back the
 * record it holds. WorldTime must decode from JSON and encode to it under strict key and type
 * rules. The worldTime cases are data-driven: worldTime_data adds rows of JSON text and an
 * optional expected record, and worldTime runs each row through
 * HTMLResponseParser::decodeFrameBody.
 */
#include "EventText.h"

#include "connection/FrameTable.h"
#include "connection/HTMLResponseParser.h"
#include "connection/ServerEvent.h"
#include "connection/WorldTime.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

// The optional record must be registered as a metatype before QTest::addColumn and QFETCH can hold
// it in a data column.
Q_DECLARE_METATYPE(std::optional<WorldTime>)

class TestFrameTable final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standardTable();
    void eventCases();
    void worldTime_data();
    void worldTime();
    void worldTimeEncodes();
};

// Test bodies follow the class: moc cannot read raw string literals.

void TestFrameTable::standardTable()
{
    // Pairs each of the 26 frame names with the kind it must produce. The loop looks each one up
    // and collects the kinds to show they all differ.
    const QList<std::pair<QString, ServerEvent::Kind>> expected {
        { "$roomactions", ServerEvent::Kind::roomActions }, { "$inventory", ServerEvent::Kind::inventory },
        { "$equipment", ServerEvent::Kind::equipment }, { "$score", ServerEvent::Kind::score },
        { "$skills", ServerEvent::Kind::skills }, { "$progress", ServerEvent::Kind::progress },
        { "$levelup", ServerEvent::Kind::levelUp }, { "$achievements", ServerEvent::Kind::achievements },
        { "$quests", ServerEvent::Kind::quests }, { "$daily", ServerEvent::Kind::daily },
        { "$tutorial", ServerEvent::Kind::tutorial }, { "$presence", ServerEvent::Kind::presence },
        { "$friends", ServerEvent::Kind::friends }, { "$friend", ServerEvent::Kind::friendOnline },
        { "$blocks", ServerEvent::Kind::blocks }, { "$mail", ServerEvent::Kind::mail },
        { "$guild", ServerEvent::Kind::guild }, { "$gtell", ServerEvent::Kind::gtell },
        { "$group", ServerEvent::Kind::group }, { "$combat", ServerEvent::Kind::combatHit },
        { "$actionfail", ServerEvent::Kind::actionFail }, { "$tilemap", ServerEvent::Kind::tilemap },
        { "$worldtime", ServerEvent::Kind::worldTime }, { "$bankstate", ServerEvent::Kind::bankState },
        { "$craft", ServerEvent::Kind::craft }, { "$container", ServerEvent::Kind::container },
    };
    const FrameTable& table = FrameTable::standard();
    // The table has 26 entries, all 26 names are found and they give 26 distinct kinds, so the
    // table can hold no entry outside this list.
    QCOMPARE(table.entries().size(), 26);
    QSet<ServerEvent::Kind> kinds;
    for (const auto& [name, kind] : expected) {
        const FrameTable::Entry* entry = table.find(name);
        QVERIFY2(entry, qPrintable(name));
        QCOMPARE(entry->kind, kind);
        QVERIFY(ServerEvent::isFrameKind(kind));
        kinds.insert(kind);
    }
    // If two names shared one kind, the set would come out smaller than 26.
    QCOMPARE(kinds.size(), 26);
    // Names are compared exactly.
    QVERIFY(!table.find(u"$SCORE"));
    // Lookup neither adds a leading dollar sign nor trims a trailing blank, as this check and the
    // next one show.
    QVERIFY(!table.find(u"score"));
    QVERIFY(!table.find(u"$score "));
}

void TestFrameTable::eventCases()
{
    // The payload variant has 37 alternatives, 26 of which are frame kinds, counted below. A new
    // event case changes this count, so both numbers have to change along with the variant.
    QCOMPARE(std::variant_size_v<ServerEvent::Payload>, size_t(37));
    int frameKinds = 0;
    // Casts every integer from 0 to kKindCount - 1 back to a kind, so this count relies on kinds
    // being numbered from zero without gaps.
    for (int k = 0; k < ServerEvent::kKindCount; ++k)
        frameKinds += ServerEvent::isFrameKind(ServerEvent::Kind(k)) ? 1 : 0;
    QCOMPARE(frameKinds, 26);
    // combat and xpGain come from text lines, not frames. The frame carrying a hit is the separate
    // combatHit kind.
    QVERIFY(!ServerEvent::isFrameKind(ServerEvent::Kind::combat));
    QVERIFY(!ServerEvent::isFrameKind(ServerEvent::Kind::xpGain));
    QCOMPARE(ServerEvent::kindName(ServerEvent::Kind::friendOnline), QLatin1StringView("friendOnline"));
    QCOMPARE(ServerEvent::kindName(ServerEvent::Kind::plainText), QLatin1StringView("plainText"));

    // The record converts into a ServerEvent on construction, and kind() follows whichever record
    // the event holds.
    const ServerEvent event = CommunicationEvent { QStringLiteral("say_self"), QStringLiteral("hi") };
    QCOMPARE(event.kind(), ServerEvent::Kind::communication);
    QVERIFY(event.getIf<CommunicationEvent>());
    QVERIFY(!event.getIf<CombatEvent>());
    // get takes either the kind enumerator or the record type, and both reach the same record.
    QCOMPARE(event.get<ServerEvent::Kind::communication>().type, QStringLiteral("say_self"));
    const ServerEvent frame = WorldTimeEvent { WorldTime { 5, QStringLiteral("fog") } };
    QCOMPARE(frame.kind(), ServerEvent::Kind::worldTime);
    QCOMPARE(frame.get<WorldTimeEvent>().record.weather, QStringLiteral("fog"));

    // The standard table decodes through the records themselves.
    QString text = QStringLiteral(R"(<data type="$worldtime">{"hour":23,"weather":"clear","extra":[1]}</data>)");
    // The body carries an extra key, which the decoder ignores. describe renders the event as its
    // kind name with the hour and the quoted weather.
    QCOMPARE(eventtext::describe(HTMLResponseParser::extractDataFrames(text, true)), QStringList { R"(worldTime(23 "clear"))" });
    // The frame is cut out of the text in place. The message was nothing but the frame, so nothing
    // is left.
    QVERIFY(text.isEmpty());
}

void TestFrameTable::worldTime_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<std::optional<WorldTime>>("expected");
    // Each row pairs JSON text with the record it must decode to, or with an empty optional where
    // decoding must fail. WorldTime takes the hour first, then the weather.
    QTest::addRow("both keys") << R"({"hour":6,"weather":"rain"})" << std::optional<WorldTime>(WorldTime { 6, "rain" });
    // A float with no fractional part is accepted as the integer hour 6, while 6.5 further down is
    // rejected.
    QTest::addRow("whole float hour") << R"({"hour":6.0,"weather":""})" << std::optional<WorldTime>(WorldTime { 6, "" });
    QTest::addRow("unknown keys ignored") << R"({"hour":0,"weather":"x","moon":"full"})" << std::optional<WorldTime>(WorldTime { 0, "x" });
    QTest::addRow("missing hour") << R"({"weather":"rain"})" << std::optional<WorldTime>();
    QTest::addRow("missing weather") << R"({"hour":6})" << std::optional<WorldTime>();
    // Weather is required, so a null value fails the decode just as an absent key does.
    QTest::addRow("null weather") << R"({"hour":6,"weather":null})" << std::optional<WorldTime>();
    QTest::addRow("hour as text") << R"({"hour":"6","weather":"rain"})" << std::optional<WorldTime>();
    QTest::addRow("fractional hour") << R"({"hour":6.5,"weather":"rain"})" << std::optional<WorldTime>();
    QTest::addRow("weather as number") << R"({"hour":6,"weather":1})" << std::optional<WorldTime>();
    // Keys are matched with their case, so "Hour" leaves the hour absent.
    QTest::addRow("key case matters") << R"({"Hour":6,"weather":"rain"})" << std::optional<WorldTime>();
    // Only a JSON object decodes; an array holding the same values fails.
    QTest::addRow("array") << R"([6,"rain"])" << std::optional<WorldTime>();
}

void TestFrameTable::worldTime()
{
    QFETCH(QString, json);
    QFETCH(std::optional<WorldTime>, expected);
    // Comparing whole optionals makes a wrongly decoded record and an unexpected failure both show
    // up as a mismatch.
    QCOMPARE(HTMLResponseParser::decodeFrameBody<WorldTime>(json), expected);
}

void TestFrameTable::worldTimeEncodes()
{
    const WorldTime time { 18, QStringLiteral("snow") };
    const QJsonObject json = time.toJson();
    // keys() returns the keys sorted, so this checks that exactly these two keys are written.
    QCOMPARE(json.keys(), (QStringList { "hour", "weather" }));
    QCOMPARE(json.value(QStringLiteral("hour")), QJsonValue(18));
    // Encoding and then decoding gives back an equal record.
    QCOMPARE(WorldTime::fromJson(json), std::optional<WorldTime>(time));
}

QTEST_APPLESS_MAIN(TestFrameTable)
#include "TestFrameTable.moc"
