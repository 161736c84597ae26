/*
 * Drives the help home page through its four content states (browse, results, empty and
 * unavailable) by typing into its search field, clicking named children and checking which named
 * children are visible. The helpers find widgets by object name: article rows by the
 * "help_article_" prefix and section headers by their MUDSectionHeader type. Visibility is always
 * judged against the view itself, so most tests never need to show it. Each test builds a fresh
 * fixture, store and view, so no state carries between tests. The last two tests use a
 * default-constructed HelpStore instead of the fixture's files.
 */
#include "ui/help/HelpHomeView.h"

#include "HelpScreenFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/MUDSectionHeader.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixed width used by showAt, so scroll ranges and screenshots come out the same on every run.
constexpr int kPageWidth = 520;

// Returns false both when no child has that name and when it exists but is hidden.
// isVisibleTo(&root) answers even while root itself was never shown.
bool shows(const QWidget& root, const QString& identifier)
{
    const QWidget* widget = root.findChild<QWidget*>(identifier);
    return widget && widget->isVisibleTo(&root);
}

// Strips the prefix to leave the article id, so "help_article_third" becomes "third". Order
// follows findChildren, so the expected lists depend on the order in which the view creates its
// rows.
QStringList visibleRows(const QWidget& root)
{
    QStringList ids;
    for (const QWidget* child : root.findChildren<QWidget*>()) {
        if (child->objectName().startsWith("help_article_") && child->isVisibleTo(&root))
            ids << child->objectName().mid(int(qstrlen("help_article_")));
    }
    return ids;
}

// Titles of the section headers currently visible within root, in creation order.
QStringList visibleHeaders(const QWidget& root)
{
    QStringList titles;
    for (const MUDSectionHeader* header : root.findChildren<MUDSectionHeader*>()) {
        if (header->isVisibleTo(&root))
            titles << header->title();
    }
    return titles;
}

// Clears first so each call replaces the query rather than appending to it: after "page", typing
// "rest" leaves "rest", not "pagerest". keyClicks sends one key event per character, so the view
// also sees each partial query.
void type(HelpHomeView& view, const QString& text)
{
    auto* field = view.findChild<QLineEdit*>("help_search");
    field->clear();
    QTest::keyClicks(field, text);
    // Let the page lay out its new state, as it does on screen.
    QCoreApplication::sendPostedEvents();
}

// Later calls with another height re-lay out the same shown view, as shippedHelpScreenshots does.
void showAt(HelpHomeView& view, int height)
{
    view.resize(kPageWidth, height);
    view.show();
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TestHelpHomeView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void browsePage();
    void searchResults();
    void spacesOnlyKeepTheBrowsePage();
    void nothingFoundQuotesTheQuery();
    void clearingReturnsToBrowsing_data();
    void clearingReturnsToBrowsing();
    void unavailableWithoutManifest();
    void scrollingPutsTheSearchFieldAway();
    void shippedHelpScreenshots();
};

// Runs once before any test slot, so sizes and screenshots do not depend on the host's fonts.
void TestHelpHomeView::initTestCase()
{
    screentest::useStableFonts();
}

void TestHelpHomeView::browsePage()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpHomeView view(&store);
    QSignalSpy chosen(&view, &HelpHomeView::articleChosen);
    // A fresh view with no input starts in browse.
    QCOMPARE(view.content(), HelpHome::Content::browse);
    QVERIFY(shows(view, "help_featured"));
    QVERIFY(!shows(view, "help_unavailable"));
    QVERIFY(!shows(view, "help_search_clear"));
    // The featured article is left out of its category; "tour" keeps "basics" listed.
    QCOMPARE(visibleHeaders(view), QStringList({"basics", "items-crafting"}).replaceInStrings("basics", "Basics")
                                       .replaceInStrings("items-crafting", "Items & Crafting"));
    // "gone" is still listed here, although the sheet tests open it as a missing article.
    QCOMPARE(visibleRows(view), QStringList({"tour", "second", "third", "gone", "broken"}));
    // The featured card and the rows share articleChosen; two clicks give two emissions, in click
    // order.
    QVERIFY(clickIdentified(&view, "help_featured"));
    QVERIFY(clickIdentified(&view, "help_article_third"));
    QCOMPARE(chosen.size(), 2);
    // The featured card emits its own article id, which the browse rows leave out.
    QCOMPARE(chosen[0].first().toString(), QStringLiteral("getting-started"));
    QCOMPARE(chosen[1].first().toString(), QStringLiteral("third"));
    QVERIFY_ACCESSIBLE(&view);
}

void TestHelpHomeView::searchResults()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpHomeView view(&store);
    QSignalSpy chosen(&view, &HelpHomeView::articleChosen);
    type(view, "page");
    // Any match switches to results, which hides the featured card, shows the clear button and
    // replaces the category headers with a single "Results" header.
    QCOMPARE(view.content(), HelpHome::Content::results);
    QCOMPARE(visibleHeaders(view), QStringList {"Results"});
    QCOMPARE(visibleRows(view), QStringList({"second", "third", "gone", "broken"}));
    QVERIFY(!shows(view, "help_featured"));
    QVERIFY(shows(view, "help_search_clear"));
    // The featured article is found like any other.
    type(view, "getting");
    // Search reaches "getting-started" even though browse omits it from its rows.
    QCOMPARE(visibleRows(view), QStringList {"getting-started"});
    QVERIFY(clickIdentified(&view, "help_article_getting-started"));
    QCOMPARE(chosen.size(), 1);
    QVERIFY_ACCESSIBLE(&view);
}

void TestHelpHomeView::spacesOnlyKeepTheBrowsePage()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpHomeView view(&store);
    // A query of only spaces counts as no query: no search runs, so there is no clear button and
    // no empty state.
    type(view, "    ");
    QCOMPARE(view.content(), HelpHome::Content::browse);
    QVERIFY(shows(view, "help_featured"));
    QVERIFY(!shows(view, "help_search_clear"));
    QVERIFY(!shows(view, "help_empty_state"));
}

void TestHelpHomeView::nothingFoundQuotesTheQuery()
{
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpHomeView view(&store);
    type(view, "  dragon ");
    QCOMPARE(view.content(), HelpHome::Content::empty);
    QVERIFY(shows(view, "help_empty_state"));
    // The label quotes the query exactly as typed, with its outer spaces kept.
    QCOMPARE(view.findChild<QLabel*>("help_empty_state")->text(), QStringLiteral("Nothing on “  dragon ” yet"));
    // Plain text, so characters in the query are never read as rich-text markup.
    QCOMPARE(view.findChild<QLabel*>("help_empty_state")->textFormat(), Qt::PlainText);
    QVERIFY(shows(view, "help_browse_all"));
    QVERIFY(visibleRows(view).isEmpty());
    QVERIFY_ACCESSIBLE(&view);
}

// The clear button exists in both the results and empty states, while "browse all" appears only in
// the empty state, hence "dragon" for that row.
void TestHelpHomeView::clearingReturnsToBrowsing_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("button");
    QTest::addRow("clear button on results") << "page" << "help_search_clear";
    QTest::addRow("clear button on nothing found") << "dragon" << "help_search_clear";
    QTest::addRow("browse all topics") << "dragon" << "help_browse_all";
}

void TestHelpHomeView::clearingReturnsToBrowsing()
{
    QFETCH(QString, query);
    QFETCH(QString, button);
    HelpScreenFixture f;
    HelpStore store(f.files.root());
    HelpHomeView view(&store);
    type(view, query);
    QVERIFY(clickIdentified(&view, button));
    // Clearing empties the field itself, not just the shown state.
    QCOMPARE(view.searchText(), QString());
    QCOMPARE(view.content(), HelpHome::Content::browse);
    QVERIFY(shows(view, "help_featured"));
    QVERIFY(!shows(view, "help_search_clear"));
}

void TestHelpHomeView::unavailableWithoutManifest()
{
    // A fixture with no files gives the store no manifest, so the view opens as unavailable.
    HelpFixture empty;
    HelpStore store(empty.root());
    HelpHomeView view(&store);
    QCOMPARE(view.content(), HelpHome::Content::unavailable);
    QVERIFY(shows(view, "help_unavailable"));
    QVERIFY(shows(view, "help_search"));
    QVERIFY(!shows(view, "help_featured"));
    // The field still works, uselessly.
    type(view, "bank");
    // Without a manifest, typing never leaves unavailable, not even for the empty state.
    QCOMPARE(view.content(), HelpHome::Content::unavailable);
    QVERIFY(!shows(view, "help_empty_state"));
    // Cleared so the screenshot shows an empty field.
    view.clearSearch();
    showAt(view, 360);
    QVERIFY(!screentest::writeScreenshot(&view, "help", "home_unavailable").isEmpty());
    QVERIFY_ACCESSIBLE(&view);
}

void TestHelpHomeView::scrollingPutsTheSearchFieldAway()
{
    HelpStore store;
    HelpHomeView view(&store);
    // A height of 300 is small enough that the page scrolls; the check on the bar's maximum below
    // depends on it.
    showAt(view, 300);
    // The window must be active for setFocus to take; QTRY_VERIFY waits for the focus event to
    // arrive.
    QApplication::setActiveWindow(&view);
    auto* field = view.findChild<QLineEdit*>("help_search");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    auto* bar = view.findChild<QScrollBar*>("help_home_scrollbar");
    QVERIFY(bar->maximum() > 0);
    // Results that shrink the page move the bar too, but leave the field alone.
    type(view, "rest");
    QVERIFY(field->hasFocus());
    // Back to the long browse page before scrolling. A single user scroll step then takes focus
    // from the field, unlike the range change caused by new results.
    type(view, "");
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QVERIFY(!field->hasFocus());
}

void TestHelpHomeView::shippedHelpScreenshots()
{
    HelpStore store;
    HelpHomeView view(&store);
    // A height of 1300 fits the whole browse page in one picture; 420 is then used for the shorter
    // states.
    showAt(view, 1300);
    QVERIFY(!screentest::writeScreenshot(&view, "help", "home_browse").isEmpty());
    showAt(view, 420);
    type(view, "rest");
    QCOMPARE(view.content(), HelpHome::Content::results);
    QVERIFY(!screentest::writeScreenshot(&view, "help", "home_search_results").isEmpty());
    // No match, so this screenshot shows the empty state.
    type(view, "dragon");
    QVERIFY(!screentest::writeScreenshot(&view, "help", "home_nothing_found").isEmpty());
    QVERIFY_ACCESSIBLE(&view);
}

QTEST_MAIN(TestHelpHomeView)
#include "TestHelpHomeView.moc"
