#include "app/MainWindow.h"
#include "base/Session.h"
#include "base/Startup.h"
#include "common/ui/BoxMessages.h"
#include "common/ui/FrameWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ordalis::BoxMessages boxes;
    ordalis::installMessages(&boxes);
    int status = 0;
    {
        ordalis::Session session;
        ordalis::Start_Workspace(session, QCoreApplication::applicationDirPath());
        ordalis::MainWindow window(session);
        window.show();
        ordalis::centreOnScreen(&window);
        status = app.exec();
    }
    ordalis::installMessages(nullptr);
    return status;
}
