#pragma once

#include <QObject>

class QAbstractButton;
class QKeyEvent;

// Enter and Return press the focused button, segment or tab as Space does, the way
// desktop controls answer the keyboard. Qt's own buttons take only Space outside
// dialogs, so one application-wide watch covers every QAbstractButton of the client;
// a held key presses once.
class ButtonKeys final : public QObject {
    Q_OBJECT
public:
    // Starts the watch once per process; screens call it when they are built.
    static void watchApplication();

    // Whether `event` on `button` is a press the watch takes.
    static bool activates(const QAbstractButton* button, const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
