/*
 * Loads the help manifest at construction and serves entries, category lists, searches and article
 * bodies from it. Article bodies are read on first request and cached by id, but only when they
 * succeed. A manifest that cannot be read or decoded leaves both lists empty, and callers treat
 * that as help being unavailable. Search folds case and accents and ranks matches by where the
 * query is found.
 */
#include "help/HelpStore.h"

#include "core/Resources.h"
#include "core/Text.h"
#include "help/HelpDecoder.h"

#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdio>

namespace {

const QString kManifestFileName = QStringLiteral("help-manifest.json");

// The store's two diagnostic lines stand alone on standard output, as written.
void printDiagnostic(const QString& line)
{
    // The UTF-8 line is written and flushed at once, so it appears whole and immediately.
    const QByteArray utf8 = (line + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool isCombiningMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

QString raiseFirstCharacter(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    // The lower bound of 1 keeps the end positive when no boundary is reported.
    const qsizetype end = std::max<qsizetype>(finder.toNextBoundary(), 1);
    return word.left(end).toUpper() + word.mid(end);
}

} // namespace

QString HelpStore::defaultRoot()
{
    return QDir(resources::root()).filePath(QStringLiteral("help"));
}

HelpStore::HelpStore(const QString& root, QObject* parent)
    : QObject(parent)
    , m_root(root)
{
    // The manifest is read once, here, and the lists do not change afterwards.
    readManifest();
}

HelpStore& HelpStore::shared()
{
    // A function-local static is created once, even under concurrent first use.
    static HelpStore s_store;
    return s_store;
}

void HelpStore::readManifest()
{
    std::optional<HelpManifest> manifest;
    if (const std::optional<QByteArray> bytes = readFile(QDir(m_root).filePath(kManifestFileName)))
        manifest = HelpDecoder::manifest(*bytes).value;
    // Read and decode failures are handled the same way: one diagnostic and empty lists.
    if (!manifest) {
        printDiagnostic(QStringLiteral("HelpStore: help-manifest.json missing or undecodable — help disabled"));
        m_articles.clear();
        m_categories.clear();
        return;
    }
    m_articles = std::move(manifest->articles);
    m_categories = std::move(manifest->categories);
}

std::optional<HelpArticleMeta> HelpStore::meta(const QString& id) const
{
    // This is a linear scan, so with duplicate ids the first entry in manifest order wins.
    const auto found = std::find_if(m_articles.cbegin(), m_articles.cend(),
                                    [&id](const HelpArticleMeta& meta) { return meta.id == id; });
    if (found == m_articles.cend())
        return std::nullopt;
    return *found;
}

QList<HelpArticleMeta> HelpStore::articlesInCategory(const QString& category) const
{
    QList<HelpArticleMeta> out;
    for (const HelpArticleMeta& meta : m_articles) {
        if (meta.category == category)
            out.append(meta);
    }
    return out;
}

QStringList HelpStore::categoriesWithArticles() const
{
    QStringList out;
    for (const QString& category : m_categories) {
        // Categories without any article are dropped, and articles whose category is not listed
        // never appear in any category.
        const bool named = std::any_of(m_articles.cbegin(), m_articles.cend(),
                                       [&category](const HelpArticleMeta& meta) { return meta.category == category; });
        if (named)
            out.append(category);
    }
    return out;
}

QString HelpStore::articleFileName(const QString& file)
{
    const QString base = resources::baseName(file);
    if (base.isEmpty())
        return {};
    // A leading dot starts a hidden name, not an extension (".md" stays ".md").
    const qsizetype dot = base.lastIndexOf(u'.');
    // The extension is replaced. For example, "combat.md" becomes "combat.json", "a.b.md" becomes
    // "a.b.json", and "notes" becomes "notes.json".
    const QString stem = dot > 0 ? base.left(dot) : base;
    return stem + QStringLiteral(".json");
}

std::optional<HelpArticle> HelpStore::article(const QString& id)
{
    // Only bodies that decoded successfully are cached, so a failing file is read again, and
    // reported again, on every request.
    if (const auto cached = m_bodyCache.constFind(id); cached != m_bodyCache.cend())
        return *cached;
    const std::optional<HelpArticleMeta> entry = meta(id);
    // An id not in the manifest returns empty without printing a diagnostic.
    if (!entry)
        return std::nullopt;

    std::optional<HelpArticle> article;
    const QString fileName = articleFileName(entry->file);
    if (!fileName.isEmpty()) {
        if (const std::optional<QByteArray> bytes = readFile(QDir(m_root).filePath(fileName)))
            article = HelpDecoder::article(*bytes).value;
    }
    if (!article) {
        printDiagnostic(QStringLiteral("HelpStore: body ") + entry->file + QStringLiteral(" missing or undecodable"));
        return std::nullopt;
    }
    m_bodyCache.insert(id, *article);
    return article;
}

QString HelpStore::fold(const QString& text)
{
    // Decomposing first separates accents from their letters, so removing the combining marks
    // turns "Café" into "cafe". Case folding and trimming then follow.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QList<char32_t> kept;
    kept.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (!isCombiningMark(c))
            kept.append(c);
    }
    const QString bare = QString::fromUcs4(kept.constData(), kept.size());
    return text::trimmed(bare.toCaseFolded());
}

std::optional<int> HelpStore::matchScore(const HelpArticleMeta& meta, const QString& foldedQuery)
{
    const QString title = fold(meta.title);
    QStringList keywords;
    keywords.reserve(meta.keywords.size());
    for (const QString& keyword : meta.keywords)
        keywords.append(fold(keyword));

    const auto anyKeyword = [&keywords](auto test) { return std::any_of(keywords.cbegin(), keywords.cend(), test); };
    // Lower scores rank higher: a title prefix scores 0, a keyword prefix 1, then a title
    // substring, a keyword substring, and finally a summary substring at 4.
    if (title.startsWith(foldedQuery))
        return 0;
    if (anyKeyword([&foldedQuery](const QString& k) { return k.startsWith(foldedQuery); }))
        return 1;
    if (title.contains(foldedQuery))
        return 2;
    if (anyKeyword([&foldedQuery](const QString& k) { return k.contains(foldedQuery); }))
        return 3;
    if (fold(meta.summary).contains(foldedQuery))
        return 4;
    return std::nullopt;
}

QList<HelpArticleMeta> HelpStore::search(const QString& query) const
{
    const QString folded = fold(query);
    // A query made only of spaces or accents folds to empty and matches nothing.
    if (folded.isEmpty())
        return {};
    QList<std::pair<int, HelpArticleMeta>> scored;
    for (const HelpArticleMeta& meta : m_articles) {
        if (const std::optional<int> score = matchScore(meta, folded))
            scored.append({*score, meta});
    }
    // The stable sort keeps manifest order among articles with the same score.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<HelpArticleMeta> out;
    out.reserve(scored.size());
    for (auto& [score, meta] : scored)
        out.append(std::move(meta));
    return out;
}

QString HelpStore::categoryTitle(const QString& id)
{
    // This one id gets a fixed title with an ampersand instead of the generated one.
    if (id == kItemsCraftingId)
        return QStringLiteral("Items & Crafting");
    QStringList words;
    // Empty parts are skipped and each part's first grapheme is raised, so "getting-started"
    // becomes "Getting Started" and "--map" becomes "Map".
    for (const QString& part : id.split(u'-', Qt::SkipEmptyParts))
        words.append(raiseFirstCharacter(part));
    return words.join(u' ');
}
