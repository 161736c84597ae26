#pragma once

#include "ui/kit/Sheet.h"
#include "ui/sheets/SheetEnvironment.h"
#include "world/Sessions.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class CommandProcessor;
class ContainerSheet;
class ExamineSheet;
class ReadingSheet;
class Sheet;
class SheetHost;
class WorldState;

// Shows the world model's reading, examination and container sessions as sheets on one
// sheet host: one sheet per session id, a newer state of the same session drawn in the
// open sheet, a new id replacing it, and no session closing it. When the player closes
// a sheet (Done, Escape, the backdrop, a command that leaves it) the session ends in the
// world model: dismissReading(), dismissExamine(), or the container session cleared.
//
// Wiring in the game layout, once:
//     new ObjectSheetPresenter(world, *sheetHost, ObjectSheetPresenter::Commands::sendingThrough(processor), {}, layout);
class ObjectSheetPresenter final : public QObject {
    Q_OBJECT
public:
    using CommandSink = std::function<void(const QString& command)>;

    struct Commands {
        // Commands of the examine sheet: the player's own.
        CommandSink player;
        // Commands of the reading sheet: the player's, marked as continuing the reading so a
        // chapter opens in the same sheet.
        CommandSink fromReading;

        // Both through the processor; nothing once it is gone.
        static Commands sendingThrough(CommandProcessor* processor);
    };

    ObjectSheetPresenter(WorldState& world, SheetHost& host, Commands commands, SheetEnvironment environment = {},
                         QObject* parent = nullptr);
    ~ObjectSheetPresenter() override;

    ReadingSheet* readingSheet() const;
    ExamineSheet* examineSheet() const;
    ContainerSheet* containerSheet() const;

private:
    // One presented sheet: its card, its content and the session it shows.
    struct Shown {
        QPointer<Sheet> card;
        QPointer<QWidget> content;
        QUuid id;
    };

    void showReading(const std::optional<ReadingSession>& session);
    void showExamine(const std::optional<ExamineSession>& session);
    void showContainer(const std::optional<ContainerSession>& session);
    // Handles what needs no new sheet: no session (the shown one closes), or a newer
    // state of the shown one (drawn in place). Otherwise closes the shown sheet and says
    // whether a new one must not be made (the world model is gone).
    template <typename Content, typename Session>
    bool keepsSheet(Shown& shown, const std::optional<Session>& session);
    // Presents content for a session; closing it by the player calls endSession.
    void present(Shown& shown, QWidget* content, const QUuid& id, const SheetOptions& options,
                 std::function<void(const QUuid& id)> endSession);
    // Closes a sheet the world model no longer shows, without ending any session.
    static void closeQuietly(Shown& shown);

    QPointer<WorldState> m_world;
    QPointer<SheetHost> m_host;
    Commands m_commands;
    SheetEnvironment m_environment;
    Shown m_reading;
    Shown m_examine;
    Shown m_container;
};
