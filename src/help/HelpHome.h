#pragma once

#include "help/HelpContent.h"

#include <QList>
#include <QString>

#include <optional>

class HelpStore;

// What the help home page shows for a store and a query: the unavailable notice, search
// results, the empty state, or the featured card and the category sections. The widget
// draws what this decides.
class HelpHome final {
public:
    enum class Content { unavailable, results, empty, browse };

    struct Section {
        QString category;
        QString title;
        QList<HelpArticleMeta> articles;
    };

    // The article of the featured card; it is left out of its category's list.
    static inline const QString kFeaturedId = QStringLiteral("getting-started");

    HelpHome() = delete;

    // The query holds something besides white space and line breaks.
    static bool isSearching(const QString& searchText);
    static Content content(const HelpStore& store, const QString& searchText);
    // A category's entries without the featured article.
    static QList<HelpArticleMeta> visibleArticles(const HelpStore& store, const QString& category);
    // The featured entry, when the manifest lists it.
    static std::optional<HelpArticleMeta> featured(const HelpStore& store);
    // The categories, in manifest order, that keep an entry besides the featured one.
    static QList<Section> sections(const HelpStore& store);

    // Texts of the page.
    static QString searchPlaceholder();
    static QString unavailableTitle();
    static QString featuredEyebrow();
    static QString featuredTitle();
    static QString resultsTitle();
    // Quotes the query exactly as typed, spaces included.
    static QString emptyTitle(const QString& searchText);
    static QString emptyHint();
    static QString browseAllTitle();
};
