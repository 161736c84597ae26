/*
 * Turns a HelpArticle from the store into a scrolling page of widgets, or into a missing-article
 * notice. reload() drops the current content and asks m_store for the article by m_articleId; from
 * the result it fills m_title and m_opening, then builds the page. A null store or an unknown id
 * gives the notice and empty strings. blockView maps each block variant to its widget, and links
 * inside the text are handled through the HelpLinkActions and router passed in. seeAlso adds a
 * pill button for each related id the store knows.
 */
#include "ui/help/HelpArticleView.h"

#include "help/HelpStore.h"
#include "ui/help/HelpFlowLayout.h"
#include "ui/help/HelpLook.h"
#include "ui/help/HelpNotice.h"
#include "ui/help/HelpPillButton.h"
#include "ui/help/HelpPreBlock.h"
#include "ui/help/HelpSegmentFlow.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Wraps a widget with extra space above it.
QWidget* paddedAbove(QWidget* widget, int padding)
{
    // The box has no parent; the caller's layout takes it over when the box is added.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, padding, 0, 0);
    layout->addWidget(widget);
    return box;
}

// One row per item: a bullet label, then a HelpSegmentFlow with stretch 1 so the words take the
// remaining width.
QWidget* listView(const HelpBulletList& list, const HelpLinkActions& actions, HelpIntentRouter* router)
{
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(HelpArticleView::kListSpacingPx);
    for (const HelpSegments& item : list.items) {
        auto* row = new QHBoxLayout;
        row->setSpacing(HelpArticleView::kListSpacingPx);
        // The bullet shares the words' font and top edge, so it sits on their first baseline.
        QLabel* bullet = helplook::label(QStringLiteral("•"), Theme::bodyFont(), Theme::textTertiary());
        // Keeps the bullet on one line at its natural width.
        bullet->setWordWrap(false);
        // AlignTop keeps the bullet by the first line of a wrapped item instead of centring it.
        row->addWidget(bullet, 0, Qt::AlignTop);
        row->addWidget(new HelpSegmentFlow(item, actions, router), 1);
        rows->addLayout(row);
    }
    return column;
}

// std::visit picks a branch by the block's alternative. Any alternative that is not a heading,
// paragraph or pre block falls to listView, so a new block type must be added here or it will not
// compile.
QWidget* blockView(const HelpBlock& block, const HelpLinkActions& actions, HelpIntentRouter* router)
{
    return std::visit(
        [&](const auto& value) -> QWidget* {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, HelpHeading>) {
                // Every level looks the same.
                return paddedAbove(helplook::label(value.text, Theme::subheadlineFont(), Theme::textPrimary()),
                                   HelpArticleView::kHeadingTopPaddingPx);
            } else if constexpr (std::is_same_v<T, HelpParagraph>) {
                return new HelpSegmentFlow(value.segments, actions, router);
            } else if constexpr (std::is_same_v<T, HelpPre>) {
                return new HelpPreBlock(value.text);
            } else {
                return listView(value, actions, router);
            }
        },
        block);
}

// Joins the plain text of the segments: HelpText gives its text, other segment kinds give their
// label. simplified() trims and collapses whitespace, so "Open " + "Settings" + "  now" becomes
// "Open Settings now".
QString segmentsText(const HelpSegments& segments)
{
    QString text;
    for (const HelpSegment& segment : segments) {
        text += std::visit(
            [](const auto& value) -> QString {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, HelpText>)
                    return value.text;
                else
                    return value.label;
            },
            segment);
    }
    return text.simplified();
}

// The words of the first paragraph or list (a heading alone says little), cut after
// kOpeningWords words.
QString openingWords(const HelpArticle& article)
{
    QString words;
    // Headings and pre blocks are skipped. An empty paragraph or list leaves words empty, so the
    // search goes on to the next block.
    for (const HelpBlock& block : article.blocks) {
        if (const auto* paragraph = std::get_if<HelpParagraph>(&block)) {
            words = segmentsText(paragraph->segments);
        } else if (const auto* list = std::get_if<HelpBulletList>(&block)) {
            QStringList items;
            for (const HelpSegments& item : list->items)
                items << segmentsText(item);
            // List items are joined with "; " into a single run of words.
            words = items.join(QStringLiteral("; "));
        }
        if (!words.isEmpty())
            break;
    }
    // An article with 45 words in its first paragraph keeps 30 of them followed by "…". With 30 or
    // fewer the words are returned unchanged, and with no text the result is empty.
    QStringList split = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (split.size() <= HelpArticleView::kOpeningWords)
        return words;
    split.resize(HelpArticleView::kOpeningWords);
    return split.join(QLatin1Char(' ')) + QStringLiteral("…");
}

} // namespace

HelpArticleView::HelpArticleView(HelpStore* store, const QString& articleId, HelpLinkActions actions,
                                 HelpIntentRouter* router, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_articleId(articleId)
    , m_actions(std::move(actions))
    , m_router(router)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The view fills itself with the theme background. The page and the scroll viewport are left
    // unfilled, so this colour shows through them.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::background());
    setPalette(colours);
    // Built at once, so title() and opening() hold values as soon as the view exists.
    reload();
}

void HelpArticleView::reload()
{
    // Deleting the old page also takes it out of m_layout, so only the new content sits in the
    // layout.
    delete m_content;
    m_content = nullptr;
    // m_store is a QPointer, so a store that has been destroyed reads as null here and leads to
    // the notice.
    const std::optional<HelpArticle> article = m_store ? m_store->article(m_articleId) : std::nullopt;
    m_title = article ? article->title : QString();
    m_opening = article ? openingWords(*article) : QString();
    m_content = article ? buildArticle(*article) : buildMissing();
    m_layout->addWidget(m_content);
}

QWidget* HelpArticleView::buildArticle(const HelpArticle& article)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPagePaddingPx, kPagePaddingPx, kPagePaddingPx, kPagePaddingPx);
    column->setSpacing(kBlockSpacingPx);

    QFont titleFont = Theme::displayFont(kTitlePx);
    titleFont.setWeight(QFont::Bold);
    QLabel* title = helplook::label(article.title, titleFont, Theme::textPrimary());
    title->setObjectName(QStringLiteral("help_article_title"));
    // 32 - 16 = 16 extra pixels, so the title's top sits 32px below the page top once the page
    // padding is counted.
    column->addWidget(paddedAbove(title, kTitleTopPaddingPx - kPagePaddingPx));

    for (const HelpBlock& block : article.blocks)
        column->addWidget(blockView(block, m_actions, m_router));
    // The section is added only when the article lists related ids.
    if (!article.related.isEmpty())
        column->addWidget(paddedAbove(seeAlso(article.related), kSeeAlsoTopPaddingPx));
    // The stretch keeps a short article at the top of the viewport.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("help_body"));
    scroll->setAccessibleName(article.title);
    // A click on a See Also link opens that article, which takes the keys: this one
    // does not take them on the way (a screen reader would say its title).
    scroll->setFocusPolicy(Qt::TabFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar and widgetResizable on, the page is held to the viewport's width, so
    // text wraps instead of scrolling sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->verticalScrollBar()->setObjectName(QStringLiteral("help_body_scrollbar"));
    scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the article"));
    scrollbarstyle::apply(scroll->verticalScrollBar());
    scroll->setWidget(page);
    // An unfilled viewport lets the view's own background show.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* HelpArticleView::seeAlso(const QStringList& related)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSeeAlsoSpacingPx);
    column->addWidget(new MUDSectionHeader(tr("See Also")));

    auto* links = new QWidget;
    auto* flow = new HelpFlowLayout(kSeeAlsoSpacingPx, links);
    // Height-for-width lets parent layouts give the flow the height its wrapped rows need at the
    // width they offer.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    links->setSizePolicy(policy);
    QStringList shown;
    for (const QString& id : related) {
        const std::optional<HelpArticleMeta> meta = m_store ? m_store->meta(id) : std::nullopt;
        // Unknown ids are skipped; a repeated id is linked once.
        if (!meta || shown.contains(id))
            continue;
        shown.append(id);
        auto* link = new HelpPillButton(HelpPillButton::Look::related, meta->title);
        link->setObjectName(QStringLiteral("help_related_") + id);
        // The lambda holds a copy of the onOpenArticle callback and calls it only if it is set; an
        // unset callback makes the pill do nothing.
        connect(link, &QAbstractButton::clicked, this, [onOpen = m_actions.onOpenArticle, id] {
            if (onOpen)
                onOpen(id);
        });
        flow->addWidget(link);
    }
    column->addWidget(links);
    return section;
}

QWidget* HelpArticleView::buildMissing()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("help_article_missing"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(kNoticePaddingPx, kNoticePaddingPx, kNoticePaddingPx, kNoticePaddingPx);
    // The equal stretches above and below centre the notice vertically.
    layout->addStretch(1);
    layout->addWidget(new HelpNotice(QStringLiteral("book.closed"), tr("This page can't be opened."),
                                     tr("The article seems to be missing. Try browsing Help instead.")));
    layout->addStretch(1);
    return box;
}
