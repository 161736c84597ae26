#!/usr/bin/env python3
# Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/). Run from the
# repository root after changing a frame record or the login dialogue:
#   python3 fuzz/seeds.py
# Each frame payload has a distinct value under every key, as in
# tests/connection/TestRecordKeys.cpp.
import json
R = {}
R['$score'] = ('CharacterScore', {"name":"Ann","title":"the Brave","alignment":350,"alignmentLabel":"good","race":"Elf","gender":"female","level":5,"age":19,"exp":1200,"expToLevel":300,"hp":40,"maxHp":50,"mana":10,"maxMana":20,"endurance":30,"maxEndurance":35,"flags":["sanctuary"],"position":"standing","playingTime":"3 days","deaths":2,"skillPoints":3,"abilityPoints":4,"attributes":{"strength":11,"dexterity":12,"constitution":13,"charisma":14,"brain":15,"magic":16,"divine":17}})
R['$progress'] = ('CharacterProgress', {"xp":100,"level":2,"xpIntoLevel":40,"xpForLevel":80,"hp":10,"maxHp":20,"streak":3,"position":7,"money":"12 gold","foodband":1,"drinkband":4})
R['$skills'] = ('CharacterSkills', {"skillPoints":6,"abilityPoints":9,"hasSpellData":True,"skills":[{"name":"parry","percent":45,"rating":"fair","category":"weapon","canPractice":False,"command":"parry","target":"enemy","when":"fighting"}]})
R['$levelup'] = ('LevelUpData', {"level":8,"skillPoints":2,"abilityPoints":1})
R['$inventory'] = ('CharacterInventory', {"items":[{"title":"Long Sword","type":"obj","count":3,"keyword":"sword","objecttype":"weapon","flags":["sharp"]}]})
R['$equipment'] = ('CharacterEquipment', {"slots":[{"slot":"wielded","title":"a dagger","keyword":"dagger","flags":["glowing"]}]})
R['$quests'] = ('CharacterQuests', {"active":[{"name":"Rats","state":"ongoing","description":"Clear the cellar"}]})
R['$achievements'] = ('CharacterAchievements', {"achievements":[{"id":"first-blood","name":"First Blood","description":"Win a fight","unlocked":True}]})
R['$daily'] = ('DailyObjective', {"kind":3,"objective":"Catch a fish","done":False})
R['$tutorial'] = ('TutorialStep', {"step":"move","index":2,"count":5,"instruction":"Walk north","target":"north","done":True})
R['$presence'] = ('CharacterPresence', {"room":"Square","players":[{"id":"p7","name":"Rolf","race":4}]})
R['$friends'] = ('FriendRoster', {"friends":[{"name":"Bea","race":2,"level":9,"online":True,"state":"accepted"}]})
R['$friend'] = ('FriendOnline', {"id":"f3","name":"Cid","online":True})
R['$blocks'] = ('BlockList', {"blocks":["Dax"]})
R['$mail'] = ('MailBox', {"count":4,"mail":[{"from":"Eve","ts":1700000000.5,"body":"Hello"}]})
R['$guild'] = ('GuildState', {"name":"Wardens","rank":"officer","members":[{"name":"Fay","rank":"leader","online":True}],"invite":"Rangers","pending":["Gil"]})
R['$gtell'] = ('GtellFrame', {"guild":"Wardens","from":"Hal","text":"Muster at dawn","ts":1700000100.25,"replay":True})
R['$group'] = ('GroupState', {"ingroup":1,"leader":"Ivy","you":"Jon","members":[{"id":"m1","name":"Ivy","level":12,"race":3,"hp_pct":77,"pos":8,"here":1,"online":2,"npc":0}]})
R['$roomactions'] = ('RoomActions', {"npcs":[{"keyword":"smith","title":"the smith","roles":["shopkeeper"],"hp_pct":90,"talks":True,"quest":{"available":False,"verb":"ask smith","name":"Lost Hammer","deliver":{"keyword":"groom","name":"the groom"}},"wares":[{"keyword":"axe","name":"an axe","price":"10 gold","affordable":0}],"sellables":[{"keyword":"pelt","name":"a pelt","price":"2 gold","affordable":1}],"closed":0,"wares_more":1,"sellables_more":2}],"objects":[{"keyword":"chest","type":"container","flags":["take"],"title":"an oak chest","cmode":"enter"}],"doors":[{"dir":"n","state":"closed","name":"gate"}],"player":{"profession":2,"level":6,"race":1},"affordances":[{"verb":"pray","command":"pray altar","label":"Pray","object":"altar"}]})
R['$combat'] = ('CombatHit', {"target":"rat","dmg":7,"attacker":"guard","is_pc":1,"hp_pct":64})
R['$actionfail'] = ('ActionFail', {"reason":"hands_full","message":"Your hands are full.","carry":5,"limit":8,"need":3})
R['$tilemap'] = ('TilemapState', {"w":20,"h":15,"you":{"x":3,"y":4},"others":[{"id":"t1","name":"Kai","x":6,"y":9}]})
R['$worldtime'] = ('WorldTime', {"hour":17,"weather":"rain"})
R['$bankstate'] = ('BankState', {"feePercent":7,"balance":[{"denom":"gold","abbrev":"g","amount":40}],"purse":[{"denom":"silver","abbrev":"s","amount":12}],"denominations":[{"denom":"copper","abbrev":"c","relative":1}],"firstRun":True})
R['$craft'] = ('CraftState', {"station":"forge","recipes":[{"id":"r-nail","name":"Nails","needs":"iron","skill":"smithing","quality":"fine","known":True,"can_craft":False}]})
R['$container'] = ('ContainerFrame', {"container":{"keyword":"sack","title":"a sack","open":True},"items":[{"keyword":"coin","title":"a coin","gettable":False,"count":6}]})

def compact(v):
    return json.dumps(v, separators=(',', ':'), ensure_ascii=False)


import os
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent
SEP = b"\x1e"


# Small zones for the route target: a temple, swimming water, the deep, a current, a
# room no player may enter, and exits between the zones and into the shipped ones.
TARN = b"""%zone tarn
title "Tarn"
%rooms
chapel
title "Tarn Temple"
movement SECT_INSIDE
flags {UNIT_FL_SACRED}
south to quay;
end
quay
title "Quay"
movement SECT_CITY
north to chapel;
east to pool;
west to cove@reef;
end
pool
title "Pool"
movement SECT_WATER_SWIM
west to quay;
down to deep;
east to race;
end
deep
title "Deep"
movement SECT_UNDER_WATER
up to pool;
end
race
title "Race"
movement SECT_WATER_SWIM
dilcopy watercurrent@tarn("west", 2);
west to pool;
north to gate;
end
gate
title "Gate"
flags {UNIT_FL_PC_NO_ENTER}
south to race;
east to reef/cove;
end
%end
"""
REEF = b"""%zone reef
title "Reef"
%rooms
cove
title "Cove"
movement SECT_FIELD
east to quay@tarn;
south to shrine;
end
shrine
title "Sea Temple"
movement SECT_INSIDE
flags {UNIT_FL_SACRED, UNIT_FL_INDOORS}
north to cove;
end
%end
"""
WHARF = b"""%zone wharf
title "Wharf"
%rooms
jetty
title "Jetty"
movement SECT_CITY
west to square@oskvale;
east to shallows;
end
shallows
title "Shallows"
movement SECT_WATER_SWIM
west to jetty;
south to shore@mirefen;
end
%end
"""


def write(target, name, data):
    folder = ROOT / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


def frame(name, payload):
    return "<data type='%s'>%s</data>" % (name, compact(payload))


def main():
    for name, (_, payload) in R.items():
        short = name.lstrip("$")
        write("frames", short, compact(payload))
        write("protocol", "frame_" + short, "You look around.<br>" + frame(name, payload))
    # A frame split over two messages, and a paged block that grows past its limit.
    score = frame("$score", R["$score"][1])
    write("protocol", "frame_split", score[:40].encode() + SEP + score[40:].encode())
    write("protocol", "paged_huge", b"<paged>" + SEP + b"\x1f\xff" + b"A long scroll of text.<br>" * 8)
    write("protocol", "carry_huge", b"<data type='$score'>{" + SEP + b"\x1f\x20\"name\":\"x\",")

    room = ("<h1 class='room_title' exits='n s'>Market Square</h1>"
            "<span class='prompt' bars='40/50 30/35 10/20'>&gt;</span>")
    say = "<span class='say_other'>A guard says 'Move along.'</span>"
    world = [
        ("arrive", room + frame("$roomactions", R["$roomactions"][1])),
        ("talk", "\x00say hello"),
        ("fight", "<span class='hit_me'>The rat bites you.</span>" + frame("$combat", R["$combat"][1])),
        ("progress", frame("$progress", R["$progress"][1]) + frame("$quests", R["$quests"][1])),
        ("tells", "<span class='tell_other'>Bea tells you 'hi'</span>"),
        ("say", say),
    ]
    steps = [text.encode() for _, text in world]
    write("world", "session", SEP.join(steps))
    write("world", "commands", SEP.join([b"\x00look", b"\x00read sign", b"\x01next", b"\x00examine chest",
                                          b"\x00finger bea", b"\x04\x30", b"\x00score", b"\x00quests"]))
    write("world", "walk", SEP.join([room.encode(), b"\x02square@oskvale", b"\x03", b"\x04\x20", b"\x07x"]))
    for name, (_, payload) in R.items():
        write("world", "frame_" + name.lstrip("$"), frame(name, payload))
    # A message of 64 KiB: its scrollback line is cut at 64 KiB of text.
    write("world", "line_huge", b"\xff\x3fA long line of the scroll. ")

    dialogue = [
        " <mud-init version='1'></mud-init>Welcome to Larkspire!<br>By what name do you wish to be known?",
        "\x02Ann",
        " Did I get that right, Ann (Y/N)? ",
        " New character.<br>Give me a new password for Ann: ",
        "\x04",
        " Please retype password: ",
        " <script>PasswordOff('Ann','Larkspire')</script>Please enter your date of birth (YYYY-MM-DD):",
        "\x051990-04-12",
        " Read the rules.<br>Type ACCEPT to agree:",
        " <h3>Choose your gender</h3>1) Male<br>2) Female",
        " Choose your race:<br>1) Human<br>2) Elf<br>Dwarf - not recommended",
        " Choose your personality:<br>1) Kind (Good)<br>2) Stoic (Neutral)<br>3) Cruel (Evil)",
        " <span class='prompt' bars='20/20 80/80'>&gt;</span>",
    ]
    write("signin", "create", SEP.join(s.encode() for s in ["\x00"] + dialogue))
    write("signin", "stored", SEP.join(s.encode() for s in [
        "\x01", " By what name do you wish to be known?", " Welcome back Ann, password:",
        " Fuzz-Pa55w0rd<br>Wrong password.", "\x03Ann", " Already playing! Take over?", "\x0a",
        " Your password has been attempted cracked 2 times.", "\x14\x10", "\x13"]))

    zones = ROOT.parent / "resources" / "zones"
    for p in sorted(zones.glob("*.zon")):
        write("zones", p.stem, p.read_bytes())
    # Route inputs carry small zones of their own: the shipped ones come in parsed once
    # (a leading empty step), and a whole zone file in every input would make each run
    # as slow as parsing it.
    write("routes", "sample", b"" + SEP + b"\x00\x05\x11\x22\x33\x44\x07\x70")
    write("routes", "own_zones", SEP.join([TARN, REEF]) + SEP + b"\x00\x07\x01\x02\x03\x06\x02\x04\x05\x06")
    write("routes", "beside_shipped", b"" + SEP + WHARF + SEP + b"\x00\x30\x31\x02\x44\x45")


if __name__ == "__main__":
    main()
