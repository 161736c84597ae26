/*
 * Derives the container sheet's words and states from a container frame and the set of keywords
 * whose take is in flight: header title, page state, row order, spoken and accessibility labels,
 * and the stow picker's state, token and icon. Every function is static and stateless. view and
 * rows feed spokenText, and displayName formats item names for labels and the take button.
 */
#include "ui/sheets/ContainerRules.h"

#include "core/Text.h"

#include <algorithm>

namespace {

// U+00D7, the multiplication sign.
constexpr char16_t kTimes = u'\u00d7';

} // namespace

QString ContainerRules::displayName(const QString& title, qint64 count)
{
    // Counts of 1, 0 or less show the title alone. A count of 3 gives "Chest ×3".
    if (count < 2)
        return title;
    return title + u' ' + QChar(kTimes) + QString::number(count);
}

ContainerRules::View ContainerRules::view(const ContainerFrame& frame)
{
    // A closed container shows as closed even when the frame lists items.
    if (!frame.container.open)
        return View::closed;
    return frame.items.isEmpty() ? View::empty : View::items;
}

QString ContainerRules::headerTitle(const ContainerFrame& frame)
{
    const QString& title = frame.container.title;
    if (!frame.container.open)
        return title;
    // When items are present but none can be taken, the header reads "You peer into". An open
    // container that is empty, or that holds anything takeable, reads "Inside".
    if (!frame.items.isEmpty() && !hasTakeable(frame))
        return tr("You peer into %1").arg(title);
    return tr("Inside %1").arg(title);
}

bool ContainerRules::hasTakeable(const ContainerFrame& frame)
{
    return std::any_of(frame.items.cbegin(), frame.items.cend(), [](const ContainerItem& item) { return item.gettable; });
}

QList<ContainerRules::Row> ContainerRules::rows(const ContainerFrame& frame)
{
    QList<Row> result;
    // Reserves for all items. The result holds the gettable items and then the fixed ones.
    result.reserve(frame.items.size());
    for (const ContainerItem& item : frame.gettableItems())
        result.append({item, true});
    for (const ContainerItem& item : frame.fixedItems())
        result.append({item, false});
    return result;
}

QString ContainerRules::rowAccessibilityLabel(const Row& row, const QSet<QString>& inFlight)
{
    const QString name = displayName(row.item.title, row.item.count);
    // The fixed check comes first, so a fixed row never reads as "taking" even when its keyword is
    // in flight.
    if (!row.takeable)
        return tr("%1, flavor, not takeable").arg(name);
    if (inFlight.contains(row.item.keyword))
        return tr("%1, taking").arg(name);
    return tr("%1, takeable").arg(name);
}

QString ContainerRules::takeLabel(const ContainerItem& item)
{
    return tr("Take %1").arg(displayName(item.title, item.count));
}

QString ContainerRules::openLabel(const QString& containerTitle)
{
    return tr("Open %1").arg(containerTitle);
}

QString ContainerRules::closedText()
{
    return tr("It is closed.");
}

QString ContainerRules::spokenText(const ContainerFrame& frame, const QSet<QString>& inFlight)
{
    switch (view(frame)) {
    case View::closed:
        return closedText();
    case View::empty:
        return emptyText(frame.container.title);
    case View::items:
        break;
    }
    QStringList labels;
    for (const Row& row : rows(frame))
        labels << rowAccessibilityLabel(row, inFlight);
    // Each label is joined with a full stop and the result is closed with one: "Rope, takeable.
    // Altar, flavor, not takeable."
    return labels.join(QStringLiteral(". ")) + QLatin1Char('.');
}

QString ContainerRules::emptyText(const QString& containerTitle)
{
    QString subject = containerTitle;
    if (!subject.isEmpty()) {
        // The first user-perceived character, which may be more than one code unit.
        const QString first = text::graphemes(subject).constFirst();
        // Uppercasing can change the grapheme's length, so the replace covers exactly the original
        // first grapheme's code units.
        subject.replace(0, first.size(), first.toUpper());
    }
    return subject + tr(" holds nothing of note.");
}

ContainerRules::StowView ContainerRules::stowView(const std::optional<CharacterInventory>& inventory,
                                                  const QString& containerKeyword)
{
    // A missing inventory reads as still loading, which keeps it apart from an inventory with
    // nothing to put in.
    if (!inventory)
        return StowView::loading;
    return stowableItems(inventory, containerKeyword).isEmpty() ? StowView::empty : StowView::rows;
}

QList<InventoryItem> ContainerRules::stowableItems(const std::optional<CharacterInventory>& inventory,
                                                   const QString& containerKeyword)
{
    return inventory ? inventory->stowableItems(containerKeyword) : QList<InventoryItem>();
}

QString ContainerRules::stowToken(const InventoryItem& item)
{
    return item.keyword.value_or(item.title);
}

QString ContainerRules::stowIconName(const std::optional<QString>& objectType)
{
    // A missing type and any unlisted type both fall through to the generic box symbol.
    const QString type = objectType.value_or(QString());
    if (type == u"weapon")
        return QStringLiteral("bolt.fill");
    if (type == u"armor" || type == u"shield" || type == u"worn")
        return QStringLiteral("shield.lefthalf.filled");
    if (type == u"food")
        return QStringLiteral("fork.knife");
    if (type == u"drink")
        return QStringLiteral("waterbottle.fill");
    if (type == u"potion")
        return QStringLiteral("flask");
    if (type == u"container")
        return QStringLiteral("shippingbox.fill");
    if (type == u"note" || type == u"scroll" || type == u"spell-book")
        return QStringLiteral("doc.text.fill");
    if (type == u"light")
        return QStringLiteral("flame.fill");
    if (type == u"material")
        return QStringLiteral("cube.transparent");
    return QStringLiteral("cube.box");
}

QString ContainerRules::stowAccessibilityLabel(const InventoryItem& item, const QString& containerTitle)
{
    return tr("%1, put in %2").arg(displayName(item.title, item.count), containerTitle);
}

QString ContainerRules::stowTitle(const QString& containerTitle)
{
    return tr("Put in %1").arg(containerTitle);
}

QString ContainerRules::stowEmptyText(const QString& containerTitle)
{
    return tr("You have nothing to put in %1.").arg(containerTitle);
}
