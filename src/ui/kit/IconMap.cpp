/*
 * Maps design symbol names to Tabler icon names with a static table sorted by symbol and searched
 * by binary search. Lookups go through find(), which returns only an exact match. resourceName
 * adds a fixed prefix to a Tabler name, and resourceNameForSymbol combines the lookup with the
 * fallback icon, so every symbol name yields some resource name. Two helpers list the table's
 * names on each side, and tablerNames also adds the fallback.
 */
#include "ui/kit/IconMap.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table, holding views of string literals, so the table needs no allocation and can
// be constexpr.
struct IconEntry {
    QStringView symbol;
    QStringView tabler;
};

// Sorted by symbol name (code-unit order) for the binary search; one entry per line,
// in this exact form, because tools/refresh-icons.sh reads it.
constexpr IconEntry kEntries[] = {
    {u"allergens", u"virus"},
    {u"archivebox", u"archive"},
    {u"arrow.clockwise", u"refresh"},
    {u"arrow.down", u"arrow-down"},
    {u"arrow.down.circle", u"circle-arrow-down"},
    {u"arrow.down.doc", u"file-download"},
    {u"arrow.right", u"arrow-right"},
    {u"arrow.right.circle.fill", u"circle-arrow-right-filled"},
    {u"arrow.up", u"arrow-up"},
    {u"arrow.up.circle", u"circle-arrow-up"},
    {u"arrow.up.circle.fill", u"circle-arrow-up-filled"},
    {u"arrow.up.forward.circle.fill", u"circle-arrow-up-right-filled"},
    {u"arrow.up.right", u"arrow-up-right"},
    {u"arrowshape.turn.up.left", u"arrow-back-up"},
    {u"bag", u"shopping-bag"},
    {u"bag.fill", u"shopping-bag"},
    {u"bolt.fill", u"bolt-filled"},
    {u"bolt.horizontal.fill", u"slice-filled"},
    {u"book", u"book"},
    {u"book.closed", u"book-2"},
    {u"book.closed.fill", u"book-2-filled"},
    {u"book.fill", u"book-filled"},
    {u"brain.head.profile", u"brain"},
    {u"bubble.left", u"message"},
    {u"bubble.left.and.bubble.right", u"messages"},
    {u"bubble.left.and.bubble.right.fill", u"messages-filled"},
    {u"bubble.left.fill", u"message-filled"},
    {u"building.columns", u"building-bank"},
    {u"building.columns.fill", u"building-bank"},
    {u"burst.fill", u"boom-filled"},
    {u"calendar", u"calendar"},
    {u"chart.bar", u"chart-bar"},
    {u"checkmark.circle", u"circle-check"},
    {u"checkmark.circle.fill", u"circle-check-filled"},
    {u"checkmark.seal.fill", u"rosette-discount-check-filled"},
    {u"chevron.down", u"chevron-down"},
    {u"chevron.left", u"chevron-left"},
    {u"chevron.right", u"chevron-right"},
    {u"chevron.right.circle.fill", u"circle-chevron-right-filled"},
    {u"chevron.up", u"chevron-up"},
    {u"circle", u"circle"},
    {u"circle.dotted", u"circle-dotted"},
    {u"circle.fill", u"circle-filled"},
    {u"circle.lefthalf.filled", u"circle-half-2-filled"},
    {u"cross.fill", u"cross-filled"},
    {u"crown.fill", u"crown-filled"},
    {u"cube.box", u"box"},
    {u"cube.box.fill", u"box-filled"},
    {u"cube.fill", u"cube"},
    {u"cube.transparent", u"cube-unfolded"},
    {u"cup.and.saucer", u"cup"},
    {u"diamond.fill", u"diamond-filled"},
    {u"die.face.5", u"dice-5"},
    {u"doc.text", u"file-text"},
    {u"doc.text.fill", u"file-text-filled"},
    {u"dollarsign.circle.fill", u"coin-filled"},
    {u"door.left.hand.open", u"door-enter"},
    {u"drop", u"droplet"},
    {u"drop.fill", u"droplet-filled"},
    {u"ellipsis", u"dots"},
    {u"ellipsis.circle", u"dots-circle-horizontal"},
    {u"envelope", u"mail"},
    {u"envelope.badge", u"mail-exclamation"},
    {u"envelope.badge.fill", u"mail-exclamation"},
    {u"envelope.fill", u"mail-filled"},
    {u"exclamationmark", u"exclamation-mark"},
    {u"exclamationmark.circle.fill", u"exclamation-circle-filled"},
    {u"exclamationmark.triangle.fill", u"alert-triangle-filled"},
    {u"eye", u"eye"},
    {u"eye.fill", u"eye-filled"},
    {u"eye.slash", u"eye-off"},
    {u"eye.slash.fill", u"eye-off"},
    {u"figure.dress.line.vertical.figure", u"woman"},
    {u"figure.fall", u"fall"},
    {u"figure.fencing", u"swords"},
    {u"figure.fishing", u"fish-hook"},
    {u"figure.kickboxing", u"karate"},
    {u"figure.pool.swim", u"swimming"},
    {u"figure.run", u"run"},
    {u"figure.stairs", u"stairs"},
    {u"figure.stand", u"man"},
    {u"figure.walk", u"walk"},
    {u"figure.walk.motion", u"walk"},
    {u"flag", u"flag"},
    {u"flag.fill", u"flag-filled"},
    {u"flame", u"flame"},
    {u"flame.fill", u"flame-filled"},
    {u"flask", u"flask"},
    {u"fork.knife", u"tools-kitchen-2"},
    {u"gear", u"settings"},
    {u"gearshape", u"settings"},
    {u"gift", u"gift"},
    {u"gift.fill", u"gift-filled"},
    {u"graduationcap.fill", u"school-filled"},
    {u"hammer", u"hammer"},
    {u"hammer.circle.fill", u"hammer"},
    {u"hammer.fill", u"hammer"},
    {u"hand.point.up.left.fill", u"hand-finger"},
    {u"hand.raised", u"hand-grab"},
    {u"hand.raised.slash", u"hand-off"},
    {u"hand.tap", u"hand-click"},
    {u"hand.tap.fill", u"hand-click"},
    {u"hand.wave", u"hand-stop"},
    {u"hands.and.sparkles.fill", u"pray"},
    {u"heart.slash.fill", u"heart-broken-filled"},
    {u"hourglass", u"hourglass"},
    {u"house.fill", u"home-filled"},
    {u"info.circle", u"info-circle"},
    {u"key.fill", u"key-filled"},
    {u"keyboard", u"keyboard"},
    {u"keyboard.fill", u"keyboard-filled"},
    {u"location.fill", u"current-location-filled"},
    {u"lock", u"lock"},
    {u"lock.fill", u"lock-filled"},
    {u"lock.open", u"lock-open"},
    {u"magnifyingglass", u"search"},
    {u"map", u"map"},
    {u"map.fill", u"map-filled"},
    {u"mappin", u"map-pin"},
    {u"megaphone.fill", u"speakerphone"},
    {u"minus", u"minus"},
    {u"minus.circle.fill", u"circle-minus-filled"},
    {u"moon.stars.fill", u"moon-stars"},
    {u"moon.zzz", u"zzz"},
    {u"moon.zzz.fill", u"zzz"},
    {u"move.3d", u"arrows-move"},
    {u"nosign", u"ban"},
    {u"paperplane", u"send"},
    {u"paperplane.fill", u"send-filled"},
    {u"pawprint.fill", u"paw-filled"},
    {u"person.2", u"users"},
    {u"person.2.fill", u"users"},
    {u"person.2.slash", u"users-minus"},
    {u"person.3.fill", u"users-group"},
    {u"person.badge.minus", u"user-minus"},
    {u"person.badge.plus", u"user-plus"},
    {u"person.crop.circle", u"user-circle"},
    {u"person.crop.circle.badge.checkmark", u"user-check"},
    {u"person.fill", u"user-filled"},
    {u"person.fill.questionmark", u"user-question"},
    {u"person.fill.xmark", u"user-x"},
    {u"person.slash", u"user-off"},
    {u"person.text.rectangle", u"id"},
    {u"plus", u"plus"},
    {u"plus.circle.fill", u"circle-plus-filled"},
    {u"questionmark.circle", u"help-circle"},
    {u"rectangle.portrait.and.arrow.right", u"logout"},
    {u"scalemass", u"scale"},
    {u"scroll", u"script"},
    {u"scroll.fill", u"script"},
    {u"shield", u"shield"},
    {u"shield.checkered", u"shield-checkered"},
    {u"shield.fill", u"shield-filled"},
    {u"shield.lefthalf.filled", u"shield-half-filled"},
    {u"shippingbox", u"package"},
    {u"shippingbox.fill", u"package-filled"},
    {u"signature", u"signature"},
    {u"skull", u"skull"},
    {u"snowflake", u"snowflake"},
    {u"sparkles", u"sparkles"},
    {u"speaker.slash", u"volume-off"},
    {u"square.stack.3d.up.fill", u"stack-2-filled"},
    {u"star", u"star"},
    {u"star.fill", u"star-filled"},
    {u"star.slash", u"star-off"},
    {u"sun.max.fill", u"sun-filled"},
    {u"sunrise.fill", u"sunrise-filled"},
    {u"sunset.fill", u"sunset-filled"},
    {u"text.book.closed", u"notebook"},
    {u"theatermasks.fill", u"masks-theater"},
    {u"tornado", u"tornado"},
    {u"trash", u"trash"},
    {u"tray.and.arrow.down", u"package-import"},
    {u"tray.and.arrow.up", u"package-export"},
    {u"trophy.fill", u"trophy-filled"},
    {u"tshirt", u"shirt"},
    {u"wand.and.stars", u"wand"},
    {u"waterbottle.fill", u"bottle-filled"},
    {u"wrench.and.screwdriver.fill", u"tools"},
    {u"xmark", u"x"},
    {u"xmark.bin.fill", u"trash-x-filled"},
    {u"xmark.circle", u"circle-x"},
    {u"xmark.circle.fill", u"circle-x-filled"},
    {u"xmark.shield", u"shield-x"},
};

// Drawn for every unmapped name; refresh-icons.sh reads this line too.
constexpr QStringView kFallback = u"square-dashed";

// Every resource name starts with this prefix, followed by the Tabler name.
constexpr QStringView kResourcePrefix = u"tabler-";

// Finds the first entry whose symbol is not less than the name, then accepts it only if it is an
// exact match. Example: "figure.walk" lands on its own entry and returns it. "figure.wal" lands on
// "figure.walk", which differs, so the result is null. An empty name lands on "allergens" and
// yields null. A name past "xmark.shield" reaches the end and yields null. The comparison must use
// the same order the table is sorted in; an entry out of place can be missed.
const IconEntry* find(QStringView symbolName)
{
    const auto* end = std::end(kEntries);
    const auto* it = std::lower_bound(std::begin(kEntries), end, symbolName,
                                      [](const IconEntry& entry, QStringView name) { return entry.symbol < name; });
    if (it == end || it->symbol != symbolName)
        return nullptr;
    return it;
}

} // namespace

// Returns a fresh QString copy of the table's view, or no value for any name not in the table. The
// caller chooses what to draw in that case.
std::optional<QString> IconMap::tablerName(QStringView symbolName)
{
    if (const IconEntry* entry = find(symbolName))
        return entry->tabler.toString();
    return std::nullopt;
}

// The same name that resourceNameForSymbol uses for unmapped symbols.
QString IconMap::fallbackTablerName()
{
    return kFallback.toString();
}

// Prefixes the given name without checking it against the table. For example, "walk" gives
// "tabler-walk", and an empty name gives just the prefix.
QString IconMap::resourceName(QStringView tablerName)
{
    QString name = kResourcePrefix.toString();
    name += tablerName;
    return name;
}

// Never fails. An unmapped name such as "foo" gives "tabler-square-dashed", and "gear" gives
// "tabler-settings".
QString IconMap::resourceNameForSymbol(QStringView symbolName)
{
    const IconEntry* entry = find(symbolName);
    return resourceName(entry ? entry->tabler : kFallback);
}

// Reserves the exact count up front. The result follows table order, so it comes out sorted with
// one name per entry.
QStringList IconMap::symbolNames()
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(std::size(kEntries)));
    for (const IconEntry& entry : kEntries)
        names << entry.symbol.toString();
    return names;
}

// Several symbols share one icon, such as "walk" for two figure symbols or "settings" for "gear"
// and "gearshape", and the fallback may also appear in the table. So the list is sorted and its
// repeats removed, and it can be shorter than the table plus one.
QStringList IconMap::tablerNames()
{
    QStringList names;
    for (const IconEntry& entry : kEntries)
        names << entry.tabler.toString();
    names << kFallback.toString();
    names.sort();
    names.removeDuplicates();
    return names;
}
