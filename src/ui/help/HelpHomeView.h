#pragma once

#include "help/HelpHome.h"

#include <QPointer>
#include <QWidget>

class HelpArticleList;
class HelpNotice;
class HelpSearchBar;
class HelpStore;
class QLabel;
class QScrollArea;

// The root page of the help sheet: the search bar, then either the featured card and the
// categories, the search results, the nothing-found state or the unavailable notice, as
// HelpHome decides. Choosing an article is reported; the sheet opens it.
class HelpHomeView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPagePaddingPx = 16;
    static constexpr int kSectionSpacingPx = 16;
    static constexpr int kHeaderSpacingPx = 8;
    static constexpr int kStateMarginPx = 32;

    explicit HelpHomeView(HelpStore* store, QWidget* parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString& text);
    void clearSearch();
    HelpHome::Content content() const { return m_content; }
    QWidget* searchField() const;

Q_SIGNALS:
    void articleChosen(const QString& id);

private:
    QWidget* buildBrowse();
    QWidget* buildFeatured(const HelpArticleMeta& meta);
    QWidget* buildResults();
    QWidget* buildEmpty();
    QWidget* withStateMargins(QWidget* state);
    void refresh();

    QPointer<HelpStore> m_store;
    HelpSearchBar* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_unavailable = nullptr;
    QWidget* m_browse = nullptr;
    QWidget* m_results = nullptr;
    HelpArticleList* m_resultList = nullptr;
    QWidget* m_empty = nullptr;
    HelpNotice* m_emptyNotice = nullptr;
    HelpHome::Content m_content = HelpHome::Content::browse;
};
