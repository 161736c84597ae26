// The larkspire executable: the clean-up the launch flags ask for, then the one window.

#include "app/ClientMain.h"
#include "core/FontWarningFilter.h"
#include "core/ProcessEnd.h"
#include "core/Settings.h"
#include "ui/kit/AccessibleChangeFilter.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    int status = EXIT_FAILURE;
    {
        QApplication app(argc, argv);
        // Server text in many scripts would fill the log with the font engine's warnings.
        FontWarningFilter::install();
        AccessibleChangeFilter::install();
        status = runClient(app, LARKSPIRE_VERSION);
    }
    // The window and the application are gone; what is left to save is the settings.
    settings::userSettings().sync();
    endProcess(status);
}
