// The larkspire executable: the clean-up the launch flags ask for, then the one window.

#include "app/ClientMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return runClient(app, LARKSPIRE_VERSION);
}
