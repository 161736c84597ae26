#pragma once

#include <QObject>

class QAbstractEventDispatcher;

// Qt's X11 layer counts a window manager's close request (WM_DELETE_WINDOW) as user input.
// A pass of the event loop that leaves user input out, such as one a library runs inside
// an event handler while it waits, sets that request aside, and only a later wake-up of
// the loop hands it on; an idle client may sleep with it for ever, its window never
// closing. The waker notes every pass run inside another (or without waiting) and wakes
// the loop once as it next goes to sleep, so whatever was set aside is handled then.
class HeldInputWaker final : public QObject {
    Q_OBJECT
public:
    explicit HeldInputWaker(QAbstractEventDispatcher& dispatcher);

    // One waker on the calling thread's dispatcher, for as long as that dispatcher lives.
    static void install();

    // How often it has woken the loop.
    int wakes() const { return m_wakes; }

private:
    void aboutToBlock();
    void awake();

    QAbstractEventDispatcher& m_dispatcher;
    int m_waiting = 0; // passes that went to sleep and have not woken yet
    bool m_passedInside = false; // a pass inside another, or without waiting, since the last sleep
    int m_wakes = 0;
};
