#include "app/MainWindow.h"

#include "app/ContentView.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/kit/FocusRing.h"

#include <QCloseEvent>
#include <QCoreApplication>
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
    connect(qApp, &QCoreApplication::aboutToQuit, m_content, &ContentView::closeDown);
}

// While the window is still whole; the root view goes with the window's children.
MainWindow::~MainWindow()
{
    m_content->closeDown();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}
