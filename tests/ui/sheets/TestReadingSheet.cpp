/*
 * Drives ReadingSheet presented on a SheetBench host through ReadingBench, which records each
 * command together with whether the sheet was still presented when it arrived. The tests cover
 * which card each session phase shows, the parchment look of structured blocks, command rows on
 * the plain page, and the rule that "read" commands keep the sheet while others close it first and
 * are sent once. They also cover closing by Done or Escape and replacing the session in place.
 * Widgets are found by object name, and snapshots are written per data row.
 */
#include "ui/sheets/ReadingSheet.h"

#include "ReadingSamples.h"
#include "SheetBench.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/sheets/FittedLine.h"
#include "ui/sheets/PreformattedView.h"
#include "ui/sheets/ReadingPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

using readingrules::CardView;

namespace {

ReadingSession reading(SessionPhase phase, const QString& title = QStringLiteral("The Annals of Karnhold"))
{
    // Each call gets a fresh QUuid, so no two sessions built here share an identifier.
    return ReadingSession {QUuid::createUuid(), title, std::move(phase)};
}

// A reading sheet on a host, its commands recorded together with whether the sheet was
// still open when each arrived.
struct ReadingBench {
    SheetBench bench;
    QStringList commands;
    // Indexed like commands: entry i tells whether the sheet was presented when command i arrived.
    QList<bool> openWhenSent;
    ReadingSheet* sheet = nullptr;
    Sheet* card = nullptr;

    explicit ReadingBench(SessionPhase phase, const QString& title = QStringLiteral("The Annals of Karnhold"))
    {
        // The callback reads host->count() when each command arrives, so an entry is false when
        // the sheet was dismissed before the command was delivered.
        sheet = new ReadingSheet(reading(std::move(phase), title), [this](const QString& command) {
            commands << command;
            openWhenSent << (bench.host->count() > 0);
        }, nullptr, bench.scheduler);
        // present() returns the card that holds the sheet; tests read its detent from it.
        card = bench.host->present(sheet, ReadingSheet::sheetOptions());
    }

    template <typename T = QWidget>
    QList<T*> all(const QString& identifier) const
    {
        // Searches the whole screen, not just the sheet, so a count of 1 also proves no second
        // copy exists elsewhere.
        return bench.screen->findChildren<T*>(identifier);
    }
};

} // namespace

class TestReadingSheet final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        // Runs once before any sheet is built, alongside the font setup.
        MotionPreference::instance().setChoice(true);
    }

    // For each phase, the identifier must occur exactly once on the screen. Rows marked large
    // first tap the detent, so the card is checked and captured at its large size.
    void phasesShowTheirCards_data()
    {
        QTest::addColumn<SessionPhase>("phase");
        QTest::addColumn<CardView>("view");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("large");
        QTest::addRow("loading") << SessionPhase::loading() << CardView::loading << "reading_loading" << false;
        QTest::addRow("error") << SessionPhase::error() << CardView::error << "reading_error" << false;
        QTest::addRow("blank") << SessionPhase::content("<div class=\"cy\"></div>{cr} {/}") << CardView::blank
                               << "reading_empty" << false;
        QTest::addRow("sign") << SessionPhase::content(readingsamples::kSign) << CardView::native
                              << "reading_native_body" << false;
        QTest::addRow("notice") << SessionPhase::content(readingsamples::kNotice) << CardView::native
                                << "reading_native_body" << true;
        QTest::addRow("book") << SessionPhase::content(readingsamples::kContents) << CardView::page
                              << "reading_page_area" << true;
    }
    void phasesShowTheirCards()
    {
        QFETCH(SessionPhase, phase);
        QFETCH(CardView, view);
        QFETCH(QString, identifier);
        QFETCH(bool, large);
        ReadingBench reader(phase);
        auto* detent = reader.sheet->findChild<QAbstractButton*>("reading_detent");
        QVERIFY(detent->isVisibleTo(reader.sheet));
        if (large) {
            QTest::mouseClick(detent, Qt::LeftButton);
            // After the tap the card sits at Large, and the detent button's accessible name turns
            // to "Collapse".
            QCOMPARE(reader.card->detent(), SheetDetent::Large);
            QCOMPARE(detent->accessibleName(), "Collapse");
        }
        QCOMPARE(reader.sheet->cardView(), view);
        QCOMPARE(reader.all(identifier).size(), 1);
        QCOMPARE(reader.sheet->findChild<FittedLine*>("reading_title")->text(), "The Annals of Karnhold");
        QVERIFY(reader.sheet->findChild<QAbstractButton*>("reading_done"));
        // Every phase, even loading and error, is expected to offer two detents.
        QVERIFY(reader.card->hasTwoDetents());
        QVERIFY_ACCESSIBLE(reader.bench.screen);
        // Each snapshot is named after the data tag.
        QVERIFY(reader.bench.snapshot("sheets_reading", QTest::currentDataTag()));
    }

    // Structured blocks take the parchment look; the prose around them is plain serif text
    // that cannot be selected.
    void nativeLayoutDrawsBlocksOnParchment()
    {
        // The notice sample is expected to give exactly two structured blocks and two prose runs.
        ReadingBench reader(SessionPhase::content(readingsamples::kNotice));
        const QList<PreformattedView*> blocks = reader.sheet->findChildren<PreformattedView*>();
        QCOMPARE(blocks.size(), 2);
        for (const PreformattedView* block : blocks)
            QCOMPARE(block->documentPalette(), PreformattedPalette::parchment());
        const QList<QLabel*> prose = reader.sheet->findChildren<QLabel*>("markup_prose");
        QCOMPARE(prose.size(), 2);
        QCOMPARE(prose[0]->text(), "By order of the Warden, these are the ferry's terms.");
        QVERIFY(!(prose[0]->textInteractionFlags() & Qt::TextSelectableByMouse));
        // PlainText means any markup left in the prose is shown literally rather than interpreted.
        QCOMPARE(prose[0]->textFormat(), Qt::PlainText);
    }

    void pageLinesOfferTheirCommands()
    {
        ReadingBench reader(SessionPhase::content(readingsamples::kContents));
        QStringList commands;
        // One ReadingCommandRow per page line with a command, in line order. The list matches what
        // readingrules::lineCommand finds in the same text.
        for (const ReadingCommandRow* row : reader.sheet->findChildren<ReadingCommandRow*>("reading_command"))
            commands << row->command();
        QCOMPARE(commands, QStringList({"read chapter 1", "read chapter 2", "read chapter 3", "read chapter 1"}));
        const QList<QLabel*> body = reader.sheet->findChildren<QLabel*>("reading_body");
        QVERIFY(!body.isEmpty());
        QCOMPARE(body[0]->text(), "THE ANNALS OF KARNHOLD");
        // An exact match, so mouse selection is allowed and no other interaction is.
        QCOMPARE(body[0]->textInteractionFlags(), Qt::TextSelectableByMouse);
        // The empty line keeps its height as one space.
        QCOMPARE(body[1]->text(), " ");
        QCOMPARE(body[1]->sizeHint().height(), body[0]->sizeHint().height());
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel* label : body)
                all << label->text();
            return all;
        }();
        QVERIFY(texts.contains("Kept by the archivist"));
    }

    // A chapter keeps the sheet and is sent; any other command closes it, then is sent
    // once, however often it is tapped before the sheet has gone.
    void readKeepsTheSheetOthersCloseFirst()
    {
        ReadingBench reader(SessionPhase::content(readingsamples::kContents));
        auto rows = reader.sheet->findChildren<ReadingCommandRow*>("reading_command");
        // rows[1] is "read chapter 2". It is sent while the sheet is still presented, and the host
        // keeps one sheet.
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(reader.commands, QStringList({"read chapter 2"}));
        QCOMPARE(reader.bench.host->count(), 1);

        reader.sheet->runCommand("look");
        reader.sheet->runCommand("look");
        // After "look" is run twice, rows[2] ("read chapter 3") is tapped. Only one "look"
        // arrives, after the sheet has gone, and the chapter is never sent.
        QTest::mouseClick(rows[2], Qt::LeftButton);
        QCOMPARE(reader.commands, QStringList({"read chapter 2", "look"}));
        QCOMPARE(reader.openWhenSent, QList<bool>({true, false}));
        QCOMPARE(reader.bench.host->count(), 0);
    }

    void commandsOfAStructuredBlockNeverClose()
    {
        ReadingBench reader(SessionPhase::content(readingsamples::kNotice));
        // Structured blocks use their own button rows, under the pre_command_row name.
        const QList<QAbstractButton*> rows = reader.sheet->findChildren<QAbstractButton*>("pre_command_row");
        QCOMPARE(rows.size(), 2);
        QTest::mouseClick(rows[0], Qt::LeftButton);
        QTest::keyClick(rows[1], Qt::Key_Return);
        // Neither command is a "read", yet both are sent and the host keeps the sheet.
        QCOMPARE(reader.commands, QStringList({"ring bell", "pay ferryman"}));
        QCOMPARE(reader.bench.host->count(), 1);
    }

    void doneAndEscapeClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addRow("done") << false;
        QTest::addRow("escape") << true;
    }
    void doneAndEscapeClose()
    {
        QFETCH(bool, escape);
        ReadingBench reader(SessionPhase::loading());
        auto* done = reader.sheet->findChild<QAbstractButton*>("reading_done");
        // Escape is sent to the Done button itself, and the sheet is still expected to close.
        if (escape)
            QTest::keyClick(done, Qt::Key_Escape);
        else
            QTest::mouseClick(done, Qt::LeftButton);
        QCOMPARE(reader.bench.host->count(), 0);
        // Closing either way sends no command.
        QVERIFY(reader.commands.isEmpty());
    }

    // A newer state of the reading replaces the card's body, even from inside the click
    // of one of its own rows.
    void updatesInPlace()
    {
        ReadingBench reader(SessionPhase::content(readingsamples::kContents));
        auto* row = reader.sheet->findChildren<ReadingCommandRow*>("reading_command").first();
        // Replaces the session with a loading one while the click on one of the card's own rows is
        // still being delivered.
        connect(row, &QAbstractButton::clicked, reader.sheet, [&reader] {
            ReadingSession next = reader.sheet->session();
            next.phase = SessionPhase::loading();
            reader.sheet->setSession(next);
        });
        QTest::mouseClick(row, Qt::LeftButton);
        // Flushes before the checks, so work the sheet deferred out of the click has run.
        SheetBench::flush();
        QCOMPARE(reader.sheet->cardView(), CardView::loading);
        QVERIFY(reader.sheet->findChild<QWidget*>("reading_loading"));
        QVERIFY(!reader.sheet->findChild<QWidget*>("reading_page_area"));

        // A second update gives a page body with a chapter line and a title too long for the
        // header.
        ReadingSession renamed = reader.sheet->session();
        renamed.title = QStringLiteral("A Very Long Title For A Very Thin Book Of Very Old And Dusty Lore");
        renamed.phase = SessionPhase::content("Chapter 2: The Long Winter\nSnow fell for a year.");
        reader.sheet->setSession(renamed);
        QCOMPARE(reader.sheet->cardView(), CardView::page);
        auto* title = reader.sheet->findChild<FittedLine*>("reading_title");
        // The accessible name keeps the whole title even though the shown text is cut.
        QCOMPARE(title->accessibleName(), renamed.title);
        // Too long even at its smallest: shrunk to seven tenths, then cut.
        QCOMPARE(title->fittedFont().pixelSize(), 14);
        // U+2026 is the ellipsis character that marks where the title was cut.
        QVERIFY(title->shownText().endsWith(QChar(0x2026)));
        QVERIFY(reader.bench.snapshot("sheets_reading", "long_title"));
    }
};

QTEST_MAIN(TestReadingSheet)
#include "TestReadingSheet.moc"
