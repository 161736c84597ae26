/*
 * Tests the combat action bar and its CombatBarModel against a WorldState that runs on a
 * FakeScheduler. It covers target chips and engagement, the exact command strings, the pending
 * guard after a send, when Level Up, Cast and position- or ally-dependent skills appear, the cast
 * and ally menus, and held presses that must survive world updates. Fixture starts in combat with
 * a goblin and a rat and records each line the bar sends in sent. Its helpers replace whole frames
 * of combat state, skills and progress, and the bar reacts to each assignment. Time moves only
 * when a test advances the scheduler, so guard timings are exact to the millisecond.
 */
#include "ui/game/CombatActionBar.h"
#include "ui/game/CombatBarModel.h"

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/game/CapsuleButton.h"
#include "ui/game/CombatTargetChip.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// hp defaults to 80. leaving marks the figure as walking out north, which the tests show keeps it
// off the chip row and out of targeting.
SceneNPC npc(const QString& id, const QString& keyword, const QString& title, qint64 hp = 80, bool leaving = false)
{
    SceneNPC figure;
    figure.id = id;
    figure.keyword = keyword;
    figure.title = title;
    figure.hpPercent = hp;
    if (leaving)
        figure.transitionState = SceneNPC::TransitionState::leaving(Direction::north);
    return figure;
}

SkillEntry skill(const QString& name)
{
    SkillEntry entry;
    entry.name = name;
    // The percent is fixed because only the skill's name decides which controls and commands the
    // tests see.
    entry.percent = 40;
    return entry;
}

struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    // Member order matters: scheduler and settings exist before world, and world before the bar
    // that watches it.
    WorldState world {scheduler, settings.settings()};
    QStringList sent;
    // The send callback appends to sent, so tests compare whole command sequences in order.
    CombatActionBar bar {&world, [this](const QString& line) { sent << line; }, nullptr, scheduler};

    Fixture()
    {
        CombatState state;
        state.isInCombat = true;
        world.combatState = state;
        // Two attackable figures, so the bar starts with a chip row. The goblin is first in the
        // list.
        world.sceneNPCs = QList<SceneNPC> {npc("1", "goblin", "a goblin", 60), npc("2", "rat", "a giant rat", 25)};
    }
    CombatBarModel& model() { return *bar.model(); }
    // control returns the first child with that object name that is visible to the bar, skipping
    // hidden widgets with the same name. It returns nullptr when none is shown, which the tests
    // use to assert that a control is absent.
    template <typename T = QWidget>
    T* control(const QString& identifier) const
    {
        for (T* widget : bar.findChildren<T*>(identifier)) {
            if (widget->isVisibleTo(&bar))
                return widget;
        }
        return nullptr;
    }
    void setTargetKeyword(const std::optional<QString>& keyword)
    {
        // Each helper copies the current frame, changes one field and assigns it back whole. The
        // other fields are kept, and the bar sees one new value.
        CombatState state = world.combatState;
        state.targetKeyword = keyword;
        world.combatState = state;
    }
    void combatEvent()
    {
        CombatState state = world.combatState;
        // Raising sequenceId makes this a new event even though the type repeats each time. The
        // tests use such an event to end the pending guard.
        state.lastEvent.sequenceId += 1;
        state.lastEvent.type = CombatState::CombatEventType::playerHit;
        world.combatState = state;
    }
    void setSkills(const QList<SkillEntry>& skills)
    {
        CharacterSkills frame;
        frame.skills = skills;
        world.characterSkills = frame;
    }
    void setProgress(qint64 into, qint64 forLevel, std::optional<qint64> position = std::nullopt)
    {
        CharacterProgress progress;
        progress.xpIntoLevel = into;
        progress.xpForLevel = forLevel;
        progress.position = position;
        world.characterProgress = progress;
    }
};

QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("[%1]").arg(action->text()) : action->text());
    return texts;
}

} // namespace

// The metatype lets a QTest data column carry a function that changes a Fixture.
Q_DECLARE_METATYPE(std::function<void(Fixture&)>)

class TestCombatActionBar final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void targetsAndEngagement();
    void commandTable();
    void pendingGuard();
    void levelUpAndPositionRules();
    void castAndAllyMenus();
    void pressSurvivesUpdatesThroughTheWindow();
    void heldPressSurvivesAControlAppearingBeforeIt_data();
    void heldPressSurvivesAControlAppearingBeforeIt();
    void screenshots();
};

void TestCombatActionBar::targetsAndEngagement()
{
    Fixture f;
    // Two figures: chips; no keyword: the first is the target, Attack is offered.
    QVERIFY(f.control("combat_target_goblin"));
    // With no target keyword in the combat state, the first figure counts as the selected target.
    QCOMPARE(f.control<CombatTargetChip>("combat_target_goblin")->isSelectedTarget(), true);
    QCOMPARE(f.control("combat_target_rat")->accessibleName(), QStringLiteral("Target a giant rat"));
    QCOMPARE(f.control<CapsuleButton>("combat_attack")->text(), QStringLiteral("Attack"));

    // Fighting the rat: its chip is current and Attack reads "Fighting", disabled.
    f.setTargetKeyword(QStringLiteral("RAT"));
    QCOMPARE(f.model().currentTarget()->id, QStringLiteral("2"));
    QVERIFY(f.model().isEngaged());
    QCOMPARE(f.control<CapsuleButton>("combat_attack")->text(), QStringLiteral("Fighting"));
    QVERIFY(!f.control("combat_attack")->isEnabled());

    // Choosing the goblin turns Attack back into a switch of targets; selecting sends nothing.
    QTest::mouseClick(f.control("combat_target_goblin"), Qt::LeftButton);
    QCOMPARE(f.model().currentTarget()->id, QStringLiteral("1"));
    QVERIFY(f.control("combat_attack")->isEnabled());
    QVERIFY(f.sent.isEmpty());

    // The selected figure walks out: back to the combat state's target; leaving figures are never chips.
    f.world.sceneNPCs = QList<SceneNPC> {npc("1", "goblin", "a goblin", 60, true), npc("2", "rat", "a giant rat")};
    QVERIFY(!f.model().selectedTargetId());
    QCOMPARE(f.model().currentTarget()->id, QStringLiteral("2"));
    QVERIFY(!f.control("combat_target_rat")); // one attackable figure: no chip row

    // Nobody left: Attack is dimmed, disabled and silent.
    f.world.sceneNPCs = QList<SceneNPC> {};
    QVERIFY(!f.model().currentTarget());
    QVERIFY(!f.control("combat_attack")->isEnabled());
    // With no target, attack() sends nothing rather than a bare kill.
    f.model().attack();
    QVERIFY(f.sent.isEmpty());
}

void TestCombatActionBar::commandTable()
{
    Fixture f;
    f.setSkills({skill("bash"), skill("whirl"), skill("rescue")});
    // bash comes first and rescue last in the moves built from these skills. The test relies on
    // both positions.
    const QList<CombatMove> moves = CombatMove::availableMoves(f.world.characterSkills.get()->skills, false);
    const CombatMove bash = moves.first();
    QCOMPARE(bash.command, QStringLiteral("bash"));
    SpellInfo missile;
    missile.name = QStringLiteral("Magic Missile");
    SpellInfo armor;
    armor.name = QStringLiteral("armor");

    // The goblin is the current target, so its keyword follows the verb.
    QCOMPARE(f.model().attackCommand(), QStringLiteral("kill goblin"));
    QCOMPARE(f.model().skillCommand(bash), QStringLiteral("bash goblin"));
    QCOMPARE(CombatBarModel::allyCommand(moves.last(), QStringLiteral("Mira")), QStringLiteral("rescue Mira"));
    // Spell names go in single quotes. The target's keyword is appended only when a target is
    // given.
    QCOMPARE(CombatBarModel::castCommand(missile, f.model().currentTarget()), QStringLiteral("cast 'Magic Missile' goblin"));
    QCOMPARE(CombatBarModel::castCommand(armor, std::nullopt), QStringLiteral("cast 'armor'"));
    // spellTitle capitalises each word: "mAGIC missile" becomes "Magic Missile".
    QCOMPARE(CombatBarModel::spellTitle(QStringLiteral("mAGIC missile")), QStringLiteral("Magic Missile"));

    QTest::mouseClick(f.control("combat_attack"), Qt::LeftButton);
    // Each combat event ends the pending guard, so the next click is not swallowed.
    f.combatEvent();
    QTest::mouseClick(f.control("combat_skill_bash"), Qt::LeftButton);
    f.combatEvent();
    f.world.sceneNPCs = QList<SceneNPC> {};
    QTest::mouseClick(f.control("combat_skill_bash"), Qt::LeftButton); // no target: the bare command
    f.combatEvent();
    // Flee sends no target, so the recorded lines are kill goblin, bash goblin, the bare bash and
    // flee.
    QTest::mouseClick(f.control("combat_flee"), Qt::LeftButton);
    QCOMPARE(f.sent, QStringList({"kill goblin", "bash goblin", "bash", "flee"}));
}

void TestCombatActionBar::pendingGuard()
{
    Fixture f;
    // Progress of 100 of 100 puts Level Up on the bar so its state under the guard can be checked.
    f.setProgress(100, 100);
    QTest::mouseClick(f.control("combat_attack"), Qt::LeftButton);
    QVERIFY(f.model().isPending());
    // Attack, skills and Cast wait; Level Up and Flee stay usable.
    QVERIFY(!f.control("combat_attack")->isEnabled());
    // While pending, Attack is drawn at 0.55 opacity as well as being disabled.
    QCOMPARE(f.control<CapsuleButton>("combat_attack")->look().opacity, 0.55);
    QVERIFY(f.control("combat_flee")->isEnabled());
    QVERIFY(f.control("combat_levelup")->isEnabled());

    // A second send renews the guard: 1.5 s after the last one.
    f.scheduler.advance(1000ms);
    QTest::mouseClick(f.control("combat_flee"), Qt::LeftButton);
    f.scheduler.advance(1000ms);
    QVERIFY(f.model().isPending()); // the first release is stale
    f.scheduler.advance(500ms);
    QVERIFY(!f.model().isPending());
    QVERIFY(f.control("combat_attack")->isEnabled());

    // A combat event ends the guard at once, and its old release stays harmless.
    QTest::mouseClick(f.control("combat_attack"), Qt::LeftButton);
    f.combatEvent();
    QVERIFY(!f.model().isPending());
    // Flee is sent right after the event cleared the guard, so a new 1.5 s guard starts: still
    // pending at 1400 ms and over at 1500 ms.
    QTest::mouseClick(f.control("combat_flee"), Qt::LeftButton);
    f.scheduler.advance(1400ms);
    QVERIFY(f.model().isPending());
    f.scheduler.advance(100ms);
    QVERIFY(!f.model().isPending());
}

void TestCombatActionBar::levelUpAndPositionRules()
{
    Fixture f;
    // Level Up shows only once a progress frame exists and xpIntoLevel has reached xpForLevel: 99
    // of 100 hides it, 100 of 100 shows it.
    QVERIFY(!f.control("combat_levelup")); // no progress frame
    f.setProgress(99, 100);
    QVERIFY(!f.control("combat_levelup"));
    f.setProgress(100, 100);
    QVERIFY(f.control("combat_levelup"));
    QTest::mouseClick(f.control("combat_levelup"), Qt::LeftButton);
    QCOMPARE(f.sent, QStringList({"level now"}));
    // 0 of 0 hides it again, so a zero requirement does not count as ready.
    f.setProgress(0, 0);
    QVERIFY(!f.control("combat_levelup"));

    // Whirl needs the fighting position; rescue needs someone to rescue.
    f.setSkills({skill("whirl"), skill("rescue")});
    QVERIFY(!f.control("combat_skill_whirl"));
    // Only the fighting position brings whirl onto the bar.
    f.setProgress(0, 100, CharacterProgress::kFightingPosition);
    QVERIFY(f.control("combat_skill_whirl"));
    QVERIFY(!f.control("combat_skill_rescue"));
    ScenePC mira;
    mira.playerId = QStringLiteral("p1");
    mira.name = QStringLiteral("Mira");
    // Another player in the room gives rescue someone to target, so its control appears.
    f.world.otherPlayers = QList<ScenePC> {mira};
    QVERIFY(f.control("combat_skill_rescue"));
}

void TestCombatActionBar::castAndAllyMenus()
{
    Fixture f;
    f.world.playerProfession = 0; // mage
    f.world.playerLevel = 10;
    // A level 10 mage gets the Cast control.
    QVERIFY(f.control("combat_cast"));
    std::unique_ptr<QMenu> menu(f.bar.buildCastMenu(nullptr));
    const QStringList texts = menuTexts(menu.get());
    // The target section heads the menu, and its spells come before the "On yourself" section.
    QCOMPARE(texts.first(), QStringLiteral("[At a goblin]"));
    QVERIFY(texts.contains(QStringLiteral("[On yourself]")));
    QVERIFY(texts.indexOf(QStringLiteral("Magic Missile")) < texts.indexOf(QStringLiteral("[On yourself]")));
    // Index 1 is the first entry under the target header, which is Magic Missile.
    menu->actions().at(1)->trigger();
    QCOMPARE(f.sent.last(), QStringLiteral("cast 'Magic Missile' goblin"));

    // Without a target the section for it is gone.
    f.world.sceneNPCs = QList<SceneNPC> {};
    menu.reset(f.bar.buildCastMenu(nullptr));
    QCOMPARE(menuTexts(menu.get()).first(), QStringLiteral("[On yourself]"));

    f.setSkills({skill("rescue")});
    ScenePC mira;
    mira.playerId = QStringLiteral("p1");
    mira.name = QStringLiteral("Mira");
    f.world.otherPlayers = QList<ScenePC> {mira};
    // rescue is the only skill here, so it is the first move. Its menu lists one entry per other
    // player.
    menu.reset(f.bar.buildAllyMenu(f.model().moves().first(), nullptr));
    QCOMPARE(menuTexts(menu.get()), QStringList({"Mira"}));
    menu->actions().first()->trigger();
    QCOMPARE(f.sent.last(), QStringLiteral("rescue Mira"));
}

// A combat line or a health change while the player holds a button down must not lose
// the click; the row keeps its scroll position and the keyboard focus across updates,
// also when a control appears or goes.
void TestCombatActionBar::pressSurvivesUpdatesThroughTheWindow()
{
    Fixture f;
    f.world.playerProfession = 0;
    f.world.playerLevel = 10;
    f.setSkills({skill("bash"), skill("kick")});
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&f.bar);
    // window is destroyed before f, and it would delete its child bar, which f also owns. The
    // guard runs first and detaches the bar.
    const auto detach = qScopeGuard([&f] { f.bar.setParent(nullptr); });
    // At 280 pixels the row overflows, so it has a scroll range to test.
    window.resize(280, f.bar.sizeHint().height()); // the rail's narrowest width: the row scrolls
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPointer<QWidget> flee = f.control("combat_flee");
    QVERIFY(flee);
    QScrollArea* row = nullptr;
    // Walks up from Flee to the nearest enclosing scroll area, whatever depth it sits at.
    for (QWidget* up = flee->parentWidget(); up && !row; up = up->parentWidget())
        row = qobject_cast<QScrollArea*>(up);
    QVERIFY(row);
    QScrollBar* scroll = row->horizontalScrollBar();
    // The scroll range is only known after the layout runs, hence the waiting check.
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum()); // Flee, the last control, comes into view
    flee->setFocus();
    QCOMPARE(window.focusWidget(), flee.data());
    const int scrolled = scroll->value();

    const QPoint at = flee->mapTo(&window, flee->rect().center());
    // The press goes through the window handle, so Qt routes it as real input and Flee is held
    // down.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    f.combatEvent();
    QList<SceneNPC> hurt = f.world.sceneNPCs;
    hurt.first().hpPercent = 35;
    f.world.sceneNPCs = hurt;
    // 120 ms pass during the hold, while the combat line and the health change arrive.
    f.scheduler.advance(120ms);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(f.sent, QStringList {QStringLiteral("flee")});
    // The same widget pointer shows Flee was kept, not rebuilt, across the updates.
    QCOMPARE(f.control("combat_flee"), flee.data());
    QCOMPARE(window.focusWidget(), flee.data());
    QCOMPARE(scroll->value(), scrolled);

    // Level Up appears: one control more; the others, the focus and the scroll stay.
    f.setProgress(100, 100);
    QVERIFY(f.control("combat_levelup"));
    QCOMPARE(f.control("combat_flee"), flee.data());
    QCOMPARE(window.focusWidget(), flee.data());
    QCOMPARE(scroll->value(), scrolled);
    QVERIFY(!screentest::writeScreenshot(&window, "game_combat", "narrow_row_scrolled").isEmpty());

    // The focused Level Up goes: the control now in its place (Flee) takes the focus.
    f.control("combat_levelup")->setFocus();
    f.setProgress(10, 100);
    // Processes deferred deletes so the removed Level Up is really gone before the focus is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.control("combat_levelup"));
    QCOMPARE(window.focusWidget(), flee.data());
    QVERIFY_ACCESSIBLE(&window);
}

void TestCombatActionBar::heldPressSurvivesAControlAppearingBeforeIt_data()
{
    QTest::addColumn<QString>("appearing");
    QTest::addColumn<std::function<void(Fixture&)>>("change");
    // Each row names the control that should appear and the world change that brings it.
    QTest::addRow("level up") << "combat_levelup" << std::function<void(Fixture&)>([](Fixture& f) { f.setProgress(100, 100); });
    QTest::addRow("ally skill when a player enters")
        << "combat_skill_rescue" << std::function<void(Fixture&)>([](Fixture& f) {
               ScenePC mira;
               mira.playerId = QStringLiteral("p1");
               mira.name = QStringLiteral("Mira");
               f.world.otherPlayers = QList<ScenePC> {mira};
           });
    QTest::addRow("cast") << "combat_cast" << std::function<void(Fixture&)>([](Fixture& f) {
        f.world.playerProfession = 0; // a mage of a level with spells
        f.world.playerLevel = 10;
    });
    QTest::addRow("target chips when a second figure joins")
        << "combat_target_rat" << std::function<void(Fixture&)>([](Fixture& f) {
               // A second figure brings the chip row above the buttons, which must not shift Flee
               // on screen.
               f.world.sceneNPCs = QList<SceneNPC> {npc("1", "goblin", "a goblin", 60), npc("2", "rat", "a giant rat", 25)};
           });
}

// The player holds Flee in the narrow bar scrolled to it; the world adds a control
// before it (or the target chips above it) and the release lands where the press did:
// Flee did not move from under the pointer, so the click counts.
void TestCombatActionBar::heldPressSurvivesAControlAppearingBeforeIt()
{
    QFETCH(QString, appearing);
    QFETCH(std::function<void(Fixture&)>, change);
    Fixture f;
    // One figure only, so the test starts with no chip row.
    f.world.sceneNPCs = QList<SceneNPC> {npc("1", "goblin", "a goblin", 60)};
    // rescue is known, but no other player is present, so its control stays hidden until a row
    // adds one.
    f.setSkills({skill("bash"), skill("kick"), skill("rescue")});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(&f.bar);
    const auto detach = qScopeGuard([&f] { f.bar.setParent(nullptr); });
    window.resize(280, 160); // the rail's narrowest width: the row scrolls
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!f.control(appearing));

    const QPointer<QWidget> flee = f.control("combat_flee");
    QVERIFY(flee);
    // Three parents up from Flee is expected to be the scroll area. A different widget tree makes
    // the cast yield null and fails the check below.
    auto* row = qobject_cast<QScrollArea*>(flee->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(row);
    QScrollBar* scroll = row->horizontalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum());
    const QPoint at = flee->mapTo(&window, flee->rect().center());
    // The global centre is kept to prove that Flee does not move while the button is held.
    const QPoint onScreen = flee->mapToGlobal(flee->rect().center());

    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    QVERIFY(static_cast<QAbstractButton*>(flee.data())->isDown());
    change(f);
    f.combatEvent();
    QCoreApplication::processEvents(); // layouts and scroll bars follow, as before a paint
    QCOMPARE(flee->mapToGlobal(flee->rect().center()), onScreen);
    // Flee must still overlap the viewport and remain the widget under the press point, or the
    // release would miss it.
    QVERIFY(QRect(flee->mapTo(row->viewport(), QPoint()), flee->size()).intersects(row->viewport()->rect()));
    QVERIFY(window.childAt(at) == flee || flee->isAncestorOf(window.childAt(at)));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(f.sent, QStringList {QStringLiteral("flee")});

    // Once released, the control that waited appears, and Flee stays in view.
    QTRY_VERIFY(f.control(appearing));
    QCOMPARE(f.control("combat_flee"), flee.data());
    QTRY_VERIFY(row->viewport()->rect().contains(QRect(flee->mapTo(row->viewport(), QPoint()), flee->size())));
    QVERIFY(!screentest::writeScreenshot(&window, "game_combat", "after_held_press_" + appearing).isEmpty());
    QVERIFY_ACCESSIBLE(&window);
}

void TestCombatActionBar::screenshots()
{
    Fixture f;
    f.world.playerProfession = 0;
    f.world.playerLevel = 10;
    f.setSkills({skill("bash"), skill("kick")});
    f.setProgress(100, 100);
    // The 720 argument is passed to every screenshot in this test. The steps then walk through
    // targets, fighting, the pending guard, a lone target and no target.
    QVERIFY(!screentest::writeScreenshot(&f.bar, "game_combat", "targets_ready", 720).isEmpty());
    QVERIFY_ACCESSIBLE(&f.bar);
    f.setTargetKeyword(QStringLiteral("goblin"));
    QVERIFY(!screentest::writeScreenshot(&f.bar, "game_combat", "fighting", 720).isEmpty());
    QTest::mouseClick(f.control("combat_skill_bash"), Qt::LeftButton);
    // The bash click has just started the guard, so this image shows the pending look.
    QVERIFY(!screentest::writeScreenshot(&f.bar, "game_combat", "pending_guard", 720).isEmpty());
    f.world.sceneNPCs = QList<SceneNPC> {npc("1", "goblin", "a goblin", 15)};
    // The event ends the guard. With one wounded figure left, no chip row is drawn.
    f.combatEvent();
    QVERIFY(!screentest::writeScreenshot(&f.bar, "game_combat", "single_target", 720).isEmpty());
    f.world.sceneNPCs = QList<SceneNPC> {};
    f.setTargetKeyword(std::nullopt);
    QVERIFY(!screentest::writeScreenshot(&f.bar, "game_combat", "no_target", 720).isEmpty());
    QVERIFY_ACCESSIBLE(&f.bar);
}

QTEST_MAIN(TestCombatActionBar)
#include "TestCombatActionBar.moc"
