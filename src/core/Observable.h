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
// or not: first the owner's willChange(), then each observer with the new value, and
// only then is the value stored (observers still read the old one through get()).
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
        notify(value);
        m_value = std::move(value);
    }
    Published& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Applies an in-place change to a copy and publishes it as one assignment.
    template <typename Mutation>
    void mutate(Mutation&& mutation)
    {
        T copy = m_value;
        std::forward<Mutation>(mutation)(copy);
        set(std::move(copy));
    }

    // The observer runs on every assignment until the context object is destroyed.
    void observe(QObject* context, Observer observer)
    {
        Q_ASSERT(context);
        m_observers.push_back({QPointer<QObject>(context), std::move(observer)});
    }

    // Drops every observer bound to the context.
    void unobserve(QObject* context)
    {
        std::erase_if(m_observers, [context](const Entry& e) { return e.context == context; });
    }

    int observerCount() const { return static_cast<int>(m_observers.size()); }

private:
    struct Entry {
        QPointer<QObject> context;
        Observer observer;
    };

    void notify(const T& value)
    {
        if (m_observers.empty())
            return;
        std::erase_if(m_observers, [](const Entry& e) { return e.context.isNull(); });
        // Observers may add or remove observers while being notified: walk a copy.
        const std::vector<Entry> snapshot = m_observers;
        for (const Entry& entry : snapshot) {
            if (!entry.context.isNull())
                entry.observer(value);
        }
    }

    ObservableObject* m_owner;
    T m_value;
    std::vector<Entry> m_observers;
};
