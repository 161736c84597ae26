/*
 * Checks HelpStore against help libraries that HelpFixture writes under a root folder. Each case
 * writes a manifest and body files, builds a store on that root, then checks lookups, article
 * bodies, search order and the lines the store printed. The store reads its manifest while it is
 * being constructed, so the output captures are set up before the store is built. The static
 * helpers articleFileName, matchScore, fold and categoryTitle are checked directly from data
 * tables.
 */
#include "help/HelpStore.h"

#include "HelpFixture.h"
#include "support/LogCapture.h"
#include "support/StdoutCapture.h"

#include <QTest>

namespace {

// One expected line for every way the manifest can fail: absent, not JSON, or JSON without a
// version all print this same text.
const QString kManifestLine = QStringLiteral("HelpStore: help-manifest.json missing or undecodable — help disabled");

// Lines the store printed: each alone on standard output, with no category or prefix.
QStringList storeLines(const StdoutCapture& out)
{
    return out.lines(QStringLiteral("HelpStore:"));
}

// A small library for searching: manifest order matters to several cases.
void writeSearchLibrary(const HelpFixture& fixture)
{
    // This entry's related id, file name and category appear nowhere else, so the search rows can
    // show that none of those fields is searched.
    QJsonObject linked = HelpFixture::entry("linked", "Linked Entry", "exploring", {}, "Nothing to see", "zzfile.json");
    linked["related"] = QJsonArray {"zzrelated"};
    // The order matters: kill-list comes before combat, and bank before friends, so the ranking
    // row tests sorting and the tie row tests stable order.
    fixture.writeManifest({"basics", "exploring"},
                          {
                              HelpFixture::entry("getting-started", "Getting Started", "basics",
                                                 {"basics", "new player"}, "First steps in Larkspire"),
                              HelpFixture::entry("kill-list", "Who to Kill Later", "combat"),
                              HelpFixture::entry("combat", "Fighting Monsters", "combat", {"combat", "kill", "flee"},
                                                 "How battles work"),
                              HelpFixture::entry("bank", "Banks and Coin", "trade", {"gold", "deposit"},
                                                 "Keep your coins safe"),
                              HelpFixture::entry("cafe", "Café Etiquette", "social", {}, "A résumé of manners"),
                              HelpFixture::entry("friends", "Friends and Mail", "social", {"tell"}, ""),
                              linked,
                          });
}

} // namespace

// Each *_data slot fills the rows that QTest runs its twin slot with, and the twin fetches them by
// column name.
class TestHelpStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingManifestDisablesHelp_data();
    void missingManifestDisablesHelp();
    void lookups();
    void firstOfDuplicateIdsWins();
    void articleBodies();
    void articleFileNames_data();
    void articleFileNames();
    void bodyFileStaysInsideTheHelpRoot();
    void missingBodyIsLoggedOnEveryRequest();
    void search_data();
    void search();
    void scores_data();
    void scores();
    void categoryTitles_data();
    void categoryTitles();
};

void TestHelpStore::missingManifestDisablesHelp_data()
{
    QTest::addColumn<QByteArray>("manifest");
    // An empty array means this case writes no manifest file at all.
    QTest::addRow("absent") << QByteArray();
    QTest::addRow("not JSON") << QByteArray("{oops");
    QTest::addRow("no version") << QByteArray(R"({"categories":["a"],"articles":[]})");
}

void TestHelpStore::missingManifestDisablesHelp()
{
    QFETCH(QByteArray, manifest);
    HelpFixture fixture;
    if (!manifest.isEmpty())
        fixture.write("help-manifest.json", manifest);
    // A body is on disk, so a failed article() below shows that lookups go through the manifest
    // and never scan the folder.
    fixture.write("a.json", HelpFixture::article("a", "A"));

    // Both captures start before the store exists because the manifest is read in the constructor.
    LogCapture errors;
    StdoutCapture log;
    HelpStore store(fixture.root());
    QCOMPARE(storeLines(log), QStringList {kManifestLine});
    // The failure appears only on standard output; nothing naming HelpStore reaches LogCapture.
    QVERIFY(!errors.contains(QStringLiteral("HelpStore")));
    QVERIFY(store.articles().isEmpty());
    QVERIFY(store.categories().isEmpty());
    QVERIFY(store.categoriesWithArticles().isEmpty());
    QVERIFY(!store.meta("a"));
    QVERIFY(!store.article("a"));
    // Had the manifest loaded, "a" would match the title "A"; an empty result shows the store
    // holds nothing.
    QVERIFY(store.search("a").isEmpty());
    // Lookups on an empty store write nothing more.
    QCOMPARE(storeLines(log).size(), 1);
}

void TestHelpStore::lookups()
{
    HelpFixture fixture;
    // "unused" has no entries; "stray" is named by an entry but not listed.
    fixture.writeManifest({"combat", "unused", "basics"},
                          {
                              HelpFixture::entry("fight", "Fighting", "combat"),
                              HelpFixture::entry("start", "Starting", "basics"),
                              HelpFixture::entry("flee", "Fleeing", "combat"),
                              HelpFixture::entry("odd", "Odd One", "stray"),
                          });
    StdoutCapture log;
    HelpStore store(fixture.root());
    QVERIFY(storeLines(log).isEmpty());
    // articles() keeps manifest order and includes an entry whose category is not listed.
    QCOMPARE(HelpFixture::idsOf(store.articles()), QStringList({"fight", "start", "flee", "odd"}));
    // categories() is the manifest's list as written, with empty categories kept.
    QCOMPARE(store.categories(), QStringList({"combat", "unused", "basics"}));
    // Filters the listed categories to those with entries: unused is dropped, and the unlisted
    // stray is never added.
    QCOMPARE(store.categoriesWithArticles(), QStringList({"combat", "basics"}));
    QCOMPARE(HelpFixture::idsOf(store.articlesInCategory("combat")), QStringList({"fight", "flee"}));
    QCOMPARE(HelpFixture::idsOf(store.articlesInCategory("stray")), QStringList {"odd"});
    // Category and id lookups are case-sensitive, and an empty id finds nothing.
    QVERIFY(store.articlesInCategory("Combat").isEmpty());
    QCOMPARE(store.meta("start")->title, QStringLiteral("Starting"));
    QVERIFY(!store.meta("Start"));
    QVERIFY(!store.meta(""));
}

void TestHelpStore::firstOfDuplicateIdsWins()
{
    HelpFixture fixture;
    // Both entries share one id but name different bodies, so the body that is read shows which
    // entry won.
    fixture.writeManifest({"c"}, {HelpFixture::entry("same", "First", "c", {}, {}, "first.json"),
                                  HelpFixture::entry("same", "Second", "c", {}, {}, "second.json")});
    fixture.write("first.json", HelpFixture::article("first", "First body"));
    fixture.write("second.json", HelpFixture::article("second", "Second body"));
    HelpStore store(fixture.root());
    QCOMPARE(store.meta("same")->title, QStringLiteral("First"));
    // The body title shows that first.json was read, not only the first entry's metadata.
    QCOMPARE(store.article("same")->title, QStringLiteral("First body"));
    // Both entries stay listed; only lookups take the first.
    QCOMPARE(store.articles().size(), 2);
}

void TestHelpStore::articleBodies()
{
    HelpFixture fixture;
    fixture.writeManifest({"c"}, {HelpFixture::entry("asked", "Asked", "c", {}, {}, "body.json"),
                                  HelpFixture::entry("broken", "Broken", "c")});
    // The body's own id differs from the entry's: it is not compared.
    fixture.write("body.json", HelpFixture::article("its-own-id", "Body Title"));
    // The entry above names no file, and the log line below shows that broken.json is the file it
    // asked for; the store rejects this JSON as a body.
    fixture.write("broken.json", R"({"id":"b","title":"B","category":"c","related":[],"blocks":[{"t":"quote"}]})");

    StdoutCapture log;
    HelpStore store(fixture.root());
    const std::optional<HelpArticle> first = store.article("asked");
    QVERIFY(first);
    QCOMPARE(first->id, QStringLiteral("its-own-id"));
    QCOMPARE(first->title, QStringLiteral("Body Title"));

    // Served from the cache afterwards, under the requested id.
    fixture.remove("body.json");
    QCOMPARE(store.article("asked"), first);
    // The cache is keyed by the manifest id, so the body's own id finds nothing.
    QVERIFY(!store.article("its-own-id"));

    QVERIFY(!store.article("broken"));
    // Only the rejected body printed; the cached lookup and the unknown id were silent.
    QCOMPARE(storeLines(log), QStringList {"HelpStore: body broken.json missing or undecodable"});
}

void TestHelpStore::articleFileNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addRow("json") << "moving.json" << "moving.json";
    // Only the last path component is kept, and its last extension is replaced with .json, or
    // .json is added when there is none.
    QTest::addRow("markdown") << "moving.md" << "moving.json";
    QTest::addRow("no extension") << "moving" << "moving.json";
    QTest::addRow("last extension only") << "moving.v2.md" << "moving.v2.json";
    // A leading dot starts a hidden name rather than an extension, so .json is appended to the
    // whole name.
    QTest::addRow("hidden name keeps its dot") << ".md" << ".md.json";
    QTest::addRow("folders dropped") << "../../etc/moving.md" << "moving.json";
    // Backslashes count as separators just as slashes do.
    QTest::addRow("backslashes dropped") << "..\\secret\\moving.md" << "moving.json";
    // When no base name is left after the folders are removed, the result is empty.
    QTest::addRow("nothing usable") << "../" << "";
    QTest::addRow("parent only") << ".." << "";
    QTest::addRow("empty") << "" << "";
}

void TestHelpStore::articleFileNames()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(HelpStore::articleFileName(file), expected);
}

void TestHelpStore::bodyFileStaysInsideTheHelpRoot()
{
    HelpFixture fixture;
    // The store is rooted one folder down, so outside.json lies just beyond its root.
    const QString root = QDir(fixture.root()).filePath("help");
    fixture.writeManifest({"c"},
                          {HelpFixture::entry("md", "Markdown", "c", {}, {}, "notes.md"),
                           HelpFixture::entry("escape", "Escape", "c", {}, {}, "../outside.json"),
                           HelpFixture::entry("nested", "Nested", "c", {}, {}, "deep/inner.json"),
                           HelpFixture::entry("dot", "Dot", "c", {}, {}, ".md")},
                          "help");
    fixture.write("help/notes.json", HelpFixture::article("md", "From JSON"));
    // notes.md exists too, but the title shows that the rewritten notes.json is what gets read.
    fixture.write("help/notes.md", "# not read");
    fixture.write("outside.json", HelpFixture::article("escape", "Outside the root"));
    // The file exists at its named path, but the name reduces to inner.json directly under the
    // root, where nothing is found.
    fixture.write("help/deep/inner.json", HelpFixture::article("nested", "In a subfolder"));

    StdoutCapture log;
    HelpStore store(root);
    QCOMPARE(store.article("md")->title, QStringLiteral("From JSON"));
    // A name is a base name directly inside the help root: no parent, no subfolder.
    QVERIFY(!store.article("escape"));
    QVERIFY(!store.article("nested"));
    QVERIFY(!store.article("dot"));
    // The log quotes each entry's file field as written in the manifest, not the rewritten name.
    QCOMPARE(storeLines(log), QStringList({"HelpStore: body ../outside.json missing or undecodable",
                                           "HelpStore: body deep/inner.json missing or undecodable",
                                           "HelpStore: body .md missing or undecodable"}));
}

void TestHelpStore::missingBodyIsLoggedOnEveryRequest()
{
    HelpFixture fixture;
    // gone.md is looked up as gone.json, which is written only at the end of this case.
    fixture.writeManifest({"c"}, {HelpFixture::entry("gone", "Gone", "c", {}, {}, "gone.md")});
    StdoutCapture log;
    HelpStore store(fixture.root());
    QVERIFY(!store.article("gone"));
    QVERIFY(!store.article("gone"));
    // An id the manifest lacks is silent.
    QVERIFY(!store.article("never-listed"));
    // Two identical lines: each failed request prints again.
    QCOMPARE(storeLines(log), QStringList(2, "HelpStore: body gone.md missing or undecodable"));

    // Failures are not remembered: a file that appears later is read.
    fixture.write("gone.json", HelpFixture::article("gone", "Back"));
    QCOMPARE(store.article("gone")->title, QStringLiteral("Back"));
}

void TestHelpStore::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("empty") << "" << QStringList();
    QTest::addRow("spaces only") << "   \t\n" << QStringList();
    // The query is trimmed and folded, so surrounding whitespace and case do not matter.
    QTest::addRow("capitals with spaces around") << "  GETTING " << QStringList {"getting-started"};
    // combat scores 1 because its keyword starts with kill; kill-list scores 2 because Kill sits
    // inside its title. combat comes first even though it is later in the manifest.
    QTest::addRow("keyword start beats title middle") << "kill" << QStringList {"combat", "kill-list"};
    // Both titles contain "and", so both score 2, and the tie keeps manifest order.
    QTest::addRow("equal scores keep manifest order") << "and" << QStringList {"bank", "friends"};
    QTest::addRow("keyword contains") << "player" << QStringList {"getting-started"};
    QTest::addRow("summary contains") << "coins" << QStringList {"bank"};
    // Folding removes accents on both sides, so either the query or the text can carry them.
    QTest::addRow("accented query, plain title") << "fíghting" << QStringList {"combat"};
    QTest::addRow("plain query, accented title") << "cafe" << QStringList {"cafe"};
    QTest::addRow("accents in capitals") << "CAFÉ" << QStringList {"cafe"};
    QTest::addRow("accented summary") << "resume" << QStringList {"cafe"};
    QTest::addRow("category id is not searched") << "exploring" << QStringList();
    QTest::addRow("related ids are not searched") << "zzrelated" << QStringList();
    QTest::addRow("file name is not searched") << "zzfile" << QStringList();
    QTest::addRow("no match") << "dragon" << QStringList();
}

void TestHelpStore::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    HelpFixture fixture;
    writeSearchLibrary(fixture);
    // The store is const, so search() must be callable on a const store.
    const HelpStore store(fixture.root());
    QCOMPARE(HelpFixture::idsOf(store.search(query)), expected);
}

void TestHelpStore::scores_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("score");
    // Lower scores are better matches, and no match reads as -1 through value_or. The order is
    // title start 0, keyword start 1, title contains 2, keyword contains 3, summary contains 4.
    QTest::addRow("title start") << "fight" << 0;
    // "fle" starts the keyword flee and appears nowhere in the title.
    QTest::addRow("keyword start") << "fle" << 1;
    QTest::addRow("title contains") << "monst" << 2;
    QTest::addRow("keyword contains") << "omba" << 3;
    QTest::addRow("summary contains") << "battles" << 4;
    QTest::addRow("nothing") << "xyz" << -1;
}

void TestHelpStore::scores()
{
    QFETCH(QString, query);
    QFETCH(int, score);
    // matchScore takes a query that has already been folded, so the test folds it first.
    const HelpArticleMeta meta {"combat", "Fighting Monsters", "c", {"combat", "flee"}, {}, "How battles work", "f"};
    QCOMPARE(HelpStore::matchScore(meta, HelpStore::fold(query)).value_or(-1), score);
}

void TestHelpStore::categoryTitles_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    // This id has a fixed title instead of the one built from its words.
    QTest::addRow("the fixed title") << "items-crafting" << "Items & Crafting";
    QTest::addRow("two words") << "getting-started" << "Getting Started";
    QTest::addRow("one word") << "combat" << "Combat";
    // The id is split on hyphens and empty pieces are dropped, so doubled or edge hyphens leave no
    // extra spaces.
    QTest::addRow("double hyphens") << "groups--guilds" << "Groups Guilds";
    QTest::addRow("edge hyphens") << "-social-" << "Social";
    // Only the first letter of each word is raised; the later letters keep their case.
    QTest::addRow("later letters keep their case") << "pvP-rules" << "PvP Rules";
    // Raising ß gives SS, so the word grows by one character.
    QTest::addRow("raising may lengthen") << "ßtraße" << "SStraße";
    QTest::addRow("accented first letter") << "école" << "École";
    QTest::addRow("empty") << "" << "";
}

void TestHelpStore::categoryTitles()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QCOMPARE(HelpStore::categoryTitle(id), title);
}

// No GUI is involved, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHelpStore)
#include "TestHelpStore.moc"
