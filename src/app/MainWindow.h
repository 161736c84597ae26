#pragma once

#include <QMainWindow>

class ContentView;
struct ShellServices;

// The application's one window: its title, icon and default size around the root view.
// Closing it ends the session (the root view and its connection go with it) and the
// application, at once: Qt's own quit on the last window's close is called off when any
// window shows before it is handled, as one may while a server's messages still arrive.
// The root view closes down (its audio output first) when the application is about to
// quit, before any widget is torn down.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidthPx = 1180;
    static constexpr int kDefaultHeightPx = 760;

    explicit MainWindow(ShellServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView* contentView() const { return m_content; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ContentView* m_content = nullptr;
};
