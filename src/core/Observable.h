#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// Base of every observable model object. Views listen to willChange() to learn that
// some published property is about to take a new value, or observe one property.
class ObservableObject : public QObject {
    Q_OBJECT
public:
    explicit ObservableObject(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

Q_SIGNALS:
    void willChange();
};

// A published property of an ObservableObject. Every assignment notifies, equal value
// or not: first the owner's willChange(), then each before-store observer with the new
// value, then the value is stored, and last each after-store observer is told.
// Before-store observers (observe) still read the old value through get(); the model's
// own rules rely on that. Views, routers and sheets use after-store observers
// (observeStored, or bind below): inside their reaction get() and every derived value
// are already current, and a reaction may assign again. When it does, the nested
// assignment tells every after-store observer the newer value and the outer round
// stops, so no observer is handed a value that is stale by then.
// An in-place change of a collection goes through mutate() and is one assignment.
template <typename T>
class Published final {
public:
    using Observer = std::function<void(const T&)>;

    Published(ObservableObject* owner, T initial)
        : m_owner(owner)
        , m_value(std::move(initial))
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    const T* operator->() const { return &m_value; }

    void set(T value)
    {
        if (m_owner)
            Q_EMIT m_owner->willChange();
        notify(m_observers, value);
        m_value = std::move(value);
        notifyStored();
    }
    Published& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Publishes an in-place change as one assignment. Before-store observers must see
    // the new value while get() still gives the old one, so with any of them the change
    // is made to a copy; without them (the usual case: views observe after the store) the
    // value is changed where it lies, and a long list costs no copy per change.
    template <typename Mutation>
    void mutate(Mutation&& mutation)
    {
        std::erase_if(m_observers, [](const Entry& e) { return e.context.isNull(); });
        if (!m_observers.empty()) {
            T copy = m_value;
            std::forward<Mutation>(mutation)(copy);
            set(std::move(copy));
            return;
        }
        if (m_owner)
            Q_EMIT m_owner->willChange();
        std::forward<Mutation>(mutation)(m_value);
        notifyStored();
    }

    // The observer runs on every assignment until the context object is destroyed.
    void observe(QObject* context, Observer observer)
    {
        Q_ASSERT(context);
        m_observers.push_back({QPointer<QObject>(context), std::move(observer)});
    }

    // The observer runs after every assignment has been stored, until the context
    // object is destroyed. It receives the stored value (the same as get()).
    void observeStored(QObject* context, Observer observer)
    {
        Q_ASSERT(context);
        m_storedObservers.push_back({QPointer<QObject>(context), std::move(observer)});
    }

    // Drops every observer, before- or after-store, bound to the context.
    void unobserve(QObject* context)
    {
        std::erase_if(m_observers, [context](const Entry& e) { return e.context == context; });
        std::erase_if(m_storedObservers, [context](const Entry& e) { return e.context == context; });
    }

    int observerCount() const { return static_cast<int>(m_observers.size() + m_storedObservers.size()); }

    // Grows by one with every stored assignment (in-place changes included): a value
    // derived from this one and remembered with the revision it was made from is still
    // current while the revision is unchanged.
    quint64 revision() const { return m_storeCount; }

private:
    struct Entry {
        QPointer<QObject> context;
        Observer observer;
    };

    static void notify(std::vector<Entry>& observers, const T& value)
    {
        if (observers.empty())
            return;
        std::erase_if(observers, [](const Entry& e) { return e.context.isNull(); });
        // Observers may add or remove observers while being notified: walk a copy.
        const std::vector<Entry> snapshot = observers;
        for (const Entry& entry : snapshot) {
            if (!entry.context.isNull())
                entry.observer(value);
        }
    }

    void notifyStored()
    {
        const quint64 round = ++m_storeCount;
        if (m_storedObservers.empty())
            return;
        std::erase_if(m_storedObservers, [](const Entry& e) { return e.context.isNull(); });
        const std::vector<Entry> snapshot = m_storedObservers;
        for (const Entry& entry : snapshot) {
            // A reaction assigned again: that newer round has told everyone.
            if (m_storeCount != round)
                return;
            if (!entry.context.isNull())
                entry.observer(m_value);
        }
    }

    ObservableObject* m_owner;
    T m_value;
    std::vector<Entry> m_observers;
    std::vector<Entry> m_storedObservers;
    quint64 m_storeCount = 0;
};

// Ties a view to a published value for the view's lifetime: the reaction runs once now
// with the current value, then after every stored assignment, and never once the
// context (usually the widget itself) is destroyed.
template <typename T, typename Reaction>
void bind(Published<T>& value, QObject* context, Reaction&& reaction)
{
    typename Published<T>::Observer observer(std::forward<Reaction>(reaction));
    observer(value.get());
    value.observeStored(context, std::move(observer));
}
