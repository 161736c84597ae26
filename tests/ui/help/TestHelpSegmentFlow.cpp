/*
 * Tests how HelpSegmentFlow turns a list of segments (plain text, command chips, panel links,
 * article links and composer links) into labels and pill buttons that wrap like a paragraph.
 * Clicks are read back through the fixture: commands and opened ids through its action callbacks,
 * closes as a counter, and panel intents and composer seeds through the router's observe hooks.
 * Those hooks let a test record the close count at the moment the router is written, which proves
 * the sheet was asked to close first. Layout is checked through heightForWidth and child geometry
 * rather than pixels, and a last test writes screenshots at two widths.
 */
#include "ui/help/HelpSegmentFlow.h"

#include "HelpScreenFixture.h"
#include "support/ScreenTest.h"
#include "ui/help/HelpPillButton.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

namespace {

// Holds one segment of each linking kind, with text between them. Several text segments start with
// punctuation right after a pill, the case trailingPunctuationIsDrawnNotClicked isolates.
const HelpSegments kTourParagraph {
    HelpText {"Chips run commands, like"},
    HelpChip {"cast 'light'", "Cast light"},
    HelpText {". Panels open from your"},
    HelpPanelLink {HelpUIIntent::inventory, "inventory"},
    HelpText {"or the"},
    HelpPanelLink {HelpUIIntent::blocked, "blocked list"},
    HelpText {"; read"},
    HelpArticleLink {"second", "the second page"},
    HelpText {"or"},
    HelpComposerLink {"say ", "say something"},
    HelpText {"!"},
};

} // namespace

class TestHelpSegmentFlow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pillsCarryIdentifiersAndSymbols_data();
    void pillsCarryIdentifiersAndSymbols();
    void chipsAndArticleLinksUseTheCallbacks();
    void panelLinkClosesTheSheetBeforeRouting();
    void composerLinkOnlyFillsTheCommandField();
    void trailingPunctuationIsDrawnNotClicked();
    void wrapsLikeRunningText();
    void screenshots();
};

void TestHelpSegmentFlow::initTestCase()
{
    screentest::useStableFonts();
}

// Object names are a per-kind prefix plus the raw target, left unchanged: the chip keeps its
// quotes and space, and the composer keeps its trailing space ("help_composer_say ").
void TestHelpSegmentFlow::pillsCarryIdentifiersAndSymbols_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("label");
    QTest::addRow("chip") << "help_chip_cast 'light'" << "hand.tap.fill" << "Cast light";
    QTest::addRow("inventory") << "help_ui_inventory" << "bag.fill" << "inventory";
    QTest::addRow("blocked") << "help_ui_blocked" << "person.slash" << "blocked list";
    QTest::addRow("article") << "help_open_second" << "book.fill" << "the second page";
    QTest::addRow("composer keeps the space") << "help_composer_say " << "keyboard.fill" << "say something";
}

void TestHelpSegmentFlow::pillsCarryIdentifiersAndSymbols()
{
    QFETCH(QString, identifier);
    QFETCH(QString, symbol);
    QFETCH(QString, label);
    HelpScreenFixture f;
    HelpSegmentFlow flow(kTourParagraph, f.actions(), &f.router);
    const auto* pill = flow.findChild<HelpPillButton*>(identifier);
    QVERIFY(pill);
    QCOMPARE(pill->symbolName(), symbol);
    // The accessible name is the visible label, never the target.
    QCOMPARE(pill->accessibleName(), label);
    QCOMPARE(pill->look(), HelpPillButton::Look::link);
    QVERIFY_ACCESSIBLE(&flow);
}

void TestHelpSegmentFlow::chipsAndArticleLinksUseTheCallbacks()
{
    HelpScreenFixture f;
    HelpSegmentFlow flow(kTourParagraph, f.actions(), &f.router);
    // Chip and article link go straight to the fixture's callbacks.
    QVERIFY(clickIdentified(&flow, "help_chip_cast 'light'"));
    QVERIFY(clickIdentified(&flow, "help_open_second"));
    QCOMPARE(f.commands, QStringList {"cast 'light'"});
    QCOMPARE(f.opened, QStringList {"second"});
    // Neither closes the sheet for routing nor touches the router.
    QCOMPARE(f.dismissals, 0);
    QVERIFY(!f.router.pendingIntent());
}

void TestHelpSegmentFlow::panelLinkClosesTheSheetBeforeRouting()
{
    HelpScreenFixture f;
    HelpSegmentFlow flow(kTourParagraph, f.actions(), &f.router);
    QList<std::pair<int, std::optional<HelpUIIntent>>> seen;
    // Records the close count at the moment the intent is stored; a count of 1 shows the close
    // request came first and happened once.
    f.router.observePendingIntentStored(&flow, [&](const std::optional<HelpUIIntent>& intent) {
        seen.append({f.dismissals, intent});
    });
    QVERIFY(clickIdentified(&flow, "help_ui_blocked"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().first, 1);
    QCOMPARE(seen.first().second, std::optional(HelpUIIntent::blocked));
    QVERIFY(f.commands.isEmpty());
}

void TestHelpSegmentFlow::composerLinkOnlyFillsTheCommandField()
{
    HelpScreenFixture f;
    HelpSegmentFlow flow(kTourParagraph, f.actions(), &f.router);
    int dismissalsWhenSeeded = -1;
    // Captures the close count at the moment the seed is stored, so a value of 1 again proves
    // close-then-route.
    f.router.observeComposerSeedStored(&flow, [&](const std::optional<QString>&) { dismissalsWhenSeeded = f.dismissals; });
    QVERIFY(clickIdentified(&flow, "help_composer_say "));
    // The seed keeps its trailing space, so the player can type straight after it.
    QCOMPARE(f.router.composerSeed(), std::optional<QString>("say "));
    QCOMPARE(dismissalsWhenSeeded, 1);
    // Nothing is sent: the seed only waits in the command field.
    QVERIFY(f.commands.isEmpty());
    QVERIFY(!f.router.pendingIntent());
}

void TestHelpSegmentFlow::trailingPunctuationIsDrawnNotClicked()
{
    HelpScreenFixture f;
    // "…; then" follows the chip: the text up to the space joins the pill as trailing "…;", and
    // "then" becomes its own label.
    HelpSegmentFlow flow({HelpChip {"look", "Look"}, HelpText {"…; then"}}, f.actions(), &f.router);
    auto* pill = flow.findChild<HelpPillButton*>("help_chip_look");
    QVERIFY(pill);
    QCOMPARE(pill->trailing(), QStringLiteral("…;"));
    QCOMPARE(pill->accessibleName(), QStringLiteral("Look"));
    // The trailing text widens the pill beyond its clickable capsule.
    QVERIFY(pill->sizeHint().width() > pill->capsuleRect().width());
    pill->resize(pill->sizeHint());
    // width - 2 lands on the trailing text, outside the capsule, so no command is sent.
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(pill->width() - 2, pill->height() / 2));
    QVERIFY(f.commands.isEmpty());
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->capsuleRect().center());
    QCOMPARE(f.commands, QStringList {"look"});
    // The words after it stand on their own.
    QStringList words;
    for (const QLabel* label : flow.findChildren<QLabel*>())
        words << label->text();
    // Only "then" is found, so the trailing "…;" is drawn by the pill itself and is not a second
    // QLabel.
    QCOMPARE(words, QStringList {"then"});
}

void TestHelpSegmentFlow::wrapsLikeRunningText()
{
    HelpScreenFixture f;
    HelpSegmentFlow flow(kTourParagraph, f.actions(), &f.router);
    QVERIFY(flow.hasHeightForWidth());
    const int oneRow = flow.sizeHint().height();
    // Wide enough for one row, so it must equal sizeHint's height; at 240 the paragraph needs more
    // than three rows.
    const int wide = flow.heightForWidth(2000);
    const int narrow = flow.heightForWidth(240);
    QCOMPARE(wide, oneRow);
    QVERIFY(narrow > 3 * oneRow);

    // Laid out at a width, every item starts inside it and rows do not overlap.
    flow.resize(240, narrow);
    // Resizing and activating sets child geometry without showing the widget.
    flow.layout()->activate();
    for (const QWidget* child : flow.findChildren<QWidget*>()) {
        QVERIFY(child->geometry().left() >= 0);
        // An item may run past the width only if it starts its row at 0, as a single item wider
        // than the row does. The message names the offending child.
        QVERIFY2(child->geometry().right() < 240 || child->geometry().left() == 0, qPrintable(child->objectName()));
    }

    HelpSegmentFlow empty({}, f.actions(), &f.router);
    // With no segments the flow asks for no height at all.
    QCOMPARE(empty.heightForWidth(300), 0);
}

void TestHelpSegmentFlow::screenshots()
{
    HelpScreenFixture f;
    HelpSegmentFlow flow(kTourParagraph, f.actions(), &f.router);
    QPalette colours = flow.palette();
    // The themed background is filled in so the screenshots do not show the default window colour.
    colours.setColor(QPalette::Window, Theme::background());
    flow.setPalette(colours);
    flow.setAutoFillBackground(true);
    // The last argument sets each screenshot's width: 900 for the wide picture and 280 for the
    // wrapped one.
    QVERIFY(!screentest::writeScreenshot(&flow, "help", "flow_wide", 900).isEmpty());
    QVERIFY(!screentest::writeScreenshot(&flow, "help", "flow_narrow", 280).isEmpty());
    QVERIFY_ACCESSIBLE(&flow);
}

QTEST_MAIN(TestHelpSegmentFlow)
#include "TestHelpSegmentFlow.moc"
