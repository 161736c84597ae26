/*
 * Gives each ItemAction its translated menu label, its symbol name, its command verb and its
 * identifier suffix, and joins a verb with a target word into a command line. Each switch covers
 * every enumerator, so the empty string after it is returned only for a value outside the enum.
 * Labels pass through translation, but verbs are fixed literals because they are sent as command
 * text. Read and Recite share one symbol.
 */
#include "ui/character/ItemActions.h"

#include <QCoreApplication>

namespace {

// A namespace-level tr supplies the "ItemActions" translation context that a QObject class would
// otherwise supply.
QString tr(const char* text)
{
    return QCoreApplication::translate("ItemActions", text);
}

} // namespace

QString ItemActions::label(ItemAction action)
{
    switch (action) {
    case ItemAction::examine: return tr("Examine");
    case ItemAction::wield: return tr("Wield");
    case ItemAction::hold: return tr("Hold");
    case ItemAction::wear: return tr("Wear");
    case ItemAction::eat: return tr("Eat");
    case ItemAction::drink: return tr("Drink");
    case ItemAction::quaff: return tr("Quaff");
    case ItemAction::lookIn: return tr("Look In");
    case ItemAction::open: return tr("Open");
    case ItemAction::read: return tr("Read");
    case ItemAction::recite: return tr("Recite");
    case ItemAction::light: return tr("Light");
    case ItemAction::drop: return tr("Drop");
    case ItemAction::remove: return tr("Remove");
    }
    return {};
}

QString ItemActions::symbolName(ItemAction action)
{
    switch (action) {
    case ItemAction::examine: return QStringLiteral("eye");
    case ItemAction::wield: return QStringLiteral("hammer");
    case ItemAction::hold: return QStringLiteral("hand.raised");
    case ItemAction::wear: return QStringLiteral("tshirt");
    case ItemAction::eat: return QStringLiteral("fork.knife");
    case ItemAction::drink: return QStringLiteral("cup.and.saucer");
    case ItemAction::quaff: return QStringLiteral("flask");
    case ItemAction::lookIn: return QStringLiteral("shippingbox");
    case ItemAction::open: return QStringLiteral("lock.open");
    case ItemAction::read:
    case ItemAction::recite: return QStringLiteral("doc.text");
    case ItemAction::light: return QStringLiteral("flame");
    case ItemAction::drop: return QStringLiteral("trash");
    case ItemAction::remove: return QStringLiteral("xmark.circle");
    }
    return {};
}

// The trailing space lets command() simply append the target: "eat " and "bread" give "eat bread".
QString ItemActions::verb(ItemAction action)
{
    switch (action) {
    case ItemAction::examine: return QStringLiteral("examine ");
    case ItemAction::wield: return QStringLiteral("wield ");
    case ItemAction::hold: return QStringLiteral("hold ");
    case ItemAction::wear: return QStringLiteral("wear ");
    case ItemAction::eat: return QStringLiteral("eat ");
    case ItemAction::drink: return QStringLiteral("drink ");
    case ItemAction::quaff: return QStringLiteral("quaff ");
    case ItemAction::lookIn: return QStringLiteral("look in ");
    case ItemAction::open: return QStringLiteral("open ");
    case ItemAction::read: return QStringLiteral("read ");
    case ItemAction::recite: return QStringLiteral("recite ");
    case ItemAction::light: return QStringLiteral("light ");
    case ItemAction::drop: return QStringLiteral("drop ");
    case ItemAction::remove: return QStringLiteral("remove ");
    }
    return {};
}

// Only Drop and Remove count; this flag changes how the menu entry is drawn, not whether the line
// is sent.
bool ItemActions::isDestructive(ItemAction action)
{
    return action == ItemAction::drop || action == ItemAction::remove;
}

// "look in " is trimmed to "look in", and then its space becomes an underscore, giving "look_in".
QString ItemActions::identifierName(ItemAction action)
{
    // The verb as one word: "look in " becomes "look_in".
    return verb(action).trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ItemActions::targetWord(const std::optional<QString>& keyword, const QString& title)
{
    // The title is used only when the keyword is absent: keyword "cap" with title "a leather cap"
    // gives "cap".
    return keyword ? *keyword : title;
}

QString ItemActions::command(ItemAction action, const QString& target)
{
    // The target is neither trimmed nor quoted, so "wear " and "a leather cap" give "wear a
    // leather cap".
    return verb(action) + target;
}
