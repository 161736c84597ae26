#include "ui/kit/InputOrigin.h"

#include <QApplication>
#include <QInputEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// Watches every input event of the application before it is delivered.
class Watcher final : public QObject {
public:
    using QObject::QObject;

    bool lastKeyWentTo(const QWidget* field) const { return m_byKey && m_target && m_target == field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool key = type == QEvent::KeyPress;
        if ((key || type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) && event->spontaneous()
            && watched->isWidgetType())
            note(static_cast<QWidget*>(watched), static_cast<QInputEvent*>(event), key);
        return QObject::eventFilter(watched, event);
    }

private:
    void note(QWidget* receiver, const QInputEvent* event, bool key)
    {
        // An event the first receiver ignores travels on to its parents: only the first
        // receiver is where the input went.
        if (event->timestamp() == m_timestamp && key == m_byKey && m_target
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
