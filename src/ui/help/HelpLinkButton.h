#pragma once

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <functional>

class HelpSheet;
class SheetHost;

// The small question-mark button that panels put in their headers: it opens the help
// sheet over the shared store, straight at its article (the home page when the manifest
// lacks it), as a card of the nearest sheet host. Commands the player picks in the sheet
// are handed to onCommand after the sheet has closed.
class HelpLinkButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kSymbolPx = 15;
    static constexpr int kMinSidePx = 30;

    HelpLinkButton(const QString& articleId, std::function<void(const QString& command)> onCommand,
                   QWidget* parent = nullptr);

    const QString& articleId() const { return m_articleId; }
    // The open sheet, while the help is showing.
    HelpSheet* sheet() const { return m_sheet; }
    bool isShowingHelp() const { return !m_sheet.isNull(); }

    QSize sizeHint() const override;

    // Opens the help over the shared store at an article, as a card of the sheet host
    // nearest to `from`: what this button does, for views that carry a help button of
    // their own (the mini-map's helpRequested).
    static HelpSheet* openHelp(QWidget* from, const QString& articleId,
                               std::function<void(const QString& command)> onCommand);

private:
    void showHelp();
    static SheetHost& hostFor(QWidget* widget);

    QString m_articleId;
    std::function<void(const QString&)> m_onCommand;
    QPointer<HelpSheet> m_sheet;
};
