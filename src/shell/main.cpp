/*
 * Installs a BoxMessages object through installMessages, then creates and shows the main window
 * and runs the event loop.
 */
#include "BoxMessages.h"
#include "UOrdalisFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ordalis::BoxMessages boxes;
    ordalis::installMessages(&boxes);
    ordalis::TFOrdalisFirmWare window;
    window.show();
    return app.exec();
}
