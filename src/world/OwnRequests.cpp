#include "world/OwnRequests.h"

#include "core/Text.h"

#include <QHash>

namespace {

QString normalised(const QString& command)
{
    return text::lowercased(text::trimmed(command).simplified());
}

} // namespace

std::optional<ServerEventKind> OwnRequests::frameAskedFor(const QString& command)
{
    static const QHash<QString, ServerEventKind> kFrames {
        {QStringLiteral("block list"), ServerEventKind::blocks},
        {QStringLiteral("friend list"), ServerEventKind::friends},
        {QStringLiteral("inventory"), ServerEventKind::inventory},
        {QStringLiteral("equipment"), ServerEventKind::equipment},
        {QStringLiteral("score"), ServerEventKind::score},
        {QStringLiteral("skills"), ServerEventKind::skills},
        {QStringLiteral("achievements"), ServerEventKind::achievements},
        {QStringLiteral("quests"), ServerEventKind::quests},
        {QStringLiteral("daily"), ServerEventKind::daily},
        {QStringLiteral("mail"), ServerEventKind::mail},
    };
    const QString line = normalised(command);
    if (line.startsWith(QLatin1StringView("look in ")))
        return ServerEventKind::container;
    const auto found = kFrames.constFind(line);
    if (found == kFrames.cend())
        return std::nullopt;
    return *found;
}

void OwnRequests::expect(const QString& command, qint64 nowMs)
{
    forgetOld(nowMs);
    const bool othersJustSent = m_lastOtherMs && nowMs - *m_lastOtherMs < kAnswerWithin.count();
    m_waiting.append({normalised(command), frameAskedFor(command), nowMs, false, !othersJustSent});
    while (m_waiting.size() > kMostWaiting)
        m_waiting.removeFirst();
}

void OwnRequests::noteSent(const QString& command, qint64 nowMs)
{
    const QString line = normalised(command);
    for (auto it = m_waiting.rbegin(); it != m_waiting.rend(); ++it) {
        if (!it->sent && it->command == line) {
            it->sent = true;
            return;
        }
    }
    m_lastOtherMs = nowMs;
}

bool OwnRequests::answers(const QList<ServerEvent>& events, qint64 nowMs)
{
    forgetOld(nowMs);
    if (m_answerSinceMs && nowMs - *m_answerSinceMs > kAnswerLasts.count())
        m_answerSinceMs.reset();
    bool own = m_answerSinceMs.has_value();
    bool echoed = false;
    bool prompted = false;
    for (const ServerEvent& event : events) {
        if (const EchoEvent* echo = event.getIf<EchoEvent>()) {
            echoed = true;
            const QString line = normalised(echo->command);
            const auto found = std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                                            [&line](const Request& request) { return request.command == line; });
            own = found != m_waiting.cend();
            if (own) {
                m_waiting.erase(found);
                m_answerSinceMs = nowMs;
            } else {
                m_answerSinceMs.reset();
            }
        } else if (event.kind() == ServerEventKind::prompt) {
            prompted = true;
        }
    }
    if (!own && !echoed) {
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            if (!it->knownByFrame || !it->frame)
                continue;
            const ServerEventKind frame = *it->frame;
            if (std::any_of(events.cbegin(), events.cend(), [frame](const ServerEvent& e) { return e.kind() == frame; })) {
                m_waiting.erase(it);
                own = true;
                break;
            }
        }
    }
    if (prompted)
        m_answerSinceMs.reset();
    return own;
}

void OwnRequests::clear()
{
    m_waiting.clear();
    m_lastOtherMs.reset();
    m_answerSinceMs.reset();
}

void OwnRequests::forgetOld(qint64 nowMs)
{
    m_waiting.removeIf([nowMs](const Request& request) { return nowMs - request.sentMs > kAnswerWithin.count(); });
}
