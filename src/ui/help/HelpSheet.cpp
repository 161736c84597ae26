/*
 * Runs the help sheet: a header with Back, a title and Done, over a stack whose bottom page is the
 * home view and whose later pages are articles. The page stack and m_navigation change together.
 * openArticle and pushPage add one entry to each, popPage removes one from each, and showTop shows
 * the top page and refreshes the titles and the back text. Before the current page changes,
 * takeKeysTo moves keyboard focus onto the incoming page, and tellShownPage then sets what the
 * card speaks. presentIn puts a sheet in a host as a card and sends typing to the search field.
 */
#include "ui/help/HelpSheet.h"

#include "help/HelpStore.h"
#include "ui/help/HelpArticleView.h"
#include "ui/help/HelpHomeView.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/StackAccessibility.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both text roles are set, so the button takes the colour whichever role its style paints text
// with.
void colourButtonText(QToolButton* button, const QColor& colour)
{
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, colour);
    colours.setColor(QPalette::WindowText, colour);
    button->setPalette(colours);
}

} // namespace

HelpSheet::HelpSheet(HelpStore* store, const std::optional<QString>& initialArticleId,
                     std::function<void(const QString&)> onCommand, HelpIntentRouter* router, QWidget* parent)
    : CardPanel(parent)
    , m_store(store)
    , m_onCommand(std::move(onCommand))
    , m_router(router)
    , m_pages(new QStackedWidget(this))
    , m_home(new HelpHomeView(store, m_pages))
{
    setObjectName(QStringLiteral("help_sheet"));
    stackaccessibility::enable();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = buildHeader();
    layout->addWidget(m_header);
    layout->addWidget(m_pages, 1);
    // The sheet paints the pages' background itself, rounded inside a card.
    m_home->setAutoFillBackground(false);
    m_pages->addWidget(m_home);
    connect(m_home, &HelpHomeView::articleChosen, this, &HelpSheet::openArticle);

    auto* back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, this, &HelpSheet::goBack);

    // If the navigation stays at home after openInitialArticle, no page is pushed; otherwise the
    // last path entry is the article to show.
    if (m_store && initialArticleId) {
        m_navigation.openInitialArticle(*m_store, *initialArticleId);
        if (!m_navigation.atHome())
            pushPage(m_navigation.path().last());
    }
    // Runs even without a store or article, so the header matches the page shown.
    showTop();
}

QWidget* HelpSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(kHeaderPaddingX, kHeaderPaddingY, kHeaderPaddingX, kHeaderPaddingY);
    // Equal stretch on the two outer columns keeps the title centred whatever the widths of Back
    // and Done.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("help_back"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setIcon(SymbolIcon::icon(QStringLiteral("chevron.left"), Theme::gold()));
    m_back->setIconSize(QSize(kBackSymbolPx, kBackSymbolPx));
    m_back->setFont(Theme::calloutFont());
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    colourButtonText(m_back, Theme::gold());
    connect(m_back, &QToolButton::clicked, this, &HelpSheet::goBack);
    grid->addWidget(m_back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    m_title = new QLabel(header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::subheadlineFont());
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::WindowText, Theme::textPrimary());
    m_title->setPalette(titleColours);
    grid->addWidget(m_title, 0, 1, Qt::AlignCenter);

    m_done = new QToolButton(header);
    m_done->setObjectName(QStringLiteral("help_done"));
    m_done->setText(tr("Done"));
    m_done->setAccessibleName(tr("Done"));
    m_done->setFont(Theme::monoFont());
    m_done->setAutoRaise(true);
    m_done->setCursor(Qt::PointingHandCursor);
    colourButtonText(m_done, Theme::positive());
    connect(m_done, &QToolButton::clicked, this, &HelpSheet::dismiss);
    grid->addWidget(m_done, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

QWidget* HelpSheet::currentPage() const
{
    return m_pages->currentWidget();
}

QString HelpSheet::searchText() const
{
    return m_home->searchText();
}

void HelpSheet::openArticle(const QString& id)
{
    // The navigation is updated before pushPage, because showTop reads it to set the header.
    m_navigation.openArticle(id);
    pushPage(id);
}

void HelpSheet::pushPage(const QString& id)
{
    // Page callbacks hold a guarded pointer, so a call made after the sheet is gone does nothing.
    const QPointer<HelpSheet> self(this);
    HelpLinkActions actions;
    actions.onCommand = [self](const QString& command) {
        if (self)
            self->runCommand(command);
    };
    actions.onOpenArticle = [self](const QString& articleId) {
        if (self)
            self->openArticle(articleId);
    };
    actions.dismissForRouting = [self] {
        if (self)
            self->dismiss();
    };
    // Each article page goes on top of the stack, so stack order mirrors the navigation path.
    auto* page = new HelpArticleView(m_store, id, std::move(actions), m_router, m_pages);
    page->setAutoFillBackground(false);
    m_pages->addWidget(page);
    // Focus moves before showTop changes the current page.
    takeKeysTo(page);
    showTop();
    tellShownPage();
}

void HelpSheet::goBack()
{
    // Home is the floor: Back and the back shortcut do nothing there.
    if (m_navigation.atHome())
        return;
    // Keys on the sheet (its back button, the page leaving) go back to where the player
    // left them on the page shown again, rather than to whatever control of the card
    // comes next once the back button hides.
    const QWidget* focus = QApplication::focusWidget();
    // Outside a card, the sheet itself is the area checked for focus.
    const QWidget* holder = card() ? static_cast<const QWidget*>(card()) : this;
    const bool keysHere = focus && (focus == holder || holder->isAncestorOf(focus));
    // The page below the top is at count − 2; with home plus one article, that is the home view at
    // index 0.
    takeKeysTo(m_pages->widget(m_pages->count() - 2));
    popPage();
    showTop();
    // Focus is restored only if it was inside the sheet or card, so going back never pulls keys
    // from elsewhere.
    if (keysHere)
        focusPage(m_pages->currentWidget());
    tellShownPage();
}

QWidget* HelpSheet::backToSearch()
{
    // Pops every article until only the home view remains, then returns the search field for the
    // caller to focus.
    while (!m_navigation.atHome())
        popPage();
    showTop();
    tellShownPage();
    return m_home->searchField();
}

void HelpSheet::popPage()
{
    m_navigation.back();
    // The top widget is always the page being left, matching the navigation entry just removed.
    QWidget* top = m_pages->widget(m_pages->count() - 1);
    m_pages->removeWidget(top);
    // The page may be the sender of this very click.
    top->deleteLater();
}

void HelpSheet::takeKeysTo(QWidget* page)
{
    // Hidden first, the page that goes would hand the keys to the card's next control on
    // the way, and a screen reader would name that control: the page that comes shows
    // first and takes them.
    QWidget* shown = m_pages->currentWidget();
    const QWidget* focus = QApplication::focusWidget();
    // Nothing happens unless focus sits inside the page now shown and the target is a different
    // page. The incoming page is then placed over the shown one and shown early, so it can take
    // focus.
    if (!page || !shown || page == shown || !focus || !shown->isAncestorOf(focus))
        return;
    page->setGeometry(shown->geometry());
    page->show();
    focusPage(page);
}

void HelpSheet::focusPage(QWidget* page)
{
    if (!page)
        return;
    // A target must be a visible, enabled, tab-focusable descendant of the page; the page itself
    // does not count.
    const auto usable = [page](const QWidget* widget) {
        return widget && widget != page && page->isAncestorOf(widget) && widget->isVisibleTo(page)
            && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
    };
    // Choices in order: the page's last focused child, then the search field when the page is the
    // home view, then the first usable widget along the focus chain.
    QWidget* target = page->focusWidget();
    if (!usable(target) && page == m_home)
        target = m_home->searchField();
    // The walk stops on leaving the page's subtree or once a usable target is found.
    for (QWidget* walk = page->nextInFocusChain(); !usable(target) && walk && page->isAncestorOf(walk);
         walk = walk->nextInFocusChain())
        target = walk;
    if (usable(target))
        target->setFocus(Qt::OtherFocusReason);
}

QString HelpSheet::navigationTitle() const
{
    if (m_navigation.atHome())
        return tr("Help");
    const auto* article = qobject_cast<const HelpArticleView*>(m_pages->currentWidget());
    // A top page that is not an article yields an empty title.
    return article ? article->title() : QString();
}

QString HelpSheet::spokenText() const
{
    const auto* article = qobject_cast<const HelpArticleView*>(m_pages->currentWidget());
    // Nothing is spoken at home, or for an article without a title.
    if (m_navigation.atHome() || !article || article->title().isEmpty())
        return {};
    return article->opening();
}

QString HelpSheet::titledSpokenText() const
{
    const QString title = m_navigation.atHome() ? QString() : navigationTitle();
    const QString words = spokenText();
    if (words.isEmpty())
        return title;
    // The title is non-empty here, since spokenText gives words only for a titled article. A title
    // ending in punctuation gets a space, any other a full stop: "Trade" becomes "Trade. …" but
    // "Trade?" becomes "Trade? …".
    const bool ended = !title.back().isLetterOrNumber();
    return title + (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + words;
}

void HelpSheet::tellShownPage()
{
    if (!card())
        return;
    const QWidget* focus = QApplication::focusWidget();
    // When the focused control's name already equals the title, only the words are set, so the
    // title is not heard twice.
    const bool focusSaidTitle = focus && card()->isAncestorOf(focus) && !navigationTitle().isEmpty()
        && focus->accessibleName() == navigationTitle();
    card()->setSpoken(QString(), focusSaidTitle ? spokenText() : titledSpokenText());
}

void HelpSheet::paintEvent(QPaintEvent* event)
{
    CardPanel::paintEvent(event);
    QPainter painter(this);
    // Draws a 1 px hairline divider along the header's bottom edge, across the full width.
    const qreal y = m_header->geometry().bottom() + 0.5;
    painter.setPen(QPen(Theme::hairline(), 1.0));
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

void HelpSheet::showTop()
{
    // The top of the stack is always the current page.
    m_pages->setCurrentIndex(m_pages->count() - 1);
    const bool atHome = m_navigation.atHome();
    // In a card the title stands in the card's own title row; standalone the header
    // names only the home page (an article shows its title large on the page).
    m_title->setText(card() || !atHome ? QString() : navigationTitle());
    if (card())
        card()->setTitle(navigationTitle());
    m_back->setVisible(!atHome);
    if (!atHome) {
        // Back names the page it leads to, like the title that page shows.
        const auto* below = qobject_cast<const HelpArticleView*>(m_pages->widget(m_pages->count() - 2));
        m_back->setText(below && !below->title().isEmpty() ? below->title() : tr("Help"));
    }
}

void HelpSheet::runCommand(const QString& command)
{
    // Closing may take the sheet away: keep the callback first.
    const std::function<void(const QString&)> onCommand = m_onCommand;
    // The callback runs only after the sheet has been dismissed.
    dismiss();
    if (onCommand)
        onCommand(command);
}

SheetOptions HelpSheet::cardOptions()
{
    SheetOptions options;
    options.identifier = QStringLiteral("help");
    options.title = tr("Help");
    options.heights = SheetHeights::MediumAndLarge;
    options.initialDetent = SheetDetent::Large;
    // The header's Done button dismisses the sheet, so the card shows no close button of its own.
    options.showsCloseButton = false;
    options.preferredWidthPx = kPreferredSize.width();
    return options;
}

Sheet* HelpSheet::presentIn(SheetHost& host, HelpSheet* sheet)
{
    if (!sheet)
        return nullptr;
    SheetOptions options = cardOptions();
    // An article asked for by name is heard as the card comes up, once: the card is
    // named by its title, and its words follow.
    if (const QString title = sheet->navigationTitle(); !title.isEmpty())
        options.title = title;
    // spokenText is empty at home, so a card opened on the home page speaks no article words.
    options.spokenText = sheet->spokenText();
    Sheet* card = CardPanel::presentIn(host, sheet, options);
    // Runs again now that the sheet sits in a card, so the title moves to the card's title row and
    // the header's own title clears.
    sheet->showTop();
    if (card) {
        // The source holds a guarded pointer: once the sheet is gone it returns null. Otherwise it
        // pops back to home and returns the search field.
        card->setTypingFieldSource([sheet = QPointer<HelpSheet>(sheet)]() -> QWidget* {
            return sheet ? sheet->backToSearch() : nullptr;
        });
    }
    return card;
}
