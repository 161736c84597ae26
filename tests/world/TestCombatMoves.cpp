/*
 * Tests how server skill frames become combat moves, which figures can be targeted, and how
 * refusal messages are reworded. CombatMove has a fixed catalog. fromSkill maps one skill entry to
 * a move, using catalog values by default and server-sent fields as overrides. availableMoves
 * filters these moves and orders them by target rank, then catalog order, then list order. The
 * helpers build skill entries and figures and flatten results to command lists for comparison.
 */
#include "connection/CombatRecords.h"
#include "world/ActionFailureText.h"
#include "world/CombatMove.h"
#include "world/CombatTargets.h"

#include <QTest>

// Registering these types lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(CombatMove)
Q_DECLARE_METATYPE(std::optional<CombatMove>)

namespace {

using Mode = CombatMove::TargetMode;

// Optional fields left as nullopt stand for fields the server did not send. The default percent of
// 50 makes the skill count as learned.
SkillEntry skill(const QString& name, qint64 percent = 50, std::optional<QString> command = std::nullopt,
                 std::optional<QString> target = std::nullopt, std::optional<QString> when = std::nullopt)
{
    SkillEntry e;
    e.name = name;
    e.percent = percent;
    e.command = std::move(command);
    e.target = std::move(target);
    e.when = std::move(when);
    return e;
}

// Expected values are taken from the catalog itself, so rows keep matching if a catalog entry's
// label or icon changes. A default move is returned when no command matches.
CombatMove catalogMove(const QString& command)
{
    for (const CombatMove& m : CombatMove::catalog()) {
        if (m.command == command)
            return m;
    }
    return {};
}

SceneNPC figure(const QString& id, const QString& keyword, const QString& title, SceneNPC::TransitionState state)
{
    SceneNPC npc;
    npc.id = id;
    npc.keyword = keyword;
    npc.title = title;
    npc.transitionState = state;
    return npc;
}

QStringList figureIds(const QList<SceneNPC>& npcs)
{
    QStringList out;
    for (const SceneNPC& npc : npcs)
        out.append(npc.id);
    return out;
}

QStringList commands(const QList<CombatMove>& moves)
{
    QStringList out;
    for (const CombatMove& m : moves)
        out.append(m.command);
    return out;
}

} // namespace

class TestCombatMoves final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogRows()
    {
        const QList<CombatMove>& all = CombatMove::catalog();
        // The catalog holds eleven moves in this fixed order, and later ordering ties fall back to
        // it.
        QCOMPARE(all.size(), 11);
        QCOMPARE(commands(all), (QStringList {"bash", "kick", "disarm", "trip", "taunt", "cleave", "rend", "turn", "whirl",
                                              "slam", "rescue"}));
        // Field order is name, command, label, icon, target mode and a fighting-only flag; the
        // name and the command can differ, as with "turn undead" and "turn".
        QCOMPARE(all.at(7), (CombatMove {"turn undead", "turn", "Turn Undead", "sun.max.fill", Mode::enemy, false}));
        QCOMPARE(all.at(8), (CombatMove {"whirl", "whirl", "Whirl", "tornado", Mode::untargeted, true}));
        QCOMPARE(all.at(10), (CombatMove {"rescue", "rescue", "Rescue", "person.2.fill", Mode::ally, false}));
        // Ranks sort available moves: enemy-targeted first, untargeted next, ally-targeted last.
        QCOMPARE(CombatMove::targetRank(Mode::enemy), 0);
        QCOMPARE(CombatMove::targetRank(Mode::untargeted), 1);
        QCOMPARE(CombatMove::targetRank(Mode::ally), 2);
    }

    void fromSkill_data()
    {
        QTest::addColumn<SkillEntry>("entry");
        QTest::addColumn<std::optional<CombatMove>>("expected");

        // The catalog is matched by skill name without regard to case, including two-word names.
        QTest::addRow("catalog skill by name") << skill("Bash") << std::optional(catalogMove("bash"));
        QTest::addRow("two-word skill name") << skill("Turn Undead") << std::optional(catalogMove("turn"));
        // A catalog command used as a skill name does not match, and with no server command there
        // is nothing to build.
        QTest::addRow("a command is not a skill name") << skill("turn") << std::optional<CombatMove>();
        QTest::addRow("unknown skill without a command") << skill("juggling") << std::optional<CombatMove>();
        // An empty command string counts as absent, so the skill name is used for the catalog
        // lookup.
        QTest::addRow("empty command falls back to the name")
            << skill("kick", 50, QString()) << std::optional(catalogMove("kick"));
        // Server fields win. "KICK" is lowercased, target "none" gives untargeted and when
        // "fighting" sets the flag, while the name, label and icon still come from the catalog.
        QTest::addRow("server overrides a catalog move")
            << skill("kick", 50, "KICK", "none", "fighting")
            << std::optional(CombatMove {"kick", "kick", "Kick", "figure.kickboxing", Mode::untargeted, true});
        // A move outside the catalog gets icon bolt.fill, enemy mode and no fighting-only flag.
        // Its label is built from the command, so "warcry" becomes "Warcry".
        QTest::addRow("server move outside the catalog")
            << skill("War Cry", 50, "warcry")
            << std::optional(CombatMove {"war cry", "warcry", "Warcry", "bolt.fill", Mode::enemy, false});
        // "BATTLE roar" is lowercased as the command and then has each word capitalised for the
        // label, giving "Battle Roar".
        QTest::addRow("label capitalises each word")
            << skill("Battle Roar", 50, "BATTLE roar", "ally")
            << std::optional(CombatMove {"battle roar", "battle roar", "Battle Roar", "bolt.fill", Mode::ally, false});
        // An unrecognised target or when word rejects the whole move instead of falling back to a
        // default.
        QTest::addRow("unknown target word") << skill("war cry", 50, "warcry", "self") << std::optional<CombatMove>();
        QTest::addRow("unknown when word") << skill("war cry", 50, "warcry", {}, "resting") << std::optional<CombatMove>();
        // Command "whirl" hits the catalog entry. The empty target keeps its untargeted mode and
        // fighting-only flag, while the name stays "spin".
        QTest::addRow("catalog defaults keep whirl fighting-only")
            << skill("spin", 50, "whirl", "") << std::optional(CombatMove {"spin", "whirl", "Whirl", "tornado", Mode::untargeted, true});
    }

    void fromSkill()
    {
        QFETCH(SkillEntry, entry);
        QFETCH(std::optional<CombatMove>, expected);
        QCOMPARE(CombatMove::fromSkill(entry), expected);
    }

    void availableMovesOrderAndFilters_data()
    {
        QTest::addColumn<QList<SkillEntry>>("skills");
        QTest::addColumn<bool>("fighting");
        QTest::addColumn<QStringList>("expected");

        const QList<SkillEntry> mixed {skill("whirl"), skill("rescue"), skill("kick"), skill("bash")};
        // Input order is whirl, rescue, kick, bash. Sorting by rank and then catalog order gives
        // bash and kick (enemy), whirl (untargeted), rescue (ally).
        QTest::addRow("fighting: enemy, untargeted, ally") << mixed << true << QStringList {"bash", "kick", "whirl", "rescue"};
        QTest::addRow("whirl only while fighting") << mixed << false << QStringList {"bash", "kick", "rescue"};

        SkillEntry spell = skill("kick");
        spell.category = QStringLiteral("spell");
        // A non-skill category and a 0 percent entry are dropped; 1 percent is enough, and the
        // name "tripping" yields command "trip".
        QTest::addRow("other categories and 0 percent never count")
            << QList<SkillEntry> {spell, skill("bash", 0), skill("tripping", 1)} << false << QStringList {"trip"};
        // The first entry claims command "bash", so the later catalog bash is dropped even though
        // it comes from the catalog.
        QTest::addRow("duplicate command keeps the first")
            << QList<SkillEntry> {skill("shield smash", 50, "bash", "none"), skill("bash")} << false
            << QStringList {"bash"};
        // Trace: the enemy rank gets catalog bash and rend first, then server moves zap and yell
        // in list order. Untargeted slam follows, and the ally-targeted "mend" comes last.
        QTest::addRow("server moves after catalog moves of their rank, in list order")
            << QList<SkillEntry> {skill("zap", 50, "zap"), skill("rend"), skill("yell", 50, "yell"), skill("bash"),
                                  skill("slam"), skill("heal", 50, "mend", "ally")}
            << false << QStringList {"bash", "rend", "zap", "yell", "slam", "mend"};
    }

    void availableMovesOrderAndFilters()
    {
        QFETCH(QList<SkillEntry>, skills);
        QFETCH(bool, fighting);
        QFETCH(QStringList, expected);
        QCOMPARE(commands(CombatMove::availableMoves(skills, fighting)), expected);
    }

    void noSkillsFrameNoMoves()
    {
        // A missing skills frame yields no moves even while fighting.
        QVERIFY(CombatMove::availableMoves(std::nullopt, true).isEmpty());
    }

    void aimableFigures()
    {
        using State = SceneNPC::TransitionState;
        const QList<SceneNPC> npcs {figure("a", "rat", "A rat", State::leaving(Direction::east)),
                                    figure("b", "goblin", "A goblin", State::entering(Direction::north)),
                                    figure("c", "guard", "The city Guard", State::present())};
        // A figure that is leaving cannot be aimed at. Figures that are entering or present stay,
        // in their original order.
        const QList<SceneNPC> aimable = targetableNPCs(npcs);
        QCOMPARE(figureIds(aimable), (QStringList {"b", "c"}));

        const auto target = [&aimable](std::optional<QString> query) {
            const std::optional<SceneNPC> npc = resolveCombatTarget(aimable, query);
            return npc ? std::optional(npc->id) : std::nullopt;
        };
        // Keywords match without regard to case.
        QCOMPARE(target(QStringLiteral("GUARD")), std::optional<QString>("c"));
        // A query that is part of the title also matches, as "city g" does within "The city
        // Guard".
        QCOMPARE(target(QStringLiteral("city g")), std::optional<QString>("c")); // the title counts too
        // A query that matches nothing falls back to the first aimable figure, and so do an empty
        // or absent query.
        QCOMPARE(target(QStringLiteral("dragon")), std::optional<QString>("b"));
        QCOMPARE(target(QString()), std::optional<QString>("b"));
        QCOMPARE(target(std::nullopt), std::optional<QString>("b"));
        // With nothing to aim at, no target is returned even for a query.
        QVERIFY(!resolveCombatTarget({}, QStringLiteral("rat")));
    }

    void friendlyFailureTexts_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<std::optional<QString>>("expected");

        const auto row = [](const char* name, const char* sentence, const char* shown) {
            QTest::addRow("%s", name) << QString::fromUtf8(sentence) << std::optional(QString::fromUtf8(shown));
        };
        // Each server sentence must match exactly to get its friendlier text.
        row("practice", "You must practice first.", "You must practice that first — visit a teacher");
        row("magick", "Thou dost not knoweth of this magick.", "You haven't learned that spell yet");
        row("power", "You are not powerful enough.", "You are not powerful enough to cast that");
        row("shield", "You must be wearing a shield to bash someone!", "Bash needs a shield equipped");
        row("mid-fight", "You must be in combat to do that.", "That move only works mid-fight");
        row("dual", "You must be dual-wielding to whirl.", "Whirl needs a weapon in each hand");
        row("cleave", "You must wield a cleaving weapon to do that.", "Cleave needs a heavy cleaving weapon");
        row("rend", "You must wield a heavy bladed weapon to do that.", "Rend needs a heavy bladed weapon");
        // Both the full and the shortened rend sentences map to the same text.
        row("rend, short", "You must wield a heavy bladed to do that.", "Rend needs a heavy bladed weapon");
        row("slam", "You must wield a blunt weapon to slam.", "Slam needs a blunt weapon");
        row("energy", "You haven't the energy. Better rest first.", "Too exhausted for that — rest first");
        row("exhausted", "You are too exhausted to attempt that.", "Too exhausted for that — rest first");
        row("concentrate", "Impossible! You can't concentrate enough!.", "You can't concentrate enough for that in this fight");
        row("resting", "You can't concentrate enough while resting.", "Stand up before casting that");
        // Matching is exact: a trailing space or a change of case yields no replacement.
        QTest::addRow("trailing space") << QStringLiteral("You must practice first. ") << std::optional<QString>();
        QTest::addRow("other case") << QStringLiteral("you must practice first.") << std::optional<QString>();
    }

    void friendlyFailureTexts()
    {
        QFETCH(QString, sentence);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(friendlyFailureText(sentence), expected);
    }

    void frameMessages_data()
    {
        QTest::addColumn<ActionFail>("frame");
        QTest::addColumn<QString>("expected");

        // Arguments follow ActionFail's field order: reason, message, then the optional carried
        // count, limit and needed count.
        const auto frame = [](const char* reason, const char* message, std::optional<qint64> carry = {},
                              std::optional<qint64> limit = {}, std::optional<qint64> need = {}) {
            return ActionFail {QString::fromUtf8(reason), QString::fromUtf8(message), carry, limit, need};
        };
        const QString noRoomTail = QString::fromUtf8(": carrying 20 of 20 items — drop some (worn gear doesn't count)");
        // With a limit known, "for N more" appears only when more than one slot is needed; the
        // tail repeats the carried count and the limit.
        QTest::addRow("full hands, need 3") << frame("hands_full", "x", 20, 20, 3) << "No room for 3 more" + noRoomTail;
        QTest::addRow("full hands, need 1") << frame("hands_full", "x", 20, 20, 1) << "No room" + noRoomTail;
        QTest::addRow("full hands, no need") << frame("hands_full", "x", 20, 20) << "No room" + noRoomTail;
        // Without a limit the message falls back to a generic sentence without counts.
        QTest::addRow("full hands without limit")
            << frame("hands_full", "x", 20)
            << QString::fromUtf8("You're carrying too many items — drop some first (worn gear doesn't count)");
        // A message that is a known refusal sentence is reworded even though a reason is present.
        QTest::addRow("refusal sentence beats the reason")
            << frame("position", "You must practice first.")
            << QString::fromUtf8("You must practice that first — visit a teacher");
        // A known reason replaces the server message with fixed text.
        QTest::addRow("reason text") << frame("position", "Nope.") << QStringLiteral("You can't do that from this position");
        QTest::addRow("last reason") << frame("blocked", "") << QStringLiteral("The shopkeeper won't trade with you right now");
        QTest::addRow("shop closed") << frame("closed", "") << QString::fromUtf8("The shop is closed — come back later");
        // An unknown reason passes the server message through unchanged.
        QTest::addRow("unknown reason") << frame("mystery", "The gods frown.") << QStringLiteral("The gods frown.");
    }

    void frameMessages()
    {
        QFETCH(ActionFail, frame);
        QFETCH(QString, expected);
        QCOMPARE(actionFailureFrameMessage(frame), expected);
    }
};

QTEST_GUILESS_MAIN(TestCombatMoves)
#include "TestCombatMoves.moc"
