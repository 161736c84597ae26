/*
 * Tests decoding, encoding and derived values of the character score, attribute and progress
 * records. A helper builds a complete score payload from a fixed list of required fields, so each
 * row can drop one key or append extra keys. A shared progress prefix plays the same role for the
 * progress rows. Beyond the decode table, slots check the stripped playing time, attribute labels
 * in display order, money wording, the low-health danger check and equality that takes optional
 * fields into account.
 */
#include "connection/ScoreRecords.h"

#include "RecordTestKit.h"

#include <QTest>

namespace {
// A score with every required key; extra keys are spliced in before the closing brace.
QByteArray score(const QByteArray& extra = {}, const QByteArray& without = {})
{
    // These are the 19 required score keys. The encoding slot expects exactly this many keys when
    // the optional ones are absent.
    QList<QByteArray> fields = {
        R"("name":"Ann")", R"("title":"the Brave")", R"("alignment":350)", R"("alignmentLabel":"good")",
        R"("race":"Elf")", R"("gender":"female")", R"("level":5)", R"("age":19)", R"("exp":1200)",
        R"("expToLevel":300)", R"("hp":40)", R"("maxHp":50)", R"("mana":10)", R"("maxMana":20)",
        R"("endurance":30)", R"("maxEndurance":35)", R"("flags":["sanctuary"])", R"("position":"standing")",
        R"("playingTime":"<b>3 days</b>")",
    };
    // The match includes the closing quote of the key. For example, without "hp" removes "hp":40
    // but leaves "maxHp":50, whose text starts with "maxHp" instead.
    if (!without.isEmpty())
        fields.removeIf([&](const QByteArray& f) { return f.startsWith("\"" + without + "\""); });
    QByteArray out = "{" + fields.join(',');
    // Extra text goes after the required fields. A row that replaces a required key must also name
    // it in without so the key appears only once.
    if (!extra.isEmpty())
        out += ',' + extra;
    return out + '}';
}

// The six required progress keys, with no braces, so rows can wrap them and append optional keys
// after a comma.
const QByteArray kProgress = R"("xp":100,"level":2,"xpIntoLevel":40,"xpForLevel":80,"hp":10,"maxHp":20)";
} // namespace

class TestScoreRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        addDecodeColumns();
        const char* s = "CharacterScore";
        QTest::addRow("CharacterScore: required only") << s << score() << true;
        QTest::addRow("CharacterScore: all optionals") << s << score(R"("deaths":2,"skillPoints":1,"abilityPoints":0,"attributes":{"strength":18})") << true;
        // Null counts as absent for all four optional score fields.
        QTest::addRow("CharacterScore: null optionals") << s << score(R"("deaths":null,"skillPoints":null,"abilityPoints":null,"attributes":null)") << true;
        QTest::addRow("CharacterScore: unknown key") << s << score(R"("hometown":"Larkspire")") << true;
        QTest::addRow("CharacterScore: no playingTime") << s << score({}, "playingTime") << false;
        QTest::addRow("CharacterScore: no maxEndurance") << s << score({}, "maxEndurance") << false;
        // flags is required and null fails. The original flags field is dropped first so the null
        // is the only value.
        QTest::addRow("CharacterScore: flags null") << s << score(R"("flags":null)", "flags") << false;
        QTest::addRow("CharacterScore: level as string") << s << score(R"("level":"5")", "level") << false;
        QTest::addRow("CharacterScore: deaths as string") << s << score(R"("deaths":"2")") << false;
        QTest::addRow("CharacterScore: attributes as array") << s << score(R"("attributes":[])") << false;
        // The nested attributes are type-checked too, so one string attribute fails the whole
        // score.
        QTest::addRow("CharacterScore: magic as string") << s << score(R"("attributes":{"magic":"3"})") << false;
        // Score keys are camelCase, unlike the room payloads. max_hp is ignored as unknown, so
        // with maxHp removed the decode fails.
        QTest::addRow("CharacterScore: snake-case key not read") << s << score(R"("max_hp":50)", "maxHp") << false;

        const char* a = "CharacterAttributes";
        // Every attribute is optional, and a missing or null value becomes zero.
        addDecodeRow(a, "empty object gives zeros", "{}", true);
        addDecodeRow(a, "nulls give zeros", R"({"strength":null,"divine":null})", true);
        // 12.0 is accepted as a whole number while 12.5 is rejected, so the check is on the
        // numeric value rather than on how the number is written.
        addDecodeRow(a, "integer written 12.0", R"({"strength":12.0})", true);
        addDecodeRow(a, "fractional value", R"({"strength":12.5})", false);
        addDecodeRow(a, "boolean value", R"({"divine":true})", false);

        const char* p = "CharacterProgress";
        QTest::addRow("CharacterProgress: required only") << p << QByteArray("{" + kProgress + "}") << true;
        // streak, position, money, foodband and drinkband are the optional progress fields.
        QTest::addRow("CharacterProgress: all optionals") << p << QByteArray("{" + kProgress + R"(,"streak":3,"position":7,"money":"12 gold","foodband":1,"drinkband":0})") << true;
        QTest::addRow("CharacterProgress: null optionals") << p << QByteArray("{" + kProgress + R"(,"streak":null,"position":null,"money":null})") << true;
        QTest::addRow("CharacterProgress: unknown key") << p << QByteArray("{" + kProgress + R"(,"mood":"fine"})") << true;
        // kProgress cannot drop a key, so this payload spells the required fields out without
        // maxHp.
        QTest::addRow("CharacterProgress: no maxHp") << p << QByteArray(R"({"xp":100,"level":2,"xpIntoLevel":40,"xpForLevel":80,"hp":10})") << false;
        QTest::addRow("CharacterProgress: money as number") << p << QByteArray("{" + kProgress + R"(,"money":12})") << false;
        QTest::addRow("CharacterProgress: position as string") << p << QByteArray("{" + kProgress + R"(,"position":"7"})") << false;
        QTest::addRow("CharacterProgress: foodband as bool") << p << QByteArray("{" + kProgress + R"(,"foodband":true})") << false;
    }
    void decode()
    {
        checkDecodeRow({
            {QStringLiteral("CharacterScore"), decoderOf<CharacterScore>()},
            {QStringLiteral("CharacterAttributes"), decoderOf<CharacterAttributes>()},
            {QStringLiteral("CharacterProgress"), decoderOf<CharacterProgress>()},
        });
    }

    void decodedFields()
    {
        const auto s = decodeJson<CharacterScore>(score());
        QVERIFY(s);
        QCOMPARE(s->alignmentLabel, QStringLiteral("good"));
        QCOMPARE(s->maxEndurance, 35);
        QCOMPARE(s->flags, QList<QString>({QStringLiteral("sanctuary")}));
        // A score without the optional keys leaves all four unset.
        QVERIFY(!s->deaths && !s->skillPoints && !s->abilityPoints && !s->attributes);

        const auto withAttributes = decodeJson<CharacterScore>(score(R"("attributes":{})"));
        QVERIFY(withAttributes && withAttributes->attributes);
        // A present but empty attributes object gives all-zero attributes rather than leaving
        // attributes unset.
        QCOMPARE(*withAttributes->attributes, CharacterAttributes {});

        const auto p = decodeJson<CharacterProgress>("{" + kProgress + "}");
        QVERIFY(p);
        QCOMPARE(p->xpForLevel, 80);
        QVERIFY(!p->streak && !p->position && !p->money && !p->foodband && !p->drinkband);
    }

    void encoding()
    {
        const auto s = decodeJson<CharacterScore>(score());
        QVERIFY(s);
        const QJsonObject json = s->toJson();
        QCOMPARE(json.size(), 19); // absent optionals are left out
        QVERIFY(json.contains(QStringLiteral("alignmentLabel")));
        // Attributes always write all seven, zeros included.
        QCOMPARE(CharacterAttributes {}.toJson().size(), 7);
        const auto p = decodeJson<CharacterProgress>("{" + kProgress + "}");
        // Only the six required progress fields are written when no optional field is set.
        QCOMPARE(p->toJson().size(), 6);
    }

    void plainPlayingTime_data()
    {
        QTest::addColumn<QString>("playingTime");
        QTest::addColumn<QString>("expected");
        // The playing time has its tags stripped the same way as NPC titles and is then trimmed at
        // both ends. Here "  <b>3 days</b>  \n" gives "3 days".
        QTest::addRow("bold tag, blanks and line break") << QStringLiteral("  <b>3 days</b>  \n") << QStringLiteral("3 days");
        QTest::addRow("no tags, only trimmed") << QStringLiteral(" 2 hours ") << QStringLiteral("2 hours");
        // Only the ends are trimmed, so the two spaces between the parts stay.
        QTest::addRow("inner spaces kept") << QStringLiteral("<i>1 day</i>,  <b>4 hours</b>") << QStringLiteral("1 day,  4 hours");
        QTest::addRow("lone less-than stays") << QStringLiteral("< 1 hour") << QStringLiteral("< 1 hour");
        QTest::addRow("empty brackets stay") << QStringLiteral("<>1 hour") << QStringLiteral("<>1 hour");
        // A string made only of a tag strips to empty.
        QTest::addRow("only tags") << QStringLiteral("<br/>") << QString();
    }
    void plainPlayingTime()
    {
        QFETCH(QString, playingTime);
        QFETCH(QString, expected);
        CharacterScore s;
        s.playingTime = playingTime;
        QCOMPARE(s.plainPlayingTime(), expected);
    }

    void labeledValues()
    {
        // The values are positional, so they follow the member order that labeledValues() reports:
        // Strength, Dexterity, Constitution, Charisma, Brains, Magic, Divine.
        const CharacterAttributes a {18, 12, 15, 9, 14, 3, 0};
        const QList<LabeledValue> expected = {
            {QStringLiteral("Strength"), 18}, {QStringLiteral("Dexterity"), 12}, {QStringLiteral("Constitution"), 15},
            {QStringLiteral("Charisma"), 9}, {QStringLiteral("Brains"), 14}, {QStringLiteral("Magic"), 3},
            {QStringLiteral("Divine"), 0},
        };
        QCOMPARE(a.labeledValues(), expected);
    }

    void moneyText_data()
    {
        QTest::addColumn<std::optional<QString>>("money");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addRow("none") << std::optional<QString>() << std::optional<QString>();
        // Both an absent and an empty money string give no text at all.
        QTest::addRow("empty") << std::optional<QString>(QString()) << std::optional<QString>();
        // Only the exact lowercase "nothing" is reworded. The capitalised form and a single blank
        // pass through unchanged.
        QTest::addRow("nothing") << std::optional<QString>(QStringLiteral("nothing")) << std::optional<QString>(QStringLiteral("No coins"));
        QTest::addRow("Nothing capitalised") << std::optional<QString>(QStringLiteral("Nothing")) << std::optional<QString>(QStringLiteral("Nothing"));
        QTest::addRow("12 gold") << std::optional<QString>(QStringLiteral("12 gold")) << std::optional<QString>(QStringLiteral("12 gold"));
        QTest::addRow("blank is not empty") << std::optional<QString>(QStringLiteral(" ")) << std::optional<QString>(QStringLiteral(" "));
    }
    void moneyText()
    {
        QFETCH(std::optional<QString>, money);
        QFETCH(std::optional<QString>, expected);
        CharacterProgress p;
        p.money = money;
        QCOMPARE(p.moneyText(), expected);
    }

    void isInDanger_data()
    {
        QTest::addColumn<std::optional<qint64>>("position");
        QTest::addColumn<qint64>("hp");
        QTest::addColumn<qint64>("maxHp");
        QTest::addColumn<bool>("expected");
        // The rows treat position 7 as fighting, and only that position can be in danger.
        const std::optional<qint64> fighting = 7;
        QTest::addRow("2 of 10 fighting") << fighting << qint64(2) << qint64(10) << true;
        // addRow takes a printf-style format, so the percent sign is doubled. The limit is strict:
        // 3 of 10 is exactly 30 % and is not danger, while 29 of 100 is.
        QTest::addRow("3 of 10 is exactly 30 %%") << fighting << qint64(3) << qint64(10) << false;
        QTest::addRow("29 of 100") << fighting << qint64(29) << qint64(100) << true;
        QTest::addRow("0 of 10") << fighting << qint64(0) << qint64(10) << true;
        // Zero or negative health while fighting counts as danger.
        QTest::addRow("-5 of 10") << fighting << qint64(-5) << qint64(10) << true;
        QTest::addRow("10 of 10") << fighting << qint64(10) << qint64(10) << false;
        QTest::addRow("above maximum") << fighting << qint64(12) << qint64(10) << false;
        QTest::addRow("position 8") << std::optional<qint64>(8) << qint64(1) << qint64(10) << false;
        QTest::addRow("no position") << std::optional<qint64>() << qint64(1) << qint64(10) << false;
        // A maximum of zero or below never counts as danger, even with zero or negative health.
        QTest::addRow("maxHp 0") << fighting << qint64(0) << qint64(0) << false;
        QTest::addRow("negative maxHp") << fighting << qint64(-1) << qint64(-10) << false;
        // With maxHp at the qint64 maximum, 1 health must still read as danger, so this row checks
        // that the ratio test keeps working at that size.
        QTest::addRow("huge values") << fighting << qint64(1) << std::numeric_limits<qint64>::max() << true;
    }
    void isInDanger()
    {
        QFETCH(std::optional<qint64>, position);
        QFETCH(qint64, hp);
        QFETCH(qint64, maxHp);
        QFETCH(bool, expected);
        CharacterProgress p;
        p.position = position;
        p.hp = hp;
        p.maxHp = maxHp;
        QCOMPARE(p.isInDanger(), expected);
    }

    void equality()
    {
        const auto a = decodeJson<CharacterScore>(score());
        auto b = decodeJson<CharacterScore>(score(R"("deaths":0)"));
        QVERIFY(a && b);
        QVERIFY(!(*a == *b)); // an absent optional equals only an absent one
        // Clearing deaths makes the field absent again, which is all that kept the two scores
        // apart.
        b->deaths.reset();
        QCOMPARE(*a, *b);
    }
};

// The records need no windowing, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestScoreRecords)
#include "TestScoreRecords.moc"
