#pragma once

#include "connection/QuestRecords.h"
#include "world/CommandProcessor.h"

#include <QColor>
#include <QList>
#include <optional>

// What the quest log shows: nothing yet, or Today's Goal, Active and Completed in that
// order, each only when it has rows. Names and the daily goal are shown as the server
// wrote them; descriptions lose their mark-up.
namespace QuestLogContent {

struct Row {
    QString id;
    QString symbol;
    QColor symbolColour;
    QString title;         // plain text, as sent
    QString detail;        // cleaned description; empty for none
    bool hasDetail = false;
    bool dimmed = false;   // a done daily goal
    bool showsDone = false;
};

struct Section {
    QString identifier; // quest_section_daily, _active, _completed
    QString title;
    QList<Row> rows;
};

// "<br/>" becomes a line break, then every "<…>" goes; nothing else changes.
QString cleanDescription(const QString& description);

bool isEmpty(const std::optional<CharacterQuests>& quests, const std::optional<DailyObjective>& daily);
QList<Section> sections(const std::optional<CharacterQuests>& quests, const std::optional<DailyObjective>& daily);

// What the log asks the server for each time it appears, in order.
struct Refresh {
    QString command;
    CommandOrigin origin;
};
QList<Refresh> refreshCommands();

} // namespace QuestLogContent
