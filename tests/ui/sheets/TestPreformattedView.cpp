/*
 * Checks the widgets PreformattedView builds from sample texts parsed by PreformattedParser: their
 * object-name identifiers, which rows are buttons, their colours, wrapping and layout. Each test
 * wraps the view in a Page, which owns the host widget and records every command the view sends
 * back through its callback. Tests then compare page.commands after clicks and key presses.
 * Helpers list identifiers in block order and sample painted pixels to judge colours. Tests that
 * need real geometry show the host and wait for it before measuring. The screenshot rows write one
 * image per sample, for the palette and backdrop each row names.
 */
#include "ui/sheets/PreformattedView.h"

#include "support/ScreenTest.h"
#include "ui/kit/ColorPalette.h"
#include "ui/sheets/PreformattedParser.h"
#include "ui/sheets/PreformattedRows.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using Block = PreformattedDocument::Block;
// Registers Block with the meta-type system so that QTest::addColumn<Block> and QFETCH can carry
// it in data-driven rows.
Q_DECLARE_METATYPE(PreformattedDocument::Block)

namespace {

// A box drawn with +, - and | characters. The sign test expects only the three inner lines to
// become blocks: a heading and two sign lines, with the border and padding gone.
const QString kSign = QStringLiteral("+----------------------+\n"
                                     "|   THE RUSTY LANTERN   |\n"
                                     "|   Rooms to let        |\n"
                                     "|   Ale and stew        |\n"
                                     "+----------------------+");
// The prompt marks are written as HTML entities. The usage test expects "Usage:" to become a
// paragraph, the bare "look" a tappable row, and the two lines with an angle-bracket placeholder
// non-tappable reference rows.
const QString kUsage = QStringLiteral("Usage:\n"
                                      "&gt; look              Look around the room\n"
                                      "&gt; look &lt;target&gt;   Examine something\n"
                                      "&gt; look in &lt;container&gt;  See inside a container");
// Column-aligned rows with one blank line and one line far wider than the 360-pixel host. The test
// expects a single monospace block of five lines that scrolls sideways instead of wrapping.
const QString kTable = QStringLiteral("Item            Price     Weight\n"
                                      "Iron sword      40 gold   6 lb\n"
                                      "Oak shield      25 gold   8 lb\n"
                                      "\n"
                                      "Lantern oil     2 gold    1 lb     (sold by the flask at the harbour stall)");
// "key : value" lines. The middle value is long enough to wrap beside its key at a host width of
// 360 pixels.
const QString kPairs = QStringLiteral("Name : Aldric of the Fen\n"
                                      "Rank : Warden of the northern marches and ferry lights\n"
                                      "Level : 12");
// Mixes "1." and "2)" markers. The palette test expects a heading and three list items, with the
// second item's number shown as "2.".
const QString kList = QStringLiteral("HOW TO CROSS\n\n1. Ring the bell at the pier\n2) Wait for the ferryman\n"
                                     "3. Pay him two coins, or he will leave you standing on the shore");
// Appears only in the screenshot rows.
const QString kProse = QStringLiteral("HISTORY\n\nThe town was founded long ago by fishers\nwho followed the eels "
                                      "upriver.\nIt is late.");

// A dark sheet or a parchment page behind the view, as its hosts draw them.
class Page final {
public:
    // Paints the backdrop before adding the view, so the view sits 16 pixels inside a page of the
    // chosen colour. The parchment flag changes only this backdrop; text colours come from the
    // palette argument.
    Page(PreformattedDocument document, const PreformattedPalette& palette, bool parchment)
    {
        // Without this the Window colour set below is not painted, and screenshots would not show
        // the page colour.
        m_host.setAutoFillBackground(true);
        QPalette colors = m_host.palette();
        colors.setColor(QPalette::Window,
                        parchment ? QColor::fromRgbF(0.965f, 0.925f, 0.847f) : ColorPalette::sheetBackground());
        m_host.setPalette(colors);
        auto* layout = new QVBoxLayout(&m_host);
        layout->setContentsMargins(16, 16, 16, 16);
        // addWidget makes the view a child of m_host. Every command it emits is appended to
        // commands in the order it arrives.
        view = new PreformattedView(std::move(document), palette, [this](const QString& command) { commands << command; });
        layout->addWidget(view);
    }

    QWidget* host() { return &m_host; }

    PreformattedView* view = nullptr;
    QStringList commands;

private:
    // Declared last, so it is destroyed first and takes the child view with it while commands
    // still exists.
    QWidget m_host;
};

// Returns object names in the order blockWidgets() gives them, so tests can compare whole
// sequences of row kinds.
QStringList identifiers(const PreformattedView& view)
{
    QStringList names;
    for (const QWidget* block : view.blockWidgets())
        names << block->objectName();
    return names;
}

// Reads the colour set in the label's palette, not one measured from painted pixels.
QColor textColour(const QWidget* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Whether the row's icon is drawn in the colour: its most opaque pixel has the colour's
// red, green and blue.
bool iconDrawnIn(const QWidget* row, const QColor& colour)
{
    const QList<QLabel*> labels = row->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        // Starts fully transparent, so any pixel with alpha above 0 replaces it. The strict >
        // keeps the first of several equally opaque pixels.
        QColor strongest(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > strongest.alpha())
                    strongest = pixel;
            }
        }
        if (strongest.alpha() == 0)
            continue;
        // Allows 3 per channel: a pixel of (200,100,50) matches a colour of (202,98,50), but not
        // one of (204,100,50).
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        return near(strongest.red(), colour.red()) && near(strongest.green(), colour.green())
            && near(strongest.blue(), colour.blue());
    }
    return false;
}

// Whether a widget, drawn inside its row as the player sees it, shows the colour.
bool drawnIn(const QWidget* widget, const QColor& colour)
{
    QWidget* row = widget->parentWidget();
    const QImage image = row->grab(widget->geometry()).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 24)
                return true;
        }
    }
    return false;
}

} // namespace

// QTest runs each private slot as one test; a slot named name_data supplies the rows for the slot
// called name.
class TestPreformattedView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rules_data();
    void rules();
    void usageRowsSendOnlyCompleteCommands();
    void commandRowByKeyboard();
    void signCardOnlyForSigns();
    void monospaceBlockDoesNotWrap();
    void keyValueRowKeepsItsGap();
    void palettesDifferOnlyInColour();
    void emptyDocument();
    void screenshots_data();
    void screenshots();
};

void TestPreformattedView::initTestCase()
{
    // Runs once before any test, so every widget below is built after this font setup.
    screentest::useStableFonts();
}

// Each row pairs a Block factory call with the identifier and tappability preformattedrules should
// give it. The two command rows differ in text and second argument, and only the one built with
// std::nullopt is expected to be tappable, under its own identifier.
void TestPreformattedView::rules_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("tappable");
    QTest::addRow("heading") << Block::heading("A") << "pre_heading" << false;
    QTest::addRow("sign line") << Block::signLine("A") << "pre_sign_line" << false;
    QTest::addRow("paragraph") << Block::paragraph("A") << "pre_paragraph" << false;
    QTest::addRow("command") << Block::commandRow("look", std::nullopt) << "pre_command_row" << true;
    QTest::addRow("command to fill in") << Block::commandRow("look <target>", QString("x")) << "pre_command_ref" << false;
    QTest::addRow("pair") << Block::keyValue("a", "b") << "pre_kv_row" << false;
    QTest::addRow("list item") << Block::listItem(3, "x") << "pre_list_item" << false;
    QTest::addRow("monospace") << Block::monospace({"x"}) << "pre_monospace" << false;
}

void TestPreformattedView::rules()
{
    QFETCH(Block, block);
    QFETCH(QString, identifier);
    QFETCH(bool, tappable);
    QCOMPARE(preformattedrules::identifier(block), identifier);
    QCOMPARE(preformattedrules::isTappable(block), tappable);
    // Does not depend on the row's block, so it is checked in every row: the number 3 is written
    // with a trailing dot.
    QCOMPARE(preformattedrules::listNumberText(3), "3.");
}

// Expects four rows from kUsage, with only the complete command built as a button. Clicks on all
// three command rows must send only "look", so a command with a placeholder is never sent
// half-written. The icons must use the accent colour on the button and the secondary colour on the
// references.
void TestPreformattedView::usageRowsSendOnlyCompleteCommands()
{
    Page page(PreformattedParser::parse(kUsage), PreformattedPalette::game(), false);
    page.host()->resize(420, 300);
    page.host()->show();
    // Exposure means layout and painting have run; the pixel checks and centred clicks below need
    // real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(page.host()));
    QCOMPARE(identifiers(*page.view),
             QStringList({"pre_paragraph", "pre_command_row", "pre_command_ref", "pre_command_ref"}));
    const QList<QWidget*> rows = page.view->blockWidgets();
    auto* look = qobject_cast<QAbstractButton*>(rows[1]);
    QVERIFY(look);
    QCOMPARE(look->accessibleName(), "look");
    QVERIFY(!qobject_cast<QAbstractButton*>(rows[2]));
    QVERIFY(iconDrawnIn(rows[1], PreformattedPalette::game().accent));
    QVERIFY(iconDrawnIn(rows[2], PreformattedPalette::game().secondary));
    QVERIFY(!iconDrawnIn(rows[2], PreformattedPalette::game().accent));
    // The command is drawn in the accent inside the button too.
    const QList<QLabel*> parts = rows[1]->findChildren<QLabel*>();
    // Among the button's label children, the one at index 1 is expected to hold the command text.
    QCOMPARE(parts.at(1)->text(), "look");
    QVERIFY(drawnIn(parts.at(1), PreformattedPalette::game().accent));

    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    QCOMPARE(page.commands, QStringList {"look"});
    QTest::mouseClick(rows[2], Qt::LeftButton, {}, rows[2]->rect().center());
    QTest::mouseClick(rows[3], Qt::LeftButton, {}, rows[3]->rect().center());
    // Clicks on the two reference rows add nothing, so the list still holds the single "look".
    QCOMPARE(page.commands, QStringList {"look"});

    // A row without a description still spans the width.
    Page bare(PreformattedParser::parse(QStringLiteral("> flee\n> rest")), PreformattedPalette::game(), false);
    bare.host()->resize(420, 200);
    bare.host()->show();
    QVERIFY(QTest::qWaitForWindowExposed(bare.host()));
    // Without a description to stretch it, the row must still be as wide as the view.
    QCOMPARE(bare.view->blockWidgets().first()->width(), bare.view->width());
}

void TestPreformattedView::commandRowByKeyboard()
{
    // Sizes the host to its height hint so the screenshot holds both rows with no spare space.
    Page page(PreformattedParser::parse(QStringLiteral("> north   Walk north\n> south   Walk south")),
              PreformattedPalette::game(), false);
    page.host()->resize(420, page.host()->sizeHint().height());
    page.host()->show();
    // Waits for activation rather than exposure, because keys only reach the focused row once the
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(page.host()));
    QWidget* second = page.view->blockWidgets().at(1);
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Space);
    // Return and Space each send the focused second row's command, so "south" appears twice and
    // the first row sends nothing.
    QCOMPARE(page.commands, QStringList({"south", "south"}));
    // An empty returned path counts as a failed screenshot.
    QVERIFY(!screentest::writeScreenshot(page.host(), "preformatted", "usage_keyboard_focus").isEmpty());
}

// Needs no shown window: findChild and the layout margins can be read straight after construction.
void TestPreformattedView::signCardOnlyForSigns()
{
    Page sign(PreformattedParser::parse(kSign), PreformattedPalette::game(), false);
    QWidget* card = sign.view->findChild<QWidget*>("pre_sign_card");
    QVERIFY(card);
    // The card's layout is expected to keep 14 pixels of margin on all sides.
    QCOMPARE(card->layout()->contentsMargins(), QMargins(14, 14, 14, 14));
    QCOMPARE(identifiers(*sign.view), QStringList({"pre_heading", "pre_sign_line", "pre_sign_line"}));
    QCOMPARE(qobject_cast<QLabel*>(sign.view->blockWidgets().first())->text(), "THE RUSTY LANTERN");
    // Masks with AlignHCenter, so the check holds whatever vertical alignment is combined with it.
    QCOMPARE(qobject_cast<QLabel*>(sign.view->blockWidgets().first())->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    // The same blocks in a document of another kind get no card.
    PreformattedDocument prose = PreformattedParser::parse(kSign);
    // Only the kind changes while the blocks stay the same, so a missing card proves the card
    // depends on the document's kind alone.
    prose.kind = PreformattedDocument::Kind::prose;
    Page plain(prose, PreformattedPalette::game(), false);
    QVERIFY(!plain.view->findChild<QWidget*>("pre_sign_card"));
    QCOMPARE(identifiers(*plain.view), identifiers(*sign.view));
}

// The blank line is shown as one space, so its label keeps a text line's height instead of
// collapsing.
void TestPreformattedView::monospaceBlockDoesNotWrap()
{
    Page page(PreformattedParser::parse(kTable), PreformattedPalette::game(), false);
    QCOMPARE(identifiers(*page.view), QStringList {"pre_monospace"});
    auto* block = qobject_cast<QScrollArea*>(page.view->blockWidgets().first());
    QVERIFY(block);
    const QList<QLabel*> lines = block->widget()->findChildren<QLabel*>();
    QCOMPARE(lines.size(), 5);
    QVERIFY(!lines.first()->wordWrap());
    // The blank line keeps its height.
    QCOMPARE(lines[3]->text(), " ");
    QCOMPARE(lines[3]->sizeHint().height(), lines[0]->sizeHint().height());

    page.host()->resize(360, 300);
    page.host()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.host()));
    // At 360 pixels the widest line overflows the viewport, so the horizontal scroll bar gets a
    // maximum above 0.
    QVERIFY(block->widget()->width() > block->viewport()->width());
    QVERIFY(block->horizontalScrollBar()->maximum() > 0);
    // The area must be at least as tall as its content, so only sideways scrolling is ever needed.
    QVERIFY(block->height() >= block->widget()->height());
}

void TestPreformattedView::keyValueRowKeepsItsGap()
{
    Page page(PreformattedParser::parse(kPairs), PreformattedPalette::game(), false);
    QCOMPARE(identifiers(*page.view), QStringList({"pre_kv_row", "pre_kv_row", "pre_kv_row"}));
    page.host()->resize(360, 400);
    page.host()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.host()));
    // Row 1 is the long Rank entry, the one whose value wraps.
    QWidget* row = page.view->blockWidgets().at(1);
    const QList<QLabel*> labels = row->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    const QLabel* key = labels[0];
    const QLabel* value = labels[1];
    QVERIFY(value->wordWrap());
    QVERIFY(value->alignment() & Qt::AlignRight);
    // QRect::right() is left + width - 1, so a key spanning pixels 0 to 79 has right() 79, and the
    // value must start at pixel 91 or later.
    QVERIFY(value->geometry().left() - key->geometry().right() >= 12);
    // The long value wraps onto more lines than the short one beside it.
    QVERIFY(value->height() > key->height());
}

// Builds both pages from one parsed document and never shows them. It compares palette colours and
// fonts, not painted pixels.
void TestPreformattedView::palettesDifferOnlyInColour()
{
    const PreformattedDocument document = PreformattedParser::parse(kList);
    Page game(document, PreformattedPalette::game(), false);
    Page parchment(document, PreformattedPalette::parchment(), true);
    QCOMPARE(identifiers(*game.view), identifiers(*parchment.view));
    QCOMPARE(identifiers(*game.view), QStringList({"pre_heading", "pre_list_item", "pre_list_item", "pre_list_item"}));
    QCOMPARE(textColour(game.view->blockWidgets().first()), PreformattedPalette::game().heading);
    QCOMPARE(textColour(parchment.view->blockWidgets().first()), PreformattedPalette::parchment().heading);
    // blockWidgets() index 0 is the heading, so index 2 is the second list item. Its first label
    // child is the number, written in the "2)" form in kList.
    const QLabel* number = game.view->blockWidgets().at(2)->findChildren<QLabel*>().first();
    QCOMPARE(number->text(), "2.");
    QCOMPARE(textColour(number), PreformattedPalette::game().accent);
    // The two palettes must give the heading the same font, so they differ only in colour.
    QCOMPARE(game.view->blockWidgets().first()->font(), parchment.view->blockWidgets().first()->font());
}

void TestPreformattedView::emptyDocument()
{
    // An empty text gives no blocks and no sign card.
    Page page(PreformattedParser::parse(QString()), PreformattedPalette::game(), false);
    QVERIFY(page.view->blockWidgets().isEmpty());
    QVERIFY(!page.view->findChild<QWidget*>("pre_sign_card"));
    // setDocument replaces the contents of a view that was built empty, giving the two list items.
    page.view->setDocument(PreformattedParser::parse(QStringLiteral("1. a\n2. b")));
    QCOMPARE(identifiers(*page.view), QStringList({"pre_list_item", "pre_list_item"}));
}

// Each row tag becomes the image name through currentDataTag. The flag picks both the palette and
// the backdrop.
void TestPreformattedView::screenshots_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("parchment");
    QTest::addRow("sign") << kSign << false;
    QTest::addRow("sign_parchment") << kSign << true;
    QTest::addRow("usage") << kUsage << false;
    QTest::addRow("usage_parchment") << kUsage << true;
    QTest::addRow("columnar_table") << kTable << false;
    QTest::addRow("key_value") << kPairs << false;
    QTest::addRow("list_parchment") << kList << true;
    QTest::addRow("prose") << kProse << false;
}

void TestPreformattedView::screenshots()
{
    QFETCH(QString, body);
    QFETCH(bool, parchment);
    Page page(PreformattedParser::parse(body),
              parchment ? PreformattedPalette::parchment() : PreformattedPalette::game(), parchment);
    // Captures the host at a width of 420. An empty path means no image was written. The
    // accessibility check follows on the same host.
    QVERIFY(!screentest::writeScreenshot(page.host(), "preformatted", QString::fromLatin1(QTest::currentDataTag()), 420)
                 .isEmpty());
    QVERIFY_ACCESSIBLE(page.host());
}

QTEST_MAIN(TestPreformattedView)
#include "TestPreformattedView.moc"
