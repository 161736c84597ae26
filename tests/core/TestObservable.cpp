/*
 * Tests Published<T> fields owned by an ObservableObject. An assignment emits the owner's
 * willChange and calls observe() callbacks with the new value while get() still returns the old
 * one. It then stores the value and calls observeStored() callbacks. Each observer is tied to a
 * context QObject and disappears when that context is destroyed. bind() calls at once and again
 * after every store. mutate() edits the value as one assignment, and Tally counts copies to show
 * that mutate copies only when a before-store observer must see the new value beside the old.
 */
#include "core/Observable.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {
// Counts how often it is copied.
struct Tally {
    // Shared by all instances; a test resets it just before the steps it measures.
    static inline int copies = 0;
    QList<int> items;
    Tally() = default;
    Tally(const Tally& other)
        : items(other.items)
    {
        ++copies;
    }
    // Moves are defaulted and not counted, so only real copies raise the tally.
    Tally(Tally&&) = default;
    Tally& operator=(const Tally& other)
    {
        items = other.items;
        ++copies;
        return *this;
    }
    Tally& operator=(Tally&&) = default;
};

class Model final : public ObservableObject {
public:
    Published<int> count {this, 0};
    Published<QStringList> names {this, {}};
};
} // namespace

class TestObservable final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedObserversSeeTheStoredValue()
    {
        Model model;
        QObject context;
        QStringList events;
        model.count.observeStored(&context, [&](const int& v) {
            events << QStringLiteral("stored:new=%1,get=%2").arg(v).arg(model.count.get());
        });
        model.count.observe(&context, [&](const int& v) {
            events << QStringLiteral("before:new=%1,get=%2").arg(v).arg(model.count.get());
        });
        model.count = 5;
        // The before-store observer runs first although it was registered second, and only the
        // stored observer sees get() return 5.
        QCOMPARE(events, (QStringList {QStringLiteral("before:new=5,get=0"), QStringLiteral("stored:new=5,get=5")}));
    }

    // A reaction that resets a request flag must not lose the reset, and observers still
    // to be told must see only the newest value.
    void reactionMayAssignAgain()
    {
        Model model;
        QObject context;
        QList<int> first;
        QList<int> second;
        model.count.observeStored(&context, [&](const int& v) {
            first << v;
            // The nested assignment of 0 runs its own round: first sees 7 then 0, while second,
            // not yet told of 7 when the value changed again, sees only 0.
            if (v != 0)
                model.count = 0;
        });
        model.count.observeStored(&context, [&](const int& v) { second << v; });
        model.count = 7;
        QCOMPARE(model.count.get(), 0);
        QCOMPARE(first, (QList<int> {7, 0}));
        QCOMPARE(second, (QList<int> {0}));
    }

    void bindRunsNowAndAfterEveryStoreUntilTheContextDies()
    {
        Model model;
        model.count = 3;
        QList<int> seen;
        {
            QObject view;
            // Example: count is 3, so the immediate call adds 3+3=6, and storing 4 adds 4+4=8; the
            // assignment of 5 comes after view is destroyed, so nothing more is added.
            bind(model.count, &view, [&](const int& v) { seen << v + model.count.get(); });
            model.count = 4;
        }
        model.count = 5;
        QCOMPARE(seen, (QList<int> {6, 8}));
        QCOMPARE(model.count.observerCount(), 0);
    }

    void notifiesInOrderBeforeStoring()
    {
        Model model;
        QObject context;
        QStringList events;
        connect(&model, &ObservableObject::willChange, &context,
                [&] { events << QStringLiteral("will:%1").arg(model.count.get()); });
        model.count.observe(&context, [&](const int& v) {
            events << QStringLiteral("observer:new=%1,stored=%2").arg(v).arg(model.count.get());
        });
        model.count = 5;
        // willChange fires before the observer, and both still see the stored value 0.
        QCOMPARE(events, (QStringList {QStringLiteral("will:0"), QStringLiteral("observer:new=5,stored=0")}));
        QCOMPARE(model.count.get(), 5);
    }

    void equalValueStillNotifies()
    {
        Model model;
        QSignalSpy will(&model, &ObservableObject::willChange);
        int seen = 0;
        QObject context;
        model.count.observe(&context, [&](const int&) { ++seen; });
        // Assigning the current value is not filtered: two assignments of 0 give two signals and
        // two calls.
        model.count = 0;
        model.count = 0;
        QCOMPARE(will.count(), 2);
        QCOMPARE(seen, 2);
    }

    void mutationIsOneAssignment()
    {
        Model model;
        QSignalSpy will(&model, &ObservableObject::willChange);
        QObject context;
        QList<QStringList> seen;
        model.names.observe(&context, [&](const QStringList& v) { seen << v; });
        // Both edits inside one mutate count as a single change, so observers see only the final
        // list.
        model.names.mutate([](QStringList& list) {
            list << QStringLiteral("a") << QStringLiteral("b");
            list.removeFirst();
        });
        QCOMPARE(will.count(), 1);
        QCOMPARE(seen, (QList<QStringList> {{QStringLiteral("b")}}));
        QCOMPARE(model.names.get(), QStringList {QStringLiteral("b")});
    }

    // Without before-store observers a collection is changed where it lies; with one,
    // that observer still sees the new value while get() gives the old one.
    void mutationCopiesOnlyForBeforeStoreObservers()
    {
        // Used here without an owner object, so no willChange connection is involved.
        Published<Tally> tally {nullptr, {}};
        QObject view;
        QList<int> stored;
        tally.observeStored(&view, [&](const Tally& t) { stored << int(t.items.size()); });
        // Reset after setup, so only copies made by mutate are counted.
        Tally::copies = 0;
        tally.mutate([](Tally& t) { t.items << 1; });
        tally.mutate([](Tally& t) { t.items << 2; });
        QCOMPARE(Tally::copies, 0);
        QCOMPARE(stored, (QList<int> {1, 2}));

        {
            QObject rule;
            tally.observe(&rule, [&](const Tally& t) {
                QCOMPARE(t.items.size(), 3);
                QCOMPARE(tally.get().items.size(), 2);
            });
            tally.mutate([](Tally& t) { t.items << 3; });
            // The before-store observer needs the new value while get() still shows the old one,
            // so exactly one copy is made.
            QCOMPARE(Tally::copies, 1);
        }
        // The before-store observer is gone with its context: in place again.
        tally.mutate([](Tally& t) { t.items << 4; });
        QCOMPARE(Tally::copies, 1);
        QCOMPARE(tally.get().items, (QList<int> {1, 2, 3, 4}));
    }

    void observerDiesWithContext()
    {
        Model model;
        int seen = 0;
        {
            QObject context;
            model.count.observe(&context, [&](const int&) { ++seen; });
            model.count = 1;
        }
        model.count = 2;
        QCOMPARE(seen, 1);
        QCOMPARE(model.count.observerCount(), 0);
    }

    void observerMayUnobserveDuringNotification()
    {
        Model model;
        QObject a;
        QObject b;
        int seenB = 0;
        // a's callback removes b while observers are being called; b still hears 1, is gone for 2,
        // and one observer remains.
        model.count.observe(&a, [&](const int&) { model.count.unobserve(&b); });
        model.count.observe(&b, [&](const int&) { ++seenB; });
        // Removal takes effect from the next assignment.
        model.count = 1;
        model.count = 2;
        QCOMPARE(seenB, 1);
        QCOMPARE(model.count.observerCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestObservable)
#include "TestObservable.moc"
