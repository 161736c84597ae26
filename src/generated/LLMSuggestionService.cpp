/*
 * Debounces chip requests by room context and uses a generation counter to drop stale work.
 * refresh() cancels any pending wait or call, reuses the cached list when the key repeats, and
 * otherwise clears the chips and schedules request() after kDebounce. request() and applyAnswer()
 * each compare their captured generation with the current one, so work from an older refresh does
 * nothing. Only successful answers are cached.
 */
#include "generated/LLMSuggestionService.h"

#include "core/Text.h"

#include <algorithm>

namespace {

QStringList sortedCopy(QStringList list)
{
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return text::codePointLess(a, b); });
    return list;
}

QString sortedJoin(const QStringList& list, QLatin1Char separator)
{
    return sortedCopy(list).join(separator);
}

} // namespace

LLMSuggestionService::LLMSuggestionService(Scheduler& scheduler, QObject* parent)
    : ObservableObject(parent)
    , m_scheduler(scheduler)
{
}

// Each role entry becomes "keyword=role+role" with its roles sorted, and the entries are then
// sorted too; e.g. {b: [y, x]} gives "b=x+y". An absent description adds nothing after "|desc:".
QString LLMSuggestionService::cacheKey(const RoomContext& context)
{
    QStringList roles;
    for (auto it = context.npcRoles.cbegin(); it != context.npcRoles.cend(); ++it)
        roles.append(it.key() + QLatin1Char('=') + sortedJoin(it.value(), QLatin1Char('+')));
    return context.roomTitle + QStringLiteral("|exits:") + sortedJoin(context.exits, QLatin1Char(','))
        + QStringLiteral("|npcs:") + sortedJoin(context.npcs, QLatin1Char(',')) + QStringLiteral("|objs:")
        + sortedJoin(context.objects, QLatin1Char(',')) + QStringLiteral("|feat:")
        + sortedJoin(context.examinable, QLatin1Char(',')) + QStringLiteral("|roles:")
        + sortedJoin(roles, QLatin1Char(',')) + QStringLiteral("|desc:") + context.roomDescription.value_or(QString());
}

void LLMSuggestionService::refresh(const RoomContext& context, GeneratedContentClient* client)
{
    cancelCurrent();
    const QString key = cacheKey(context);
    // The cache is read only when the key equals the last one requested, so returning to an
    // earlier, cached room still starts a new request.
    if (m_lastCacheKey == key && m_cache.contains(key)) {
        suggestions = m_cache.value(key);
        return;
    }
    suggestions = QList<ActionSuggestion> {};
    m_lastCacheKey = key;
    isLoading = true;
    const quint64 generation = ++m_generation;
    m_client = client;
    m_wait = m_scheduler.schedule(kDebounce, this, [this, generation, context, key] {
        m_wait = {};
        request(generation, context, key);
    });
}

void LLMSuggestionService::cancelCurrent()
{
    // Bumping the generation first makes any callback from the old call return early, even if the
    // client's cancel does not stop it.
    ++m_generation;
    cancelTask(m_scheduler, m_wait);
    if (m_call && m_client)
        m_client->cancel(*m_call);
    m_call.reset();
}

void LLMSuggestionService::request(quint64 generation, const RoomContext& context, const QString& key)
{
    if (generation != m_generation)
        return;
    // A client that is absent or already destroyed counts as a failure: the chips stay empty and
    // loading ends.
    if (!m_client) {
        applyAnswer(generation, key, std::nullopt);
        return;
    }
    m_call = m_client->suggest(context, this, [this, generation, key](std::optional<QList<ActionSuggestion>> answer) {
        applyAnswer(generation, key, answer);
    });
}

void LLMSuggestionService::applyAnswer(
    quint64 generation, const QString& key, const std::optional<QList<ActionSuggestion>>& answer)
{
    if (generation != m_generation)
        return;
    m_call.reset();
    if (!answer) {
        suggestions = QList<ActionSuggestion> {};
        isLoading = false;
        return;
    }
    suggestions = *answer;
    // At kMaxCacheEntries (50) the whole cache is emptied before the insert, so it never holds
    // more than 50 keys.
    if (m_cache.size() >= kMaxCacheEntries)
        m_cache.clear();
    m_cache.insert(key, *answer);
    isLoading = false;
}
