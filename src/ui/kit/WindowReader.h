#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Tells which top-level window hosts a widget, so window-wide key and mouse handlers
// take only that window's events (never a dialog's or another window's). The window
// is known while the widget is shown, none while it is hidden, and follows the widget
// into another window.
class WindowReader final : public QObject {
    Q_OBJECT
public:
    explicit WindowReader(QWidget* view);

    QWidget* view() const { return m_view; }
    QWidget* window() const { return m_window; }

Q_SIGNALS:
    void windowChanged(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
};
