/*
 * Drives buildRoomSuggestions with table rows, each giving room JSON, an optional open container,
 * optional character progress and swim exits, and compares the resulting chips with expected
 * strings in order. frame parses the JSON into RoomActions, progress fills a CharacterProgress,
 * and describe flattens each chip into one comparable line. Further tables check how many chips
 * come out when many are possible, the verb-to-icon map and direction abbreviation expansion. The
 * last test checks how ActionSuggestion ids and equality treat the label, the source and the
 * intent.
 */
#include "world/RoomSuggestions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A room-actions frame from JSON; missing lists are empty.
std::optional<RoomActions> frame(const char* json)
{
    // A null pointer stands for no frame at all, so buildRoomSuggestions gets nullopt rather than
    // an empty room; chips() and limit() pass it for an empty json column.
    if (!json)
        return std::nullopt;
    // QJsonDocument::fromJson yields a null document for malformed text, and its object() is then
    // empty, so bad text and "{}" both end up as a frame with three empty lists.
    QJsonObject object = QJsonDocument::fromJson(QByteArray(json)).object();
    // Rows spell out only the lists they use, such as kRat's npcs; the other lists are inserted as
    // empty arrays before parsing, while keys such as affordances pass through untouched.
    for (const char* key : {"npcs", "objects", "doors"}) {
        if (!object.contains(QLatin1String(key)))
            object.insert(QLatin1String(key), QJsonArray());
    }
    std::optional<RoomActions> actions = RoomActions::fromJson(object);
    // Q_ASSERT is compiled out in release builds, where a failed parse just returns nullopt and
    // the row silently takes the no-frame path.
    Q_ASSERT(actions);
    return actions;
}

// The defaults describe full health (100 of 100) with 0 of 100 experience. The rows use position 4
// for sleeping, 5 for sitting, 6 for resting, 7 for fighting and 8 for standing, and nullopt where
// only levelling matters.
std::optional<CharacterProgress> progress(std::optional<qint64> position, qint64 hp = 100, qint64 maxHp = 100,
                                          qint64 xpInto = 0, qint64 xpFor = 100)
{
    CharacterProgress p;
    p.position = position;
    p.hp = hp;
    p.maxHp = maxHp;
    p.xpIntoLevel = xpInto;
    p.xpForLevel = xpFor;
    return p;
}

// "Label|command|icon", with " [hint]" or " [store:keyword]" when it applies.
QStringList describe(const QList<ActionSuggestion>& chips)
{
    QStringList lines;
    for (const ActionSuggestion& chip : chips) {
        // Joining with '|' puts a mismatch in label, command or icon into one QCOMPARE diff, e.g.
        // "Attack rat|kill rat|burst.fill".
        QString line = chip.label + '|' + chip.command + '|' + chip.icon;
        if (chip.kind == ActionSuggestion::Kind::hint)
            line += " [hint]";
        if (chip.intent && chip.intent->kind == ActionIntent::Kind::openStore)
            line += " [store:" + chip.intent->npcKeyword + ']';
        // Any source other than deterministic is tagged [llm]; no expected line carries the tag,
        // so every chip built here must come out deterministic.
        if (chip.source != ActionSuggestion::Source::deterministic)
            line += " [llm]";
        lines << line;
    }
    return lines;
}

// Wraps a brace list as the Directions column type so that rows can write swim({Direction::north,
// Direction::up}).
QList<Direction> swim(std::initializer_list<Direction> directions)
{
    return QList<Direction>(directions);
}

// One NPC with no roles, used wherever a fight target is needed; it yields an Attack chip and an
// Examine chip.
const char* const kRat = R"({"npcs":[{"keyword":"rat","title":"a rat"}]})";

} // namespace

using Progress = std::optional<CharacterProgress>;
using Directions = QList<Direction>;
using Container = std::optional<QString>;
// Registering these optional types lets QTest store them as column values and lets QFETCH read
// them back.
Q_DECLARE_METATYPE(Progress)
Q_DECLARE_METATYPE(Container)

class TestRoomSuggestions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chips_data();
    void chips();
    void limit_data();
    void limit();
    void actionIcons_data();
    void actionIcons();
    void directionWords_data();
    void directionWords();
    void identityAndEquality();
};

// Each row lists every chip the situation must yield, and the order matters: at 25 hp Flee comes
// before Attack, while at 80 hp it follows the attacks.
void TestRoomSuggestions::chips_data()
{
    QTest::addColumn<QString>("json"); // empty: no frame
    QTest::addColumn<Container>("container");
    QTest::addColumn<Progress>("progress");
    QTest::addColumn<Directions>("swimExits");
    QTest::addColumn<QStringList>("expected");

    const Container none;
    QTest::addRow("nothing at all") << "" << none << Progress() << Directions() << QStringList();
    // With no frame, the open "chest" yields no get-all chip, and 80 of 100 hp with nothing to
    // fight gives no Flee; only the two swim chips remain, worded "Swim <direction>".
    QTest::newRow("no frame: progress and swim chips only, no flee at 80%")
        << "" << Container("chest") << progress(7, 80) << swim({Direction::north, Direction::up})
        << QStringList {"Swim north|swim north|figure.pool.swim", "Swim up|swim up|figure.pool.swim"};
    // At 25 of 100 hp Flee leads and appears a single time, while the rat still gets its Attack
    // chip and then its Examine chip.
    QTest::addRow("in danger: flee first, once")
        << kRat << none << progress(7, 25) << Directions()
        << QStringList {"Flee|flee|figure.run", "Attack rat|kill rat|burst.fill", "Examine rat|examine rat|eye"};
    QTest::newRow("fighting at 80%: flee after the attacks")
        << kRat << none << progress(7, 80) << Directions()
        << QStringList {"Attack rat|kill rat|burst.fill", "Flee|flee|figure.run", "Examine rat|examine rat|eye"};
    // xpIntoLevel 50 reaching xpForLevel 50 already counts as a level up; the next row shows that
    // an xpForLevel of 0 never triggers one.
    QTest::addRow("level up exactly at the mark") << "" << none << progress(std::nullopt, 100, 100, 50, 50)
                                                  << Directions() << QStringList {"Level Up|level now|arrow.up.circle.fill"};
    QTest::addRow("no level up without a mark")
        << "" << none << progress(std::nullopt, 100, 100, 50, 0) << Directions() << QStringList();
    // Standing at 100 of 100 hp gives nothing, while 99 gives Rest, so a single missing hit point
    // is enough.
    QTest::addRow("standing at full health") << "" << none << progress(8) << Directions() << QStringList();
    QTest::addRow("standing one point down")
        << "" << none << progress(8, 99) << Directions() << QStringList {"Rest|rest|moon.zzz.fill"};
    // Positions 5 and 6 both offer Stand, and position 4 offers Wake instead.
    QTest::addRow("sitting") << "" << none << progress(5) << Directions() << QStringList {"Stand|stand|figure.stand"};
    QTest::addRow("resting") << "" << none << progress(6) << Directions() << QStringList {"Stand|stand|figure.stand"};
    QTest::addRow("sleeping") << "" << none << progress(4) << Directions() << QStringList {"Wake|wake|sun.max.fill"};
    // An empty frame with an open container gives the get-all chip, with the container name copied
    // verbatim, case included, into both the label and the command.
    QTest::addRow("looking into a container")
        << "{}" << Container("Old Chest") << Progress() << Directions()
        << QStringList {"Get all from Old Chest|get all from Old Chest|tray.and.arrow.up"};
    // Only the first shopkeeper gets a Shop chip, whose openStore intent carries that NPC's
    // keyword; every NPC still gets an Examine chip after the service chips.
    QTest::addRow("two shopkeepers, one shop chip for the first")
        << R"({"npcs":[{"keyword":"baker","title":"the baker","roles":["shopkeeper"]},
                      {"keyword":"smith","title":"the smith","roles":["shopkeeper"]}]})"
        << none << Progress() << Directions()
        << QStringList {"Shop|list|bag.fill [store:baker]", "Examine baker|examine baker|eye",
                        "Examine smith|examine smith|eye"};
    // The sage fills two roles and so gives both Shop and training chips, yet two trainers still
    // yield just one "Practice auto" and one "Practice" chip.
    QTest::addRow("shopkeeper and trainer in one")
        << R"({"npcs":[{"keyword":"sage","title":"the sage","roles":["trainer","shopkeeper"]},
                      {"keyword":"monk","title":"a monk","roles":["trainer"]}]})"
        << none << Progress() << Directions()
        << QStringList {"Shop|list|bag.fill [store:sage]", "Practice auto|practice auto|graduationcap.fill",
                        "Practice|practice|book", "Examine sage|examine sage|eye", "Examine monk|examine monk|eye"};
    // Bankers, NPCs with the protected role, talkers and quest holders get no Attack chip. The
    // role match is case-sensitive, so "Protected" on the wolf, which also has talks false, leaves
    // it attackable. The banker adds a Bank chip whose command is $openbank.
    QTest::addRow("banker, protected, talker and quest giver are not attacked")
        << R"({"npcs":[{"keyword":"clerk","title":"a clerk","roles":["banker"]},
                      {"keyword":"guard","title":"a guard","roles":["protected"]},
                      {"keyword":"bard","title":"a bard","talks":true},
                      {"keyword":"elder","title":"the elder","quest":{"available":false,"verb":"ask elder","name":"Q"}},
                      {"keyword":"wolf","title":"a wolf","roles":["Protected"],"talks":false}]})"
        << none << Progress() << Directions()
        << QStringList {"Bank|$openbank|building.columns.fill", "Attack wolf|kill wolf|burst.fill",
                        "Examine clerk|examine clerk|eye", "Examine guard|examine guard|eye",
                        "Examine bard|examine bard|eye", "Examine elder|examine elder|eye",
                        "Examine wolf|examine wolf|eye"};
    // An unavailable quest gives no chip. An available quest uses its verb as the command exactly
    // as written and capitalises each word of it for the label, keeping the spacing ("aCCept
    // HUNT" becomes "Accept  Hunt"). A delivery reads "Give <item name> to <title>" with the
    // command "give <item keyword> <npc keyword>". The second hunter, sharing the keyword, adds
    // neither its quest nor its delivery and is examined only once.
    QTest::addRow("quest offer and deliveries")
        << R"({"npcs":[{"keyword":"elder","title":"the elder","quest":{"available":false,"verb":"ask elder","name":"A"}},
                      {"keyword":"hunter","title":"the hunter","quest":{"available":true,"verb":"aCCept  HUNT","name":"B",
                         "deliver":{"keyword":"pelt","name":"a wolf pelt"}}},
                      {"keyword":"hunter","title":"the hunter","quest":{"available":true,"verb":"other","name":"C",
                         "deliver":{"keyword":"pelt","name":"a pelt"}}}]})"
        << none << Progress() << Directions()
        << QStringList {"Accept  Hunt|aCCept  HUNT|hand.point.up.left.fill",
                        "Give a wolf pelt to the hunter|give pelt hunter|gift.fill", "Examine elder|examine elder|eye",
                        "Examine hunter|examine hunter|eye"};
    // Affordances keep their own label and command and take their icon from actionIcon, here
    // hand.tap. A "return" verb is moved to the front, and a repeated command keeps only its first
    // label ("Open gate", not "Open the gate").
    QTest::addRow("affordances: return first, commands once")
        << R"({"affordances":[{"verb":"open","command":"open gate","label":"Open gate"},
                             {"verb":"return","command":"return home","label":"Go home"},
                             {"verb":"open","command":"open gate","label":"Open the gate"},
                             {"verb":"Give","command":"give coin","label":"Tip"}]})"
        << none << Progress() << Directions()
        << QStringList {"Go home|return home|hand.tap", "Open gate|open gate|hand.tap", "Tip|give coin|hand.tap"};
    // A closed door offers Open, with the direction expanded (NE becomes northeast) and the door
    // name added. A locked door gets a [hint] chip whose command still tries to open it. The west
    // door gets no hint because an affordance already picks its lock, and that affordance chip
    // comes first. The "Locked" hatch and the open trapdoor yield nothing.
    QTest::addRow("doors: closed, locked, and a locked door someone offers to unlock")
        << R"({"doors":[{"dir":"NE","state":"closed","name":"gate"},
                       {"dir":"s","state":"locked","name":"grate"},
                       {"dir":"west","state":"locked","name":"door"},
                       {"dir":"up","state":"Locked","name":"hatch"},
                       {"dir":"d","state":"open","name":"trapdoor"}],
              "affordances":[{"verb":"pick","command":"pick west door","label":"Pick the lock"}]})"
        << none << Progress() << Directions()
        << QStringList {"Pick the lock|pick west door|wrench.and.screwdriver.fill",
                        "Open northeast gate|open northeast gate|door.left.hand.open",
                        "Locked south grate|open south grate|lock.fill [hint]"};
    // The chip follows the object type. A corpse is looted, take-flagged items are got even when
    // they are food or drink, and untakeable food is eaten and drink drunk. Potions are drunk, an
    // enter-mode container is entered and a takeable container is looked in. Weapons and armor are
    // got without the take flag, notes are read, and type "other" gives nothing.
    QTest::addRow("objects by type")
        << R"({"objects":[{"keyword":"orc","type":"corpse","flags":[]},
                         {"keyword":"bread","type":"food","flags":["take"]},
                         {"keyword":"stew","type":"food","flags":[]},
                         {"keyword":"ale","type":"drink","flags":[]},
                         {"keyword":"flask","type":"drink","flags":["take"]},
                         {"keyword":"tonic","type":"potion","flags":[]},
                         {"keyword":"tent","type":"container","flags":[],"cmode":"enter"},
                         {"keyword":"crate","type":"container","flags":["take"]},
                         {"keyword":"sword","type":"weapon","flags":[]},
                         {"keyword":"mail","type":"armor","flags":[]},
                         {"keyword":"note","type":"note","flags":[]},
                         {"keyword":"rock","type":"other","flags":[]}]})"
        << none << Progress() << Directions()
        << QStringList {"Loot orc|get all from orc|archivebox",   "Get bread|get bread|hand.raised",
                        "Eat stew|eat stew|fork.knife",           "Drink ale|drink ale|cup.and.saucer",
                        "Get flask|get flask|hand.raised",        "Drink tonic|drink tonic|flask",
                        "Enter tent|enter tent|figure.walk",      "Look in crate|look in crate|shippingbox",
                        "Get sword|get sword|hand.raised",        "Get mail|get mail|hand.raised",
                        "Read note|read note|doc.text",           };
    // Two identical coins give two Get chips, but two NPCs with keyword rat give one Attack and
    // one Examine; object chips fall between the attacks and the examines.
    QTest::addRow("objects are not de-duplicated, characters examined once")
        << R"({"npcs":[{"keyword":"rat","title":"a rat"},{"keyword":"rat","title":"another rat"}],
              "objects":[{"keyword":"coin","type":"treasure","flags":["take"]},
                         {"keyword":"coin","type":"treasure","flags":["take"]}]})"
        << none << Progress() << Directions()
        << QStringList {"Attack rat|kill rat|burst.fill", "Get coin|get coin|hand.raised",
                        "Get coin|get coin|hand.raised", "Examine rat|examine rat|eye"};
}

void TestRoomSuggestions::chips()
{
    QFETCH(QString, json);
    QFETCH(Container, container);
    QFETCH(Progress, progress);
    QFETCH(Directions, swimExits);
    QFETCH(QStringList, expected);

    // utf8 keeps the bytes alive for the whole call, so the constData pointer handed to frame
    // stays valid; an empty column maps to nullptr, the no-frame case.
    const QByteArray utf8 = json.toUtf8();
    const QList<ActionSuggestion> chips =
        buildRoomSuggestions(frame(json.isEmpty() ? nullptr : utf8.constData()), container, progress, swimExits);
    QCOMPARE(describe(chips), expected);
}

// The expected counts show twelve acting as a cap that is checked between groups rather than after
// every chip. Progress, swim and attack chips stop at twelve, but the get-all chip and the
// services can push past it.
void TestRoomSuggestions::limit_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<Container>("container");
    QTest::addColumn<Progress>("progress");
    QTest::addColumn<Directions>("swimExits");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last");

    QList<Direction> all;
    for (Direction direction : Direction::allCases())
        all << direction;
    // The first nine values of allCases: two progress chips plus nine swim chips make eleven, one
    // below twelve.
    const QList<Direction> nine = all.mid(0, 9);
    // Standing up and levelling up: the two progress chips one frame can give.
    const Progress twoChips = progress(6, 20, 100, 5, 5);

    // Twelve swim chips with "Swim exit" last means that the twelfth value of allCases is exit.
    QTest::addRow("twelve swim exits without progress") << "" << Container() << Progress() << all << 12
                                                        << "Swim exit|swim exit|figure.pool.swim";
    // The two progress chips come first, so swim chips stop after ten, at southwest, and the bag
    // and the rat never get chips.
    QTest::addRow("swim chips stop at twelve; the frame is never reached")
        << kRat << Container("bag") << twoChips << all << 12 << "Swim southwest|swim southwest|figure.pool.swim";
    // 2 progress + 9 swim = 11, the get-all chip makes 12 untested, the quest chip 13.
    QTest::addRow("get-all chip skips the test")
        << R"({"npcs":[{"keyword":"elder","title":"the elder","quest":{"available":true,"verb":"join","name":"Q"}}]})"
        << Container("bag") << twoChips << nine << 13 << "Join|join|hand.point.up.left.fill";
    // 2 + 9 + get-all = 12 on entering the services, which test per character: 15.
    QTest::addRow("services overrun to fifteen")
        << R"({"npcs":[{"keyword":"sage","title":"the sage","roles":["shopkeeper","trainer"]},
                      {"keyword":"clerk","title":"a clerk","roles":["banker"]}]})"
        << Container("bag") << twoChips << nine << 15 << "Practice|practice|book";
    // Thirteen attackable NPCs give twelve Attack chips; a13 and every Examine chip are cut.
    QTest::addRow("attack chips stop at twelve")
        << R"({"npcs":[{"keyword":"a1","title":"x"},{"keyword":"a2","title":"x"},{"keyword":"a3","title":"x"},
                      {"keyword":"a4","title":"x"},{"keyword":"a5","title":"x"},{"keyword":"a6","title":"x"},
                      {"keyword":"a7","title":"x"},{"keyword":"a8","title":"x"},{"keyword":"a9","title":"x"},
                      {"keyword":"a10","title":"x"},{"keyword":"a11","title":"x"},{"keyword":"a12","title":"x"},
                      {"keyword":"a13","title":"x"}]})"
        << Container() << Progress() << Directions() << 12 << "Attack a12|kill a12|burst.fill";
}

// Builds chips the same way as chips(), but checks only how many came out and the last one's line.
void TestRoomSuggestions::limit()
{
    QFETCH(QString, json);
    QFETCH(Container, container);
    QFETCH(Progress, progress);
    QFETCH(Directions, swimExits);
    QFETCH(int, count);
    QFETCH(QString, last);

    const QByteArray utf8 = json.toUtf8();
    const QStringList chips =
        describe(buildRoomSuggestions(frame(json.isEmpty() ? nullptr : utf8.constData()), container, progress, swimExits));
    QCOMPARE(chips.size(), count);
    QCOMPARE(chips.last(), last);
}

void TestRoomSuggestions::actionIcons_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("icon");
    const QList<std::pair<const char*, const char*>> table {
        {"pour", "drop"},
        {"give", "gift.fill"},
        {"put", "tray.and.arrow.down"},
        {"lock", "lock"},
        {"unlock", "lock.open"},
        {"pick", "wrench.and.screwdriver.fill"},
        {"sign", "signature"},
        {"pray", "hands.and.sparkles.fill"},
        {"look", "text.book.closed"},
        {"pull", "hand.point.up.left.fill"},
        {"cast", "figure.fishing"},
        {"say", "bubble.left.fill"},
        {"bow", "crown.fill"},
        {"mine", "hammer.fill"},
        {"smelt", "flame.fill"},
        {"forge", "hammer.fill"},
        {"tan", "square.stack.3d.up.fill"},
        {"craft", "wrench.and.screwdriver.fill"},
        {"crafting", "hammer.fill"},
        {"learn", "book.fill"},
        {"Give", "hand.tap"},
        {"", "hand.tap"},
        {"dance", "hand.tap"},
    };
    // An empty verb cannot name a test row, so it is shown as "(empty)".
    for (const auto& [verb, icon] : table)
        QTest::addRow("%s", *verb ? verb : "(empty)") << QString(verb) << QString(icon);
}

void TestRoomSuggestions::actionIcons()
{
    QFETCH(QString, verb);
    QFETCH(QString, icon);
    QCOMPARE(actionIcon(verb), icon);
}

// expandDirectionAbbreviation lower-cases its input and expands the ten single and double letter
// abbreviations. Full words come back lower-cased ("NORTH", "Gate"), and "n " with its trailing
// space is returned unchanged, so no trimming takes place.
void TestRoomSuggestions::directionWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expanded");
    const QList<std::pair<const char*, const char*>> table {
        {"n", "north"},      {"s", "south"},         {"e", "east"},          {"w", "west"},
        {"u", "up"},         {"d", "down"},          {"ne", "northeast"},    {"NW", "northwest"},
        {"se", "southeast"}, {"sw", "southwest"},    {"NORTH", "north"},     {"enter", "enter"},
        {"Gate", "gate"},    {"n ", "n "},
    };
    for (const auto& [word, expanded] : table)
        QTest::addRow("%s", word) << QString(word) << QString(expanded);
}

void TestRoomSuggestions::directionWords()
{
    QFETCH(QString, word);
    QFETCH(QString, expanded);
    QCOMPARE(expandDirectionAbbreviation(word), expanded);
}

// id() is built from the source and the command alone: "d-" plus the command for deterministic
// chips and "l-" for llm ones. A relabelled chip therefore keeps its id, while != still sees the
// label change; intents compare by kind and by store keyword.
void TestRoomSuggestions::identityAndEquality()
{
    ActionSuggestion first;
    first.label = "Open gate";
    first.command = "open gate";
    first.icon = "hand.tap";
    ActionSuggestion relabelled = first;
    relabelled.label = "Open the gate";
    QCOMPARE(first.id(), "d-open gate");
    QCOMPARE(relabelled.id(), first.id());
    QVERIFY(relabelled != first);

    ActionSuggestion generated = first;
    generated.source = ActionSuggestion::Source::llm;
    QCOMPARE(generated.id(), "l-open gate");

    ActionSuggestion store = first;
    store.intent = ActionIntent::openStore("baker");
    QVERIFY(store != first);
    ActionSuggestion otherStore = first;
    otherStore.intent = ActionIntent::openStore("smith");
    QVERIFY(store != otherStore);
    otherStore.intent = ActionIntent::openStore("baker");
    QVERIFY(store == otherStore);
    QVERIFY(ActionIntent::recall() == ActionIntent::recall());
    // Intents of different kinds are unequal whatever keyword the store carries.
    QVERIFY(!(ActionIntent::recall() == ActionIntent::openStore("")));
}

QTEST_GUILESS_MAIN(TestRoomSuggestions)
#include "TestRoomSuggestions.moc"
