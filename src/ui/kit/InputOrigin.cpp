#include "ui/kit/InputOrigin.h"

#include <QApplication>
#include <QInputEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

namespace {

// The widget a key that reaches `window` goes on to: its focused widget, or the
// window's own widget when nothing there has the focus.
QWidget* keyReceiverOf(const QWindow* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window()->windowHandle() == window)
        return focus;
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->windowHandle() == window)
            return topLevel;
    }
    return nullptr;
}

// Watches every input event of the application before it is delivered.
class Watcher final : public QObject {
public:
    using QObject::QObject;

    bool lastKeyWentTo(const QWidget* field) const { return m_byKey && m_target && m_target == field; }

    void typedInto(QWidget* field)
    {
        m_target = field;
        m_byKey = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool key = type == QEvent::KeyPress;
        if (key && watched->isWindowType()) {
            // A key of the window system reaches the window before its focused widget.
            // An assistive-technology bridge (Qt's AT-SPI adaptor) holds each key back,
            // asks the screen reader, and then posts the window a copy that is no longer
            // spontaneous: that copy is the player's key all the same. Code sends its keys
            // to widgets, never to the window.
            if (QWidget* receiver = keyReceiverOf(static_cast<QWindow*>(watched)))
                note(receiver, static_cast<QInputEvent*>(event), true, true);
        } else if ((key || type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) && event->spontaneous()
                   && watched->isWidgetType()) {
            note(static_cast<QWidget*>(watched), static_cast<QInputEvent*>(event), key, false);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void note(QWidget* receiver, const QInputEvent* event, bool key, bool atWindow)
    {
        // An event the first receiver ignores travels on to its parents: only the first
        // receiver is where the input went. A key seen at the window already named it.
        if (!atWindow && event->timestamp() == m_timestamp && key == m_byKey && m_target
            && (m_target == receiver || receiver->isAncestorOf(m_target)))
            return;
        m_target = receiver;
        m_byKey = key;
        m_timestamp = event->timestamp();
    }

    QPointer<QWidget> m_target;
    bool m_byKey = false;
    quint64 m_timestamp = 0;
};

Watcher* s_watcher = nullptr;

} // namespace

namespace inputorigin {

void watch()
{
    if (s_watcher || !qApp)
        return;
    s_watcher = new Watcher(qApp);
    qApp->installEventFilter(s_watcher);
}

bool lastKeyWentTo(const QWidget* field)
{
    return s_watcher && field && s_watcher->lastKeyWentTo(field);
}

void noteTypedInto(QWidget* field)
{
    if (s_watcher && field)
        s_watcher->typedInto(field);
}

bool isTextField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return false;
}

} // namespace inputorigin
