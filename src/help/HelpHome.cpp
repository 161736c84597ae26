/*
 * Decides the help home page from the store and the query, and supplies its translated texts. The
 * state check comes first and runs search only to tell results from the empty state. The featured
 * article is shown on its own card, so it is removed from every category list before the sections
 * are built.
 */
#include "help/HelpHome.h"

#include "core/Text.h"
#include "help/HelpStore.h"

#include <QObject>

bool HelpHome::isSearching(const QString& searchText)
{
    return !text::trimmed(searchText).isEmpty();
}

HelpHome::Content HelpHome::content(const HelpStore& store, const QString& searchText)
{
    // An empty store means the manifest failed to load, and this outranks any query.
    if (store.articles().isEmpty())
        return Content::unavailable;
    // A full search is run only to test for emptiness, and the widget lists the results
    // separately.
    if (isSearching(searchText))
        return store.search(searchText).isEmpty() ? Content::empty : Content::results;
    return Content::browse;
}

QList<HelpArticleMeta> HelpHome::visibleArticles(const HelpStore& store, const QString& category)
{
    QList<HelpArticleMeta> entries = store.articlesInCategory(category);
    // Every entry whose id matches is removed, so a duplicated featured id never shows in a list.
    entries.removeIf([](const HelpArticleMeta& meta) { return meta.id == kFeaturedId; });
    return entries;
}

std::optional<HelpArticleMeta> HelpHome::featured(const HelpStore& store)
{
    return store.meta(kFeaturedId);
}

QList<HelpHome::Section> HelpHome::sections(const HelpStore& store)
{
    QList<Section> out;
    for (const QString& category : store.categoriesWithArticles()) {
        QList<HelpArticleMeta> entries = visibleArticles(store, category);
        // A category is dropped when its only article is the featured one. For example, a category
        // that holds just "getting-started" produces no section.
        if (!entries.isEmpty())
            out.append(Section {category, HelpStore::categoryTitle(category), std::move(entries)});
    }
    return out;
}

QString HelpHome::searchPlaceholder()
{
    return QObject::tr("Search help…");
}

QString HelpHome::unavailableTitle()
{
    return QObject::tr("Help isn't available right now.");
}

QString HelpHome::featuredEyebrow()
{
    return QObject::tr("START HERE");
}

QString HelpHome::featuredTitle()
{
    return QObject::tr("How to Play Larkspire");
}

QString HelpHome::resultsTitle()
{
    return QObject::tr("Results");
}

QString HelpHome::emptyTitle(const QString& searchText)
{
    // The query goes in untrimmed, so "  sword " appears with its spaces inside the quotes.
    return QObject::tr("Nothing on “%1” yet").arg(searchText);
}

QString HelpHome::emptyHint()
{
    return QObject::tr("Try another word — or browse the topics below; what you need may go by a different name.");
}

QString HelpHome::browseAllTitle()
{
    return QObject::tr("Browse all topics");
}
