/*
 * Checks JSON decoding and encoding for the guild, guild chat and group records. decode_data adds
 * rows through the RecordTestKit helpers, each naming a record type, a case, a JSON text and
 * whether the decode should succeed. decode then gives checkDecodeRow a table from type name to
 * decoder, so every row reaches the decoder for its type. The remaining tests look at what absent
 * or null keys leave behind, which keys are written back, and how member identity and equality are
 * derived.
 */
#include "connection/GuildRecords.h"

#include "RecordTestKit.h"

#include <QTest>

class TestGuildRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        addDecodeColumns();
        // This type name selects the GuildState decoder that decode registers.
        const char* g = "GuildState";
        addDecodeRow(g, "members only", R"({"name":"Wardens","members":[]})", true);
        addDecodeRow(g, "full", R"({"name":"Wardens","rank":"officer","members":[{"name":"Ann","rank":"leader","online":true}],"invite":"Rovers","pending":["Bo"]})", true);
        // A null optional decodes like an absent one, and the unknown motto key is ignored.
        addDecodeRow(g, "null optionals, unknown key", R"({"name":"W","rank":null,"members":[],"invite":null,"pending":null,"motto":"m"})", true);
        // The members array is required even when it would be empty.
        addDecodeRow(g, "no members", R"({"name":"Wardens"})", false);
        // A guild member's online flag must be a JSON boolean, so 1 is rejected.
        addDecodeRow(g, "member online as 1", R"({"name":"W","members":[{"name":"Ann","rank":"member","online":1}]})", false);
        addDecodeRow(g, "member without rank", R"({"name":"W","members":[{"name":"Ann","online":true}]})", false);
        // Every pending entry must be a string; a single number fails the whole record.
        addDecodeRow(g, "pending with a number", R"({"name":"W","members":[],"pending":["Bo",1]})", false);
        addDecodeRow(g, "invite as bool", R"({"name":"W","members":[],"invite":true})", false);

        const char* t = "GtellFrame";
        addDecodeRow(t, "without replay", R"({"guild":"W","from":"Ann","text":"hi","ts":1700000000})", true);
        // ts takes any JSON number, including a fraction.
        addDecodeRow(t, "replay false, fractional ts", R"({"guild":"W","from":"Ann","text":"hi","ts":1.5,"replay":false})", true);
        addDecodeRow(t, "replay null, unknown key", R"({"guild":"W","from":"Ann","text":"hi","ts":1,"replay":null,"channel":2})", true);
        // When present, replay must be a boolean.
        addDecodeRow(t, "replay as 1", R"({"guild":"W","from":"Ann","text":"hi","ts":1,"replay":1})", false);
        addDecodeRow(t, "ts as string", R"({"guild":"W","from":"Ann","text":"hi","ts":"1"})", false);
        addDecodeRow(t, "no text", R"({"guild":"W","from":"Ann","ts":1})", false);

        const char* p = "GroupState";
        // ingroup is the only required key, and it must be a number, as the bool row shows.
        addDecodeRow(p, "ingroup only", R"({"ingroup":0})", true);
        addDecodeRow(p, "members null", R"({"ingroup":0,"leader":null,"you":null,"members":null})", true);
        // Group members use numbers for here, online and npc, unlike a guild member's boolean
        // online.
        addDecodeRow(p, "full", R"({"ingroup":1,"leader":"Ann","you":"Bo","members":[{"id":"m1","name":"Ann","level":5,"race":2,"hp_pct":80,"pos":8,"here":1,"online":1,"npc":0}]})", true);
        // Only the snake_case hp_pct key is read. hpPct is an unknown key and is ignored whatever
        // its value.
        addDecodeRow(p, "hpPct key ignored", R"({"ingroup":1,"members":[{"id":"","name":"Ann","hpPct":"anything"}]})", true);
        addDecodeRow(p, "no ingroup", R"({"members":[]})", false);
        addDecodeRow(p, "ingroup as bool", R"({"ingroup":true})", false);
        // A boolean here fails because group flags are numbers.
        addDecodeRow(p, "here as true", R"({"ingroup":1,"members":[{"id":"m1","name":"Ann","here":true}]})", false);
        addDecodeRow(p, "hp_pct as string", R"({"ingroup":1,"members":[{"id":"m1","name":"Ann","hp_pct":"80"}]})", false);
        // Every group member needs an id.
        addDecodeRow(p, "member without id", R"({"ingroup":1,"members":[{"name":"Ann"}]})", false);
        // members must be an array; an object fails.
        addDecodeRow(p, "members as object", R"({"ingroup":1,"members":{}})", false);
        addDecodeRow(p, "leader as number", R"({"ingroup":1,"leader":5})", false);
    }
    void decode()
    {
        // Pairs each type name used in decode_data with the decoder for that record.
        checkDecodeRow({
            {QStringLiteral("GuildState"), decoderOf<GuildState>()},
            {QStringLiteral("GtellFrame"), decoderOf<GtellFrame>()},
            {QStringLiteral("GroupState"), decoderOf<GroupState>()},
        });
    }

    void groupDefaults()
    {
        // decodeJson returns an optional record, which is empty when decoding fails.
        const auto only = decodeJson<GroupState>(R"({"ingroup":0})");
        const auto nullMembers = decodeJson<GroupState>(R"({"ingroup":0,"members":null})");
        QVERIFY(only && nullMembers);
        // An absent leader and an absent you stay empty, and members is an empty list.
        QVERIFY(!only->leader && !only->you);
        QVERIFY(only->members.isEmpty());
        // Null members and absent members produce equal records.
        QCOMPARE(*only, *nullMembers);
        // Always written, empty or not.
        QCOMPARE(only->toJson().value(QStringLiteral("members")), QJsonValue(QJsonArray()));

        const auto full = decodeJson<GroupState>(R"({"ingroup":1,"leader":"Ann","you":"Bo","members":[]})");
        QCOMPARE(full->leader, QStringLiteral("Ann"));
        QCOMPARE(full->you, QStringLiteral("Bo"));
    }

    void groupMemberKeys()
    {
        // The camelCase key is not read, so hpPct stays empty while the decode still succeeds.
        const auto renamed = decodeJson<GroupMember>(R"({"id":"m1","name":"Ann","hpPct":50})");
        QVERIFY(renamed);
        QVERIFY(!renamed->hpPct);
        const auto proper = decodeJson<GroupMember>(R"({"id":"m1","name":"Ann","hp_pct":50,"here":1})");
        QCOMPARE(proper->hpPct, 50);
        // The JSON id key fills memberId.
        QCOMPARE(proper->memberId, QStringLiteral("m1"));

        const QJsonObject json = proper->toJson();
        // keys() is sorted. Only set fields are written, so the optional fields left unset produce
        // no key.
        QCOMPARE(json.keys(), QStringList({"here", "hp_pct", "id", "name"}));
        // The written object decodes back to an equal member.
        QCOMPARE(GroupMember::fromJson(json), *proper);
    }

    void groupMemberIdentity_data()
    {
        QTest::addColumn<QString>("memberId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // id() falls back to the name when memberId is empty. A single blank counts as set and is
        // returned as it is.
        QTest::addRow("empty id gives name") << QString() << QStringLiteral("Ann") << QStringLiteral("Ann");
        QTest::addRow("id when set") << QStringLiteral("m1") << QStringLiteral("Ann") << QStringLiteral("m1");
        QTest::addRow("blank id is not empty") << QStringLiteral(" ") << QStringLiteral("Ann") << QStringLiteral(" ");
    }
    void groupMemberIdentity()
    {
        QFETCH(QString, memberId);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The designated initialisers leave every other field at its default.
        const GroupMember m {.memberId = memberId, .name = name};
        QCOMPARE(m.id(), expected);
    }

    void groupMemberEqualityUsesMemberId()
    {
        // Same derived id, different memberId: not equal.
        const GroupMember a {.memberId = QString(), .name = QStringLiteral("Ann")};
        // Both ids come out as the same string, yet equality compares the memberId field itself.
        const GroupMember b {.memberId = QStringLiteral("Ann"), .name = QStringLiteral("Ann")};
        QCOMPARE(a.id(), b.id());
        QVERIFY(!(a == b));
    }

    void guildOptionals()
    {
        const auto bare = decodeJson<GuildState>(R"({"name":"W","members":[]})");
        const auto emptyPending = decodeJson<GuildState>(R"({"name":"W","members":[],"pending":[]})");
        QVERIFY(bare && emptyPending);
        // Absent rank, invite and pending stay empty optionals.
        QVERIFY(!bare->rank && !bare->invite && !bare->pending);
        QVERIFY(emptyPending->pending && emptyPending->pending->isEmpty());
        // An empty pending list is kept apart from an absent one. The records differ, and only the
        // empty list is written back.
        QVERIFY(!(*bare == *emptyPending));
        QVERIFY(!bare->toJson().contains(QStringLiteral("pending")));
        QVERIFY(emptyPending->toJson().contains(QStringLiteral("pending")));
        // Built from name, rank and online; its id() is the name.
        const GuildMember m {QStringLiteral("Ann"), QStringLiteral("leader"), true};
        QCOMPARE(m.id(), QStringLiteral("Ann"));
    }

    void gtellReplay()
    {
        const auto absent = decodeJson<GtellFrame>(R"({"guild":"W","from":"Ann","text":"hi","ts":1})");
        const auto no = decodeJson<GtellFrame>(R"({"guild":"W","from":"Ann","text":"hi","ts":1,"replay":false})");
        QVERIFY(absent && no);
        QVERIFY(!absent->replay);
        // An explicit false is kept as a set value, unlike an absent replay. The two records
        // differ, and only the absent one is written with no replay key.
        QCOMPARE(no->replay, false);
        QVERIFY(!(*absent == *no));
        QVERIFY(!absent->toJson().contains(QStringLiteral("replay")));
    }
};

QTEST_GUILESS_MAIN(TestGuildRecords)
#include "TestGuildRecords.moc"
