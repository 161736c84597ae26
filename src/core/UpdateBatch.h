#pragma once

#include <QObject>

#include <functional>

// Redraws gathered while a burst of server messages is applied, done once at its end.
// The connection holds a batch open around the messages it handles in one turn of the
// event loop, so a view that reacts to every change of the model does its costly work
// once per turn (once per frame) instead of once per line. Without an open batch (a
// single change, a test that sets the model) the work runs at once.
class UpdateBatch final {
public:
    UpdateBatch() = delete;

    // Holds a batch open for its lifetime; nested scopes join the outer one, and the
    // work asked for runs when the outermost closes.
    class Scope final {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Runs `work` now when no batch is open; otherwise once when the batch closes, in
    // the order first asked. Asking again with the same owner and key while it waits
    // replaces the work. Nothing runs once the owner is gone.
    static void request(QObject* owner, int key, std::function<void()> work);
    static bool isOpen();
};
