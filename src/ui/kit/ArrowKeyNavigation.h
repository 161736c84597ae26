#pragma once

#include "connection/Direction.h"
#include "ui/kit/ArrowKeyRules.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWidget;
class WindowReader;

// Walks the character with the arrow keys in the window that shows `view` (the room
// view). While the view is shown it watches that window's key presses and left clicks
// application-wide: arrows become moves (see arrowkeys::decide), Escape brings the
// focus back to the command field (or, there, takes it out of the field), a character typed while no text field has the focus goes to the
// command field, and a click outside the focused text field takes its focus away so
// the arrows walk again. Keys of other windows and of open in-window sheets are
// never taken.
//
// The screen that owns the command field fills in the three actions:
//     new ArrowKeyNavigation(roomView, {
//         [world](Direction d) { return world->canMove(d); },
//         [commands](Direction d) { commands->move(d); },
//         [input] { return input->isInputFocused(); }});
class ArrowKeyNavigation final : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool(Direction)> canMove;
        std::function<void(Direction)> onMove;
        // Whether the focused text field is the game's command field.
        std::function<bool()> isCommandFieldFocused;
        // Focuses the command field with these characters typed into it; none leaves
        // typed characters where they were going.
        std::function<void(const QString& text)> typeIntoCommandField;
        // Gives the command field the focus (Escape from anywhere else); none leaves
        // Escape to release a text field only.
        std::function<void()> focusCommandField;
    };

    ArrowKeyNavigation(QWidget* view, Actions actions);
    ~ArrowKeyNavigation() override;

    // Replaces the system beep (tests count beeps).
    void setBeep(std::function<void()> beep);

    // Whether the window-wide watch is on (exactly while the view is shown).
    bool isWatching() const { return m_watching; }
    QWidget* window() const;

    // The text of `widget` when it is an editable text field, else none.
    static std::optional<QString> editableText(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(bool on);
    bool handleKey(QWidget* receiver, QKeyEvent* event);
    void handlePress(QWidget* receiver, QMouseEvent* event);
    bool isOurs(const QWidget* receiver) const;

    QPointer<QWidget> m_view;
    Actions m_actions;
    std::function<void()> m_beep;
    WindowReader* m_reader = nullptr;
    bool m_watching = false;
};
