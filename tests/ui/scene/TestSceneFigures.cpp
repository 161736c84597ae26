/*
 * Qt Test suite that checks how scene figures are labelled, timed, menued and composed. Pure rules
 * in SceneFigureRules, SceneFigureMenus and SceneObjectFigures are called directly, often from
 * data-driven rows. Composed behaviour goes through FigureFixture, which rebuilds a display list
 * from the director on every call, so each change to world or director state shows up in the next
 * compose. Hotspots are looked up by identifier, and their actions are invoked so the tests can
 * read what the recording inputs captured. Timing tests advance the scene clock in steps and read
 * director state between them.
 */
#include "ui/scene/SceneView.h"

#include "SceneFixture.h"
#include "core/Text.h"
#include "support/ScreenTest.h"
#include "ui/scene/SceneComposer.h"
#include "ui/scene/SceneFigureMenus.h"
#include "ui/scene/SceneFigureRules.h"
#include "ui/scene/SceneHotspotControl.h"
#include "ui/scene/SceneNpcFigures.h"
#include "ui/scene/SceneObjectFigures.h"
#include "data/SpriteManager.h"
#include "ui/kit/ThemedMenu.h"

#include <QTest>

#include <memory>

namespace {

// Scene size used by most compositions; at 1000 wide a fractional slot x maps to points by ×1000,
// so 0.52 gives 520.
constexpr QSizeF kSize(1000, 600);

// Flattens a menu into its labels, with "-" for each separator, so a whole menu layout compares as
// one list.
QStringList labels(const QList<SceneMenuItem>& items)
{
    QStringList out;
    for (const SceneMenuItem& item : items)
        out << (item.isSeparator ? QStringLiteral("-") : item.label);
    return out;
}

// Keeps only non-empty commands in menu order, so callback-only entries such as Examine or Talk,
// and separators, drop out.
QStringList commands(const QList<SceneMenuItem>& items)
{
    QStringList out;
    for (const SceneMenuItem& item : items) {
        if (!item.command.isEmpty())
            out << item.command;
    }
    return out;
}

// Returns a copy of the first hotspot with that identifier, or nullopt when none matches, so the
// result outlives the list.
std::optional<SceneHotspot> hotspot(const SceneDisplayList& list, const QString& id)
{
    for (const SceneHotspot& spot : list.hotspots) {
        if (spot.identifier == id)
            return spot;
    }
    return std::nullopt;
}

// A director and its composer over the sample square, with talk and whisper recorded.
struct FigureFixture : DirectorFixture {
    QStringList talked;
    // Built over the base fixture's director, which is already constructed when this member is
    // initialised.
    SceneComposer composer {director, SpriteManager::shared()};

    FigureFixture()
    {
        // With automation off the player's accessibleValue is empty (see playerFigureAndPartyBar),
        // so this keeps facing and pose strings readable by the tests.
        composer.setAutomation(true);
    }
    // Starts from the fixture's inputs and only adds a talk recorder writing "keyword|title" into
    // talked; the other recorders stay as inputs() gives them.
    SceneInputs recordingInputs()
    {
        SceneInputs in = inputs();
        in.onTalk = [this](const QString& keyword, const QString& title) { talked << keyword + "|" + title; };
        return in;
    }
    // Composes at kSize with the director's current scene time and millisecond clock; each call
    // builds a fresh list.
    SceneDisplayList compose() { return composer.compose(kSize, {director.sceneNow(), director.nowMs()}); }
    // Gives a default-constructed FigureItem when no figure has the id.
    FigureItem figure(const QString& id)
    {
        for (const FigureItem& item : compose().figures) {
            if (item.id == id)
                return item;
        }
        return {};
    }
    // Composes anew on each call and keeps badges of one kind in display order.
    QList<BadgeItem> badges(BadgeItem::Kind kind)
    {
        QList<BadgeItem> out;
        for (const BadgeItem& badge : compose().badges) {
            if (badge.kind == kind)
                out << badge;
        }
        return out;
    }
};

// Builds a GameObject carrying only an id, its names and a title, enough for the menu rules.
GameObject object(const QString& id, const QStringList& names, const QString& title)
{
    GameObject o;
    o.id = id;
    o.names = names;
    o.title = title;
    return o;
}

} // namespace

class TestSceneFigures final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stable fonts keep text-width-dependent results the same from run to run.
    void initTestCase() { screentest::useStableFonts(); }

    void bubbleText_data();
    void bubbleText();
    void bubbleWidthAndClamping();
    void bubblesExpireAndPromote();
    void healthHeader();
    void peersFacingAndMenus();
    void peerMenuNamesAreLetters_data();
    void peerMenuNamesAreLetters();
    void corpseName_data();
    void corpseName();
    void corpseLookup();
    void objectDisplayName();
    void objectMenus();
    void npcAndPlayerMenus();
    void menuLabelsStayPlain();
    void stacksLabelsAndBadges();
    void labelsCountCharacters_data();
    void labelsCountCharacters();
    void overflowChipAndFocus();
    void talkAndQuestBadges();
    void reducedMotionDimsAHit();
    void deathPlaysOnceAndHolds();
    void playerFigureAndPartyBar();
};

// Rows for bubble text. Text over 120 characters shows 119 plus an ellipsis; lifetime is 1.5 s
// plus 0.055 s per character, at least 4 s and at most 9 s. For example, 60 characters give 1.5 +
// 3.3 = 4.8 s, and 11 characters give 2.1 s, raised to 4 s.
void TestSceneFigures::bubbleText_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whisper");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<double>("life");
    const QString longText(150, QLatin1Char('a'));
    QTest::newRow("short") << "p1" << "hello there" << false << "hello there" << "hello there" << 4.0;
    // 150 characters exceed 120, so the shown text is 119 + ellipsis while the spoken text keeps
    // all 150; 1.5 + 8.25 = 9.75 s is capped at 9.
    QTest::newRow("cut at 120") << "p1" << longText << false << QString(119, QLatin1Char('a')) + "…" << longText
                                << 9.0;
    QTest::newRow("sixty") << "p1" << QString(60, QLatin1Char('b')) << false << QString(60, QLatin1Char('b'))
                           << QString(60, QLatin1Char('b')) << 4.8;
    // Whispers gain a "(whisper) " prefix on screen; the spoken form depends on whether the target
    // is the player's own figure.
    QTest::newRow("my whisper") << QString(kPlayerFigureId) << "psst" << true << "(whisper) psst"
                                << "you whisper: psst" << 4.0;
    QTest::newRow("their whisper") << "p2" << "meet me" << true << "(whisper) meet me" << "whispers to you: meet me"
                                   << 4.0;
    // Characters as read, not UTF-16 units: an emoji is one character and is never cut
    // in half before the ellipsis (its surrogate pair would fall apart).
    const QString face = QString::fromUtf8("\U0001F600");
    const QString emojis = face.repeated(150);
    QTest::newRow("150 emoji") << "p1" << emojis << false << face.repeated(119) + "…" << emojis << 9.0;
    // 118 letters plus 5 emoji make 123 characters, so the cut keeps the letters and one whole
    // emoji before the ellipsis.
    const QString oddCut = QString(118, QLatin1Char('a')) + face.repeated(5);
    QTest::newRow("emoji across the cut") << "p1" << oddCut << false << QString(118, QLatin1Char('a')) + face + "…"
                                          << oddCut << 1.5 + 0.055 * 123; // 123 characters, 128 units
    const QString sixtyEmoji = face.repeated(60); // 120 UTF-16 units, 60 characters
    // Counted as 60 characters, life is 4.8 s; counting the 120 units would give 8.1 s.
    QTest::newRow("sixty emoji") << "p1" << sixtyEmoji << false << sixtyEmoji << sixtyEmoji << 4.8;
    // 121 characters exceed the cut, so 119 base-plus-mark pairs stay before the ellipsis, and no
    // mark is left separated from its letter.
    const QString accented = QString::fromUtf8("e\u0301").repeated(121); // e + combining acute
    QTest::newRow("combining marks") << "p1" << accented << false
                                     << QString::fromUtf8("e\u0301").repeated(119) + "…" << accented
                                     << 1.5 + 0.055 * 121; // 121 characters, 242 units
    // Two copies take ten UTF-16 units, far below the cut, so the text is shown and spoken whole
    // and gets the 4 s floor.
    const QString family = QString::fromUtf8("\U0001F469\u200D\U0001F467"); // woman ZWJ girl
    QTest::newRow("joined emoji") << "p1" << family.repeated(2) << false << family.repeated(2) << family.repeated(2)
                                  << 4.0;
}

// Checks the shown and spoken forms, then that the shown text holds no broken surrogate pair, then
// the lifetime.
void TestSceneFigures::bubbleText()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(bool, whisper);
    // The third field is the bubble's number; whisper is the last field.
    const ChatBubbleEvent bubble {target, text, 1, whisper};
    QTEST(SceneFigureRules::bubbleText(bubble), "shown");
    QTEST(SceneFigureRules::bubbleAccessibleText(bubble), "spoken");
    const QString shown = SceneFigureRules::bubbleText(bubble);
    // Each high surrogate must be followed by a low one, and each low one preceded by a high one.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isHighSurrogate())
            QVERIFY2(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate(), "lone high surrogate");
        else if (c.isLowSurrogate())
            QVERIFY2(i > 0 && shown.at(i - 1).isHighSurrogate(), "lone low surrogate");
    }
    QFETCH(double, life);
    // Compared with a tolerance because products such as 0.055 × 123 are not exact in binary
    // floating point.
    QVERIFY(std::abs(SceneFigureRules::bubbleLifeSeconds(bubble) - life) < 1e-9);
    // 200 characters would give 12.5 s, so every row also confirms the 9 s cap.
    QCOMPARE(SceneFigureRules::bubbleLifeSeconds({target, QString(200, 'x'), 1, false}), 9.0);
}

// Rows for stack labels. More than one gives "title ×n" on screen and "n title" spoken; one gives
// the bare title. Width is 6.2 points per character, counted as read, up to 160.
void TestSceneFigures::labelsCountCharacters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<double>("width");
    const double perChar = 10 * 0.62;
    // "Goblin ×3" is 9 characters, so 9 × 6.2 = 55.8.
    QTest::addRow("three goblins") << "Goblin" << 3 << "Goblin ×3" << "3 Goblin" << 9 * perChar;
    // A title holding an argument marker is written as it is, never filled in.
    QTest::newRow("%1 in the title") << "Goblin %1 chief" << 3 << "Goblin %1 chief ×3" << "3 Goblin %1 chief"
                                     << 18 * perChar;
    QTest::newRow("%2 in the title") << "Rat %2" << 4 << "Rat %2 ×4" << "4 Rat %2" << 9 * perChar;
    const QString bat = QString::fromUtf8("\U0001F987 bat"); // 5 characters, 6 UTF-16 units
    // One bat keeps the bare title; the width counts 5 characters, not 6 units.
    QTest::addRow("emoji title") << bat << 1 << bat << bat << 5 * perChar;
    const QString cafe = QString::fromUtf8("cafe\u0301 owner"); // é as e + combining acute
    // "café owner ×2" counts 13 characters, the accent and its base being one.
    QTest::addRow("combining mark") << cafe << 2 << cafe + " ×2" << "2 " + cafe << 13 * perChar;
    // 40 × 6.2 = 248 points, over the 160 cap; a count of one adds no suffix.
    QTest::addRow("long title is capped") << QString(40, 'x') << 1 << QString(40, 'x') << QString(40, 'x') << 160.0;
}

void TestSceneFigures::labelsCountCharacters()
{
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QString, label);
    QFETCH(double, width);
    QCOMPARE(SceneFigureRules::stackLabel(title, count), label);
    QTEST(SceneFigureRules::stackAccessibleName(title, count), "spoken");
    // On failure the message carries the actual width.
    QVERIFY2(std::abs(SceneFigureRules::labelWidth(label) - width) < 1e-9,
             qPrintable(QString::number(SceneFigureRules::labelWidth(label))));
}

// The width limit is the scene width less 8 points, at most 240 and at least 1; a scene width of 0
// gives the full 240. For example, 100 gives 92 and 5 gives 1.
void TestSceneFigures::bubbleWidthAndClamping()
{
    QCOMPARE(SceneFigureRules::bubbleWidthLimit(300), 240.0);
    QCOMPARE(SceneFigureRules::bubbleWidthLimit(100), 92.0);
    QCOMPARE(SceneFigureRules::bubbleWidthLimit(0), 240.0);
    QCOMPARE(SceneFigureRules::bubbleWidthLimit(5), 1.0);
    // A figure at x 10 in a scene 300 wide: the frame starts 4 points in, moved 114 right.
    QCOMPARE(SceneFigureRules::bubbleCentreX(10, 240, 300) - 10, 114.0);
    // The right edge clamps the same way: 300 − 4 − 120 = 176.
    QCOMPARE(SceneFigureRules::bubbleCentreX(290, 240, 300), 176.0);
    QCOMPARE(SceneFigureRules::bubbleCentreX(150, 240, 200), 100.0); // too narrow: centred
    // A zero-width scene leaves the x as given.
    QCOMPARE(SceneFigureRules::bubbleCentreX(33, 240, 0), 33.0);

    // Only the speaker's newest bubble is drawn, above its figure and inside the scene.
    FigureFixture f;
    // Two bubbles from one speaker: only the newer, number 2, is drawn.
    f.mutableState().chatBubbles = {{QString(kPlayerFigureId), "first", 1, false},
                                    {QString(kPlayerFigureId), "second", 2, false}};
    const SceneDisplayList list = f.compose();
    QCOMPARE(list.bubbles.size(), 1);
    QCOMPARE(list.bubbles.first().text, "second");
    QVERIFY(list.bubbles.first().rect.left() >= 4 && list.bubbles.first().rect.right() <= kSize.width() - 4);
    // The bubble's hotspot identifier carries its number; it takes no input but names the text for
    // accessibility.
    const std::optional<SceneHotspot> spoken = hotspot(list, "scene_bubble_2");
    QVERIFY(spoken && !spoken->interactive);
    QCOMPARE(spoken->accessibleName, "second");
}

// One bubble per speaker is up at a time, and a later one waits in pendingBubbles. The
// one-millisecond steps pin each boundary: 4 s of life for "hello", a 0.45 s gap, then 4.8 s for
// 60 characters.
void TestSceneFigures::bubblesExpireAndPromote()
{
    SceneWorld w;
    // Built straight over a SceneWorld, without FigureFixture.
    SceneDirector director {w.world(), w.inputs(), w.scheduler(), w.sceneClock}; // the plain choreography
    const ChatBubbleEvent first {"p1", "hello", 1, false};
    const ChatBubbleEvent second {"p1", QString(60, 'b'), 2, false};
    director.enqueueChatBubble(first);
    director.enqueueChatBubble(second);
    QCOMPARE(director.state().chatBubbles, QList<ChatBubbleEvent> {first});
    QCOMPARE(director.state().pendingBubbles, QList<ChatBubbleEvent> {second});
    w.advance(3999ms);
    QCOMPARE(director.state().chatBubbles.size(), 1);
    w.advance(1ms); // a short bubble lives 4 s
    QVERIFY(director.state().chatBubbles.isEmpty());
    w.advance(449ms);
    QVERIFY(director.state().chatBubbles.isEmpty());
    w.advance(1ms); // the next goes up 0.45 s later
    QCOMPARE(director.state().chatBubbles, QList<ChatBubbleEvent> {second});
    QVERIFY(director.state().pendingBubbles.isEmpty());
    w.advance(4800ms);
    QVERIFY(director.state().chatBubbles.isEmpty());
}

// healthPercent rounds half away from zero and gives nullopt for a maximum of 0. Health shows
// below full, or at full when the third argument is true, and is hidden when both values are 0.
void TestSceneFigures::healthHeader()
{
    QCOMPARE(SceneFigureRules::healthPercent(57, 100), 57);
    QCOMPARE(SceneFigureRules::healthPercent(1, 3), 33);
    QCOMPARE(SceneFigureRules::healthPercent(1, 2), 50);
    QCOMPARE(SceneFigureRules::healthPercent(1, 8), 13); // 12.5 rounds away from zero
    QCOMPARE(SceneFigureRules::healthPercent(5, 0), std::nullopt);
    QVERIFY(SceneFigureRules::playerHealthVisible(57, 100, false));
    QVERIFY(!SceneFigureRules::playerHealthVisible(100, 100, false));
    QVERIFY(SceneFigureRules::playerHealthVisible(100, 100, true));
    QVERIFY(!SceneFigureRules::playerHealthVisible(0, 0, false));
    QCOMPARE(SceneFigureRules::healthAccessibleName(57), "Health 57 percent");
    QCOMPARE(SceneFigureRules::healthAccessibleName(std::nullopt), "Health 0 percent");

    FigureFixture f;
    f.world().maxHp = 100;
    f.world().hp = 57;
    // In this fixture the last header follows the player's hp.
    HealthHeaderItem header = f.compose().healthHeaders.last();
    QCOMPARE(header.opacity, 1.0);
    QVERIFY(!header.numeric);
    f.director.setShowNumericHP(true);
    QVERIFY(f.compose().healthHeaders.last().numeric);
    // At full hp the header fades to 0 and drops the numeric form, even with numeric display
    // switched on.
    f.world().hp = 100;
    header = f.compose().healthHeaders.last();
    QCOMPARE(header.opacity, 0.0);
    QVERIFY(!header.numeric);
}

void TestSceneFigures::peersFacingAndMenus()
{
    // With the flag false these two cases do not turn toward the second position (0.62 faces west,
    // 0.3 east). With it true the peer turns toward it: 0.3 faces west toward 0.24, and 0.6 faces
    // east toward 0.8.
    QCOMPARE(SceneFigureRules::peerDefaultFacing(0.62, 0.24, false), Facing::west);
    QCOMPARE(SceneFigureRules::peerDefaultFacing(0.3, 0.24, false), Facing::east);
    QCOMPARE(SceneFigureRules::peerDefaultFacing(0.3, 0.24, true), Facing::west); // looks at the speaker's partner
    QCOMPARE(SceneFigureRules::peerDefaultFacing(0.6, 0.8, true), Facing::east);

    // The player actions come from the menu provider the game screen installs.
    FigureFixture f;
    // Whisper and menu callbacks are recorded; the target token is the lowercased name, "@", and
    // the number of peers passed in.
    SceneInputs in = f.recordingInputs();
    QStringList whispered;
    in.onWhisper = [&whispered](const QString& token) { whispered << token; };
    in.peerTargetToken = [](const ScenePC& pc, const QList<ScenePC>& among) {
        return pc.name.toLower() + "@" + QString::number(among.size());
    };
    QStringList asked;
    in.peerMenu = [&asked](const ScenePC& pc) {
        asked << pc.name;
        return QList<SceneMenuItem> {{QStringLiteral("Whisper"), QStringLiteral("bubble.left"), {}, {}, false}};
    };
    // A director and composer over these inputs, since the fixture's own pair uses the plain
    // inputs.
    SceneDirector director {f.world(), in, f.scheduler(), f.sceneClock};
    SceneComposer composer {director, SpriteManager::shared()};
    // "Bran2" holds a digit, so by hasPeerMenu it gets neither a menu nor named actions;
    // updatePeers must run before composing for the peers to appear.
    f.world().otherPlayers = {SceneWorld::pc("p1", "Ysolde"), SceneWorld::pc("p2", "Bran2")};
    director.updatePeers();
    const SceneDisplayList list = composer.compose(kSize, {director.sceneNow(), director.nowMs()});
    const std::optional<SceneHotspot> ysolde = hotspot(list, "scene_pc_p1");
    const std::optional<SceneHotspot> bran = hotspot(list, "scene_pc_p2");
    QVERIFY(ysolde && bran);
    QVERIFY(ysolde->menuProvider && !bran->menuProvider);
    QVERIFY(bran->namedActions.isEmpty());
    QCOMPARE(ysolde->namedActions.size(), 1);
    QCOMPARE(ysolde->namedActions.first().first, "Player actions");
    // The single named action whispers with the token, built here from two peers.
    ysolde->namedActions.first().second();
    QCOMPARE(whispered, QStringList {"ysolde@2"});
    // By this point peerMenu has been asked exactly once, for Ysolde.
    QCOMPARE(labels(ysolde->menuProvider()), QStringList {"Whisper"});
    QCOMPARE(asked, QStringList {"Ysolde"});
    QCOMPARE(ysolde->accessibleDescription, "Examine player");
    // Activating a peer examines it by name, with or without a menu.
    bran->activate();
    QCOMPARE(f.examined, QStringList {"Bran2"});
    // Two players stand at x 0.52 and 0.86.
    QCOMPARE(ysolde->rect.center().x(), 520.0);
    QCOMPARE(bran->rect.center().x(), 860.0);
}

// The scene offers the player actions to exactly the names the player chips do: letters
// counted by grapheme, accents written either way, letters outside the basic plane.
void TestSceneFigures::peerMenuNamesAreLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("menu");
    QTest::newRow("plain") << "Ysolde" << true;
    QTest::newRow("digit") << "Ysolde2" << false;
    QTest::newRow("space") << "Ys olde" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("composed accent") << QStringLiteral("Zo\u00eb") << true;
    QTest::newRow("decomposed accent") << QStringLiteral("Zoe\u0308") << true;
    // U+10400 is a letter stored as a surrogate pair.
    QTest::newRow("letter outside the basic plane") << QString::fromUcs4(U"\U00010400lda") << true;
    QTest::newRow("emoji outside the basic plane") << QString::fromUcs4(U"Ann\U0001F600") << false;
    // A mark with no base letter does not make a name.
    QTest::newRow("lone combining mark") << QStringLiteral("\u0308") << false;
}
void TestSceneFigures::peerMenuNamesAreLetters()
{
    QFETCH(QString, name);
    QFETCH(bool, menu);
    QCOMPARE(SceneFigureRules::hasPeerMenu(name), menu);
    // Each row also checks that the scene rule agrees with text::isAllLetters.
    QCOMPARE(SceneFigureRules::hasPeerMenu(name), text::isAllLetters(name));
}

// The "the corpse of" lead and one leading article are dropped and the result is lowercased;
// surrounding whitespace is trimmed. An article that follows a tab instead of a space is kept.
void TestSceneFigures::corpseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full") << "The corpse of a goblin shaman" << "goblin shaman";
    QTest::newRow("plain") << "corpse" << "corpse";
    QTest::newRow("article") << "a rat" << "rat";
    QTest::newRow("an") << "An Ogre" << "ogre";
    QTest::newRow("tabs") << "corpse of the wolf \t" << "wolf";
    QTest::newRow("article after a tab") << "corpse of \tthe wolf" << "the wolf";
    QTest::newRow("empty") << "" << "";
}

void TestSceneFigures::corpseName()
{
    QFETCH(QString, name);
    QTEST(SceneFigureRules::corpseName(name), "expected");
}

void TestSceneFigures::corpseLookup()
{
    using Entries = QList<std::pair<QString, int>>;
    // Exact, then containment in insertion order, then the only entry.
    const Entries two {{"rat", 1}, {"goblin corpse", 2}};
    QCOMPARE(SceneFigureRules::corpseLookup(two, "goblin"), 2);
    QCOMPARE(SceneFigureRules::corpseLookup(two, "RAT"), 1);
    QCOMPARE(SceneFigureRules::corpseLookup(two, "wolf"), std::nullopt);
    // Containment also runs the other way: both names lie within the keyword, and the entry
    // earlier in order wins.
    const Entries both {{"goblin", 1}, {"goblin shaman", 2}};
    QCOMPARE(SceneFigureRules::corpseLookup(both, "goblin shaman corpse"), 1); // first in order
    QCOMPARE(SceneFigureRules::corpseLookup(Entries {{"wolf", 7}}, "corpse"), 7);
    // An empty keyword is contained in nothing, but the only entry still answers.
    QCOMPARE(SceneFigureRules::corpseLookup(two, ""), std::nullopt);
    QCOMPARE(SceneFigureRules::corpseLookup(Entries {{"wolf", 7}}, ""), 7);
    // With two entries, the empty name does not count as contained in "rat", and there is no
    // single-entry fallback.
    QCOMPARE(SceneFigureRules::corpseLookup(Entries {{"", 3}, {"wolf", 7}}, "rat"), std::nullopt);

    // Word order does not matter, and one shared word is enough ("rat" in "sewer rat"). Blank
    // keywords and names with no creature part never match.
    QVERIFY(SceneFigureRules::corpseMatches({"the corpse of a goblin shaman"}, "shaman goblin"));
    QVERIFY(SceneFigureRules::corpseMatches({"corpse of a rat"}, "sewer rat"));
    QVERIFY(!SceneFigureRules::corpseMatches({"corpse of a rat"}, " "));
    QVERIFY(!SceneFigureRules::corpseMatches({"the corpse of"}, "rat"));
}

void TestSceneFigures::objectDisplayName()
{
    // A leading article is dropped whatever its case, and the rest keeps its case.
    QCOMPARE(SceneFigureRules::objectDisplayName("The Oak Door"), "Oak Door");
    QCOMPARE(SceneFigureRules::objectDisplayName("the iron key"), "iron key");
    QCOMPARE(SceneFigureRules::objectDisplayName("an apple"), "apple");
    QCOMPARE(SceneFigureRules::objectDisplayName("Anvil"), "Anvil");
    // A sign is still when the third argument is true, and a barrel never sways; otherwise the
    // sign stays within ±2.5 degrees at every 0.3 s sample up to 3.6 s.
    QCOMPARE(SceneObjectFigures::swayDegrees("sign_inn", 0.9, true), 0.0);
    QCOMPARE(SceneObjectFigures::swayDegrees("barrel", 0.9, false), 0.0);
    for (double t = 0; t < 3.6; t += 0.3)
        QVERIFY(std::abs(SceneObjectFigures::swayDegrees("sign_inn", t, false)) <= 2.5);
}

void TestSceneFigures::objectMenus()
{
    FigureFixture f;
    RoomActions actions;
    // Room objects carry a name, a kind and verbs. The first affordance targets "Chest"; the
    // second has no target and so appears on no object menu.
    actions.objects = {RoomObject {"chest", "container", {"take"}, {}, {}},
                       RoomObject {"LANTERN", "light", {}, {}, {}}, RoomObject {"bread", "Food", {"take"}, {}, {}}};
    actions.affordances = QList<RoomAffordance> {{"open", "unlock chest with key", "Unlock", QStringLiteral("Chest")},
                                                 {"say", "say hi", "Greet", std::nullopt}};
    f.world().roomActions = actions;
    const SceneFigureMenus menus(f.recordingInputs(), f.world());

    const QList<SceneMenuItem> chest = menus.objectMenu(object("c1", {"chest"}, "a chest"));
    // After Examine and a separator come the affordances aimed at the object (target matched
    // regardless of case), then "take" as Get, then container verbs.
    QCOMPARE(labels(chest), QStringList({"Examine", "-", "Unlock", "Get", "Look In", "Open", "Close"}));
    QCOMPARE(commands(chest),
             QStringList({"unlock chest with key", "get chest", "look in chest", "open chest", "close chest"}));
    // Examine carries no command; its action records the object's first name.
    chest.first().action();
    QCOMPARE(f.examined, QStringList {"chest"});

    // The room lists "LANTERN" in capitals, yet the lantern still gets its Light entry, built from
    // its first name.
    const QList<SceneMenuItem> lantern = menus.objectMenu(object("l1", {"lantern", "lamp"}, "a brass lantern"));
    QCOMPARE(labels(lantern), QStringList({"Examine", "-", "Light"}));
    lantern.last().action();
    QCOMPARE(f.commands, QStringList {"light lantern"});
    // The kind is compared exactly: "Food" offers no Eat.
    QCOMPARE(labels(menus.objectMenu(object("b1", {"bread"}, "bread"))), QStringList({"Examine", "-", "Get"}));
    // An object with no names matches no room entry, so only Examine and the separator remain.
    QCOMPARE(labels(menus.objectMenu(object("x1", {}, "x"))), QStringList({"Examine", "-"}));
    // A corpse menu needs no room actions.
    QCOMPARE(commands(menus.corpseMenu("corpse")), QStringList({"look in corpse", "get all from corpse", "get corpse"}));
    // Without room actions an object offers only Examine.
    f.world().roomActions = std::nullopt;
    QCOMPARE(labels(menus.objectMenu(object("c1", {"chest"}, "a chest"))), QStringList({"Examine", "-"}));
}

void TestSceneFigures::npcAndPlayerMenus()
{
    FigureFixture f;
    const SceneFigureMenus menus(f.recordingInputs(), f.world());
    QList<SceneMenuItem> guard = menus.npcMenu("guard", "the Cityguard");
    // Kill sits at index 5 and is marked destructive; Talk and Examine act through callbacks and
    // carry no command.
    QCOMPARE(labels(guard), QStringList({"Talk", "-", "Examine", "Consider", "-", "Kill", "-", "Follow"}));
    QCOMPARE(commands(guard), QStringList({"consider guard", "kill guard", "follow guard"}));
    QVERIFY(guard.at(5).destructive);
    guard.first().action();
    QCOMPARE(f.talked, QStringList {"guard|the Cityguard"});
    QCOMPARE(labels(menus.playerMenu()), QStringList({"Score", "Inventory", "Equipment", "-"}));

    // Profession 0 at level 10 adds a Cast Spell submenu at index 6, right after Kill.
    f.world().playerProfession = 0; // a mage
    f.world().playerLevel = 10;
    guard = menus.npcMenu("guard", "the Cityguard");
    const SceneMenuItem cast = guard.at(6);
    QCOMPARE(cast.label, "Cast Spell");
    QVERIFY(commands(cast.children).contains("cast 'Magic Missile' guard"));
    QVERIFY(labels(cast.children).contains("Magic Missile"));
    // Spell names are shown with each word capitalised.
    QCOMPARE(SceneFigureMenus::spellLabel("magic missile"), "Magic Missile");
    const QList<SceneMenuItem> mine = menus.playerMenu();
    QCOMPARE(mine.last().label, "Cast Spell");
    // Spells cast from the player's own menu name no target.
    for (const QString& line : commands(mine.last().children))
        QVERIFY2(line.startsWith("cast '") && line.endsWith("'"), qPrintable(line));
}

void TestSceneFigures::menuLabelsStayPlain()
{
    // An affordance label from the server keeps its "&" and the shortcut marks nothing.
    SceneHotspotControl control;
    SceneHotspot spot;
    spot.identifier = QStringLiteral("scene_object_shaker");
    spot.menu = {{QStringLiteral("Salt & Pepper"), QStringLiteral("hand.raised"), {}, {}, false}};
    control.apply(spot);
    // Each menu is held in a unique_ptr, so it is deleted at the end of the test.
    const std::unique_ptr<ThemedMenu> menu(control.makeMenu(nullptr));
    QVERIFY(menu);
    // The action text doubles "&" so no mnemonic is made, while iconText keeps the label as given.
    QCOMPARE(menu->actions().first()->text(), "Salt && Pepper");
    QCOMPARE(menu->actions().first()->iconText(), "Salt & Pepper");

    // An entry carries its identifier and enabled state into the pop-up.
    SceneMenuItem pending {QStringLiteral("Request Pending"), QStringLiteral("hourglass"), {}, {}, false};
    pending.enabled = false;
    pending.identifier = QStringLiteral("pc_menu_requestpending_Ann");
    spot.menu = {pending};
    control.apply(spot);
    const std::unique_ptr<ThemedMenu> pendingMenu(control.makeMenu(nullptr));
    // The item identifier becomes the QAction's object name, so findChild can reach it.
    QAction* entry = pendingMenu->findChild<QAction*>(QStringLiteral("pc_menu_requestpending_Ann"));
    QVERIFY(entry);
    QVERIFY(!entry->isEnabled());

    spot.menu.clear();
    control.apply(spot);
    // An empty menu yields no pop-up at all, so the null result is checked without wrapping it.
    QVERIFY(!control.makeMenu(nullptr));
}

void TestSceneFigures::stacksLabelsAndBadges()
{
    FigureFixture f;
    // Three NPCs share the keyword "goblin" and collapse into one stacked figure and one hotspot
    // named by keyword.
    f.world().sceneNPCs = {SceneWorld::npc("g1", "goblin", "Goblin"), SceneWorld::npc("g2", "goblin", "Goblin"),
                           SceneWorld::npc("g3", "goblin", "Goblin"), SceneWorld::npc("r1", "rat", "a rat")};
    const SceneDisplayList list = f.compose();
    const std::optional<SceneHotspot> goblins = hotspot(list, "scene_npc_goblin");
    QVERIFY(goblins && hotspot(list, "scene_npc_rat"));
    QCOMPARE(goblins->accessibleName, "3 Goblin");
    QCOMPARE(goblins->accessibleDescription, "Examine");
    QCOMPARE(goblins->accessibleValue, "facing_west|idle");
    QStringList names;
    for (const FigureItem& figure : list.figures) {
        if (figure.kind == FigureItem::Kind::character)
            names << figure.label;
    }
    QCOMPARE(names, QStringList({"Goblin ×3", "a rat"}));
    QCOMPARE(f.badges(BadgeItem::Kind::count).size(), 1);
    QCOMPARE(f.badges(BadgeItem::Kind::count).first().text, "×3");
    // Activating the stack examines by keyword, not by figure id.
    goblins->activate();
    QCOMPARE(f.examined, QStringList {"goblin"});
    QCOMPARE(labels(goblins->menuProvider()).first(), "Talk");
    // Two guards of one keyword each keep a control.
    QList<SceneHotspot> twins {{"scene_npc_guard", {}, {}, {}, true, true, {}, {}, {}, {}, {}},
                               {"scene_npc_guard", {}, {}, {}, true, true, {}, {}, {}, {}, {}},
                               {"scene_npc_rat", {}, {}, {}, true, true, {}, {}, {}, {}, {}}};
    // A repeated identifier gets "_2" on its second use; unique ones are left alone.
    SceneComposer::uniqueIdentifiers(twins);
    QCOMPARE(twins.at(1).identifier, "scene_npc_guard_2");
    QCOMPARE(twins.at(2).identifier, "scene_npc_rat");
    // Only the character the fight is with shows its health.
    QList<SceneNPC> npcs = f.world().sceneNPCs;
    npcs.last().hpPercent = 40;
    f.world().sceneNPCs = npcs;
    QCOMPARE(f.compose().healthHeaders.at(1).opacity, 0.0);
    // The target keyword "Rat" matches the rat's "rat" regardless of case and brings its header to
    // full opacity.
    f.world().combatState.mutate([](CombatState& combat) {
        combat.isInCombat = true;
        combat.targetKeyword = QStringLiteral("Rat");
    });
    QCOMPARE(f.compose().healthHeaders.at(1).opacity, 1.0);
    QCOMPARE(f.compose().healthHeaders.at(1).percent, 40);

    // Two labels close together: the right-hand one takes the next lane, 11 points down.
    QCOMPARE(SceneFigureRules::stackLabel("Goblin", 1), "Goblin");
    QCOMPARE(SceneFigureRules::labelWidth(QString(40, 'x')), 160.0);
    // An x of 10 is pushed in to 34; in a scene only 50 wide the label is centred at 25.
    QCOMPARE(SceneFigureRules::clampedLabelX(10, 30, 1000), 34.0);
    QCOMPARE(SceneFigureRules::clampedLabelX(500, 30, 50), 25.0);
    // In a 400-wide scene these long labels would overlap, so the second drops one 11-point lane.
    f.world().sceneNPCs = {SceneWorld::npc("a", "knight", "a very long-named knight errant"),
                           SceneWorld::npc("b", "squire", "a very long-named squire of his")};
    QList<double> offsets;
    for (const FigureItem& figure : f.composer.compose({400, 600}, {f.director.sceneNow(), f.director.nowMs()}).figures) {
        if (figure.kind == FigureItem::Kind::character)
            offsets << figure.labelOffset.y();
    }
    QCOMPARE(offsets, QList<double>({0.0, 11.0}));
}

void TestSceneFigures::overflowChipAndFocus()
{
    FigureFixture f;
    QList<SceneNPC> npcs;
    // Eight NPCs with distinct keywords, more than the scene lays out.
    for (int i = 0; i < 8; ++i)
        npcs << SceneWorld::npc(QStringLiteral("n%1").arg(i), QStringLiteral("beast%1").arg(i),
                                QStringLiteral("Beast %1").arg(i));
    f.world().sceneNPCs = npcs;
    SceneDisplayList list = f.compose();
    const std::optional<SceneHotspot> chip = hotspot(list, "scene_npc_overflow");
    QVERIFY(chip);
    QCOMPARE(chip->accessibleName, "2 more in room");
    // Six figures are laid out, beast0 to beast5; the other two become a "+2" chip at a fixed
    // point, and activating it opens the roster.
    QCOMPARE(chip->rect.center(), QPointF(940, 216));
    QCOMPARE(f.badges(BadgeItem::Kind::overflow).first().text, "+2");
    QVERIFY(hotspot(list, "scene_npc_beast5") && !hotspot(list, "scene_npc_beast7"));
    chip->activate();
    QVERIFY(f.state().showRoster);

    // The combat target always stays in view: beast7 is laid out and beast5 is pushed into the
    // overflow.
    f.world().combatState.mutate([](CombatState& combat) {
        combat.isInCombat = true;
        combat.targetKeyword = QStringLiteral("beast7");
    });
    list = f.compose();
    QVERIFY(hotspot(list, "scene_npc_beast7") && !hotspot(list, "scene_npc_beast5"));
}

void TestSceneFigures::talkAndQuestBadges()
{
    FigureFixture f;
    SceneNPC elder = SceneWorld::npc("e1", "elder", "the Elder");
    elder.canTalk = true;
    // The offer starts unavailable, so no quest badge appears yet.
    elder.questOffer = QuestOffer {false, QStringLiteral("quest accept herbs"), QStringLiteral("Herbs"), {}};
    f.world().sceneNPCs = {elder};
    SceneInputs in = f.recordingInputs();
    // A second director and composer over the recording inputs, so talk is captured; automation
    // exposes facing in accessibleValue.
    SceneDirector director {f.world(), in, f.scheduler(), f.sceneClock};
    SceneComposer composer {director, SpriteManager::shared()};
    composer.setAutomation(true);
    const auto compose = [&] { return composer.compose(kSize, {director.sceneNow(), director.nowMs()}); };
    f.advance(5s); // past the first glance toward the player
    QVERIFY(!hotspot(compose(), "quest_badge_elder"));

    const std::optional<SceneHotspot> talk = hotspot(compose(), "npc_talk_elder");
    QVERIFY(talk);
    QCOMPARE(talk->accessibleName, "Talk to the Elder");
    QCOMPARE(talk->rect.size(), QSizeF(44, 44));
    // Talking records the call and makes the elder face the player for 2.5 s of scene time.
    talk->activate();
    QCOMPARE(f.talked, QStringList {"elder|the Elder"});
    QVERIFY(director.state().talkFacing);
    QCOMPARE(director.state().talkFacing->keyword, "elder");
    QVERIFY(std::abs(director.state().talkFacing->until - (director.sceneNow() + 2.5)) < 1e-6);
    // The elder stands right of the player and turns west to face it.
    director.state().playerSlot = Animated<SceneSlot>(SceneSlot {0.9, 0.64});
    QCOMPARE(hotspot(compose(), "scene_npc_elder")->accessibleValue, "facing_east|idle");

    // elder is a local copy, so the world's list is replaced for the change to take effect.
    elder.questOffer->available = true;
    f.world().sceneNPCs = {elder};
    const std::optional<SceneHotspot> quest = hotspot(compose(), "quest_badge_elder");
    QVERIFY(quest);
    QCOMPARE(quest->accessibleName, "Quest available from the Elder");
    QCOMPARE(quest->accessibleDescription, "Starts Herbs");
    // Activating the badge sends the offer's command.
    quest->activate();
    QCOMPARE(f.commands, QStringList {"quest accept herbs"});
}

void TestSceneFigures::reducedMotionDimsAHit()
{
    FigureFixture f;
    f.world().sceneNPCs = {SceneWorld::npc("w1", "wolf", "a wolf")};
    // Marking the wolf as hit dims the placeholder figure.
    f.mutableState().hitFlashNPCId = QStringLiteral("w1");
    const auto wolf = [&f] { return f.figure("w1"); };
    QCOMPARE(wolf().opacity, 0.45); // a placeholder dims on a hit
    // Reduced motion keeps the dimming but drops the white flash and the bob.
    f.director.setReduceMotion(true);
    QCOMPARE(wolf().opacity, 0.45);
    QVERIFY(!wolf().flashWhite);
    QCOMPARE(wolf().bobOffset, 0.0);
    // Clearing the hit restores full opacity.
    f.mutableState().hitFlashNPCId.reset();
    QCOMPARE(wolf().opacity, 1.0);
}

void TestSceneFigures::deathPlaysOnceAndHolds()
{
    FigureFixture f;
    SceneNPC rat = SceneWorld::npc("r1", "rat", "a rat");
    // A real sprite is needed, because the dying animation steps through its frames.
    rat.spriteInfo = SpriteManager::shared().npcSprite(QStringLiteral("rat@karnhold"));
    QVERIFY(rat.spriteInfo);
    f.world().sceneNPCs = {rat};
    const auto ratFrame = [&f] { return f.figure("r1"); };
    // Both the dying set and the trigger counter change before the first compose.
    f.mutableState().dyingNPCs.insert("r1");
    f.mutableState().npcDeathTrigger += 1;
    const FigureItem first = ratFrame();
    QVERIFY(first.sprite && first.sprite->frames >= 3);
    QCOMPARE(first.frame, 0);
    // At 0.15 s a frame, 310 ms gives frame 2 (310 / 150 ≈ 2.07).
    f.advance(310ms); // 0.15 s a frame
    QCOMPARE(ratFrame().frame, 2);
    f.advance(5s);
    QCOMPARE(ratFrame().frame, first.sprite->frames - 1); // held on the last frame
    QCOMPARE(SceneFigureParts::onceFrame(first.sprite, 100, 500, 0.1), 0); // not begun yet
}

void TestSceneFigures::playerFigureAndPartyBar()
{
    FigureFixture f;
    SceneDisplayList list = f.compose();
    // The player's hotspot reports facing and pose, and its menu opens with Score.
    const std::optional<SceneHotspot> me = hotspot(list, "player_sprite");
    QVERIFY(me);
    QCOMPARE(me->accessibleValue, "facing_east|idle");
    QCOMPARE(labels(me->menuProvider()).first(), "Score");
    // Without automation the accessibleValue is left empty.
    f.composer.setAutomation(false);
    QVERIFY(hotspot(f.compose(), "player_sprite")->accessibleValue.isEmpty());

    // One grouped member, Ysolde, given no hp, who must also be a peer in the room for a figure to
    // exist.
    GroupState group;
    group.ingroup = 1;
    group.members = {GroupMember {"p1", "Ysolde", {}, {}, std::nullopt, {}, {}, {}, {}}};
    f.world().groupState = group;
    f.world().otherPlayers = {SceneWorld::pc("p1", "Ysolde")};
    f.director.updatePeers();
    list = f.compose();
    const std::optional<SceneHotspot> bar = hotspot(list, "party_sprite_hp_Ysolde");
    QVERIFY(bar);
    QCOMPARE(bar->accessibleName, "Health 100 percent"); // no hp given: a full bar
    bool ring = false;
    // Some figure for p1 must carry the party ring.
    for (const FigureItem& figure : list.figures)
        ring = ring || (figure.id == "p1" && figure.partyRing);
    QVERIFY(ring);
}

// Q_OBJECT in a .cpp file needs its moc output included here.
QTEST_MAIN(TestSceneFigures)
#include "TestSceneFigures.moc"
