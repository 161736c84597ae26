#include "app/ClientMain.h"

#include "app/ContentView.h"
#include "app/HeldInputWaker.h"
#include "app/MainWindow.h"
#include "app/ScreenProbe.h"
#include "app/ShellServices.h"
#include "app/StartupCleanup.h"
#include "app/StartupProbe.h"
#include "connection/KeyringSecretStore.h"
#include "connection/LaunchFlags.h"
#include "core/Settings.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int runClient(QApplication& app, const char* version)
{
    QApplication::setApplicationName(QStringLiteral("Larkspire"));
    QApplication::setOrganizationName(QStringLiteral("Larkspire"));
    QApplication::setApplicationVersion(QString::fromUtf8(version));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.larkspire.client"));

    // Before any model object reads the settings or the keyring.
    StartupCleanup::run(LaunchFlags::process(), settings::userSettings(), KeyringSecretStore::instance());

    // A close from the window manager is handled even when a pass of the loop set it aside.
    HeldInputWaker::install();
    MainWindow window(ShellServices::application());
    StartupProbe::attachIfRequested(*window.contentView());
    ScreenProbe::attachIfRequested(*window.contentView());
    QObject::connect(window.contentView(), &ContentView::startUpFailed, &app, [](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::fflush(stderr);
        QCoreApplication::exit(EXIT_FAILURE);
    });
    window.show();
    // The start-up runs as the window is first shown; a harness error ends the run here.
    if (window.contentView()->startUpError())
        return EXIT_FAILURE;
    return QApplication::exec();
}
