// The larkspire executable: the clean-up the launch flags ask for, then the one window.

#include "app/MainWindow.h"
#include "app/ScreenProbe.h"
#include "app/ShellServices.h"
#include "app/StartupCleanup.h"
#include "app/StartupProbe.h"
#include "connection/KeyringSecretStore.h"
#include "connection/LaunchFlags.h"
#include "core/Settings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Larkspire"));
    QApplication::setOrganizationName(QStringLiteral("Larkspire"));
    QApplication::setApplicationVersion(QStringLiteral(LARKSPIRE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.larkspire.client"));

    // Before any model object reads the settings or the keyring.
    StartupCleanup::run(LaunchFlags::process(), settings::userSettings(), KeyringSecretStore::instance());

    MainWindow window(ShellServices::application());
    StartupProbe::attachIfRequested(*window.contentView());
    ScreenProbe::attachIfRequested(*window.contentView());
    window.show();
    return QApplication::exec();
}
