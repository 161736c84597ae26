/*
 * Supplies a fixed list of raw server message strings, covering room titles with frames, prompts,
 * echoes, speech, combat, titles, paged help, password and name prompts, preformatted text and
 * existing command mark-up.
 */
#pragma once

// Realistic raw server messages, one of each kind the client sees, for robustness
// tests, the benchmark and the fuzz corpus.

#include <QStringList>

namespace servermessages {

inline QStringList samples()
{
    // The paged help and the "$score" frame are each split over two neighbouring strings, so a
    // pass that joins messages in order sees a frame or paged block that starts in one message and
    // ends in the next.
    return {
        QStringLiteral("<h1 class='room_title' zone='midgaard' roomid='3001' map='3,4' exits='N E S ne'>The Temple "
                       "&amp; Square</h1><data type='$worldtime'>{\"hour\":6,\"weather\":\"rain\"}</data>"
                       "<data type='$roomactions'>{\"npcs\":[{\"name\":\"a guard\",\"keyword\":\"guard\"}]}</data>\n"
                       "You stand in a quiet square. A <span class='cg'>fountain</span> splashes here."),
        QStringLiteral("<div class='prompt' bars='100/120 80/80 30/45'>&gt;</div>"),
        QStringLiteral("<div class='echo'>look &amp; see</div>"),
        QStringLiteral("<div class='say_other'>Ann says, '<span class='cy'>Hello &amp; welcome!</span>'</div>"),
        QStringLiteral("<span class=\"tell_other\">Bob tells you, 'meet me at the <a cmd='look gate'>gate</a>'</span>"),
        QStringLiteral("<span class='hit_opponent'>You <span class='cr'>slash</span> the orc.</span><br>"
                       "<data type='$combat'>{\"target\":\"orc\",\"damage\":12,\"hp_pct\":40}</data>"),
        QStringLiteral("<span class='miss_me'>The orc misses you.</span>"),
        QStringLiteral("<div class='xpgain'>You receive 1,250 experience points.</div>"),
        QStringLiteral("<div class='npc_title'>A <a cmd='look guard'>guard</a> stands here.</div>"
                       "<div class='obj_title'>A rusty sword lies here.</div>"),
        QStringLiteral("<paged>HELP TOPICS<br>  look   say   tell<br>"),
        QStringLiteral("  north  south<br></paged>"),
        QStringLiteral("You look. <data type='$score'>{\"name\":\"Ann\",\"level\":"),
        QStringLiteral("12,\"hp\":100}</data>Done."),
        QStringLiteral("Password: PasswordOn()"),
        QStringLiteral("PasswordOff('alice','Larkspire')"),
        QStringLiteral("By what name do you wish to be known?"),
        QStringLiteral("<pre>+-----+\n| map |\n+-----+</pre><u>Legend</u> &lt;you&gt;"),
        QStringLiteral("The wind howls. Type {cmd:help} for help.<br/>"),
    };
}

} // namespace servermessages
