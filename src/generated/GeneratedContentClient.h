#pragma once

#include "core/Clock.h"
#include "generated/GeneratedRecords.h"
#include "world/ActionSuggestion.h"
#include "world/RoomContext.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Talks to the generated-content HTTP service on the game host: suggested actions for a
// room, one reply of a character, a batch of ambient lines. Every call answers once,
// later, through its handler: a value (possibly the empty result, for a service that
// has no address, answers with a status other than 200, redirects or sends a body past
// kMaxBodyBytes) or nullopt for a failure
// (transport, time-out, undecodable body). Nothing is logged or shown here.
class GeneratedContentClient final : public QObject {
    Q_OBJECT
public:
    // No byte moving for this long fails a call; so does a call that takes longer in all.
    static constexpr std::chrono::milliseconds kIdleTimeout {10'000};
    static constexpr std::chrono::milliseconds kRequestTimeout {60'000};
    // A longer answer is not read on: the call gives the empty result, like a refusal.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    template <typename T>
    using Handler = std::function<void(std::optional<T>)>;
    using CallId = quint64;

    // The service on the game host, on the scheme's default port.
    GeneratedContentClient(const QString& host, Scheduler& scheduler, QObject* parent = nullptr);
    // The service at a given base URL (tests, tools); none makes every call answer empty.
    GeneratedContentClient(std::optional<QUrl> baseUrl, Scheduler& scheduler, QObject* parent = nullptr);
    ~GeneratedContentClient() override;

    // http only for loopback hosts, https for every other; none when the host cannot
    // form a URL. The host is used unchanged; "host:port" (or "[v6 host]:port") reaches a
    // service off the scheme's default port.
    static std::optional<QUrl> baseUrlFor(const QString& address);
    const std::optional<QUrl>& baseUrl() const { return m_baseUrl; }

    // Each handler runs only while `context` lives (and never after cancel()).
    CallId ambientLines(const AmbientRequest& request, QObject* context, Handler<QStringList> handler);
    CallId suggest(const RoomContext& context, QObject* receiver, Handler<QList<ActionSuggestion>> handler);
    CallId talk(const NPCTalkRequest& request, QObject* context, Handler<NPCTalkResult> handler);

    // Aborts a call; its handler is not called.
    void cancel(CallId id);
    int pendingCount() const { return static_cast<int>(m_calls.size()); }

    // The answer decoders, public for tests: nullopt when the body does not decode.
    static std::optional<QStringList> decodeAmbient(const QByteArray& body);
    static std::optional<QList<ActionSuggestion>> decodeSuggestions(const QByteArray& body);
    static std::optional<NPCTalkResult> decodeTalk(const QByteArray& body);

private:
    // What came back: a 200 body, the empty result, or a failure.
    struct Outcome {
        enum class Kind { body, empty, failed };
        Kind kind = Kind::failed;
        QByteArray body;
    };
    using Finish = std::function<void(const Outcome&)>;

    struct Call {
        QPointer<QNetworkReply> reply;
        QPointer<QObject> context;
        Finish finish;
        TaskHandle idleTimer;
        TaskHandle requestTimer;
    };

    template <typename T>
    CallId call(const QString& path, const QJsonObject& body, QObject* context, Handler<T> handler,
        std::optional<T> (*decode)(const QByteArray&), T empty);
    CallId post(const QString& path, const QJsonObject& body, QObject* context, Finish finish);
    void deliverLater(CallId id, Outcome outcome);
    void onFinished(CallId id);
    void onBytesArrived(CallId id);
    void restartIdleTimer(CallId id);
    void abortForTimeout(CallId id);
    void endCall(CallId id, const Outcome& outcome);
    // Removes a call and stops its timers; none when it already ended.
    std::optional<Call> takeCall(CallId id);
    // Aborts a reply whose answer no one waits for.
    void dropReply(QNetworkReply* reply);

    std::optional<QUrl> m_baseUrl;
    Scheduler& m_scheduler;
    QNetworkAccessManager* m_network = nullptr;
    std::map<CallId, Call> m_calls;
    CallId m_nextId = 1;
};
