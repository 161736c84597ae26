/*
 * Builds the help home page inside a scroll area and switches which of its state sections is
 * visible as the search text changes. The constructor creates the search bar, the unavailable
 * notice, the browse section, the results list and the empty notice once. From then on, refresh()
 * asks HelpHome::content for the state, fills the results list or the empty title when that state
 * needs them, and shows only the section that matches. The category rows, the featured card and
 * the results all forward the chosen id through articleChosen, and the browse-all button clears
 * the search.
 */
#include "ui/help/HelpHomeView.h"

#include "help/HelpStore.h"
#include "ui/help/HelpArticleList.h"
#include "ui/help/HelpCardButton.h"
#include "ui/help/HelpLook.h"
#include "ui/help/HelpNotice.h"
#include "ui/help/HelpPillButton.h"
#include "ui/help/HelpSearchBar.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr qreal kCardRadiusPx = 10.0;
constexpr float kFeaturedBorderOpacity = 0.35f;
constexpr int kFeaturedSpacingPx = 12;
constexpr int kFeaturedTilePx = 44;
constexpr int kFeaturedSymbolPx = 22;
constexpr qreal kFeaturedTileRadiusPx = 6.0;
constexpr int kEyebrowPx = 10;
constexpr qreal kEyebrowTrackingPx = 1.4;
constexpr int kChevronPx = 13;

// Makes a zero-margin vertical layout installed on owner with the given spacing.
QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The book on a gold-washed rounded tile.
QPixmap featuredTile(qreal scale)
{
    // The pixmap is sized in device pixels and given the ratio, so at scale 2 it is 88×88 pixels
    // yet draws as a 44×44 logical tile.
    QPixmap tile(QSize(kFeaturedTilePx, kFeaturedTilePx) * scale);
    tile.setDevicePixelRatio(scale);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::goldWash());
    painter.drawRoundedRect(QRectF(0, 0, kFeaturedTilePx, kFeaturedTilePx), kFeaturedTileRadiusPx,
                            kFeaturedTileRadiusPx);
    // (44 - 22) / 2 = 11 centres the symbol on the tile.
    const int offset = (kFeaturedTilePx - kFeaturedSymbolPx) / 2;
    painter.drawPixmap(QPoint(offset, offset),
                       SymbolIcon::pixmap(QStringLiteral("book.fill"), QSize(kFeaturedSymbolPx, kFeaturedSymbolPx),
                                          Theme::gold(), scale));
    return tile;
}

} // namespace

HelpHomeView::HelpHomeView(HelpStore* store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_scroll(new QScrollArea(this))
{
    // The page and viewport are left unfilled further down, so this theme background is what shows
    // behind them.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::background());
    setPalette(colours);

    auto* page = new QWidget;
    QVBoxLayout* items = column(page, kSectionSpacingPx);
    items->setContentsMargins(kPagePaddingPx, kPagePaddingPx, kPagePaddingPx, kPagePaddingPx);
    m_search = new HelpSearchBar(page);
    items->addWidget(m_search);

    m_unavailable = new HelpNotice(QStringLiteral("book.closed"), HelpHome::unavailableTitle());
    m_unavailable->setObjectName(QStringLiteral("help_unavailable"));
    // The notice goes in via a margin box; refresh() toggles that box through parentWidget(), so
    // the margins hide along with the notice.
    items->addWidget(withStateMargins(m_unavailable));
    items->addWidget(m_browse = buildBrowse());
    items->addWidget(m_results = buildResults());
    // The empty state is wrapped the same way, and refresh() likewise toggles its parent box.
    items->addWidget(withStateMargins(m_empty = buildEmpty()));
    items->addStretch(1);

    m_scroll->setObjectName(QStringLiteral("help_home_scroll"));
    m_scroll->setAccessibleName(tr("Help topics"));
    // A click on a row opens its article, which takes the keys: the list does not take
    // them on the way.
    m_scroll->setFocusPolicy(Qt::TabFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("help_home_scrollbar"));
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll help topics"));
    scrollbarstyle::apply(m_scroll->verticalScrollBar());
    m_scroll->setWidget(page);
    m_scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    // The scroll area fills the whole view with no spacing around it.
    QVBoxLayout* root = column(this, 0);
    root->addWidget(m_scroll);

    // Scrolling by hand puts the search field away at once.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (m_search->field()->hasFocus())
            m_search->field()->clearFocus();
    });
    connect(m_search, &HelpSearchBar::textChanged, this, &HelpHomeView::refresh);
    // Sets the first visibility of the sections from the initial search text.
    refresh();
}

QString HelpHomeView::searchText() const
{
    return m_search->text();
}

QWidget* HelpHomeView::searchField() const
{
    return m_search->field();
}

void HelpHomeView::setSearchText(const QString& text)
{
    m_search->setText(text);
}

void HelpHomeView::clearSearch()
{
    m_search->setText(QString());
}

QWidget* HelpHomeView::withStateMargins(QWidget* state)
{
    auto* box = new QWidget;
    QVBoxLayout* layout = column(box, 0);
    layout->setContentsMargins(0, kStateMarginPx, 0, kStateMarginPx);
    layout->addWidget(state);
    return box;
}

QWidget* HelpHomeView::buildBrowse()
{
    auto* browse = new QWidget;
    QVBoxLayout* layout = column(browse, kSectionSpacingPx);
    // Without a store the browse section stays an empty container; refresh() then shows the
    // unavailable notice instead.
    if (!m_store)
        return browse;
    if (const std::optional<HelpArticleMeta> featured = HelpHome::featured(*m_store))
        layout->addWidget(buildFeatured(*featured));
    for (const HelpHome::Section& section : HelpHome::sections(*m_store)) {
        auto* box = new QWidget;
        QVBoxLayout* parts = column(box, kHeaderSpacingPx);
        parts->addWidget(new MUDSectionHeader(section.title));
        // Category lists are bordered and show no summaries; the results list is made the other
        // way round.
        auto* list = new HelpArticleList(true, false);
        list->setArticles(section.articles);
        connect(list, &HelpArticleList::articleChosen, this, &HelpHomeView::articleChosen);
        parts->addWidget(list);
        layout->addWidget(box);
    }
    return browse;
}

QWidget* HelpHomeView::buildFeatured(const HelpArticleMeta& meta)
{
    auto* card = new HelpCardButton;
    card->setObjectName(QStringLiteral("help_featured"));
    card->setAccessibleName(HelpHome::featuredTitle());
    card->setAccessibleDescription(meta.summary);
    QColor border = Theme::gold();
    // The gold border is drawn at 35% opacity.
    border.setAlphaF(kFeaturedBorderOpacity);
    card->setCard(Theme::surface(), border, kCardRadiusPx);

    auto* face = new QHBoxLayout(card);
    face->setContentsMargins(kPagePaddingPx, kPagePaddingPx, kPagePaddingPx, kPagePaddingPx);
    face->setSpacing(kFeaturedSpacingPx);
    auto* tile = new QLabel;
    tile->setFixedSize(kFeaturedTilePx, kFeaturedTilePx);
    // The tile is rendered at this widget's device pixel ratio so it draws sharp on high-density
    // screens.
    tile->setPixmap(featuredTile(devicePixelRatioF()));
    face->addWidget(tile);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QFont eyebrowFont = Theme::captionStrongFont();
    eyebrowFont.setPixelSize(kEyebrowPx);
    eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, kEyebrowTrackingPx);
    lines->addWidget(helplook::label(HelpHome::featuredEyebrow(), eyebrowFont, Theme::gold()));
    lines->addWidget(helplook::label(HelpHome::featuredTitle(), Theme::subheadlineFont(), Theme::textPrimary()));
    lines->addWidget(helplook::clampedLabel(meta.summary, Theme::captionFont(), Theme::textSecondary(), 2));
    face->addLayout(lines, 1);

    face->addWidget(helplook::symbolLabel(QStringLiteral("chevron.right"), kChevronPx, Theme::textTertiary(), this));

    // The id is copied so the lambda holds its own string rather than a reference into meta.
    const QString id = meta.id;
    connect(card, &QAbstractButton::clicked, this, [this, id] { Q_EMIT articleChosen(id); });
    return card;
}

QWidget* HelpHomeView::buildResults()
{
    auto* results = new QWidget;
    QVBoxLayout* layout = column(results, kHeaderSpacingPx);
    layout->addWidget(new MUDSectionHeader(HelpHome::resultsTitle()));
    m_resultList = new HelpArticleList(false, true);
    connect(m_resultList, &HelpArticleList::articleChosen, this, &HelpHomeView::articleChosen);
    layout->addWidget(m_resultList);
    return results;
}

QWidget* HelpHomeView::buildEmpty()
{
    // The notice starts with an empty title; refresh() fills it from the search text whenever the
    // empty state shows.
    m_emptyNotice = new HelpNotice(QStringLiteral("questionmark.circle"), QString(), HelpHome::emptyHint());
    m_emptyNotice->titleLabel()->setObjectName(QStringLiteral("help_empty_state"));
    auto* browseAll = new HelpPillButton(HelpPillButton::Look::accent, HelpHome::browseAllTitle());
    browseAll->setObjectName(QStringLiteral("help_browse_all"));
    connect(browseAll, &QAbstractButton::clicked, this, &HelpHomeView::clearSearch);
    m_emptyNotice->addAction(browseAll);
    return m_emptyNotice;
}

void HelpHomeView::refresh()
{
    const QString text = searchText();
    // A null store means the unavailable state; otherwise HelpHome decides from the store and the
    // text.
    m_content = m_store ? HelpHome::content(*m_store, text) : HelpHome::Content::unavailable;
    // The results state comes only from a store that is present, so m_store is non-null at this
    // call.
    if (m_content == HelpHome::Content::results)
        m_resultList->setArticles(m_store->search(text));
    if (m_content == HelpHome::Content::empty)
        m_emptyNotice->titleLabel()->setText(HelpHome::emptyTitle(text));
    // Each section's visibility is set from m_content, so only the one that matches is shown; the
    // notices are toggled through their margin boxes.
    m_unavailable->parentWidget()->setVisible(m_content == HelpHome::Content::unavailable);
    m_browse->setVisible(m_content == HelpHome::Content::browse);
    m_results->setVisible(m_content == HelpHome::Content::results);
    m_empty->parentWidget()->setVisible(m_content == HelpHome::Content::empty);
}
