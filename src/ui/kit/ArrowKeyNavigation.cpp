/*
 * Filters key presses and left clicks application-wide, only while the view sits in a window, and
 * only for widgets of that window. A WindowReader reports the view's window, and changes to it
 * turn the application event filter on or off through watch(). Each key press becomes an
 * ArrowKeyPress built from the window's focus, its sheet state and the Actions callbacks.
 * arrowkeys::decide() picks the action, and handleKey() carries it out and tells Qt whether the
 * key is used up. A left click outside a focused editable field clears that field's focus.
 */
#include "ui/kit/ArrowKeyNavigation.h"

#include "ui/kit/InputOrigin.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/WindowReader.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

// Parented to the view, so it is destroyed with it; the beep defaults to the system beep.
ArrowKeyNavigation::ArrowKeyNavigation(QWidget* view, Actions actions)
    : QObject(view)
    , m_view(view)
    , m_actions(std::move(actions))
    , m_beep([] { QApplication::beep(); })
    , m_reader(new WindowReader(view))
{
    // The watch follows the view: on while it is shown in a window, off while hidden.
    connect(m_reader, &WindowReader::windowChanged, this, [this](QWidget* window) { watch(window != nullptr); });
    // Sets the starting state for a view already in a window; later changes arrive through the
    // signal.
    watch(m_reader->window() != nullptr);
}

ArrowKeyNavigation::~ArrowKeyNavigation()
{
    // Removes the application filter if it is still installed.
    watch(false);
}

void ArrowKeyNavigation::setBeep(std::function<void()> beep)
{
    m_beep = std::move(beep);
}

QWidget* ArrowKeyNavigation::window() const
{
    return m_reader->window();
}

void ArrowKeyNavigation::watch(bool on)
{
    // Installed once however often the view is shown, and removed when it is hidden.
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

std::optional<QString> ArrowKeyNavigation::editableText(const QWidget* widget)
{
    // Read-only fields count as no text field, so the arrows walk over them. An editable combo box
    // gives its line edit's text; a non-editable one gives none.
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly() ? std::nullopt : std::optional<QString>(line->text());
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->isReadOnly() ? std::nullopt : std::optional<QString>(edit->toPlainText());
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->isReadOnly() ? std::nullopt : std::optional<QString>(edit->toPlainText());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->isReadOnly() ? std::nullopt : std::optional<QString>(spin->text());
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        if (combo->isEditable() && combo->lineEdit())
            return combo->lineEdit()->text();
    }
    return std::nullopt;
}

bool ArrowKeyNavigation::isOurs(const QWidget* receiver) const
{
    const QWidget* window = m_reader->window();
    // With no window (the view is not shown) or no receiver, nothing counts as ours.
    return window && receiver && receiver->window() == window;
}

bool ArrowKeyNavigation::eventFilter(QObject* watched, QEvent* event)
{
    // Events reach the window object first and then each widget on their way; only
    // widgets of the view's window count.
    const QEvent::Type type = event->type();
    // Only key and mouse presses on widgets matter; every other event passes on untouched.
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType()) {
        auto* receiver = static_cast<QWidget*>(watched);
        if (isOurs(receiver)) {
            // A true result uses the key up, so it never reaches the widget.
            if (type == QEvent::KeyPress)
                return handleKey(receiver, static_cast<QKeyEvent*>(event));
            // Clicks are only observed, never consumed, so each still reaches its target.
            handlePress(receiver, static_cast<QMouseEvent*>(event));
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ArrowKeyNavigation::handleKey(QWidget* receiver, QKeyEvent* event)
{
    QWidget* window = receiver->window();
    // The focus comes from the window, not from the receiver, which may be any widget the event
    // passes.
    QWidget* focus = window->focusWidget();
    ArrowKeyPress press;
    press.key = event->key();
    press.modifiers = event->modifiers();
    press.autoRepeat = event->isAutoRepeat();
    press.focusedText = editableText(focus);
    // Both callbacks are optional; an unset one counts as false or absent.
    press.commandFieldFocused = m_actions.isCommandFieldFocused && m_actions.isCommandFieldFocused();
    press.hasCommandField = static_cast<bool>(m_actions.focusCommandField);
    press.sheetOpen = SheetHost::isStayingSheetIn(window);
    // A sheet that is open but not staying is one on its way out.
    press.sheetGoing = !press.sheetOpen && SheetHost::isSheetOpenIn(window);
    // Walks up from the focus until the focus or an ancestor sets the Escape property.
    for (const QWidget* walk = focus; walk && !press.escapeAnsweredInside; walk = walk->parentWidget())
        press.escapeAnsweredInside = walk->property(kAnswersEscapeProperty).toBool();
    press.text = event->text();
    // The window itself holding the focus counts as no control focused.
    press.controlFocused = focus && focus != window;

    const ArrowKeyDecision decision = arrowkeys::decide(press, m_actions.canMove);
    switch (decision.action) {
    case ArrowKeyAction::PassThrough:
        return false;
    case ArrowKeyAction::ReleaseFocus:
        // The key is used up even when nothing had the focus.
        if (focus)
            focus->clearFocus();
        return true;
    case ArrowKeyAction::FocusCommandField:
        m_actions.focusCommandField();
        return true;
    case ArrowKeyAction::Swallow:
        return true;
    case ArrowKeyAction::Move:
        // A move with no handler or no direction is still used up.
        if (m_actions.onMove && decision.direction)
            m_actions.onMove(*decision.direction);
        return true;
    case ArrowKeyAction::Beep:
        if (m_beep)
            m_beep();
        return true;
    case ArrowKeyAction::Type:
        // Without the callback, the character goes on to where it was headed.
        if (!m_actions.typeIntoCommandField)
            return false;
        m_actions.typeIntoCommandField(press.text);
        // The key went into the command field: a sheet the server opens now finds the
        // player typing there.
        inputorigin::noteTypedInto(QApplication::focusWidget());
        return true;
    }
    // Reached only for a value outside the listed actions; the key passes on.
    return false;
}

void ArrowKeyNavigation::handlePress(QWidget* receiver, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QWidget* window = receiver->window();
    // Clicks while a sheet is open or closing are left alone.
    if (SheetHost::isSheetOpenIn(window))
        return;
    QWidget* focus = window->focusWidget();
    // Only an editable field loses the focus this way; a focused button or read-only field keeps
    // it.
    if (!focus || !editableText(focus))
        return;
    // A click anywhere outside the focused field (the scene, a button) frees the arrows.
    const QPoint inField = focus->mapFromGlobal(event->globalPosition().toPoint());
    // Compared in the field's own coordinates, where its rectangle starts at (0, 0).
    if (!focus->rect().contains(inField))
        focus->clearFocus();
}
