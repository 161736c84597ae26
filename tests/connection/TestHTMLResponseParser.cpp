/*
 * Tests HTMLResponseParser on whole messages and through its static helpers, comparing results
 * rendered by eventtext::describe with lists of expected event texts. The message rows cover data
 * frames, room titles, password markers, prompts, echo, experience, communication and combat
 * classes, and plain text. Across parse calls the parser keeps two buffers: an unfinished data
 * frame and an open paged block. Later tests check when each fills, when it is released, the byte
 * limit on each and how reset empties both. With eventtext::stubFrameTable(), a frame whose body
 * is {"ok":true} is described by its kind name alone.
 */
#include "EventText.h"

#include "connection/HTMLResponseParser.h"

#include <QTest>

using eventtext::describe;

class TestHTMLResponseParser final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messages_data();
    void messages();
    void lineClasses_data();
    void lineClasses();
    void roomTitleAttributes_data();
    void roomTitleAttributes();
    void attributeLookup();
    void experience_data();
    void experience();
    void pagedBlockAcrossMessages();
    void pagedBlockInOneMessage_data();
    void pagedBlockInOneMessage();
    void pagedBlockCap();
    void splitFrameAcrossMessages();
    void splitFrameLeavesPagedMessagesAlone();
    void splitFrameLimit_data();
    void splitFrameLimit();
    void resetForgetsBothBuffers();
    void frameOperations();
};

// Test bodies follow the class: moc cannot read raw string literals.
namespace {

// Single-quoted type with raw JSON; it decodes to the event that kWorldTimeEvent describes.
const QString kWorldTime = QStringLiteral(R"(<data type='$worldtime'>{"hour":6,"weather":"rain"}</data>)");
const QString kWorldTimeEvent = QStringLiteral(R"(worldTime(6 "rain"))");
const QString kScore = QStringLiteral(R"(<data type="$score">{"ok":true}</data>)");
// The body's quotes are HTML entities, which are decoded before the JSON is read.
const QString kSkills = QStringLiteral(R"(<data type='$skills'>{&quot;ok&quot;:true}</data>)");
const QString kRoomActions = QStringLiteral(R"(<data type='$roomactions'>{"ok":true}</data>)");
// The frame pass misses this one: its tag has a ">" before the type attribute. Only
// the narrow rule of the room-title and room-actions passes finds it.
const QString kOddRoomActions = QStringLiteral(R"(<data x='>' type='$roomactions'>{"ok":true}</data>)");

// Builds a frame with a single-quoted type. The body goes in as given, without escaping.
QString frame(const QString& name, const QString& json)
{
    return QStringLiteral("<data type='%1'>%2</data>").arg(name, json);
}

} // namespace

void TestHTMLResponseParser::messages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected");

    // Frames.
    QTest::addRow("only frames, in message order")
        << kScore + u'\n' + kWorldTime + u' ' + kSkills << QStringList { "score", kWorldTimeEvent, "skills" };
    // Each inner frame fails in its own way: $mystery is not in the table, the stub rejects ok
    // false, $SCORE differs by case, an hour given as text fails WorldTime, and "not json" does
    // not parse. All of them are still cut from the text, so no plain-text event is left over.
    QTest::addRow("unknown, undecodable and upper-case frames are skipped and removed")
        << kScore + frame("$mystery", "{}") + frame("$skills", "{\"ok\":false}") + frame("$SCORE", "{\"ok\":true}")
            + frame("$worldtime", "{\"hour\":\"6\",\"weather\":\"rain\"}") + frame("$worldtime", "not json") + kSkills
        << QStringList { "score", "skills" };
    // The frame pass accepts a name opened by one quote and closed by the other. The
    // class-attribute rule further down does not.
    QTest::addRow("mismatched quotes around the name")
        << QStringLiteral(R"(<data type="$score'>{"ok":true}</data>)") << QStringList { "score" };
    // Once frames are removed the leftover text is trimmed, whereas the plain-text row without
    // frames keeps its blanks.
    QTest::addRow("frames around plain text, text trimmed")
        << kWorldTime + QStringLiteral("\n  The sun rises.  \n") << QStringList { kWorldTimeEvent, R"(plainText("The sun rises."))" };
    // Entities are decoded once, so the encoded ampersand ends up as a literal &quot; inside the
    // weather string rather than as a quote.
    QTest::addRow("encoded ampersand stays one level encoded")
        << frame("$worldtime", "{&quot;hour&quot;:7,&quot;weather&quot;:&quot;a&amp;quot;b&quot;}")
        << QStringList { R"(worldTime(7 "a&quot;b"))" };
    // The frame ends at the first closing tag. The body is cut short, fails to parse and is
    // dropped, and what follows that tag becomes plain text.
    QTest::addRow("closing tag inside a JSON string ends the frame early")
        << frame("$worldtime", "{\"hour\":7,\"weather\":\"</data>\"}") << QStringList { R"(plainText("\"}</data>"))" };

    // Room titles.
    const QString heading = QStringLiteral(
        "<h1 class='room_title' zone='midgaard' roomid='3001' map='3,4' exits='N E ne X'>The &quot;Temple&quot; &amp;amp; Square</h1>");
    // The title is entity-decoded once, so &amp;amp; becomes &amp;. Exits are lowercased and the
    // unknown X is dropped.
    const QString title = QStringLiteral(R"(roomTitle("The \"Temple\" &amp; Square" zone="midgaard" room="3001" map=3,4 exits=[n e ne]))");
    // The room title comes first, then the frames in message order, then the room actions found by
    // the narrow pass, then the description. That odd element stays inside the description text,
    // which is trimmed at both ends. mid(1).chopped(1) takes the escaped form without its
    // surrounding quotes.
    QTest::addRow("room title, frames, room actions, description")
        << heading + kWorldTime + kScore + QStringLiteral("\nA quiet square.\n") + kOddRoomActions + QStringLiteral("\n")
        << QStringList { title, kWorldTimeEvent, "score", "roomActions",
               QStringLiteral(R"(roomDescription("A quiet square.\n%1"))").arg(eventtext::quoted(kOddRoomActions).mid(1).chopped(1)) };
    // The title is reported before the world-time frame even though the frame comes before the
    // heading in the message.
    QTest::addRow("room actions frame among the frames")
        << kWorldTime + heading + kRoomActions + QStringLiteral("<p>Quiet.</p>")
        << QStringList { title, kWorldTimeEvent, "roomActions", R"(roomDescription("<p>Quiet.</p>"))" };
    // Absent attributes show as "-", and an empty exits value gives an empty list.
    QTest::addRow("room title in double quotes without a description")
        << QStringLiteral(R"(<h1 class="room_title" exits="">Hall</h1>)")
        << QStringList { R"(roomTitle("Hall" zone=- room=- map=-,- exits=[]))" };
    // Without a closing heading the title text is empty, yet roomid is still read. The text after
    // the heading yields no description.
    QTest::addRow("room title without closing heading")
        << QStringLiteral("<h1 class='room_title' roomid=\"12\">Broken") + kWorldTime
        << QStringList { R"(roomTitle("" zone=- room="12" map=-,- exits=[]))", kWorldTimeEvent };
    // A password marker takes precedence, so the heading produces no room title event.
    QTest::addRow("room title with a password marker gives frames, then the marker")
        << heading + kWorldTime + QStringLiteral("PasswordOn()") << QStringList { kWorldTimeEvent, "passwordMode(true)" };

    // Password markers.
    QTest::addRow("password on") << QStringLiteral("Password: PasswordOn()") << QStringList { "passwordMode(true)" };
    // PasswordOff gives two events: the names first, then the mode change.
    QTest::addRow("password off with names")
        << QStringLiteral("PasswordOff('alice','world')") << QStringList { R"(passwordOff("alice" "world"))", "passwordMode(false)" };
    // Absent names come out as empty strings.
    QTest::addRow("password off without names")
        << QStringLiteral("PasswordOff()") << QStringList { R"(passwordOff("" ""))", "passwordMode(false)" };
    // Double quotes also delimit a name, and the absent second name is empty.
    QTest::addRow("password off after frames")
        << kWorldTime + QStringLiteral("PasswordOff(\"bob\")")
        << QStringList { kWorldTimeEvent, R"(passwordOff("bob" ""))", "passwordMode(false)" };

    // Prompts.
    QTest::addRow("prompt")
        << QStringLiteral("<div class='prompt' bars='100/120 80/80 30/45'>&gt;</div>") << QStringList { "prompt(100/120 80/80 30/45)" };
    // Bars are split at runs of blanks and trailing blanks are ignored. The text before the prompt
    // gives no event of its own.
    QTest::addRow("prompt with frames and other text")
        << kWorldTime + QStringLiteral("You feel better.<div class=\"prompt\" bars=\"1/2  3/4 5/6 \"></div>")
        << QStringList { kWorldTimeEvent, "prompt(1/2 3/4 5/6)" };
    // A bar whose number fails to parse becomes 0/0, while the other bars keep their values.
    QTest::addRow("prompt with a letter for a number")
        << QStringLiteral("<div class='prompt' bars='1O0/120 80/80 30/45'></div>") << QStringList { "prompt(0/0 80/80 30/45)" };
    // A leading minus is kept and a plus sign is dropped. A bar must be exactly two numbers joined
    // by one slash, or it becomes 0/0.
    QTest::addRow("prompt bars with bad numbers")
        << QStringLiteral("<div class='prompt' bars='-5/+7 /9/ 1/2/3'></div>") << QStringList { "prompt(-5/7 0/0 0/0)" };
    // The blank splits the value into four bars. Only exactly three bars give a prompt, and the
    // inner text gives no event either.
    QTest::addRow("prompt with a blank inside a bar has four bars")
        << QStringLiteral("<div class='prompt' bars='100 /120 80/80 30/45'>x</div>") << QStringList {};
    // Two bars are too few, so neither a prompt nor the inner text is reported.
    QTest::addRow("prompt with two bars reports nothing")
        << QStringLiteral("<div class='prompt' bars='100/120 80/80'>You are hungry.</div>") << QStringList {};
    QTest::addRow("prompt without bars reports nothing")
        << QStringLiteral("<div class='prompt'>&gt;</div>") << QStringList {};

    // Echo.
    QTest::addRow("echo") << QStringLiteral("<div class='echo'>look &amp; see</div>") << QStringList { R"(echo("look &amp; see"))" };
    // Without a closing div, the echo text stops at the next tag.
    QTest::addRow("echo ends at the next tag without a closing div")
        << QStringLiteral("<span class=\"echo\">north<b>x</b>") << QStringList { R"(echo("north"))" };
    // Another attribute follows the class inside the tag, so the element is not taken apart and
    // the echo carries the whole message.
    QTest::addRow("echo whose class does not close the tag is the whole message")
        << QStringLiteral("<div class='echo' id='e'>look</div>") << QStringList { R"(echo("<div class='echo' id='e'>look</div>"))" };

    // Experience.
    QTest::addRow("experience, bracketed, thousands separator")
        << QStringLiteral("[xpgain]You receive 1,250 experience points.")
        << QStringList { "xpGain(1250)", R"(plainText("You receive 1,250 experience points."))" };
    // The word receive is matched regardless of case, and the plain text drops the markup around
    // the line.
    QTest::addRow("experience, attribute form")
        << QStringLiteral("<div class='xpgain'>You RECEIVE 35 experience.</div>")
        << QStringList { "xpGain(35)", R"(plainText("You RECEIVE 35 experience."))" };
    // The phrase "no experience" gives no experience event, only the plain text.
    QTest::addRow("no experience")
        << QStringLiteral("[xpgain]You receive no experience for 3 kills.") << QStringList { R"(plainText("You receive no experience for 3 kills."))" };
    // Without the word receive, no amount is read.
    QTest::addRow("experience without the word receive")
        << QStringLiteral("[xpgain]You gain 5 experience.") << QStringList { R"(plainText("You gain 5 experience."))" };

    // Second chances for frames the frame pass missed.
    QTest::addRow("room actions pass")
        << QStringLiteral("You look around. ") + kOddRoomActions
        << QStringList { "roomActions", QStringLiteral("plainText(%1)").arg(eventtext::quoted(QStringLiteral("You look around. ") + kOddRoomActions)) };
    // The named frame pass reports the frame but leaves its element in the plain text.
    QTest::addRow("named frame pass")
        << QStringLiteral(R"(<data x='>' type="$score">{"ok":true}</data>)")
        << QStringList { "score", QStringLiteral(R"(plainText("<data x='>' type=\"$score\">{\"ok\":true}</data>"))") };
    // The tutorial element comes first in the message, but the pass checks names in its own order
    // and reports only one: the equipment frame.
    QTest::addRow("named frame pass takes the first name in its order")
        << QStringLiteral(R"(<b type='$tutorial'>{"ok":true}</data><b type='$equipment'>{"ok":true}</data>)")
        << QStringList { "equipment", QStringLiteral(R"(plainText("<b type='$tutorial'>{\"ok\":true}</data><b type='$equipment'>{\"ok\":true}</data>"))") };

    // Titles and plain text.
    QTest::addRow("npc title, bracketed") << QStringLiteral("[npc_title]A guard stands here.") << QStringList { R"(plainText("A guard stands here."))" };
    // The bracketed title prefix is dropped from the plain text.
    QTest::addRow("obj title, bracketed") << QStringLiteral("[obj_title]A sword") << QStringList { R"(plainText("A sword"))" };
    // Titles count only in bracketed form, so this element stays plain text with its markup.
    QTest::addRow("npc title, attribute form is plain text")
        << QStringLiteral("<div class='npc_title'>A guard</div>") << QStringList { R"(plainText("<div class='npc_title'>A guard</div>"))" };
    // With no frame removed, the text is not trimmed.
    QTest::addRow("plain text keeps its blanks") << QStringLiteral(" Hello \n") << QStringList { R"(plainText(" Hello \n"))" };
    // Text made only of blanks yields no event, as does empty text.
    QTest::addRow("white space only") << QStringLiteral(" \n\t ") << QStringList {};
    QTest::addRow("empty") << QString() << QStringList {};
    // A bracketed class counts only at position zero, so a leading newline keeps the line plain
    // text.
    QTest::addRow("bracket only at the very start")
        << QStringLiteral("\n[say_self]You say hi") << QStringList { R"(plainText("\n[say_self]You say hi"))" };
    // Removing the frame and trimming bring the bracket to the start, so the line becomes
    // communication with its prefix dropped.
    QTest::addRow("frames removed, then the bracket starts the text")
        << kWorldTime + QStringLiteral("\n[say_self]You say hi")
        << QStringList { kWorldTimeEvent, R"(communication(say_self "You say hi"))" };
    // The class reported follows the parser's class order, not the position in the message:
    // tell_self comes first in the text, yet say_other is reported.
    QTest::addRow("earlier communication class wins")
        << QStringLiteral("<span class='tell_self'>a</span><span class='say_other'>b</span>")
        << QStringList { R"(communication(say_other "<span class='tell_self'>a</span><span class='say_other'>b</span>"))" };
    // Communication classes are tried before combat classes.
    QTest::addRow("communication before combat")
        << QStringLiteral("<span class='hit_me'>a</span><span class='whisper'>b</span>")
        << QStringList { R"(communication(whisper "<span class='hit_me'>a</span><span class='whisper'>b</span>"))" };
    // Combat classes are tried before the bracketed title prefix, and the whole text is kept,
    // prefix included.
    QTest::addRow("combat before titles")
        << QStringLiteral("[obj_title]<span class='spells'>glow</span>")
        << QStringList { R"(combat(spells "[obj_title]<span class='spells'>glow</span>"))" };
    // A class or type attribute is a plain substring test: the name must close with the
    // quote it opened with, and it counts anywhere in the text.
    QTest::addRow("class value that only begins with a known name")
        << QStringLiteral("<span class='say_otherwise'>x</span>") << QStringList { R"(plainText("<span class='say_otherwise'>x</span>"))" };
    // The value opens with a double quote and closes with a single one, so it is not matched.
    QTest::addRow("class value with mismatched quotes")
        << QStringLiteral(R"(<span class="hit_me'>x</span>)") << QStringList { R"(plainText("<span class=\"hit_me'>x</span>"))" };
    // A value with no closing quote is not matched.
    QTest::addRow("class value left open at the end") << QStringLiteral("x class='prompt") << QStringList { R"(plainText("x class='prompt"))" };
    QTest::addRow("equals sign at the end") << QStringLiteral("class=") << QStringList { R"(plainText("class="))" };
    // The attribute is found anywhere in the text, even with no tag around it.
    QTest::addRow("class attribute outside any tag")
        << QStringLiteral("he said class='tell_other' twice") << QStringList { R"(communication(tell_other "he said class='tell_other' twice"))" };
    // Class passes run on the text left after frames are removed, so cutting the frame out joins
    // the two halves into a prompt class.
    QTest::addRow("class attribute formed by removing a frame")
        << QStringLiteral("<div class='pro") + kWorldTime + QStringLiteral("mpt' bars='1/2 3/4 5/6'></div>")
        << QStringList { kWorldTimeEvent, "prompt(1/2 3/4 5/6)" };
    // A type attribute on a span, with no closing data tag, yields no frame.
    QTest::addRow("type attribute outside a frame")
        << QStringLiteral("<span type='$inventory'>hi</span>") << QStringList { R"(plainText("<span type='$inventory'>hi</span>"))" };
}

void TestHTMLResponseParser::messages()
{
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    // Each row gets a fresh parser built on the stub table.
    HTMLResponseParser parser(eventtext::stubFrameTable());
    QCOMPARE(describe(parser.parse(message)), expected);
    // No row may leave a frame carried or a paged block open for the next message.
    QVERIFY(!parser.hasCarriedFrame());
    QVERIFY(!parser.hasOpenPagedBlock());
}

// Every communication and combat class, in its bracketed and its attribute forms.
void TestHTMLResponseParser::lineClasses_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    const QStringList communication { "say_self", "say_other", "ask_self", "ask_other", "shout_self", "shout_other",
        "whisper", "tell_self", "tell_other" };
    const QStringList combat { "hit_me", "miss_me", "nodam_me", "shield_me", "hit_opponent", "miss_opponent",
        "nodam_opponent", "shield_opponent", "spells" };
    // Builds three rows for each class. The bracketed form drops the prefix and keeps entities
    // encoded; the single- and double-quoted attribute forms carry the whole element as their
    // text.
    for (const bool isCombat : { false, true }) {
        const QStringList& classes = isCombat ? combat : communication;
        const QString kind = isCombat ? QStringLiteral("combat") : QStringLiteral("communication");
        for (const QString& c : classes) {
            const QString single = QStringLiteral("<span class='%1'>Words &amp; more</span>").arg(c);
            const QString dbl = QStringLiteral("<div class=\"%1\">Words</div>").arg(c);
            QTest::addRow("%s bracketed", qPrintable(c))
                << QStringLiteral("[%1]Words &amp; more").arg(c) << QStringLiteral("%1(%2 \"Words &amp; more\")").arg(kind, c);
            QTest::addRow("%s single quotes", qPrintable(c)) << single << QStringLiteral("%1(%2 %3)").arg(kind, c, eventtext::quoted(single));
            QTest::addRow("%s double quotes", qPrintable(c)) << dbl << QStringLiteral("%1(%2 %3)").arg(kind, c, eventtext::quoted(dbl));
        }
    }
    // Title lines lose their bracketed prefix; in attribute form they are plain text.
    for (const QString& c : { QStringLiteral("obj_title"), QStringLiteral("npc_title") }) {
        // The title classes get only a bracketed row and a single-quoted attribute row.
        const QString element = QStringLiteral("<div class='%1'>A lamp</div>").arg(c);
        QTest::addRow("%s bracketed", qPrintable(c)) << QStringLiteral("[%1]A lamp").arg(c) << QStringLiteral(R"(plainText("A lamp"))");
        QTest::addRow("%s single quotes", qPrintable(c)) << element << QStringLiteral("plainText(%1)").arg(eventtext::quoted(element));
    }
}

void TestHTMLResponseParser::lineClasses()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    // Uses the default frame table; each row must yield exactly one event.
    HTMLResponseParser parser;
    QCOMPARE(describe(parser.parse(message)), QStringList { expected });
}

void TestHTMLResponseParser::roomTitleAttributes_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("expected");
    QTest::addRow("map 3,4") << "<h1 class='room_title' map='3,4'>A</h1>" << R"(roomTitle("A" zone=- room=- map=3,4 exits=[]))";
    // Empty parts of the map value are dropped before counting, so "3," leaves a single number and
    // neither coordinate is set.
    QTest::addRow("map with trailing comma") << "<h1 class='room_title' map='3,'>A</h1>" << R"(roomTitle("A" zone=- room=- map=-,- exits=[]))";
    // A part containing a blank fails to parse on its own, so only the second coordinate is unset.
    QTest::addRow("map with a blank") << "<h1 class='room_title' map='3, 4'>A</h1>" << R"(roomTitle("A" zone=- room=- map=3,- exits=[]))";
    // The value must have exactly two parts.
    QTest::addRow("map with three numbers") << "<h1 class='room_title' map='1,2,3'>A</h1>" << R"(roomTitle("A" zone=- room=- map=-,- exits=[]))";
    // After the empty parts are dropped two remain. Signs are read, giving -3 and 4.
    QTest::addRow("map with empty parts dropped") << "<h1 class='room_title' map=',-3,,+4,'>A</h1>" << R"(roomTitle("A" zone=- room=- map=-3,4 exits=[]))";
    // A coordinate that overflows is left unset, while the other keeps its value.
    QTest::addRow("map too large") << "<h1 class='room_title' map='99999999999999999999,1'>A</h1>" << R"(roomTitle("A" zone=- room=- map=-,1 exits=[]))";
    // Exits are lowercased and kept in order with repeats, and words that are not known directions
    // are dropped.
    QTest::addRow("exits with repeats and junk")
        << "<h1 class='room_title' exits='  N e  ne X n ENTER d'>A</h1>" << R"(roomTitle("A" zone=- room=- map=-,- exits=[n e ne n d]))";
    // Only spaces separate exits, so the tab leaves one unknown word and no exits.
    QTest::addRow("exits split at spaces only")
        << "<h1 class='room_title' exits='N\tS'>A</h1>" << R"(roomTitle("A" zone=- room=- map=-,- exits=[]))";
    // The double-quoted form is searched first. The lookup also matches zone= inside data-zone=,
    // so the value comes from that longer attribute.
    QTest::addRow("double quotes win over single quotes")
        << "<h1 class='room_title' zone='a' data-zone=\"b\">A</h1>" << R"(roomTitle("A" zone="b" room=- map=-,- exits=[]))";
    // The double-quoted roomid never closes, so the single-quoted value is used.
    QTest::addRow("unclosed double quote falls back to single")
        << "<h1 class='room_title' roomid='7' x roomid=\"8>A</h1>" << R"(roomTitle("A" zone=- room="7" map=-,- exits=[]))";
    // Inner tags stay in the title text, while &apos;, &lt; and &gt; are decoded.
    QTest::addRow("title keeps inner tags, decodes apos")
        << "<h1 class='room_title'><b>Ann&apos;s</b> &lt;Inn&gt;</h1>" << R"(roomTitle("<b>Ann's</b> <Inn>" zone=- room=- map=-,- exits=[]))";
    // The title ends at the first closing heading, so the text after it is not part of the title.
    QTest::addRow("title ends at the first heading close after the first >")
        << "<h1 class='room_title'>A</h1>B</h1>" << R"(roomTitle("A" zone=- room=- map=-,- exits=[]))";
}

void TestHTMLResponseParser::roomTitleAttributes()
{
    QFETCH(QString, heading);
    QFETCH(QString, expected);
    QCOMPARE(describe(HTMLResponseParser::parseRoomTitle(heading)), expected);
}

void TestHTMLResponseParser::attributeLookup()
{
    QCOMPARE(HTMLResponseParser::attribute(u"<x zone=\"a\">", u"zone"), std::optional<QString>("a"));
    // Only quoted values count; an unquoted or unclosed value gives no result.
    QCOMPARE(HTMLResponseParser::attribute(u"<x zone=a>", u"zone"), std::optional<QString>());
    QCOMPARE(HTMLResponseParser::attribute(u"<x zone='>", u"zone"), std::optional<QString>());
    // The first occurrence counts, wherever it stands, also inside a longer name.
    QCOMPARE(HTMLResponseParser::attribute(u"<x bitmap='1,2' map='3,4'>", u"map"), std::optional<QString>("1,2"));
    // An empty quoted value gives an empty string, not an absent value.
    QCOMPARE(HTMLResponseParser::attribute(u"<x zone=''>", u"zone"), std::optional<QString>(""));
}

void TestHTMLResponseParser::experience_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("expected"); // 0: none
    QTest::addRow("plain") << "You receive 35 experience." << qint64(35);
    QTest::addRow("thousands") << "You receive 12,345,678 experience." << qint64(12345678);
    // A group after a comma must be exactly three digits; otherwise reading stops at the first
    // run.
    QTest::addRow("group of four digits is no group") << "You receive 1,2345 experience." << qint64(1);
    QTest::addRow("short group is no group") << "You receive 3,25 experience." << qint64(3);
    // Groups may only follow a first run of at most three digits, so 1234 ends the number.
    QTest::addRow("long first run takes no groups") << "You receive 1234,567 experience." << qint64(1234);
    // A comma followed by a blank ends the number.
    QTest::addRow("comma and blank") << "You receive 5, then 6." << qint64(5);
    // Zero maps to an empty optional in this test, so a zero gain is expected to give no value,
    // just like a line with no number.
    QTest::addRow("zero") << "You receive 0 experience." << qint64(0);
    QTest::addRow("too large") << "You receive 99999999999999999999 experience." << qint64(0);
    // 2^63 exceeds qint64 and gives nothing. One less, in the row after, is the largest value
    // accepted.
    QTest::addRow("too large through groups") << "You receive 9,223,372,036,854,775,808 experience." << qint64(0);
    QTest::addRow("largest") << "You receive 9,223,372,036,854,775,807 experience." << std::numeric_limits<qint64>::max();
    // A penalty line gives no value despite its digits.
    QTest::addRow("penalty") << "You receive a penalty of 50." << qint64(0);
    // The phrase "no experience" is matched regardless of case.
    QTest::addRow("no experience") << "You receive NO EXPERIENCE, 5 kills." << qint64(0);
    QTest::addRow("no digits") << "You receive praise." << qint64(0);
    // The word received contains receive, and the first run of digits counts even when it is not
    // the amount.
    QTest::addRow("first run counts") << "Room 12: you received 40." << qint64(12);
}

void TestHTMLResponseParser::experience()
{
    QFETCH(QString, line);
    QFETCH(qint64, expected);
    // An expected value of zero stands for no value, so it is compared against an empty optional.
    QCOMPARE(HTMLResponseParser::parseXPGain(line), expected ? std::optional<qint64>(expected) : std::nullopt);
}

void TestHTMLResponseParser::pagedBlockAcrossMessages()
{
    HTMLResponseParser parser(eventtext::stubFrameTable());
    // The opening message's frame is held back with the block, and nothing is reported until the
    // block closes.
    QVERIFY(parser.parse(QStringLiteral("Help topics:<paged>\nPage one ") + kScore).isEmpty());
    QVERIFY(parser.hasOpenPagedBlock());
    // Whatever arrives while the block is open joins it.
    QVERIFY(parser.parse(QStringLiteral("<div class='prompt' bars='1/2 3/4 5/6'></div>")).isEmpty());
    QVERIFY(parser.parse(QStringLiteral("PasswordOn()<paged>")).isEmpty());
    // At close, frames from every message of the block come out first, in arrival order, followed
    // by one paged event. Text before the first opening tag is part of the content. The first
    // opening tag and the closing tag are removed, but the later opening tag and the text after
    // the closing tag stay in.
    QCOMPARE(describe(parser.parse(kWorldTime + QStringLiteral("end</paged> after"))),
        (QStringList { "score", kWorldTimeEvent,
            R"(pagedContent("Help topics:\nPage one <div class='prompt' bars='1/2 3/4 5/6'></div>PasswordOn()<paged>end after"))" }));
    QVERIFY(!parser.hasOpenPagedBlock());
    // After the block closes, messages are read normally again.
    QCOMPARE(describe(parser.parse(QStringLiteral("next"))), QStringList { R"(plainText("next"))" });
}

void TestHTMLResponseParser::pagedBlockInOneMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected");
    // Within one message, both opening tags are removed.
    QTest::addRow("opened and closed")
        << QStringLiteral("<paged> a <paged>b</paged>") << QStringList { R"(pagedContent(" a b"))" };
    // Content made only of blanks yields no paged event, only the frames.
    QTest::addRow("only frames and blanks")
        << QStringLiteral("<paged>\n") + kWorldTime + QStringLiteral(" \n</paged>") << QStringList { kWorldTimeEvent };
    // The paged text is not trimmed, so the blanks around the removed frame remain.
    QTest::addRow("frames are not trimmed away from the text")
        << QStringLiteral("<paged> x") + kWorldTime + QStringLiteral(" </paged>") << QStringList { kWorldTimeEvent, R"(pagedContent(" x "))" };
    // Removing the opening tag joins the rest into a closing tag. That tag ends the block, and the
    // text after it is the content.
    QTest::addRow("closing made by removing the opening")
        << QStringLiteral("</<paged>paged>text") << QStringList { R"(pagedContent("text"))" };
}

void TestHTMLResponseParser::pagedBlockInOneMessage()
{
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    HTMLResponseParser parser;
    QCOMPARE(describe(parser.parse(message)), expected);
    QVERIFY(!parser.hasOpenPagedBlock());
}

void TestHTMLResponseParser::pagedBlockCap()
{
    // An unclosed block is delivered once it passes 1 MiB of UTF-8, and paged mode ends.
    HTMLResponseParser parser;
    QVERIFY(parser.parse(QStringLiteral("<paged>")).isEmpty());
    // 16 chunks of 64 Ki ASCII characters make 1,048,576 bytes, exactly 1 MiB.
    const QString chunk(64 * 1024, u'x');
    for (int i = 0; i < 16; ++i)
        QVERIFY(parser.parse(chunk).isEmpty());
    QVERIFY(parser.hasOpenPagedBlock()); // exactly 1 MiB: still open
    // é is two bytes in UTF-8, taking the block to 1,048,578 bytes, past the cap.
    const QList<ServerEvent> events = parser.parse(QStringLiteral("\u00e9")); // two more bytes
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].kind(), ServerEvent::Kind::pagedContent);
    // The html size counts UTF-16 units: 16 × 65,536 + 1 = 1,048,577, since é is one unit. The
    // opening tag is not part of it.
    QCOMPARE(events[0].get<PagedContentEvent>().html.size(), 16 * chunk.size() + 1);
    QVERIFY(!parser.hasOpenPagedBlock());
    QCOMPARE(describe(parser.parse(QStringLiteral("after"))), QStringList { R"(plainText("after"))" });
}

void TestHTMLResponseParser::splitFrameAcrossMessages()
{
    HTMLResponseParser parser(eventtext::stubFrameTable());
    // Text before the unfinished frame is reported at once. The frame, from its opening tag on, is
    // carried.
    QCOMPARE(describe(parser.parse(QStringLiteral("You look. <data type='$score'>{\"o"))),
        QStringList { R"(plainText("You look. "))" });
    QVERIFY(parser.hasCarriedFrame());
    // Still unfinished: carried again, together.
    QVERIFY(parser.parse(QStringLiteral("k\":")).isEmpty());
    // With the closing tag present, the carried pieces decode as one frame, and the text after it
    // becomes plain text.
    QCOMPARE(describe(parser.parse(QStringLiteral("true}</data>Done."))), (QStringList { "score", R"(plainText("Done."))" }));
    QVERIFY(!parser.hasCarriedFrame());
}

void TestHTMLResponseParser::splitFrameLeavesPagedMessagesAlone()
{
    HTMLResponseParser parser;
    // The unfinished frame is carried to the next message.
    QVERIFY(parser.parse(QStringLiteral("<data type='$worldtime'>{\"hour\":")).isEmpty());
    // A paged block opening while a frame is carried does not join the frame; it is buffered as a
    // paged block.
    QVERIFY(parser.parse(QStringLiteral("<paged>page")).isEmpty());
    QCOMPARE(describe(parser.parse(QStringLiteral("</paged>"))), QStringList { R"(pagedContent("page"))" });
    // Closing the block leaves the carried frame in place, and the next message completes it.
    QVERIFY(parser.hasCarriedFrame());
    QCOMPARE(describe(parser.parse(QStringLiteral("9,\"weather\":\"fog\"}</data>"))), QStringList { R"(worldTime(9 "fog"))" });
}

void TestHTMLResponseParser::splitFrameLimit_data()
{
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<bool>("carried");
    QTest::addRow("exactly 65536 bytes") << 0 << true;
    QTest::addRow("65537 bytes") << 1 << false;
}

void TestHTMLResponseParser::splitFrameLimit()
{
    QFETCH(int, extraBytes);
    QFETCH(bool, carried);
    // Multi-byte characters: the limit counts UTF-8 bytes, not characters.
    const QString head = QStringLiteral("<data type='$worldtime'>{\"hour\":4,\"weather\":\"");
    // head is ASCII, so its character count equals its UTF-8 byte count. room is the number of
    // bytes left to reach the limit, plus extraBytes.
    const qsizetype room = HTMLResponseParser::kMaxCarriedFrameBytes - head.size() + extraBytes;
    // room / 3 euro signs at three bytes each, plus room % 3 single-byte x characters, fill
    // exactly room bytes.
    QString tail = head + QString(room / 3, QChar(0x20AC)) + QString(room % 3, u'x'); // € is 3 bytes
    QCOMPARE(tail.toUtf8().size(), HTMLResponseParser::kMaxCarriedFrameBytes + extraBytes);

    HTMLResponseParser parser;
    // The "before " prefix is reported and not carried, and it does not count toward the limit;
    // only the frame from its opening tag is measured.
    QCOMPARE(describe(parser.parse(QStringLiteral("before ") + tail)), QStringList { R"(plainText("before "))" });
    QCOMPARE(parser.hasCarriedFrame(), carried);
    const QList<ServerEvent> events = parser.parse(QStringLiteral("\"}</data>"));
    // When the frame was dropped, its closing text arrives alone and becomes plain text.
    if (carried) {
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].get<WorldTimeEvent>().record.hour, 4);
    } else {
        QCOMPARE(describe(events), QStringList { R"(plainText("\"}</data>"))" });
    }
}

void TestHTMLResponseParser::resetForgetsBothBuffers()
{
    HTMLResponseParser parser;
    QVERIFY(parser.parse(QStringLiteral("<data type='$worldtime'>{\"hour\":")).isEmpty());
    QVERIFY(parser.parse(QStringLiteral("<paged>old page")).isEmpty());
    QVERIFY(parser.hasCarriedFrame());
    QVERIFY(parser.hasOpenPagedBlock());
    // A single reset empties both buffers.
    parser.reset();
    QVERIFY(!parser.hasCarriedFrame());
    QVERIFY(!parser.hasOpenPagedBlock());
    // The new socket's text is read on its own.
    QCOMPARE(describe(parser.parse(QStringLiteral("1,\"weather\":\"x\"}</data>Hello</paged>"))),
        QStringList { R"(plainText("1,\"weather\":\"x\"}</data>Hello</paged>"))" });
}

void TestHTMLResponseParser::frameOperations()
{
    const FrameTable frames = eventtext::stubFrameTable();
    QString text = QStringLiteral("  a ") + kScore + QStringLiteral(" b  ");
    // The frame is cut out and the blanks around it stay, so two blanks meet in the middle.
    QCOMPARE(describe(HTMLResponseParser::extractDataFrames(text, false, frames)), QStringList { "score" });
    QCOMPARE(text, QStringLiteral("  a  b  "));
    text = QStringLiteral("  no frames  ");
    // With no frame present, the text is left untouched.
    QVERIFY(HTMLResponseParser::extractDataFrames(text, true, frames).isEmpty());
    QCOMPARE(text, QStringLiteral("  no frames  "));
    text = QStringLiteral("  <data type='$x'> unfinished  ");
    // An unfinished frame is neither decoded nor removed.
    QVERIFY(HTMLResponseParser::extractDataFrames(text, true, frames).isEmpty());
    QCOMPARE(text, QStringLiteral("  <data type='$x'> unfinished  "));

    // The narrow rule wants the type attribute to close the tag.
    QVERIFY(HTMLResponseParser::extractRoomActions(kRoomActions, frames));
    // An attribute after the type breaks the narrow rule.
    QVERIFY(!HTMLResponseParser::extractRoomActions(QStringLiteral(R"(<data type='$roomactions' id='1'>{"ok":true}</data>)"), frames));
    // Without the closing data tag, there is no match.
    QVERIFY(!HTMLResponseParser::extractRoomActions(QStringLiteral(R"(<data type='$roomactions'>{"ok":true})"), frames));
    // The narrow rule needs no opening data tag, only the type attribute through to the closing
    // tag.
    QVERIFY(HTMLResponseParser::extractRoomActions(QStringLiteral(R"(type="$roomactions">{"ok":true}</data>)"), frames));
    // The result dereferences to the decoded event for the named frame.
    QCOMPARE(describe(*HTMLResponseParser::decodeNamedFrame(kWorldTime, u"$worldtime")), kWorldTimeEvent);
    // A name that does not appear gives an empty result.
    QVERIFY(!HTMLResponseParser::decodeNamedFrame(kWorldTime, u"$nothing"));

    // Only frames with the given name are removed and other frames stay. The result is trimmed at
    // both ends.
    QCOMPARE(HTMLResponseParser::stripDataFrames(QStringLiteral(" a ") + kScore + QStringLiteral(" b ") + kWorldTime + u' ', u"$score"),
        QStringLiteral("a  b ") + kWorldTime);
    // The dot in the name matches only a dot, so $axb is kept.
    QCOMPARE(HTMLResponseParser::stripDataFrames(QStringLiteral("a<data type='$a.b'>1</data><data type='$axb'>2</data>"), u"$a.b"),
        QStringLiteral("a<data type='$axb'>2</data>"));
    // A name containing a double quote is still found inside single quotes.
    QCOMPARE(HTMLResponseParser::stripDataFrames(QStringLiteral("a<data type='$\"q'>1</data>"), u"$\"q"), QStringLiteral("a"));

    // Entities, including &lt;, &gt; and &apos;, are decoded before the JSON is read.
    QCOMPARE(HTMLResponseParser::decodeFrameBody<WorldTime>(u"{&quot;hour&quot;:1,&quot;weather&quot;:&quot;&lt;&gt;&apos;&quot;}"),
        std::optional<WorldTime>(WorldTime { 1, QStringLiteral("<>'") }));
    // A trailing comma is not valid JSON, and empty text also decodes to nothing.
    QVERIFY(!HTMLResponseParser::decodeFrameBody(u"{\"hour\":1,}"));
    QVERIFY(!HTMLResponseParser::decodeFrameBody(u""));
}

QTEST_APPLESS_MAIN(TestHTMLResponseParser)
#include "TestHTMLResponseParser.moc"
