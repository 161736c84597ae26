/*
 * Checks the container sheet that WorldState keeps as containerSession: how container frames open,
 * refresh and close it, and how take, put and open requests reach the wire together with a delayed
 * look into the container. Each test builds a fresh Fixture, where the FakeScheduler runs timed
 * work only when advance() is called and the send callback records every outgoing line in wire.
 * The local item and frame helpers build the frames. The data-driven cases check
 * containerclosing::closesSheet against the close seen through WorldState, and the last test
 * checks how listing text is told apart from the answer printed before it.
 */
#include "world/ContainerClosing.h"
#include "world/SheetText.h"
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QTest>

using namespace std::chrono_literals;

// Registers ContainerFrame with Qt's meta-type system so it can be a QTest data column in the
// _data functions below.
Q_DECLARE_METATYPE(ContainerFrame)

namespace {
// Puts the keyword in both of the first two fields. gettable defaults to true, so a flavour-only
// item must pass false.
ContainerItem item(const QString& keyword, bool gettable = true)
{
    return ContainerItem {keyword, keyword, gettable, 1};
}

// The info holds the keyword, the keyword prefixed with "a ", and the open flag.
ContainerFrame frame(const QString& keyword, bool open, const QList<ContainerItem>& items)
{
    return ContainerFrame {ContainerInfo {keyword, QStringLiteral("a ") + keyword, open}, items};
}
} // namespace

class TestContainerSheet final : public QObject {
    Q_OBJECT
private:
    // Members are built in declaration order, so scheduler and settings exist before world is
    // built from them.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        QStringList wire;

        Fixture()
        {
            // Appends each sent line in order, so tests can compare the exact sequence of
            // commands.
            world.setSendCommand([this](const QString& line) { wire.append(line); });
        }
    };

private Q_SLOTS:
    // The first frame opens a session with a non-null id and empty marks. Take and put mark their
    // keywords in inFlight and stowInFlight. A frame of another container then replaces the frame
    // and clears both marks but keeps the id, with exactly one write to observers.
    void framesOpenAndRefreshOneSheet()
    {
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("torch"))}));
        // Copied by value so the id can still be compared after the session is rewritten.
        const ContainerSession first = *f.world.containerSession.get();
        QVERIFY(!first.id.isNull());
        QVERIFY(first.inFlight.isEmpty() && first.stowInFlight.isEmpty());

        f.world.takeFromContainer(QStringLiteral("torch"));
        f.world.putInContainer(QStringLiteral("apple"));
        QCOMPARE(f.world.containerSession.get()->inFlight, QSet<QString> {QStringLiteral("torch")});
        QCOMPARE(f.world.containerSession.get()->stowInFlight, QSet<QString> {QStringLiteral("apple")});

        // Another container's frame: the same sheet shows it, without marks.
        int writes = 0;
        // Registered after the marks are set, so the count covers only the bag frame. The lambda
        // holds a reference to a local, hence the unobserve before returning.
        f.world.containerSession.observe(this, [&writes](const std::optional<ContainerSession>&) { ++writes; });
        const ContainerFrame bag = frame(QStringLiteral("bag"), true, {item(QStringLiteral("coin"))});
        f.world.applyContainerFrame(bag);
        QCOMPARE(writes, 1);
        // The expected session is the same id, the bag frame, and two empty mark sets.
        QCOMPARE(*f.world.containerSession.get(), (ContainerSession {first.id, bag, {}, {}}));
        f.world.containerSession.unobserve(this);
    }

    // A put sends its command and "inventory" at once. The look follows exactly 120 ms later:
    // nothing at 119 ms, the look at 120 ms.
    void commandsGoOnTheWireWithTheirLook()
    {
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("torch"))}));
        f.world.putInContainer(QStringLiteral("torch"));
        QCOMPARE(f.wire, (QStringList {QStringLiteral("put torch in chest"), QStringLiteral("inventory")}));
        f.scheduler.advance(119ms);
        QCOMPARE(f.wire.size(), 2);
        f.scheduler.advance(1ms);
        QCOMPARE(f.wire, (QStringList {QStringLiteral("put torch in chest"), QStringLiteral("inventory"),
                                       QStringLiteral("look in chest")}));

        f.wire.clear();
        // Each request schedules its own look, so two quick requests give two looks after the same
        // 120 ms, not one. A keyword with a space is sent as it stands.
        f.world.takeAllFromContainer();
        f.world.takeFromContainer(QStringLiteral("big sword"));
        f.scheduler.advance(120ms);
        QCOMPARE(f.wire, (QStringList {QStringLiteral("get all from chest"), QStringLiteral("get big sword from chest"),
                                       QStringLiteral("look in chest"), QStringLiteral("look in chest")}));
    }

    // On a closed container a put sends nothing and marks nothing, while open sends "open chest"
    // and a look 120 ms later.
    void aClosedContainerOpensButTakesNoPut()
    {
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), false, {}));
        f.world.putInContainer(QStringLiteral("torch"));
        QVERIFY(f.wire.isEmpty());
        QVERIFY(f.world.containerSession.get()->stowInFlight.isEmpty());
        f.world.openContainer();
        f.scheduler.advance(120ms);
        QCOMPARE(f.wire, (QStringList {QStringLiteral("open chest"), QStringLiteral("look in chest")}));
    }

    // With no session, none of the four requests sends a line or schedules a task.
    void nothingWithoutASheet()
    {
        Fixture f;
        f.world.openContainer();
        f.world.takeAllFromContainer();
        f.world.takeFromContainer(QStringLiteral("torch"));
        f.world.putInContainer(QStringLiteral("torch"));
        QVERIFY(f.wire.isEmpty());
        QCOMPARE(f.scheduler.pendingCount(), 0);

        // A look pending when the sheet closes sends nothing.
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {}));
        // This schedules a look. Clearing the session before the look fires drops it, so only the
        // open command reaches the wire.
        f.world.openContainer();
        f.world.containerSession = std::nullopt;
        f.scheduler.advance(1s);
        QCOMPARE(f.wire, QStringList {QStringLiteral("open chest")});
    }

    // With the sender cleared, take still marks the item, and the mark is still there after a
    // second of timed work.
    void withoutASenderTheMarksStillChange()
    {
        Fixture f;
        f.world.setSendCommand(nullptr);
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("torch"))}));
        f.world.takeFromContainer(QStringLiteral("torch"));
        f.scheduler.advance(1s);
        QCOMPARE(f.world.containerSession.get()->inFlight, QSet<QString> {QStringLiteral("torch")});
    }

    // The second frame leaves only a non-gettable statue, which counts as empty. The sheet closes
    // 280 ms later: it is present at 279 ms and gone at 280 ms.
    void anEmptiedContainerClosesItsSheet()
    {
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("torch"))}));
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("statue"), false)}));
        f.scheduler.advance(279ms);
        QVERIFY(f.world.containerSession->has_value());
        f.scheduler.advance(1ms);
        QCOMPARE(f.world.containerSession.get(), std::nullopt);
    }

    // An empty frame starts the 280 ms close. A frame with a takeable item arriving 100 ms later
    // cancels it, and the sheet is still open a second later.
    void theAutoCloseYieldsToNewItemsAndNewSheets()
    {
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("torch"))}));
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {}));
        f.scheduler.advance(100ms);
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("coin"))}));
        f.scheduler.advance(1s);
        QVERIFY(f.world.containerSession->has_value());

        // A replaced sheet is not closed by the task of the one before.
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {}));
        // Clearing the session here lets the bag frame open a new sheet. The chest's pending close
        // must not shut that one.
        f.world.containerSession = std::nullopt;
        f.world.applyContainerFrame(frame(QStringLiteral("bag"), true, {}));
        f.scheduler.advance(1s);
        QVERIFY(f.world.containerSession->has_value());
    }

    // Only a frame that empties the container the sheet shows closes it. A frame of
    // another container (the player looked into a box beside the chest, or the server
    // showed one unasked) is shown on the sheet, as it would open one without a sheet.
    void aFrameClosesTheSheetOnlyWhenItEmptiesItsContainer_data()
    {
        // Each row gives the frame that opened the sheet, the next frame, and whether that next
        // frame closes the sheet.
        QTest::addColumn<ContainerFrame>("before");
        QTest::addColumn<ContainerFrame>("after");
        QTest::addColumn<bool>("closes");
        const ContainerFrame chest = frame(QStringLiteral("chest"), true, {item(QStringLiteral("candle"))});
        const ContainerFrame emptyChest = frame(QStringLiteral("chest"), true, {});
        const ContainerFrame emptyBox = frame(QStringLiteral("box"), true, {});
        // A container holding only non-gettable items counts as emptied, as the next row also
        // shows.
        QTest::addRow("the chest emptied") << chest << emptyChest << true;
        QTest::addRow("the chest left with flavour only")
            << chest << frame(QStringLiteral("chest"), true, {item(QStringLiteral("cloth"), false)}) << true;
        // Keywords match ignoring case, in either direction, as this row and the next show.
        QTest::addRow("the chest, keyword capitalised, emptied")
            << chest << frame(QStringLiteral("Chest"), true, {}) << true;
        QTest::addRow("the chest, keyword in capitals, emptied")
            << frame(QStringLiteral("CHEST"), true, {item(QStringLiteral("candle"))}) << emptyChest << true;
        // A closed frame is not an emptying, so the sheet stays.
        QTest::addRow("the chest closed") << chest << frame(QStringLiteral("chest"), false, {}) << false;
        QTest::addRow("another container, empty") << chest << emptyBox << false;
        QTest::addRow("another container with flavour only")
            << chest << frame(QStringLiteral("box"), true, {item(QStringLiteral("dust"), false)}) << false;
        QTest::addRow("another container with things to take")
            << chest << frame(QStringLiteral("box"), true, {item(QStringLiteral("ring"))}) << false;
        QTest::addRow("another container, closed") << chest << frame(QStringLiteral("box"), false, {}) << false;
        // The keyword must match whole: "chest2" does not match "chest".
        QTest::addRow("another container, keyword containing the chest's")
            << chest << frame(QStringLiteral("chest2"), true, {}) << false;
        // The sheet shows a box, so an empty chest is another container and does not close it.
        QTest::addRow("the chest from another container")
            << frame(QStringLiteral("box"), true, {item(QStringLiteral("ring"))}) << emptyChest << false;
    }

    // Runs the pure rule first, then the same frames through WorldState. The new frame shows at
    // once in every case. After a second the session is either gone or still has the same id and
    // the new frame.
    void aFrameClosesTheSheetOnlyWhenItEmptiesItsContainer()
    {
        QFETCH(ContainerFrame, before);
        QFETCH(ContainerFrame, after);
        QFETCH(bool, closes);
        // The sheet hands the keys back by the same rule.
        QCOMPARE(containerclosing::closesSheet(before, after), closes);
        Fixture f;
        f.world.applyContainerFrame(before);
        const QUuid id = f.world.containerSession.get()->id;
        f.world.applyContainerFrame(after);
        // The frame is shown right away even when it closes the sheet, because the close runs only
        // after the delay.
        QCOMPARE(f.world.containerSession.get()->frame, after);
        f.scheduler.advance(1s);
        if (closes) {
            QCOMPARE(f.world.containerSession.get(), std::nullopt);
            return;
        }
        QVERIFY(f.world.containerSession->has_value());
        QCOMPARE(f.world.containerSession.get()->id, id);
        QCOMPARE(f.world.containerSession.get()->frame, after);
    }

    // The player looks into the box while the chest's sheet is open, as the server
    // answers it: the echo, the box's frame, its listing and the prompt. The sheet shows
    // the box and stays, also when the chest was emptied a moment before and its close
    // was on its way.
    void theBoxLookedIntoShowsOnTheChestsSheet_data()
    {
        QTest::addColumn<bool>("chestEmptiedFirst");
        QTest::addRow("the chest holding a candle") << false;
        QTest::addRow("the chest just emptied") << true;
    }

    // In the emptied case a close is 100 ms into its 280 ms delay when the box frame arrives.
    // Because the session still exists a second later with the same id, the box frame has
    // cancelled that close.
    void theBoxLookedIntoShowsOnTheChestsSheet()
    {
        QFETCH(bool, chestEmptiedFirst);
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("candle"))}));
        const QUuid id = f.world.containerSession.get()->id;
        if (chestEmptiedFirst) {
            f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {}));
            f.scheduler.advance(100ms);
        }
        // Records the command first, so the echo in the batch below matches a command the client
        // sent.
        f.world.noteSentCommand(QStringLiteral("look in box"));
        const ContainerFrame box = frame(QStringLiteral("box"), true, {});
        // The batch follows the server's answer in order: the echo, the box's frame, its text, and
        // the prompt.
        f.world.handle({EchoEvent {QStringLiteral("look in box")}, ContainerEvent {box},
                        PlainTextEvent {QStringLiteral("A small box holds nothing.")}, PromptEvent {50, 50, 50, 50, 20, 20}});
        QCOMPARE(f.world.containerSession.get()->frame, box);
        f.scheduler.advance(1s);
        QVERIFY(f.world.containerSession->has_value());
        QCOMPARE(f.world.containerSession.get()->id, id);
        QCOMPARE(f.world.containerSession.get()->frame, box);
    }

    void neverClosesWithoutHavingHeldATakeableItem_data()
    {
        QTest::addColumn<bool>("firstTakeable");
        QTest::addColumn<bool>("secondOpen");
        QTest::addRow("never takeable") << false << true;
        QTest::addRow("closed") << true << false;
    }

    // If the first frame held no takeable item, or the second frame is closed, the sheet never
    // auto-closes.
    void neverClosesWithoutHavingHeldATakeableItem()
    {
        QFETCH(bool, firstTakeable);
        QFETCH(bool, secondOpen);
        Fixture f;
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), true, {item(QStringLiteral("torch"), firstTakeable)}));
        f.world.applyContainerFrame(frame(QStringLiteral("chest"), secondOpen, {}));
        f.scheduler.advance(1s);
        QVERIFY(f.world.containerSession->has_value());
    }

    void listingTexts_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("listing");
        QTest::addColumn<QString>("answer");
        QTest::addRow("here") << "<b>a chest</b> (here):<br>a torch" << true << "";
        QTest::addRow("carried") << "a bag (carried):" << true << "";
        QTest::addRow("worn") << "a pouch (worn):" << true << "";
        QTest::addRow("closed") << "It is closed." << true << "";
        QTest::addRow("case matters") << "it is closed." << false << "it is closed.";
        QTest::addRow("other") << "You open the chest." << false << "You open the chest.";
        QTest::addRow("a take's answer, then the listing")
            << "You take a copper coin from the offering chest.<br><b>an offering chest</b> (here):<br>a torch"
            << true << "You take a copper coin from the offering chest.";
        QTest::addRow("a refusal, blank lines, then the listing")
            << "The priest smiles: you keep your key.<br><BR/>\nan offering chest (here):<br>a torch" << true
            << "The priest smiles: you keep your key.";
        QTest::addRow("an answer of several lines")
            << "You take a torch.<br>It flickers.<br>a chest (here):" << true << "You take a torch.<br>It flickers.";
        QTest::addRow("only breaks before the listing") << "<br><br>a chest (here):<br>a torch" << true << "";
        QTest::addRow("closed, after an answer")
            << "You cannot reach inside.<br>It is closed." << true << "You cannot reach inside.";
    }

    // isContainerListingText is true when the text contains a "(here):", "(carried):" or "(worn):"
    // heading, or the exact, case-sensitive "It is closed.". textBeforeContainerListing returns
    // the answer before the listing without the breaks in between. It returns the whole text when
    // there is no listing, and an empty string when the listing starts the text.
    void listingTexts()
    {
        QFETCH(QString, html);
        QFETCH(bool, listing);
        QFETCH(QString, answer);
        QCOMPARE(isContainerListingText(html), listing);
        QCOMPARE(textBeforeContainerListing(html), answer);
    }
};

// Runs every private slot with a QCoreApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestContainerSheet)
#include "TestContainerSheet.moc"
