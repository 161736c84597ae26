/*
 * Turns the mail panel's input and state into the strings it shows and sends. The compose helpers
 * clean the To and note fields through paneltext. canSend and sendCommand both refuse while either
 * cleaned part is empty, so the Send state and the command agree. Shown texts go through the
 * MailPanel translation context; commands and identifiers are built from the 1-based note number
 * and stay untranslated.
 */
#include "ui/social/MailRules.h"

#include "ui/kit/PanelText.h"

#include <QCoreApplication>

namespace mailrules {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MailPanel", text);
}

} // namespace

QString composeRecipient(const QString& to)
{
    return paneltext::cleanedName(to);
}

QString composeText(const QString& body)
{
    return paneltext::cleanedNote(body);
}

bool canSend(const QString& to, const QString& body)
{
    return !composeRecipient(to).isEmpty() && !composeText(body).isEmpty();
}

std::optional<QString> sendCommand(const QString& to, const QString& body)
{
    const QString recipient = composeRecipient(to);
    const QString text = composeText(body);
    if (recipient.isEmpty() || text.isEmpty())
        return std::nullopt;
    // With recipient "Mira" and text "see you" this gives "mail Mira see you".
    return QStringLiteral("mail ") + recipient + QLatin1Char(' ') + text;
}

QString deleteCommand(qsizetype number)
{
    return QStringLiteral("mail delete ") + paneltext::plainNumber(number);
}

QString header(qsizetype count)
{
    // Translated first and upper-cased after, so the header is in capitals in every language.
    return tr("Mail — %1").arg(paneltext::plainNumber(count)).toUpper();
}

QString rowIdentifier(qsizetype number, bool isNew)
{
    return (isNew ? QStringLiteral("mail_row_unread_") : QStringLiteral("mail_row_")) + paneltext::plainNumber(number);
}

QString replyIdentifier(qsizetype number)
{
    return QStringLiteral("mail_reply_") + paneltext::plainNumber(number);
}

QString deleteIdentifier(qsizetype number)
{
    return QStringLiteral("mail_delete_") + paneltext::plainNumber(number);
}

QString rowAccessibleName(const MailMessage& message, bool isNew, const QString& age)
{
    const QString kind = isNew ? tr("New mail") : tr("Mail");
    // The sender is capitalised as on the row itself, so the spoken name and the shown name agree.
    return tr("%1 from %2, %3: %4").arg(kind, paneltext::capitalized(message.from), age, message.body);
}

QString notePlaceholder()
{
    return tr("Leave a note…");
}

QString shortNotePlaceholder()
{
    return tr("Note…");
}

QString noteFieldName(const QString& to)
{
    const QString recipient = composeRecipient(to);
    // Falls back to the placeholder whenever cleaning leaves no recipient.
    return recipient.isEmpty() ? notePlaceholder() : tr("Leave a note for %1").arg(paneltext::capitalized(recipient));
}

QString replyAccessibleName(const MailMessage& message)
{
    return tr("Reply to %1").arg(paneltext::capitalized(message.from));
}

QString deleteAccessibleName(const MailMessage& message)
{
    return tr("Delete mail from %1").arg(paneltext::capitalized(message.from));
}

QString deleteTitle(const QList<MailMessage>& mailbox, std::optional<qsizetype> number)
{
    // The range check guards mailbox.at: with the 1-based number, none, 0 and anything past the
    // size all get the generic title.
    if (number && *number >= 1 && *number <= mailbox.size())
        return tr("Delete the note from %1?").arg(paneltext::capitalized(mailbox.at(*number - 1).from));
    return tr("Delete this mail?");
}

QString deleteMessage()
{
    return tr("There is no way to get a deleted note back.");
}

std::optional<qsizetype> numberOf(const QList<MailMessage>& mailbox, const MailMessage& chosen)
{
    // indexOf compares whole messages, so of two equal notes the first wins; index 2 becomes
    // number 3.
    const qsizetype index = mailbox.indexOf(chosen);
    if (index < 0)
        return std::nullopt;
    return index + 1;
}

QString emptyTitle()
{
    return tr("No mail");
}

QString emptyText()
{
    return tr("Notes from other players wait here — even while you're away.");
}

} // namespace mailrules
