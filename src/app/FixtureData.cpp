/*
 * Builds the fixed records that the interface-automation fixtures load into the world model. Each
 * public function returns a fresh value with hard-coded fields, and a few anonymous helpers fill
 * the row types that repeat. Nothing here keeps state between calls. The only outside dependency
 * is the shared SpriteManager, which player() and figure() read to attach sprite data when the
 * manifest has a matching entry. Flags on bank(), guild(), group(), containerInventory() and
 * storeActions() pick variants of one record, so callers choose a scenario by argument.
 */
#include "app/FixtureData.h"

namespace fixturedata {

namespace {

// The brace order is keyword, name, price, affordable; the fixtures pass 1 or 0 for affordable.
ShopItem ware(const QString& keyword, const QString& name, const QString& price, qint64 affordable)
{
    return {keyword, name, price, affordable};
}

CoinAmount coins(const QString& denom, const QString& abbrev, qint64 amount)
{
    return {denom, abbrev, amount};
}

// Every member row comes out with online set to 1 and npc set to 0; only the parameters vary
// between calls.
GroupMember member(const QString& id, const QString& name, qint64 level, qint64 race, qint64 hpPct, qint64 pos,
                   qint64 here)
{
    GroupMember row;
    row.memberId = id;
    row.name = name;
    row.level = level;
    row.race = race;
    row.hpPct = hpPct;
    row.pos = pos;
    row.here = here;
    row.online = 1;
    row.npc = 0;
    return row;
}

// Every row is typed "obj"; the object type string is set separately for each item.
InventoryItem item(const QString& title, qint64 count, const QString& keyword, const QString& objectType)
{
    InventoryItem row;
    row.title = title;
    row.type = QStringLiteral("obj");
    row.count = count;
    row.keyword = keyword;
    row.objecttype = objectType;
    return row;
}

// The category is always "skill", and the caller sets only whether the entry can be practised.
SkillEntry skill(const QString& name, qint64 percent, const QString& rating, bool canPractice)
{
    SkillEntry entry;
    entry.name = name;
    entry.percent = percent;
    entry.rating = rating;
    entry.category = QStringLiteral("skill");
    entry.canPractice = canPractice;
    return entry;
}

// Manifest player keys use underscores where race names use hyphens, so "half-elf" is looked up as
// "half_elf". A race with no entry yields a figure with no sprite rather than an error.
ScenePC player(const QString& id, const QString& name, const QString& race)
{
    QString key = race;
    key.replace(QLatin1Char('-'), QLatin1Char('_'));
    const auto& players = SpriteManager::shared().manifest().players;
    const auto found = players.constFind(key);
    return {id, name, found == players.constEnd() ? std::nullopt : std::optional(*found)};
}

} // namespace

// Each argument is copied into its field; money is moved because it is taken by value.
CharacterProgress progress(qint64 xp, qint64 level, qint64 intoLevel, qint64 forLevel, qint64 hp, qint64 maxHp,
                           std::optional<qint64> streak, std::optional<QString> money)
{
    CharacterProgress frame;
    frame.xp = xp;
    frame.level = level;
    frame.xpIntoLevel = intoLevel;
    frame.xpForLevel = forLevel;
    frame.hp = hp;
    frame.maxHp = maxHp;
    frame.streak = streak;
    frame.money = std::move(money);
    return frame;
}

// Uses the same keyword, first ware and first sellable as storeActions(), but never sets the
// closed or truncation flags.
RoomActions shopActions()
{
    RoomNPC sam;
    sam.keyword = QStringLiteral("bartender");
    sam.title = QStringLiteral("Sam the bartender");
    sam.roles = QStringList {QStringLiteral("shopkeeper")};
    sam.hpPct = 100;
    sam.wares = QList<ShopItem> {ware(QStringLiteral("ale"), QStringLiteral("mug of green ale"),
                                      QStringLiteral("1 cp and 4 ip"), 1)};
    sam.sellables = QList<ShopItem> {ware(QStringLiteral("bread"), QStringLiteral("a loaf of bread"),
                                          QStringLiteral("an iron piece"), 1)};
    RoomActions actions;
    actions.npcs = {sam};
    return actions;
}

// The first-visit case returns before any denomination is set, so an empty bank has no coin list,
// no balance and no purse. The denomination amounts fall by a factor of eight from each coin to
// the next: 40960, 5120, 640, 80, 10.
BankState bank(bool empty, bool noPurse)
{
    BankState state;
    state.feePercent = 5;
    state.firstRun = empty;
    if (empty)
        return state;
    const QString gold = QStringLiteral("gold piece");
    const QString silver = QStringLiteral("silver piece");
    const QString copper = QStringLiteral("copper piece");
    state.denominations = {{QStringLiteral("platinum piece"), QStringLiteral("pp"), 40960},
                           {gold, QStringLiteral("gp"), 5120},
                           {silver, QStringLiteral("sp"), 640},
                           {copper, QStringLiteral("cp"), 80},
                           {QStringLiteral("iron piece"), QStringLiteral("ip"), 10}};
    // With noPurse the balance holds only 2 sp and the purse keeps its default.
    if (noPurse) {
        state.balance = {coins(silver, QStringLiteral("sp"), 2)};
        return state;
    }
    // In the full case 12 gp and 4 sp are banked and 3 sp and 40 cp are carried.
    state.balance = {coins(gold, QStringLiteral("gp"), 12), coins(silver, QStringLiteral("sp"), 4)};
    state.purse = {coins(silver, QStringLiteral("sp"), 3), coins(copper, QStringLiteral("cp"), 40)};
    return state;
}

Friend oneFriend(const QString& name, qint64 race, qint64 level, bool online, const QString& state)
{
    return {name, race, level, online, state};
}

// The four friends cover each request state: two accepted (one online, one offline), one incoming
// and one outgoing.
QList<Friend> socialFriends()
{
    return {oneFriend(QStringLiteral("luna"), 1, 12, true, QStringLiteral("accepted")),
            oneFriend(QStringLiteral("bram"), 2, 8, false, QStringLiteral("accepted")),
            oneFriend(QStringLiteral("nix"), 0, 3, true, QStringLiteral("incoming")),
            oneFriend(QStringLiteral("wren"), 4, 5, false, QStringLiteral("outgoing"))};
}

// A presence for the fixture room with exactly one player listed.
CharacterPresence presence(const QString& id, const QString& name, qint64 race)
{
    return {kRoomKey, {PresencePlayer {id, name, race}}};
}

// Both timestamps are offsets from the clock value passed in, 300 s and 7200 s earlier. The
// messages are therefore always five minutes and two hours old, whenever the fixture runs.
QList<MailMessage> mails(double now)
{
    return {{QStringLiteral("luna"), now - 300, QStringLiteral("meet me at the fountain")},
            {QStringLiteral("bram"), now - 7200, QStringLiteral("the vault opens at moonrise")}};
}

GuildState guildInvite()
{
    GuildState state;
    state.invite = QStringLiteral("ravens");
    return state;
}

// As leader, the player heads the roster as "quester" and there is one pending name; otherwise
// "alpha" heads it and pending stays empty. In both cases bravo and charlie follow, and charlie is
// the only row whose third field is false.
GuildState guild(bool leader)
{
    GuildState state;
    state.name = QStringLiteral("ravens");
    state.rank = leader ? QStringLiteral("leader") : QStringLiteral("member");
    if (leader)
        state.pending = QStringList {QStringLiteral("dorn")};
    state.members = {{leader ? QStringLiteral("quester") : QStringLiteral("alpha"), QStringLiteral("leader"), true},
                     {QStringLiteral("bravo"), QStringLiteral("officer"), true},
                     {QStringLiteral("charlie"), QStringLiteral("member"), false}};
    return state;
}

QList<ScenePC> lunaAndKane()
{
    return {player(kLunaId, QStringLiteral("Luna"), QStringLiteral("human")),
            player(kKaneId, QStringLiteral("Kane"), QStringLiteral("dwarf"))};
}

// The first row is always the leader, at level 12 and 87 %. The second row is the other of Quester
// and Luna, copied from the same template but lowered to level 9 and 55 %. Kane (level 11, 30 %,
// here 0) is always third. With leader true the rows read Quester, Luna, Kane and state.leader is
// the player's id. With leader false they read Luna, Quester, Kane and state.leader is Luna's id.
GroupState group(bool leader)
{
    GroupState state;
    state.ingroup = 1;
    state.you = kPlayerId;
    state.leader = leader ? kPlayerId : kLunaId;
    const GroupMember quester = member(kPlayerId, QStringLiteral("Quester"), 12, 0, 87, 8, 1);
    const GroupMember luna = member(kLunaId, QStringLiteral("Luna"), 12, 0, 87, 8, 1);
    // A copy of one of the two built rows, so only level and hpPct differ from its template.
    GroupMember second = leader ? luna : quester;
    second.level = 9;
    second.hpPct = 55;
    state.members = {leader ? quester : luna, second,
                     member(kKaneId, QStringLiteral("Kane"), 11, 2, 30, 7, 0)};
    return state;
}

CharacterInventory characterPanelInventory()
{
    return {{item(QStringLiteral("a hand axe"), 1, QStringLiteral("axe"), QStringLiteral("weapon")),
             item(QStringLiteral("a loaf of bread"), 2, QStringLiteral("bread"), QStringLiteral("food")),
             item(QStringLiteral("a chunk of iron ore"), 3, QStringLiteral("iron ore"), QStringLiteral("material")),
             item(QStringLiteral("a lump of coal"), 1, QStringLiteral("coal"), QStringLiteral("material"))}};
}

CharacterScore characterPanelScore()
{
    CharacterScore score;
    score.name = QStringLiteral("Harness");
    score.title = QStringLiteral("the tester");
    score.alignment = 368;
    score.alignmentLabel = QStringLiteral("Good");
    score.race = QStringLiteral("halfling");
    score.gender = QStringLiteral("male");
    score.level = 5;
    score.age = 21;
    score.exp = 2645;
    score.expToLevel = 6355;
    score.hp = 30;
    score.maxHp = 35;
    score.mana = 100;
    score.maxMana = 104;
    score.endurance = 200;
    score.maxEndurance = 213;
    score.position = QStringLiteral("standing");
    score.playingTime = QStringLiteral("1 day");
    score.deaths = 3;
    score.skillPoints = 80;
    score.abilityPoints = 40;
    score.attributes = CharacterAttributes {55, 48, 60, 40, 33, 12, 8};
    return score;
}

CharacterSkills characterPanelSkills()
{
    CharacterSkills skills;
    skills.skillPoints = 80;
    skills.abilityPoints = 40;
    skills.hasSpellData = false;
    skills.skills = {skill(QStringLiteral("bash"), 15, QStringLiteral("impossible"), true),
                     skill(QStringLiteral("dodge"), 72, QStringLiteral("specialized"), false),
                     skill(QStringLiteral("consider"), 50, QStringLiteral("skilled"), true)};
    return skills;
}

// The bag is always the first item; onlyTheBag drops the bread and the two torches that follow it.
CharacterInventory containerInventory(bool onlyTheBag)
{
    CharacterInventory inventory {{item(QStringLiteral("a leather bag"), 1, QStringLiteral("bag"),
                                        QStringLiteral("container"))}};
    if (!onlyTheBag) {
        inventory.items.append(item(QStringLiteral("a loaf of bread"), 1, QStringLiteral("bread"), QStringLiteral("food")));
        inventory.items.append(item(QStringLiteral("a torch"), 2, QStringLiteral("torch"), QStringLiteral("light")));
    }
    return inventory;
}

ContainerFrame openBag()
{
    ContainerFrame frame;
    frame.container = {QStringLiteral("bag"), QStringLiteral("a leather bag"), true};
    frame.items = {{QStringLiteral("coin"), QStringLiteral("a copper coin"), true, 1}};
    return frame;
}

// Ids take the form "ra-<keyword>-<index>", so keyword "boldin" with index 0 gives "ra-boldin-0",
// the id FixtureScripts uses as its edge speaker. The sprite key and info are set only when the
// sprite manager finds a match for the keyword in the given zone; otherwise they keep their
// defaults.
SceneNPC figure(const QString& keyword, int index, const QString& title, const QString& spriteZone)
{
    SceneNPC npc;
    npc.id = QStringLiteral("ra-%1-%2").arg(keyword, QString::number(index));
    npc.keyword = keyword;
    npc.title = title;
    if (const auto match = SpriteManager::shared().npcSprite(keyword, spriteZone)) {
        npc.spriteKey = match->key;
        npc.spriteInfo = match->sprite;
    }
    npc.transitionState = SceneNPC::TransitionState::present();
    npc.canTalk = true;
    return npc;
}

// A single corpse object; its remaining fields are empty or unset.
RoomActions corpse(const QString& keyword)
{
    RoomActions actions;
    actions.objects = {RoomObject {keyword, QStringLiteral("corpse"), {}, std::nullopt, std::nullopt}};
    return actions;
}

// The rabbit talks and offers one quest, with the quest's last field left unset.
RoomActions rabbitQuestGiver()
{
    RoomNPC rabbit;
    rabbit.keyword = QStringLiteral("rabbit");
    rabbit.title = QStringLiteral("the cute rabbit");
    rabbit.talks = true;
    rabbit.quest = QuestOffer {true, QStringLiteral("nod"), QStringLiteral("A Demo Errand"), std::nullopt};
    RoomActions actions;
    actions.npcs = {rabbit};
    return actions;
}

QString handbookPage()
{
    const QString chapter = QString(17, QLatin1Char(' '));
    const QStringList lines {
        QStringLiteral("<pre>") + QString(16, QLatin1Char(' '))
            + QStringLiteral("<div class='cpy'>The Thief's Handbook to Eldmarch</div><div class='cw'>"),
        QString(),
        QString(),
        chapter + QStringLiteral("Chapter 1 ... Introduction"),
        chapter + QStringLiteral("Chapter 2 ... Combat"),
        chapter + QStringLiteral("Chapter 6 ... Help Topics"),
        QString(),
        QStringLiteral("Here is an example of how to read chapter one:"),
        QString(),
        QStringLiteral("   &gt; read chapter 1"),
        QStringLiteral("</div></pre>"),
    };
    return lines.join(QLatin1Char('\n'));
}

// closed and truncated each set one integer flag on the merchant and leave it unset otherwise. The
// elven mead is the one ware passed 0 for affordable.
RoomActions storeActions(bool closed, bool truncated)
{
    RoomNPC merchant;
    merchant.keyword = QStringLiteral("bartender");
    merchant.title = QStringLiteral("The Lantern Inn");
    merchant.roles = QStringList {QStringLiteral("shopkeeper")};
    merchant.hpPct = 100;
    if (closed)
        merchant.closed = 1;
    if (truncated)
        merchant.waresMore = 1;
    merchant.wares = QList<ShopItem> {
        ware(QStringLiteral("ale"), QStringLiteral("mug of green ale"), QStringLiteral("1 cp and 4 ip"), 1),
        ware(QStringLiteral("barrel"), QStringLiteral("beer barrel"), QStringLiteral("7 cp and 4 ip"), 1),
        ware(QStringLiteral("elvenmead"), QStringLiteral("elven mead"), QStringLiteral("1 gp, 6 cp"), 0)};
    merchant.sellables = QList<ShopItem> {
        ware(QStringLiteral("bread"), QStringLiteral("a loaf of bread"), QStringLiteral("an iron piece"), 1),
        ware(QStringLiteral("pelt"), QStringLiteral("a wolf pelt"), QStringLiteral("3 copper"), 1)};
    RoomActions actions;
    actions.npcs = {merchant};
    return actions;
}

// The numbers agree: carrying 13 against a limit of 12 gives a need of 1.
ActionFail handsFull()
{
    ActionFail fail;
    fail.reason = QStringLiteral("hands_full");
    fail.message = QStringLiteral("Your hands are full!");
    fail.carry = 13;
    fail.limit = 12;
    fail.need = 1;
    return fail;
}

} // namespace fixturedata
