/*
 * Checks the decoding, defaults, encoding and identity rules of the bank and craft records. The
 * decode table gives one row per JSON case, naming the record type and whether it must be
 * accepted; the decode slot maps each name to a decoder that also checks that an accepted record
 * survives encoding and decoding again. The other slots check default values, the exact keys
 * written and how id() and equality relate.
 */
#include "connection/BankRecords.h"

#include "RecordTestKit.h"

#include <QTest>

class TestBankRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        addDecodeColumns();
        const char* b = "BankState";
        // A null field is treated as absent rather than as a type error.
        addDecodeRow(b, "empty object", "{}", true);
        addDecodeRow(b, "all null", R"({"feePercent":null,"balance":null,"purse":null,"denominations":null,"firstRun":null})", true);
        addDecodeRow(b, "full", R"({"feePercent":3,"balance":[{"denom":"gold","abbrev":"gp","amount":12}],"purse":[{"denom":"silver","abbrev":"sp","amount":4}],"denominations":[{"denom":"gold","abbrev":"gp","relative":100}],"firstRun":true})", true);
        // Keys the record does not know are ignored, not rejected.
        addDecodeRow(b, "unknown key", R"({"vault":"north"})", true);
        addDecodeRow(b, "feePercent as string", R"({"feePercent":"5"})", false);
        // Booleans must be JSON booleans; the number 1 is refused.
        addDecodeRow(b, "firstRun as 1", R"({"firstRun":1})", false);
        addDecodeRow(b, "balance as object", R"({"balance":{}})", false);
        // A single bad element inside an array makes the whole record fail.
        addDecodeRow(b, "coin without amount", R"({"balance":[{"denom":"gold","abbrev":"gp"}]})", false);
        addDecodeRow(b, "purse amount as string", R"({"purse":[{"denom":"gold","abbrev":"gp","amount":"3"}]})", false);
        addDecodeRow(b, "denomination without relative", R"({"denominations":[{"denom":"gold","abbrev":"gp"}]})", false);

        const char* c = "CoinAmount";
        addDecodeRow(c, "full, unknown key", R"({"denom":"gold","abbrev":"gp","amount":0,"colour":"yellow"})", true);
        // Inside CoinAmount a required field set to null is refused, unlike the optional fields of
        // BankState.
        addDecodeRow(c, "abbrev null", R"({"denom":"gold","abbrev":null,"amount":1})", false);
        // An amount must be a whole number; 1.5 is refused.
        addDecodeRow(c, "amount fractional", R"({"denom":"gold","abbrev":"gp","amount":1.5})", false);

        const char* d = "Denomination";
        addDecodeRow(d, "full", R"({"denom":"copper","abbrev":"cp","relative":1})", true);
        addDecodeRow(d, "no denom", R"({"abbrev":"cp","relative":1})", false);
        addDecodeRow(d, "relative as string", R"({"denom":"copper","abbrev":"cp","relative":"1"})", false);

        const char* s = "CraftState";
        addDecodeRow(s, "empty object", "{}", true);
        addDecodeRow(s, "nulls", R"({"station":null,"recipes":null})", true);
        addDecodeRow(s, "station and recipes", R"({"station":"forge","recipes":[{"id":"dagger","name":"Dagger","known":true,"can_craft":true}]})", true);
        addDecodeRow(s, "station as number", R"({"station":1})", false);
        addDecodeRow(s, "bad recipe", R"({"recipes":[{"known":"yes"}]})", false);

        const char* r = "CraftRecipe";
        addDecodeRow(r, "empty object", "{}", true);
        addDecodeRow(r, "all null", R"({"id":null,"name":null,"needs":null,"skill":null,"quality":null,"known":null,"can_craft":null})", true);
        // Only the "can_craft" key is read, so a "canCraft" key of any type is ignored as unknown.
        addDecodeRow(r, "canCraft key ignored", R"({"id":"a","canCraft":"not even a Boolean"})", true);
        addDecodeRow(r, "can_craft as 1", R"({"can_craft":1})", false);
        addDecodeRow(r, "id as number", R"({"id":7})", false);
    }
    void decode()
    {
        // The map is built afresh for each row; a row naming a record missing from it fails with
        // "no decoder for".
        checkDecodeRow({
            {QStringLiteral("BankState"), decoderOf<BankState>()},
            {QStringLiteral("CoinAmount"), decoderOf<CoinAmount>()},
            {QStringLiteral("Denomination"), decoderOf<Denomination>()},
            {QStringLiteral("CraftState"), decoderOf<CraftState>()},
            {QStringLiteral("CraftRecipe"), decoderOf<CraftRecipe>()},
        });
    }

    void bankDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("feePercent");
        QTest::addColumn<bool>("firstRun");
        // feePercent defaults to 5 when absent or null, while an explicit 0 is kept as 0.
        QTest::addRow("empty object") << QByteArray("{}") << qint64(5) << false;
        QTest::addRow("fee null") << QByteArray(R"({"feePercent":null})") << qint64(5) << false;
        QTest::addRow("fee 0") << QByteArray(R"({"feePercent":0})") << qint64(0) << false;
        QTest::addRow("firstRun null") << QByteArray(R"({"firstRun":null})") << qint64(5) << false;
        QTest::addRow("firstRun true") << QByteArray(R"({"firstRun":true,"feePercent":10})") << qint64(10) << true;
    }
    void bankDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, feePercent);
        QFETCH(bool, firstRun);
        const auto bank = decodeJson<BankState>(json);
        QVERIFY(bank);
        QCOMPARE(bank->feePercent, feePercent);
        QCOMPARE(bank->firstRun, firstRun);
        QVERIFY(bank->balance.isEmpty() && bank->purse.isEmpty() && bank->denominations.isEmpty());
    }

    void craftDefaults()
    {
        const auto craft = decodeJson<CraftState>("{}");
        QVERIFY(craft);
        QCOMPARE(craft->station, QString());
        QVERIFY(craft->recipes.isEmpty());

        const auto recipe = decodeJson<CraftRecipe>(R"({"canCraft":true,"known":true})");
        QVERIFY(recipe);
        // The comparison shows "canCraft" left canCraft false while "known" was set.
        QCOMPARE(*recipe, (CraftRecipe {.known = true}));
        QVERIFY(!recipe->canCraft);
        QCOMPARE(recipe->id, QString());
        QCOMPARE(decodeJson<CraftRecipe>(R"({"can_craft":true})")->canCraft, true);
    }

    void encoding()
    {
        // Every field is written, defaults included; canCraft under "can_craft".
        const QJsonObject bank = BankState {}.toJson();
        // QJsonObject returns keys in sorted order, so this also checks that no other key is
        // written.
        QCOMPARE(bank.keys(), QStringList({"balance", "denominations", "feePercent", "firstRun", "purse"}));
        QCOMPARE(bank.value(QStringLiteral("feePercent")), QJsonValue(5));
        const QJsonObject recipe = CraftRecipe {.canCraft = true}.toJson();
        // All seven fields are written even when they hold their defaults.
        QCOMPARE(recipe.size(), 7);
        QCOMPARE(recipe.value(QStringLiteral("can_craft")), QJsonValue(true));
        QVERIFY(!recipe.contains(QStringLiteral("canCraft")));
        QCOMPARE(CraftState {}.toJson().keys(), QStringList({"recipes", "station"}));
    }

    void identities()
    {
        const CoinAmount a {QStringLiteral("gold"), QStringLiteral("gp"), 3};
        const CoinAmount b {QStringLiteral("gold"), QStringLiteral("g"), 9};
        // id() depends only on denom, yet equality also compares abbrev and amount, so two coins
        // can share an id and still differ.
        QCOMPARE(a.id(), b.id());
        QVERIFY(!(a == b));
        QCOMPARE((Denomination {QStringLiteral("silver"), QStringLiteral("sp"), 10}).id(), QStringLiteral("silver"));
        QCOMPARE((CraftRecipe {.id = QStringLiteral("dagger")}).id, QStringLiteral("dagger"));
        // CraftState's id is static and the same for every instance.
        QCOMPARE(CraftState::id(), QStringLiteral("craft"));

        const CraftState forge {QStringLiteral("forge"), {CraftRecipe {.id = QStringLiteral("dagger")}}};
        CraftState other = forge;
        QCOMPARE(other, forge);
        // Changing one nested recipe field is enough to make the states unequal.
        other.recipes.first().known = true;
        QVERIFY(!(other == forge));
        other = forge;
        other.station = QStringLiteral("loom");
        QVERIFY(!(other == forge));
    }
};

QTEST_GUILESS_MAIN(TestBankRecords)
#include "TestBankRecords.moc"
