/*
 * Watches the world model's three optional session properties and turns each change into sheet
 * work. keepsSheet first decides whether no session is shown, the open sheet can take the new
 * state in place, or a new sheet is needed. present then puts new content on the host and records
 * card, content and session id in the matching Shown slot. The card's closed signal ends the world
 * session only while that card is still the slot's card and the host was not being destroyed.
 * closeQuietly empties the slot before dismissing, which is how sheets the world replaced avoid
 * ending sessions.
 */
#include "ui/sheets/ObjectSheetPresenter.h"

#include "ui/kit/SheetHost.h"
#include "ui/sheets/ContainerSheet.h"
#include "ui/sheets/ExamineSheet.h"
#include "ui/sheets/LinkRouter.h"
#include "ui/sheets/ReadingSheet.h"
#include "world/CommandProcessor.h"
#include "world/WorldState.h"

namespace {

// A sheet of words to read says them as it opens.
template <typename Content>
SheetOptions spokenOptions(const Content& content, SheetOptions options)
{
    // The options are taken by value, so the sheet's static options are copied before the spoken
    // fields are filled from the content.
    options.spokenTitle = content.spokenTitle();
    options.spokenText = content.spokenText();
    return options;
}

} // namespace

ObjectSheetPresenter::Commands ObjectSheetPresenter::Commands::sendingThrough(CommandProcessor* processor)
{
    Commands commands;
    commands.player = LinkRouter::sendingThrough(processor);
    // The reading sink differs from the player sink only in passing true as send's second
    // argument. The QPointer makes it do nothing once the processor is deleted.
    commands.fromReading = [target = QPointer<CommandProcessor>(processor)](const QString& command) {
        if (target)
            target->send(command, true, CommandOrigin::player);
    };
    return commands;
}

ObjectSheetPresenter::ObjectSheetPresenter(WorldState& world, SheetHost& host, Commands commands,
                                           SheetEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_world(&world)
    , m_host(&host)
    , m_commands(std::move(commands))
    , m_environment(std::move(environment))
{
    ::bind(world.readingSession, this, [this](const std::optional<ReadingSession>& session) { showReading(session); });
    ::bind(world.examineSession, this, [this](const std::optional<ExamineSession>& session) { showExamine(session); });
    ::bind(world.containerSession, this,
         [this](const std::optional<ContainerSession>& session) { showContainer(session); });
}

ObjectSheetPresenter::~ObjectSheetPresenter()
{
    // Sheets outlive their presenter only on a host that stays; they end no session then.
    for (Shown* shown : {&m_reading, &m_examine, &m_container}) {
        // The closed handlers capture references to this presenter's Shown members, so their
        // connections are dropped here.
        if (shown->card)
            disconnect(shown->card, nullptr, this, nullptr);
    }
}

ReadingSheet* ObjectSheetPresenter::readingSheet() const
{
    // Null when the slot is empty, its content was deleted, or it holds another type.
    return qobject_cast<ReadingSheet*>(m_reading.content);
}

ExamineSheet* ObjectSheetPresenter::examineSheet() const
{
    return qobject_cast<ExamineSheet*>(m_examine.content);
}

ContainerSheet* ObjectSheetPresenter::containerSheet() const
{
    return qobject_cast<ContainerSheet*>(m_container.content);
}

template <typename Content, typename Session>
bool ObjectSheetPresenter::keepsSheet(Shown& shown, const std::optional<Session>& session)
{
    // With no session there is nothing to build, so the caller stops.
    if (!session) {
        closeQuietly(shown);
        return true;
    }
    // The same id and the right content type mean a newer state of the shown session, drawn
    // without a new card.
    if (auto* open = qobject_cast<Content*>(shown.content); open && shown.id == session->id) {
        open->setSession(*session);
        return true;
    }
    closeQuietly(shown);
    // A new id needs a new sheet. The callers dereference m_world to build it, so true is returned
    // when the world model is gone, and no sheet is made then.
    return !m_world;
}

void ObjectSheetPresenter::showReading(const std::optional<ReadingSession>& session)
{
    if (keepsSheet<ReadingSheet>(m_reading, session))
        return;
    auto* sheet = new ReadingSheet(*session, m_commands.fromReading, nullptr, m_environment.timers());
    present(m_reading, sheet, session->id, spokenOptions(*sheet, ReadingSheet::sheetOptions()), [this](const QUuid& id) {
        // Only a session still carrying this id is dismissed. A close that arrives after the world
        // model moved to another reading leaves the newer one alone.
        if (m_world && m_world->readingSession->has_value() && m_world->readingSession.get()->id == id)
            m_world->dismissReading();
    });
}

void ObjectSheetPresenter::showExamine(const std::optional<ExamineSession>& session)
{
    if (keepsSheet<ExamineSheet>(m_examine, session))
        return;
    auto* sheet = new ExamineSheet(*session, *m_world, m_commands.player, m_environment);
    present(m_examine, sheet, session->id, spokenOptions(*sheet, ExamineSheet::sheetOptions()), [this](const QUuid& id) {
        if (m_world && m_world->examineSession->has_value() && m_world->examineSession.get()->id == id)
            m_world->dismissExamine();
    });
}

void ObjectSheetPresenter::showContainer(const std::optional<ContainerSession>& session)
{
    if (keepsSheet<ContainerSheet>(m_container, session))
        return;
    auto* sheet = new ContainerSheet(*session, *m_world, m_environment);
    present(m_container, sheet, session->id, spokenOptions(*sheet, ContainerSheet::sheetOptions()), [this](const QUuid& id) {
        if (m_world && m_world->containerSession->has_value() && m_world->containerSession.get()->id == id)
            m_world->containerSession = std::nullopt;
    });
}

void ObjectSheetPresenter::present(Shown& shown, QWidget* content, const QUuid& id, const SheetOptions& options,
                                   std::function<void(const QUuid& id)> endSession)
{
    // Content that cannot be shown is deleted at once, and the slot keeps its old state.
    if (!m_host) {
        delete content;
        return;
    }
    Sheet* card = m_host->present(content, options);
    // The slot is filled before the handler is connected, so the handler's identity check compares
    // against this card.
    shown = {card, content, id};
    // The guard lets the handler tell whether the card still exists when the signal arrives.
    const QPointer<Sheet> guard(card);
    connect(card, &Sheet::closed, this,
            [&shown, guard, id, endSession = std::move(endSession)](SheetCloseReason reason) {
                // Only the sheet still shown for its session ends it; one replaced or closed
                // by the world model goes quietly.
                if (!guard || shown.card != guard)
                    return;
                // The slot is emptied before endSession runs, so any call back into keepsSheet
                // during endSession finds no card to close again.
                shown = {};
                // A host torn down is no choice of the player's: the session stays, and a
                // layout built anew shows it again.
                if (reason != SheetCloseReason::HostDestroyed)
                    endSession(id);
            });
}

void ObjectSheetPresenter::closeQuietly(Shown& shown)
{
    // The pointer is copied and the slot cleared first. When dismiss makes the card emit closed,
    // the handler then sees shown.card != guard and ends no session.
    const QPointer<Sheet> card = shown.card;
    shown = {};
    if (card)
        card->dismiss();
}
