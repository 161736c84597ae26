#pragma once

#include "help/HelpNavigation.h"
#include "ui/kit/CardPanel.h"

#include <QPointer>

#include <functional>
#include <optional>

class HelpHomeView;
class HelpIntentRouter;
class HelpStore;
class QLabel;
class QStackedWidget;
class QToolButton;

// The help browser, the content of one sheet: a home page with search and topics, and
// the articles opened from it stacked above it with a way back. "Done" closes the whole
// sheet from any depth. A game command chosen in an article closes the sheet first and
// is then handed to whoever opened it. Closing is the card panel's: dismissRequested,
// and the kit card holding it; the sheet never deletes itself.
class HelpSheet final : public CardPanel {
    Q_OBJECT
public:
    static constexpr int kHeaderPaddingX = 12;
    static constexpr int kHeaderPaddingY = 8;
    static constexpr int kBackSymbolPx = 14;
    static constexpr QSize kPreferredSize {520, 700};

    // Opens at the initial article when the store knows it, else at the home page.
    HelpSheet(HelpStore* store, const std::optional<QString>& initialArticleId,
              std::function<void(const QString& command)> onCommand, HelpIntentRouter* router = nullptr,
              QWidget* parent = nullptr);

    const QStringList& path() const { return m_navigation.path(); }
    HelpHomeView* homeView() const { return m_home; }
    QWidget* currentPage() const;
    QString searchText() const;

    void openArticle(const QString& id);
    void goBack();
    // Leaves every article for the home page and names its search field: what the player
    // types on an article is a search, never a line for the game behind the sheet.
    QWidget* backToSearch();
    // Closes the sheet, then hands the command on unchanged.
    void runCommand(const QString& command);

    QSize sizeHint() const override { return kPreferredSize; }

    // How the help is shown as a card: both heights, large first, "Done" in place of a
    // close button, the navigation title in the card's title row.
    static SheetOptions cardOptions();
    // Shows the sheet as a card of the host, which owns it from then on.
    static Sheet* presentIn(SheetHost& host, HelpSheet* sheet);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QString navigationTitle() const;
    // What a screen reader hears as an article comes up: its first words. Its title is
    // the card's, said by whatever names the card (the focus coming into it, or the
    // sheet host while the keys stay below).
    QString spokenText() const;
    // The article's title and first words.
    QString titledSpokenText() const;
    // Says the page now shown: its first words, and its title too unless the focus
    // has just said it (the article's body, which is named by its title, took it).
    void tellShownPage();
    // Shows the article above the current page, with links acting on this sheet.
    void pushPage(const QString& id);
    // Takes the top article away; the caller shows the page below.
    void popPage();
    void showTop();
    // The keys go to the control the player left on the page, else to its search field
    // (home) or first control.
    void focusPage(QWidget* page);
    // Keys on the page shown now go straight to `page`, which is to be shown next.
    void takeKeysTo(QWidget* page);

    QPointer<HelpStore> m_store;
    std::function<void(const QString&)> m_onCommand;
    QPointer<HelpIntentRouter> m_router;
    HelpNavigation m_navigation;
    QWidget* m_header = nullptr;
    QStackedWidget* m_pages = nullptr;
    HelpHomeView* m_home = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_done = nullptr;
};
