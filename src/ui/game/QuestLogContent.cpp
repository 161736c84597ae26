/*
 * Turns the character's quest records and daily objective into titled sections of display rows for
 * the quest log. sections puts the daily goal first, then Active from ongoingQuests and Completed
 * from finishedQuests, and addSection leaves out any list that is empty. questRow picks each
 * quest's symbol and colour from its state string. isEmpty decides whether the empty state shows,
 * and refreshCommands lists what to ask the server.
 */
#include "ui/game/QuestLogContent.h"

#include "ui/kit/Theme.h"

#include <QObject>
#include <QRegularExpression>

namespace QuestLogContent {
namespace {

Row questRow(const QuestEntry& entry)
{
    // Only a state exactly equal to "ongoing" counts as open; any other string gets the completed
    // checkmark.
    const bool open = entry.state == QStringLiteral("ongoing");
    Row row;
    row.id = entry.id();
    row.symbol = open ? QStringLiteral("circle") : QStringLiteral("checkmark.circle.fill");
    row.symbolColour = open ? Theme::gold() : Theme::positive();
    row.title = entry.name;
    // Whether a description shows is decided before cleaning: tags alone still count.
    row.hasDetail = !entry.description.isEmpty();
    row.detail = cleanDescription(entry.description);
    return row;
}

} // namespace

QString cleanDescription(const QString& description)
{
    // The pattern is static, so it is built only once. It removes each run from "<" to the next
    // ">": "a <b>c</b>" becomes "a c", and a "<" with no closing ">" stays.
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString text = description;
    // This runs before the tag removal, which would otherwise delete "<br/>" too: "one<br/>two"
    // becomes "one", a newline, "two".
    text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    text.remove(tags);
    return text;
}

bool isEmpty(const std::optional<CharacterQuests>& quests, const std::optional<DailyObjective>& daily)
{
    // True only with no daily objective and either no quest record or an empty active list.
    return !daily && (!quests || quests->active.isEmpty());
}

QList<Section> sections(const std::optional<CharacterQuests>& quests, const std::optional<DailyObjective>& daily)
{
    QList<Section> list;
    if (daily) {
        Row row;
        row.id = QStringLiteral("daily");
        row.symbol = daily->done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("calendar");
        row.symbolColour = daily->done ? Theme::positive() : Theme::gold();
        row.title = daily->objective;
        row.dimmed = daily->done;
        row.showsDone = daily->done;
        // The daily goal forms a section of its own with a single row.
        list.append({QStringLiteral("quest_section_daily"), QObject::tr("Today's Goal"), {row}});
    }
    // Without quest records, only the daily section (if any) is returned.
    if (!quests)
        return list;
    const auto addSection = [&list](const QString& identifier, const QString& title, const QList<QuestEntry>& entries) {
        if (entries.isEmpty())
            return;
        Section section {identifier, title, {}};
        for (const QuestEntry& entry : entries)
            section.rows.append(questRow(entry));
        list.append(section);
    };
    addSection(QStringLiteral("quest_section_active"), QObject::tr("Active"), quests->ongoingQuests());
    addSection(QStringLiteral("quest_section_completed"), QObject::tr("Completed"), quests->finishedQuests());
    return list;
}

QList<Refresh> refreshCommands()
{
    // Quests are sent as automatic and the daily goal as player origin.
    return {{QStringLiteral("quests"), CommandOrigin::automatic}, {QStringLiteral("daily"), CommandOrigin::player}};
}

} // namespace QuestLogContent
