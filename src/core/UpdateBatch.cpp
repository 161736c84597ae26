/*
 * Keeps one process-wide nesting depth and one queue of deferred work. request() queues work while
 * a Scope is open, and the destructor of the outermost Scope drains the queue. Each live
 * owner-and-key pair thus runs at most once per batch.
 */
#include "core/UpdateBatch.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Pending {
    QPointer<QObject> owner;
    // This raw address is kept for matching. Because a new object may reuse a destroyed owner's
    // address, a match also requires the QPointer to be live.
    const QObject* identity = nullptr;
    int key = 0;
    std::function<void()> work;
};

struct BatchState {
    int depth = 0;
    std::vector<Pending> pending;
};

// The main thread's; views and the connection live there.
BatchState& state()
{
    static BatchState batch;
    return batch;
}

} // namespace

UpdateBatch::Scope::Scope()
{
    ++state().depth;
}

UpdateBatch::Scope::~Scope()
{
    BatchState& batch = state();
    if (--batch.depth > 0)
        return;
    // Work that asks for more while it runs gets it at once: the batch is closed.
    const std::vector<Pending> due = std::exchange(batch.pending, {});
    // Work whose owner was destroyed while it waited is skipped.
    for (const Pending& entry : due) {
        if (entry.owner)
            entry.work();
    }
}

void UpdateBatch::request(QObject* owner, int key, std::function<void()> work)
{
    BatchState& batch = state();
    if (batch.depth == 0) {
        work();
        return;
    }
    const auto same = [owner, key](const Pending& entry) { return entry.identity == owner && entry.key == key && entry.owner; };
    if (const auto found = std::find_if(batch.pending.begin(), batch.pending.end(), same); found != batch.pending.end()) {
        // The replacement keeps the first request's place in the queue.
        found->work = std::move(work);
        return;
    }
    batch.pending.push_back({QPointer<QObject>(owner), owner, key, std::move(work)});
}

bool UpdateBatch::isOpen()
{
    return state().depth > 0;
}
