/*
 * Checks that the social records decode from JSON and encode back to it. decode_data lists rows of
 * record name, label, payload and whether decoding must succeed. decode() sends each row through
 * the decoder registered under its record name. The other slots check single decoded fields,
 * round-trip records through toJson and fromJson, and compare FriendOnlineEvent values built from
 * one push.
 */
#include "connection/SocialRecords.h"

#include "RecordTestKit.h"

#include <QTest>

class TestSocialRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        // Each row's first argument must match one of the keys in the table that decode() passes
        // to checkDecodeRow.
        addDecodeColumns();
        const char* p = "CharacterPresence";
        addDecodeRow(p, "empty players", R"({"room":"3001@midgaard","players":[]})", true);
        // An unknown key such as afk does not fail a player, and race may be an integer or null,
        // but a string holding a number is rejected.
        addDecodeRow(p, "player with race, unknown key", R"({"room":"r","players":[{"id":"p1","name":"Ann","race":2,"afk":true}]})", true);
        addDecodeRow(p, "race null", R"({"room":"r","players":[{"id":"p1","name":"Ann","race":null}]})", true);
        addDecodeRow(p, "race as string", R"({"room":"r","players":[{"id":"p1","name":"Ann","race":"2"}]})", false);
        addDecodeRow(p, "no room", R"({"players":[]})", false);
        addDecodeRow(p, "player without id", R"({"room":"r","players":[{"name":"Ann"}]})", false);

        const char* r = "FriendRoster";
        addDecodeRow(r, "empty friends", R"({"friends":[]})", true);
        // Race and level are optional for a friend, while online is required and must be a JSON
        // boolean, so 1 is refused.
        addDecodeRow(r, "race null, no level", R"({"friends":[{"name":"Bo","race":null,"online":true,"state":"accepted"}]})", true);
        addDecodeRow(r, "full friend", R"({"friends":[{"name":"Bo","race":1,"level":9,"online":false,"state":"incoming","note":"x"}]})", true);
        addDecodeRow(r, "no friends key", "{}", false);
        addDecodeRow(r, "friend without online", R"({"friends":[{"name":"Bo","state":"accepted"}]})", false);
        addDecodeRow(r, "online as 1", R"({"friends":[{"name":"Bo","online":1,"state":"accepted"}]})", false);
        addDecodeRow(r, "level as string", R"({"friends":[{"name":"Bo","level":"9","online":true,"state":"accepted"}]})", false);

        const char* f = "FriendOnline";
        addDecodeRow(f, "coming online", R"({"id":"p1","name":"Bo","online":true})", true);
        addDecodeRow(f, "going offline", R"({"id":"p1","name":"Bo","online":false,"zone":"z"})", true);
        addDecodeRow(f, "id as number", R"({"id":1,"name":"Bo","online":true})", false);
        // Null does not stand in for false.
        addDecodeRow(f, "online null", R"({"id":"p1","name":"Bo","online":null})", false);

        const char* b = "BlockList";
        addDecodeRow(b, "names", R"({"blocks":["Cy","Di"]})", true);
        addDecodeRow(b, "empty, unknown key", R"({"blocks":[],"max":50})", true);
        addDecodeRow(b, "no blocks", "{}", false);
        addDecodeRow(b, "name not a string", R"({"blocks":["Cy",3]})", false);

        const char* m = "MailBox";
        // count is its own required integer and need not match the length of mail, so 5 with an
        // empty list is accepted.
        addDecodeRow(m, "count 5, no messages", R"({"count":5,"mail":[]})", true);
        // ts takes any JSON number, integer or fractional, but text is rejected.
        addDecodeRow(m, "integer ts", R"({"count":1,"mail":[{"from":"Bo","ts":1700000000,"body":"hi"}]})", true);
        addDecodeRow(m, "fractional ts", R"({"count":1,"mail":[{"from":"Bo","ts":1700000000.25,"body":"hi","read":false}]})", true);
        addDecodeRow(m, "ts as date string", R"({"count":1,"mail":[{"from":"Bo","ts":"2024-01-01","body":"hi"}]})", false);
        addDecodeRow(m, "no count", R"({"mail":[]})", false);
        addDecodeRow(m, "count fractional", R"({"count":1.5,"mail":[]})", false);
        addDecodeRow(m, "message without body", R"({"count":1,"mail":[{"from":"Bo","ts":1}]})", false);
    }
    void decode()
    {
        // A row's record name picks which of these decoders its JSON goes through.
        checkDecodeRow({
            {QStringLiteral("CharacterPresence"), decoderOf<CharacterPresence>()},
            {QStringLiteral("FriendRoster"), decoderOf<FriendRoster>()},
            {QStringLiteral("FriendOnline"), decoderOf<FriendOnline>()},
            {QStringLiteral("BlockList"), decoderOf<BlockList>()},
            {QStringLiteral("MailBox"), decoderOf<MailBox>()},
        });
    }

    void decodedFields()
    {
        const auto roster = decodeJson<FriendRoster>(R"({"friends":[{"name":"Bo","race":null,"online":true,"state":"outgoing"}]})");
        QVERIFY(roster);
        const Friend& f = roster->friends.first();
        // A null race and a missing level both decode to empty optionals.
        QVERIFY(!f.race && !f.level);
        QCOMPARE(f.state, QStringLiteral("outgoing"));
        // id() yields the name Bo, since roster entries carry no id key.
        QCOMPARE(f.id(), QStringLiteral("Bo"));

        const auto mail = decodeJson<MailBox>(R"({"count":5,"mail":[{"from":"Bo","ts":1700000000.25,"body":"hi"}]})");
        QVERIFY(mail);
        QCOMPARE(mail->count, 5); // the server's figure, not the list's length
        // The fraction .25 survives, so ts is not truncated to an integer.
        QCOMPARE(mail->mail.first().ts, 1700000000.25);

        const auto offline = decodeJson<FriendOnline>(R"({"id":"p1","name":"Bo","online":false})");
        QVERIFY(offline);
        QVERIFY(!offline->online);
    }

    void encoding()
    {
        // race is left empty here, so encoding must omit its key.
        const Friend f {QStringLiteral("Bo"), std::nullopt, 9, true, QStringLiteral("accepted")};
        const QJsonObject json = f.toJson();
        QVERIFY(!json.contains(QStringLiteral("race")));
        QCOMPARE(json.value(QStringLiteral("level")), QJsonValue(9));
        QCOMPARE(Friend::fromJson(json), f);

        const PresencePlayer p {QStringLiteral("p1"), QStringLiteral("Ann"), std::nullopt};
        // With race empty, only id and name are written.
        QCOMPARE(p.toJson().keys(), QStringList({"id", "name"}));
        const MailBox box {2, {MailMessage {QStringLiteral("Bo"), 1.5, QStringLiteral("hi")}}};
        QCOMPARE(MailBox::fromJson(box.toJson()), box);
    }

    void friendOnlineEvent()
    {
        const FriendOnline push {QStringLiteral("p1"), QStringLiteral("Bo"), true};
        // The second argument tells apart two events with the same push: 1 and 2 compare unequal
        // and have different ids, while rebuilding with 1 compares equal.
        const FriendOnlineEvent first {push, 1};
        const FriendOnlineEvent second {push, 2};
        QVERIFY(!(first == second));
        QVERIFY(first.id() != second.id());
        QCOMPARE(first, (FriendOnlineEvent {push, 1}));
    }
};

QTEST_GUILESS_MAIN(TestSocialRecords)
#include "TestSocialRecords.moc"
