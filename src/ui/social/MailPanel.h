#pragma once

#include "core/Clock.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class ConfirmationDialog;
class MailRow;
class MailVisit;
class NameSuggestRow;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class SheetHost;
class WorldState;

// The Mail section of the social pane: the notes other players left, newest marks kept
// for the whole visit, Reply and Delete on each, and a compose bar for leaving a note.
// Build a fresh panel for every visit: it asks for the mail once, on first coming on
// screen, and its fields and read snapshot live only as long as it does. It changes the
// mailbox only through commands and redraws when the world model publishes the answer.
class MailPanel final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    // Dialogs open on the sheet host above the panel; the delete gate runs on the
    // application's timers.
    MailPanel(WorldState& world, Send send, QWidget* parent = nullptr);
    // As above with the host and the scheduler given (tests pass a fake one).
    MailPanel(WorldState& world, Send send, SheetHost* sheets, Scheduler& scheduler, QWidget* parent = nullptr);

    MailVisit& visit() const { return *m_visit; }
    QLineEdit* toField() const { return m_to; }
    QLineEdit* noteField() const { return m_note; }

    // The controls' actions, as the buttons and Return run them.
    void sendMail();
    void reply(qsizetype number);
    void requestDelete(qsizetype number);
    void pickSuggestion(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildComposeBar();
    void redraw();
    void fillList(QVBoxLayout* column);
    void refreshComposeBar();
    void refreshSuggestions();
    void refreshDeleteButtons();
    void takePendingRecipient();
    void focusNote();
    void followFocus(QWidget* now);
    SheetHost* sheetHost();

    QPointer<WorldState> m_world;
    Send m_send;
    QPointer<SheetHost> m_sheets;
    Scheduler& m_scheduler;
    MailVisit* m_visit = nullptr;
    QStackedLayout* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<MailRow*> m_rows;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_note = nullptr;
    QToolButton* m_sendButton = nullptr;
    NameSuggestRow* m_suggestions = nullptr;
    bool m_toFocused = false;
    QPointer<ConfirmationDialog> m_confirmation;
};
