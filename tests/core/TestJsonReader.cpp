/*
 * Exercises JsonReader and JsonWriter through two small records. Their fromJson reads every field
 * and checks ok() once at the end, so any failed read turns the whole record into nullopt. The
 * decode rows cover which JSON types and shapes each reader call accepts. The other slots check
 * decoded values and defaults, non-object input, which error is kept, and that the writer omits
 * absent optionals.
 */
#include "core/JsonReader.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// A list element for Record::items: name is required, and count falls back to 1 when absent.
struct Item {
    QString name;
    qint64 count = 0;
    static std::optional<Item> fromJson(const QJsonValue& value)
    {
        JsonReader r(value);
        Item item;
        item.name = r.string(QStringLiteral("name"));
        item.count = r.optInteger(QStringLiteral("count")).value_or(1);
        // Reads every field before checking ok(), so a failed read is recorded and later reads
        // still run.
        return r.ok() ? std::optional(item) : std::nullopt;
    }
    // count is written even when it is 1, so an encoded Item always carries both keys.
    QJsonObject toJson() const { return JsonWriter().set(QStringLiteral("name"), name).set(QStringLiteral("count"), count).object(); }
    friend bool operator==(const Item&, const Item&) = default;
};

// The record under test: required, optional, defaulted, renamed and nested fields.
struct Record {
    QString name;
    qint64 level = 0;
    double ratio = 0;
    bool online = false;
    std::optional<QString> title;
    qint64 fee = 5;
    qint64 hpPercent = 0; // key "hp_pct"
    QList<Item> items;
    // tags and title accept absence or null, but one non-string in tags fails the record.
    std::optional<QList<QString>> tags;

    static std::optional<Record> fromJson(const QJsonValue& value)
    {
        JsonReader r(value);
        Record rec;
        rec.name = r.string(QStringLiteral("name"));
        rec.level = r.integer(QStringLiteral("level"));
        rec.ratio = r.number(QStringLiteral("ratio"));
        rec.online = r.boolean(QStringLiteral("online"));
        rec.title = r.optString(QStringLiteral("title"));
        // fee keeps 5 when the key is missing.
        rec.fee = r.optInteger(QStringLiteral("fee")).value_or(5);
        // Only the key hp_pct is read, so a payload using hpPercent leaves this required field
        // missing.
        rec.hpPercent = r.integer(QStringLiteral("hp_pct"));
        // Each element goes through Item::fromJson, and one failing element fails the whole
        // record.
        rec.items = r.list<Item>(QStringLiteral("items"));
        rec.tags = r.optStringList(QStringLiteral("tags"));
        return r.ok() ? std::optional(rec) : std::nullopt;
    }
};

QJsonObject parse(const QByteArray& text)
{
    // QJsonDocument::object() yields an empty object when the text is not a JSON object, so such
    // rows fail as missing required keys.
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestJsonReader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // Holds every required field with a valid value, and with() wraps it in braces after the
        // extra keys, so each with row changes only what it appends.
        const QByteArray base = R"("name":"Ann","level":3,"ratio":0.5,"online":true,"hp_pct":80,"items":[{"name":"torch"}])";
        auto with = [&](const QByteArray& extra) { return "{" + base + extra + "}"; };
        QTest::addRow("minimal") << with("") << true;
        QTest::addRow("unknown key ignored") << with(R"(,"colour":"red")") << true;
        QTest::addRow("null optional") << with(R"(,"title":null,"tags":null)") << true;
        // A whole number written as 3.0 passes as an integer while 3.5 does not, and ratio accepts
        // the integer 1.
        QTest::addRow("integer written 5.0") << QByteArray(R"({"name":"Ann","level":3.0,"ratio":1,"online":false,"hp_pct":80,"items":[]})") << true;
        QTest::addRow("integer written 5.5") << QByteArray(R"({"name":"Ann","level":3.5,"ratio":1,"online":false,"hp_pct":80,"items":[]})") << false;
        QTest::addRow("number as string") << QByteArray(R"({"name":"Ann","level":"3","ratio":1,"online":false,"hp_pct":80,"items":[]})") << false;
        QTest::addRow("bool as 1") << QByteArray(R"({"name":"Ann","level":3,"ratio":1,"online":1,"hp_pct":80,"items":[]})") << false;
        QTest::addRow("string as number") << QByteArray(R"({"name":7,"level":3,"ratio":1,"online":true,"hp_pct":80,"items":[]})") << false;
        QTest::addRow("missing required") << QByteArray(R"({"name":"Ann","ratio":1,"online":true,"hp_pct":80,"items":[]})") << false;
        QTest::addRow("null required") << QByteArray(R"({"name":null,"level":3,"ratio":1,"online":true,"hp_pct":80,"items":[]})") << false;
        QTest::addRow("original key instead of renamed") << QByteArray(R"({"name":"Ann","level":3,"ratio":1,"online":true,"hpPercent":80,"items":[]})") << false;
        QTest::addRow("wrong optional type") << with(R"(,"title":5)") << false;
        QTest::addRow("one bad list element") << QByteArray(R"({"name":"Ann","level":3,"ratio":1,"online":true,"hp_pct":80,"items":[{"name":"a"},{"count":2}]})") << false;
        QTest::addRow("bad string list element") << with(R"(,"tags":["a",1])") << false;
        // 1e30 lies outside the qint64 range, so integer() refuses it.
        QTest::addRow("integer overflow") << QByteArray(R"({"name":"Ann","level":1e30,"ratio":1,"online":true,"hp_pct":80,"items":[]})") << false;
        // Keys match exactly, so Name does not satisfy name.
        QTest::addRow("case-sensitive keys") << QByteArray(R"({"Name":"Ann","level":3,"ratio":1,"online":true,"hp_pct":80,"items":[]})") << false;
    }

    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(Record::fromJson(parse(json)).has_value(), accepted);
    }

    void defaultsAndValues()
    {
        // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so the
        // exact comparison below shows that integer() keeps all 64 bits.
        const auto rec = Record::fromJson(parse(R"({"name":"Ann","level":9007199254740993,"ratio":2,"online":true,"hp_pct":80,"items":[{"name":"torch"},{"name":"rope","count":3}]})"));
        QVERIFY(rec);
        QCOMPARE(rec->level, Q_INT64_C(9007199254740993));
        QCOMPARE(rec->ratio, 2.0);
        QCOMPARE(rec->fee, 5);
        QVERIFY(!rec->title);
        // torch has no count and gets 1, while rope keeps 3.
        QCOMPARE(rec->items, (QList<Item> {{QStringLiteral("torch"), 1}, {QStringLiteral("rope"), 3}}));
    }

    void nonObjectFails()
    {
        QVERIFY(!Item::fromJson(QJsonValue(5)));
        QVERIFY(!Item::fromJson(QJsonArray {}));
        // parseObject rejects text that parses to an array and text cut short, and accepts an
        // object.
        QVERIFY(!json::parseObject("[1,2]"));
        QVERIFY(!json::parseObject("{\"a\":"));
        QVERIFY(json::parseObject("{\"a\":1}"));
    }

    void firstErrorIsKept()
    {
        JsonReader r(parse(R"({"a":"x"})"));
        // Both reads fail, the first on type and the second on a missing key, and error() reports
        // only the first.
        r.integer(QStringLiteral("a"));
        r.string(QStringLiteral("b"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error(), QStringLiteral("\"a\" is not an integer"));
    }

    void writerLeavesAbsentOptionalsOut()
    {
        const std::optional<QString> none;
        // setOptional writes a present value and skips an empty one, so title is absent and level
        // holds 4.
        const std::optional<qint64> some = 4;
        const QJsonObject o = JsonWriter()
                                  .set(QStringLiteral("name"), QStringLiteral("Ann"))
                                  .setOptional(QStringLiteral("title"), none)
                                  .setOptional(QStringLiteral("level"), some)
                                  .setList(QStringLiteral("items"), QList<Item> {{QStringLiteral("a"), 2}})
                                  .object();
        QVERIFY(!o.contains(QStringLiteral("title")));
        QCOMPARE(o.value(QStringLiteral("level")).toInteger(), 4);
        // setList writes each Item through toJson, and decoding the first array element gives back
        // an equal Item.
        QCOMPARE(Item::fromJson(o.value(QStringLiteral("items")).toArray().first()), std::optional(Item {QStringLiteral("a"), 2}));
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "TestJsonReader.moc"
