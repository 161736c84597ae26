/*
 * Checks the help compiled into the client, read through a default-constructed HelpStore. It
 * covers the manifest's shape, the ids other screens open, and whether every article body decodes
 * and agrees with its manifest entry. It also checks that links and panel intents resolve, and
 * that the shared store reads the same root. checkArticle and checkSegments collect problems into
 * a Usage instead of stopping at the first one, so a single run reports every broken article.
 * Usage also records which block and segment kinds occur, so the shipped help must use each kind.
 * While a LogCapture is alive, any "HelpStore:" line counts as a failure.
 */
#include "help/HelpStore.h"

#include "core/Resources.h"
#include "support/LogCapture.h"
#include "world/CommandText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

// The help that ships with the client: every article opens, every link leads somewhere,
// and the ids other screens open are there.
class TestHelpContent final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manifestIsSound();
    void idsOtherScreensOpen_data();
    void idsOtherScreensOpen();
    void everyArticleOpensAndLinksResolve();
    void panelLinksNameRealPanels();
    void sharedStoreReadsTheCompiledInHelp();
};

namespace {

// Shared across all articles of one test. blockKinds and segmentKinds hold variant index() values,
// so their sizes can be compared with std::variant_size_v.
struct Usage {
    QSet<int> blockKinds;
    QSet<int> segmentKinds;
    QStringList problems;
};

// Records each segment's kind and checks it. A chip command must have no control character, must
// not start with '$', and must not be blank once trimmed. An article link must name an id the
// store's manifest knows. A composer seed must have no control character. Plain text and panel
// links are only counted.
void checkSegments(const HelpStore& store, const QString& article, const HelpSegments& segments, Usage& usage)
{
    for (const HelpSegment& segment : segments) {
        usage.segmentKinds.insert(int(segment.index()));
        if (const auto* chip = std::get_if<HelpChip>(&segment)) {
            if (CommandText::hasControlCharacter(chip->command) || chip->command.startsWith(u'$')
                || chip->command.trimmed().isEmpty())
                usage.problems << article + ": chip command " + chip->command;
        } else if (const auto* link = std::get_if<HelpArticleLink>(&segment)) {
            if (!store.meta(link->id))
                usage.problems << article + ": link to unknown article " + link->id;
        } else if (const auto* composer = std::get_if<HelpComposerLink>(&segment)) {
            if (CommandText::hasControlCharacter(composer->seed))
                usage.problems << article + ": composer seed " + composer->seed;
        }
    }
}

// The body's id, title and category must match the manifest entry. The body's and the manifest's
// related lists are joined and checked together. Each related id must be known and must not be the
// article itself, so a self-link reports "related <own id>". Paragraphs and each bullet-list item
// go through checkSegments; other block kinds are only counted.
void checkArticle(const HelpStore& store, const HelpArticleMeta& meta, const HelpArticle& article, Usage& usage)
{
    if (article.id != meta.id || article.title != meta.title || article.category != meta.category)
        usage.problems << meta.id + ": body disagrees with its manifest entry";
    for (const QString& related : article.related + meta.related) {
        if (!store.meta(related) || related == meta.id)
            usage.problems << meta.id + ": related " + related;
    }
    for (const HelpBlock& block : article.blocks) {
        usage.blockKinds.insert(int(block.index()));
        if (const auto* paragraph = std::get_if<HelpParagraph>(&block))
            checkSegments(store, meta.id, paragraph->segments, usage);
        else if (const auto* list = std::get_if<HelpBulletList>(&block))
            for (const HelpSegments& item : list->items)
                checkSegments(store, meta.id, item, usage);
    }
}

// Every "ui" object in an article file, read from the raw JSON: a misspelt intent would
// quietly decode as plain text.
QStringList rawIntents(const QJsonValue& value)
{
    // Depth first: an object whose "ui" value is an object contributes that object's "intent",
    // then every child is searched, including the "ui" object itself. A missing or non-string
    // intent is collected as an empty string, so it still reaches the check.
    QStringList intents;
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            intents += rawIntents(element);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.value("ui").isObject())
            intents << object.value("ui").toObject().value("intent").toString();
        for (const QJsonValue& child : object)
            intents += rawIntents(child);
    }
    return intents;
}

} // namespace

void TestHelpContent::manifestIsSound()
{
    // Created before the store, so warnings logged while the manifest is read are captured.
    LogCapture log;
    const HelpStore store;
    QVERIFY(log.lines().filter("HelpStore:").isEmpty());
    QVERIFY(store.articles().size() >= 12);
    // Every listed category has articles, and every article's category is listed.
    QCOMPARE(store.categoriesWithArticles(), store.categories());
    QVERIFY(store.categories().contains(HelpStore::kItemsCraftingId));
    QSet<QString> ids;
    for (const HelpArticleMeta& meta : store.articles()) {
        // Ids must be unique across the manifest, and every entry needs both a summary and at
        // least one keyword.
        QVERIFY2(!ids.contains(meta.id), qPrintable("duplicate id " + meta.id));
        ids.insert(meta.id);
        QVERIFY2(store.categories().contains(meta.category), qPrintable(meta.id));
        QVERIFY2(!meta.summary.isEmpty() && !meta.keywords.isEmpty(), qPrintable(meta.id));
    }
}

void TestHelpContent::idsOtherScreensOpen_data()
{
    QTest::addColumn<QString>("id");
    // The ids are ASCII literals, so converting them from Latin-1 leaves them unchanged.
    for (const char* id : {"getting-started", "the-world", "crafting", "score-and-stats", "shops", "friends", "groups"})
        QTest::addRow("%s", id) << QString::fromLatin1(id);
}

void TestHelpContent::idsOtherScreensOpen()
{
    QFETCH(QString, id);
    HelpStore store;
    // An id needs both a manifest entry and a body that decodes.
    QVERIFY(store.meta(id));
    QVERIFY(store.article(id));
}

void TestHelpContent::everyArticleOpensAndLinksResolve()
{
    LogCapture log;
    HelpStore store;
    Usage usage;
    for (const HelpArticleMeta& meta : store.articles()) {
        const std::optional<HelpArticle> article = store.article(meta.id);
        QVERIFY2(article, qPrintable(meta.id));
        // Only reached when the body decoded, since QVERIFY2 returns from the test on failure.
        checkArticle(store, meta, *article, usage);
    }
    // All problems are joined with line breaks, so the failure message lists every one of them.
    QVERIFY2(usage.problems.isEmpty(), qPrintable(usage.problems.join('\n')));
    QVERIFY(log.lines().filter("HelpStore:").isEmpty());
    // The shipped help shows every kind of block and link.
    QCOMPARE(usage.blockKinds.size(), int(std::variant_size_v<HelpBlock>));
    QCOMPARE(usage.segmentKinds.size(), int(std::variant_size_v<HelpSegment>));
}

void TestHelpContent::panelLinksNameRealPanels()
{
    HelpStore store;
    QSet<HelpUIIntent> used;
    for (const HelpArticleMeta& meta : store.articles()) {
        // Rereads each article file from the store's root as raw JSON, because decoding turns an
        // unknown intent into plain text and would hide it.
        QFile file(QDir(store.root()).filePath(HelpStore::articleFileName(meta.file)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const QString& raw : rawIntents(QJsonDocument::fromJson(file.readAll()).object())) {
            const std::optional<HelpUIIntent> intent = helpUIIntentFromRawValue(raw);
            QVERIFY2(intent, qPrintable(meta.id + ": intent " + raw));
            used.insert(*intent);
        }
    }
    // Every intent in allHelpUIIntents must be used at least once in the shipped help.
    QCOMPARE(used.size(), int(allHelpUIIntents().size()));
}

void TestHelpContent::sharedStoreReadsTheCompiledInHelp()
{
    // The default root is the Qt resource prefix, and shared() returns the same object on each
    // call. That object lists the same articles as a freshly built default store.
    QCOMPARE(HelpStore::defaultRoot(), QStringLiteral(":/help"));
    QCOMPARE(HelpStore::shared().root(), HelpStore::defaultRoot());
    QCOMPARE(&HelpStore::shared(), &HelpStore::shared());
    QCOMPARE(HelpStore::shared().articles(), HelpStore().articles());
}

QTEST_GUILESS_MAIN(TestHelpContent)
#include "TestHelpContent.moc"
