/*
 * Checks how action suggestion lists are assembled, styled and routed on tap, then how the chip
 * row lays them out. The helpers build plain deterministic chips, generated ones with the llm
 * source and sparkles icon, and rooms with or without the sacred flag; commands() reduces a list
 * to its command strings so orders compare as plain string lists. The pure ActionChips functions
 * come first, then the ActionChipRow widget: its pinned Recall chip, object and accessible names,
 * chips kept across new lists, and screenshots over the game's background.
 */
#include "ui/game/ActionChipRow.h"
#include "ui/game/ActionChips.h"

#include "data/Zone.h"
#include "core/FakeClock.h"
#include "GameBackdrop.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"
#include "ui/kit/Theme.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Defaults to a deterministic chip with the tap icon, the usual shape of a base suggestion.
ActionSuggestion chip(const QString& label, const QString& command, ActionSuggestion::Source source =
                                                                        ActionSuggestion::Source::deterministic,
                      const QString& icon = QStringLiteral("hand.tap"))
{
    ActionSuggestion suggestion;
    suggestion.label = label;
    suggestion.command = command;
    suggestion.icon = icon;
    suggestion.source = source;
    return suggestion;
}

// Label and command are the same text, so a generated chip shows its command as its label.
ActionSuggestion generated(const QString& command)
{
    return chip(command, command, ActionSuggestion::Source::llm, QStringLiteral("sparkles"));
}

// Every room shares the id r1; only the title and the sacred flag differ.
Room room(const QString& title, bool sacred)
{
    Room r;
    r.id = QStringLiteral("r1");
    r.title = title;
    if (sacred)
        r.flags.insert(RoomFlag::sacred);
    return r;
}

QStringList commands(const QList<ActionSuggestion>& list)
{
    QStringList out;
    for (const ActionSuggestion& s : list)
        out << s.command;
    return out;
}

} // namespace

class TestActionChips final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void generatedChipsJoinAfterTheBase();
    void recallChipFollowsTheTempleRule_data();
    void recallChipFollowsTheTempleRule();
    void tapRoutesByIntent();
    void listFollowsTheWorld();
    void hintAndGeneratedLook();
    void rowPinsRecallAndNamesChips();
    void rowKeepsChipsAcrossNewLists();
    void rowScreenshots();
};

void TestActionChips::generatedChipsJoinAfterTheBase()
{
    const QList<ActionSuggestion> base {chip("Look", "look"), chip("Open chest", "open chest")};
    // Of these six: look and open chest repeat base commands and are dropped; pray, pray and dance
    // remain in order, and sing, the fourth survivor, is cut by the limit of three.
    const QList<ActionSuggestion> extra {generated("look"), generated("pray"), generated("open chest"),
                                         generated("pray"), generated("dance"), generated("sing")};
    // Base commands are dropped, duplicates among generated chips are kept, three at most.
    QCOMPARE(commands(ActionChips::assemble(base, extra, std::nullopt)),
             QStringList({"look", "open chest", "pray", "pray", "dance"}));
    // Recall comes last when the room is known.
    const QList<ActionSuggestion> withRecall = ActionChips::assemble(base, {}, room("Market", false));
    // The whole chip is compared, so the appended Recall must equal recallChip() field by field,
    // not just share its command.
    QCOMPARE(withRecall.last(), ActionChips::recallChip());
    QCOMPARE(withRecall.last().intent, ActionIntent::recall());
    QCOMPARE(withRecall.last().icon, QStringLiteral("house.fill"));
}

void TestActionChips::recallChipFollowsTheTempleRule_data()
{
    // By these rows, Recall is withheld only when the room is sacred and its title holds temple in
    // any letter case; either condition alone keeps it.
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("sacred");
    QTest::addColumn<bool>("recall");
    QTest::newRow("sacred temple") << "The Temple of Dawn" << true << false;
    QTest::newRow("any case") << "inner TEMPLE" << true << false;
    QTest::newRow("sacred, no temple") << "Quiet Shrine" << true << true;
    QTest::newRow("temple, not sacred") << "Old Temple Ruins" << false << true;
}

void TestActionChips::recallChipFollowsTheTempleRule()
{
    QFETCH(QString, title);
    QFETCH(bool, sacred);
    QFETCH(bool, recall);
    const QList<ActionSuggestion> list = ActionChips::assemble({chip("Look", "look")}, {}, room(title, sacred));
    QCOMPARE(commands(list).contains(ActionChips::kRecallCommand), recall);
    // No zone-file room: never a Recall chip.
    QVERIFY(!commands(ActionChips::assemble({}, {}, std::nullopt)).contains(ActionChips::kRecallCommand));
}

void TestActionChips::tapRoutesByIntent()
{
    // Each handler appends a tag, so the sequence of routes taken compares as one list.
    QStringList calls;
    ActionChips::TapHandlers handlers;
    handlers.recall = [&] { calls << "recall"; };
    handlers.openStore = [&](const QString& keyword) { calls << "store:" + keyword; };
    handlers.openBank = [&] { calls << "bank"; };
    handlers.send = [&](const QString& command) { calls << "send:" + command; };

    ActionSuggestion store = chip("Browse wares", "list");
    store.intent = ActionIntent::openStore("baker");
    // Recall and the store chip route by their intent; the bank chip has no intent set and routes
    // by its $openbank command; plain and generated chips fall through to send with their command.
    ActionChips::handleTap(ActionChips::recallChip(), handlers);
    ActionChips::handleTap(store, handlers);
    ActionChips::handleTap(chip("Bank", "$openbank"), handlers);
    ActionChips::handleTap(chip("Look", "look"), handlers);
    ActionChips::handleTap(generated("pray"), handlers);
    QCOMPARE(calls, QStringList({"recall", "store:baker", "bank", "send:look", "send:pray"}));

    // Missing handlers are skipped, nothing crashes.
    ActionChips::handleTap(store, {});
}

void TestActionChips::listFollowsTheWorld()
{
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    // With no current local room there is no Recall, so only the one generated chip comes back.
    QVERIFY(ActionChips::forWorld(world, {generated("pray")}).size() == 1);
    world.currentLocalRoom = room("Market", false);
    // A known, non-sacred room appends $recall after the generated chip.
    QCOMPARE(commands(ActionChips::forWorld(world, {generated("pray")})), QStringList({"pray", "$recall"}));
    world.currentLocalRoom = room("Temple of Dawn", true);
    // The world yields no base chips here, and the sacred temple withholds Recall, so nothing is
    // left.
    QCOMPARE(commands(ActionChips::forWorld(world, {})), QStringList());
}

void TestActionChips::hintAndGeneratedLook()
{
    ActionSuggestion hint = generated("unlock door");
    hint.kind = ActionSuggestion::Kind::hint;
    // The hint is a generated chip, yet it gets dimmed white text rather than gold: the hint kind
    // decides its look over the source.
    const CapsuleButton::Look hintLook = ActionChips::look(hint);
    QCOMPARE(hintLook.opacity, 0.55);
    QCOMPARE(hintLook.content, Theme::withOpacity(Qt::white, 0.6));

    const CapsuleButton::Look plain = ActionChips::look(chip("Look", "look"));
    QCOMPARE(plain.opacity, 1.0);
    QCOMPARE(plain.fill, Theme::surfaceRaised());
    QCOMPARE(plain.content, Theme::withOpacity(Qt::white, 0.92));

    // A generated chip is gold text on a 14 % gold fill, against the plain chip's raised surface
    // and near-white text.
    const CapsuleButton::Look llm = ActionChips::look(generated("pray"));
    QCOMPARE(llm.content, Theme::gold());
    QCOMPARE(llm.fill, Theme::withOpacity(Theme::gold(), 0.14));
}

void TestActionChips::rowPinsRecallAndNamesChips()
{
    ActionChipRow row;
    row.resize(360, 60);
    // Four base chips, one generated chip and a known market room: assemble appends Recall last,
    // and the row lifts it out of the scrolling chips into the pinned slot.
    row.setSuggestions(ActionChips::assemble({chip("Look", "look"), chip("Open chest", "open chest"),
                                              chip("Bank", "$openbank"), chip("Read sign", "read sign")},
                                             {generated("pray")}, room("Market", false)));
    QVERIFY(row.pinnedChip());
    // Each chip's object name is suggestion_ followed by its command.
    QCOMPARE(row.pinnedChip()->objectName(), QStringLiteral("suggestion_$recall"));
    QCOMPARE(row.pinnedChip()->accessibleName(), QStringLiteral("Recall"));
    QStringList names;
    for (CapsuleButton* button : row.scrollingChips())
        names << button->objectName();
    QCOMPARE(names, QStringList({"suggestion_look", "suggestion_open chest", "suggestion_$openbank",
                                 "suggestion_read sign", "suggestion_pray"}));

    // The pinned chip stays put while the rest scrolls.
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // The pinned chip's position in row coordinates is taken before the scroll and compared after
    // it.
    const QPoint pinnedAt = row.pinnedChip()->mapTo(&row, QPoint());
    row.scrollArea()->horizontalScrollBar()->setValue(row.scrollArea()->horizontalScrollBar()->maximum());
    // Checked after scrolling, so the comparison below means something only if 360 pixels could
    // not fit every chip.
    QVERIFY(row.scrollArea()->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(row.pinnedChip()->mapTo(&row, QPoint()), pinnedAt);

    QSignalSpy taps(&row, &ActionChipRow::chipTapped);
    QTest::mouseClick(row.pinnedChip(), Qt::LeftButton);
    QCOMPARE(taps.size(), 1);
    // The signal carries the whole suggestion in a QVariant, read back here with
    // value<ActionSuggestion>().
    QCOMPARE(taps.first().first().value<ActionSuggestion>().command, ActionChips::kRecallCommand);

    // A list without Recall leaves the pinned slot empty.
    row.setSuggestions({chip("Look", "look")});
    QVERIFY(!row.pinnedChip());
    QVERIFY_ACCESSIBLE(&row);
}

// A new list (the room's frames, generated chips arriving) keeps the chips that stay: a
// press on one lands, and the focus and the scroll position stay where they were.
void TestActionChips::rowKeepsChipsAcrossNewLists()
{
    // Narrower than the other row, so four chips overflow and the scroll bar gets a range.
    ActionChipRow row;
    row.resize(280, 60);
    const QList<ActionSuggestion> first {chip("Look", "look"), chip("Open chest", "open chest"),
                                         chip("Read sign", "read sign"), chip("Pray", "pray")};
    row.setSuggestions(first);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QScrollBar* scroll = row.scrollArea()->horizontalScrollBar();
    // QTRY because the scroll range is set only once layout has run after showing.
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    // QPointer turns null if the row deletes the button, so the later comparisons prove the very
    // same widget was kept.
    const QPointer<CapsuleButton> pray = row.scrollingChips().constLast();
    pray->setFocus();
    QSignalSpy taps(&row, &ActionChipRow::chipTapped);
    const QPoint at = pray->mapTo(&row, pray->rect().center());
    // The press goes in before the new list and the release after it; the tap counts only if the
    // pressed button survives setSuggestions.
    QTest::mousePress(row.windowHandle(), Qt::LeftButton, {}, at);
    QList<ActionSuggestion> second = first;
    // Search at index 1 shifts every later chip one place right, yet pray must stay the same
    // object at the end.
    second.insert(1, chip("Search", "search"));
    row.setSuggestions(second);
    QTest::mouseRelease(row.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(taps.size(), 1);
    QCOMPARE(taps.first().first().value<ActionSuggestion>().command, QStringLiteral("pray"));
    QCOMPARE(row.scrollingChips().constLast(), pray.data());
    QCOMPARE(row.focusWidget(), pray.data());
    // The scroll value is unchanged even though the content grew by one chip.
    QCOMPARE(scroll->value(), scrolled);

    // A chip that goes hands the focus to the one in its place.
    row.scrollingChips().at(1)->setFocus();
    second.removeAt(1);
    row.setSuggestions(second);
    QCOMPARE(row.focusWidget()->objectName(), QStringLiteral("suggestion_open chest"));
    QVERIFY_ACCESSIBLE(&row);
}

void TestActionChips::rowScreenshots()
{
    // A deterministic hint with a lock icon, so the shot shows dimmed hint styling beside plain,
    // bank, generated and Recall chips.
    ActionSuggestion hint = chip("Door is locked", "unlock door", ActionSuggestion::Source::deterministic,
                                 QStringLiteral("lock.fill"));
    hint.kind = ActionSuggestion::Kind::hint;
    QWidget frame;
    fillWithGameBackground(frame, Theme::background());
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 12, 0, 12);
    auto* row = new ActionChipRow(&frame);
    layout->addWidget(row);
    row->setSuggestions(ActionChips::assemble(
        {chip("Look", "look", ActionSuggestion::Source::deterministic, QStringLiteral("eye")),
         chip("Bank", "$openbank", ActionSuggestion::Source::deterministic, QStringLiteral("building.columns.fill")),
         hint},
        {generated("pray at the altar"), generated("ask about the ring")}, room("Market", false)));
    // The two shots differ only in the last argument, 900 against 420, and their names mark the
    // second as the narrow, scrolling layout.
    QVERIFY(!screentest::writeScreenshot(&frame, "game_chips", "several_kinds", 900).isEmpty());
    QVERIFY(!screentest::writeScreenshot(&frame, "game_chips", "scrolling_narrow", 420).isEmpty());
    QVERIFY_ACCESSIBLE(&frame);
}

QTEST_MAIN(TestActionChips)
#include "TestActionChips.moc"
