/*
 * Drives HelpHome and HelpNavigation against a HelpStore read from a HelpFixture folder.
 * writeLibrary lists four categories: "basics" holds only getting-started, "empty" holds nothing,
 * and "combat" holds two articles. The tests check which content state the home page picks for a
 * query, and that the featured article is dropped from its category and sections yet still found
 * by search. They also cover the empty-state title and the back stack of navigation.
 */
#include "help/HelpHome.h"

#include "HelpFixture.h"
#include "core/Text.h"
#include "help/HelpNavigation.h"
#include "help/HelpStore.h"

#include <QTest>

Q_DECLARE_METATYPE(HelpHome::Content)

namespace {

// "basics" holds only the featured article; "empty" is listed without entries.
void writeLibrary(const HelpFixture& fixture)
{
    // Entries are listed out of category order, so "combat" lists fighting then fleeing by
    // manifest order.
    fixture.writeManifest({"basics", "empty", "combat", "items-crafting"},
                          {
                              HelpFixture::entry("getting-started", "Getting Started", "basics", {}, "First steps"),
                              HelpFixture::entry("fighting", "Fighting", "combat"),
                              HelpFixture::entry("crafting", "Crafting", "items-crafting"),
                              HelpFixture::entry("fleeing", "Fleeing", "combat"),
                          });
}

} // namespace

class TestHelpHome final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void content_data();
    void content();
    void featuredArticleLeavesItsCategory();
    void searchFindsTheFeaturedArticle();
    void withoutFeaturedArticle();
    void emptyStateQuotesTheQueryAsTyped();
    void navigation();
};

void TestHelpHome::content_data()
{
    QTest::addColumn<bool>("manifest");
    QTest::addColumn<QString>("query");
    QTest::addColumn<HelpHome::Content>("expected");

    // Without a manifest the store is unavailable, whatever the query.
    QTest::addRow("no manifest") << false << "" << HelpHome::Content::unavailable;
    QTest::addRow("no manifest, searching") << false << "fight" << HelpHome::Content::unavailable;
    QTest::addRow("browse") << true << "" << HelpHome::Content::browse;
    // Queries made only of spaces, tabs or line breaks count as not searching and show the browse
    // page.
    QTest::addRow("spaces only browse") << true << "   " << HelpHome::Content::browse;
    QTest::addRow("line breaks only browse") << true << "\n\t" << HelpHome::Content::browse;
    QTest::addRow("results") << true << "flee" << HelpHome::Content::results;
    // The query is trimmed before searching, and a query that matches nothing shows the empty
    // state.
    QTest::addRow("nothing found") << true << " dragon " << HelpHome::Content::empty;
}

void TestHelpHome::content()
{
    QFETCH(bool, manifest);
    QFETCH(QString, query);
    QFETCH(HelpHome::Content, expected);
    HelpFixture fixture;
    if (manifest)
        writeLibrary(fixture);
    const HelpStore store(fixture.root());
    QCOMPARE(HelpHome::content(store, query), expected);
    // isSearching must mean exactly that the trimmed query is non-empty.
    QCOMPARE(HelpHome::isSearching(query), !text::trimmed(query).isEmpty());
}

void TestHelpHome::featuredArticleLeavesItsCategory()
{
    HelpFixture fixture;
    writeLibrary(fixture);
    const HelpStore store(fixture.root());
    // getting-started is the featured article, identified by its manifest summary.
    QCOMPARE(HelpHome::featured(store)->summary, QStringLiteral("First steps"));
    // The featured article is hidden from its category, leaving "basics" with nothing visible.
    QVERIFY(HelpHome::visibleArticles(store, "basics").isEmpty());
    QCOMPARE(HelpFixture::idsOf(HelpHome::visibleArticles(store, "combat")), QStringList({"fighting", "fleeing"}));

    const QList<HelpHome::Section> sections = HelpHome::sections(store);
    QStringList titles;
    for (const HelpHome::Section& section : sections)
        titles << section.title;
    // "basics" keeps nothing but the featured article; "empty" has no entries at all.
    QCOMPARE(titles, QStringList({"Combat", "Items & Crafting"}));
    QCOMPARE(HelpFixture::idsOf(sections.first().articles), QStringList({"fighting", "fleeing"}));
}

void TestHelpHome::searchFindsTheFeaturedArticle()
{
    HelpFixture fixture;
    writeLibrary(fixture);
    const HelpStore store(fixture.root());
    QCOMPARE(HelpFixture::idsOf(store.search("getting")), QStringList {"getting-started"});
    QCOMPARE(HelpHome::content(store, "getting"), HelpHome::Content::results);
}

void TestHelpHome::withoutFeaturedArticle()
{
    HelpFixture fixture;
    // The only category listed is "nomatch", while the single entry sits in "combat", and there is
    // no getting-started entry.
    fixture.writeManifest({"nomatch"}, {HelpFixture::entry("fighting", "Fighting", "combat")});
    const HelpStore store(fixture.root());
    QVERIFY(!HelpHome::featured(store));
    // No listed category has entries: only the search bar remains on the page.
    QVERIFY(HelpHome::sections(store).isEmpty());
    // A manifest that decodes still gives the browse page, even with no featured article and no
    // sections.
    QCOMPARE(HelpHome::content(store, ""), HelpHome::Content::browse);
}

void TestHelpHome::emptyStateQuotesTheQueryAsTyped()
{
    // The query is quoted as typed: its spaces stay, and "%1" and markup are neither substituted
    // nor escaped.
    QCOMPARE(HelpHome::emptyTitle("  dragon "), QStringLiteral("Nothing on \u201C  dragon \u201D yet"));
    QCOMPARE(HelpHome::emptyTitle("<b>%1</b>"), QStringLiteral("Nothing on \u201C<b>%1</b>\u201D yet"));
}

void TestHelpHome::navigation()
{
    HelpFixture fixture;
    writeLibrary(fixture);
    const HelpStore store(fixture.root());

    HelpNavigation unknown;
    // An unknown initial id leaves navigation at home instead of opening anything.
    unknown.openInitialArticle(store, "no-such-article");
    QVERIFY(unknown.atHome());

    HelpNavigation nav;
    nav.openInitialArticle(store, "crafting");
    QCOMPARE(nav.path(), QStringList {"crafting"});
    nav.openArticle("fighting");
    nav.openArticle("fleeing");
    QCOMPARE(nav.path(), QStringList({"crafting", "fighting", "fleeing"}));
    // Each back() removes one article from the path. Calling it again at home leaves navigation at
    // home.
    nav.back();
    nav.back();
    nav.back();
    QVERIFY(nav.atHome());
    nav.back();
    QVERIFY(nav.atHome());
}

QTEST_GUILESS_MAIN(TestHelpHome)
#include "TestHelpHome.moc"
