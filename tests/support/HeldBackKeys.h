#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>

// The way keys come while a screen reader listens through Qt's bridge to assistive
// tools: each key press and release the window system gives a window is held back while
// the screen reader is asked about it, and then a copy is posted to the window. The copy
// is not spontaneous and carries no timestamp, and the focus may have moved meanwhile.
// While one of these lives, every window's keys take that way; handOn() delivers the
// held keys in order.
class HeldBackKeys final : public QObject {
public:
    HeldBackKeys() { qApp->installEventFilter(this); }
    ~HeldBackKeys() override { qApp->removeEventFilter(this); }
    HeldBackKeys(const HeldBackKeys&) = delete;
    HeldBackKeys& operator=(const HeldBackKeys&) = delete;

    qsizetype held() const { return m_held.size(); }

    // The screen reader has let the held keys go: their copies reach the windows now.
    void handOn()
    {
        const QList<Held> held = std::move(m_held);
        m_held.clear();
        for (const Held& key : held) {
            if (key.window)
                QCoreApplication::postEvent(key.window, copyOf(*key.event));
        }
        QCoreApplication::sendPostedEvents();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!event->spontaneous() || !watched->isWindowType() || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
            return false;
        m_held.append({QPointer<QWindow>(static_cast<QWindow*>(watched)),
                       std::shared_ptr<QKeyEvent>(copyOf(*static_cast<QKeyEvent*>(event)))});
        return true;
    }

private:
    struct Held {
        QPointer<QWindow> window;
        std::shared_ptr<QKeyEvent> event;
    };

    static QKeyEvent* copyOf(const QKeyEvent& key)
    {
        return new QKeyEvent(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                             key.nativeModifiers(), key.text(), key.isAutoRepeat(), static_cast<quint16>(key.count()));
    }

    QList<Held> m_held;
};

// Types into `window` a key at a time, as the player does; with a screen reader holding
// the keys (`held` set), each is handed on before the next.
inline void typeThrough(QWindow* window, const QString& text, HeldBackKeys* held = nullptr)
{
    for (const QChar c : text) {
        QTest::keyClick(window, c.toLatin1());
        if (held)
            held->handOn();
    }
}

inline void pressThrough(QWindow* window, Qt::Key key, HeldBackKeys* held = nullptr)
{
    QTest::keyClick(window, key);
    if (held)
        held->handOn();
}
