// One program start, ended as soon as its window is first painted, for timing whole processes
// (bench/startup.sh runs it under hyperfine):
//   startup_process main FOLDER   the configurator's main window on the program folder FOLDER
//   startup_process label         a window showing one label in the program's font, the reference
//   startup_process empty         an empty window
#include "app/MainWindow.h"
#include "base/Session.h"
#include "base/Startup.h"
#include "common/ui/BoxMessages.h"
#include "common/ui/FrameWindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <QWindow>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Ends the process as soon as the watched window is on screen: the first expose or update request
// of its native window that paints the widget (its children included, then the flush) is handled
// here, and the process exits right after it, before any work the window leaves for later.
class ExitAfterPaint : public QObject
{
public:
    explicit ExitAfterPaint(QWidget &widget) : m_widget(widget)
    {
        m_widget.installEventFilter(this);
        m_widget.winId(); // creates the native window to watch
        m_widget.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_widget) {
            m_painted = m_painted || event->type() == QEvent::Paint;
            return false;
        }
        if (m_handling || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)) {
            return false;
        }
        m_handling = true;
        QCoreApplication::sendEvent(watched, event);
        m_handling = false;
        if (m_painted) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        return true;
    }

private:
    QWidget &m_widget;
    bool m_painted = false;
    bool m_handling = false;
};

int showUntilPainted(QApplication &app, QWidget &window)
{
    const ExitAfterPaint exit(window);
    window.show();
    ordalis::centreOnScreen(&window);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (mode == u"main" && args.size() == 3) {
        ordalis::BoxMessages boxes;
        int status = 0;
        {
            ordalis::Session session(boxes);
            ordalis::Start_Workspace(session, args.at(2));
            ordalis::MainWindow window(session);
            status = showUntilPainted(app, window);
        }
        return status;
    }
    if (mode == u"label" || mode == u"empty") {
        QWidget window;
        window.setFixedSize(694, 440);
        if (mode == u"label") {
            ordalis::applyWindowLook(&window);
            auto *label = new QLabel(u"SW52Q07"_s, &window);
            label->move(16, 8);
        }
        return showUntilPainted(app, window);
    }
    std::fputs("Usage: startup_process main FOLDER | label | empty\n", stderr);
    return 2;
}
