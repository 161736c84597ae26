/*
 * Widget tests that drive a live CharacterView by writing frames into the fixture's world model
 * and then inspecting the resulting widgets by object name. SectionsFixture builds the view from
 * CharacterFixture's world, sender, router and scheduler, sizes it to the rail and shows it. Each
 * assignment to a world frame is followed immediately by checks, so the view is expected to
 * rebuild synchronously. Screenshots go through screentest after a processEvents turn, with stable
 * fonts and a motion choice held for the whole run. The spend test swaps in its own sender to
 * record command order relative to a sound played through a fake audio backend.
 */
#include "ui/character/CharacterView.h"

#include "CharacterFixture.h"
#include "StatRecords.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SoundEngine.h"
#include "support/ScreenTest.h"
#include "ui/character/AchievementsSection.h"
#include "ui/character/ScoreSection.h"
#include "ui/character/SkillsSection.h"
#include "ui/character/SpendPointsButton.h"
#include "ui/character/StatBar.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

using Page = SectionPages::Page;

namespace {

// The rail size every view starts at; shoot restores it after taller screenshots.
constexpr int kRailWidth = 320;
constexpr int kRailHeight = 560;

// The character view at the rail's size, on show, sending into f.sent.
struct SectionsFixture : CharacterFixture {
    // Built from the base fixture's members, which already exist because base classes are
    // initialised before derived members.
    CharacterView view {&world, sender(), &router, nullptr, scheduler};

    SectionsFixture()
    {
        // Sized before show so the first layout already happens at rail width.
        view.resize(kRailWidth, kRailHeight);
        view.show();
    }
    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        // Searches the whole view tree by object name and returns null when nothing matches, which
        // the tests use to assert that a widget has been removed.
        return view.findChild<T*>(identifier);
    }
    // The group headers of a section's list, top to bottom.
    static QStringList headers(const SectionPages* pages)
    {
        QStringList out;
        for (const MUDSectionHeader* header : pages->list()->findChildren<MUDSectionHeader*>())
            out << header->title();
        return out;
    }
    static QStringList texts(const QWidget* row)
    {
        QStringList out;
        // Labels with empty text are skipped so the compared lists hold only visible words.
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                out << label->text();
        }
        return out;
    }
    // A positive height grows the view just for this shot so a long list fits; the size is reset
    // afterwards even when no height was given.
    void shoot(const QString& state, int height = 0)
    {
        if (height > 0)
            view.resize(kRailWidth, height);
        // Rows rebuilt on screen settle their wrapped heights in the next turn.
        QCoreApplication::processEvents();
        // An empty result from writeScreenshot fails the test.
        QVERIFY(!screentest::writeScreenshot(&view, "character", state).isEmpty());
        view.resize(kRailWidth, kRailHeight);
    }
};

// A score with every group filled: strength 130 fills its bar, and the seven attribute values plus
// the three vitals give the ten stat bars counted in scoreWithValues.
CharacterScore fullScore()
{
    CharacterScore score = sampleScore();
    score.title = QStringLiteral("the Wanderer of the Marsh Roads");
    score.hp = 70;
    score.mana = 12;
    score.maxMana = 40;
    score.endurance = 55;
    score.maxEndurance = 80;
    score.age = 19;
    score.playingTime = QStringLiteral("<b>3 days</b> and 4 hours");
    score.deaths = 2;
    score.flags = {QStringLiteral("poisoned"), QStringLiteral("blind")};
    score.attributes = CharacterAttributes {130, 42, 55, 18, 61, 74, 9};
    return score;
}

// Builds one skill row; rating defaults to empty, which leaves the rating out of the row's texts.
SkillEntry entry(const QString& name, qint64 percent, const QString& category, bool canPractice = false,
                 const QString& rating = QString())
{
    SkillEntry out;
    out.name = name;
    out.percent = percent;
    out.category = category;
    out.canPractice = canPractice;
    out.rating = rating;
    return out;
}

// Picked edge cases: "Spell" and "spell" are separate categories, kick and bash tie at 95, armor
// goes past 100 at 150, and second wind has no rating or practice mark. Two skill points and one
// ability point make the banner appear.
CharacterSkills skillSheet()
{
    CharacterSkills skills;
    skills.skillPoints = 2;
    skills.abilityPoints = 1;
    skills.skills = {
        entry("magic missile", 40, "spell", true, "fair"),
        entry("kick", 95, "skill", false, "superb"),
        entry("bash", 95, "skill", true, "superb"),
        entry("armor", 150, "spell", false, "master"),
        entry("sword", 49, "weapon", false, "poor"),
        entry("second wind", 50, "ability"),
        entry("lore", 12, "bardic", true, "awful"),
        entry("ward", 70, "Spell", false, "good"),
    };
    return skills;
}

// The description derives from the name, so "First Blood" gives "Earned by first blood.".
Achievement award(const QString& id, const QString& name, bool unlocked)
{
    return {id, name, QStringLiteral("Earned by ") + name.toLower() + QLatin1Char('.'), unlocked};
}

} // namespace

// The Score, Skills and Awards sections inside the character view: what they show for
// each frame, the spend call to action, and their pictures.
class TestStatSections final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void scoreWithValues();
    void scorePointsToSpend();
    void spendPlaysThenSends();
    void skillsGroupsAndOrder();
    void skillsEmptyAndLoading();
    void achievements();

private:
    // Held in an optional so the choice can start in initTestCase and end in cleanupTestCase,
    // spanning every test.
    std::optional<MotionPreference::ScopedChoice> m_still;
};

void TestStatSections::initTestCase()
{
    screentest::useStableFonts();
    m_still.emplace(true);
}

void TestStatSections::cleanupTestCase()
{
    m_still.reset();
}

void TestStatSections::scoreWithValues()
{
    SectionsFixture f;
    f.view.selectSection(CharacterSection::score);
    SectionPages* pages = f.view.scoreSection()->pages();
    // A purse alone is no score.
    CharacterProgress progress;
    progress.money = QStringLiteral("12 gold, 4 silver");
    f.world.characterProgress = progress;
    QCOMPARE(pages->page(), Page::loading);
    QCOMPARE(pages->loading()->caption(), "Loading score…");

    f.world.characterScore = fullScore();
    QCOMPARE(pages->page(), Page::list);
    QCOMPARE(SectionsFixture::headers(pages),
             (QStringList {"Identity", "Level", "Wealth", "Vitals", "Attributes", "Status"}));
    // With fullScore's point values no spend button is built.
    QVERIFY(!f.view.scoreSection()->spendButton());
    QCOMPARE(SectionsFixture::texts(f.child("score_purse")), (QStringList {"Purse", "12 gold, 4 silver"}));
    auto* strength = f.child("attr_strength");
    QCOMPARE(SectionsFixture::texts(strength), (QStringList {"Strength", "130"}));
    // Strength 130 yields a full bar, fraction 1.0.
    QCOMPARE(strength->findChild<StatBar*>()->fraction(), 1.0);
    QCOMPARE(SectionsFixture::texts(f.child("score_deaths")), (QStringList {"Deaths", "2"}));
    const QList<StatBar*> bars = pages->list()->findChildren<StatBar*>();
    // Three vitals bars and seven attribute bars; the first is the health bar, full and in the
    // health tint.
    QCOMPARE(bars.size(), 3 + 7);
    QCOMPARE(bars[0]->fraction(), 1.0);
    QCOMPARE(bars[0]->tint(), Theme::health());
    f.shoot("score_values", 1500);
    QVERIFY_ACCESSIBLE(&f.view);

    // The progress frame's money is the purse; without it the Wealth group goes.
    f.world.characterProgress = std::nullopt;
    // Clearing progress removes both the Wealth header and the purse row, not just the value.
    QVERIFY(!SectionsFixture::headers(pages).contains("Wealth"));
    QVERIFY(!f.child("score_purse"));
}

void TestStatSections::scorePointsToSpend()
{
    SectionsFixture f;
    f.view.selectSection(CharacterSection::score);
    CharacterScore score = fullScore();
    // With ability points at zero and skill points as sampleScore leaves them, no call to action
    // appears.
    score.abilityPoints = 0;
    f.world.characterScore = score;
    QVERIFY(!f.child("score_points_cta"));

    score.skillPoints = 2;
    score.abilityPoints = 1;
    score.expToLevel = 0;
    f.world.characterScore = score;
    auto* cta = f.child<SpendPointsButton>("score_points_cta");
    QVERIFY(cta);
    // The accessible name matches each count: "2 skill points" plural, "1 ability point" singular.
    QCOMPARE(cta->accessibleName(), "You have 2 skill points + 1 ability point to spend");
    QVERIFY(SectionsFixture::texts(cta).contains("Spend"));
    // expToLevel 0 replaces the "To next level" row with "Ready to advance!".
    QVERIFY(SectionsFixture::texts(f.view.scoreSection()).contains("Ready to advance!"));
    QVERIFY(!SectionsFixture::texts(f.view.scoreSection()).contains("To next level"));
    f.shoot("score_points");
    QVERIFY_ACCESSIBLE(&f.view);

    // Negative skill points and missing ability points count as nothing to spend, so the button
    // goes away again.
    score.skillPoints = -3;
    score.abilityPoints = std::nullopt;
    f.world.characterScore = score;
    QVERIFY(!f.child("score_points_cta"));
}

void TestStatSections::spendPlaysThenSends()
{
    FakeAudioBackend backend;
    SoundEngine engine(backend);
    engine.prepare();
    SoundEngine::setShared(&engine);
    // The player at index 4 of those created by prepare is watched; the sender below checks its
    // play calls to order the sound against the command.
    const std::shared_ptr<FakePlayerState> levelUp = backend.players().at(4);

    SectionsFixture f;
    QStringList heard;
    // A second view whose own sender records each command with its origin word and whether the
    // watched player had already played.
    CharacterView view(
        &f.world,
        [&](const QString& command, CommandOrigin origin) {
            heard << command + QLatin1Char(' ') + CharacterFixture::originWord(origin)
                    + (levelUp->calls.contains("play") ? " after sound" : " before sound");
        },
        &f.router, nullptr, f.scheduler);
    view.resize(kRailWidth, kRailHeight);
    view.selectSection(CharacterSection::score);
    view.show();
    CharacterScore score = fullScore();
    score.skillPoints = 1;
    f.world.characterScore = score;
    // Cleared so that only what the click sends is compared.
    heard.clear();
    view.findChild<SpendPointsButton*>("score_points_cta")->click();
    // One click plays the sound first, then sends "practice auto" with player origin.
    QCOMPARE(heard, QStringList {"practice auto player after sound"});

    // The world model drops the score after practising; the view asks again.
    f.world.characterScore = std::nullopt;
    // Dropping the score sends the view back to loading and makes it request "score" with
    // automatic origin.
    QCOMPARE(view.scoreSection()->pages()->page(), Page::loading);
    QCOMPARE(heard.last(), "score automatic after sound");

    CharacterSkills skills = skillSheet();
    f.world.characterSkills = skills;
    view.selectSection(CharacterSection::skills);
    heard.clear();
    auto* banner = view.findChild<SpendPointsButton*>("skills_points_banner");
    QVERIFY(banner);
    // Return on the Skills banner acts like a click, sending the same command after the sound,
    // which has now played twice.
    QTest::keyClick(banner, Qt::Key_Return);
    QCOMPARE(heard, QStringList {"practice auto player after sound"});
    QCOMPARE(levelUp->calls.count("play"), 2);
    // Cleared before the stack-local engine is destroyed.
    SoundEngine::setShared(nullptr);
}

void TestStatSections::skillsGroupsAndOrder()
{
    SectionsFixture f;
    f.view.selectSection(CharacterSection::skills);
    f.world.characterSkills = skillSheet();
    SectionPages* pages = f.view.skillsSection()->pages();
    QCOMPARE(pages->page(), Page::list);
    QCOMPARE(pages->list()->objectName(), "skills_list");
    // Known lowercase categories get display titles (ability to Abilities, spell to Spells, weapon
    // to Weapon Proficiencies), bardic is capitalised, and "Spell" stays a separate group titled
    // as given.
    QCOMPARE(SectionsFixture::headers(pages),
             (QStringList {"Spell", "Abilities", "Bardic", "Skills", "Spells", "Weapon Proficiencies"}));
    auto* banner = f.child<SpendPointsButton>("skills_points_banner");
    QVERIFY(banner);
    QCOMPARE(banner->accessibleName(), "You have 2 skill points + 1 ability point to spend");

    // Equal percentages keep the frame's order under the highest.
    QStringList rows;
    // Rows are found by object name prefix; each name is skill_row_ followed by category|name.
    for (const QWidget* row : pages->list()->findChildren<QWidget*>(QRegularExpression("^skill_row_")))
        rows << row->objectName();
    // The uppercase "Spell" group comes ahead of the lowercase ones, and inside a group rows run
    // by descending percent, so armor at 150 precedes magic missile at 40.
    QCOMPARE(rows, (QStringList {"skill_row_Spell|ward", "skill_row_ability|second wind", "skill_row_bardic|lore",
                                 "skill_row_skill|kick", "skill_row_skill|bash", "skill_row_spell|armor",
                                 "skill_row_spell|magic missile", "skill_row_weapon|sword"}));
    QWidget* missile = f.child("skill_row_spell|magic missile");
    // The name is shown in title case, followed by the percent and the rating.
    QCOMPARE(SectionsFixture::texts(missile), (QStringList {"Magic Missile", "40%", "fair"}));
    QCOMPARE(missile->findChild<QLabel*>("skill_practice_mark")->accessibleName(), "can practice");
    // Spell rows use the mana tint; armor at 150 percent fills its bar and takes the gold tint
    // instead.
    QCOMPARE(missile->findChild<StatBar*>()->tint(), Theme::mana());
    QWidget* armor = f.child("skill_row_spell|armor");
    QVERIFY(!armor->findChild<QLabel*>("skill_practice_mark"));
    QCOMPARE(armor->findChild<StatBar*>()->fraction(), 1.0);
    QCOMPARE(armor->findChild<StatBar*>()->tint(), Theme::gold());
    // No rating and no practice mark leave just the name and percent.
    QCOMPARE(SectionsFixture::texts(f.child("skill_row_ability|second wind")), (QStringList {"Second Wind", "50%"}));
    f.shoot("skills_list", 1100);
    QVERIFY_ACCESSIBLE(&f.view);

    CharacterSkills calm = skillSheet();
    // Zero points of both kinds hide the banner.
    calm.skillPoints = 0;
    calm.abilityPoints = 0;
    f.world.characterSkills = calm;
    QVERIFY(!f.child("skills_points_banner"));
}

void TestStatSections::skillsEmptyAndLoading()
{
    SectionsFixture f;
    f.view.selectSection(CharacterSection::skills);
    SectionPages* pages = f.view.skillsSection()->pages();
    QCOMPARE(pages->page(), Page::loading);
    QCOMPARE(pages->loading()->caption(), "Loading skills…");
    CharacterSkills none;
    // Points to spend do not bring the banner onto the empty page.
    none.skillPoints = 4;
    f.world.characterSkills = none;
    QCOMPARE(pages->page(), Page::empty);
    QCOMPARE(pages->empty()->message(), "You haven't learned any skills yet.\nVisit a teacher to practice.");
    QCOMPARE(pages->empty()->symbolName(), "book.closed");
    QVERIFY(!f.child("skills_points_banner"));
    f.shoot("skills_empty");
}

void TestStatSections::achievements()
{
    SectionsFixture f;
    f.view.selectSection(CharacterSection::achievements);
    AchievementsSection* section = f.view.achievementsSection();
    QCOMPARE(section->pages()->page(), Page::loading);
    // The unlocked count stays hidden while loading.
    QVERIFY(!section->countLabel()->isVisibleTo(section));

    // An empty achievements frame is a list page with no rows, not the empty page, and the count
    // reads 0 of 0.
    f.world.characterAchievements = CharacterAchievements {};
    QCOMPARE(section->countLabel()->text(), "0 of 0 unlocked");
    QCOMPARE(section->pages()->page(), Page::list);
    QVERIFY(section->rows().isEmpty());

    f.world.characterAchievements = CharacterAchievements {{
        award("first_blood", "First Blood", true),
        award("explorer", "Explorer", false),
        award("hoarder", "Hoarder", true),
        award("pacifist", "Pacifist", false),
        award("dragon", "Dragonslayer", false),
    }};
    // Two of five are unlocked; rows keep the frame's order rather than putting unlocked ones
    // first.
    QCOMPARE(section->countLabel()->text(), "2 of 5 unlocked");
    QStringList names;
    for (const PanelRow* row : section->rows())
        names << SectionsFixture::texts(row).first();
    QCOMPARE(names, (QStringList {"First Blood", "Explorer", "Hoarder", "Pacifist", "Dragonslayer"}));
    QCOMPARE(SectionsFixture::texts(section->rows()[0]),
             (QStringList {"First Blood", "Earned by first blood.", "Unlocked"}));
    // Unlocked rows carry no graphics effect; locked rows lose the "Unlocked" text and are faded
    // by an opacity effect at kLockedOpacity.
    QVERIFY(!section->rows()[0]->graphicsEffect());
    const PanelRow* locked = section->rows()[1];
    QVERIFY(!SectionsFixture::texts(locked).contains("Unlocked"));
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(locked->graphicsEffect());
    QVERIFY(fade);
    QCOMPARE(fade->opacity(), AchievementsSection::kLockedOpacity);
    f.shoot("awards_list");
    QVERIFY_ACCESSIBLE(&f.view);
}

// QTEST_MAIN creates a full application here because the view needs widgets.
QTEST_MAIN(TestStatSections)
#include "TestStatSections.moc"
