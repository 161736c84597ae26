/*
 * Computes the game screen's decisions as pure functions of plain values: the scene's heights from
 * the room view's area and the scene's font metrics, the objective chip from quests and the daily
 * objective, the status strip's items and tones from vitals and progress, and the connection
 * banner and whether a screen reader hears it. The only state kept is sceneFloorPx's value,
 * computed once. Hunger and thirst share bandText, so the urgent and mild pips take their words
 * from one place.
 */
#include "ui/game/GameScreenRules.h"

#include "ui/scene/SceneComposer.h"
#include "ui/scene/SceneHud.h"
#include "ui/scene/SceneStyle.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace gamescreen {

namespace {

// Translates under the "GameScreen" context, the same context the QT_TRANSLATE_NOOP marks below
// register, so strings marked there are found when bandText passes them here.
QString tr(const char* text)
{
    return QCoreApplication::translate("GameScreen", text);
}

} // namespace

int sceneMinimumHeight(const QSize& area, bool logExpanded)
{
    const int width = std::max(0, area.width());
    const int height = std::max(0, area.height());
    // Sizes are clamped to 0 first, so the result is never negative. Example: a 1000×500 area
    // gives lround(300) = 300, under the width, so 300, or 150 expanded; a 200×500 area is capped
    // at 200, or 100 expanded.
    const int full = std::min(static_cast<int>(std::lround(0.6 * height)), width);
    return logExpanded ? full / 2 : full;
}

int sceneFloorPx()
{
    // Computed once, on the first call, from the fonts as they stand then. An exit of kExitSide
    // centred at half height has its top at height/2 − kExitSide/2, which clears the title block
    // only when the height is at least 2 × titleBlock + kExitSide; that is the value here.
    static const int floor = [] {
        const double titleBlock = 2 * SceneHud::kTitleInset + QFontMetricsF(SceneStyle::shrunkTitleFont()).lineSpacing()
            + SceneComposer::kTitleSpacing + QFontMetricsF(SceneStyle::badgeFont()).height()
            + SceneComposer::kTitleExitGap;
        const int clearOfWestExit = static_cast<int>(std::ceil(2 * (titleBlock + SceneHud::kExitSide / 2)));
        return std::max(kSceneFloorPx, clearOfWestExit);
    }();
    return floor;
}

ObjectiveChip objectiveChip(const std::optional<CharacterQuests>& quests, const std::optional<DailyObjective>& daily)
{
    // Only ongoing quests count; a quest record with none ongoing falls through to the daily
    // objective.
    if (quests) {
        const QList<QuestEntry> ongoing = quests->ongoingQuests();
        if (!ongoing.isEmpty())
            return {QStringLiteral("scroll"), ongoing.first().name};
    }
    // A finished daily objective falls through to the plain "Quests" chip.
    if (daily && !daily->done)
        return {QStringLiteral("calendar"), tr("Daily: ") + daily->objective};
    return {QStringLiteral("scroll"), tr("Quests")};
}

Tone healthTone(qint64 hp, qint64 maxHp)
{
    // A maximum under 1 avoids a division by zero and shows as good.
    if (maxHp < 1)
        return Tone::good;
    const double fraction = static_cast<double>(hp) / static_cast<double>(maxHp);
    // The thresholds are strict: exactly 60 of 100 is warning, and exactly 30 of 100 is bad.
    if (fraction > 0.6)
        return Tone::good;
    return fraction > 0.3 ? Tone::warning : Tone::bad;
}

qint64 healthPercent(qint64 hp, qint64 maxHp)
{
    if (maxHp < 1)
        return 0;
    // Not clamped to 0…100: 150 of 100 gives 150, and −10 of 100 gives −10; std::round takes 12.5
    // to 13.
    const double percent = static_cast<double>(hp) / static_cast<double>(maxHp) * 100.0;
    // Far outside any real value; keeps the conversion defined.
    return static_cast<qint64>(std::round(std::clamp(percent, -1e12, 1e12)));
}

qreal levelFraction(qint64 xpIntoLevel, qint64 xpForLevel)
{
    // A zero or negative requirement gives an empty bar rather than dividing by zero.
    if (xpForLevel <= 0)
        return 0.0;
    // Example: 300 into a level needing 200 gives 1.5, clamped to 1; a negative amount gives 0.
    return std::clamp(static_cast<double>(xpIntoLevel) / static_cast<double>(xpForLevel), 0.0, 1.0);
}

namespace {

// The words of a band: mild at 1, urgent at 2, worst from 3.
QString bandText(std::optional<qint64> band, const char* mild, const char* urgent, const char* worst)
{
    // No band, or a band of 0 or below, gives an empty string, which hungerText and thirstText
    // pass on unchanged.
    if (!band || *band <= 0)
        return {};
    if (*band == 1)
        return tr(mild);
    // Bands above 3 also take the worst words.
    return *band == 2 ? tr(urgent) : tr(worst);
}

} // namespace

QString hungerText(std::optional<qint64> band)
{
    // The marks only register the three source strings; bandText translates the chosen one at call
    // time.
    return bandText(band, QT_TRANSLATE_NOOP("GameScreen", "Hungry"), QT_TRANSLATE_NOOP("GameScreen", "Very hungry"),
                    QT_TRANSLATE_NOOP("GameScreen", "Starving"));
}

QString thirstText(std::optional<qint64> band)
{
    return bandText(band, QT_TRANSLATE_NOOP("GameScreen", "Thirsty"), QT_TRANSLATE_NOOP("GameScreen", "Very thirsty"),
                    QT_TRANSLATE_NOOP("GameScreen", "Dehydrated"));
}

bool bandScrollsIntoView(std::optional<qint64> before, std::optional<qint64> after)
{
    // Example: nothing to 2, or 2 to 3, scrolls; 3 to 2 does not, and a rise to 1 never does,
    // since band 1 is mild.
    return after && *after >= 2 && (!before || *before < *after);
}

namespace {

QString vitals(const char* label, qint64 value, qint64 maximum)
{
    return QString::fromLatin1(label) + QString::number(value) + QLatin1Char('/') + QString::number(maximum);
}

} // namespace

QList<StatusItem> statusItems(const StatusInput& input)
{
    using Kind = StatusItem::Kind;
    QList<StatusItem> items;
    // Without progress both bands are empty, so no hunger or thirst item appears.
    const std::optional<qint64> food = input.progress ? input.progress->foodband : std::nullopt;
    const std::optional<qint64> drink = input.progress ? input.progress->drinkband : std::nullopt;
    // Bands of 2 and up come first and always take the bad tone; band 1 comes after the vitals, as
    // a warning.
    if (food && *food >= 2)
        items.append({Kind::hungerUrgent, hungerText(food), Tone::bad});
    if (drink && *drink >= 2)
        items.append({Kind::thirstUrgent, thirstText(drink), Tone::bad});
    // Health and endurance show only with a maximum of at least 1, e.g. "HP:45/60".
    if (input.maxHp >= 1)
        items.append({Kind::health, vitals("HP:", input.hp, input.maxHp), healthTone(input.hp, input.maxHp)});
    if (input.maxEp >= 1)
        items.append({Kind::endurance, vitals("EP:", input.ep, input.maxEp), Tone::info});
    if (food && *food == 1)
        items.append({Kind::hungerMild, hungerText(food), Tone::warning});
    if (drink && *drink == 1)
        items.append({Kind::thirstMild, thirstText(drink), Tone::warning});
    // The level shows only when both the level and the XP it needs are positive.
    if (const auto& p = input.progress; p && p->level > 0 && p->xpForLevel > 0)
        items.append({Kind::level, QLatin1Char('L') + QString::number(p->level), Tone::warning});
    // A streak of 1, or none, is hidden.
    if (const auto& p = input.progress; p && p->streak && *p->streak > 1)
        items.append({Kind::streak, QString::number(*p->streak), Tone::warning});
    if (!input.zoneId.isEmpty())
        items.append({Kind::zone, input.zoneId, Tone::muted});
    return items;
}

Banner chooseBanner(ConnectionStatus status, bool hasError, const std::optional<QDateTime>& recoveredAt,
                    const QDateTime& now)
{
    // Order matters: connecting or reconnecting wins over any error or recent recovery, and an
    // error shows as lost only once disconnected.
    if (status == ConnectionStatus::connecting)
        return Banner::connecting;
    if (status == ConnectionStatus::reconnecting)
        return Banner::reconnecting;
    if (status == ConnectionStatus::disconnected && hasError)
        return Banner::lost;
    // Back online lasts kBackOnlineWindowMs from the recovery: a recovery 5000 ms ago shows it and
    // one 9000 ms ago does not. An invalid time never shows it.
    if (recoveredAt && recoveredAt->isValid() && recoveredAt->msecsTo(now) < kBackOnlineWindowMs)
        return Banner::backOnline;
    return Banner::none;
}

bool tellsBanner(Banner told, Banner now)
{
    // Example: told connecting and now reconnecting gives false; told lost and now reconnecting
    // gives true; now none always gives false.
    const auto heard = [](Banner banner) { return banner == Banner::reconnecting ? Banner::connecting : banner; };
    return now != Banner::none && heard(now) != heard(told);
}

} // namespace gamescreen
