/*
 * Gathers news pieces for a short delay, waits until other accessibility events have settled, and
 * then publishes them as notification children of a zero-sized status bar. announce() edits the
 * pending list and schedules a flush when none is waiting. flushWhenQuiet() reschedules itself
 * until the change filter reports quiet or the hold limit passes, and flush() packs the pieces
 * into utterances under the length limit. speak() registers each utterance as an
 * UtteranceAccessible, keeps the newest few and raises ObjectShow for it. The factory installed by
 * the constructor gives every Announcer an AnnouncerAccessible, which lists those kept utterances
 * as its children.
 */
#include "ui/kit/Announcer.h"

#include "ui/kit/AccessibleChangeFilter.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// One utterance: a notification whose name is the words. It never changes, so a tool
// that reads it after the next one came still hears these words.
class UtteranceAccessible final : public QAccessibleInterface {
public:
    UtteranceAccessible(Announcer* owner, QString text)
        : m_owner(owner)
        , m_text(std::move(text))
    {
    }

    // Valid only while the owning announcer lives: the QPointer turns null when it is destroyed,
    // and every method below then returns an empty answer.
    bool isValid() const override { return !m_owner.isNull(); }
    // No QObject backs an utterance, so speak() registers it by hand and it is deleted by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is the announcer's own interface, which the factory makes an
        // AnnouncerAccessible, so the parent and child links agree.
        return m_owner ? QAccessible::queryAccessibleInterface(m_owner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the Name carries the words; every other text kind is empty, and setText ignores changes
    // so the words stay fixed.
    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        // The widget is resized to 0x0, so this is an empty rectangle at the announcer's screen
        // position.
        return m_owner ? QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    QPointer<Announcer> m_owner;
    QString m_text;
};

// The announcer itself: a status bar whose children are the utterances.
class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::StatusBar)
    {
    }

    // The children are the kept utterances, indexed in the announcer's order, oldest first.
    int childCount() const override { return announcer()->utteranceCount(); }
    QAccessibleInterface* child(int index) const override { return announcer()->utteranceAccessible(index); }
    int indexOfChild(const QAccessibleInterface* child) const override { return announcer()->indexOfUtterance(child); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    // The factory builds this only for an Announcer, so the downcast holds.
    Announcer* announcer() const { return static_cast<Announcer*>(widget()); }
};

QAccessibleInterface* announcerAccessible(const QString& className, QObject* object)
{
    // The factory matches by class name and returns null for every other object, so other
    // factories and the default handling still apply to them.
    if (className == QLatin1String("Announcer") && object && object->isWidgetType())
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    return nullptr;
}

// A piece as a sentence of its own: trimmed, cut to the utterance limit, and ended with
// a full stop when it ends in a letter or digit, so the pieces are not run together.
QString sentence(const QString& text)
{
    // simplified() trims the ends and folds inner whitespace, so "  Door\n opens " becomes "Door
    // opens" and then "Door opens.".
    QString words = text.simplified();
    if (!words.isEmpty() && words.back().isLetterOrNumber())
        words += QLatin1Char('.');
    // Truncating after the full stop is added means a piece of 1200 letters grows to 1201 and
    // loses its stop again.
    words.truncate(Announcer::kMaxUtteranceChars);
    return words;
}

} // namespace

Announcer::Announcer(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
{
    // A function-local static runs the installation once per process, however many announcers are
    // made.
    static const bool s_installed = [] {
        QAccessible::installFactory(announcerAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
    setObjectName(QStringLiteral("announcer"));
    setAccessibleName(tr("Game news"));
    // Without focus, mouse input or size, the widget is neither seen nor touched by sighted
    // players.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    // Made while the widget was still a plain QWidget, a cached interface lacks the children.
    if (QAccessible::isActive()) {
        QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(this);
        // Only a cached interface of another role is dropped, so the next query goes through the
        // factory and yields an AnnouncerAccessible.
        if (cached && cached->role() != QAccessible::StatusBar)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}

Announcer::~Announcer()
{
    // Cancels a waiting flush before the members go, then unregisters the interface of each kept
    // utterance by its id.
    cancelTask(m_scheduler, m_flushTask);
    for (const Utterance& utterance : std::as_const(m_utterances))
        QAccessible::deleteAccessibleInterface(utterance.id);
}

void Announcer::announce(const QString& text, const QString& key, Order order)
{
    // A keyed call first withdraws the pending piece with the same key and subtracts its
    // characters. Each keyed call does this, so at most one piece per key is pending.
    if (!key.isEmpty()) {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending.at(i).key == key) {
                m_pendingChars -= m_pending.at(i).text.size();
                m_pending.remove(i);
                break;
            }
        }
    }
    const QString words = sentence(text);
    // An empty or whitespace-only text adds nothing, though a keyed call has already withdrawn its
    // pending piece.
    if (words.isEmpty())
        return;
    qsizetype at = m_pending.size();
    // A first piece goes after the run of first pieces at the front. With pending [first A, first
    // B, inTurn C], at ends at 2, giving A, B, the new piece, C.
    if (order == Order::first) {
        at = 0;
        while (at < m_pending.size() && m_pending.at(at).order == Order::first)
            ++at;
    }
    m_pending.insert(at, {words, key, order});
    m_pendingChars += words.size();
    // The newest piece always stays.
    while (m_pendingChars > kMaxPendingChars && m_pending.size() > 1) {
        // The trim removes from the front, so it can drop first pieces as well.
        m_pendingChars -= m_pending.constFirst().text.size();
        m_pending.removeFirst();
    }
    // Only one flush waits at a time; pieces that arrive within the gathering delay ride on it.
    if (!m_flushTask.isValid())
        m_flushTask = m_scheduler.schedule(kGatherDelay, this, [this] { flushWhenQuiet(); });
}

bool Announcer::isPending(const QString& key) const
{
    // An empty key matches every unkeyed piece.
    return std::any_of(m_pending.cbegin(), m_pending.cend(), [&key](const Piece& piece) { return piece.key == key; });
}

QStringList Announcer::utterances() const
{
    QStringList texts;
    for (const Utterance& utterance : m_utterances)
        texts << utterance.text;
    return texts;
}

QAccessibleInterface* Announcer::utteranceAccessible(int index) const
{
    if (index < 0 || index >= m_utterances.size())
        return nullptr;
    // Looks the interface up by its registered id; the result is null if Qt no longer holds it.
    return QAccessible::accessibleInterface(m_utterances.at(index).id);
}

int Announcer::indexOfUtterance(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // Matches by registered id; an interface that is not a kept utterance gives -1.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (qsizetype i = 0; i < m_utterances.size(); ++i) {
        if (m_utterances.at(i).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void Announcer::flushWhenQuiet()
{
    // The handle is cleared because this task has fired; a reschedule below sets it again, and
    // otherwise announce() may schedule a new one.
    m_flushTask = {};
    const qint64 now = m_scheduler.clock().monotonicMs();
    // Only the first try stamps the due time, so the hold limit counts from there across
    // reschedules.
    if (!m_dueSinceMs)
        m_dueSinceMs = now;
    const std::optional<qint64> last = AccessibleChangeFilter::lastPassedMs();
    // If no event has ever passed the filter, the quiet time counts as already reached.
    const qint64 quietFor = last ? now - *last : kQuietBefore.count();
    const qint64 heldFor = now - *m_dueSinceMs;
    // Example: the last event was 100 ms ago and the news has been held 400 ms, so the wait is
    // min(250-100, 1500-400) = 150 ms. Once 1500 ms have passed, the news goes whatever else is
    // happening.
    if (quietFor < kQuietBefore.count() && heldFor < kMostHeld.count()) {
        const qint64 wait = std::min(kQuietBefore.count() - quietFor, kMostHeld.count() - heldFor);
        m_flushTask = m_scheduler.schedule(std::chrono::milliseconds(wait), this, [this] { flushWhenQuiet(); });
        return;
    }
    // Clearing the stamp lets the next batch start its own hold.
    m_dueSinceMs.reset();
    flush();
}

void Announcer::flush()
{
    QString utterance;
    for (const Piece& piece : std::as_const(m_pending)) {
        // A piece that would carry the utterance past the limit, counting the joining space,
        // starts a new one. For 800 and 500 characters, 800+1+500 > 1200, so they become two
        // utterances.
        if (!utterance.isEmpty() && utterance.size() + 1 + piece.text.size() > kMaxUtteranceChars) {
            speak(utterance);
            utterance.clear();
        }
        if (!utterance.isEmpty())
            utterance += QLatin1Char(' ');
        utterance += piece.text;
    }
    // Every pending piece has been used, so the list and the count reset together.
    m_pending.clear();
    m_pendingChars = 0;
    if (!utterance.isEmpty())
        speak(utterance);
}

void Announcer::speak(const QString& utterance)
{
    auto* accessible = new UtteranceAccessible(this, utterance);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(accessible);
    m_utterances.append({id, utterance});
    // Only the newest kKeptUtterances (16) stay; older ones are unregistered by id.
    while (m_utterances.size() > kKeptUtterances)
        QAccessible::deleteAccessibleInterface(m_utterances.takeFirst().id);
    // Coming into view is what screen readers present of a notification.
    QAccessibleEvent shown(accessible, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    // Emitted after listening tools were told, with the joined text.
    Q_EMIT spoke(utterance);
}
