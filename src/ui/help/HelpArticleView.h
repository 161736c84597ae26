#pragma once

#include "ui/help/HelpLinkActions.h"

#include <QPointer>
#include <QWidget>

class HelpIntentRouter;
class HelpStore;
struct HelpArticle;
class QScrollArea;
class QVBoxLayout;

// One page of the help sheet: an article's title, its blocks and a See Also row, in a
// scrolling column; or a short notice when the article cannot be opened. It keeps no
// state; reload() asks the store again (a failed article is tried anew).
class HelpArticleView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPagePaddingPx = 16;
    static constexpr int kBlockSpacingPx = 16;
    static constexpr int kTitleTopPaddingPx = 32;
    static constexpr int kTitlePx = 28;
    static constexpr int kHeadingTopPaddingPx = 8;
    static constexpr int kListSpacingPx = 8;
    static constexpr int kSeeAlsoTopPaddingPx = 12;
    static constexpr int kSeeAlsoSpacingPx = 8;
    static constexpr int kNoticePaddingPx = 24;
    // What opening() keeps of the first block of words.
    static constexpr int kOpeningWords = 30;

    HelpArticleView(HelpStore* store, const QString& articleId, HelpLinkActions actions,
                    HelpIntentRouter* router = nullptr, QWidget* parent = nullptr);

    const QString& articleId() const { return m_articleId; }
    // The article's title, or empty while it cannot be opened.
    const QString& title() const { return m_title; }
    // The first words of the article's text, plain, for a screen reader to say as it
    // opens; empty while it cannot be opened.
    const QString& opening() const { return m_opening; }
    void reload();

private:
    QWidget* buildArticle(const HelpArticle& article);
    QWidget* buildMissing();
    QWidget* seeAlso(const QStringList& related);

    QPointer<HelpStore> m_store;
    QString m_articleId;
    HelpLinkActions m_actions;
    QPointer<HelpIntentRouter> m_router;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    QString m_title;
    QString m_opening;
};
