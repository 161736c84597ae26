/*
 * Sends JSON POST requests to the service's llm endpoints and turns each answer into exactly one
 * handler call. post registers a Call under a fresh id and arms two timers. Reply signals then
 * lead to onFinished, onBytesArrived or a timer's abortForTimeout. Each of these, like cancel,
 * goes through takeCall, which removes the entry and stops both timers. Whichever path takes the
 * call first wins, and the later ones find nothing. The decoders check every required field and
 * reject the whole body when one fails.
 */
#include "generated/GeneratedContentClient.h"

#include "connection/ServerEndpoint.h"
#include "core/JsonReader.h"
#include "generated/SuggestionFilter.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <utility>

namespace {

constexpr int kHttpOk = 200;

QString apiPath()
{
    return QStringLiteral("/api/v1");
}

// "host", "host:port" or "[v6 host]:port" as host and port (-1: the scheme's default);
// nothing for a port outside 1…65535. A bare IPv6 address has no port.
std::optional<std::pair<QString, int>> splitPort(const QString& address)
{
    // The examples trace as follows. "host:8080" gives ("host", 8080) and "[::1]:443" gives
    // ("::1", 443). "::1" has more than one colon, so the whole string is the host with port -1.
    // "[::1]x" gives none.
    qsizetype colon = -1;
    QString host = address;
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = address.mid(1, close - 1);
        if (close + 1 == address.size())
            return std::pair {host, -1};
        if (address.at(close + 1) != u':')
            return std::nullopt;
        colon = close + 1;
    } else if (address.count(u':') == 1) {
        colon = address.indexOf(u':');
        host = address.left(colon);
    }
    if (colon < 0)
        return std::pair {host, -1};
    const QString digits = address.mid(colon + 1);
    // The digit test rejects signs and spaces that toInt would accept. An empty port, as in
    // "host:", fails toInt, and "host:99999" passes the length test but fails the range test.
    bool ok = digits.size() <= 5 && std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int port = ok ? digits.toInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return std::pair {host, port};
}

// One suggested action; an entry whose command fails the filter is dropped.
std::optional<ActionSuggestion> suggestionFrom(const QJsonValue& value, bool& ok)
{
    JsonReader r(value);
    const QString label = r.string(QStringLiteral("label"));
    const QString command = r.string(QStringLiteral("command"));
    const std::optional<QString> icon = r.optString(QStringLiteral("icon"));
    // ok is set before the filter check, so a well-formed entry with a disallowed command yields
    // none with ok true and is skipped. A malformed entry sets ok false and fails the whole
    // answer.
    ok = r.ok();
    if (!ok || !suggestionfilter::isAllowedSuggestionCommand(command))
        return std::nullopt;
    ActionSuggestion suggestion;
    suggestion.label = label;
    suggestion.command = command;
    // Only ever looked up in the icon map by the chip that draws it.
    suggestion.icon = icon.value_or(QStringLiteral("sparkles"));
    suggestion.source = ActionSuggestion::Source::llm;
    suggestion.kind = ActionSuggestion::Kind::action;
    return suggestion;
}

// The fields every answer carries, read only so that a malformed answer fails.
void readBookkeeping(JsonReader& r)
{
    // The values are discarded; each read only records in r whether the field is present and of
    // the right type.
    r.boolean(QStringLiteral("cached"));
    r.string(QStringLiteral("model"));
}

bool isUsableHint(const NPCHint& hint)
{
    // A hint is kept only when all three of its fields pass the short single-line check.
    return suggestionfilter::isShortSingleLine(hint.kind) && suggestionfilter::isShortSingleLine(hint.target)
        && suggestionfilter::isShortSingleLine(hint.label);
}

} // namespace

GeneratedContentClient::GeneratedContentClient(const QString& host, Scheduler& scheduler, QObject* parent)
    : GeneratedContentClient(baseUrlFor(host), scheduler, parent)
{
}

GeneratedContentClient::GeneratedContentClient(std::optional<QUrl> baseUrl, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_scheduler(scheduler)
    , m_network(new QNetworkAccessManager(this))
{
}

// The map is moved out first so that m_calls is already empty while the replies are dropped. The
// finish callbacks are destroyed with the moved map without being called.
GeneratedContentClient::~GeneratedContentClient()
{
    // Replies die with the network manager; their handlers must not run.
    auto calls = std::move(m_calls);
    m_calls.clear();
    for (auto& [id, call] : calls)
        dropReply(call.reply);
}

std::optional<QUrl> GeneratedContentClient::baseUrlFor(const QString& address)
{
    const std::optional<std::pair<QString, int>> parts = splitPort(address);
    // An empty host, as in ":80" or "[]", gives none, just as an unsplittable address does.
    if (!parts || parts->first.isEmpty())
        return std::nullopt;
    const QString& host = parts->first;
    QUrl url;
    // A port of -1 from splitPort leaves the URL on the scheme's default port. StrictMode makes a
    // malformed host invalidate the URL, which the isValid check below then rejects.
    url.setScheme(ServerEndpoint::isLocalHost(host) ? QStringLiteral("http") : QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(parts->second);
    url.setPath(apiPath());
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

GeneratedContentClient::CallId GeneratedContentClient::ambientLines(
    const AmbientRequest& request, QObject* context, Handler<QStringList> handler)
{
    return call<QStringList>(
        QStringLiteral("llm/ambient"), request.toJson(), context, std::move(handler), &decodeAmbient, {});
}

GeneratedContentClient::CallId GeneratedContentClient::suggest(
    const RoomContext& context, QObject* receiver, Handler<QList<ActionSuggestion>> handler)
{
    return call<QList<ActionSuggestion>>(
        QStringLiteral("llm/suggest"), context.toJson(), receiver, std::move(handler), &decodeSuggestions, {});
}

GeneratedContentClient::CallId GeneratedContentClient::talk(
    const NPCTalkRequest& request, QObject* context, Handler<NPCTalkResult> handler)
{
    return call<NPCTalkResult>(
        QStringLiteral("llm/talk"), request.toJson(), context, std::move(handler), &decodeTalk, {});
}

template <typename T>
GeneratedContentClient::CallId GeneratedContentClient::call(const QString& path, const QJsonObject& body,
    QObject* context, Handler<T> handler, std::optional<T> (*decode)(const QByteArray&), T empty)
{
    // The handler sees the decoded value for a 200 body (nullopt when it does not decode), the
    // default-constructed T for the empty result, and nullopt for a failure.
    return post(path, body, context, [handler = std::move(handler), decode, empty](const Outcome& outcome) {
        switch (outcome.kind) {
        case Outcome::Kind::empty:
            handler(empty);
            return;
        case Outcome::Kind::failed:
            handler(std::nullopt);
            return;
        case Outcome::Kind::body:
            handler(decode(outcome.body));
            return;
        }
    });
}

GeneratedContentClient::CallId GeneratedContentClient::post(
    const QString& path, const QJsonObject& body, QObject* context, Finish finish)
{
    const CallId id = m_nextId++;
    // The entry exists before any delivery is queued, so the queued endCall for a missing base URL
    // finds it. The handler therefore always runs on a later event-loop turn, never inside the
    // call.
    Call& entry = m_calls[id];
    entry.context = context;
    entry.finish = std::move(finish);
    if (!m_baseUrl) {
        deliverLater(id, Outcome {Outcome::Kind::empty, {}});
        return id;
    }
    QUrl url = *m_baseUrl;
    // The endpoint is appended to the base path, so "/api/v1" and "llm/talk" give
    // "/api/v1/llm/talk".
    url.setPath(url.path() + QLatin1Char('/') + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Our own timers bound the call. A redirect is an answer like any other non-200 one,
    // never a second request to wherever it points.
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    entry.reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
    // Progress signals are throttled by Qt; readyRead reports every arrival.
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onBytesArrived(id); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id] { onBytesArrived(id); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, id] { restartIdleTimer(id); });
    // The idle timer is restarted by every byte arrival or upload progress. The request timer is
    // set once here and bounds the whole call at 60 s.
    restartIdleTimer(id);
    entry.requestTimer = m_scheduler.schedule(kRequestTimeout, this, [this, id] { abortForTimeout(id); });
    return id;
}

void GeneratedContentClient::deliverLater(CallId id, Outcome outcome)
{
    // The outcome is queued, so it arrives only after the caller has received its id.
    QMetaObject::invokeMethod(
        this, [this, id, outcome = std::move(outcome)] { endCall(id, outcome); }, Qt::QueuedConnection);
}

void GeneratedContentClient::onFinished(CallId id)
{
    auto it = m_calls.find(id);
    // A call already taken by a timer, a size check or cancel is gone from the map, so a late
    // finished signal does nothing.
    if (it == m_calls.end() || !it->second.reply)
        return;
    QNetworkReply* reply = it->second.reply;
    // A finished reply only needs deleting; deleteLater keeps it readable for the rest of this
    // method.
    reply->deleteLater();
    // The status comes first: a 500 is the empty result, not Qt's error.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Outcome outcome;
    // A missing status means no HTTP answer arrived, so the call fails. Any other status than 200,
    // a redirect included, is the empty result even when Qt reports an error. Qt's error counts
    // only under a 200.
    if (!status.isValid())
        outcome.kind = Outcome::Kind::failed;
    else if (status.toInt() != kHttpOk)
        outcome.kind = Outcome::Kind::empty;
    else if (reply->error() != QNetworkReply::NoError)
        outcome.kind = Outcome::Kind::failed;
    else if (reply->bytesAvailable() > kMaxBodyBytes)
        outcome.kind = Outcome::Kind::empty;
    else
        outcome = Outcome {Outcome::Kind::body, reply->readAll()};
    endCall(id, outcome);
}

void GeneratedContentClient::onBytesArrived(CallId id)
{
    auto it = m_calls.find(id);
    if (it == m_calls.end() || !it->second.reply)
        return;
    QNetworkReply* reply = it->second.reply;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // The announced Content-Length is checked too, so an oversized answer is refused before its
    // bytes arrive.
    const bool tooLong = reply->bytesAvailable() > kMaxBodyBytes
        || (announced.isValid() && announced.toLongLong() > kMaxBodyBytes);
    if (!tooLong) {
        restartIdleTimer(id);
        return;
    }
    // The call is known to exist from the lookup above, so takeCall returns it here.
    std::optional<Call> call = takeCall(id);
    dropReply(call->reply);
    // The context is a QPointer; once the context object is destroyed it reads null and the
    // handler is skipped.
    if (call->context && call->finish)
        call->finish(Outcome {Outcome::Kind::empty, {}});
}

void GeneratedContentClient::restartIdleTimer(CallId id)
{
    auto it = m_calls.find(id);
    if (it == m_calls.end())
        return;
    // The old idle task is cancelled before a new one is scheduled, so at most one idle timer per
    // call is pending.
    cancelTask(m_scheduler, it->second.idleTimer);
    it->second.idleTimer = m_scheduler.schedule(kIdleTimeout, this, [this, id] { abortForTimeout(id); });
}

void GeneratedContentClient::abortForTimeout(CallId id)
{
    // Both timers lead here; whichever fires second finds no call and returns.
    std::optional<Call> call = takeCall(id);
    if (!call)
        return;
    dropReply(call->reply);
    if (call->context && call->finish)
        call->finish(Outcome {Outcome::Kind::failed, {}});
}

void GeneratedContentClient::cancel(CallId id)
{
    // The handler is destroyed with the taken call without being run.
    if (std::optional<Call> call = takeCall(id))
        dropReply(call->reply);
}

void GeneratedContentClient::endCall(CallId id, const Outcome& outcome)
{
    std::optional<Call> call = takeCall(id);
    // Going through takeCall makes a second delivery for the same id a no-op.
    if (call && call->context && call->finish)
        call->finish(outcome);
}

std::optional<GeneratedContentClient::Call> GeneratedContentClient::takeCall(CallId id)
{
    auto it = m_calls.find(id);
    if (it == m_calls.end())
        return std::nullopt;
    // The call is moved out before it is erased, then both timers are cancelled so neither can
    // fire for a call that has ended.
    Call call = std::move(it->second);
    m_calls.erase(it);
    cancelTask(m_scheduler, call.idleTimer);
    cancelTask(m_scheduler, call.requestTimer);
    return call;
}

void GeneratedContentClient::dropReply(QNetworkReply* reply)
{
    if (!reply)
        return;
    // Disconnecting first stops the reply's signals from reaching onFinished or onBytesArrived.
    reply->disconnect(this);
    // Qt ends a reply once. Its network thread may already have queued the reply's own
    // end (a refusal, say), or delivered the error with the finish still to come; an
    // abort then ends it a second time and Qt warns. So a reply that has its error is
    // only deleted, and any other is aborted and deleted at once, which drops whatever
    // is still queued for it. This may run inside one of the reply's own signals, hence
    // a later turn; a client deleted before then takes its replies with its manager.
    QMetaObject::invokeMethod(
        this,
        [reply = QPointer<QNetworkReply>(reply)] {
            // The QPointer covers a reply deleted before this turn runs, for instance by its
            // manager.
            if (!reply)
                return;
            if (reply->error() == QNetworkReply::NoError)
                reply->abort();
            delete reply.data();
        },
        Qt::QueuedConnection);
}

std::optional<QStringList> GeneratedContentClient::decodeAmbient(const QByteArray& body)
{
    const std::optional<QJsonObject> object = json::parseObject(body);
    if (!object)
        return std::nullopt;
    JsonReader r(*object);
    const QStringList lines = r.stringList(QStringLiteral("lines"));
    readBookkeeping(r);
    return r.ok() ? std::optional(lines) : std::nullopt;
}

std::optional<QList<ActionSuggestion>> GeneratedContentClient::decodeSuggestions(const QByteArray& body)
{
    const std::optional<QJsonObject> object = json::parseObject(body);
    if (!object)
        return std::nullopt;
    JsonReader r(*object);
    const QJsonArray entries = r.array(QStringLiteral("suggestions"));
    readBookkeeping(r);
    if (!r.ok())
        return std::nullopt;
    QList<ActionSuggestion> suggestions;
    for (const QJsonValue& entry : entries) {
        bool ok = false;
        std::optional<ActionSuggestion> suggestion = suggestionFrom(entry, ok);
        if (!ok)
            return std::nullopt;
        if (suggestion)
            suggestions.append(std::move(*suggestion));
    }
    return suggestions;
}

std::optional<NPCTalkResult> GeneratedContentClient::decodeTalk(const QByteArray& body)
{
    const std::optional<QJsonObject> object = json::parseObject(body);
    if (!object)
        return std::nullopt;
    JsonReader r(*object);
    NPCTalkResult result;
    result.reply = r.string(QStringLiteral("reply"));
    r.string(QStringLiteral("npcName"));
    readBookkeeping(r);
    result.hint = r.optRecord<NPCHint>(QStringLiteral("hint"));
    if (!r.ok())
        return std::nullopt;
    // A hint the player could be led astray by is dropped; the reply stays.
    if (result.hint && !isUsableHint(*result.hint))
        result.hint.reset();
    return result;
}
