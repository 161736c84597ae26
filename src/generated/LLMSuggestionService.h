#pragma once

#include "core/Clock.h"
#include "core/Observable.h"
#include "generated/GeneratedContentClient.h"
#include "world/ActionSuggestion.h"
#include "world/RoomContext.h"

#include <QHash>
#include <QPointer>

#include <chrono>
#include <optional>

// Keeps the generated action chips for the room the player is in: asks the service
// 0.5 s after the latest room change (a burst costs one request), drops answers for a
// room already left, and remembers answers by the room's context. The room view calls
// refresh() when shown, on every room change and on every new actions frame, and
// rebuilds its chip row from `suggestions`.
class LLMSuggestionService final : public ObservableObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce {500};
    static constexpr int kMaxCacheEntries = 50;

    explicit LLMSuggestionService(Scheduler& scheduler, QObject* parent = nullptr);

    Published<QList<ActionSuggestion>> suggestions {this, {}};
    Published<bool> isLoading {this, false};

    // Publishes at once (the cached list for the latest key, else an empty list) and
    // again when the request ends. The client must outlive the call or be destroyed
    // with it; a call it drops publishes nothing.
    void refresh(const RoomContext& context, GeneratedContentClient* client);

    // Order-independent, case-sensitive key of a room context.
    static QString cacheKey(const RoomContext& context);

    int cacheSize() const { return static_cast<int>(m_cache.size()); }
    bool isCached(const QString& key) const { return m_cache.contains(key); }

private:
    void cancelCurrent();
    void request(quint64 generation, const RoomContext& context, const QString& key);
    void applyAnswer(quint64 generation, const QString& key, const std::optional<QList<ActionSuggestion>>& answer);

    Scheduler& m_scheduler;
    quint64 m_generation = 0;
    TaskHandle m_wait;
    QPointer<GeneratedContentClient> m_client;
    std::optional<GeneratedContentClient::CallId> m_call;
    std::optional<QString> m_lastCacheKey;
    QHash<QString, QList<ActionSuggestion>> m_cache;
};
