#pragma once

#include "core/Clock.h"
#include "ui/kit/Sheet.h"
#include "ui/sheets/ReadingRules.h"
#include "world/Sessions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class FittedLine;
class ParchmentCard;
class RoundIconButton;

// What the player reads (a book, a scroll, a sign) on a parchment card under a short
// header: the waiting and failure states, a blank page, structured blocks laid out
// natively, or a page of monospaced lines whose chapter and prompt lines are commands.
// It never writes the reading: it shows the session it is given and hands commands to
// its host. A command that does not read closes the sheet first and is sent once.
class ReadingSheet final : public QWidget {
    Q_OBJECT
public:
    using CommandCallback = std::function<void(const QString& command)>;

    ReadingSheet(ReadingSession session, CommandCallback onCommand, QWidget* parent = nullptr,
                 Scheduler& scheduler = TimerScheduler::instance());

    // How a host presents it: both heights, the card's own height toggle and Done in place
    // of the header's controls.
    static SheetOptions sheetOptions();

    const ReadingSession& session() const { return m_session; }
    // Shows a newer state of the same reading in place.
    void setSession(ReadingSession session);
    readingrules::CardView cardView() const { return m_view; }
    // What a screen reader says as the sheet opens (SheetOptions::spokenTitle and text):
    // the title, then the waiting or failure line, or the text without its mark-up.
    QString spokenTitle() const { return m_session.title; }
    QString spokenText() const;

    // Closes the sheet unless the command reads, then hands the command on.
    void runCommand(const QString& command);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void updateDetentButton();
    void showPhase();
    // The line a card without a text shows (loading, error, blank).
    static QString stateText(readingrules::CardView view);
    QWidget* stateBody(const QString& identifier, QWidget* glyph, const QString& text, int fontPx);
    QWidget* nativeBody(const QList<PreformattedContent::Piece>& pieces);
    QWidget* pageBody(const QStringList& lines, bool inset);

    ReadingSession m_session;
    CommandCallback m_onCommand;
    Scheduler& m_scheduler;
    readingrules::CardView m_view = readingrules::CardView::loading;
    FittedLine* m_title = nullptr;
    RoundIconButton* m_detent = nullptr;
    QPointer<Sheet> m_sheet;
    ParchmentCard* m_card = nullptr;
    // Set once a command closed the sheet: nothing more is sent from it.
    bool m_closing = false;
};
