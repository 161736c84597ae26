#include "DemoControls.h"
#include "DemoWorldSession.h"
#include "app/ShellRules.h"
#include "world/RoomSuggestions.h"
#include "ui/social/MailVisit.h"

#include <QTest>

#include <QDateTime>

#include <algorithm>
#include <functional>

// The demo keeps its word: every control that its panels and sheets show gets a fitting
// answer, its daily objective can be done, and each character keeps its world across
// dropped connections and signing out and in.
class TestDemoPromises final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyControlOfAPanelGetsAFittingAnswer_data();
    void everyControlOfAPanelGetsAFittingAnswer();
    void theDailyObjectiveCanBeDone_data();
    void theDailyObjectiveCanBeDone();
    void aCharacterKeepsItsWorld_data();
    void aCharacterKeepsItsWorld();
    void theDemoKeepsItsWord_data();
    void theDemoKeepsItsWord();
};

namespace {

// A panel or sheet of the demo: how to reach it (ways from the temple), what it sends as
// it opens and when it has its answer, then every control it shows pressed once
// (DemoControls.h), and what the world must look like after the answers.
struct PanelCase {
    const char* name;
    QStringList ways;
    QStringList opens;
    std::function<bool(DemoSession&)> opened;
    std::function<void(DemoSession&)> press;
    std::function<bool(DemoSession&)> fitting;
};

democontrols::Send sender(DemoSession& s)
{
    return [&s](const QString& line) { s.wired.commandProcessor->send(line); };
}

bool hasGuildLineFrom(const WorldState& w, const QString& from)
{
    return std::ranges::any_of(w.guildChat.get(), [&from](const GuildChatItem& item) {
        return !item.kind.isDivider() && item.kind.from == from;
    });
}

bool answeredWhisper(const WorldState& w, const QString& peer)
{
    const QList<TellMessage> thread = w.tellThreads->value(peer);
    return std::ranges::any_of(thread, [](const TellMessage& m) { return m.direction == TellMessage::Direction::incoming; })
        && std::ranges::none_of(thread, [](const TellMessage& m) { return m.failed; });
}

std::optional<qint64> skillPercent(const WorldState& w, const QString& name)
{
    if (!w.characterSkills.get())
        return std::nullopt;
    for (const SkillEntry& skill : w.characterSkills.get()->skills) {
        if (skill.name == name)
            return skill.percent;
    }
    return std::nullopt;
}

const QList<PanelCase>& panelCases()
{
    using S = DemoSession;
    static const QList<PanelCase> cases {
        {"the chest's sheet", {}, {"inventory", "look in chest"},
         [](S& s) { return s.world->containerSession.get() && s.world->characterInventory.get(); },
         // The stow picker opens on what is carried once the takes are in.
         [](S& s) {
             democontrols::containerTakes(*s.world);
             if (QTest::qWaitFor([&s] { return s.carried(QStringLiteral("beeswax")) == 3; }, DemoSession::kWaitMs))
                 democontrols::containerPuts(*s.world);
         },
         // Everything taken; of what was put back the chest keeps a candle.
         [](S& s) {
             const auto& chest = s.world->containerSession.get();
             return chest && chest->frame.gettableItems().size() == 1 && s.carried(QStringLiteral("beeswax")) == 2
                 && s.money() == QLatin1String("17 copper");
         }},
        {"the baker's shop", {"south", "east"}, {},
         [](S& s) { return StoreRules::merchant(s.world->roomActions.get(), QStringLiteral("baker")).has_value(); },
         [](S& s) { democontrols::store(*s.world, QStringLiteral("baker"), sender(s)); },
         [](S& s) {
             const std::optional<RoomNPC> baker = StoreRules::merchant(s.world->roomActions.get(), QStringLiteral("baker"));
             return StoreRules::items(baker, StoreMode::sell).isEmpty() && s.carried(QStringLiteral("bread")) == 3
                 && s.carried(QStringLiteral("pie")) == 1 && s.money() == QLatin1String("8 copper");
         }},
        {"the workbench", {"south", "east"}, {"crafting"}, [](S& s) { return s.world->craftState.get().has_value(); },
         [](S& s) { democontrols::crafting(*s.world, sender(s)); },
         [](S& s) { return s.carried(QStringLiteral("torch")) == 1 && s.carried(QStringLiteral("staff")) == 1; }},
        {"the bank", {"south", "southwest"}, {"balance"}, [](S& s) { return s.world->bankState.get().has_value(); },
         [](S& s) { democontrols::bank(*s.world, sender(s)); },
         [](S& s) {
             return coins(*s.world, true, QStringLiteral("cp")) == 30 && coins(*s.world, true, QStringLiteral("sp")) == 3
                 && s.money() == QLatin1String("22 copper");
         }},
        // Spend (the skills section and the level-up card both send it).
        {"the skills", {}, {"skills"}, [](S& s) { return s.world->characterSkills.get().has_value(); },
         [](S& s) { s.send({QStringLiteral("practice auto")}); },
         [](S& s) {
             const auto& skills = s.world->characterSkills.get();
             return skills && skills->skillPoints == 0 && skills->abilityPoints == 0
                 && skillPercent(*s.world, QStringLiteral("staff")) == 44
                 && skillPercent(*s.world, QStringLiteral("dodge")) == 37;
         }},
        {"the equipment", {}, {"inventory", "equipment"},
         [](S& s) { return s.world->characterEquipment.get() && s.world->characterInventory.get(); },
         // The section asks again for the frames the answers made stale.
         [](S& s) {
             democontrols::equipment(*s.world, sender(s));
             s.send({"equipment", "inventory"});
         },
         [](S& s) {
             return s.world->characterEquipment.get() && s.world->characterEquipment.get()->equipmentSlots.isEmpty()
                 && s.carried(QStringLiteral("cloak")) == 1 && s.carried(QStringLiteral("boots")) == 1
                 && s.carried(QStringLiteral("staff")) == 1;
         }},
        // Eat, read, hold, then Drop (one of a pile): two sticks and a strip of linen stay.
        {"the inventory", {}, {"inventory", "equipment"},
         [](S& s) { return s.world->characterEquipment.get() && s.world->characterInventory.get(); },
         [](S& s) {
             democontrols::inventory(*s.world, sender(s));
             s.send({"inventory"});
         },
         [](S& s) {
             return s.world->characterInventory.get() && s.world->characterInventory.get()->items.size() == 2
                 && s.carried(QStringLiteral("sticks")) == 4 && s.carried(QStringLiteral("linen")) == 1;
         }},
        {"the friends", {"south"}, {"friend list"}, [](S& s) { return s.world->friends->size() == 3; },
         [](S& s) { democontrols::friends(*s.world, sender(s)); },
         [](S& s) {
             return s.friendState(QStringLiteral("Wren")) == QStringLiteral("accepted")
                 && !s.friendState(QStringLiteral("Mara")) && s.world->blockedPlayers.get()
                 && s.world->blockedPlayers.get()->contains(QStringLiteral("Tobin"));
         }},
        // Blocked at the end, Mara's answer to the whisper is not heard.
        {"Mara's menu", {"south"}, {"inventory", "group"},
         [](S& s) {
             return s.world->otherPlayers->size() == 1 && s.world->groupState.get() && s.world->characterInventory.get();
         },
         [](S& s) { democontrols::playerMenu(*s.world, s.world->otherPlayers->first(), sender(s)); },
         [](S& s) {
             return s.world->blockedPlayers.get() && s.world->blockedPlayers.get()->contains(QStringLiteral("Mara"))
                 && s.logged(QStringLiteral("You wave at Mara.")) && s.logged(QStringLiteral("You fall in behind Mara."))
                 && s.logged(QStringLiteral("Mara shakes her head")) && !s.world->tellThreads->value(QStringLiteral("mara")).isEmpty()
                 && !s.world->tellThreads->value(QStringLiteral("mara")).first().failed;
         }},
        {"the blocked players", {}, {"block Tobin", "block list"},
         [](S& s) { return s.world->blockedPlayers.get() && !s.world->blockedPlayers.get()->isEmpty(); },
         [](S& s) { democontrols::blocked(*s.world, sender(s)); },
         [](S& s) { return s.world->blockedPlayers.get() && s.world->blockedPlayers.get()->isEmpty(); }},
        {"the mail", {}, {"mail"}, [](S& s) { return s.world->mailbox->size() == 2; },
         [](S& s) { democontrols::mail(*s.world, sender(s)); },
         [](S& s) { return s.world->mailbox->isEmpty() && s.world->mailCount.get() == 0; }},
        {"the group", {"south"}, {"group"}, [](S& s) { return s.world->groupState.get().has_value(); },
         [](S& s) { democontrols::group(*s.world, sender(s)); },
         [](S& s) {
             // Out of the group, the world model holds no group.
             return !grouppanel::showsMembers(s.world->groupState.get()) && s.logged(QStringLiteral("Mara tells the group")) && answeredWhisper(*s.world, QStringLiteral("mara"));
         }},
        // The members' menus end in Block: Mara's answer in the chat is not heard.
        {"the guild", {}, {"guild"}, [](S& s) { return s.world->guildState.get().has_value(); },
         [](S& s) { democontrols::guild(*s.world, sender(s)); },
         [](S& s) {
             // Two lookups in a row: one answer fills the card, the other reaches the log.
             const auto& card = s.world->fingerSession.get();
             const bool tobin = s.logged(QStringLiteral("Tobin"))
                 || (card && card->phase.lines.contains(QStringLiteral("Tobin the Carter, a level 3 human.")));
             return hasGuildLineFrom(*s.world, QStringLiteral("Ann")) && tobin && s.world->blockedPlayers.get() && s.world->blockedPlayers.get()->size() == 2
                 && s.logged(QStringLiteral("Mara will not hear of it"));
         }},
    };
    return cases;
}

} // namespace

void TestDemoPromises::everyControlOfAPanelGetsAFittingAnswer_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < panelCases().size(); ++i)
        QTest::addRow("%s", panelCases().at(i).name) << i;
}

// Every control a panel or sheet of the demo shows, pressed once: the world answers each
// line it sends (never with the catch-all) and changes as the answers say.
void TestDemoPromises::everyControlOfAPanelGetsAFittingAnswer()
{
    QFETCH(int, index);
    const PanelCase& panel = panelCases().at(index);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    session.send(panel.ways);
    session.send(panel.opens);
    QVERIFY2(QTest::qWaitFor([&] { return panel.opened(session); }, DemoSession::kWaitMs), "the panel's opening");
    const qsizetype linesBefore = session.server.receivedTexts().size();
    panel.press(session);
    QVERIFY2(QTest::qWaitFor([&] { return panel.fitting(session); }, DemoSession::kWaitMs),
             qPrintable(session.snapshot()));
    const QStringList pressed = session.server.receivedTexts().mid(linesBefore);
    QVERIFY(!pressed.isEmpty());
    QCOMPARE(session.server.unansweredTexts(), QStringList());
    QVERIFY(!session.logged(QStringLiteral("Huh?")));
}

void TestDemoPromises::theDailyObjectiveCanBeDone_data()
{
    QTest::addColumn<QString>("give");
    QTest::addRow("the innkeeper's chip") << QString();
    QTest::addRow("as the objective says") << QStringLiteral("give bread to innkeeper");
}

// Bread for Hanne: the inn offers the delivery while it is open, she takes one loaf and
// pays, the objective is done, and a second loaf stays in the pack.
void TestDemoPromises::theDailyObjectiveCanBeDone()
{
    QFETCH(QString, give);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    QVERIFY(w.dailyObjective.get() && !w.dailyObjective.get()->done);
    session.send({QStringLiteral("south"), QStringLiteral("west")});
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("The Drowsy Otter Inn"));
    const auto chip = [&w]() -> QString {
        for (const ActionSuggestion& suggestion : RoomSuggestions::build(w.roomActions.get(), std::nullopt, w.characterProgress.get(), {})) {
            if (suggestion.command.startsWith(QLatin1String("give ")))
                return suggestion.command;
        }
        return {};
    };
    QCOMPARE(chip(), QStringLiteral("give bread innkeeper"));
    session.send({give.isEmpty() ? chip() : give});
    DEMO_TRY_VERIFY(w.dailyObjective.get()->done);
    DEMO_TRY_COMPARE(session.carried(QStringLiteral("bread")), 1);
    QCOMPARE(session.money(), QStringLiteral("15 copper"));
    DEMO_TRY_COMPARE(chip(), QString());
    session.send({QStringLiteral("give bread to innkeeper")});
    DEMO_TRY_VERIFY(session.logged(QStringLiteral("Hanne has her bread for today.")));
    QCOMPARE(session.carried(QStringLiteral("bread")), 1);
    QCOMPARE(session.server.unansweredTexts(), QStringList());
}

void TestDemoPromises::aCharacterKeepsItsWorld_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("back");
    QTest::addColumn<bool>("kept");
    QTest::addRow("a dropped connection") << "drop" << "Ann" << true;
    QTest::addRow("signing out and in") << "sign out" << "Ann" << true;
    QTest::addRow("signing in again in other letters") << "sign out" << "ANN" << true;
    QTest::addRow("another character") << "sign out" << "Bea" << false;
}

// The purse, the pack and what is worn, the bank, the chest, the friends, the letters and
// the level stay with the character while the server runs; another starts afresh.
void TestDemoPromises::aCharacterKeepsItsWorld()
{
    QFETCH(QString, how);
    QFETCH(QString, back);
    QFETCH(bool, kept);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    WorldState& w = *session.world;
    session.send({QStringLiteral("get coin from chest"), QStringLiteral("remove cloak"),
                  QStringLiteral("friend accept Wren"), QStringLiteral("mail delete 1"), QStringLiteral("practice auto"),
                  QStringLiteral("south"), QStringLiteral("southwest"), QStringLiteral("deposit 3 copper piece")});
    DEMO_TRY_COMPARE(coins(w, true, QStringLiteral("cp")), 33);
    QCOMPARE(session.money(), QStringLiteral("10 copper"));

    QVERIFY(how == QLatin1String("drop") ? session.dropAndComeBack() : session.signOutAndInAs(back));
    // What the sign-in brings: the purse and the roster.
    DEMO_TRY_VERIFY(w.characterProgress.get() && !w.friends->isEmpty());
    QCOMPARE(session.money(), kept ? QStringLiteral("10 copper") : QStringLiteral("12 copper"));
    QCOMPARE(session.friendState(QStringLiteral("Wren")).value_or(QString()),
             kept ? QStringLiteral("accepted") : QStringLiteral("incoming"));
    // What the panels ask for.
    session.send({QStringLiteral("equipment"), QStringLiteral("inventory"), QStringLiteral("mail"),
                  QStringLiteral("skills"), QStringLiteral("look in chest")});
    DEMO_TRY_VERIFY(w.containerSession.get() && w.characterSkills.get() && w.characterEquipment.get());
    QCOMPARE(session.carried(QStringLiteral("cloak")), kept ? 1 : 0);
    QCOMPARE(w.characterEquipment.get()->equipmentSlots.size(), kept ? 2 : 3);
    QCOMPARE(w.characterSkills.get()->skillPoints, kept ? 0 : 2);
    QCOMPARE(w.containerSession.get()->frame.gettableItems().last().count, kept ? 4 : 5);
    DEMO_TRY_COMPARE(w.mailbox->size(), kept ? 1 : 2);
    session.send({QStringLiteral("south"), QStringLiteral("southwest"), QStringLiteral("balance")});
    DEMO_TRY_COMPARE(w.currentRoomTitle.get(), QStringLiteral("Oskvale Bank"));
    DEMO_TRY_COMPARE(coins(w, true, QStringLiteral("cp")), kept ? 33 : 30);
    QCOMPARE(session.server.unansweredTexts(), QStringList());
}

namespace {

// One thing the demo says, and the world showing it. `then` is a second step after
// the first step's answer.
struct WordCase {
    const char* name;
    QStringList lines;
    std::function<bool(DemoSession&)> done;
    std::function<void(DemoSession&)> then;
    std::function<bool(DemoSession&)> kept;
};

const QList<WordCase>& wordCases()
{
    using S = DemoSession;
    const auto level = [](S& s) { return s.world->characterProgress.get() ? s.world->characterProgress.get()->level : -1; };
    static const QList<WordCase> cases {
        {"a deposit keeps the level the fight brought", {"south", "west", "kill rat"},
         [level](S& s) { return level(s) == 5 && s.world->pendingLevelUp.get() && !s.world->combatState->isInCombat; },
         [](S& s) { s.send({"east", "southwest", "deposit 2 copper piece"}); },
         [level](S& s) { return coins(*s.world, true, QStringLiteral("cp")) == 32 && level(s) == 5; }},
        {"Wren's accepted request makes her a friend", {"friend list", "friend accept Wren", "friend list"},
         [](S& s) { return s.friendState(QStringLiteral("Wren")) == QStringLiteral("accepted"); }, {}, {}},
        {"a sold waterskin leaves the Sell list", {"south", "east", "sell waterskin"},
         [](S& s) { return s.carried(QStringLiteral("waterskin")) == 0; }, {},
         [](S& s) {
             const std::optional<RoomNPC> baker = StoreRules::merchant(s.world->roomActions.get(), QStringLiteral("baker"));
             const QList<ShopItem> sold = StoreRules::items(baker, StoreMode::sell);
             return sold.size() == 1 && sold.first().keyword == QLatin1String("key");
         }},
        {"buy bread buys a loaf", {"south", "east", "buy bread"},
         [](S& s) { return s.carried(QStringLiteral("bread")) == 3 && s.money() == QLatin1String("10 copper"); }, {}, {}},
        {"the help's deposit and withdrawal", {"south", "southwest", "balance", "deposit 10 copper"},
         [](S& s) { return coins(*s.world, true, QStringLiteral("cp")) == 40; },
         [](S& s) { s.send({"deposit 20 copper", "withdraw 1 gold"}); },
         [](S& s) {
             return s.logged(QStringLiteral("Osric raises an eyebrow: your purse does not hold that much."))
                 && s.logged(QStringLiteral("Osric runs a finger down the ledger: your account holds copper and silver, but no gold."));
         }},
        // Known as a friend from the sign-in on, Mara's card offers no "Add Friend".
        {"Mara's card knows she is a friend", {"south", "finger mara"},
         [](S& s) {
             const auto& card = s.world->fingerSession.get();
             return card && card->phase.kind == WorldState::FingerSession::Phase::Kind::content;
         },
         {},
         [](S& s) {
             const QString name = s.world->fingerSession.get()->name;
             const FriendAddState add = friendrules::resolve(name, s.world->friends.get(), s.world->blockedPlayers.get());
             return add == FriendAddState::hidden && friendrules::actions(name, std::nullopt, add).isEmpty();
         }},
        {"the Social badge clears once the letters are read", {"mail"},
         [](S& s) { return s.world->unreadMailCount() == 2; },
         [](S& s) {
             // Letters stamped afresh on each asking would be new again a second later;
             // the mail panel marks the letters read and asks for the mailbox again.
             const double stamped = s.world->mailbox->first().ts;
             if (!QTest::qWaitFor([stamped] { return QDateTime::currentSecsSinceEpoch() > stamped; },
                                  DemoSession::kWaitMs))
                 return;
             auto* visit = new MailVisit(*s.world, [&s](const QString& line) { s.send({line}); }, s.scheduler, &s.owner);
             visit->open();
             // Answered in order: once the score is in, so is the mailbox asked for before.
             s.send({"score"});
         },
         [](S& s) {
             return s.world->characterScore.get() && s.world->unreadMailCount() == 0
                 && railTitle(RailPane::social, s.world->unreadMailCount(), s.world->unreadTellCount())
                     == QLatin1String("Social");
         }},
        // Sent from the whisper composer, which shows the line as sent at once.
        {"a whisper is answered or refused", {},
         [](S& s) {
             for (const QString& name : {QStringLiteral("Mara"), QStringLiteral("Tobin")}) {
                 auto* composer = new WhisperConversation(WhisperTarget::forName(name), *s.world,
                                                          [&s](const QString& line) { s.send({line}); }, &s.owner);
                 composer->send(democontrols::kSaid);
             }
             return true;
         },
         {},
         [](S& s) {
             if (!answeredWhisper(*s.world, QStringLiteral("mara")))
                 return false;
             const QList<TellMessage> tobin = s.world->tellThreads->value(QStringLiteral("tobin"));
             return tobin.size() == 1 && tobin.first().failed;
         }},
        // The fight's bite leaves the character hurt: Rest heals, Stand gets up.
        {"Rest rests and Stand stands", {"south", "west", "kill rat"},
         [](S& s) { return s.world->pendingLevelUp.get() && !s.world->combatState->isInCombat; },
         [](S& s) {
             for (const char* command : {"rest", "stand"}) {
                 const QList<ActionSuggestion> chips =
                     RoomSuggestions::build(s.world->roomActions.get(), std::nullopt, s.world->characterProgress.get(), {});
                 const bool offered = std::ranges::any_of(chips, [command](const ActionSuggestion& chip) {
                     return chip.command == QLatin1String(command);
                 });
                 if (!offered)
                     return;
                 const qint64 position = *s.world->characterProgress.get()->position;
                 s.send({QString::fromLatin1(command)});
                 if (!QTest::qWaitFor([&] { return *s.world->characterProgress.get()->position != position; },
                                      DemoSession::kWaitMs))
                     return;
             }
         },
         [](S& s) {
             const auto& progress = s.world->characterProgress.get();
             constexpr qint64 kStanding = 8;
             return progress->position == kStanding && progress->hp == progress->maxHp
                 && s.logged(QStringLiteral("You sit down")) && s.logged(QStringLiteral("You clamber to your feet."));
         }},
    };
    return cases;
}

} // namespace

void TestDemoPromises::theDemoKeepsItsWord_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < wordCases().size(); ++i)
        QTest::addRow("%s", wordCases().at(i).name) << i;
}

// What the demo says is what it does: each row once contradicted itself.
void TestDemoPromises::theDemoKeepsItsWord()
{
    QFETCH(int, index);
    const WordCase& word = wordCases().at(index);
    DemoSession session;
    QVERIFY(session.signIn(QStringLiteral("Ann")));
    session.send(word.lines);
    QVERIFY2(QTest::qWaitFor([&] { return word.done(session); }, DemoSession::kWaitMs), qPrintable(session.snapshot()));
    if (word.then)
        word.then(session);
    if (word.kept)
        QVERIFY2(QTest::qWaitFor([&] { return word.kept(session); }, DemoSession::kWaitMs), qPrintable(session.snapshot()));
    QCOMPARE(session.server.unansweredTexts(), QStringList());
}

QTEST_MAIN(TestDemoPromises)
#include "TestDemoPromises.moc"
