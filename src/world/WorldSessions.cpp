// The sheets' sessions and the held-back echoes: a command arms what will answer it, and
// the next batch's matching event becomes the sheet's content instead of a log line.

#include "world/WorldState.h"

#include "connection/Markup.h"
#include "core/Text.h"
#include "world/FingerPresence.h"
#include "world/SheetText.h"

#include <array>
#include <limits>

namespace {
// The first word of a command, lower-cased; empty when there is none.
QString commandVerb(const QString& command)
{
    const QString lowered = text::trimmed(text::lowercased(command));
    const QStringList words = lowered.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

template <size_t N>
bool isOneOf(const QString& word, const std::array<QLatin1StringView, N>& list)
{
    for (QLatin1StringView entry : list) {
        if (word == entry)
            return true;
    }
    return false;
}

// Each word's first character upper case and the rest lower case; the separators stay.
QString capitalisedWords(const QString& words)
{
    QString out;
    out.reserve(words.size());
    bool atWordStart = true;
    qsizetype i = 0;
    while (i < words.size()) {
        const bool surrogatePair = words[i].isHighSurrogate() && i + 1 < words.size() && words[i + 1].isLowSurrogate();
        const QString unit = words.mid(i, surrogatePair ? 2 : 1);
        i += unit.size();
        const char32_t c = unit.size() == 2 ? QChar::surrogateToUcs4(unit[0], unit[1]) : unit[0].unicode();
        if (c == U' ' || c == U'\t' || text::isNewline(c)) {
            out += unit;
            atWordStart = true;
        } else {
            out += atWordStart ? unit.toUpper() : unit.toLower();
            atWordStart = false;
        }
    }
    return out;
}

bool breaksOffTheSession(const QList<ServerEvent>& events)
{
    for (const ServerEvent& event : events) {
        if (event.kind() == ServerEvent::Kind::combat || event.kind() == ServerEvent::Kind::combatHit)
            return true;
    }
    return false;
}

// "You look at the chest." on one line: the server describing what it looked at, not
// the text the sheet waits for.
bool isLookAtLine(const QString& html)
{
    // Tags are stripped before the test. A line break anywhere in the text rejects it, so a longer
    // reply that merely begins with the phrase still counts as the awaited text.
    const QString plain = text::trimmed(stripHTMLTags(html, false, false));
    if (!plain.startsWith(QLatin1StringView("You look at the ")) || !plain.endsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : plain) {
        if (text::isNewline(c.unicode()))
            return false;
    }
    return true;
}

// The plain text that answers a reading or an examination. `onlyLookAt` is set when
// every plain text of the batch is a look-at line; then the first of them is returned.
struct PlainCandidate {
    // Index in the batch of the chosen plain-text event; empty when the batch has no plain text at
    // all.
    std::optional<qsizetype> index;
    bool onlyLookAt = false;
};

PlainCandidate plainTextCandidate(const QList<ServerEvent>& events)
{
    std::optional<qsizetype> firstLookAt;
    // The first plain text that is not a look-at line wins at once, even after earlier look-at
    // lines. For example, [look-at, "A tattered page…"] gives {1, false}, [look-at, look-at] gives
    // {0, true}, and a batch with no plain text gives {empty, false}.
    for (qsizetype i = 0; i < events.size(); ++i) {
        const PlainTextEvent* plain = events[i].getIf<PlainTextEvent>();
        if (!plain)
            continue;
        if (!isLookAtLine(plain->html))
            return {i, false};
        if (!firstLookAt)
            firstLookAt = i;
    }
    return {firstLookAt, firstLookAt.has_value()};
}

const QString& eventHtml(const ServerEvent& event)
{
    // Callers pass only indexes they chose as paged content or plain text, so the plain-text
    // branch is the only other case expected here.
    if (const PagedContentEvent* paged = event.getIf<PagedContentEvent>())
        return paged->html;
    return event.get<PlainTextEvent>().html;
}

bool isBlockListReply(const QString& html)
{
    // Three replies count: the empty list, a list starting "Blocked:", and the refusal. A refused
    // command is claimed as well, so its echo is held back like a real list.
    const QString plain = text::trimmed(stripHTMLTags(html, true, true));
    return plain == QLatin1StringView("You have not blocked anyone.") || plain.startsWith(QLatin1StringView("Blocked:"))
        || plain == QLatin1StringView("That command is not available.");
}
} // namespace

void WorldState::invalidateInventoryIfNeeded(const QString& command)
{
    // A command whose first word is exactly one of these drops the cached inventory. "buys" or
    // "Buy" with trailing words still go through commandVerb first, so only the lower-cased first
    // word is compared.
    static constexpr std::array kVerbs {
        QLatin1StringView("buy"), QLatin1StringView("sell"), QLatin1StringView("sacrifice"),
        QLatin1StringView("eat"), QLatin1StringView("drink"), QLatin1StringView("quaff"),
        QLatin1StringView("craft"), QLatin1StringView("smelt"), QLatin1StringView("mine"),
        QLatin1StringView("forge"), QLatin1StringView("tan"),
    };
    if (isOneOf(commandVerb(command), kVerbs))
        characterInventory = std::nullopt;
}

void WorldState::invalidateScoreIfNeeded(const QString& command)
{
    static constexpr std::array kVerbs {
        QLatin1StringView("practice"), QLatin1StringView("level"), QLatin1StringView("advance"),
    };
    const QString verb = commandVerb(command);
    // Any of these verbs drops the cached score; only "practice" also touches the skills.
    if (!isOneOf(verb, kVerbs))
        return;
    characterScore = std::nullopt;
    if (verb == QLatin1StringView("practice"))
        dropSkillsUnlessSpellData();
}

void WorldState::dropSkillsUnlessSpellData()
{
    // Skills are kept only when they already carry spell data; otherwise they are dropped whether
    // or not they were loaded.
    if (characterSkills->has_value() && characterSkills.get()->hasSpellData)
        return;
    characterSkills = std::nullopt;
}

// --- Sheet sessions ---

void WorldState::scheduleSessionExpiry(TaskHandle& handle, void (WorldState::*expire)(const QUuid&), const QUuid& id)
{
    // Cancelling the old handle first leaves at most one pending expiry per session kind. The id
    // is captured so an expiry fired for an older session finds a different id and does nothing.
    cancelTask(m_scheduler, handle);
    handle = m_scheduler.schedule(kInfoSessionTimeout, this, [this, expire, id] { (this->*expire)(id); });
}

void WorldState::beginReading(const QString& target, bool continuesReading)
{
    // Only one sheet is open at a time: reading closes examine and finger, and the other two
    // begin* methods do the same in turn.
    dismissExamine();
    dismissFinger();
    QUuid id;
    QString title;
    // Continuing reuses the open session's id and title, so the same sheet goes back to loading;
    // otherwise a new id and a title looked up from the inventory are used. The expiry timer
    // restarts in both cases.
    if (continuesReading && readingSession->has_value()) {
        id = readingSession.get()->id;
        title = readingSession.get()->title;
    } else {
        id = QUuid::createUuid();
        title = readingTitle(target);
    }
    readingSession = ReadingSession {id, title, ReadingSession::Phase::loading()};
    scheduleSessionExpiry(m_readExpiryTask, &WorldState::expireReading, id);
}

void WorldState::beginExamine(const QString& keyword)
{
    dismissReading();
    dismissFinger();
    // The title of a matching NPC, else the capitalised keyword, so "giant rat" becomes "Giant
    // Rat".
    const QString title = examineTitle(keyword).value_or(capitalisedWords(keyword));
    const QUuid id = QUuid::createUuid();
    examineSession = ExamineSession {id, keyword, title, ExamineSession::Phase::loading()};
    scheduleSessionExpiry(m_examineExpiryTask, &WorldState::expireExamine, id);
}

void WorldState::openExamine(const QString& keyword)
{
    dismissReading();
    dismissFinger();
    // Shows the sheet at once from the local room description, so no reply is awaited and any
    // pending examine expiry is cancelled. A keyword with no description gives empty content.
    cancelTask(m_scheduler, m_examineExpiryTask);
    const QString title = examineTitle(keyword).value_or(capitalisedWords(keyword));
    const QString description = localDescription(keyword).value_or(QString());
    examineSession = ExamineSession {QUuid::createUuid(), keyword, title, ExamineSession::Phase::content(description)};
}

void WorldState::beginFinger(const QString& name)
{
    dismissReading();
    dismissExamine();
    const QUuid id = QUuid::createUuid();
    // The name is stored lower-cased, and that lower-cased form is what fingerLines later
    // receives.
    fingerSession = FingerSession {id, text::lowercased(name), FingerSession::Phase::loading()};
    scheduleSessionExpiry(m_fingerExpiryTask, &WorldState::expireFinger, id);
}

QString WorldState::readingTitle(const QString& target) const
{
    // Case-insensitive substring match on an item's keyword or title; the first matching item
    // gives its title. For example, "book" matches an item titled "A Leather Book". With no
    // inventory or no match, the capitalised target is used.
    const QString wanted = text::lowercased(target);
    if (const std::optional<CharacterInventory>& inventory = characterInventory.get()) {
        for (const InventoryItem& item : inventory->items) {
            if ((item.keyword && text::lowercased(*item.keyword).contains(wanted))
                || text::lowercased(item.title).contains(wanted))
                return item.title;
        }
    }
    return capitalisedWords(target);
}

std::optional<QString> WorldState::examineTitle(const QString& keyword) const
{
    // Without room actions no title is found. An NPC matches when its keyword equals the word
    // exactly or its title merely contains it.
    const std::optional<RoomActions>& actions = roomActions.get();
    if (!actions)
        return std::nullopt;
    const QString wanted = text::lowercased(keyword);
    for (const RoomNPC& npc : actions->npcs) {
        if (text::lowercased(npc.keyword) == wanted || text::lowercased(npc.title).contains(wanted))
            return npc.title;
    }
    return std::nullopt;
}

void WorldState::expireReading(const QUuid& id)
{
    // The handle is cleared first because this task has already fired. After that, only a session
    // still loading under the same id turns into an error.
    m_readExpiryTask = {};
    const std::optional<ReadingSession>& session = readingSession.get();
    if (!session || session->id != id || session->phase != ReadingSession::Phase::loading())
        return;
    readingSession = ReadingSession {session->id, session->title, ReadingSession::Phase::error()};
}

void WorldState::expireExamine(const QUuid& id)
{
    m_examineExpiryTask = {};
    const std::optional<ExamineSession>& session = examineSession.get();
    if (!session || session->id != id || session->phase != ExamineSession::Phase::loading())
        return;
    examineSession = ExamineSession {session->id, session->keyword, session->title, ExamineSession::Phase::error()};
}

void WorldState::expireFinger(const QUuid& id)
{
    m_fingerExpiryTask = {};
    const std::optional<FingerSession>& session = fingerSession.get();
    if (!session || session->id != id || session->phase != FingerSession::Phase::loading())
        return;
    fingerSession = FingerSession {session->id, session->name, FingerSession::Phase::error()};
}

std::optional<qsizetype> WorldState::claimReadingReply(const QList<ServerEvent>& events)
{
    // A copy, not a reference: the session is reassigned or dismissed below, and its id and title
    // are still read afterwards.
    const std::optional<ReadingSession> session = readingSession.get();
    if (!session || session->phase != ReadingSession::Phase::loading())
        return std::nullopt;
    if (breaksOffTheSession(events)) {
        dismissReading();
        return std::nullopt;
    }
    std::optional<qsizetype> candidate;
    // Paged content is preferred; the first paged event in the batch becomes the candidate before
    // any plain text is considered.
    for (qsizetype i = 0; i < events.size() && !candidate; ++i) {
        if (events[i].kind() == ServerEvent::Kind::pagedContent)
            candidate = i;
    }
    if (!candidate) {
        const PlainCandidate plain = plainTextCandidate(events);
        // A lone "You look at the …" line is swallowed; the text comes in a later batch.
        if (!plain.index || plain.onlyLookAt)
            return plain.index;
        candidate = plain.index;
    }
    const QString& html = eventHtml(events[*candidate]);
    // A failure reply dismisses the sheet and is not claimed, so it reaches the log as ordinary
    // output.
    if (isLookFailure(html)) {
        dismissReading();
        return std::nullopt;
    }
    cancelTask(m_scheduler, m_readExpiryTask);
    readingSession = ReadingSession {session->id, session->title, ReadingSession::Phase::content(html)};
    return candidate;
}

std::optional<qsizetype> WorldState::claimExamineReply(const QList<ServerEvent>& events)
{
    // Unlike reading, examining takes only plain text, ignores paged content and never checks for
    // a failure reply.
    const std::optional<ExamineSession> session = examineSession.get();
    if (!session || session->phase != ExamineSession::Phase::loading())
        return std::nullopt;
    if (breaksOffTheSession(events)) {
        dismissExamine();
        return std::nullopt;
    }
    const PlainCandidate plain = plainTextCandidate(events);
    if (!plain.index || plain.onlyLookAt)
        return plain.index;
    cancelTask(m_scheduler, m_examineExpiryTask);
    examineSession = ExamineSession {session->id, session->keyword, session->title,
                                     ExamineSession::Phase::content(eventHtml(events[*plain.index]))};
    return plain.index;
}

std::optional<qsizetype> WorldState::claimFingerReply(const QList<ServerEvent>& events)
{
    const std::optional<FingerSession> session = fingerSession.get();
    if (!session || session->phase != FingerSession::Phase::loading())
        return std::nullopt;
    if (breaksOffTheSession(events)) {
        dismissFinger();
        return std::nullopt;
    }
    // The first plain-text event of any kind becomes the finger content, parsed by fingerLines
    // against the stored lower-cased name.
    for (qsizetype i = 0; i < events.size(); ++i) {
        const PlainTextEvent* plain = events[i].getIf<PlainTextEvent>();
        if (!plain)
            continue;
        cancelTask(m_scheduler, m_fingerExpiryTask);
        fingerSession = FingerSession {session->id, session->name,
                                       FingerSession::Phase::content(fingerLines(plain->html, session->name))};
        return i;
    }
    return std::nullopt;
}

// --- Held-back echoes ---

void WorldState::armInfoEcho(InfoSurface surface)
{
    // Each arm adds one awaited echo for the surface, capped at the qint64 maximum. The single
    // timer per surface restarts, and when it fires it discards every armed echo of that surface
    // at once.
    qint64& count = m_armedInfoEchoes[surface];
    if (count < std::numeric_limits<qint64>::max())
        ++count;
    TaskHandle& handle = m_infoEchoExpiryTasks[surface];
    cancelTask(m_scheduler, handle);
    handle = m_scheduler.schedule(kInfoSessionTimeout, this, [this, surface] { expireInfoEcho(surface); });
}

void WorldState::expireInfoEcho(InfoSurface surface)
{
    m_armedInfoEchoes.remove(surface);
    if (surface == InfoSurface::quests)
        m_questsFrameSeenForArm = false;
}

std::optional<qsizetype> WorldState::claimInfoEcho(const QList<ServerEvent>& events, const QSet<qsizetype>& claimed)
{
    // While quests are armed, a quests frame anywhere in the batch sets the flag before the scan
    // below. A frame and its paged list in the same batch therefore match together, and the flag
    // also carries over to later batches.
    if (m_armedInfoEchoes.value(InfoSurface::quests) > 0) {
        for (const ServerEvent& event : events) {
            if (event.kind() == ServerEvent::Kind::quests)
                m_questsFrameSeenForArm = true;
        }
    }
    // Score is tried before quests, events already in `claimed` are skipped, and at most one event
    // is claimed per call.
    for (const InfoSurface surface : {InfoSurface::score, InfoSurface::quests}) {
        const qint64 count = m_armedInfoEchoes.value(surface);
        if (count <= 0)
            continue;
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (claimed.contains(i))
                continue;
            bool matches = false;
            if (surface == InfoSurface::score) {
                const PlainTextEvent* plain = events[i].getIf<PlainTextEvent>();
                // A score echo is recognised by its plain text containing "endurance points.".
                matches = plain && plain->html.contains(QLatin1StringView("endurance points."));
            } else {
                matches = m_questsFrameSeenForArm && events[i].kind() == ServerEvent::Kind::pagedContent;
            }
            if (!matches)
                continue;
            // A count of 2 drops to 1 and the timer keeps running; a count of 1 removes the
            // surface and cancels its timer.
            if (count <= 1) {
                m_armedInfoEchoes.remove(surface);
                TaskHandle handle = m_infoEchoExpiryTasks.take(surface);
                cancelTask(m_scheduler, handle);
            } else {
                m_armedInfoEchoes[surface] = count - 1;
            }
            // Each claimed quest echo needs a fresh quests frame before the next one can match.
            if (surface == InfoSurface::quests)
                m_questsFrameSeenForArm = false;
            return i;
        }
    }
    return std::nullopt;
}

void WorldState::primeBlockList(const SendCommand& send)
{
    // The flag is armed even when there is no send function; the timer alone then disarms it after
    // kInfoSessionTimeout.
    m_blocksPrimeEchoArmed = true;
    cancelTask(m_scheduler, m_blocksPrimeExpiryTask);
    m_blocksPrimeExpiryTask = m_scheduler.schedule(kInfoSessionTimeout, this, [this] {
        m_blocksPrimeEchoArmed = false;
        m_blocksPrimeExpiryTask = {};
    });
    if (send)
        send(QStringLiteral("block list"));
}

void WorldState::sendOwn(const QString& command, const std::function<void(const QString& line)>& send)
{
    if (!send)
        return;
    // The send happens between plan and endPlan on m_ownRequests. With no send function, neither
    // is called and nothing is recorded.
    m_ownRequests.plan(command);
    send(command);
    m_ownRequests.endPlan();
}

void WorldState::noteSentCommand(const QString& command, bool own)
{
    // The command is recorded with the scheduler's monotonic milliseconds, so wall-clock changes
    // do not affect its timing.
    m_ownRequests.noteSent(command, m_scheduler.clock().monotonicMs(), own);
}

std::optional<qsizetype> WorldState::claimBlockListEcho(const QList<ServerEvent>& events,
                                                        const QSet<qsizetype>& claimed)
{
    // The first unclaimed plain text that looks like a block-list reply is taken, which disarms
    // the flag and cancels its timer.
    if (!m_blocksPrimeEchoArmed)
        return std::nullopt;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const PlainTextEvent* plain = events[i].getIf<PlainTextEvent>();
        if (!plain || claimed.contains(i) || !isBlockListReply(plain->html))
            continue;
        m_blocksPrimeEchoArmed = false;
        cancelTask(m_scheduler, m_blocksPrimeExpiryTask);
        return i;
    }
    return std::nullopt;
}
