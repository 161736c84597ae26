/*
 * Exercises the three info sheets that WorldState opens for reading, examining and fingering. Each
 * begin call opens a loading session and schedules an expiry on a fake scheduler. A later batch of
 * server events is offered to claim functions, which either take one event's index as the sheet's
 * answer or leave the batch for the scrollback. The test class gives each case its own Fixture, a
 * phase probe that names the phase of whichever sheet is open, and a claim helper that tries the
 * reading, examine and finger claimers in that order. The last slots test the text helpers for
 * finger lines, presence verdicts and look failures.
 */
#include "world/FingerPresence.h"
#include "world/SheetText.h"
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// These wrap text in the event kinds the claimers tell apart: plain text, paged content, a combat
// line, and a quests frame that carries no text.
ServerEvent plain(const QString& html) { return PlainTextEvent {html}; }
ServerEvent paged(const QString& html) { return PagedContentEvent {html}; }
ServerEvent combatLine() { return CombatEvent {QStringLiteral("hit_me"), QStringLiteral("The rat bites you.")}; }
ServerEvent questsFrame() { return QuestsEvent {CharacterQuests {}}; }

// A minimal zone whose square room has an extra description for the keyword sign, used to show
// that examining it opens from local text.
const QString kSignZone = QStringLiteral(
    "%zone town\n"
    "title \"Town\"\n"
    "%rooms\n"
    "square\n"
    "title \"Square\"\n"
    "extra {\"sign\"} \"A weathered sign.\"\n"
    "end\n"
    "%end\n");

// Sets only a title and an optional keyword, the two fields the reading-title tests vary.
InventoryItem carried(const QString& title, const std::optional<QString>& keyword)
{
    InventoryItem item;
    item.title = title;
    item.keyword = keyword;
    return item;
}

RoomNPC npc(const QString& keyword, const QString& title)
{
    RoomNPC entry;
    entry.keyword = keyword;
    entry.title = title;
    return entry;
}

using Phase = SessionPhase;
using FingerPhase = FingerSession::Phase;
} // namespace

class TestInfoSessions final : public QObject {
    Q_OBJECT
private:
    // Members are built in declaration order, so the world is constructed after, and destroyed
    // before, the scheduler and settings it is given.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
    };

    // Which of the three sheets a row of a table arms.
    enum class Sheet { reading, examine, finger };

    static void begin(WorldState& world, Sheet sheet)
    {
        switch (sheet) {
        case Sheet::reading:
            world.beginReading(QStringLiteral("book"), false);
            break;
        case Sheet::examine:
            world.beginExamine(QStringLiteral("chest"));
            break;
        case Sheet::finger:
            world.beginFinger(QStringLiteral("Ann"));
            break;
        }
    }

    // The session's phase case, whichever sheet is open; "none" without one.
    static QString phaseOf(const WorldState& world)
    {
        // The generic lambda accepts any kind value; the empty string after the switch covers a
        // value outside the three enumerators.
        auto name = [](auto kind) {
            switch (kind) {
            case Phase::Kind::content:
                return QStringLiteral("content");
            case Phase::Kind::loading:
                return QStringLiteral("loading");
            case Phase::Kind::error:
                return QStringLiteral("error");
            }
            return QString();
        };
        // Sheets are probed in reading, examine, finger order; the tests below show that opening
        // one sheet closes the others.
        if (world.readingSession->has_value())
            return name(world.readingSession.get()->phase.kind);
        if (world.examineSession->has_value())
            return name(world.examineSession.get()->phase.kind);
        // FingerSession has its own Phase type, so its kind is cast to SessionPhase::Kind to let
        // one naming lambda serve all three sheets.
        if (world.fingerSession->has_value())
            return name(static_cast<Phase::Kind>(world.fingerSession.get()->phase.kind));
        return QStringLiteral("none");
    }

    // Returns the index from the first claimer that takes the batch, or nullopt when none does.
    static std::optional<qsizetype> claim(WorldState& world, const QList<ServerEvent>& batch)
    {
        if (auto index = world.claimReadingReply(batch))
            return index;
        if (auto index = world.claimExamineReply(batch))
            return index;
        return world.claimFingerReply(batch);
    }

private Q_SLOTS:
    void sheetsExpireAfterTheTimeoutAndNotBefore_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addRow("reading") << Sheet::reading;
        QTest::addRow("examine") << Sheet::examine;
        QTest::addRow("finger") << Sheet::finger;
    }

    void sheetsExpireAfterTheTimeoutAndNotBefore()
    {
        QFETCH(Sheet, sheet);
        Fixture f;
        begin(f.world, sheet);
        // The timeout is 4500 ms: at 4499 ms the sheet is still loading, and one more millisecond
        // turns it into an error.
        f.scheduler.advance(4499ms);
        QCOMPARE(phaseOf(f.world), QStringLiteral("loading"));
        f.scheduler.advance(1ms);
        QCOMPARE(phaseOf(f.world), QStringLiteral("error"));

        // The late reply is left for the scrollback; the sheet keeps its error.
        const QList<ServerEvent> late {plain(QStringLiteral("Ann<br>Offline.")), paged(QStringLiteral("Chapter 1"))};
        // A reply that arrives after expiry is not claimed, even though the batch holds both a
        // finger-style line and a paged chapter.
        QCOMPARE(claim(f.world, late), std::nullopt);
        QCOMPARE(phaseOf(f.world), QStringLiteral("error"));
    }

    void aNewSessionRestartsTheExpiryAndEndsTheOthers()
    {
        Fixture f;
        f.world.beginExamine(QStringLiteral("chest"));
        // Three seconds in, opening a finger sheet closes the examine sheet and invalidates its
        // expiry task.
        f.scheduler.advance(3s);
        f.world.beginFinger(QStringLiteral("Bob"));
        QCOMPARE(f.world.examineSession.get(), std::nullopt);
        QVERIFY(!f.world.examineExpiryTask().isValid());
        f.world.beginReading(QStringLiteral("book"), false);
        const QUuid first = f.world.readingSession.get()->id;
        f.scheduler.advance(3s);
        // Reopening reading gets a fresh id and ends the finger sheet. The first reading began at
        // 3 s and would have expired at 7.5 s, so still loading at 10 s shows the timer restarted
        // at 6 s, with a single task pending.
        f.world.beginReading(QStringLiteral("book"), false);
        QVERIFY(f.world.readingSession.get()->id != first);
        QCOMPARE(f.world.fingerSession.get(), std::nullopt);
        f.scheduler.advance(4s);
        QCOMPARE(phaseOf(f.world), QStringLiteral("loading"));
        QCOMPARE(f.scheduler.pendingCount(), 1);
        // 6 s plus 4500 ms is reached here, so the restarted timer fires now.
        f.scheduler.advance(500ms);
        QCOMPARE(phaseOf(f.world), QStringLiteral("error"));
    }

    // Each dismiss must cancel its sheet's expiry, leaving nothing pending and no sheet open.
    void dismissingASheetCancelsItsExpiry()
    {
        Fixture f;
        f.world.beginReading(QStringLiteral("book"), false);
        f.world.dismissReading();
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.world.beginFinger(QStringLiteral("Ann"));
        f.world.dismissFinger();
        f.world.beginExamine(QStringLiteral("chest"));
        f.world.dismissExamine();
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCOMPARE(phaseOf(f.world), QStringLiteral("none"));
    }

    void expiryDoesNothingOnceTheModelIsGone()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        // The world is destroyed while a reading expiry, an info echo and block-list priming are
        // outstanding; advancing past the timeout must then leave no task pending.
        auto world = std::make_unique<WorldState>(scheduler, settings.settings());
        world->beginReading(QStringLiteral("book"), false);
        world->armInfoEcho(InfoSurface::score);
        world->primeBlockList({});
        world.reset();
        scheduler.advance(5s);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void oneBatchAnswersEachSheetWithItsKindOfText()
    {
        // One two-event batch answers each sheet with a different event: reading takes the paged
        // chapter at index 1, and examine takes the plain text at index 0.
        const QList<ServerEvent> batch {plain(QStringLiteral("The chest is old.")), paged(QStringLiteral("Chapter one"))};

        Fixture reading;
        reading.world.beginReading(QStringLiteral("book"), false);
        QCOMPARE(claim(reading.world, batch), std::optional<qsizetype>(1));
        QCOMPARE(reading.world.readingSession.get()->phase, Phase::content(QStringLiteral("Chapter one")));
        // Answering the sheet also cancels its expiry task.
        QVERIFY(!reading.world.readExpiryTask().isValid());
        QCOMPARE(reading.scheduler.pendingCount(), 0);

        Fixture examine;
        examine.world.beginExamine(QStringLiteral("chest"));
        QCOMPARE(claim(examine.world, batch), std::optional<qsizetype>(0));
        QCOMPARE(examine.world.examineSession.get()->phase, Phase::content(QStringLiteral("The chest is old.")));
        QCOMPARE(examine.scheduler.pendingCount(), 0);

        // Once answered, the sheet takes nothing more.
        QCOMPARE(claim(examine.world, batch), std::nullopt);
    }

    void aLookAtLineIsSwallowedWhileTheSheetWaits_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addRow("reading") << Sheet::reading;
        QTest::addRow("examine") << Sheet::examine;
    }

    void aLookAtLineIsSwallowedWhileTheSheetWaits()
    {
        QFETCH(Sheet, sheet);
        Fixture f;
        begin(f.world, sheet);
        f.scheduler.advance(1s);
        // The quests frame has no text, so the plain look-at line at index 1 is claimed and kept
        // out of the scrollback, while the sheet keeps waiting for the real text.
        const QList<ServerEvent> lookAt {questsFrame(), plain(QStringLiteral("<b>You look at the book.</b>\n"))};
        QCOMPARE(claim(f.world, lookAt), std::optional<qsizetype>(1));
        QCOMPARE(phaseOf(f.world), QStringLiteral("loading"));

        // A look-at line followed by the text: the text is the answer.
        const QList<ServerEvent> text {plain(QStringLiteral("You look at the book.")),
                                       plain(QStringLiteral("It reads: beware."))};
        // Index 1 is claimed: the look-at line at 0 is passed over for the text that follows it.
        QCOMPARE(claim(f.world, text), std::optional<qsizetype>(1));
        QCOMPARE(phaseOf(f.world), QStringLiteral("content"));
    }

    void aLookAtLineAloneEndsInAnError()
    {
        Fixture f;
        f.world.beginReading(QStringLiteral("book"), false);
        // The lone look-at line is claimed at index 0 but gives no content, so the sheet still
        // expires at 4500 ms.
        QCOMPARE(claim(f.world, {plain(QStringLiteral("You look at the book."))}), std::optional<qsizetype>(0));
        f.scheduler.advance(4500ms);
        QCOMPARE(phaseOf(f.world), QStringLiteral("error"));
    }

    void aLookAtTextOverSeveralLinesIsTheContent()
    {
        Fixture f;
        f.world.beginExamine(QStringLiteral("book"));
        // A look-at opening followed by more lines in the same event counts as content, and the
        // whole html is kept.
        const QString html = QStringLiteral("You look at the book.\nIts cover is torn.");
        QCOMPARE(claim(f.world, {plain(html)}), std::optional<qsizetype>(0));
        QCOMPARE(f.world.examineSession.get()->phase, Phase::content(html));
    }

    void nothingToClaimWithoutText()
    {
        Fixture f;
        f.world.beginReading(QStringLiteral("book"), false);
        // With no text event in the batch, nothing is claimed and the sheet keeps loading.
        QCOMPARE(claim(f.world, {questsFrame()}), std::nullopt);
        QCOMPARE(phaseOf(f.world), QStringLiteral("loading"));
    }

    void lookFailuresEndAReadingButAnswerAnExamination()
    {
        // A look failure ends a reading sheet without claiming and cancels its expiry, while an
        // examine sheet shows the failure text as its answer.
        const QList<ServerEvent> batch {plain(QStringLiteral("You do not see that here."))};
        Fixture reading;
        reading.world.beginReading(QStringLiteral("book"), false);
        QCOMPARE(claim(reading.world, batch), std::nullopt);
        QCOMPARE(reading.world.readingSession.get(), std::nullopt);
        QCOMPARE(reading.scheduler.pendingCount(), 0);

        Fixture examine;
        examine.world.beginExamine(QStringLiteral("chest"));
        QCOMPARE(claim(examine.world, batch), std::optional<qsizetype>(0));
        QCOMPARE(examine.world.examineSession.get()->phase, Phase::content(QStringLiteral("You do not see that here.")));
    }

    void combatInTheBatchEndsAWaitingSheet_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addRow("reading") << Sheet::reading;
        QTest::addRow("examine") << Sheet::examine;
        QTest::addRow("finger") << Sheet::finger;
    }

    void combatInTheBatchEndsAWaitingSheet()
    {
        QFETCH(Sheet, sheet);
        Fixture f;
        begin(f.world, sheet);
        // Text events are present, but the combat event in the batch closes whichever sheet is
        // waiting, unclaimed, and cancels its timer.
        const QList<ServerEvent> batch {plain(QStringLiteral("Some reply")), paged(QStringLiteral("Pages")),
                                        combatLine()};
        QCOMPARE(claim(f.world, batch), std::nullopt);
        QCOMPARE(phaseOf(f.world), QStringLiteral("none"));
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void aChapterKeepsTheReadingSheet()
    {
        Fixture f;
        // Inventory keywords match ignoring case: TOME finds the item keyword tome, and the item's
        // title becomes the sheet title.
        f.world.characterInventory = CharacterInventory {{carried(QStringLiteral("a Tome of Tides"), QStringLiteral("tome"))}};
        f.world.beginReading(QStringLiteral("TOME"), false);
        const ReadingSession first = *f.world.readingSession.get();
        QCOMPARE(first.title, QStringLiteral("a Tome of Tides"));
        QVERIFY(claim(f.world, {paged(QStringLiteral("Contents"))}));

        // Continuing (second argument true) with a sheet open keeps its id and title and returns
        // it to loading, so the next chapter lands in the same sheet.
        f.world.beginReading(QStringLiteral("tome 2"), true);
        QCOMPARE(*f.world.readingSession.get(), (ReadingSession {first.id, first.title, Phase::loading()}));
        QCOMPARE(claim(f.world, {paged(QStringLiteral("Chapter two"))}), std::optional<qsizetype>(0));
        QCOMPARE(f.world.readingSession.get()->id, first.id);

        // Continuing with no sheet open starts a new one.
        f.world.dismissReading();
        // With the sheet dismissed, continuing opens a new one; with no inventory match, the title
        // is the keyword with each word capitalised.
        f.world.beginReading(QStringLiteral("scroll of light"), true);
        QCOMPARE(f.world.readingSession.get()->title, QStringLiteral("Scroll Of Light"));
    }

    void sheetTitles()
    {
        Fixture f;
        // Without an inventory match, each word's first letter is capitalised and the original
        // double space and tab are kept.
        QCOMPARE(f.world.readingTitle(QStringLiteral("old  sign\tpost")), QStringLiteral("Old  Sign\tPost"));
        f.world.characterInventory = CharacterInventory {
            {carried(QStringLiteral("a red book"), std::nullopt), carried(QStringLiteral("a letter"), QStringLiteral("note book"))}};
        // Book matches the first item through its title, since that item has no keyword; note
        // finds the second item through its keyword, note book.
        QCOMPARE(f.world.readingTitle(QStringLiteral("Book")), QStringLiteral("a red book"));
        QCOMPARE(f.world.readingTitle(QStringLiteral("note")), QStringLiteral("a letter"));

        // Examine titles come from room NPCs, so there is none before roomActions is set.
        QCOMPARE(f.world.examineTitle(QStringLiteral("guard")), std::nullopt);
        RoomActions actions;
        actions.npcs = {npc(QStringLiteral("rat"), QStringLiteral("a rat guard")), npc(QStringLiteral("guard"), QStringLiteral("the guard"))};
        f.world.roomActions = actions;
        // In list order the rat entry is found first, through the word guard in its title, even
        // though the second entry's keyword is exactly guard.
        QCOMPARE(f.world.examineTitle(QStringLiteral("GUARD")), std::optional<QString>("a rat guard"));
        QCOMPARE(f.world.examineTitle(QStringLiteral("dragon")), std::nullopt);
        // With no NPC match, the title is the keyword in word case, while the session keeps the
        // keyword exactly as typed.
        f.world.beginExamine(QStringLiteral("iron DOOR"));
        QCOMPARE(f.world.examineSession.get()->title, QStringLiteral("Iron Door"));
        QCOMPARE(f.world.examineSession.get()->keyword, QStringLiteral("iron DOOR"));
    }

    void aTappedKeywordOpensAtOnceFromLocalText()
    {
        Fixture f;
        f.world.beginReading(QStringLiteral("book"), false);
        f.world.beginExamine(QStringLiteral("chest"));
        // openExamine closes the open sheets and opens straight into content with no expiry; with
        // no local room, that content is empty.
        f.world.openExamine(QStringLiteral("sign"));
        QCOMPARE(f.world.readingSession.get(), std::nullopt);
        QCOMPARE(f.world.examineSession.get()->phase, Phase::content(QString()));
        QCOMPARE(f.scheduler.pendingCount(), 0);
        // Content takes no reply.
        QCOMPARE(claim(f.world, {plain(QStringLiteral("A sign."))}), std::nullopt);

        // The zone is expected to load with no error. Placing the player in the square makes the
        // sign's extra text the content and the capitalised keyword the title.
        QCOMPARE(f.world.loadZone(kSignZone), std::nullopt);
        f.world.currentLocalRoom = f.world.zones->value(QStringLiteral("town")).rooms.value(QStringLiteral("square"));
        f.world.openExamine(QStringLiteral("sign"));
        QCOMPARE(f.world.examineSession.get()->phase, Phase::content(QStringLiteral("A weathered sign.")));
        QCOMPARE(f.world.examineSession.get()->title, QStringLiteral("Sign"));
    }

    void fingerRepliesBecomeLines()
    {
        Fixture f;
        f.world.beginFinger(QStringLiteral("ANN"));
        // Finger names are lowercased.
        QCOMPARE(f.world.fingerSession.get()->name, QStringLiteral("ann"));
        const QList<ServerEvent> batch {paged(QStringLiteral("x")), plain(QStringLiteral("Ann<br>Level 4<br>Offline.")),
                                        plain(QStringLiteral("second"))};
        // The paged event is skipped, and the first plain event, at index 1, answers: its name
        // line is dropped and the rest split into lines.
        QCOMPARE(claim(f.world, batch), std::optional<qsizetype>(1));
        const QStringList expected {QStringLiteral("Level 4"), QStringLiteral("Offline.")};
        QCOMPARE(f.world.fingerSession.get()->phase, FingerPhase::content(expected));
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void fingerLinesOfAReply_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");

        // Rows show the line rules: split at every br form and line-end character, trim each line,
        // drop empty lines, remove tags, decode entities, and drop the first line only when it
        // equals the name ignoring case.
        QTest::addRow("name line dropped in any case")
            << "BOB<br>  Level 5 elf\t<br/><br />Currently online." << "bob"
            << QStringList {"Level 5 elf", "Currently online."};
        QTest::addRow("name only dropped first")
            << "Level 5<br>bob" << "bob" << QStringList {"Level 5", "bob"};
        QTest::addRow("tags and entities")
            << "<b>Ann</b><br><i>Says &quot;hi&quot;</i>" << "bob" << QStringList {"Ann", "Says \"hi\""};
        QTest::addRow("line feeds too") << "Bob\n\n  Offline.  \n" << "Bob" << QStringList {"Offline."};
        QTest::addRow("CR LF line ends") << "Bob\r\nLevel 5\r\nOffline.\r\n" << "bob"
                                         << QStringList {"Level 5", "Offline."};
        QTest::addRow("lone CR, form feed, NEL and separators")
            << QString::fromUtf8("Bob\rLevel 5\fElf\u0085Human\u2028Dwarf\u2029Offline.") << "bob"
            << QStringList {"Level 5", "Elf", "Human", "Dwarf", "Offline."};
        QTest::addRow("empty") << "<br><br>" << "bob" << QStringList {};
    }

    void fingerLinesOfAReply()
    {
        QFETCH(QString, html);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QCOMPARE(fingerLines(html, name), lines);
    }

    void fingerPresenceVerdicts_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<FingerPresence>("verdict");

        // Verdict rules from the rows: an exact online line beats offline anywhere, an exact
        // offline line counts on any line, no-such-player counts only on the first line, and
        // matching is whole-line and case-sensitive.
        QTest::addRow("online") << QStringList {"Level 5", "Currently online."} << FingerPresence::online;
        QTest::addRow("offline on the third line")
            << QStringList {"Level 5", "Elf", "Offline."} << FingerPresence::offline;
        QTest::addRow("online wins over offline")
            << QStringList {"Offline.", "Currently online."} << FingerPresence::online;
        QTest::addRow("no such player") << QStringList {"No player by that name."} << FingerPresence::noSuchPlayer;
        QTest::addRow("no such player only first")
            << QStringList {"Hm", "No player by that name."} << FingerPresence::undetermined;
        QTest::addRow("whole lines only") << QStringList {"Offline. Back soon"} << FingerPresence::undetermined;
        QTest::addRow("case matters") << QStringList {"offline."} << FingerPresence::undetermined;
        QTest::addRow("no lines") << QStringList {} << FingerPresence::undetermined;
    }

    // The verdict on a whole reply with CR LF line ends, as some servers send them.
    void fingerVerdictOfACrLfReply()
    {
        QCOMPARE(fingerPresence(fingerLines(QStringLiteral("Bob\r\nLevel 5 elf\r\nOffline.\r\n"), "bob")),
                 FingerPresence::offline);
    }

    void fingerPresenceVerdicts()
    {
        QFETCH(QStringList, lines);
        QFETCH(FingerPresence, verdict);
        QCOMPARE(fingerPresence(lines), verdict);
    }

    void lookFailures_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("failure");
        // A failure phrase counts anywhere in the text once tags are removed, even when it is
        // wrapped in p or split by b.
        QTest::addRow("not here") << "<p>You do not see that here.</p>" << true;
        QTest::addRow("nothing special") << "  Hm. You see nothing special.\n" << true;
        QTest::addRow("split by a tag") << "You do not <b>see</b> that here." << true;
        QTest::addRow("a book") << "The book reads: Chapter one." << false;
    }

    void lookFailures()
    {
        QFETCH(QString, html);
        QFETCH(bool, failure);
        QCOMPARE(isLookFailure(html), failure);
    }
};

QTEST_GUILESS_MAIN(TestInfoSessions)
#include "TestInfoSessions.moc"
