/*
 * Turns the server's action refusals into text for the player. Two tables map exact keys to
 * untranslated texts: one is keyed by the server's full sentence, the other by its reason code.
 * lookUp scans a table in order and translates the first match when it is shown.
 * actionFailureMessage prefers a sentence match, then the reason code, then the raw message;
 * actionFailureFrameMessage adds carry counts for a full hand and otherwise falls back to it.
 */
#include "world/ActionFailureText.h"

#include "connection/CombatRecords.h"

#include <QCoreApplication>
#include <QList>

#include <utility>

namespace {

// The server's sentence or reason code, and the text shown (translated when shown).
using TextRow = std::pair<QString, const char*>;

QString shown(const char* text)
{
    // The context matches the QT_TRANSLATE_NOOP markers, which only mark strings for extraction;
    // the actual translation happens here, in the language in use when the text is shown.
    return QCoreApplication::translate("ActionFailure", text);
}

// Compared in this order for exact equality.
const QList<TextRow>& refusalRows()
{
    // Several sentences share one text. A sentence that differs by a space or a full stop finds no
    // row.
    static const QList<TextRow> rows {
        {QStringLiteral("You must practice first."),
         QT_TRANSLATE_NOOP("ActionFailure", "You must practice that first — visit a teacher")},
        {QStringLiteral("Thou dost not knoweth of this magick."),
         QT_TRANSLATE_NOOP("ActionFailure", "You haven't learned that spell yet")},
        {QStringLiteral("You are not powerful enough."),
         QT_TRANSLATE_NOOP("ActionFailure", "You are not powerful enough to cast that")},
        {QStringLiteral("You must be wearing a shield to bash someone!"),
         QT_TRANSLATE_NOOP("ActionFailure", "Bash needs a shield equipped")},
        {QStringLiteral("You must be in combat to do that."),
         QT_TRANSLATE_NOOP("ActionFailure", "That move only works mid-fight")},
        {QStringLiteral("You must be dual-wielding to whirl."),
         QT_TRANSLATE_NOOP("ActionFailure", "Whirl needs a weapon in each hand")},
        {QStringLiteral("You must wield a cleaving weapon to do that."),
         QT_TRANSLATE_NOOP("ActionFailure", "Cleave needs a heavy cleaving weapon")},
        {QStringLiteral("You must wield a heavy bladed weapon to do that."),
         QT_TRANSLATE_NOOP("ActionFailure", "Rend needs a heavy bladed weapon")},
        // The server has sent both wordings.
        {QStringLiteral("You must wield a heavy bladed to do that."),
         QT_TRANSLATE_NOOP("ActionFailure", "Rend needs a heavy bladed weapon")},
        {QStringLiteral("You must wield a blunt weapon to slam."),
         QT_TRANSLATE_NOOP("ActionFailure", "Slam needs a blunt weapon")},
        {QStringLiteral("You haven't the energy. Better rest first."),
         QT_TRANSLATE_NOOP("ActionFailure", "Too exhausted for that — rest first")},
        {QStringLiteral("You are too exhausted to attempt that."),
         QT_TRANSLATE_NOOP("ActionFailure", "Too exhausted for that — rest first")},
        {QStringLiteral("Impossible! You can't concentrate enough!."),
         QT_TRANSLATE_NOOP("ActionFailure", "You can't concentrate enough for that in this fight")},
        {QStringLiteral("You can't concentrate enough while resting."),
         QT_TRANSLATE_NOOP("ActionFailure", "Stand up before casting that")},
    };
    return rows;
}

// Shared by the reason table and the frame check, so both match the same code.
const QString kHandsFull = QStringLiteral("hands_full");

const QList<TextRow>& reasonRows()
{
    static const QList<TextRow> rows {
        {QStringLiteral("unpracticed"),
         QT_TRANSLATE_NOOP("ActionFailure", "You must practice that first — visit a teacher")},
        {QStringLiteral("position"), QT_TRANSLATE_NOOP("ActionFailure", "You can't do that from this position")},
        {QStringLiteral("power"), QT_TRANSLATE_NOOP("ActionFailure", "You are not powerful enough for that")},
        {QStringLiteral("equipment"), QT_TRANSLATE_NOOP("ActionFailure", "You're missing the equipment for that")},
        {kHandsFull,
         QT_TRANSLATE_NOOP("ActionFailure", "You're carrying too many items — drop some first (worn gear doesn't count)")},
        {QStringLiteral("weight"), QT_TRANSLATE_NOOP("ActionFailure", "That's too heavy for you to carry")},
        {QStringLiteral("cant_afford"), QT_TRANSLATE_NOOP("ActionFailure", "You can't afford that")},
        {QStringLiteral("out_of_stock"),
         QT_TRANSLATE_NOOP("ActionFailure", "The shop doesn't have that many in stock")},
        {QStringLiteral("no_item"), QT_TRANSLATE_NOOP("ActionFailure", "The shop doesn't have that")},
        {QStringLiteral("not_carried"), QT_TRANSLATE_NOOP("ActionFailure", "You don't have that to sell")},
        {QStringLiteral("no_sell"), QT_TRANSLATE_NOOP("ActionFailure", "You can't sell that")},
        {QStringLiteral("wont_buy"), QT_TRANSLATE_NOOP("ActionFailure", "This shop won't buy that")},
        {QStringLiteral("shop_broke"), QT_TRANSLATE_NOOP("ActionFailure", "The shop can't afford to buy it right now")},
        {QStringLiteral("closed"), QT_TRANSLATE_NOOP("ActionFailure", "The shop is closed — come back later")},
        {QStringLiteral("blocked"),
         QT_TRANSLATE_NOOP("ActionFailure", "The shopkeeper won't trade with you right now")},
    };
    return rows;
}

std::optional<QString> lookUp(const QList<TextRow>& rows, const QString& key)
{
    for (const TextRow& row : rows) {
        // The first match wins, so a repeated key would only ever show its first text.
        if (row.first == key)
            return shown(row.second);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> friendlyFailureText(const QString& serverSentence)
{
    return lookUp(refusalRows(), serverSentence);
}

QString actionFailureMessage(const QString& reason, const QString& message)
{
    // Example: reason "power" with the message "You are not powerful enough." matches the sentence
    // row and shows the spell wording, not the reason text. An unknown sentence with an unknown
    // code returns the message as sent, even when it is empty.
    if (std::optional<QString> friendly = friendlyFailureText(message))
        return *friendly;
    if (std::optional<QString> byReason = lookUp(reasonRows(), reason))
        return *byReason;
    return message;
}

QString actionFailureFrameMessage(const ActionFail& from)
{
    // Counts are shown only for a full hand with both carry and limit present; every other frame
    // follows the general rules.
    if (from.reason != kHandsFull || !from.carry || !from.limit)
        return actionFailureMessage(from.reason, from.message);

    constexpr qint64 kPluralFrom = 2;
    // Example: need 3 gives "No room for 3 more"; need 1, or no need, gives "No room" and never
    // "for 1 more".
    const QString opening = from.need && *from.need >= kPluralFrom
        ? shown(QT_TRANSLATE_NOOP("ActionFailure", "No room for %1 more")).arg(*from.need)
        : shown(QT_TRANSLATE_NOOP("ActionFailure", "No room"));
    // Example: carry 10 and limit 10 append ": carrying 10 of 10 items" and the rest. The two
    // parts are translated separately and joined.
    return opening
        + shown(QT_TRANSLATE_NOOP("ActionFailure", ": carrying %1 of %2 items — drop some (worn gear doesn't count)"))
              .arg(*from.carry)
              .arg(*from.limit);
}
