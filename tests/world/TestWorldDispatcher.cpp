// The dispatcher, case by case: each row applies a seed batch and then the batch under
// observation to a fresh world model, and compares one probe of the resulting state.
#include "world/DispatchFixture.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using namespace dispatchtest;

namespace {

using L = QList<ServerEvent>;
// Empty setup list, for rows that need no fixture preparation before the seed batch.
const QStringList none;
// Per the rows below, this title resolves to room id "gate" and this one to "yard", both in zone
// "vale".
const QString gate = QStringLiteral("Vale Gate");
const QString yard = QStringLiteral("Stable Yard");

} // namespace

// Qt Test runs each private slot once per row of its matching _data function, and runRow reads the
// current row.
class TestWorldDispatcher final : public QObject {
    Q_OBJECT
private:
    // Every _data function calls this first; the column names must match the QFETCH names in
    // runRow.
    static void addColumns()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QList<ServerEvent>>("seed");
        QTest::addColumn<QList<ServerEvent>>("batch");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
    }

    // Every row gets a fresh DispatchFixture, so no state carries from one row to the next.
    static void runRow()
    {
        QFETCH(QStringList, setup);
        QFETCH(QList<ServerEvent>, seed);
        QFETCH(QList<ServerEvent>, batch);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        DispatchFixture f;
        // Setup steps, then the seed batch, then the batch under test are applied in that order;
        // the probe reads the world afterwards.
        f.run(setup, seed, batch);
        QCOMPARE(f.probe(probe), expected);
    }

private Q_SLOTS:
    // Room titles: same room and new room, arrivals, the sheet and combat they end.
    void roomTitles_data()
    {
        addColumns();
        // The "room" probe renders "title | zone | room id", with "none" when no local room
        // matched.
        QTest::newRow("title resolves the zone-file room")
            << none << L {} << L {title(yard, QStringLiteral("vale"), {Direction::south, Direction::east})}
            << "room" << "Stable Yard | vale | yard";
        // Exits render as one-letter headings in the order sent.
        QTest::newRow("title sets the exits") << none << L {}
                                              << L {title(yard, QStringLiteral("vale"), {Direction::south, Direction::east})}
                                              << "exits" << "s e";
        // Visited keys are "zone:id" and accumulate, so the seeded gate is still listed once the
        // yard is added.
        QTest::newRow("title marks the room visited")
            << none << L {title(gate)} << L {title(yard)} << "visited" << "vale:gate vale:yard";
        // With no zone sent, the world keeps "vale" from the seed and still resolves the yard.
        QTest::newRow("title without a zone keeps the zone")
            << none << L {title(gate)} << L {title(yard, std::nullopt)} << "room" << "Stable Yard | vale | yard";
        // An unknown title keeps its title and zone but matches no room, so nothing is added to
        // the visited set.
        QTest::newRow("unknown title has no local room")
            << none << L {} << L {title(QStringLiteral("Nowhere"), QStringLiteral("vale"))} << "room"
            << "Nowhere | vale | none";
        QTest::newRow("unknown title is not visited")
            << none << L {} << L {title(QStringLiteral("Nowhere"), QStringLiteral("vale"))} << "visited" << "";
        // The "log" probe joins entries as "kind:text" with " | "; the title itself writes no
        // line, so the description is the only entry.
        QTest::newRow("title then description logs it once")
            << none << L {} << L {title(gate), description(QStringLiteral("A gate."))} << "log"
            << "roomDescription:A gate.";
        QTest::newRow("title then description keeps it")
            << none << L {title(yard), description(QStringLiteral("Old."))}
            << L {title(gate), description(QStringLiteral("A gate."))} << "description" << "A gate.";
        // Entering a different room clears the description even when no new one follows.
        QTest::newRow("new room empties the description")
            << none << L {title(yard), description(QStringLiteral("Old."))} << L {title(gate)} << "description" << "";
        QTest::newRow("same room keeps the description")
            << none << L {title(gate), description(QStringLiteral("A gate."))} << L {title(gate)} << "description"
            << "A gate.";
        // The "kept" probe counts players and pending hits, says whether a craft frame is stored
        // and counts figures; setup seeds players, hits and figures, and the seed stores a craft
        // frame.
        QTest::newRow("new room empties players, hits, craft and figures")
            << QStringList {"players", "hits", "npcs"} << L {title(yard), CraftEvent {craftFrame("anvil")}}
            << L {title(gate)} << "kept" << "players=0 hits=0 craft=no npcs=0";
        // Figures are cleared on every title, even when the room does not change.
        QTest::newRow("same room keeps all but the figures")
            << QStringList {"players", "hits", "npcs"} << L {title(gate), CraftEvent {craftFrame("anvil")}}
            << L {title(gate)} << "kept" << "players=1 hits=1 craft=yes npcs=0";
        // Room identity includes the zone, so the same title in "other" counts as a room change.
        QTest::newRow("same title in another zone is a new room")
            << QStringList {"players"} << L {title(gate)} << L {title(gate, QStringLiteral("other"))} << "kept"
            << "players=0 hits=0 craft=no npcs=0";
        // An arrival is sent for every title, including a repeat of the same room; a resolved room
        // sends "id@zone", an unknown one its bare title.
        QTest::newRow("arrivals sent for every title")
            << none << L {} << L {title(gate), title(gate), title(QStringLiteral("Nowhere"))} << "arrivals"
            << "gate@vale gate@vale Nowhere";
        // One peer arrival line and one departure line, which the next two rows keep or clear.
        const L walkers {title(gate), plain(QStringLiteral("Mara has arrived from the north.")),
                         plain(QStringLiteral("Tom leaves south."))};
        QTest::newRow("same room keeps the peer travel logs")
            << none << walkers << L {title(gate)} << "peerLogs" << "arrivals=1 departures=1";
        QTest::newRow("new room empties the peer travel logs")
            << none << walkers << L {title(yard)} << "peerLogs" << "arrivals=0 departures=0";
        // The "travel" probe prints heading and armed flag: an armed heading survives the title
        // but the flag is spent.
        QTest::newRow("armed travel keeps the heading")
            << QStringList {"armed"} << L {} << L {title(yard)} << "travel" << "north armed=no";
        QTest::newRow("unarmed title clears the heading")
            << QStringList {"heading"} << L {} << L {title(yard)} << "travel" << "none armed=no";
        // With two titles in the batch, the row expects the later one as the respawn room.
        QTest::newRow("pending death learns the respawn room")
            << QStringList {"death"} << L {} << L {title(gate), title(yard)} << "respawn" << "Stable Yard";
        QTest::newRow("title closes an open container sheet")
            << QStringList {"container"} << L {} << L {title(gate)} << "sheet" << "session=none inspected=none";
        // "writes:X" counts writes to property X during the batch under test only; an already
        // closed sheet receives none.
        QTest::newRow("closed sheet is not written again")
            << none << L {} << L {title(gate)} << "writes:containerSession" << "0";
        QTest::newRow("title writes no log line") << none << L {} << L {title(gate)} << "writes:outputLog" << "0";
    }

    void roomTitles() { runRow(); }

    // Prompts, echoes, password mode and lines that are only logged.
    void promptsAndEchoes_data()
    {
        addColumns();
        // Prompt
        QTest::newRow("prompt stores vitals") << none << L {} << L {prompt(80, 100, 40, 50, 10, 20)} << "vitals"
                                              << "80/100 40/50 10/20";
        // Each current value is capped at its maximum: 120 to 100, 60 to 50, 30 to 20.
        QTest::newRow("prompt clamps to a known maximum")
            << none << L {} << L {prompt(120, 100, 60, 50, 30, 20)} << "vitals" << "100/100 50/50 20/20";
        // A maximum of 0 or below turns the cap off, so the values stand as sent.
        QTest::newRow("prompt without a maximum stands as sent")
            << none << L {} << L {prompt(120, 0, 60, 0, 30, -1)} << "vitals" << "120/0 60/0 30/-1";
        // The "damage" probe prints "target amount #sequence"; 50 to 42 shows 8 over the player's
        // figure.
        QTest::newRow("prompt in combat shows the drop")
            << QStringList {"combat"} << L {prompt(50, 100)} << L {prompt(42, 100)} << "damage" << "__player__ 8 #1";
        // Capping comes before the drop: 140 is held to the new maximum of 30, so the drop is 50 −
        // 30 = 20.
        QTest::newRow("drop against a clamped value")
            << QStringList {"combat"} << L {prompt(50, 100)} << L {prompt(140, 30)} << "damage" << "__player__ 20 #1";
        QTest::newRow("prompt out of combat shows none")
            << none << L {prompt(50, 100)} << L {prompt(42, 100)} << "damage" << "none";
        QTest::newRow("rise shows none") << QStringList {"combat"} << L {prompt(50, 100)} << L {prompt(60, 100)}
                                         << "damage" << "none";
        // The seeded prompt had maximum 0, so no drop is computed even though this batch sends a
        // maximum.
        QTest::newRow("no number before a maximum is known")
            << QStringList {"combat"} << L {prompt(50, 0)} << L {prompt(42, 100)} << "damage" << "none";
        // 50 to 45 is drop #1; the repeated 45 is no drop and takes no number; 45 to 41 is #2 with
        // 4.
        QTest::newRow("each drop numbered") << QStringList {"combat"} << L {prompt(50, 100)}
                                            << L {prompt(45, 100), prompt(45, 100), prompt(41, 100)} << "damage"
                                            << "__player__ 4 #2";
        // The regeneration estimate takes the capped value, 100, not the sent 120.
        QTest::newRow("prompt feeds the regeneration estimate")
            << none << L {} << L {prompt(120, 100)} << "regen" << "100";
        QTest::newRow("prompt is not logged") << none << L {} << L {prompt(1, 2)} << "writes:outputLog" << "0";

        // Echo
        const L allFrames {InventoryEvent {inventory({"sword"})}, EquipmentEvent {equipment("sword")},
                           ScoreEvent {CharacterScore {}}, SkillsEvent {skills(false)}};
        // The echo is logged exactly as received, spaces and case included.
        QTest::newRow("echo logged as received") << none << L {} << L {echo(QStringLiteral("  Look Sword "))} << "log"
                                                 << "echo:  Look Sword ";
        // The "frames" probe tells which stored frames remain after the echo.
        QTest::newRow("wield drops inventory and equipment")
            << none << allFrames << L {echo(QStringLiteral("wield sword"))} << "frames"
            << "inventory=no equipment=no score=yes skills=yes";
        QTest::newRow("getall drops the inventory") << none << allFrames << L {echo(QStringLiteral("getall"))}
                                                    << "frames" << "inventory=no equipment=yes score=yes skills=yes";
        // Leading spaces and letter case are ignored when the verb is matched.
        QTest::newRow("verbs match in any case") << none << allFrames << L {echo(QStringLiteral("  DROP coin"))}
                                                 << "frames" << "inventory=no equipment=yes score=yes skills=yes";
        // Score plus skills that carry spell data; inventory and equipment are never stored here,
        // so they read "no".
        const L spellFrames {ScoreEvent {CharacterScore {}}, SkillsEvent {skills(true)}};
        // With spell data, "level" drops the score but keeps skills.
        QTest::newRow("level drops the score, not spell data")
            << none << spellFrames << L {echo(QStringLiteral("level"))} << "frames"
            << "inventory=no equipment=no score=no skills=yes";
        // Without spell data, "Level" drops score and skills together and leaves inventory and
        // equipment.
        QTest::newRow("level drops skills without spell data")
            << none << allFrames << L {echo(QStringLiteral("Level"))} << "frames"
            << "inventory=yes equipment=yes score=no skills=no";
        QTest::newRow("practice drops skills without spell data")
            << none << allFrames << L {echo(QStringLiteral("practice kick"))} << "frames"
            << "inventory=yes equipment=yes score=yes skills=no";
        // With spell data, "advance" keeps both score and skills.
        QTest::newRow("advance keeps spell data")
            << none << spellFrames << L {echo(QStringLiteral("advance"))} << "frames"
            << "inventory=no equipment=no score=yes skills=yes";
        // While password mode is on, the echo is neither logged nor read for a target, as the next
        // row also checks.
        QTest::newRow("an echo while masked is not logged")
            << none << L {PasswordModeEvent {true}} << L {echo(QStringLiteral("kill sesame"))} << "log" << "";
        QTest::newRow("an echo while masked names no target")
            << none << L {PasswordModeEvent {true}} << L {echo(QStringLiteral("kill sesame"))} << "target"
            << "none spell=no";
        // Both the off event and the mode-false event come before the echo, so it is logged.
        QTest::newRow("an echo after the mask is logged")
            << none << L {PasswordModeEvent {true}}
            << L {PasswordOffEvent {QStringLiteral("ann"), QStringLiteral("L")}, PasswordModeEvent {false},
                  echo(QStringLiteral("look"))}
            << "log" << "echo:look";
        QTest::newRow("look drops nothing") << none << allFrames << L {echo(QStringLiteral("look"))} << "frames"
                                            << "inventory=yes equipment=yes score=yes skills=yes";
        // The "target" probe prints the lowercased target and the spell flag; multi-word targets
        // stay whole.
        QTest::newRow("kill sets the target") << none << L {} << L {echo(QStringLiteral("Kill Big Rat"))} << "target"
                                              << "big rat spell=no";
        // "hit" sets a new target and clears the spell flag left by the seeded cast.
        QTest::newRow("hit sets the target") << none << L {echo(QStringLiteral("cast heal"))}
                                             << L {echo(QStringLiteral("hit rat"))} << "target" << "rat spell=no";
        // A kill with only spaces after it leaves the seeded target and spell flag as they were.
        QTest::newRow("kill alone changes nothing") << none << L {echo(QStringLiteral("cast 'bolt' orc"))}
                                                    << L {echo(QStringLiteral("kill  "))} << "target"
                                                    << "orc spell=yes";
        // The quoted spell name is skipped and the rest becomes the target.
        QTest::newRow("cast at a target") << none << L {} << L {echo(QStringLiteral("cast 'fireball' rat"))} << "target"
                                          << "rat spell=yes";
        // A cast with no target keeps the seeded "orc" and only raises the spell flag.
        QTest::newRow("cast without a target sets only the flag")
            << none << L {echo(QStringLiteral("kill orc"))} << L {echo(QStringLiteral("cast heal"))} << "target"
            << "orc spell=yes";
        // The verb must be followed by a space, so "killing" sets nothing.
        QTest::newRow("killing is not kill ") << none << L {} << L {echo(QStringLiteral("killing"))} << "target"
                                              << "none spell=no";

        // Lines that are only logged, and password mode
        QTest::newRow("paged text logged") << none << L {} << L {PagedContentEvent {QStringLiteral("HELP")}} << "log"
                                           << "paged:HELP";
        QTest::newRow("password mode on") << none << L {} << L {PasswordModeEvent {true}} << "password" << "on";
        // The off event alone ends password mode.
        QTest::newRow("password off ends the mode")
            << none << L {PasswordModeEvent {true}} << L {PasswordOffEvent {QStringLiteral("ann"), QStringLiteral("L")}}
            << "password" << "off";
    }

    void promptsAndEchoes() { runRow(); }

    // Speech: the scrollback, chat bubbles and tells.
    void speech_data()
    {
        addColumns();
        // Communication
        QTest::newRow("speech logged with its channel")
            << none << L {} << L {say(QStringLiteral("say_other"), QStringLiteral("Bob says, 'hi'"))} << "log"
            << "communication(say_other):Bob says, 'hi'";

        // The "bubble" probe prints "figure 'text' #sequence visibility"; presence gave Mara id
        // p1, and only the quoted words become the bubble.
        QTest::newRow("a player's speech bubbles over the player")
            << none << L {PresenceEvent {presenceOf({"Mara"})}}
            << L {say(QStringLiteral("say_other"), QStringLiteral("Mara says, 'well met'"))} << "bubble"
            << "p1 'well met' #1 public";
        QTest::newRow("own speech bubbles over the player's figure")
            << none << L {} << L {say(QStringLiteral("say_self"), QStringLiteral("You say, 'hi'"))} << "bubble"
            << "__player__ 'hi' #1 public";
        // A speaker with no figure takes no bubble number, so the following own shout is #1.
        QTest::newRow("a speaker without a figure takes no number")
            << none << L {}
            << L {say(QStringLiteral("say_other"), QStringLiteral("Ghost says, 'boo'")),
                  say(QStringLiteral("shout_self"), QStringLiteral("You shout, 'hey'"))}
            << "bubble" << "__player__ 'hey' #1 public";
        QTest::newRow("a speaker without a figure gets no bubble")
            << none << L {} << L {say(QStringLiteral("say_other"), QStringLiteral("Ghost says, 'boo'"))} << "bubble"
            << "none";
        QTest::newRow("a whisper bubble is private")
            << none << L {PresenceEvent {presenceOf({"Mara"})}}
            << L {say(QStringLiteral("whisper"), QStringLiteral("Mara whispers to you, 'psst'"))} << "bubble"
            << "p1 'psst' #1 private";
        QTest::newRow("a tell bubble is private")
            << none << L {PresenceEvent {presenceOf({"Mara"})}}
            << L {say(QStringLiteral("tell_other"), QStringLiteral("Mara tells you, 'hi'"))} << "bubble"
            << "p1 'hi' #1 private";
        // The seeded room-action frame supplies figure "ra-rat-0", and the speaker resolves to
        // that room figure.
        QTest::newRow("a figure of the room can speak")
            << none << L {title(QStringLiteral("Stable Yard")), RoomActionsEvent {ratFrame()}}
            << L {say(QStringLiteral("ask_other"), QStringLiteral("A brown rat asks, 'cheese?'"))} << "bubble"
            << "ra-rat-0 'cheese?' #1 public";
        // The channel decides the bubble: "gossip" raises none even though the text reads like own
        // speech.
        QTest::newRow("other channels raise no bubble")
            << none << L {} << L {say(QStringLiteral("gossip"), QStringLiteral("You say, 'hi'"))} << "bubble" << "none";

        // Tells
        QTest::newRow("a received tell goes to its thread")
            << none << L {} << L {say(QStringLiteral("tell_other"), QStringLiteral("Bob tells you 'meet me'"))} << "tells"
            << "bob[in meet me] unread=1";
        // The "tells" probe prints "peer[direction text] unread=N"; the peer key is lowercased,
        // and only received tells count as unread.
        QTest::newRow("an own tell goes to its thread")
            << none << L {} << L {say(QStringLiteral("tell_self"), QStringLiteral("You tell Bob 'soon'"))} << "tells"
            << "bob[out soon] unread=0";
        QTest::newRow("a whisper is no tell")
            << none << L {} << L {say(QStringLiteral("whisper"), QStringLiteral("Bob whispers to you, 'psst'"))}
            << "tells" << "";
        // Markup is stripped from the name before the refusal is matched to Bob's thread and its
        // sent tell marked failed.
        QTest::newRow("a refusal marks the sent tell failed")
            << QStringList {"sentTell"} << L {} << L {plain(QStringLiteral("<b>Bob</b> ignores you."))} << "tells"
            << "bob[out hi (failed)] unread=0";
        // Setup opens a finger sheet that claims the plain line first, so the refusal reaches no
        // thread.
        QTest::newRow("a claimed refusal marks nothing")
            << QStringList {"finger", "sentTell"} << L {} << L {plain(QStringLiteral("Bob ignores you."))} << "tells"
            << "bob[out hi] unread=0";
        // Marking the tell failed does not keep the refusal line out of the log.
        QTest::newRow("a refusal is still logged")
            << QStringList {"sentTell"} << L {} << L {plain(QStringLiteral("Bob ignores you."))} << "log"
            << "plain:Bob ignores you.";
    }

    void speech() { runRow(); }

    // Players in the room, friends, blocks and mail.
    void players_data()
    {
        addColumns();
        // Presence
        QTest::newRow("presence lists the players")
            << none << L {} << L {PresenceEvent {presenceOf({"<b>Mara</b>", "Tom"})}} << "players" << "p1:Mara p2:Tom";
        // The arrival line creates figure "tp:Mara"; a presence list naming Mara removes it.
        QTest::newRow("presence removes the players' stand-ins")
            << none << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << L {PresenceEvent {presenceOf({"Mara"})}} << "figures" << "";
        QTest::newRow("empty presence empties the players")
            << none << L {PresenceEvent {presenceOf({"Mara"})}} << L {PresenceEvent {presenceOf({})}} << "players"
            << "";
        // An empty presence list leaves the figures untouched and does not write them, as the next
        // row checks.
        QTest::newRow("empty presence leaves the figures")
            << none << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << L {PresenceEvent {presenceOf({})}} << "figures" << "tp:Mara";
        QTest::newRow("empty presence writes no figures")
            << none << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << L {PresenceEvent {presenceOf({})}} << "writes:sceneNPCs" << "0";

        // Friends
        QTest::newRow("roster names without tags")
            << none << L {} << L {roster({"<b>Bob</b>:accepted:on", "Cid:incoming"})} << "friends"
            << "Bob:accepted:on Cid:incoming:off";
        // The "moments" probe prints shown name, waiting count and sequence; "bob" and "Bob" match
        // regardless of case, and the new roster's spelling is shown.
        QTest::newRow("a request turned friendship is celebrated")
            << none << L {roster({"bob:outgoing"})} << L {roster({"Bob:accepted"})} << "moments"
            << "shown=Bob waiting=0 seq=1";
        // Two accepted at once: Bob takes the slot, Cid waits, and both took ids, so seq is 2.
        QTest::newRow("an incoming request accepted too")
            << none << L {roster({"Bob:incoming", "Cid:incoming"})} << L {roster({"Bob:accepted", "Cid:accepted"})}
            << "moments" << "shown=Bob waiting=1 seq=2";
        // Moments come only from changes against the previous roster, and this one equals it.
        QTest::newRow("the same roster again celebrates nothing")
            << none << L {roster({"bob:outgoing"}), roster({"Bob:accepted"})} << L {roster({"Bob:accepted"})}
            << "moments" << "shown=Bob waiting=0 seq=1";
        // With no earlier roster there is nothing to compare, so no moment is raised.
        QTest::newRow("the first roster celebrates nothing")
            << none << L {} << L {roster({"Bob:accepted"})} << "moments" << "shown=none waiting=0 seq=0";

        // Friend online
        QTest::newRow("a friend online shows a toast")
            << none << L {} << L {online(QStringLiteral("<b>Ann</b>"))} << "friendOnline" << "shown=Ann#1 waiting=";
        // Only three may wait; B is dropped, yet ids keep counting, so C is #3.
        QTest::newRow("five online: the newest three wait")
            << none << L {}
            << L {online(QStringLiteral("A")), online(QStringLiteral("B")), online(QStringLiteral("C")),
                  online(QStringLiteral("D")), online(QStringLiteral("E"))}
            << "friendOnline" << "shown=A#1 waiting=C#3,D#4,E#5";
        QTest::newRow("offline raises no toast")
            << none << L {} << L {online(QStringLiteral("Ann"), false)} << "friendOnline" << "shown=none waiting=";
        // The name is matched after stripping markup and regardless of case; Bob's flag is
        // untouched.
        QTest::newRow("offline updates the friend's flag")
            << none << L {roster({"Ann:accepted:on", "Bob:accepted:on"})}
            << L {online(QStringLiteral("<i>ANN</i>"), false)} << "friends" << "Ann:accepted:off Bob:accepted:on";
        QTest::newRow("online updates the friend's flag")
            << none << L {roster({"Ann:accepted"})} << L {online(QStringLiteral("ann"))} << "friends"
            << "Ann:accepted:on";
        // A flag that is already set causes no write.
        QTest::newRow("an unchanged flag writes nothing")
            << none << L {roster({"Ann:accepted:on"})} << L {online(QStringLiteral("Ann"))} << "writes:friends" << "0";
        // A name missing from the roster causes no write.
        QTest::newRow("a stranger's flag writes nothing")
            << none << L {roster({"Ann:accepted"})} << L {online(QStringLiteral("Zed"))} << "writes:friends" << "0";

        // Blocks and the players met
        QTest::newRow("presence records the players met")
            << QStringList {"identity"} << L {}
            << L {title(QStringLiteral("Vale Gate")), PresenceEvent {presenceOf({"Mara", "Old Tom", "Ann"})}}
            << "recentlyMet" << "mara stored=mara";
        // Names keep the order sent.
        QTest::newRow("a block list stored without tags")
            << none << L {} << L {BlocksEvent {BlockList {{"<b>Mara</b>", "Zed"}}}} << "blocked" << "Mara,Zed";
        // Blocking "<b>MARA</b>" removes "mara" from both the remembered and the stored list of
        // players met; Tom stays.
        QTest::newRow("blocking a player met forgets the meeting")
            << QStringList {"identity"} << L {PresenceEvent {presenceOf({"Mara", "Tom"})}}
            << L {BlocksEvent {BlockList {{"<b>MARA</b>"}}}} << "recentlyMet" << "tom stored=tom";

        // Mail
        QTest::newRow("mail without tags, entities decoded")
            << none << L {}
            << L {MailEvent {MailBox {3, {MailMessage {QStringLiteral("<b>Bob</b>"), 1, QStringLiteral("Hi &amp; bye")}}}}}
            << "mail" << "Bob:Hi & bye (3)";

        // Group and guild
        QTest::newRow("group stored without tags") << none << L {} << L {GroupEvent {groupFrame(1)}} << "group"
                                                   << "Ann [Ann]";
        // An identical group frame causes no write.
        QTest::newRow("repeated group wakes no one") << none << L {GroupEvent {groupFrame(1)}}
                                                     << L {GroupEvent {groupFrame(1)}} << "writes:groupState" << "0";
        // Markup is ignored when group frames are compared.
        QTest::newRow("same group under other tags wakes no one")
            << none << L {GroupEvent {groupFrame(1)}} << L {GroupEvent {groupFrame(1, QStringLiteral("<i>Ann</i>"))}}
            << "writes:groupState" << "0";
        // Only ingroup 1 counts as a group: 0 clears it, and 2 does too, as the row at 474 shows.
        QTest::newRow("ingroup 0 clears the group") << none << L {GroupEvent {groupFrame(1)}}
                                                    << L {GroupEvent {groupFrame(0)}} << "group" << "none";
        // A group that is already cleared is not written again.
        QTest::newRow("ingroup 0 again writes nothing") << none << L {GroupEvent {groupFrame(0)}}
                                                        << L {GroupEvent {groupFrame(0)}} << "writes:groupState" << "0";
        QTest::newRow("ingroup 2 is no group") << none << L {GroupEvent {groupFrame(1)}}
                                               << L {GroupEvent {groupFrame(2)}} << "group" << "none";
        // The "guild" probe prints "name [members] invite=... chat=count".
        QTest::newRow("guild stored without tags")
            << none << L {} << L {GuildEvent {guildFrame(QStringLiteral("<b>Wolves</b>"))}} << "guild"
            << "Wolves [Ann] invite=Ravens chat=0";
        // Setup seeds one chat line; a different guild name clears it.
        QTest::newRow("another guild empties the chat")
            << QStringList {"chat"} << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
            << L {GuildEvent {guildFrame(QStringLiteral("Bears"))}} << "guild"
            << "Bears [Ann] invite=Ravens chat=0";
        // The names match after markup is stripped, so the chat line is kept.
        QTest::newRow("same guild keeps the chat")
            << QStringList {"chat"} << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
            << L {GuildEvent {guildFrame(QStringLiteral("<b>Wolves</b>"))}} << "guild"
            << "Wolves [Ann] invite=Ravens chat=1";
        // With no earlier guild there is nothing to compare, so the chat is kept.
        QTest::newRow("first guild keeps the chat")
            << QStringList {"chat"} << L {} << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}} << "guild"
            << "Wolves [Ann] invite=Ravens chat=1";
        // The speaker's markup is stripped and "&amp;" in the text is decoded.
        QTest::newRow("guild chat line")
            << none << L {}
            << L {guildLine(QStringLiteral("<i>Bob</i>"), QStringLiteral("hi &amp; ho"))}
            << "guildChat" << "Bob:hi & ho capable=yes";
        // Unlike group frames, an identical guild frame is still written.
        QTest::newRow("guild always written") << none << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
                                              << L {GuildEvent {guildFrame(QStringLiteral("Wolves"))}}
                                              << "writes:guildState" << "1";
    }

    void players() { runRow(); }

    // Frames stored, handed on or compared before writing.
    void frames_data()
    {
        addColumns();
        // Progress frames
        QTest::newRow("level-up shown") << none << L {} << L {LevelUpEvent {LevelUpData {.level = 5}}} << "notices"
                                        << "level=5 achievement=none quest=none";
        // Progress frames are compared before writing: equal values cause no write, a change
        // causes one.
        QTest::newRow("equal progress wakes no one") << none << L {progress(10)} << L {progress(10)}
                                                     << "writes:characterProgress" << "0";
        QTest::newRow("changed progress is written") << none << L {progress(10)} << L {progress(11)}
                                                     << "writes:characterProgress" << "1";
        // The first achievements frame only sets the baseline.
        QTest::newRow("the first achievements frame celebrates nothing")
            << none << L {} << L {achievements({"a"})} << "notices" << "level=none achievement=none quest=none";
        // Only the achievement new since the previous frame is shown.
        QTest::newRow("a newly unlocked achievement is shown")
            << none << L {achievements({"a"})} << L {achievements({"a", "b"})} << "notices"
            << "level=none achievement=B quest=none";
        // A quest whose state moves from ongoing to complete is shown.
        QTest::newRow("a completed quest is shown") << none << L {quests("ongoing")} << L {quests("complete")}
                                                    << "notices" << "level=none achievement=none quest=Lost Hammer completed";

        // Stored frames
        QTest::newRow("inventory stored") << none << L {} << L {InventoryEvent {inventory({"a"})}} << "frames"
                                          << "inventory=yes equipment=no score=no skills=no";
        QTest::newRow("equipment, score and skills stored")
            << none << L {}
            << L {EquipmentEvent {equipment("a")}, ScoreEvent {CharacterScore {}}, SkillsEvent {skills(true)}}
            << "frames" << "inventory=no equipment=yes score=yes skills=yes";
        // The "stored" probe prints the tilemap width, the daily objective text and the tutorial
        // step.
        QTest::newRow("tilemap, daily and tutorial stored")
            << none << L {}
            << L {TilemapEvent {TilemapState {.w = 9, .h = 9}},
                  DailyEvent {DailyObjective {.kind = 1, .objective = QStringLiteral("Slay rats")}},
                  TutorialEvent {TutorialStep {.step = QStringLiteral("move")}}}
            << "stored" << "tilemap=9 daily=Slay rats tutorial=move";
        // The "xp" probe prints the last gain and its sequence; an equal amount still takes a new
        // number.
        QTest::newRow("experience") << none << L {} << L {ExperienceGainEvent {40}, ExperienceGainEvent {40}} << "xp"
                                    << "40 #2";
        QTest::newRow("experience is not logged") << none << L {} << L {ExperienceGainEvent {40}} << "writes:outputLog"
                                                  << "0";

        // Room actions
        QTest::newRow("room actions keyed to the local room")
            << none << L {title(yard)} << L {RoomActionsEvent {roomFrame()}} << "roomActions" << "stored key=vale:yard";
        // Room actions are keyed "zone:id" of the local room, or "none" when the title matched no
        // room.
        QTest::newRow("room actions without a local room")
            << none << L {title(QStringLiteral("Nowhere"))} << L {RoomActionsEvent {roomFrame()}} << "roomActions"
            << "stored key=none";
        // The "character" probe prints race name and two further fields; per this row,
        // roomFrame(4) yields gnome.
        QTest::newRow("player block sets the character")
            << none << L {} << L {RoomActionsEvent {roomFrame(4)}} << "character" << "gnome 3 12";
        // Per the row names, race 11 and race -1 both resolve to human.
        QTest::newRow("race 11 is human") << none << L {RoomActionsEvent {roomFrame(1)}}
                                          << L {RoomActionsEvent {roomFrame(11)}} << "character" << "human 3 12";
        QTest::newRow("race -1 is human") << none << L {RoomActionsEvent {roomFrame(2)}}
                                          << L {RoomActionsEvent {roomFrame(-1)}} << "character" << "human 3 12";
        // A frame without a player block keeps the character set by the seed (elf from
        // roomFrame(1)).
        QTest::newRow("no player block keeps the character")
            << none << L {RoomActionsEvent {roomFrame(1)}} << L {RoomActionsEvent {roomFrame()}} << "character"
            << "elf 3 12";
        // Keys are lowercased quest names mapped to giver keywords; when two givers in one frame
        // offer the same quest, the later one wins.
        QTest::newRow("quest givers, later one wins")
            << none << L {} << L {RoomActionsEvent {roomFrame()}} << "questGivers" << "lost hammer=groom";

        // Compared before writing
        const WorldTime dawn {6, QStringLiteral("rain")};
        QTest::newRow("world time stored") << none << L {} << L {WorldTimeEvent {dawn}} << "worldTime" << "6 rain";
        // Equal world time causes no write; a change of weather alone is enough to write, as the
        // next row shows.
        QTest::newRow("equal world time wakes no one")
            << none << L {WorldTimeEvent {dawn}} << L {WorldTimeEvent {dawn}} << "writes:worldTime" << "0";
        QTest::newRow("new weather is written")
            << none << L {WorldTimeEvent {dawn}} << L {WorldTimeEvent {WorldTime {6, QStringLiteral("clear")}}}
            << "writes:worldTime" << "1";
        // Bank and craft frames are compared too: equal ones cause no write, changed ones are
        // stored.
        QTest::newRow("equal bank wakes no one") << none << L {BankStateEvent {bankFrame(5)}}
                                                 << L {BankStateEvent {bankFrame(5)}} << "writes:bankState" << "0";
        QTest::newRow("changed bank written") << none << L {BankStateEvent {bankFrame(5)}}
                                              << L {BankStateEvent {bankFrame(7)}} << "bank" << "7";
        QTest::newRow("equal craft wakes no one") << none << L {CraftEvent {craftFrame("anvil")}}
                                                  << L {CraftEvent {craftFrame("anvil")}} << "writes:craftState" << "0";
        QTest::newRow("other station written") << none << L {CraftEvent {craftFrame("anvil")}}
                                               << L {CraftEvent {craftFrame("loom")}} << "craft" << "loom";

        // Container sheet
        const ContainerFrame chest {ContainerInfo {QStringLiteral("chest"), QStringLiteral("a chest"), true}, {}};
        // The listing text that accompanies a container frame.
        const QString listing = QStringLiteral("A chest (here):<br>  a copper coin");
        // The "sheet" probe prints the session state and what is inspected.
        QTest::newRow("a container frame opens the sheet")
            << none << L {} << L {ContainerEvent {chest}} << "sheet" << "session=open inspected=none";
        // The listing is dropped whether it comes after or before its frame in the batch.
        QTest::newRow("the listing beside its frame is dropped")
            << none << L {} << L {ContainerEvent {chest}, plain(listing)} << "log" << "";
        QTest::newRow("the listing before its frame is dropped")
            << none << L {} << L {plain(listing), ContainerEvent {chest}} << "log" << "";
        // With no container frame in the batch, the listing is logged unchanged.
        QTest::newRow("the listing without a frame is logged")
            << none << L {} << L {plain(listing)} << "log" << "plain:A chest (here):<br>  a copper coin";
        // Text before the "<br>" that starts the listing is kept and logged; only the listing is
        // cut.
        QTest::newRow("a take's answer before the listing is logged")
            << none << L {}
            << L {ContainerEvent {chest}, plain(QStringLiteral("You take a copper coin from the chest.<br>") + listing)}
            << "log" << "plain:You take a copper coin from the chest.";
        QTest::newRow("a refused put's answer before the listing is logged")
            << none << L {}
            << L {plain(QStringLiteral("The priest smiles: you keep your key.<br>") + listing), ContainerEvent {chest}}
            << "log" << "plain:The priest smiles: you keep your key.";
        // Text that is not the listing is logged even beside a frame.
        QTest::newRow("other text beside a frame is logged")
            << none << L {} << L {ContainerEvent {chest}, plain(QStringLiteral("You open the chest."))} << "log"
            << "plain:You open the chest.";
    }

    void frames() { runRow(); }

    // Session claims come before any event is applied.
    void claims_data()
    {
        addColumns();
        // Setup opens a finger sheet, which claims the plain line so it is not logged; the line is
        // still parsed, as the next row shows.
        QTest::newRow("a claimed plain text is not logged")
            << QStringList {"finger"} << L {} << L {plain(QStringLiteral("Mara has arrived from the north."))} << "log"
            << "";
        QTest::newRow("a claimed plain text is still parsed")
            << QStringList {"finger"} << L {} << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << "figures" << "tp:Mara";
        // The "sessions" probe prints finger, reading, scoreEcho count and blocksPrime states.
        QTest::newRow("the claim fills the sheet")
            << QStringList {"finger"} << L {} << L {plain(QStringLiteral("Mara has arrived from the north."))}
            << "sessions" << "finger=content reading=none scoreEcho=0 blocksPrime=done";
        QTest::newRow("a claimed paged text is skipped")
            << QStringList {"reading"} << L {} << L {PagedContentEvent {QStringLiteral("Chapter one")}} << "log" << "";
        QTest::newRow("the reading sheet takes the paged text")
            << QStringList {"reading"} << L {} << L {PagedContentEvent {QStringLiteral("Chapter one")}} << "sessions"
            << "finger=none reading=Chapter one scoreEcho=0 blocksPrime=done";
        // Only the claimed paged text is skipped; the plain line in the same batch is logged.
        QTest::newRow("unclaimed lines of the batch are logged")
            << QStringList {"reading"} << L {}
            << L {plain(QStringLiteral("You open the book.")), PagedContentEvent {QStringLiteral("Chapter one")}}
            << "log" << "plain:You open the book.";
        // The endurance line that follows a score frame is held back by the scoreEcho claim.
        QTest::newRow("a held-back score echo is not logged")
            << QStringList {"scoreEcho"} << L {}
            << L {ScoreEvent {CharacterScore {}}, plain(QStringLiteral("You have 80/80 endurance points."))}
            << "log" << "";
        // The finger sheet claims the line first, so scoreEcho keeps its count of 1.
        QTest::newRow("an echo is not claimed twice")
            << QStringList {"finger", "scoreEcho"} << L {} << L {plain(QStringLiteral("You have 80/80 endurance points."))}
            << "sessions" << "finger=content reading=none scoreEcho=1 blocksPrime=done";
        QTest::newRow("the block list answer is held back")
            << QStringList {"blocksPrime"} << L {} << L {plain(QStringLiteral("You have not blocked anyone."))} << "log"
            << "";
        // With finger claiming the line first, blocksPrime stays armed rather than done.
        QTest::newRow("the block list claim sees the earlier claims")
            << QStringList {"finger", "blocksPrime"} << L {} << L {plain(QStringLiteral("You have not blocked anyone."))}
            << "sessions" << "finger=content reading=none scoreEcho=0 blocksPrime=armed";
    }

    void claims() { runRow(); }

    // Combat lines, hits, failures and plain text.
    void combatAndText_data()
    {
        addColumns();
        // Combat
        QTest::newRow("combat line logged as plain")
            << none << L {} << L {combatLine(QStringLiteral("You slash the rat."))} << "log"
            << "plain:You slash the rat.";
        // The "combat" probe prints the combat state and the recorded kill.
        QTest::newRow("a combat line starts combat")
            << none << L {} << L {combatLine(QStringLiteral("You hit the rat."))} << "combat" << "fighting kill=none";
        // "is dead!" ends combat and records the current target, "rat", as killed.
        QTest::newRow("is dead! records the kill")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("You hit the rat.")), combatLine(QStringLiteral("The rat is dead!"))}
            << "combat" << "calm kill=rat";
        QTest::newRow("kills instantly records the kill")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("Your blow kills the rat instantly."))} << "combat" << "calm kill=rat";
        // "kills" without "instantly" records no kill and leaves combat running.
        QTest::newRow("kills alone is no kill")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("The rat kills time."))} << "combat" << "fighting kill=none";
        QTest::newRow("the kill test is case-sensitive")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("The rat IS DEAD!"))} << "combat" << "fighting kill=none";
        // The kill line is both parsed and logged.
        QTest::newRow("a kill line is still logged")
            << none << L {echo(QStringLiteral("kill rat"))}
            << L {combatLine(QStringLiteral("The rat is dead!"))} << "log" << "echo:kill rat | plain:The rat is dead!";
        QTest::newRow("a title ends combat") << QStringList {"combat"} << L {} << L {title(QStringLiteral("Vale Gate"))}
                                             << "combat" << "calm kill=none";
        // The "figureHealth" probe prints "figure:health"; the hit on "rat" lands on figure
        // ra-rat-0.
        QTest::newRow("a hit on a present figure is applied")
            << none << L {title(QStringLiteral("Stable Yard")), RoomActionsEvent {ratFrame()}}
            << L {CombatHitEvent {hit("rat")}} << "figureHealth" << "ra-rat-0:50";
        // A hit that arrives before its figure waits, and is applied once the frame in the same
        // batch adds the figure.
        QTest::newRow("an early hit is applied once its figure comes")
            << none << L {title(QStringLiteral("Stable Yard"))}
            << L {CombatHitEvent {hit("rat")}, RoomActionsEvent {ratFrame()}} << "figureHealth" << "ra-rat-0:50";
        // The "failure" probe prints "text #sequence".
        QTest::newRow("a failure frame is shown") << none << L {} << L {failure(QStringLiteral("You can't reach it."))}
                                                  << "failure" << "You can't reach it. #1";
        // Duplicate failure texts within one batch are shown once.
        QTest::newRow("a failure twice in one batch is shown once")
            << none << L {} << L {failure(QStringLiteral("No.")), failure(QStringLiteral("No."))} << "failure" << "No. #1";
        // The per-batch keys are cleared, so the next batch shows the same text again as #2.
        QTest::newRow("the same failure in the next batch is shown again")
            << none << L {failure(QStringLiteral("No."))} << L {failure(QStringLiteral("No."))} << "failure" << "No. #2";
        // Hits with no matching figure wait in arrival order; "pendingHits" prints
        // "target:damage".
        QTest::newRow("unapplied hits wait") << none << L {}
                                             << L {CombatHitEvent {hit("rat", 1)}, CombatHitEvent {hit("orc", 2)}}
                                             << "pendingHits" << "rat:1 orc:2";

        // Plain text
        QTest::newRow("plain text logged") << none << L {} << L {plain(QStringLiteral("A breeze."))} << "log"
                                           << "plain:A breeze.";
    }

    void combatAndText() { runRow(); }

    // The pending-hit list holds 20; the 21st push drops the hit with damage 1, leaving 2 to 21.
    void theTwentyFirstPendingHitDropsTheOldest()
    {
        DispatchFixture f;
        QList<ServerEvent> batch;
        for (int i = 1; i <= 21; ++i)
            batch << CombatHitEvent {hit(QStringLiteral("rat"), i)};
        f.world.handle(batch);
        QCOMPARE(f.world.pendingCombatHits().size(), 20);
        QCOMPARE(f.world.pendingCombatHits().first().hit.dmg, 2);
        QCOMPARE(f.world.pendingCombatHits().last().hit.dmg, 21);
        // Each hit is stamped from the fake clock, which does not move during handle(), so the
        // stamp equals now().
        QCOMPARE(f.world.pendingCombatHits().last().receivedAt, f.scheduler.clock().now());
    }

    // Quest names from the server fill the quest-giver map no further than its newest
    // thousand; a name offered again counts as new.
    void questGiversKeepTheNewestThousand()
    {
        // Each offer is a frame with one figure whose keyword and title are "npcN" and whose quest
        // is "Quest N".
        DispatchFixture f;
        const auto offer = [](int i) {
            RoomNPC npc;
            npc.keyword = QStringLiteral("npc%1").arg(i);
            npc.title = npc.keyword;
            npc.quest = QuestOffer {};
            npc.quest->name = QStringLiteral("Quest %1").arg(i);
            RoomActions frame;
            frame.npcs << npc;
            return frame;
        };
        const int limit = int(WorldState::kMaxQuestGivers);
        // Called directly, the recorder fills the map exactly to its limit.
        for (int i = 0; i < limit; ++i)
            f.world.recordQuestGivers(offer(i));
        f.world.recordQuestGivers(offer(0)); // offered again: now the newest
        // The dispatcher path records givers too; 500 more offers evict the 500 oldest, which are
        // Quest 1 to 500 now that Quest 0 is newest.
        for (int i = limit; i < limit + 500; ++i)
            f.world.handle({RoomActionsEvent {offer(i)}});
        const QHash<QString, QString>& givers = f.world.questGiverKeywords();
        QCOMPARE(givers.size(), WorldState::kMaxQuestGivers);
        // Keys are lowercased quest names.
        QCOMPARE(givers.value(QStringLiteral("quest 0")), QStringLiteral("npc0"));
        QVERIFY(!givers.contains(QStringLiteral("quest 1")));
        QVERIFY(!givers.contains(QStringLiteral("quest 500")));
        QVERIFY(givers.contains(QStringLiteral("quest 501")));
        // Quest limit + 499 is named "Quest 1499" only when the limit is 1000, as the comment
        // above the test states.
        QCOMPARE(givers.value(QStringLiteral("quest 1499")), QStringLiteral("npc1499"));
    }

    void roomTitleStepsRunInOrder()
    {
        // Observers see the title before the room, the room before the arrival, and the
        // arrival before the peer travel logs are emptied.
        DispatchFixture f;
        // Each observer and the arrival handler append to this list, which records the order of
        // notifications.
        QStringList order;
        f.world.currentRoomTitle.observe(&f.observer, [&](const QString& t) { order << "title:" + t; });
        f.world.currentLocalRoom.observe(&f.observer, [&](const std::optional<Room>& r) {
            order << "room:" + (r ? r->id : QStringLiteral("none"));
        });
        f.world.sceneNPCs.observe(&f.observer, [&](const QList<SceneNPC>&) { order << "figures"; });
        f.world.currentRoomDescription.observe(&f.observer, [&](const QString&) { order << "description"; });
        // The handler reads the current title when the arrival fires, showing the title is already
        // set by then.
        QObject::connect(&f.world, &WorldState::roomArrivals, &f.observer,
                         [&](const QString& key) { order << "arrival:" + key + ":" + f.world.currentRoomTitle.get(); });
        f.world.handle({title(QStringLiteral("Vale Gate")), description(QStringLiteral("A gate."))});
        // The description appears twice: first emptied for the new room, then set by the
        // description event, with the arrival in between.
        QCOMPARE(order, (QStringList {"title:Vale Gate", "room:gate", "figures", "description",
                                      "arrival:gate@vale:Vale Gate", "description"}));
        // The travel key has the form "id@zone" and the room signature "zone|title".
        QCOMPARE(f.world.lastTravelRoomKey(), std::optional<QString>(QStringLiteral("gate@vale")));
        QCOMPARE(f.world.lastRoomSignature(), std::optional<QString>(QStringLiteral("vale|Vale Gate")));
    }

    void sessionsClaimBeforeAnyEventIsApplied()
    {
        // The reading sheet takes the paged text at the end of the batch before the
        // prompt at its start changes anything.
        DispatchFixture f;
        // A reading session is open before the batch, so its claim can take the paged text.
        f.world.beginReading(QStringLiteral("book"), false);
        QStringList order;
        f.world.hp.observe(&f.observer, [&](const qint64&) { order << "hp"; });
        f.world.readingSession.observe(&f.observer, [&](const std::optional<ReadingSession>& session) {
            // Records "sheet" only once the session phase has reached content.
            order << (session && session->phase.kind == SessionPhase::Kind::content ? "sheet" : "other");
        });
        f.world.handle({prompt(10, 20), PagedContentEvent {QStringLiteral("Chapter one")}});
        // The sheet change comes before hp, although the prompt comes first in the batch.
        QCOMPARE(order, (QStringList {"sheet", "hp"}));
        // The claimed paged text is not logged, and prompts are never logged.
        QVERIFY(f.world.outputLog->isEmpty());
    }

    void theLastSeenStampTrailsByAtMostThirtySeconds()
    {
        DispatchFixture f;
        // Built from "ann"; the attach below with "Ann" writes under the same key.
        const QString key = SocialIdentity {QStringLiteral("h"), QStringLiteral("ann")}.lastDisconnectKey();
        f.world.handle({prompt(1, 2)});
        // No character is attached yet, so nothing is stamped.
        QVERIFY(!f.settings->contains(key)); // no character bound, no stamp

        f.world.attach(QStringLiteral("h"), QStringLiteral("Ann"));
        // The stamp is seconds since the epoch as a double, taken from the fake clock's
        // milliseconds.
        const double start = static_cast<double>(f.scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start);
        QCOMPARE(f.world.lastFrameStampAt(), start);

        // The stamp is rewritten only when more than 30 s have passed; exactly 30 s is not enough.
        f.scheduler.advance(30s); // exactly 30 s later: not yet
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start);
        f.scheduler.advance(1ms);
        f.world.handle({prompt(1, 2)});
        // One millisecond later the stamp moves to start + 30.001.
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start + 30.001);

        // After a logout reset the next bound character stamps at once.
        f.world.resetForLogout();
        f.world.attach(QStringLiteral("h"), QStringLiteral("Ann"));
        f.scheduler.advance(1s);
        f.world.handle({prompt(1, 2)});
        QCOMPARE(CharacterStore::readReal(f.settings.settings(), key), start + 31.001);
    }

    void everyBatchStartsWithNoFailureKeys()
    {
        DispatchFixture f;
        f.world.handle({failure(QStringLiteral("No."))});
        // The batch collects the text of each failure it showed.
        QCOMPARE(f.world.actionFailureBatchKeys(), QSet<QString> {QStringLiteral("No.")});
        f.world.handle({prompt(1, 2)});
        // A new batch begins with an empty key set even when it has no failures.
        QVERIFY(f.world.actionFailureBatchKeys().isEmpty());
    }

    void aHugeHitPointDropShowsNoNumber()
    {
        DispatchFixture f;
        // Setup starts combat, so a hit-point drop would normally produce a number.
        f.setUp(QStringLiteral("combat"));
        f.world.handle({prompt(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max())});
        // Maximum 0 turns the cap off, and the drop from the largest to the smallest qint64 lies
        // outside qint64's range.
        f.world.handle({prompt(std::numeric_limits<qint64>::min(), 0)});
        // No damage number is shown for that drop, but hp still takes the sent value.
        QVERIFY(!f.world.lastDamageNumber->has_value());
        QCOMPARE(f.world.hp.get(), std::numeric_limits<qint64>::min());
    }
};

QTEST_GUILESS_MAIN(TestWorldDispatcher)
#include "TestWorldDispatcher.moc"
