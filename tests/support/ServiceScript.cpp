/*
 * Turns a JSON script file into the request handler of a fake HTTP service. apply reads and checks
 * the file, then installs a handler that keeps the parsed object and sends every request through
 * answer. answer refuses anything but a POST with a JSON object body, routes by path to the talk,
 * ambient or suggest lists, and gives 404 for other paths. Every 200 body passes through encoded,
 * which adds two fixed fields.
 */
#include "support/ServiceScript.h"

#include "support/FakeHttpService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace servicescript {

namespace {

// One mebibyte; apply reads one byte more than this, so a longer file shows up as one byte too
// many.
constexpr qsizetype kLargestScript = 1024 * 1024;

QByteArray encoded(QJsonObject body)
{
    // Set last, so any key of the same name already in the body is replaced.
    body.insert(QStringLiteral("cached"), false);
    body.insert(QStringLiteral("model"), QStringLiteral("scripted"));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The character's reply to a conversation `history` turns long.
QByteArray talk(const QJsonObject& script, const QJsonObject& request)
{
    const QString keyword = request.value(QStringLiteral("npcKeyword")).toString();
    const QJsonArray replies = script.value(QStringLiteral("talk")).toObject().value(keyword).toArray();
    QJsonObject body {{QStringLiteral("reply"), QString()},
                      {QStringLiteral("npcName"), request.value(QStringLiteral("npcName")).toString()}};
    // An unknown keyword, or a value that is not an array, gives an empty reply that still names
    // the character.
    if (replies.isEmpty())
        return encoded(body);
    const QJsonArray history = request.value(QStringLiteral("history")).toArray();
    // Only the player's turns count: two player turns and one from the character give said = 2,
    // the third reply; with just two replies it is min(2, 1) = 1, the last.
    const qsizetype said = std::ranges::count_if(history, [](const QJsonValue& turn) {
        return turn.toObject().value(QStringLiteral("role")).toString() == QLatin1String("player");
    });
    const QJsonValue chosen = replies.at(std::min<qsizetype>(said, replies.size() - 1));
    // The object form can carry a hint, which is copied only when it is itself an object.
    if (chosen.isObject()) {
        body.insert(QStringLiteral("reply"), chosen.toObject().value(QStringLiteral("reply")).toString());
        if (const QJsonValue hint = chosen.toObject().value(QStringLiteral("hint")); hint.isObject())
            body.insert(QStringLiteral("hint"), hint);
    } else {
        // A value that is neither a string nor an object becomes empty text.
        body.insert(QStringLiteral("reply"), chosen.toString());
    }
    return encoded(body);
}

FakeHttpService::Reply answer(const QJsonObject& script, const FakeHttpService::Request& request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // A wrong method, unparsable JSON and a non-object body all get 400 with an empty body.
    if (request.method != "POST" || error.error != QJsonParseError::NoError || !document.isObject())
        return {400, {}, false, false};
    const QJsonObject body = document.object();
    if (request.path == "/api/v1/llm/talk")
        return {200, talk(script, body), false, false};
    if (request.path == "/api/v1/llm/ambient") {
        const QString keyword = body.value(QStringLiteral("npcKeyword")).toString();
        // A keyword missing from the script yields an undefined value, and toArray turns that into
        // an empty "lines" list.
        const QJsonValue lines = script.value(QStringLiteral("ambient")).toObject().value(keyword);
        return {200, encoded({{QStringLiteral("lines"), lines.toArray()}}), false, false};
    }
    if (request.path == "/api/v1/llm/suggest") {
        const QString room = body.value(QStringLiteral("roomTitle")).toString();
        const QJsonValue suggestions = script.value(QStringLiteral("suggest")).toObject().value(room);
        return {200, encoded({{QStringLiteral("suggestions"), suggestions.toArray()}}), false, false};
    }
    return {404, {}, false, false};
}

} // namespace

std::optional<QString> apply(const QString& path, FakeHttpService& service)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // Bounded read: at most one byte past the limit is ever loaded.
    const QByteArray text = file.read(kLargestScript + 1);
    if (text.size() > kLargestScript)
        return QStringLiteral("%1: longer than a script should be").arg(path);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("%1: not a JSON object (%2)").arg(path, error.errorString());
    const QJsonObject script = document.object();
    // The lambda holds its own copy of the parsed object, so the handler goes on working after
    // apply returns.
    service.respondWith([script](const FakeHttpService::Request& request) { return answer(script, request); });
    return std::nullopt;
}

} // namespace servicescript
