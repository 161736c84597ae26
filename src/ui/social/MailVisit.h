#pragma once

#include "connection/SocialRecords.h"
#include "core/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>

class WorldState;

// What one visit to the mail panel remembers and decides, without widgets: the read
// mark as it stood when the panel opened (which notes look new all visit), the one
// "mail" request per visit, the hand-over of a pending recipient, and deleting a note
// the player chose — by its content, so a mailbox that changed under the dialog never
// loses the wrong note — with at most one delete per 2 s or per mailbox change.
class MailVisit final : public QObject {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    static constexpr std::chrono::milliseconds kDeleteGate {2000};

    MailVisit(WorldState& world, Send send, Scheduler& scheduler, QObject* parent = nullptr);

    // The panel came on screen: keep the read mark (on the visit's first show only),
    // move the world's mark past every note held now, and ask for the mail once per visit.
    void open();
    bool isOpened() const { return m_opened; }
    double lastReadAtOpen() const { return m_lastReadAtOpen; }
    bool isNew(const MailMessage& message) const { return message.ts > m_lastReadAtOpen; }

    // The recipient another screen handed over, taken out of the world model.
    std::optional<QString> takePendingRecipient();

    // Remembers note `number` (1-based) for the confirmation; false outside the mailbox.
    bool requestDelete(qsizetype number);
    bool isConfirmingDelete() const { return m_chosen.has_value(); }
    // The chosen note's number in the mailbox as it stands, or none once it is gone.
    std::optional<qsizetype> chosenNumber() const;
    QString deleteTitle() const;
    // Sends "mail delete <its number now>" unless a delete is in flight or the note is
    // gone; the confirmation ends either way.
    void confirmDelete();
    void cancelDelete();
    bool isDeleteInFlight() const { return m_deleteInFlight; }

Q_SIGNALS:
    void deleteInFlightChanged(bool inFlight);
    // The chosen note left the mailbox while its confirmation was open.
    void chosenNoteGone();

private:
    void mailboxStored(const QList<MailMessage>& mailbox);
    void setDeleteInFlight(bool inFlight);

    QPointer<WorldState> m_world;
    Send m_send;
    Scheduler& m_scheduler;
    bool m_opened = false;
    bool m_didInitialFetch = false;
    double m_lastReadAtOpen = std::numeric_limits<double>::max();
    std::optional<MailMessage> m_chosen;
    bool m_deleteInFlight = false;
    TaskHandle m_gate;
    QList<MailMessage> m_lastMailbox;
};
