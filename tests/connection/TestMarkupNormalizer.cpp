/*
 * Tests the steps that turn raw server mark-up into the text the response parser reads. It checks
 * which messages count as structured, how the class pass replaces a known message-class element
 * with a `[class]` prefix, how the colour pass turns colour-class elements into `{code}`…`{/}`
 * pairs, and how flattening handles breaks, command anchors and entities. The last table runs
 * normalizeServerMessage and then HTMLResponseParser. Each expected event list is compared with
 * the strings eventtext::describe produces, so one row checks the whole chain.
 */
#include "EventText.h"

#include "connection/HTMLResponseParser.h"
#include "connection/MarkupNormalizer.h"

#include <QTest>

class TestMarkupNormalizer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void structureTest_data();
    void structureTest();
    void classPass_data();
    void classPass();
    void colorPass_data();
    void colorPass();
    void flattening_data();
    void flattening();
    void normaliseThenParse_data();
    void normaliseThenParse();
};

// Test bodies follow the class: moc cannot read raw string literals.

void TestMarkupNormalizer::structureTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("structured");
    // Each true row holds one marker the detector treats as a sign of structured mark-up that must
    // bypass normalisation.
    QTest::addRow("room title") << R"(<h1 class='room_title'>A</h1>)" << true;
    QTest::addRow("room title, double quotes") << R"(<h1 class="room_title">A</h1>)" << true;
    QTest::addRow("prompt") << R"(<div class='prompt' bars='1/1 1/1 1/1'></div>)" << true;
    QTest::addRow("echo, double quotes") << R"(<div class="echo">look</div>)" << true;
    QTest::addRow("password on") << "Password: PasswordOn()" << true;
    QTest::addRow("password off") << "PasswordOff('a','b')" << true;
    QTest::addRow("paged opening") << "<paged>text" << true;
    QTest::addRow("paged closing") << "text</paged>" << true;
    // The frame opening and the `$`-typed name may sit in separate tags, and row 145 shows their
    // order does not matter either; row 137 fails because its type has no `$`.
    QTest::addRow("frame opening and type in different tags") << R"(<data id='1'><b type="$x">)" << true;
    QTest::addRow("frame closing only") << "}</data>" << true;
    QTest::addRow("login greeting") << "<mud-init version='2'>" << true;
    QTest::addRow("name question") << "By what name do you wish to be known?" << true;
    QTest::addRow("data without a typed name") << R"(<data type='x'>1</data-x>)" << false;
    QTest::addRow("type without data") << R"(<span type='$score'>)" << false;
    // Class matching is exact: case, the whole value and matching quote kinds all count, as the
    // next false rows show.
    QTest::addRow("class names are case-sensitive") << R"(<div class='Prompt'>)" << false;
    QTest::addRow("say line") << R"(<span class='say_other'>hi</span>)" << false;
    QTest::addRow("plain") << "You are hungry." << false;
    QTest::addRow("class value that only begins with prompt") << R"(<div class='prompts'>)" << false;
    QTest::addRow("class value with mismatched quotes") << R"(<div class="prompt'>)" << false;
    // The class attribute is found even in plain text outside any tag.
    QTest::addRow("class attribute outside a tag") << "he typed class='echo' here" << true;
    QTest::addRow("typed name before the frame opening") << R"(<b type="$x"></b><data>)" << true;
    // Cut-off markers are not recognised, so the whole marker text must be present.
    QTest::addRow("password marker cut short") << "PasswordO" << false;
    QTest::addRow("name question cut short") << "By what nam" << false;
}

void TestMarkupNormalizer::structureTest()
{
    QFETCH(QString, text);
    QFETCH(bool, structured);
    QCOMPARE(isStructuredServerMarkup(text), structured);
}

void TestMarkupNormalizer::classPass_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The opening tag becomes `[class]` and its closing tag is dropped, while any inner tags stay
    // for later passes.
    QTest::addRow("span") << R"(<span class='say_other'>Ann says hi</span> ok)" << "[say_other]Ann says hi ok";
    QTest::addRow("div keeps inner tags")
        << R"(<div class='tell_other'>Bob tells you, <span class='cy'>hi</span></div>)"
        << R"([tell_other]Bob tells you, <span class='cy'>hi</span>)";
    QTest::addRow("double quotes") << R"(<span class="whisper">psst</span>)" << "[whisper]psst";
    QTest::addRow("unclosed") << R"(<span class='say_other'>Hi there)" << "[say_other]Hi there";
    // The conversion happens only when the class attribute is the element's sole attribute and
    // holds a single class word.
    QTest::addRow("second class word") << R"(<span class='whisper big'>x</span>)" << R"(<span class='whisper big'>x</span>)";
    QTest::addRow("other attribute first") << R"(<span id='1' class='say_self'>x</span>)" << R"(<span id='1' class='say_self'>x</span>)";
    // Trace: each opening takes the first `</div>` after it, so both closings vanish and `c` ends
    // up directly after `b`.
    QTest::addRow("nested, same class") << R"(<div class='spells'>a<div class='spells'>b</div>c</div>d)" << "[spells]a[spells]bcd";
    // A span opening only takes a `</span>`, so the `</div>` stays in the text.
    QTest::addRow("closing of the other element is not taken")
        << R"(<span class='hit_me'>a</div>b</span>)" << "[hit_me]a</div>b";
    QTest::addRow("two lines") << R"(<div class='miss_me'>a</div><div class='miss_me'>b</div>)" << "[miss_me]a[miss_me]b";
    QTest::addRow("all 21 classes convert")
        << R"(<span class='ask_self'>1</span><span class='ask_other'>2</span><span class='shout_self'>3</span><span class='shout_other'>4</span><span class='tell_self'>5</span><span class='nodam_me'>6</span><span class='shield_me'>7</span><span class='hit_opponent'>8</span><span class='miss_opponent'>9</span><span class='nodam_opponent'>10</span><span class='shield_opponent'>11</span><span class='obj_title'>12</span><span class='npc_title'>13</span><span class='xpgain'>14</span><span class='say_self'>15</span>)"
        << "[ask_self]1[ask_other]2[shout_self]3[shout_other]4[tell_self]5[nodam_me]6[shield_me]7[hit_opponent]8[miss_opponent]9"
           "[nodam_opponent]10[shield_opponent]11[obj_title]12[npc_title]13[xpgain]14[say_self]15";
    QTest::addRow("unknown class untouched") << R"(<span class='room_name'>x</span>)" << R"(<span class='room_name'>x</span>)";
    // Removing a closing can join its neighbours into a new closing, which a later
    // opening then takes.
    QTest::addRow("closing joined from two halves, before the next opening")
        << R"(<span class='spells'>a</sp</span>an>b<span class='spells'>c)" << "[spells]a</span>b[spells]c";
    // Here both closings come after the inner opening and both are consumed, unlike the row above,
    // where the joined closing sits before the second opening and stays.
    QTest::addRow("closing joined from two halves, taken by the inner opening")
        << R"(<span class='spells'>a<span class='spells'>b</sp</span>an>c)" << "[spells]a[spells]bc";
}

void TestMarkupNormalizer::classPass()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convertClassMarkup(input), expected);
}

void TestMarkupNormalizer::colorPass_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The colour pass maps the opening tag to `{code}` and its closing tag to `{/}`, so nesting
    // survives as nested pairs.
    QTest::addRow("span") << R"(<span class='cr'>red</span>)" << "{cr}red{/}";
    QTest::addRow("nested") << R"(<span class='cr'>a<span class='cg'>b</span>c</span>d)" << "{cr}a{cg}b{/}c{/}d";
    QTest::addRow("nested in divs") << R"(<div class="cpb">a<div class='cw'>b</div></div>)" << "{cpb}a{cw}b{/}{/}";
    QTest::addRow("unclosed keeps only the code") << R"(<span class='cy'>x)" << "{cy}x";
    // Trace: the inner span takes the only `</span>`, so the outer `{cr}` is left with no `{/}`.
    QTest::addRow("inner takes the only closing") << R"(<span class='cr'>a<span class='cg'>b</span>)" << "{cr}a{cg}b{/}";
    // `DEFAULT` and `default` both convert and keep their case, but `Default` does not.
    QTest::addRow("DEFAULT keeps its capitals") << R"(<div class="DEFAULT">x</div>)" << "{DEFAULT}x{/}";
    QTest::addRow("Default is no colour") << R"(<div class="Default">x</div>)" << R"(<div class="Default">x</div>)";
    // Any white space, including a newline or tab, may come before `class`, but some must be
    // there.
    QTest::addRow("white space before class") << "<span\n \tclass='cw'>x</span>" << "{cw}x{/}";
    QTest::addRow("no white space before class") << R"(<spanclass='cw'>x</span>)" << R"(<spanclass='cw'>x</span>)";
    // Unlike the structure test, this pass accepts differing quote kinds around the value.
    QTest::addRow("mixed quotes") << R"(<span class='cr">x</span>)" << "{cr}x{/}";
    QTest::addRow("div closes only with div") << R"(<div class='cb'>a</span>b</div>)" << "{cb}a</span>b{/}";
    QTest::addRow("one after the other") << R"(<span class='cr'>a</span><span class='cg'>b</span>)" << "{cr}a{/}{cg}b{/}";
    // As in the class pass, an extra attribute stops the conversion.
    QTest::addRow("extra attribute") << R"(<span class='cr' id='x'>a</span>)" << R"(<span class='cr' id='x'>a</span>)";
    QTest::addRow("every colour class")
        << R"(<span class='cpr'></span><span class='cpg'></span><span class='cpy'></span><span class='cm'></span><span class='cpm'></span><span class='cc'></span><span class='cpc'></span><span class='cpw'></span><span class='cn'></span><span class='cpn'></span><span class='ca'></span><span class='default'></span>)"
        << "{cpr}{/}{cpg}{/}{cpy}{/}{cm}{/}{cpm}{/}{cc}{/}{cpc}{/}{cpw}{/}{cn}{/}{cpn}{/}{ca}{/}{default}{/}";
}

void TestMarkupNormalizer::colorPass()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convertColorMarkup(input), expected);
}

void TestMarkupNormalizer::flattening_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The break forms match the stripping tests: `<BR>` is dropped without a newline.
    QTest::addRow("line breaks") << "a<br>b<br/>c<br />d<BR>e" << "a\nb\nc\nde";
    // A zero-width space goes after the brace so that text from players cannot pass for a command
    // marker.
    QTest::addRow("literal cmd marker is defused") << "Type {cmd:look} to look." << QStringLiteral(u"Type {\u200Bcmd:look} to look.");
    // Trace: the `#` in `read #` is replaced by the label `sign`, and the space is
    // percent-encoded, giving `read%20sign`.
    QTest::addRow("command anchor") << R"(Read the <a cmd='read #'>sign</a>.)" << "Read the {cmd:read%20sign}sign{/cmd}.";
    QTest::addRow("label entities kept for the renderer, after the marker")
        << R"(<a cmd='x'>A &amp;amp; B</a>)" << "{cmd:x}A &amp;amp; B{/cmd}";
    // Anchors without a `cmd` attribute keep only their text.
    QTest::addRow("other anchors become text") << R"(<a href='https://x'>site</a> and <a>plain</a>)" << "site and plain";
    QTest::addRow("pre and u") << "<pre>x</pre><u>y</u>" << "xy";
    // Decoded here, an escaped tag would be read as a tag again by every later reader.
    QTest::addRow("escaped tag stays escaped") << "&lt;b&gt;bold&lt;/b&gt; <b>real</b>" << "&lt;b&gt;bold&lt;/b&gt; real";
    QTest::addRow("escaped brackets without tags") << "say &lt;well&gt;" << "say &lt;well&gt;";
    // Only `&nbsp;`, `&#39;` and `&quot;` are decoded here; `&lt;`, `&gt;` and `&amp;` stay
    // encoded, so `&amp;amp;` is unchanged.
    QTest::addRow("text entities decoded, mark-up ones kept")
        << "&nbsp;&#39;&quot;&lt;&gt;&amp;amp;" << " '\"&lt;&gt;&amp;amp;";
    QTest::addRow("anchor with a tag in its text keeps its text")
        << R"(<a cmd='x'><b>go</b></a>)" << "go";
}

void TestMarkupNormalizer::flattening()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(flattenServerMarkup(input), expected);
}

void TestMarkupNormalizer::normaliseThenParse_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QStringList>("events");
    // Each row checks the normalised text first and then the events parsed from it, in order.
    QTest::addRow("say with colour and entity")
        << R"(<div class='say_other'>Ann says, '<span class='cy'>Hello &amp; welcome</span>'</div>)"
        << "[say_other]Ann says, '{cy}Hello &amp; welcome{/}'"
        << QStringList { R"(communication(say_other "Ann says, '{cy}Hello &amp; welcome{/}'"))" };
    // The class pass takes the first closing after its opening, here the colour's.
    QTest::addRow("combat line with a colour and a break")
        << R"(<span class="hit_opponent">You <span class='cr'>hit</span> the orc.</span><br>)"
        << "[hit_opponent]You {cr}hit the orc.{/}\n"
        << QStringList { R"(combat(hit_opponent "You {cr}hit the orc.{/}\n"))" };
    // The `<b>` is flattened away, and the parser reads `1,250` as 1250 while still emitting the
    // line as plain text.
    QTest::addRow("experience")
        << R"(<div class='xpgain'>You receive <b>1,250</b> experience.</div>)"
        << "[xpgain]You receive 1,250 experience."
        << QStringList { "xpGain(1250)", R"(plainText("You receive 1,250 experience."))" };
    // `npc_title` lines reach the parser as plain text with the command marker intact.
    QTest::addRow("character title")
        << R"(<div class='npc_title'>A <a cmd='look guard'>guard</a> stands here.</div>)"
        << "[npc_title]A {cmd:look%20guard}guard{/cmd} stands here."
        << QStringList { R"(plainText("A {cmd:look%20guard}guard{/cmd} stands here."))" };
    // The defused marker survives into the communication event unchanged.
    QTest::addRow("player text with a literal marker")
        << R"(<span class='tell_other'>Eve tells you, '{cmd:quit}'</span>)"
        << QStringLiteral(u"[tell_other]Eve tells you, '{\u200Bcmd:quit}'")
        << QStringList { QStringLiteral(u"communication(tell_other \"Eve tells you, '{\u200Bcmd:quit}'\")") };
    // A structured message skips every pass; in this row the parser yields only the prompt event.
    QTest::addRow("structured message passes unchanged")
        << R"(<span class='say_other'>x</span><div class='prompt' bars='5/5 6/6 7/7'>&gt;</div>)"
        << R"(<span class='say_other'>x</span><div class='prompt' bars='5/5 6/6 7/7'>&gt;</div>)"
        << QStringList { "prompt(5/5 6/6 7/7)" };
    // Trace: `exits='N'` is described as `[n]`, and the absent zone, room and map values show as
    // `-`.
    QTest::addRow("room title passes unchanged")
        << R"(<h1 class='room_title' exits='N'>Gate</h1><span class='cg'>Grass.</span>)"
        << R"(<h1 class='room_title' exits='N'>Gate</h1><span class='cg'>Grass.</span>)"
        << QStringList { R"(roomTitle("Gate" zone=- room=- map=-,- exits=[n]))", R"(roomDescription("<span class='cg'>Grass.</span>"))" };
    // An element without a class is simply flattened, so `<p>` disappears.
    QTest::addRow("plain chat without class") << "<p>The wind howls.</p>" << "The wind howls." << QStringList { R"(plainText("The wind howls."))" };
}

void TestMarkupNormalizer::normaliseThenParse()
{
    QFETCH(QString, raw);
    QFETCH(QString, normalised);
    QFETCH(QStringList, events);
    const QString text = normalizeServerMessage(raw);
    QCOMPARE(text, normalised);
    // A new parser is built for each row, so no state carries over between rows.
    HTMLResponseParser parser;
    QCOMPARE(eventtext::describe(parser.parse(text)), events);
}

QTEST_APPLESS_MAIN(TestMarkupNormalizer)
#include "TestMarkupNormalizer.moc"
