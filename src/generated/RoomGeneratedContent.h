#pragma once

#include "core/Clock.h"
#include "generated/AmbientChatterService.h"
#include "generated/GeneratedContentClient.h"
#include "generated/LLMSuggestionService.h"
#include "world/ActionSuggestion.h"
#include "world/RoomSuggestions.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QSettings;
class WorldState;
struct Room;

// The room view's share of the generated content: one service client made from the
// game host on first need, the generated chips and the ambient chatter, with the rules
// that tie them to the world model. The room view calls refreshGeneratedSuggestions()
// when shown, on a new room and on a new actions frame; ambientTick() every
// kAmbientInterval while shown; and rebuilds its chips with assembleSuggestions()
// whenever suggestions().suggestions changes.
class RoomGeneratedContent final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kAmbientInterval {28};
    static constexpr int kMaxGeneratedChips = static_cast<int>(RoomSuggestions::kGeneratedLimit);

    // `host` gives the game host as the connection state holds it, read when the
    // client is first needed.
    RoomGeneratedContent(WorldState& world, std::function<QString()> host, Scheduler& scheduler,
        QObject* parent = nullptr);

    LLMSuggestionService& suggestions() { return *m_suggestions; }
    AmbientChatterService& ambient() { return *m_ambient; }
    // None until a refresh or an enabled ambient tick needed it.
    GeneratedContentClient* client() const { return m_client; }

    // Asks for chips for the current room; nothing without a room context.
    void refreshGeneratedSuggestions();
    // One ambient step: nothing while the setting is off or the coach's tour runs.
    void ambientTick(bool ambientEnabled, bool coachActive);
    // The talkable scene characters with their roles and descriptions.
    QList<AmbientNPC> ambientNPCs() const;
    // The line as a public chat bubble over the character's figure (its stack's, when it
    // stands in one), with a new sequence number.
    void deliverAmbientLine(const QString& npcId, const QString& line);

    // The base chips, then the first three generated chips whose command the base does
    // not hold, then the Recall chip when there is one.
    static QList<ActionSuggestion> assembleSuggestions(
        const QList<ActionSuggestion>& base, const QList<ActionSuggestion>& generated, bool withRecall);
    static ActionSuggestion recallChip();
    // A sacred room whose title holds "temple" in any case.
    static bool isAtTemple(const std::optional<Room>& room);
    // The chips the room view shows now, from the world model and the generated chips.
    QList<ActionSuggestion> currentSuggestions() const;

    // The stored setting "mud_ambient_chatter", on when unset.
    static bool isAmbientEnabled(const QSettings& settings);

    // For tests: the client this object would make.
    void setClientFactory(std::function<GeneratedContentClient*(QObject* parent)> factory);

private:
    GeneratedContentClient* ensureClient();

    WorldState& m_world;
    std::function<QString()> m_host;
    Scheduler& m_scheduler;
    std::function<GeneratedContentClient*(QObject* parent)> m_clientFactory;
    QPointer<GeneratedContentClient> m_client;
    LLMSuggestionService* m_suggestions = nullptr;
    AmbientChatterService* m_ambient = nullptr;
};
