// The larkspire executable: the clean-up the launch flags ask for, then the one window.

#include "app/ClientMain.h"
#include "ui/kit/AccessibleChangeFilter.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AccessibleChangeFilter::install();
    return runClient(app, LARKSPIRE_VERSION);
}
