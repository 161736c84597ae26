#include "world/ActionFailureText.h"

#include "connection/CombatRecords.h"

#include <QList>

#include <utility>

namespace {

using TextRow = std::pair<QString, QString>;

// Compared in this order for exact equality.
const QList<TextRow>& refusalRows()
{
    static const QList<TextRow> rows {
        {QStringLiteral("You must practice first."), QStringLiteral("You must practice that first — visit a teacher")},
        {QStringLiteral("Thou dost not knoweth of this magick."), QStringLiteral("You haven't learned that spell yet")},
        {QStringLiteral("You are not powerful enough."), QStringLiteral("You are not powerful enough to cast that")},
        {QStringLiteral("You must be wearing a shield to bash someone!"), QStringLiteral("Bash needs a shield equipped")},
        {QStringLiteral("You must be in combat to do that."), QStringLiteral("That move only works mid-fight")},
        {QStringLiteral("You must be dual-wielding to whirl."), QStringLiteral("Whirl needs a weapon in each hand")},
        {QStringLiteral("You must wield a cleaving weapon to do that."),
         QStringLiteral("Cleave needs a heavy cleaving weapon")},
        {QStringLiteral("You must wield a heavy bladed weapon to do that."),
         QStringLiteral("Rend needs a heavy bladed weapon")},
        // The server has sent both wordings.
        {QStringLiteral("You must wield a heavy bladed to do that."), QStringLiteral("Rend needs a heavy bladed weapon")},
        {QStringLiteral("You must wield a blunt weapon to slam."), QStringLiteral("Slam needs a blunt weapon")},
        {QStringLiteral("You haven't the energy. Better rest first."), QStringLiteral("Too exhausted for that — rest first")},
        {QStringLiteral("You are too exhausted to attempt that."), QStringLiteral("Too exhausted for that — rest first")},
        {QStringLiteral("Impossible! You can't concentrate enough!."),
         QStringLiteral("You can't concentrate enough for that in this fight")},
        {QStringLiteral("You can't concentrate enough while resting."), QStringLiteral("Stand up before casting that")},
    };
    return rows;
}

const QString kHandsFull = QStringLiteral("hands_full");

const QList<TextRow>& reasonRows()
{
    static const QList<TextRow> rows {
        {QStringLiteral("unpracticed"), QStringLiteral("You must practice that first — visit a teacher")},
        {QStringLiteral("position"), QStringLiteral("You can't do that from this position")},
        {QStringLiteral("power"), QStringLiteral("You are not powerful enough for that")},
        {QStringLiteral("equipment"), QStringLiteral("You're missing the equipment for that")},
        {kHandsFull, QStringLiteral("You're carrying too many items — drop some first (worn gear doesn't count)")},
        {QStringLiteral("weight"), QStringLiteral("That's too heavy for you to carry")},
        {QStringLiteral("cant_afford"), QStringLiteral("You can't afford that")},
        {QStringLiteral("out_of_stock"), QStringLiteral("The shop doesn't have that many in stock")},
        {QStringLiteral("no_item"), QStringLiteral("The shop doesn't have that")},
        {QStringLiteral("not_carried"), QStringLiteral("You don't have that to sell")},
        {QStringLiteral("no_sell"), QStringLiteral("You can't sell that")},
        {QStringLiteral("wont_buy"), QStringLiteral("This shop won't buy that")},
        {QStringLiteral("shop_broke"), QStringLiteral("The shop can't afford to buy it right now")},
        {QStringLiteral("closed"), QStringLiteral("The shop is closed — come back later")},
        {QStringLiteral("blocked"), QStringLiteral("The shopkeeper won't trade with you right now")},
    };
    return rows;
}

std::optional<QString> lookUp(const QList<TextRow>& rows, const QString& key)
{
    for (const TextRow& row : rows) {
        if (row.first == key)
            return row.second;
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
    if (std::optional<QString> friendly = friendlyFailureText(message))
        return *friendly;
    if (std::optional<QString> byReason = lookUp(reasonRows(), reason))
        return *byReason;
    return message;
}

QString actionFailureFrameMessage(const ActionFail& from)
{
    if (from.reason != kHandsFull || !from.carry || !from.limit)
        return actionFailureMessage(from.reason, from.message);

    constexpr qint64 kPluralFrom = 2;
    QString opening = QStringLiteral("No room");
    if (from.need && *from.need >= kPluralFrom)
        opening = QStringLiteral("No room for ") + QString::number(*from.need) + QStringLiteral(" more");
    return opening + QStringLiteral(": carrying ") + QString::number(*from.carry) + QStringLiteral(" of ")
        + QString::number(*from.limit) + QStringLiteral(" items — drop some (worn gear doesn't count)");
}
