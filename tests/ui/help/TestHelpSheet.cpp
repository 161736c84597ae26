/*
 * Tests HelpSheet, the help card holding a home page and a stack of articles recorded in path(),
 * with back and done buttons, and its two ways in, HelpLinkButton and presentIn. SheetFixture owns
 * the store and the sheet, and records each command together with whether the sheet was already
 * dismissed. Tests use that record to check that links leading out of help close the sheet before
 * they send or route. Later tests place the sheet in a SheetHost on a shown screen to check the
 * card's detent, its title, and closing by chip, done and Escape. The last test sends a chip
 * through a CommandProcessor to a RecordingTransport.
 */
#include "ui/help/HelpSheet.h"

#include "HelpScreenFixture.h"
#include "support/RecordingTransport.h"
#include "support/ScreenTest.h"
#include "ui/help/HelpArticleView.h"
#include "ui/help/HelpHomeView.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "world/CommandProcessor.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The sheet over the fixture library, recording what reaches its opener.
struct SheetFixture {
    HelpScreenFixture library;
    // Declared after library, so library's files exist when the store is built from them; swapping
    // the two members would break that.
    HelpStore store {library.files.root()};
    QStringList commands;
    // Whether the sheet had asked to close when each command arrived.
    QList<bool> closedBeforeCommand;
    // Owned by the fixture and deleted in the destructor.
    HelpSheet* sheet = nullptr;

    explicit SheetFixture(const std::optional<QString>& initial = std::nullopt)
    {
        // The callback reads `sheet`, which this statement assigns. It only runs on a click after
        // construction, when `sheet` is already set.
        sheet = new HelpSheet(&store, initial,
                              [this](const QString& command) {
                                  commands << command;
                                  closedBeforeCommand << sheet->isDismissed();
                              },
                              &library.router);
        // Given its preferred size so its screenshots match the card's.
        sheet->resize(HelpSheet::kPreferredSize);
    }
    ~SheetFixture() { delete sheet; }

    QString pageId() const
    {
        const auto* article = qobject_cast<HelpArticleView*>(sheet->currentPage());
        // "<home>" stands for any current page that is not an article view.
        return article ? article->articleId() : QStringLiteral("<home>");
    }
};

// The game connection's send, recorded.
// A stand-in for the game screen behind the card.
void paintAsRoom(QWidget& screen)
{
    // Fills the Window role with the room colour, so card screenshots show the card over it.
    QPalette colours = screen.palette();
    colours.setColor(QPalette::Window, Theme::roomBackground());
    screen.setPalette(colours);
    screen.setAutoFillBackground(true);
}

} // namespace

class TestHelpSheet final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensAtHomeByDefault();
    void initialArticleOpensWithHomeOneStepBack();
    void unknownInitialArticleOpensHome();
    void doneFromThreeArticlesDeep();
    void chipClosesTheSheetBeforeTheCommand();
    void panelLinkClosesTheSheetBeforeRouting();
    void searchSurvivesPushAndPop();
    void missingArticleNotice();
    void linkButtonOpensTheSharedStoreAtItsArticle();
    void linkButtonWithUnknownArticleOpensHome();
    void escapeClosesTheCard();
    void gameScreenHelpSendsCommandsAsThePlayer();
};

void TestHelpSheet::initTestCase()
{
    screentest::useStableFonts();
}

void TestHelpSheet::opensAtHomeByDefault()
{
    SheetFixture f;
    // An empty path means the home page; back is hidden there and done is always shown.
    QVERIFY(f.sheet->path().isEmpty());
    QCOMPARE(f.pageId(), QStringLiteral("<home>"));
    QVERIFY(!f.sheet->findChild<QToolButton*>("help_back")->isVisibleTo(f.sheet));
    QVERIFY(f.sheet->findChild<QToolButton*>("help_done")->isVisibleTo(f.sheet));
    QVERIFY_ACCESSIBLE(f.sheet);
    QVERIFY(!screentest::writeScreenshot(f.sheet, "help", "sheet_home").isEmpty());
}

void TestHelpSheet::initialArticleOpensWithHomeOneStepBack()
{
    SheetFixture f(QStringLiteral("tour"));
    // An initial article pushes one entry, and back is labelled with the home title "Help".
    QCOMPARE(f.sheet->path(), QStringList {"tour"});
    QCOMPARE(f.pageId(), QStringLiteral("tour"));
    auto* back = f.sheet->findChild<QToolButton*>("help_back");
    QVERIFY(back->isVisibleTo(f.sheet));
    QCOMPARE(back->text(), QStringLiteral("Help"));
    QVERIFY_ACCESSIBLE(f.sheet);
    QVERIFY(!screentest::writeScreenshot(f.sheet, "help", "sheet_article").isEmpty());
    QVERIFY(clickIdentified(f.sheet, "help_back"));
    QVERIFY(f.sheet->path().isEmpty());
    QCOMPARE(f.pageId(), QStringLiteral("<home>"));
}

void TestHelpSheet::unknownInitialArticleOpensHome()
{
    // An id the store does not know falls back to home with an empty path. This differs from
    // "gone" in missingArticleNotice, which opens its own page with a notice.
    SheetFixture f(QStringLiteral("no-such-page"));
    QVERIFY(f.sheet->path().isEmpty());
    QCOMPARE(f.pageId(), QStringLiteral("<home>"));
}

void TestHelpSheet::doneFromThreeArticlesDeep()
{
    SheetFixture f;
    QSignalSpy dismissals(f.sheet, &HelpSheet::dismissRequested);
    QVERIFY(clickIdentified(f.sheet, "help_article_tour"));
    // Each related link pushes one entry, so three clicks give a path of three.
    QVERIFY(clickIdentified(f.sheet->currentPage(), "help_related_second"));
    QVERIFY(clickIdentified(f.sheet->currentPage(), "help_related_third"));
    QCOMPARE(f.sheet->path(), QStringList({"tour", "second", "third"}));
    // Back names the page it returns to.
    QCOMPARE(f.sheet->findChild<QToolButton*>("help_back")->text(), QStringLiteral("Second Page"));
    QVERIFY(clickIdentified(f.sheet, "help_done"));
    // Done closes from any depth with one dismissRequested and sends no command.
    QCOMPARE(dismissals.size(), 1);
    QVERIFY(f.sheet->isDismissed());
    QVERIFY(f.commands.isEmpty());
    // A second close changes nothing.
    f.sheet->dismiss();
    QCOMPARE(dismissals.size(), 1);
}

void TestHelpSheet::chipClosesTheSheetBeforeTheCommand()
{
    SheetFixture f(QStringLiteral("tour"));
    QSignalSpy dismissals(f.sheet, &HelpSheet::dismissRequested);
    QVERIFY(clickIdentified(f.sheet->currentPage(), "help_chip_cast 'light'"));
    QCOMPARE(f.commands, QStringList {"cast 'light'"});
    // {true} means the sheet was already dismissed when the command callback ran, and exactly one
    // command came.
    QCOMPARE(f.closedBeforeCommand, QList<bool> {true});
    QCOMPARE(dismissals.size(), 1);
}

void TestHelpSheet::panelLinkClosesTheSheetBeforeRouting()
{
    SheetFixture f(QStringLiteral("tour"));
    bool closedFirst = false;
    f.library.router.observePendingIntentStored(f.sheet, [&](const std::optional<HelpUIIntent>&) {
        // Reads the dismissed state at the moment the router stores the intent.
        closedFirst = f.sheet->isDismissed();
    });
    QVERIFY(clickIdentified(f.sheet->currentPage(), "help_ui_inventory"));
    QVERIFY(closedFirst);
    QCOMPARE(f.library.router.pendingIntent(), std::optional(HelpUIIntent::inventory));
    QVERIFY(f.commands.isEmpty());
}

void TestHelpSheet::searchSurvivesPushAndPop()
{
    SheetFixture f;
    // "page" gives results, so the row for "second" is visible to click.
    QTest::keyClicks(f.sheet->findChild<QLineEdit*>("help_search"), "page");
    QVERIFY(clickIdentified(f.sheet, "help_article_second"));
    QCOMPARE(f.pageId(), QStringLiteral("second"));
    QVERIFY(clickIdentified(f.sheet, "help_back"));
    // After the push and pop, the home page still has its query and shows results rather than
    // browse.
    QCOMPARE(f.sheet->searchText(), QStringLiteral("page"));
    QCOMPARE(f.sheet->homeView()->content(), HelpHome::Content::results);
}

void TestHelpSheet::missingArticleNotice()
{
    SheetFixture f;
    // "gone" opens an article page whose id stands and which carries a missing notice, unlike an
    // unknown initial id, which opens home.
    QVERIFY(clickIdentified(f.sheet, "help_article_gone"));
    QCOMPARE(f.pageId(), QStringLiteral("gone"));
    QVERIFY(f.sheet->currentPage()->findChild<QWidget*>("help_article_missing"));
    QCOMPARE(f.sheet->findChild<QToolButton*>("help_back")->text(), QStringLiteral("Help"));
    QVERIFY(!screentest::writeScreenshot(f.sheet, "help", "sheet_missing_article").isEmpty());
}

void TestHelpSheet::linkButtonOpensTheSharedStoreAtItsArticle()
{
    // A panel with a help button in its header, on a screen with a sheet host.
    const MotionPreference::ScopedChoice still(true);
    QWidget screen;
    screen.resize(800, 720);
    paintAsRoom(screen);
    auto* host = new SheetHost(&screen);
    auto* panel = new QWidget(&screen);
    QStringList commands;
    // The button is tied to one article id. Its object name adds the "help_link_" prefix, while
    // its accessible name uses the article's title, "Crafting".
    auto* button = new HelpLinkButton("crafting", [&commands](const QString& c) { commands << c; }, panel);
    screen.show();
    QCOMPARE(button->objectName(), QStringLiteral("help_link_crafting"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Help: Crafting"));
    // Both sides reach at least kMinSidePx.
    QVERIFY(button->sizeHint().width() >= HelpLinkButton::kMinSidePx);
    QVERIFY(button->sizeHint().height() >= HelpLinkButton::kMinSidePx);
    QVERIFY_ACCESSIBLE(panel);
    QVERIFY(!button->isShowingHelp());

    // The first tap uses the screen's existing host: one card named "help" in the large detent,
    // opened at the button's article.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isShowingHelp());
    HelpSheet* sheet = button->sheet();
    QCOMPARE(host->count(), 1);
    Sheet* card = host->topSheet();
    // The card's content is the same HelpSheet the button reports.
    QCOMPARE(card->content(), sheet);
    QCOMPARE(card->objectName(), QStringLiteral("help"));
    QVERIFY(card->hasTwoDetents());
    QCOMPARE(card->detent(), SheetDetent::Large);
    QCOMPARE(sheet->path(), QStringList {"crafting"});
    QVERIFY(sheet->currentPage()->findChild<QWidget*>("help_body"));
    QVERIFY_ACCESSIBLE(card);
    QVERIFY(!screentest::writeScreenshot(&screen, "help", "card_crafting").isEmpty());
    // A second tap while it shows opens nothing more.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(host->count(), 1);

    // Back to the home page, where the card's title row names it.
    QCOMPARE(card->title(), QStringLiteral("Crafting"));
    QVERIFY(clickIdentified(sheet, "help_back"));
    QCOMPARE(card->title(), QStringLiteral("Help"));
    QVERIFY(!screentest::writeScreenshot(&screen, "help", "card_home").isEmpty());

    // The chip's command reaches the panel's callback after the card has closed.
    QVERIFY(clickIdentified(sheet, "help_article_crafting"));
    QVERIFY(clickIdentified(sheet->currentPage(), "help_chip_crafting"));
    QCOMPARE(commands, QStringList {"crafting"});
    // The card closes at once, but the button's state and the host's count clear only later, hence
    // QTRY_VERIFY.
    QVERIFY(card->isClosed());
    QTRY_VERIFY(!button->isShowingHelp());
    QCOMPARE(host->count(), 0);
}

void TestHelpSheet::linkButtonWithUnknownArticleOpensHome()
{
    // Without a host of its own the button brings one over its window.
    QWidget panel;
    panel.resize(640, 700);
    auto* button = new HelpLinkButton("no-such-article", [](const QString&) { }, &panel);
    panel.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->sheet());
    QVERIFY(button->sheet()->path().isEmpty());
    QVERIFY(button->sheet()->homeView()->isVisibleTo(button->sheet()));
    // The host the button made lives under the panel.
    QVERIFY(panel.findChild<SheetHost*>());
    QVERIFY(clickIdentified(button->sheet(), "help_done"));
    QTRY_VERIFY(!button->isShowingHelp());
}

void TestHelpSheet::escapeClosesTheCard()
{
    // Also how a view with a help button of its own (the mini-map) opens the help.
    QWidget screen;
    screen.resize(800, 720);
    auto* host = new SheetHost(&screen);
    screen.show();
    QStringList commands;
    // openHelp returns the HelpSheet it placed in the screen's host, opened at the given article.
    HelpSheet* sheet = HelpLinkButton::openHelp(&screen, QStringLiteral("the-world"),
                                                [&commands](const QString& c) { commands << c; });
    // A QPointer turns null once the sheet is deleted, which the QTRY_VERIFY below waits for after
    // Escape.
    const QPointer<HelpSheet> guard(sheet);
    QCOMPARE(sheet->path(), QStringList {"the-world"});
    Sheet* card = host->topSheet();
    QCOMPARE(card->content(), sheet);
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(card->isClosed());
    QTRY_VERIFY(guard.isNull());
    QVERIFY(commands.isEmpty());
}

void TestHelpSheet::gameScreenHelpSendsCommandsAsThePlayer()
{
    // The room view's help: its own store, the home page, chips sent as the player's.
    QWidget screen;
    screen.resize(800, 720);
    auto* host = new SheetHost(&screen);
    screen.show();
    RecordingTransport transport;
    // The two null arguments are left unused here; the processor only needs to send through the
    // transport.
    CommandProcessor processor(&transport, nullptr, nullptr);
    HelpStore gameStore;
    // presentIn returns the card, and the sheet is read back from its content.
    Sheet* card = HelpSheet::presentIn(*host, new HelpSheet(&gameStore, std::nullopt, processor.playerSender()));
    auto* sheet = qobject_cast<HelpSheet*>(card->content());
    QVERIFY(sheet->path().isEmpty());
    QVERIFY(clickIdentified(sheet, "help_featured"));
    QVERIFY(clickIdentified(sheet->currentPage(), "help_chip_look"));
    // The chip's command reaches the transport through playerSender, and sending it closes the
    // card.
    QCOMPARE(transport.sent, QStringList {"look"});
    QVERIFY(card->isClosed());
}

QTEST_MAIN(TestHelpSheet)
#include "TestHelpSheet.moc"
