/*
 * Records every line sent, in order, after normalising it, together with the frame it asks for and
 * whether it is the client's own. answers() walks a message event by event and gives each event to
 * the answer that an echo started. Without an echo or a running answer, it falls back to matching
 * the requested frame. Lines expire after kAnswerWithin, and a plan is spent by the next noteSent.
 */
#include "world/OwnRequests.h"

#include "core/Text.h"

#include <QHash>

#include <algorithm>

namespace {

// Matching ignores case and spacing: "  Block   List " becomes "block list".
QString normalised(const QString& command)
{
    return text::lowercased(text::trimmed(command).simplified());
}

// True when any event of the message has that kind.
bool carries(const QList<ServerEvent>& events, ServerEventKind frame)
{
    return std::any_of(events.cbegin(), events.cend(), [frame](const ServerEvent& e) { return e.kind() == frame; });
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
        {QStringLiteral("balance"), ServerEventKind::bankState},
        {QStringLiteral("guild"), ServerEventKind::guild},
        {QStringLiteral("tmove start"), ServerEventKind::tilemap},
    };
    const QString line = normalised(command);
    // Any "look in" line asks for a container, whatever follows, and this check comes before the
    // table lookup.
    if (line.startsWith(QLatin1StringView("look in ")))
        return ServerEventKind::container;
    const auto found = kFrames.constFind(line);
    if (found == kFrames.cend())
        return std::nullopt;
    return *found;
}

void OwnRequests::plan(const QString& command)
{
    m_planned = normalised(command);
}

void OwnRequests::endPlan()
{
    m_planned.reset();
}

void OwnRequests::noteSent(const QString& command, qint64 nowMs, bool own)
{
    // Expiring first keeps stale lines out of the check for others just sent.
    forgetOld(nowMs);
    const QString line = normalised(command);
    // A plan covers the one line that goes out next; whatever that is, the plan is spent.
    own = own || m_planned == line;
    m_planned.reset();
    const std::optional<ServerEventKind> frame = frameAskedFor(line);
    // Another line's answer may carry this frame too, unless it asks for the same frame
    // and so is answered in turn before this one.
    const bool othersJustSent = std::any_of(m_recentOthers.cbegin(), m_recentOthers.cend(),
                                            [&frame](const Other& other) { return !frame || other.frame != frame; });
    if (!own)
        m_recentOthers.append({frame, nowMs});
    // For example, if the player sends "buy sword" and the client sends "inventory" within 4.5 s,
    // the player's frameless line counts as another, so the inventory line is not known by its
    // frame. A player's earlier "inventory" would not count, because its frame is the same. This
    // line joins m_recentOthers only after the check, so it never counts against itself.
    m_sent.append({line, frame, nowMs, own, own && !othersJustSent});
    // Both lists keep at most kMostWaiting entries and lose the oldest first.
    while (m_sent.size() > kMostWaiting)
        m_sent.removeFirst();
    while (m_recentOthers.size() > kMostWaiting)
        m_recentOthers.removeFirst();
}

QList<OwnRequests::Share> OwnRequests::answers(const QList<ServerEvent>& events, qint64 nowMs)
{
    forgetOld(nowMs);
    // An answer running more than kAnswerLasts after its echo no longer claims events.
    if (m_answer && nowMs - m_answer->sinceMs > kAnswerLasts.count())
        m_answer.reset();
    const bool running = m_answer.has_value();
    std::optional<Answer> current = m_answer;
    QList<Share> shares;
    shares.reserve(events.size());
    bool echoed = false;
    for (const ServerEvent& event : events) {
        if (const EchoEvent* echo = event.getIf<EchoEvent>()) {
            echoed = true;
            // The server answers in turn: the oldest line of these words is the one echoed.
            const QString line = normalised(echo->command);
            // m_sent is in send order, so this finds the oldest line with those words. An echo
            // with no recorded line still starts an answer, but not the client's.
            const auto found = std::find_if(m_sent.cbegin(), m_sent.cend(),
                                            [&line](const Line& sent) { return sent.command == line; });
            const bool own = found != m_sent.cend() && found->own;
            if (found != m_sent.cend())
                m_sent.erase(found);
            current = Answer {line, own, nowMs};
        }
        // The echo and the closing prompt both belong to the answer around them. Events before any
        // echo, with no answer running, get an empty share.
        shares.append(current ? Share {current->command, current->own} : Share {});
        // The prompt closes the answer it ends; what follows it waits for the next echo.
        if (event.kind() == ServerEventKind::prompt)
            current.reset();
    }
    m_answer = current;
    // The frame fallback applies only to a message with no echo that arrives while no answer runs.
    // The whole message is then given to one line.
    if (!running && !echoed) {
        if (const std::optional<Line> line = answeredByFrame(events))
            std::fill(shares.begin(), shares.end(), Share {line->command, line->own});
    }
    return shares;
}

std::optional<OwnRequests::Line> OwnRequests::answeredByFrame(const QList<ServerEvent>& events)
{
    // Oldest first, and lines that ask for no frame are skipped.
    for (auto it = m_sent.begin(); it != m_sent.end(); ++it) {
        if (!it->frame || !carries(events, *it->frame))
            continue;
        // An own line whose frame another line's answer may carry waits for its echo.
        if (it->own && !it->knownByFrame)
            return std::nullopt;
        Line line = *it;
        m_sent.erase(it);
        return line;
    }
    return std::nullopt;
}

qsizetype OwnRequests::waiting() const
{
    // The player's lines are kept in m_sent for ordering but are not counted here.
    return std::count_if(m_sent.cbegin(), m_sent.cend(), [](const Line& line) { return line.own; });
}

void OwnRequests::clear()
{
    m_sent.clear();
    m_planned.reset();
    m_recentOthers.clear();
    m_answer.reset();
}

void OwnRequests::forgetOld(qint64 nowMs)
{
    // Only lines older than kAnswerWithin go, so a line exactly 4500 ms old is kept.
    const auto old = [nowMs](qint64 sentMs) { return nowMs - sentMs > kAnswerWithin.count(); };
    m_sent.removeIf([&old](const Line& line) { return old(line.sentMs); });
    m_recentOthers.removeIf([&old](const Other& other) { return old(other.sentMs); });
}
