#include "app/MainWindow.h"

#include "app/ContentView.h"

#include <QIcon>

MainWindow::MainWindow(ShellServices services, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(tr("Larkspire"));
    setWindowIcon(QIcon(QStringLiteral(":/app/larkspire.svg")));
    m_content = new ContentView(std::move(services));
    setCentralWidget(m_content);
    resize(kDefaultWidthPx, kDefaultHeightPx);
}

MainWindow::~MainWindow() = default;
