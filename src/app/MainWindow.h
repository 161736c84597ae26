#pragma once

#include <QMainWindow>

class ContentView;
struct ShellServices;

// The application's one window: its title, icon and default size around the root view.
// Closing it ends the session (the root view and its connection go with it) and, being
// the last window, the application. The root view closes down (its audio output first)
// when the application is about to quit, before any widget is torn down.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidthPx = 1180;
    static constexpr int kDefaultHeightPx = 760;

    explicit MainWindow(ShellServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView* contentView() const { return m_content; }

private:
    ContentView* m_content = nullptr;
};
