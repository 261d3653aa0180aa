#include "common/ui/BoxMessages.h"
#include "common/ui/FrameWindow.h"
#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ordalis::BoxMessages boxes;
    ordalis::installMessages(&boxes);
    ordalis::MainWindow window;
    window.show();
    ordalis::centreOnScreen(&window);
    const int status = app.exec();
    ordalis::installMessages(nullptr);
    return status;
}
