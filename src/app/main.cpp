/*
 * Starts the program: sets the application's names, version and icon, finds or prepares the data
 * folder, and opens the main window on a session bound to message boxes. The event loop runs
 * inside an inner block, so the window is destroyed before the session and both before the
 * QApplication they need.
 */
#include "app/MainWindow.h"
#include "base/ProductVersion.h"
#include "base/Session.h"
#include "base/Startup.h"
#include "common/ui/BoxMessages.h"
#include "common/ui/FrameWindow.h"
#include "update/UpdaterJob.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(ordalis::ApplicationName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(ordalis::OrganizationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ordalis::ReleaseVersion));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(ordalis::ApplicationName));
    QGuiApplication::setDesktopFileName(QStringLiteral("ordalis"));
    QIcon icon;
    // Each icon size is a separate picture in the resources, so the platform can pick the closest
    // one.
    for (const int size : {16, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/icons/ordalis-%1.png").arg(size), QSize(size, size));
    }
    QGuiApplication::setWindowIcon(icon);
    ordalis::BoxMessages boxes;
    int status = 0;
    {
        // Beside the program when its folder is writable, else in the user's data folder;
        // ORDALIS_WORKSPACE names another folder (make run keeps the data out of the build).
        const ordalis::DataLocation where =
            ordalis::Prepare_Data_Location(QCoreApplication::applicationDirPath(),
                                           qEnvironmentVariable("ORDALIS_WORKSPACE"), ordalis::updaterProgramName());
        ordalis::Session session(boxes);
        ordalis::Start_Workspace(session, where.root);
        ordalis::MainWindow window(session);
        window.show();
        // The window is centred after show(), once its frame has been created.
        ordalis::centreOnScreen(&window);
        status = app.exec();
    }
    return status;
}
