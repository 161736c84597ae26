#include "app/MainWindow.h"

#include "app/ContentView.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/kit/FocusRing.h"

#include <QIcon>

MainWindow::MainWindow(ShellServices services, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main_window"));
    // Every control the keyboard lands on shows it, standard ones included, and Enter
    // presses it as Space does.
    FocusRing::watchApplication();
    ButtonKeys::watchApplication();
    setWindowTitle(tr("Larkspire"));
    setWindowIcon(QIcon(QStringLiteral(":/app/larkspire.svg")));
    m_content = new ContentView(std::move(services));
    setCentralWidget(m_content);
    resize(kDefaultWidthPx, kDefaultHeightPx);
}

MainWindow::~MainWindow() = default;
