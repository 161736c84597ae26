/*
 * Tests of the examine sheet, each built on its own ExamineBench, which presents a sheet on a
 * SheetBench host and records every command the sheet sends. The cases check that each session
 * phase picks its body widget and that pre blocks split into structured pieces. They also check
 * that the keyword chooses the character picture, that command links and rows close the sheet
 * before sending once, that other links leave it open, and that a new session updates the sheet in
 * place.
 */
#include "ui/sheets/ExamineSheet.h"

#include "SheetBench.h"
#include "SheetTestSupport.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SpriteView.h"
#include "ui/sheets/MarkupPiecesView.h"
#include "ui/sheets/PreformattedView.h"
#include "ui/sheets/RichTextView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using Body = ExamineRules::Body;
using sheettest::centreOfLink;

// Registering both types lets QTest data columns hold them and QFETCH read them back.
Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(LinkRouter::Outcome)

namespace {

// Holds two command links with no pre element, so it gives a single rich-text body; link 0 runs
// "look coins" and link 1 runs "drink fountain".
const QString kFountain = QStringLiteral(
    "A {cc}marble fountain{/} splashes here. Coins glint beneath the water; you could "
    "<a cmd=\"look coins\">look at the coins</a> or <a cmd=\"drink fountain\">drink from it</a>.");

// A pre block between two runs of text, expected to come out as rich, pre, rich pieces, with the
// first command row sending "toss coin".
const QString kPlaque = QStringLiteral("A brass plaque is bolted to the rim.<PRE>Usage:\n"
                                       "&gt; toss coin          Make a wish\n"
                                       "&gt; drink fountain     Quench your thirst</PRE>"
                                       "The metal is green with age.");

// An examine sheet on a host, its commands recorded with whether it was still open.
struct ExamineBench {
    SheetBench bench;
    // Kept parallel to openWhenSent: each send appends to both lists.
    QStringList commands;
    QList<bool> openWhenSent;
    ExamineSheet* sheet = nullptr;

    explicit ExamineBench(SessionPhase phase, const QString& keyword = QStringLiteral("fountain"),
                          const QString& title = QStringLiteral("The Marble Fountain"), bool inTheBank = true)
    {
        // updatesInPlace passes false and expects no picture on its sheet.
        if (inTheBank)
            bench.standInTheBank();
        // The callback captures this, so the bench must stay where it was built for as long as the
        // sheet can send.
        sheet = new ExamineSheet(ExamineSession {QUuid::createUuid(), keyword, title, std::move(phase)}, bench.world,
                                 [this](const QString& command) {
                                     commands << command;
                                     // A host count above zero means the sheet was still presented
                                     // when the command went out; the link and row tests expect
                                     // false here.
                                     openWhenSent << (bench.host->count() > 0);
                                 },
                                 bench.environment());
        bench.host->present(sheet, ExamineSheet::sheetOptions());
    }

    // Looks up a descendant by object name; it returns nullptr when there is none or when the type
    // does not match.
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        return sheet->findChild<T*>(identifier);
    }
};

} // namespace

class TestExamineSheet final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Fixed fonts keep the snapshot comparisons steady from run to run.
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // Each row gives a phase, the body it should pick, the object name of the widget shown, and
    // the expected text, where empty skips the text check.
    void phasesShowTheirBodies_data()
    {
        QTest::addColumn<SessionPhase>("phase");
        QTest::addColumn<Body>("body");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("text");
        QTest::addRow("loading") << SessionPhase::loading() << Body::loading << "examine_loading" << "Taking a closer look…";
        QTest::addRow("error") << SessionPhase::error() << Body::error << "examine_error"
                               << "You can't get a clear look at that right now.";
        // Markup of only whitespace counts as blank, and the text shown is built from the session
        // title.
        QTest::addRow("blank") << SessionPhase::content("<div>\n </div>") << Body::blank << "examine_content"
                               << "You see The Marble Fountain. There's nothing more to note.";
        QTest::addRow("description") << SessionPhase::content(kFountain) << Body::single << "examine_content" << "";
        QTest::addRow("preformatted") << SessionPhase::content(kPlaque) << Body::pieces << "examine_content" << "";
    }
    void phasesShowTheirBodies()
    {
        QFETCH(SessionPhase, phase);
        QFETCH(Body, body);
        QFETCH(QString, identifier);
        QFETCH(QString, text);
        ExamineBench examine(phase);
        QCOMPARE(examine.sheet->body(), body);
        QWidget* shown = examine.find(identifier);
        QVERIFY(shown && shown->isVisibleTo(examine.sheet));
        // A QLabel is checked by its text and any other widget by its accessible name.
        if (!text.isEmpty()) {
            const auto* label = qobject_cast<QLabel*>(shown);
            QCOMPARE(label ? label->text() : shown->accessibleName(), text);
        }
        QCOMPARE(examine.find<QLabel>("examine_title")->text(), "The Marble Fountain");
        QVERIFY_ACCESSIBLE(examine.bench.screen);
        // One snapshot per data tag, under the same group name as updatesInPlace.
        QVERIFY(examine.bench.snapshot("sheets_examine", QTest::currentDataTag()));
    }

    // A pre element in any case is cut out and drawn structured; the text around it
    // stays rich text, in order.
    void preformattedBlocksAreStructured()
    {
        ExamineBench examine(SessionPhase::content(kPlaque));
        auto* pieces = examine.find<MarkupPiecesView>("examine_content");
        QVERIFY(pieces);
        QStringList kinds;
        // Any piece that is neither view becomes "?", which makes the comparison below fail.
        for (QWidget* widget : pieces->pieceWidgets())
            kinds << (qobject_cast<RichTextView*>(widget) ? "rich" : qobject_cast<PreformattedView*>(widget) ? "pre" : "?");
        QCOMPARE(kinds, QStringList({"rich", "pre", "rich"}));
        QCOMPARE(qobject_cast<RichTextView*>(pieces->pieceWidgets().last())->plainText(), "The metal is green with age.");
        QCOMPARE(qobject_cast<PreformattedView*>(pieces->pieceWidgets()[1])->documentPalette(), PreformattedPalette::game());

        // Text without a pre element stays one RichTextView, with no pieces view at all.
        ExamineBench plain(SessionPhase::content(kFountain));
        QVERIFY(plain.find<RichTextView>("examine_content"));
        QVERIFY(!plain.sheet->findChild<MarkupPiecesView*>());
    }

    void aCharacterPictureWinsOverAnObject_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("file");
        // Per its tag, a keyword found in the keeper's name still gives the banker's picture;
        // "dragon" below gives none.
        QTest::addRow("the keeper's name holds the keyword") << "fountain" << "sprites/npcs/npc_banker_oskvale_idle.png";
        QTest::addRow("the banker") << "banker" << "sprites/npcs/npc_banker_oskvale_idle.png";
        QTest::addRow("nothing there") << "dragon" << "";
    }
    void aCharacterPictureWinsOverAnObject()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, file);
        ExamineBench examine(SessionPhase::content(kFountain), keyword);
        auto* sprite = examine.find<SpriteView>("sheet_picture");
        // A missing sprite is compared as an empty file name.
        QCOMPARE(sprite ? sprite->spriteInfo().file : QString(), file);
        if (sprite)
            QCOMPARE(sprite->size(), QSize(ExamineSheet::kPictureSidePx, ExamineSheet::kPictureSidePx));
    }

    // Following a command link closes the sheet first and sends the command exactly once,
    // however often the link is followed before the sheet has gone.
    void aCommandLinkClosesThenSendsOnce()
    {
        ExamineBench examine(SessionPhase::content(kFountain));
        auto* text = examine.find<RichTextView>("examine_content");
        QCOMPARE(text->linkCount(), 2);
        // Link 1 (drink fountain) is clicked first; the click on link 0 and the openLink call
        // below come after the sheet has closed.
        QTest::mouseClick(text, Qt::LeftButton, {}, centreOfLink(*text, 1));
        QTest::mouseClick(text, Qt::LeftButton, {}, centreOfLink(*text, 0));
        // Even after closing, the link is still classed as a command, yet the lists below show
        // nothing more was sent.
        QCOMPARE(examine.sheet->openLink("mud-cmd:look%20coins"), LinkRouter::Outcome::command);
        QCOMPARE(examine.commands, QStringList({"drink fountain"}));
        QCOMPARE(examine.openWhenSent, QList<bool>({false}));
        QCOMPARE(examine.bench.host->count(), 0);
    }

    void aCommandRowClosesThenSends()
    {
        ExamineBench examine(SessionPhase::content(kPlaque));
        const QList<QAbstractButton*> rows = examine.sheet->findChildren<QAbstractButton*>("pre_command_row");
        QCOMPARE(rows.size(), 2);
        // The second row is clicked after the first has closed the sheet, so only "toss coin" is
        // recorded.
        QTest::mouseClick(rows[0], Qt::LeftButton);
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(examine.commands, QStringList({"toss coin"}));
        QCOMPARE(examine.openWhenSent, QList<bool>({false}));
    }

    void otherLinksLeaveTheSheetOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<LinkRouter::Outcome>("outcome");
        QTest::addColumn<bool>("browsed");
        // Only the http and https rows reach the browser; every other scheme, a bare command
        // scheme and text with no scheme are ignored.
        QTest::addRow("https") << "https://larkspire.example/map" << LinkRouter::Outcome::browser << true;
        QTest::addRow("http") << "http://larkspire.example/" << LinkRouter::Outcome::browser << true;
        QTest::addRow("file") << "file:///etc/passwd" << LinkRouter::Outcome::ignored << false;
        QTest::addRow("script") << "javascript:alert(1)" << LinkRouter::Outcome::ignored << false;
        QTest::addRow("empty command") << "mud-cmd:" << LinkRouter::Outcome::ignored << false;
        QTest::addRow("no scheme") << "look coins" << LinkRouter::Outcome::ignored << false;
    }
    void otherLinksLeaveTheSheetOpen()
    {
        QFETCH(QString, link);
        QFETCH(LinkRouter::Outcome, outcome);
        QFETCH(bool, browsed);
        ExamineBench examine(SessionPhase::content(kFountain));
        QCOMPARE(examine.sheet->openLink(link), outcome);
        // bench.browsed records each URL handed to the browser.
        QCOMPARE(examine.bench.browsed.size(), browsed ? 1 : 0);
        QVERIFY(examine.commands.isEmpty());
        QCOMPARE(examine.bench.host->count(), 1);
    }

    void updatesInPlace()
    {
        // Starts loading with no bank and a keyword that matches no character, so there is no
        // picture.
        ExamineBench examine(SessionPhase::loading(), "dragon", "A Stone Dragon", false);
        QVERIFY(!examine.find<SpriteView>("sheet_picture"));
        // The untyped lookup confirms that no widget of any type carries the picture name.
        QVERIFY(!examine.find("sheet_picture"));
        // Copying the session and changing only its phase keeps the id, keyword and title the
        // same.
        ExamineSession next = examine.sheet->session();
        next.phase = SessionPhase::content("Its scales are {cy}cold granite{/}.");
        examine.sheet->setSession(next);
        // Runs the host's pending work before checking that the loading widget has gone.
        SheetBench::flush();
        QVERIFY(!examine.find("examine_loading"));
        QCOMPARE(examine.find<RichTextView>("examine_content")->plainText(), "Its scales are cold granite.");
        QVERIFY(examine.bench.snapshot("sheets_examine", "without_picture"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestExamineSheet)
#include "TestExamineSheet.moc"
