// Every window from the keyboard: Tab walks its controls in reading order, each once; Ctrl+Return is
// OK and Escape is Cancel, and the buttons' hints name those keys.
#include "FindControl.h"
#include "TestWorkspace.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/NewConfigurationDialog.h"
#include "app/OpenConfigurationDialog.h"
#include "app/OptionsDialog.h"
#include "comm_settings/ui/CommSettingsWindow.h"
#include "common/Messages.h"
#include "common/ui/FlatButton.h"

#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// Where a control stands as the user reads the window: a control inside a scrolled area reads at
// the place of the area, and within it at its place in the area's whole content, however far the
// area is scrolled.
struct ReadingPlace
{
    QPoint outer;
    QPoint inner;
};

ReadingPlace readingPlace(const QWidget *control)
{
    for (const QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        if (const auto *area = qobject_cast<const QScrollArea *>(up)) {
            return {area->mapTo(control->window(), QPoint(0, 0)), control->mapTo(area->widget(), QPoint(0, 0))};
        }
    }
    return {control->mapTo(control->window(), QPoint(0, 0)), QPoint(0, 0)};
}

// Whether `after` reads after `before`: further down, or along the same row to the right.
bool readsAfter(const ReadingPlace &before, const ReadingPlace &after)
{
    constexpr int SameRow = 6;
    const auto follows = [](QPoint a, QPoint b) {
        return b.y() > a.y() + SameRow || (std::abs(b.y() - a.y()) <= SameRow && b.x() > a.x());
    };
    if (before.outer != after.outer) {
        return follows(before.outer, after.outer);
    }
    return follows(before.inner, after.inner);
}

QString nameOf(const QWidget *control)
{
    // The panel headers of the settings window share one name; their panel tells them apart.
    return control->objectName() == u"Header"_s ? control->parentWidget()->objectName() + u"/Header"_s
                                                : control->objectName();
}

// The controls Tab can reach: shown, enabled, taking the focus by Tab.
QList<QWidget *> reachable(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            w->focusProxy() == nullptr) {
            controls << w;
        }
    }
    return controls;
}

// A window of the session's, shown as its step shows it.
template <typename W> std::unique_ptr<QWidget> shownStep(Session &session)
{
    auto window = std::make_unique<W>(session);
    window->showStep();
    return window;
}

struct WindowCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(Session &)> open;
    const char *firstFocus;
};

const WindowCase kWindows[] = {
    {"New configuration", shownStep<NewConfigurationDialog>, "E_New_Proj"},
    {"Open configuration", shownStep<OpenConfigurationDialog>, "ListBox1"},
    {"Options", shownStep<OptionsDialog>, "qt_tabwidget_tabbar"},
    {"Communication settings", shownStep<CommSettingsWindow>, "E_EthConn_Device_Name"},
    {"About",
     [](Session &s) {
         auto w = std::make_unique<AboutDialog>(s.messages());
         w->showStep();
         return std::unique_ptr<QWidget>(std::move(w));
     },
     "Btn_OK"},
    {"Main window",
     [](Session &s) {
         auto w = std::make_unique<MainWindow>(s);
         w->show();
         return std::unique_ptr<QWidget>(std::move(w));
     },
     "Btn_Info"},
};

} // namespace

TEST(Keyboard, TabWalksEveryControlOnceInReadingOrder)
{
    for (const WindowCase &c : kWindows) {
        SCOPED_TRACE(c.name);
        test::TestWorkspace workspace;
        workspace.openProject(u"Plant"_s);
        const std::unique_ptr<QWidget> window = c.open(workspace.session());
        ASSERT_TRUE(window->isVisible());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget *first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(nameOf(first), QString::fromLatin1(c.firstFocus));

        QList<QWidget *> visited{first};
        QStringList names{nameOf(first)};
        for (int step = 0; step < 200; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (now == first) {
                break;
            }
            ASSERT_FALSE(visited.contains(now))
                << "twice: " << nameOf(now).toStdString() << " after " << names.join(u' ').toStdString();
            visited << now;
            names << nameOf(now);
        }
        EXPECT_EQ(QApplication::focusWidget(), first) << names.join(u' ').toStdString();

        // Each control once, none left out.
        for (QWidget *control : reachable(window.get())) {
            EXPECT_TRUE(visited.contains(control)) << "never reached: " << nameOf(control).toStdString();
        }
        // In reading order, down the window and left to right along a row; the one step back up is the
        // step from the last control to the first.
        QStringList backwards;
        for (qsizetype i = 0; i < visited.size(); ++i) {
            const qsizetype next = (i + 1) % visited.size();
            if (!readsAfter(readingPlace(visited[i]), readingPlace(visited[next]))) {
                backwards << names[i] + u" then "_s + names[next];
            }
        }
        EXPECT_EQ(backwards.size(), 1) << backwards.join(u", "_s).toStdString() << "\n"
                                       << names.join(u' ').toStdString();
    }
}

TEST(Keyboard, CtrlReturnIsOk_EscapeIsCancel_HintsNameTheKeys)
{
    const QString okKeys = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    const QString cancelKeys = QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText);
    for (const WindowCase &c : kWindows) {
        if (std::string_view(c.name) == "About" || std::string_view(c.name) == "Main window") {
            continue; // no OK and Cancel
        }
        SCOPED_TRACE(c.name);
        test::TestWorkspace workspace;
        workspace.openProject(u"Plant"_s);
        std::unique_ptr<QWidget> window = c.open(workspace.session());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto *ok = test::findControl<FlatButton>(window.get(), u"Btn_OK"_s);
        auto *cancel = test::findControl<FlatButton>(window.get(), u"Btn_Cancel"_s);
        ASSERT_TRUE(ok && cancel);
        EXPECT_TRUE(ok->shownToolTip().endsWith(u'(' + okKeys + u')')) << ok->shownToolTip().toStdString();
        EXPECT_TRUE(cancel->shownToolTip().endsWith(u'(' + cancelKeys + u')')) << cancel->shownToolTip().toStdString();

        QSignalSpy okClicked(ok, &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(okClicked.count(), 1);

        // Escape closes a window still open (OK may have closed it already).
        window = c.open(workspace.session());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}
