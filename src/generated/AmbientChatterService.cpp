/*
 * Chooses, on each tick, one character in the room and either speaks the next line of its cached
 * batch or asks the generated-content client for a new batch. Batches, rotation positions,
 * in-flight fetches and cooldown deadlines are all keyed by chatterKey, so the same character,
 * role set and room share one batch. A fetch ends in storeBatch, which either files the lines or
 * starts a cooldown, and clears the in-flight mark either way; the line is spoken on a later tick.
 */
#include "generated/AmbientChatterService.h"

#include "core/Text.h"

#include <QRandomGenerator>

#include <algorithm>

// The default picker draws from [0, count) with Qt's global generator; bounded needs a positive
// count, and tick only calls it with a non-empty list.
AmbientChatterService::AmbientChatterService(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_picker([](int count) { return static_cast<int>(QRandomGenerator::global()->bounded(count)); })
{
}

QList<SceneNPC> AmbientChatterService::eligibleNPCs(const QList<SceneNPC>& figures)
{
    QList<SceneNPC> eligible;
    for (const SceneNPC& figure : figures) {
        if (figure.spriteInfo && figure.canTalk)
            eligible.append(figure);
    }
    return eligible;
}

QString AmbientChatterService::chatterKey(const QString& keyword, const QStringList& roles, const QString& roomTitle)
{
    QStringList lowered;
    for (const QString& role : roles)
        lowered.append(text::lowercased(role));
    // Sorting the lowered roles makes the key independent of role order: "Guard", ["Trainer",
    // "Shopkeeper"], "Town Square" gives "guard|shopkeeper,trainer|town square".
    std::sort(lowered.begin(), lowered.end(), [](const QString& a, const QString& b) { return text::codePointLess(a, b); });
    return text::lowercased(keyword) + QLatin1Char('|') + lowered.join(QLatin1Char(',')) + QLatin1Char('|')
        + text::lowercased(roomTitle);
}

std::optional<std::pair<QString, qint64>> AmbientChatterService::nextLine(const QStringList& batch, qint64 index)
{
    if (batch.isEmpty())
        return std::nullopt;
    const qint64 n = batch.size();
    // The double modulo keeps a negative index in range: index -1 with 12 lines gives ((-1 % 12) +
    // 12) % 12 = 11. The returned next index may equal the batch size; the following call wraps it
    // back to 0.
    const qint64 position = ((index % n) + n) % n;
    return std::pair {batch.at(position), position + 1};
}

bool AmbientChatterService::isCooling(const QString& key) const
{
    const auto it = m_cooldownUntil.constFind(key);
    // A key counts as cooling until its deadline is strictly in the past, so a deadline equal to
    // now still cools.
    return it != m_cooldownUntil.cend() && !(it.value() < m_scheduler.clock().now());
}

void AmbientChatterService::tick(const QList<AmbientNPC>& npcs, const QString& roomTitle,
    const std::optional<QString>& roomDescription, bool inCombat, GeneratedContentClient* client,
    const LineHandler& onLine)
{
    if (!m_enabled || inCombat || roomTitle.isEmpty() || npcs.isEmpty())
        return;
    // The clamp keeps a test picker that returns an out-of-range index from reading past the list.
    const int picked = std::clamp(m_picker(static_cast<int>(npcs.size())), 0, static_cast<int>(npcs.size()) - 1);
    const AmbientNPC& npc = npcs.at(picked);
    const QString key = chatterKey(npc.keyword, npc.roles, roomTitle);
    const QStringList batch = m_batches.value(key);
    // A held batch is spoken even while another fetch for the key is in flight; fetching only
    // happens when no batch is held.
    if (const auto line = nextLine(batch, m_rotation.value(key, 0))) {
        m_rotation.insert(key, line->second);
        if (onLine)
            onLine(npc.id, line->first);
        return;
    }
    if (m_inFlight.contains(key) || isCooling(key))
        return;
    // Once 60 keys hold batches, every batch and rotation position is dropped before the new
    // fetch. Cooldown deadlines and in-flight marks are kept.
    if (m_batches.size() >= kMaxKeys) {
        m_batches.clear();
        m_rotation.clear();
    }
    fetch(npc, key, roomTitle, roomDescription, client);
}

void AmbientChatterService::fetch(const AmbientNPC& npc, const QString& key, const QString& roomTitle,
    const std::optional<QString>& roomDescription, GeneratedContentClient* client)
{
    m_inFlight.insert(key);
    // Without a client the fetch is treated as a failed one, so the key goes into cooldown and
    // leaves the in-flight set at once.
    if (!client) {
        storeBatch(key, std::nullopt);
        return;
    }
    AmbientRequest request;
    request.npcKeyword = npc.keyword;
    request.npcName = npc.title;
    request.npcDescription = npc.description;
    request.npcRoles = npc.roles;
    request.roomTitle = roomTitle;
    request.roomDescription = roomDescription;
    request.count = kBatchSize;
    client->ambientLines(request, this, [this, key](std::optional<QStringList> lines) { storeBatch(key, lines); });
}

void AmbientChatterService::storeBatch(const QString& key, const std::optional<QStringList>& lines)
{
    // An empty list is treated like a failure, which starts the five-minute cooldown instead of
    // caching nothing.
    if (lines && !lines->isEmpty())
        m_batches.insert(key, *lines);
    else
        m_cooldownUntil.insert(key, m_scheduler.clock().now().addSecs(kCooldown.count()));
    m_inFlight.remove(key);
}
