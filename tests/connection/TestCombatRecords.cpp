/*
 * Checks decoding and encoding of the combat hit and action-failure records. A decode table gives
 * JSON rows with the expected acceptance, run through round-trip decoders; further slots check the
 * decoded field values and that optional fields are left out of the encoding when empty.
 */
#include "connection/CombatRecords.h"

#include "RecordTestKit.h"

#include <QTest>

class TestCombatRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        addDecodeColumns();
        const char* h = "CombatHit";
        // attacker is optional; missing and null both decode.
        addDecodeRow(h, "without attacker", R"({"target":"rat","is_pc":0,"dmg":4,"hp_pct":60})", true);
        addDecodeRow(h, "attacker null", R"({"target":"rat","is_pc":0,"dmg":4,"hp_pct":60,"attacker":null})", true);
        addDecodeRow(h, "against the player, unknown key", R"({"target":"ann","is_pc":1,"dmg":0,"hp_pct":90,"attacker":"rat","crit":true})", true);
        // is_pc is an integer, so a JSON boolean is refused.
        addDecodeRow(h, "is_pc true", R"({"target":"rat","is_pc":true,"dmg":4,"hp_pct":60})", false);
        // The wire keys are snake_case; the field names as keys do not count, leaving required
        // fields missing.
        addDecodeRow(h, "field-name keys only", R"({"target":"rat","isPc":0,"dmg":4,"hpPct":60})", false);
        addDecodeRow(h, "no hp_pct", R"({"target":"ann","is_pc":1,"dmg":4,"attacker":"rat"})", false);
        addDecodeRow(h, "dmg as string", R"({"target":"rat","is_pc":0,"dmg":"4","hp_pct":60})", false);
        addDecodeRow(h, "attacker as number", R"({"target":"rat","is_pc":0,"dmg":4,"hp_pct":60,"attacker":3})", false);

        const char* f = "ActionFail";
        addDecodeRow(f, "reason and message only", R"({"reason":"position","message":"Not while sitting."})", true);
        addDecodeRow(f, "hands_full with counts", R"({"reason":"hands_full","message":"m","carry":10,"limit":10,"need":1})", true);
        // Any reason string is accepted, and null counts read as absent.
        addDecodeRow(f, "unknown reason, null counts", R"({"reason":"moon_phase","message":"m","carry":null,"limit":null,"need":null,"extra":1})", true);
        addDecodeRow(f, "count as string", R"({"reason":"hands_full","message":"m","carry":"10"})", false);
        addDecodeRow(f, "no message", R"({"reason":"weight"})", false);
        addDecodeRow(f, "reason null", R"({"reason":null,"message":"m"})", false);
    }
    void decode()
    {
        checkDecodeRow({
            {QStringLiteral("CombatHit"), decoderOf<CombatHit>()},
            {QStringLiteral("ActionFail"), decoderOf<ActionFail>()},
        });
    }

    void decodedFields()
    {
        const auto hit = decodeJson<CombatHit>(R"({"target":"rat","is_pc":0,"dmg":0,"hp_pct":60})");
        QVERIFY(hit);
        // A missing attacker decodes to std::nullopt, and a zero dmg is kept.
        QCOMPARE(*hit, (CombatHit {QStringLiteral("rat"), 0, 0, 60, std::nullopt}));
        const auto fail = decodeJson<ActionFail>(R"({"reason":"moon_phase","message":"Not now."})");
        QVERIFY(fail);
        QCOMPARE(fail->reason, QStringLiteral("moon_phase"));
        QVERIFY(!fail->carry && !fail->limit && !fail->need);
    }

    void encoding()
    {
        const CombatHit hit {QStringLiteral("ann"), 1, 5, 70, QStringLiteral("rat")};
        QCOMPARE(hit.toJson().keys(), QStringList({"attacker", "dmg", "hp_pct", "is_pc", "target"}));
        CombatHit noAttacker = hit;
        noAttacker.attacker.reset();
        // An empty attacker is left out of the encoding rather than written as null.
        QVERIFY(!noAttacker.toJson().contains(QStringLiteral("attacker")));
        QVERIFY(!(hit == noAttacker));
        const ActionFail fail {QStringLiteral("hands_full"), QStringLiteral("m"), 10, std::nullopt, 2};
        // Of the three counts only the set ones are written; limit is std::nullopt and so has no
        // key.
        QCOMPARE(fail.toJson().keys(), QStringList({"carry", "message", "need", "reason"}));
        QCOMPARE(ActionFail::fromJson(fail.toJson()), fail);
    }
};

QTEST_GUILESS_MAIN(TestCombatRecords)
#include "TestCombatRecords.moc"
