#include "ui/sheets/ObjectSheetPresenter.h"

#include "ReadingSamples.h"
#include "SheetBench.h"
#include "SheetTestSupport.h"
#include "ui/kit/MotionPreference.h"
#include "ui/sheets/ContainerSheet.h"
#include "ui/sheets/ExamineSheet.h"
#include "ui/sheets/ReadingPage.h"
#include "ui/sheets/ReadingSheet.h"
#include "ui/sheets/RichTextView.h"
#include "world/CommandProcessor.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using sheettest::centreOfLink;

namespace {

// The game layout's wiring: commands of the sheets go through the processor to the
// connection; the world model's own commands are recorded by the bench.
struct PresenterBench {
    SheetBench bench;
    RecordingTransport connection;
    CommandProcessor processor {&connection, &bench.world, nullptr};
    ObjectSheetPresenter* presenter = nullptr;

    PresenterBench()
    {
        presenter = new ObjectSheetPresenter(bench.world, *bench.host,
                                             ObjectSheetPresenter::Commands::sendingThrough(&processor),
                                             bench.environment(), bench.host);
    }

    void reply(const QString& html) { bench.world.handle({ServerEvent(PlainTextEvent {html})}); }
    void clickDone(const QString& identifier)
    {
        auto* done = bench.screen->findChild<QAbstractButton*>(identifier);
        QVERIFY2(done, qPrintable(identifier));
        QTest::mouseClick(done, Qt::LeftButton);
    }
};

// What a screen reader reads of a dialog as the focus goes into it: the dialog's name and
// the texts of the labels on show in it that label nothing.
QStringList dialogText(QAccessibleInterface* node)
{
    QStringList texts;
    if (!node || node->state().invisible)
        return texts;
    if (node->role() == QAccessible::StaticText && node->relations().isEmpty())
        texts << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        texts << dialogText(node->child(i));
    return texts;
}

} // namespace

class TestObjectSheetPresenter final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // A reading opens in its loading state, takes the answer in place, turns to a chapter
    // in the same sheet (the command continues the reading) and ends when closed.
    void aReadingFromCommandToClose()
    {
        PresenterBench p;
        p.processor.send("read annals");
        ReadingSheet* sheet = p.presenter->readingSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->cardView(), readingrules::CardView::loading);
        const QUuid id = p.bench.world.readingSession.get()->id;

        p.reply(readingsamples::kContents);
        QCOMPARE(p.presenter->readingSheet(), sheet);
        QCOMPARE(sheet->cardView(), readingrules::CardView::page);

        auto rows = sheet->findChildren<ReadingCommandRow*>("reading_command");
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(p.connection.sent, QStringList({"read annals", "read chapter 2"}));
        QCOMPARE(p.presenter->readingSheet(), sheet);
        QCOMPARE(p.bench.world.readingSession.get()->id, id);
        QCOMPARE(sheet->cardView(), readingrules::CardView::loading);
        QCOMPARE(p.bench.host->count(), 1);

        p.clickDone("reading_done");
        QCOMPARE(p.bench.host->count(), 0);
        QVERIFY(!p.bench.world.readingSession->has_value());
        QVERIFY(!p.bench.world.readExpiryTask().isValid());
        // Nothing pending comes back: no expiry, and a late answer is no reading's.
        p.bench.scheduler.advance(WorldState::kInfoSessionTimeout + 1s);
        p.reply("Chapter two. The snow fell for a year.");
        QVERIFY(!p.bench.world.readingSession->has_value());
        QCOMPARE(p.bench.host->count(), 0);
    }

    // Another command from the reading closes the sheet before it is sent; whatever the
    // command opens comes up as its own sheet.
    void aCommandThatLeavesTheReading()
    {
        PresenterBench p;
        p.processor.send("read annals");
        p.reply("<pre>&gt; examine ledger   Look at the ledger</pre>\nChapter 1");
        p.presenter->readingSheet()->runCommand("examine ledger");
        QVERIFY(!p.bench.world.readingSession->has_value());
        QVERIFY(!p.presenter->readingSheet());
        QVERIFY(p.presenter->examineSheet());
        QCOMPARE(p.bench.host->count(), 1);
        QCOMPARE(p.connection.sent, QStringList({"read annals", "examine ledger"}));
    }

    void aNewReadingReplacesTheSheet()
    {
        PresenterBench p;
        p.processor.send("read sign");
        ReadingSheet* first = p.presenter->readingSheet();
        p.processor.send("read book");
        SheetBench::flush();
        ReadingSheet* second = p.presenter->readingSheet();
        QVERIFY(second && second != first);
        QCOMPARE(p.bench.host->count(), 1);
        // Closing the first sheet did not end the second reading.
        QVERIFY(p.bench.world.readingSession->has_value());
        QCOMPARE(second->session().title, p.bench.world.readingSession.get()->title);
    }

    void anExamineFollowsItsLink()
    {
        PresenterBench p;
        p.processor.send("examine fountain");
        ExamineSheet* sheet = p.presenter->examineSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->body(), ExamineRules::Body::loading);
        p.reply("Coins glint under the water. <a cmd=\"drink fountain\">Drink from it</a>.");
        QCOMPARE(p.presenter->examineSheet(), sheet);
        auto* text = sheet->findChild<RichTextView*>("examine_content");
        QVERIFY(text);
        QTest::mouseClick(text, Qt::LeftButton, {}, centreOfLink(*text, 0));
        QCOMPARE(p.connection.sent, QStringList({"examine fountain", "drink fountain"}));
        QCOMPARE(p.bench.host->count(), 0);
        QVERIFY(!p.bench.world.examineSession->has_value());
    }

    void anUnansweredExamineShowsTheError()
    {
        PresenterBench p;
        p.processor.send("examine statue");
        ExamineSheet* sheet = p.presenter->examineSheet();
        p.bench.scheduler.advance(WorldState::kInfoSessionTimeout);
        QCOMPARE(p.presenter->examineSheet(), sheet);
        QCOMPARE(sheet->body(), ExamineRules::Body::error);
        QVERIFY(sheet->findChild<QWidget*>("examine_error"));
    }

    // A sheet closed while its reply is awaited leaves nothing behind: the expiry never
    // fires, and the answer is no longer the sheet's.
    void anExamineClosedWhileLoading()
    {
        PresenterBench p;
        p.processor.send("examine statue");
        QTest::keyClick(p.bench.screen->findChild<QAbstractButton*>("examine_done"), Qt::Key_Escape);
        QCOMPARE(p.bench.host->count(), 0);
        QVERIFY(!p.bench.world.examineSession->has_value());
        QVERIFY(!p.bench.world.examineExpiryTask().isValid());
        p.bench.scheduler.advance(WorldState::kInfoSessionTimeout + 1s);
        p.reply("A statue of a weeping knight.");
        QVERIFY(!p.bench.world.examineSession->has_value());
        QCOMPARE(p.bench.host->count(), 0);
    }

    // The world model ending a session closes its sheet; one sheet kind does not close another.
    void theModelClosesSheets()
    {
        PresenterBench p;
        p.bench.world.applyContainerFrame(ContainerFrame {ContainerInfo {"chest", "an oak chest", true}, {}});
        p.processor.send("read plaque");
        QCOMPARE(p.bench.host->count(), 2);
        p.processor.send("examine plaque");
        SheetBench::flush();
        QVERIFY(!p.presenter->readingSheet());
        QVERIFY(p.presenter->examineSheet());
        QVERIFY(p.presenter->containerSheet());
        QCOMPARE(p.bench.host->count(), 2);
        QVERIFY(p.bench.snapshot("sheets_presenter", "container_under_examine"));

        p.bench.world.containerSession = std::nullopt;
        QVERIFY(!p.presenter->containerSheet());
        QCOMPARE(p.bench.host->count(), 1);
        QVERIFY(p.bench.world.examineSession->has_value());
    }

    // Closing the container ends its session; the re-look still pending then sends nothing.
    void aContainerClosedByThePlayer()
    {
        PresenterBench p;
        p.bench.world.applyContainerFrame(
            ContainerFrame {ContainerInfo {"chest", "an oak chest", true}, {ContainerItem {"ring", "a ring", true, 1}}});
        const QUuid id = p.bench.world.containerSession.get()->id;
        QTest::mouseClick(p.bench.screen->findChild<QAbstractButton*>("container_take_ring"), Qt::LeftButton);
        QCOMPARE(p.bench.sent, QStringList({"get ring from chest"}));
        // A refresh keeps the same sheet.
        ContainerSheet* sheet = p.presenter->containerSheet();
        p.bench.world.applyContainerFrame(
            ContainerFrame {ContainerInfo {"chest", "an oak chest", true}, {ContainerItem {"ring", "a ring", true, 1}}});
        QCOMPARE(p.presenter->containerSheet(), sheet);
        QCOMPARE(p.bench.world.containerSession.get()->id, id);

        p.clickDone("container_done");
        QVERIFY(!p.bench.world.containerSession->has_value());
        p.bench.scheduler.advance(1s);
        QCOMPARE(p.bench.sent, QStringList({"get ring from chest"}));

        // The next container is a new session and a new sheet.
        p.bench.world.applyContainerFrame(ContainerFrame {ContainerInfo {"crate", "a crate", false}, {}});
        QVERIFY(p.presenter->containerSheet());
        QVERIFY(p.bench.world.containerSession.get()->id != id);
    }

    // Each object sheet is a dialog named by what it shows, and says its words as it
    // opens: the examine's description once it arrives, the reading's text, the
    // container's rows; a take on the way says nothing, the card turning empty does.
    void objectSheetsSayWhatTheyShow()
    {
        PresenterBench p;
        QSignalSpy said(p.bench.host, &SheetHost::sheetAnnounced);
        const auto dialogName = [&p] { return p.bench.host->topSheet()->accessibleName(); };

        p.processor.send("examine fountain");
        const QString title = p.presenter->examineSheet()->session().title;
        QVERIFY(!title.isEmpty());
        QCOMPARE(dialogName(), title);
        QCOMPARE(said.takeLast().at(0).toString(), ExamineRules::loadingText());
        p.reply("Coins glint under the <b>water</b>.");
        QCOMPARE(dialogName(), title);
        QCOMPARE(said.takeLast().at(0).toString(), "Coins glint under the water.");
        QCOMPARE(p.bench.host->topSheet()->spokenTitleAndText(), title + ". Coins glint under the water.");
        p.bench.host->dismissAll();

        p.processor.send("read annals");
        p.reply(readingsamples::kContents);
        QCOMPARE(dialogName(), p.presenter->readingSheet()->session().title);
        QVERIFY(said.takeLast().at(0).toString().startsWith(p.presenter->readingSheet()->spokenText().left(20)));
        QVERIFY(!p.presenter->readingSheet()->spokenText().contains(QLatin1Char('<')));
        p.bench.host->dismissAll();
        said.clear();

        p.bench.world.applyContainerFrame(
            ContainerFrame {ContainerInfo {"chest", "an oak chest", true}, {ContainerItem {"ring", "a ring", true, 1}}});
        QCOMPARE(dialogName(), "Inside an oak chest");
        QCOMPARE(said.takeLast().at(0).toString(), "a ring, takeable.");
        QTest::mouseClick(p.bench.screen->findChild<QAbstractButton*>("container_take_ring"), Qt::LeftButton);
        QCOMPARE(said.count(), 0);
        // Emptied, the card closes by itself in a moment: its words follow what it shows,
        // but a card about to go is not said (the take's line and the field are).
        p.bench.world.applyContainerFrame(ContainerFrame {ContainerInfo {"chest", "an oak chest", true}, {}});
        QCOMPARE(said.count(), 0);
        QCOMPARE(p.bench.host->topSheet()->spokenText(), "An oak chest holds nothing of note.");
    }

    // The chest's sheet left open through a take and the looks after it: its words always
    // follow what it shows (the spinner, then the new count) without being said on the
    // way; the client's own look says nothing, and each look the player types is answered
    // with the words once, though the chest did not change.
    void theChestSaysWhatItShowsThroughATake()
    {
        PresenterBench p;
        p.bench.world.setSendCommand(p.processor.playerSender());
        QSignalSpy said(p.bench.host, &SheetHost::sheetAnnounced);
        const ServerEvent ready = PromptEvent {};
        const auto coins = [](qint64 count) {
            return ContainerEvent {ContainerFrame {ContainerInfo {"chest", "an offering chest", true},
                                                   {ContainerItem {"coin", "a copper coin", true, count}}}};
        };
        const auto look = [&p, &ready](const QList<ServerEvent>& answer) {
            p.processor.send("look in chest");
            p.bench.world.handle({EchoEvent {"look in chest"}});
            p.bench.world.handle(answer);
            p.bench.world.handle({ready});
        };
        const auto words = [&p] { return p.bench.host->topSheet()->spokenText(); };
        const auto saidOnce = [&said](const QString& text) {
            const bool once = said.count() == 1 && said.constFirst().at(0).toString().contains(text);
            said.clear();
            return once;
        };

        look({coins(39)});
        QVERIFY(saidOnce("a copper coin ×39, takeable"));

        // What is not said at once is given for an announcement still waiting to go.
        QSignalSpy retold(p.bench.host, &SheetHost::sheetRetold);
        QTest::mouseClick(p.bench.screen->findChild<QAbstractButton*>("container_take_coin"), Qt::LeftButton);
        QCOMPARE(words(), "a copper coin ×39, taking.");
        QVERIFY(!retold.isEmpty() && retold.last().at(0).toString().endsWith(words()));
        p.bench.world.handle({PlainTextEvent {"You take a copper coin from the offering chest."}, coins(38)});
        p.bench.world.handle({ready});
        QCOMPARE(words(), "a copper coin ×38, takeable.");
        QVERIFY(retold.last().at(0).toString().endsWith(words()));
        QCOMPARE(said.count(), 0);
        p.bench.scheduler.advance(WorldState::kContainerRelookDelay);
        QCOMPARE(p.connection.sent.constLast(), "look in chest");
        p.bench.world.handle({EchoEvent {"look in chest"}});
        p.bench.world.handle({coins(38)});
        p.bench.world.handle({ready});
        QCOMPARE(said.count(), 0);

        const QUuid id = p.bench.world.containerSession.get()->id;
        look({coins(38)});
        QVERIFY(saidOnce("a copper coin ×38, takeable"));
        look({coins(38)});
        QVERIFY(saidOnce("a copper coin ×38, takeable"));
        look({coins(37)});
        QVERIFY(saidOnce("a copper coin ×37, takeable"));
        QCOMPARE(p.bench.world.containerSession.get()->id, id);
        QCOMPARE(p.bench.host->count(), 1);
    }

    // Put something in, a candle put from the picker, then a look the player types: the
    // answer turns the sheet back to what the chest holds, shown and said once.
    void aTypedLookAfterAPutShowsTheContents()
    {
        PresenterBench p;
        WorldState& world = p.bench.world;
        world.setSendCommand(p.processor.playerSender());
        const InventoryItem candle {"a beeswax candle", "obj", 1, QStringLiteral("beeswax"), QStringLiteral("light"), {}};
        world.characterInventory = CharacterInventory {{candle}};
        const ServerEvent ready = PromptEvent {};
        const auto candles = [](qint64 count) {
            return ContainerEvent {ContainerFrame {ContainerInfo {"chest", "an offering chest", true},
                                                   {ContainerItem {"candle", "a beeswax candle", true, count}}}};
        };
        const auto look = [&p, &world, &ready](const ServerEvent& frame) {
            p.processor.send("look in chest");
            world.handle({EchoEvent {"look in chest"}});
            world.handle({frame});
            world.handle({ready});
        };
        look(candles(3));
        ContainerSheet* sheet = p.presenter->containerSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->findChild<QAbstractButton*>("container_stow"), Qt::LeftButton);
        QVERIFY(sheet->stowPicker());
        QTest::mouseClick(sheet->findChild<QAbstractButton*>("container_stow_item_beeswax"), Qt::LeftButton);
        QCOMPARE(p.connection.sent, QStringList({"look in chest", "put beeswax in chest", "inventory"}));
        world.handle({PlainTextEvent {"You put a beeswax candle back in the offering chest."}, candles(4),
                      InventoryEvent {CharacterInventory {}}});
        world.handle({ready});
        p.bench.scheduler.advance(WorldState::kContainerRelookDelay);
        world.handle({EchoEvent {"look in chest"}});
        world.handle({candles(4)});
        world.handle({ready});
        // The client's own answers leave the picker as the player left it.
        QVERIFY(sheet->stowPicker());

        QSignalSpy said(p.bench.host, &SheetHost::sheetAnnounced);
        look(candles(4));
        SheetBench::flush();
        QVERIFY(!sheet->stowPicker());
        QVERIFY(sheet->findChild<QWidget*>("container_title")->isVisible());
        QVERIFY(!sheet->findChild<QWidget*>("container_stow_back")->isVisible());
        QWidget* take = sheet->findChild<QWidget*>("container_take_candle");
        QVERIFY(take && take->isVisible());
        QCOMPARE(said.count(), 1);
        QVERIFY(said.constFirst().at(0).toString().contains("a beeswax candle ×4, takeable"));
        const QRect card(p.bench.host->topSheet()->mapTo(p.bench.screen, QPoint()), p.bench.host->topSheet()->size());
        QVERIFY(card.contains(QRect(take->mapTo(p.bench.screen, QPoint()), take->size())));
        QVERIFY_ACCESSIBLE(p.bench.screen);
        QVERIFY(p.bench.snapshot("sheets_container", "typed_look_after_a_put"));
    }

    // With the focus in an object sheet, a screen reader reads the dialog's labels as the
    // focus goes in, and the sheet says its words too: the words are in no such label, or
    // they are heard twice (the notice board was).
    void aFocusedSheetSaysItsWordsOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("words");
        QTest::newRow("notice board") << "read board"
                                      << "The village notice board:<br><br>Lost: one grey cat, answers to "
                                         "Pudding.<br>Ask at the inn.<br><br>The bank is open from dawn till dusk."
                                      << "Lost: one grey cat, answers to Pudding.";
        QTest::newRow("examine") << "examine fountain" << "Coins glint under the <b>water</b> of the fountain."
                                 << "Coins glint under the water of the fountain.";
    }

    void aFocusedSheetSaysItsWordsOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, words);
        PresenterBench p;
        QApplication::setActiveWindow(p.bench.screen);
        QSignalSpy said(p.bench.host, &SheetHost::sheetAnnounced);
        p.processor.send(command);
        p.reply(answer);
        Sheet* sheet = p.bench.host->topSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!said.isEmpty());
        const QString spoken = said.last().at(0).toString();
        QVERIFY2(spoken.contains(words), qPrintable(spoken));
        for (const QString& label : dialogText(QAccessible::queryAccessibleInterface(sheet))) {
            const QString text = label.simplified();
            // Shorter ones a screen reader passes over.
            if (text.split(QLatin1Char(' ')).size() >= 3)
                QVERIFY2(!spoken.contains(text), qPrintable(text));
        }
    }

    // Tearing the layout down is not the player closing a sheet: the session stays, and a
    // presenter on the next layout shows it again at once.
    void aNewLayoutShowsWhatIsOpen()
    {
        PresenterBench p;
        p.processor.send("read annals");
        delete p.bench.host;
        p.bench.host = nullptr;
        QVERIFY(p.bench.world.readingSession->has_value());

        p.bench.host = new SheetHost(p.bench.screen, p.bench.scheduler);
        ObjectSheetPresenter again(p.bench.world, *p.bench.host, ObjectSheetPresenter::Commands::sendingThrough(&p.processor),
                                   p.bench.environment());
        QVERIFY(again.readingSheet());
        QCOMPARE(p.bench.host->count(), 1);
    }
};

QTEST_MAIN(TestObjectSheetPresenter)
#include "TestObjectSheetPresenter.moc"
