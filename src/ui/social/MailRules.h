#pragma once

#include "connection/SocialRecords.h"

#include <QList>
#include <QString>

#include <optional>

// The mail panel's texts and commands without widgets: how the compose fields are
// cleaned into a command, how rows and the header read, and which number a chosen
// note has in the mailbox as it stands now. A note's number is its 1-based position
// in the server's order.
namespace mailrules {

// The To field's first word, its case kept; empty when there is none.
QString composeRecipient(const QString& to);
// The note on one line: every line break a space ("\r\n" one), the ends trimmed.
QString composeText(const QString& body);
bool canSend(const QString& to, const QString& body);
// "mail <recipient> <text>", or none while either part is empty.
std::optional<QString> sendCommand(const QString& to, const QString& body);
// "Leave a note…".
QString notePlaceholder();
// "Note…": what the note field shows where the whole placeholder has no room.
QString shortNotePlaceholder();
// The note field's name: whom the note goes to ("Leave a note for Mira", the recipient
// as it is sent, capitalised), or the placeholder alone while the To field names nobody.
QString noteFieldName(const QString& to);
QString deleteCommand(qsizetype number);

// "MAIL — 12".
QString header(qsizetype count);
QString rowIdentifier(qsizetype number, bool isNew);
QString replyIdentifier(qsizetype number);
QString deleteIdentifier(qsizetype number);
// "New mail from Mira, 5m ago: see you at the well".
QString rowAccessibleName(const MailMessage& message, bool isNew, const QString& age);
QString replyAccessibleName(const MailMessage& message);
QString deleteAccessibleName(const MailMessage& message);

// "Delete the note from Mira?" for a number inside the mailbox, else "Delete this mail?".
QString deleteTitle(const QList<MailMessage>& mailbox, std::optional<qsizetype> number);
QString deleteMessage();
// The number of the first note equal to `chosen` (sender, time and body), or none
// once it has left the mailbox.
std::optional<qsizetype> numberOf(const QList<MailMessage>& mailbox, const MailMessage& chosen);

QString emptyTitle();
QString emptyText();

} // namespace mailrules
