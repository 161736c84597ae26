#pragma once

#include "help/HelpContent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The help library in memory: reads help-manifest.json once from its help root, answers
// lookups by id and category, loads and caches article bodies on demand and ranks
// articles against a query. A store whose manifest failed stays empty for its life.
// Article files are found by base name directly inside the help root and nowhere else.
class HelpStore final : public QObject {
    Q_OBJECT
public:
    // The compiled-in help folder.
    static QString defaultRoot();
    // The fixed title of the one category whose id does not spell it.
    static inline const QString kItemsCraftingId = QStringLiteral("items-crafting");

    // Reads the manifest at once; a failure is logged and leaves the store empty.
    explicit HelpStore(const QString& root = defaultRoot(), QObject* parent = nullptr);

    // The process-wide store over the compiled-in help, created on first use.
    static HelpStore& shared();

    const QString& root() const { return m_root; }
    // Manifest entries and category ids in manifest order; empty when the manifest failed.
    const QList<HelpArticleMeta>& articles() const { return m_articles; }
    const QStringList& categories() const { return m_categories; }

    // The first entry with exactly this id.
    std::optional<HelpArticleMeta> meta(const QString& id) const;
    // The entries of one category, in manifest order.
    QList<HelpArticleMeta> articlesInCategory(const QString& category) const;
    // The manifest's categories, in order, that at least one entry names.
    QStringList categoriesWithArticles() const;
    // The decoded body of an article, cached under the requested id once loaded.
    // A failure is logged on every request and never cached.
    std::optional<HelpArticle> article(const QString& id);
    // Entries matching the query, best score first, manifest order among equals.
    QList<HelpArticleMeta> search(const QString& query) const;

    // "items-crafting" → "Items & Crafting"; otherwise each hyphen-separated word with
    // its first character raised, joined by spaces.
    static QString categoryTitle(const QString& id);
    // Case and diacritics folded without a locale, then trimmed.
    static QString fold(const QString& text);
    // 0 title starts with, 1 a keyword starts with, 2 title contains, 3 a keyword
    // contains, 4 summary contains; nothing when none holds. The query is folded already.
    static std::optional<int> matchScore(const HelpArticleMeta& meta, const QString& foldedQuery);
    // The manifest "file" as a base name with its extension swapped for "json"; empty
    // when nothing usable is left.
    static QString articleFileName(const QString& file);

private:
    void readManifest();

    QString m_root;
    QList<HelpArticleMeta> m_articles;
    QStringList m_categories;
    QHash<QString, HelpArticle> m_bodyCache;
};
