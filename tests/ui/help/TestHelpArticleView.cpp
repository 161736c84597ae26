/*
 * Tests HelpArticleView against the fixture library. The tests cover every block kind, heading
 * fonts, the "see also" links, sideways scrolling of preformatted text, the notice and store log
 * for articles that cannot load, reload, and screenshots. Widgets are found by object name, links
 * are clicked with clickIdentified, and the fixture's lists show what the clicks did. initTestCase
 * fixes the fonts first so screenshots stay stable.
 */
#include "ui/help/HelpArticleView.h"

#include "HelpScreenFixture.h"
#include "support/StdoutCapture.h"
#include "support/ScreenTest.h"
#include "ui/help/HelpPreBlock.h"
#include "ui/help/HelpSegmentFlow.h"
#include "ui/kit/MUDSectionHeader.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The default width for layout and for most screenshots.
constexpr int kPageWidth = 520;

// Lays the page out at a width, tall enough to show the whole article.
void showWhole(HelpArticleView& view, int width = kPageWidth)
{
    // help_body is missing when the article failed to load, so the height falls back to 600.
    auto* scroll = view.findChild<QScrollArea*>("help_body");
    const int height = scroll ? scroll->widget()->heightForWidth(width) : 600;
    // Never shorter than 200 pixels, whatever the content asks for.
    view.resize(width, std::max(height, 200));
    // Shown, so that the scroll areas lay their contents out at once.
    view.show();
    QCoreApplication::sendPostedEvents();
    // Twice: the first pass may still need the page's own scroll bar.
    for (int pass = 0; scroll && pass < 2; ++pass) {
        // Uses the viewport width, which a vertical scroll bar may narrow, rather than the outer
        // width.
        view.resize(width, std::max(scroll->widget()->heightForWidth(scroll->viewport()->width()), 200));
        QCoreApplication::sendPostedEvents();
    }
}

// Returns matching object names in findChildren order, which the see-also test compares as a list.
QStringList identifiersUnder(const QWidget* root, const QString& prefix)
{
    QStringList out;
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        if (child->objectName().startsWith(prefix))
            out << child->objectName();
    }
    return out;
}

} // namespace

class TestHelpArticleView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showsEveryBlockKind();
    void headingsLookAlikeAtEveryLevel();
    void seeAlsoLinksKnownArticlesOnce();
    void seeAlsoHeadingStaysWithoutKnownArticles();
    void noSeeAlsoWithoutRelated();
    void longPreformattedLineScrollsSideways();
    void missingArticleShowsTheNotice_data();
    void missingArticleShowsTheNotice();
    void shippedArticleScreenshot();
};

void TestHelpArticleView::initTestCase()
{
    screentest::useStableFonts();
}

void TestHelpArticleView::showsEveryBlockKind()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpArticleView view(&store, "tour", f.actions(), &f.router);
    showWhole(view);
    QCOMPARE(view.title(), QStringLiteral("A Tour of Help"));
    QCOMPARE(view.findChild<QLabel*>("help_article_title")->text(), QStringLiteral("A Tour of Help"));
    QVERIFY(view.findChild<QScrollArea*>("help_body"));
    QVERIFY(!view.findChild<QWidget*>("help_article_missing"));
    // Two paragraphs (one empty) and three list items each get a flow.
    QCOMPARE(view.findChildren<HelpSegmentFlow*>().size(), 5);
    QCOMPARE(view.findChildren<HelpPreBlock*>().size(), 1);
    QStringList bullets;
    // One bullet label per list item, including the empty third item, makes three.
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("•"))
            bullets << label->text();
    }
    QCOMPARE(bullets.size(), 3);
    // Clicks a chip and an article link; the fixture records one command and one opened id.
    QVERIFY(clickIdentified(&view, "help_chip_look"));
    QVERIFY(clickIdentified(&view, "help_open_second"));
    QCOMPARE(f.commands, QStringList {"look"});
    QCOMPARE(f.opened, QStringList {"second"});
    QVERIFY_ACCESSIBLE(&view);
    QVERIFY(!screentest::writeScreenshot(&view, "help", "article_every_block").isEmpty());
}

void TestHelpArticleView::headingsLookAlikeAtEveryLevel()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    // The view is never shown; fonts are compared as set when it is built.
    HelpArticleView view(&store, "tour", f.actions(), &f.router);
    QList<QFont> fonts;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("Level ")))
            fonts << label->font();
    }
    QCOMPARE(fonts.size(), 3);
    QCOMPARE(fonts[0], fonts[1]);
    QCOMPARE(fonts[1], fonts[2]);
}

void TestHelpArticleView::seeAlsoLinksKnownArticlesOnce()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpArticleView view(&store, "tour", f.actions(), &f.router);
    // "no-such-page" is skipped and the repeated "second" linked once, in list order.
    QCOMPARE(identifiersUnder(&view, "help_related_"), QStringList({"help_related_second", "help_related_third"}));
    // The link's accessible name is the related article's manifest title.
    QCOMPARE(view.findChild<QAbstractButton*>("help_related_third")->accessibleName(), QStringLiteral("Third Page"));
    QVERIFY(clickIdentified(&view, "help_related_third"));
    QCOMPARE(f.opened, QStringList {"third"});
}

void TestHelpArticleView::seeAlsoHeadingStaysWithoutKnownArticles()
{
    HelpScreenFixture f;
    // Overwrites second.json before the store is built, leaving it with related ids that are all
    // unknown.
    f.files.write("second.json", HelpFixture::article("second", "Second Page", {"nowhere", "nothing"}));
    HelpStore store(f.files.root());
    HelpArticleView view(&store, "second", f.actions(), &f.router);
    // The section header still appears even though no related link is made.
    QCOMPARE(view.findChildren<MUDSectionHeader*>().size(), 1);
    QVERIFY(identifiersUnder(&view, "help_related_").isEmpty());
}

void TestHelpArticleView::noSeeAlsoWithoutRelated()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpArticleView view(&store, "third", f.actions(), &f.router);
    // "third" has no related ids, so no section header is made at all.
    QVERIFY(view.findChildren<MUDSectionHeader*>().isEmpty());
}

void TestHelpArticleView::longPreformattedLineScrollsSideways()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpArticleView view(&store, "tour", f.actions(), &f.router);
    // At 360 pixels the pre block stays within the page width while its own scroll area gains a
    // sideways range.
    showWhole(view, 360);
    auto* pre = view.findChild<HelpPreBlock*>();
    QVERIFY(pre);
    QVERIFY(pre->width() <= 360);
    QScrollBar* sideways = pre->scrollArea()->horizontalScrollBar();
    QVERIFY(sideways->maximum() > 0);
    // The page itself never scrolls sideways.
    QCOMPARE(view.findChild<QScrollArea*>("help_body")->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!screentest::writeScreenshot(&view, "help", "article_narrow").isEmpty());
}

void TestHelpArticleView::missingArticleShowsTheNotice_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("logged");
    // An id absent from the manifest logs nothing, and an empty logged value means no "HelpStore:"
    // line is expected.
    QTest::addRow("not in the manifest") << "no-such-page" << "";
    QTest::addRow("body file missing") << "gone" << "HelpStore: body gone.md missing or undecodable";
    QTest::addRow("body undecodable") << "broken" << "HelpStore: body broken.json missing or undecodable";
}

void TestHelpArticleView::missingArticleShowsTheNotice()
{
    QFETCH(QString, id);
    QFETCH(QString, logged);
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    // Capture starts before the view is built, since the view asks the store for the article while
    // it is being constructed.
    StdoutCapture log;
    HelpArticleView view(&store, id, f.actions(), &f.router);
    QVERIFY(view.findChild<QWidget*>("help_article_missing"));
    QVERIFY(!view.findChild<QWidget*>("help_body"));
    QVERIFY(!view.findChild<QWidget*>("help_article_title"));
    QVERIFY(view.title().isEmpty());
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains("This page can't be opened."));
    QVERIFY(texts.contains("The article seems to be missing. Try browsing Help instead."));
    QCOMPARE(log.lines("HelpStore:"), logged.isEmpty() ? QStringList() : QStringList {logged});

    // A failed article is asked for again, and opens once its file is there.
    if (id == QStringLiteral("gone")) {
        // Writes the missing body under gone.json, although the manifest names gone.md; the test
        // expects reload to find it and show the new title.
        f.files.write("gone.json", HelpFixture::article("gone", "Back Again"));
        view.reload();
        QVERIFY(view.findChild<QWidget*>("help_body"));
        QCOMPARE(view.title(), QStringLiteral("Back Again"));
    } else {
        // Sized by hand, since showWhole needs help_body, which the notice page lacks.
        view.resize(kPageWidth, 420);
        QVERIFY(!screentest::writeScreenshot(&view, "help", "article_missing").isEmpty());
    }
}

void TestHelpArticleView::shippedArticleScreenshot()
{
    HelpScreenFixture f;
    // Built without the fixture's root, unlike the other tests; the fixture still supplies the
    // actions and the router.
    HelpStore store;
    HelpArticleView view(&store, "getting-started", f.actions(), &f.router);
    showWhole(view);
    QVERIFY(view.findChild<QScrollArea*>("help_body"));
    QVERIFY_ACCESSIBLE(&view);
    QVERIFY(!screentest::writeScreenshot(&view, "help", "article_getting_started").isEmpty());
}

QTEST_MAIN(TestHelpArticleView)
#include "TestHelpArticleView.moc"
