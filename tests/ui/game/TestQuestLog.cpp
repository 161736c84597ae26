/*
 * Tests the quest log in two layers: QuestLogContent's functions that clean descriptions and group
 * quests and the daily goal into sections, and QuestLogView presented on a SheetHost. The
 * fixture's sender records each command with its origin, so the test can tell automatic requests
 * from the player's. After it is shown, the view follows WorldState fields directly without
 * sending again, and only a fresh presentation asks anew. Screenshots are written at each stage.
 */
#include "ui/game/QuestLogContent.h"
#include "ui/game/QuestLogView.h"

#include "core/FakeClock.h"
#include "GameBackdrop.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QLabel>
#include <QTest>

namespace {

// Fields in order: name, state, description; the description defaults to empty.
QuestEntry quest(const QString& name, const QString& state, const QString& description = {})
{
    return {name, state, description};
}

QStringList sectionTitles(const QList<QuestLogContent::Section>& sections)
{
    QStringList titles;
    for (const auto& section : sections)
        titles << section.title;
    return titles;
}

struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QStringList sent;
    QuestLogView::Sender sender()
    {
        // Appends " (auto)" or " (player)" so a single list compare checks both the command and
        // its origin.
        return [this](const QString& command, CommandOrigin origin) {
            sent << command + (origin == CommandOrigin::automatic ? QStringLiteral(" (auto)") : QStringLiteral(" (player)"));
        };
    }
};

} // namespace

class TestQuestLog final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void cleaning_data();
    void cleaning();
    void sectionsInOrder();
    void appearingRefreshesAndFollowsTheModel();
};

void TestQuestLog::cleaning_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");
    // Only "<br/>" becomes a newline; as the next row shows, "<br>" and "<br />" are dropped like
    // other tags.
    QTest::newRow("break and bold") << "Find the<br/><b>lost ring</b>" << "Find the\nlost ring";
    QTest::newRow("other breaks vanish") << "a<br>b<br />c" << "abc";
    // Everything from "<" through the next ">" is dropped as if it were a tag, leaving "1  2" with
    // two spaces.
    QTest::newRow("not a tag") << "1 < 2 and 3 > 2" << "1  2";
    // Entities are left as written and whitespace is not trimmed.
    QTest::newRow("entities kept") << "  &amp; x  \n\n" << "  &amp; x  \n\n";
    QTest::newRow("only tags") << "<i></i>" << "";
}

void TestQuestLog::cleaning()
{
    QFETCH(QString, description);
    QFETCH(QString, shown);
    QCOMPARE(QuestLogContent::cleanDescription(description), shown);
}

void TestQuestLog::sectionsInOrder()
{
    using namespace QuestLogContent;
    QVERIFY(isEmpty(std::nullopt, std::nullopt));
    // An empty quest list with no daily goal still counts as empty.
    QVERIFY(isEmpty(CharacterQuests {}, std::nullopt));
    // An empty daily goal still counts.
    const DailyObjective emptyDaily {0, QString(), false};
    QVERIFY(!isEmpty(std::nullopt, emptyDaily));
    QCOMPARE(sectionTitles(sections(std::nullopt, emptyDaily)), QStringList({"Today's Goal"}));

    const CharacterQuests quests {{quest("<b>Rats</b>", "ongoing", "<i></i>"), quest("Old debt", "completed"),
                                   quest("Lost", "failed"), quest("Odd", "")}};
    // With no daily goal there is no goal section; the failed and stateless quests go under
    // Completed.
    QCOMPARE(sectionTitles(sections(quests, std::nullopt)), QStringList({"Active", "Completed"}));
    const QList<Section> list = sections(quests, DailyObjective {1, "Slay 3 rats", true});
    QCOMPARE(sectionTitles(list), QStringList({"Today's Goal", "Active", "Completed"}));
    // A done daily goal shows the filled checkmark and is both dimmed and marked done.
    QCOMPARE(list[0].rows[0].symbol, QStringLiteral("checkmark.circle.fill"));
    QVERIFY(list[0].rows[0].dimmed && list[0].rows[0].showsDone);
    // Names as sent, tags included; a tags-only description still shows (empty).
    QCOMPARE(list[1].rows[0].title, QStringLiteral("<b>Rats</b>"));
    // "<i></i>" cleans to empty, yet the row still has a detail.
    QVERIFY(list[1].rows[0].hasDetail);
    QCOMPARE(list[1].rows[0].detail, QString());
    // Completed holds three rows: the completed, failed and stateless quests.
    QCOMPARE(list[2].rows.size(), 3);
    QVERIFY(!list[2].rows[0].hasDetail);

    const CharacterQuests finishedOnly {{quest("Old debt", "completed")}};
    // With no ongoing quest there is no Active section.
    QCOMPARE(sectionTitles(sections(finishedOnly, std::nullopt)), QStringList({"Completed"}));
}

void TestQuestLog::appearingRefreshesAndFollowsTheModel()
{
    Fixture f;
    QWidget screen;
    screen.resize(620, 640);
    fillWithGameBackground(screen, Theme::roomBackground());
    auto* host = new SheetHost(&screen, f.scheduler);
    Sheet* sheet = QuestLogView::present(host, &f.world, f.sender());
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Fake time runs the card's entrance before the detent changes.
    f.scheduler.advance(std::chrono::seconds(1)); // the card's entrance
    sheet->setDetent(SheetDetent::Large);
    f.scheduler.advance(std::chrono::seconds(1));
    // The quests request is sent as automatic and the daily request as the player's, in that
    // order.
    QCOMPARE(f.sent, QStringList({"quests (auto)", "daily (player)"}));
    auto* view = qobject_cast<QuestLogView*>(sheet->content());
    // No answer has arrived yet, so the view shows its empty state.
    QVERIFY(view->showsEmptyState());
    QVERIFY(!screentest::writeScreenshot(&screen, "game_questlog", "empty").isEmpty());

    // Answers arriving while open fill the log; no further refresh is sent.
    f.world.dailyObjective = DailyObjective {1, QStringLiteral("Defeat 3 sewer rats"), false};
    f.world.characterQuests = CharacterQuests {
        {quest("The Baker's Ring", "ongoing", "Find the<br/><b>lost ring</b> somewhere in the sewers."),
         quest("<Rat Catcher>", "ongoing", "Clear the cellar."), quest("Welcome to Oskvale", "completed",
                                                                       "You met the mayor.")}};
    QVERIFY(!view->showsEmptyState());
    // Filling the model sent nothing more; still only the two first requests.
    QCOMPARE(f.sent.size(), 2);
    QStringList titles;
    for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("quest_title")))
        titles << label->text();
    QVERIFY(titles.contains(QStringLiteral("<Rat Catcher>")));
    // Plain text, so a title in angle brackets shows literally rather than as a tag.
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("quest_title"))->textFormat(), Qt::PlainText);
    QVERIFY(view->findChild<QWidget*>(QStringLiteral("quest_journal_list")));
    QVERIFY(!screentest::writeScreenshot(&screen, "game_questlog", "quests").isEmpty());
    QVERIFY_ACCESSIBLE(&screen);

    // Flipping only the done flag is enough for the view to show its done label.
    f.world.dailyObjective = DailyObjective {1, QStringLiteral("Defeat 3 sewer rats"), true};
    QVERIFY(view->findChild<QLabel*>(QStringLiteral("quest_daily_done")));
    QVERIFY(!screentest::writeScreenshot(&screen, "game_questlog", "daily_done").isEmpty());

    // A second appearance is a new sheet and asks again.
    sheet->dismiss();
    QuestLogView::present(host, &f.world, f.sender());
    // The new sheet sends its own two requests, so the count rises from 2 to 4.
    QCOMPARE(f.sent.size(), 4);
}

QTEST_MAIN(TestQuestLog)
#include "TestQuestLog.moc"
