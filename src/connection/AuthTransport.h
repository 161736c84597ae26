#pragma once

#include <QObject>
#include <QString>

// The sign-in flow's view of the game connection. A QObject so the flow can hold it
// weakly (QPointer) and skip every call once the connection is gone.
//
// Note: connect() and disconnect(bool) hide QObject's functions of the same names in
// implementing classes; use QObject::connect there.
class AuthTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A socket exists and the status is not disconnected.
    virtual bool isConnected() const = 0;
    // Opens a new socket (replacing any current one).
    virtual void connect() = 0;
    virtual void disconnect(bool userInitiated) = 0;
    // Sends one text message; dropped when there is no socket.
    virtual void send(const QString& text) = 0;
};
