/*
 * Exercises the program's main window end to end through a fixture that builds a throwaway program
 * folder, optionally writes a settings file and configuration folders into it, and then starts a
 * session and the window the way the program's entry point does. Each test clicks real buttons and
 * types into real fields with QTest, then checks three things: the messages caught by a
 * MessageRecorder, the session's active configuration, and the files on disk. The order inside
 * each test matters. Files must be written before start() because the session reads them at
 * start-up, and a window must be reset before the next start() because it refers to the session
 * that start() replaces.
 */
#include "FindControl.h"
#include "base/Session.h"
#include "base/Startup.h"
#include "common/Paths.h"
#include "common/ui/FlatButton.h"
#include "common/ui/FrameWindow.h"
#include "base/Texts.h"
#include "base/LanguageFile.h"
#include "base/Maker.h"
#include "common/Messages.h"
#include "base/Settings.h"
#include "update/ui/UpdateWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "app/NewConfigurationDialog.h"
#include "app/OpenConfigurationDialog.h"
#include "app/MainWindow.h"
#include "comm_settings/ui/CommSettingsWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using ordalis::test::findControl;
using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
using ordalis::joinPath;
using ordalis::MessageKind;
using ordalis::MainWindow;

// Collects the addresses the program asks the system to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Addresses in the order they were opened; each open request appends one.
    QList<QUrl> urls;
    // Q_INVOKABLE lets QDesktopServices::setUrlHandler reach this method by its name "open".
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

namespace {

// A program folder in a temporary directory and the main window started in it.
class MainWindowTest : public ::testing::Test
{
protected:
    // Destroys the window while the session it refers to is still alive.
    void TearDown() override { m_window.reset(); }

    // Writes a file at a path relative to the temporary folder, creating any missing parent
    // folders first.
    void writeFile(const QString &relative, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failing ASSERT here only returns from this helper; the calling test goes on, so
        // callers must not rely on the file existing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A configuration is a folder under PROJECTS with a bin subfolder; no files are created in it.
    void makeConfiguration(const QString &name) { QDir(m_dir.path()).mkpath(u"PROJECTS/"_s + name + u"/bin"_s); }

    // The internet fragment, when given, is inserted just before the closing root tag, beside the
    // recorded project name.
    void writeSettings(const QString &project, const QByteArray &internet = QByteArray())
    {
        // An empty project name gives an empty projectname element, which the tests treat as no
        // configuration recorded.
        writeFile(u"Ordalis.xml"_s, "<Conf_Settings><lastproj><projectname>" + project.toUtf8() +
                                        "</projectname></lastproj>" + internet + "</Conf_Settings>");
    }

    // Starts the program in the folder as main() does: a new session, then the main window.
    MainWindow &start()
    {
        // The old window goes first because it holds a reference to the session that is replaced
        // on the next line.
        m_window.reset();
        // Every session made here reports into the same recorder, so messages from earlier starts
        // stay in it unless cleared.
        m_session = std::make_unique<ordalis::Session>(m_messages);
        // Start-up creates the MASTER, PROJECTS and LANGUAGE folders and reads the settings file
        // written beforehand.
        ordalis::Start_Workspace(*m_session, m_dir.path());
        m_window = std::make_unique<MainWindow>(*m_session);
        m_window->show();
        // EXPECT rather than ASSERT because a fatal assertion cannot return the reference this
        // function owes.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }

    void click(QWidget *window, const QString &name)
    {
        // The button must exist and be visible. A hidden button would swallow the click silently,
        // so the failure names the button.
        QPushButton *button = findControl<QPushButton>(window, name);
        ASSERT_TRUE(button && button->isVisible()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Dereferences the label without a check, so a wrong name crashes the test instead of failing
    // it.
    QString label(const QString &name) { return findControl<QLabel>(m_window.get(), name)->text(); }

    // The configuration labels as the user reads them.
    std::pair<QString, QString> confLabels() { return {label(u"L_Name_Conf"_s), label(u"L_Name_Conf_L2"_s)}; }
    // With no configuration active the two labels show texts 9 and 10; with one active they show
    // text 11 and the configuration's name.
    std::pair<QString, QString> inactiveLabels() { return {texts().text(9), texts().text(10)}; }
    std::pair<QString, QString> activeLabels(const QString &name) { return {texts().text(11), name}; }

    // Top-level windows other than the main window that are on screen.
    static int otherWindowsShown(QWidget *main)
    {
        // Counts visible top-level widgets, so a dialog that was closed does not count.
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            shown += (w != main && w->isVisible()) ? 1 : 0;
        }
        return shown;
    }

    QString projects() const { return m_dir.filePath(u"PROJECTS"_s); }

    ordalis::Session &session() { return *m_session; }
    const ordalis::Texts &texts() { return m_session->texts; }
    // Copies the settings, lets the caller change the copy, then puts the whole copy back through
    // setSettings.
    template <typename Change> void changeSettings(Change change)
    {
        ordalis::Settings settings = m_session->settings();
        change(settings);
        m_session->setSettings(settings);
    }

    // Declared before the session so it outlives every session that reports into it.
    ordalis::MessageRecorder m_messages;
    QTemporaryDir m_dir;
    std::unique_ptr<ordalis::Session> m_session;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, FirstStart_FoldersDefaultsAndLook)
{
    MainWindow &w = start();
    // The three folders are expected to exist even though nothing created them before start().
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        EXPECT_TRUE(QFileInfo(m_dir.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    }
    EXPECT_EQ(w.windowTitle(), u"Veltrix - Configurator SW52Q07 Modbus Master / LoRaWAN "_s);
    // Width and height equal to the minimum and maximum size mean the window cannot be resized.
    EXPECT_EQ(w.size(), QSize(694, 440));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(label(u"L_SW_Code"_s), u"SW52Q07"_s);
    EXPECT_EQ(label(u"L_SW_Desc"_s), u"Modbus Master / LoRaWAN - Converter"_s);
    EXPECT_EQ(confLabels(), inactiveLabels());
    // With the default settings the version-check timer is idle and the update link is hidden.
    EXPECT_FALSE(w.Timer_Update->isActive());
    EXPECT_FALSE(w.LL_Update->isVisible());
    // A first start must raise no message at all.
    EXPECT_TRUE(m_messages.entries.empty());
}

TEST_F(MainWindowTest, ControlsStandWhereTheyBelong)
{
    MainWindow &w = start();
    const struct
    {
        const char *name;
        QRect geometry; // an empty size: only the position counts
    } cases[] = {
        {"L_SW_Code", {16, 8, 0, 0}},
        {"L_SW_Desc", {16, 42, 0, 0}},
        {"LL_Update", {208, 19, 294, 0}},
        {"Btn_Info", {516, 8, 50, 50}},
        {"Btn_Opz", {574, 8, 50, 50}},
        {"Btn_Close", {632, 8, 50, 50}},
        {"L_Begin", {16, 84, 0, 0}},
        {"Shape_Conf", {80, 70, 348, 36}},
        {"L_Name_Conf", {87, 75, 0, 0}},
        {"L_Name_Conf_L2", {87, 88, 0, 0}},
        {"L_Step_1", {16, 128, 0, 0}},
        {"L_Step_5", {16, 304, 0, 0}},
        {"Btn_New", {80, 112, 170, 36}},
        {"Btn_Open", {258, 112, 170, 36}},
        {"Btn_Prm_Gen", {80, 156, 170, 36}},
        {"Btn_LoRaWAN_Access", {80, 200, 170, 36}},
        {"Btn_Modbus_Set_Access", {80, 244, 170, 36}},
        {"Btn_CreateBin", {80, 288, 170, 36}},
        {"Bevel_Line", {10, 339, 674, 1}},
    };
    // A zero width or height in the table means only the position is checked; for example,
    // LL_Update checks its width of 294 but not its height.
    for (const auto &c : cases) {
        const QWidget *widget = findControl<QWidget>(&w, QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), c.geometry.topLeft()) << c.name;
        if (c.geometry.width() > 0) {
            EXPECT_EQ(widget->width(), c.geometry.width()) << c.name;
        }
        if (c.geometry.height() > 0) {
            EXPECT_EQ(widget->height(), c.geometry.height()) << c.name;
        }
    }
    // Caption and tooltip text numbers for each button; a caption of -1 marks the icon-only
    // buttons, whose caption is not checked.
    const struct
    {
        const char *name;
        int caption;
        int hint;
    } buttons[] = {
        {"Btn_New", 15, 22},
        {"Btn_Open", 16, 23},
        {"Btn_Prm_Gen", 20, 24},
        {"Btn_LoRaWAN_Access", 21, 25},
        {"Btn_Modbus_Set_Access", 36, 37},
        {"Btn_CreateBin", 17, 26},
        {"Btn_Info", -1, 12},
        {"Btn_Opz", -1, 13},
        {"Btn_Close", -1, 14},
    };
    for (const auto &t : buttons) {
        const QPushButton *button = findControl<QPushButton>(&w, QString::fromLatin1(t.name));
        ASSERT_NE(button, nullptr);
        if (t.caption >= 0) {
            EXPECT_EQ(button->text(), texts().text(t.caption)) << t.name;
        }
        EXPECT_EQ(button->toolTip(), texts().text(t.hint)) << t.name;
    }
    // The maker's address stands at 565 unless it would stick out of the window.
    EXPECT_EQ(w.L_Veltrix->y(), 304);
    EXPECT_LE(w.L_Veltrix->x(), 565);
    // The right edge must stay within 10 pixels of the window's 694-pixel width.
    EXPECT_LE(w.L_Veltrix->geometry().right(), 694 - 10);
    EXPECT_EQ(label(u"L_Begin"_s), u"Begin"_s);
    EXPECT_EQ(label(u"L_Step_3"_s), u"Step 3"_s);
}

TEST_F(MainWindowTest, WithoutConfiguration_StepsAnswerText18AndOpenNothing)
{
    // Also a configuration recorded in the settings whose folder has been deleted since.
    for (const QString &recorded : {QString(), u"Deleted Plant"_s}) {
        writeSettings(recorded);
        MainWindow &w = start();
        EXPECT_EQ(confLabels(), inactiveLabels());
        for (const char *step : {"Btn_Prm_Gen", "Btn_LoRaWAN_Access", "Btn_Modbus_Set_Access", "Btn_CreateBin"}) {
            // Cleared before each click, so every step must raise exactly one error of its own.
            m_messages.clear();
            click(&w, QString::fromLatin1(step));
            ASSERT_EQ(m_messages.entries.size(), 1u) << step;
            EXPECT_EQ(m_messages.entries.front().kind, MessageKind::Error) << step;
            EXPECT_EQ(m_messages.last(), u"Error! Project not Valid"_s) << step;
            // A refused step opens no window.
            EXPECT_EQ(otherWindowsShown(&w), 0) << step;
        }
        // Information and Options need no configuration.
        m_messages.clear();
        click(&w, u"Btn_Info"_s);
        click(&w, u"Btn_Opz"_s);
        EXPECT_TRUE(m_messages.entries.empty());
        // The name is carried back into the settings unchanged.
        click(&w, u"Btn_Close"_s);
        EXPECT_FALSE(w.isVisible());
        // On close the recorded name is written back as read, including the name of a folder that
        // does not exist.
        EXPECT_EQ(ordalis::Read_Settings(session().settingsFile()).configurationName, recorded);
        // Destroyed here because the next pass calls writeSettings and start() again.
        m_window.reset();
    }
}

TEST_F(MainWindowTest, WithConfiguration_StepsOpenTheirWindows)
{
    makeConfiguration(u"Plant A"_s);
    writeSettings(u"Plant A"_s);
    MainWindow &w = start();
    EXPECT_EQ(confLabels(), activeLabels(u"Plant A"_s));
    const struct
    {
        const char *button;
        QWidget *window;
    } steps[] = {
        {"Btn_Prm_Gen", w.commSettingsWindow()},
        {"Btn_LoRaWAN_Access", w.loRaWANRulesWindow()},
        {"Btn_Modbus_Set_Access", w.modbusRequestsWindow()},
    };
    for (const auto &step : steps) {
        click(&w, QString::fromLatin1(step.button));
        EXPECT_TRUE(step.window->isVisible()) << step.button;
        // Each step window is a child window of the main window.
        EXPECT_EQ(step.window->parentWidget(), &w);
        step.window->close();
    }
    click(&w, u"Btn_CreateBin"_s);
    // With a valid configuration, step 4 must not raise text 18. The messages are printed on
    // failure because the update window may stay closed for another reason.
    EXPECT_FALSE(m_messages.texts().contains(texts().text(18)));
    EXPECT_TRUE(w.updateWindow()->isVisible()) << m_messages.texts().join(u'|').toStdString();
    w.updateWindow()->close();
}

// Step 4 with a rule that does not fit the payload: after the message the rules window opens on
// that rule's Num. Byte, and the update window stays closed.
TEST_F(MainWindowTest, PayloadFailure_OpensTheRulesWindowOnTheRuleThatDoesNotFit)
{
    makeConfiguration(u"Plant"_s);
    writeSettings(u"Plant"_s);
    // Payload size 51 with three uplink rules. Row 0 ends at byte 0+10=10, which fits. Row 2 ends
    // at 20+50=70, past 51. Row 1 asks for 99 bytes but is disabled.
    writeFile(u"PROJECTS/Plant/ParGen.xml"_s, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
    writeFile(u"PROJECTS/Plant/LoRaWAN_SetAccess.xml"_s,
              R"(<LoRaWAN_Set_Access><LoRaWAN_Uplink>)"
              R"(<row Enable="Y" StartByte="0" NumByte="10"/><row Enable="N" StartByte="0" NumByte="99"/>)"
              R"(<row Enable="Y" StartByte="20" NumByte="50"/></LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>)");
    MainWindow &w = start();
    click(&w, u"Btn_CreateBin"_s);
    // Exactly one message, text 30, and no other.
    EXPECT_EQ(m_messages.texts(), QStringList{texts().text(30)});
    EXPECT_FALSE(w.updateWindow()->isVisible());
    ordalis::LoRaWANRulesWindow *rules = w.loRaWANRulesWindow();
    ASSERT_TRUE(rules->isVisible());
    auto *grid = findControl<QAbstractItemView>(rules, u"ACG_LoRa_Uplink"_s);
    // Row 2 is the failing one, so the disabled row 1 is not reported despite its 99 bytes; the
    // cursor lands in that row's Num. Byte column.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, ordalis::LoRaWANRules::UpNumByte));
    EXPECT_EQ(rules->focusWidget(), grid);
    rules->close();
}

// The windows of the steps are created behind the main window one per turn of the event loop; a
// step clicked before its window exists gets it at once all the same.
TEST_F(MainWindowTest, StepWindows_CreatedOnePerTurn_AndAtOnceWhenClickedBefore)
{
    makeConfiguration(u"Plant A"_s);
    writeSettings(u"Plant A"_s);
    // Counts the direct children that are top-level windows, which is how step windows are
    // attached to the main window.
    const auto windowsMade = [](MainWindow &w) {
        qsizetype made = 0;
        for (const QWidget *child : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            made += child->isWindow() ? 1 : 0;
        }
        return made;
    };
    {
        // A separate session without the recorder, built by hand because start() would wait for
        // exposure and let the event loop run.
        auto session = std::make_unique<ordalis::Session>();
        ordalis::Start_Workspace(*session, m_dir.path());
        MainWindow w(*session);
        w.show();
        qsizetype made = 0;
        // Turns the event loop by hand, at most 200 times, stopping once every window exists.
        // Between two turns at most one new window may appear.
        for (int turn = 0; turn < 200 && !w.windowsCreated(); ++turn) {
            QCoreApplication::processEvents();
            const qsizetype now = windowsMade(w);
            EXPECT_LE(now - made, 1) << "turn " << turn;
            made = now;
        }
        EXPECT_TRUE(w.windowsCreated());
        // Eight windows in all are expected at the end.
        EXPECT_EQ(made, 8);
    }

    using Window = QWidget *(*)(MainWindow &);
    const struct
    {
        const char *button;
        Window window;
    } steps[] = {
        {"Btn_Prm_Gen", [](MainWindow &w) -> QWidget * { return w.commSettingsWindow(); }},
        {"Btn_LoRaWAN_Access", [](MainWindow &w) -> QWidget * { return w.loRaWANRulesWindow(); }},
        {"Btn_Modbus_Set_Access", [](MainWindow &w) -> QWidget * { return w.modbusRequestsWindow(); }},
        {"Btn_New", [](MainWindow &w) -> QWidget * { return w.newConfigurationDialog(); }},
        {"Btn_Open", [](MainWindow &w) -> QWidget * { return w.openConfigurationDialog(); }},
    };
    // A fresh main window for each step, so no window has been made ahead of the click.
    for (const auto &step : steps) {
        // Clicked as soon as the main window is on screen, before the event loop turns again.
        MainWindow &w = start();
        click(&w, QString::fromLatin1(step.button));
        QWidget *window = step.window(w);
        EXPECT_TRUE(window->isVisible()) << step.button;
        EXPECT_EQ(window->parentWidget(), &w) << step.button;
        // Clicking a step finishes the creation of all windows, not only the one asked for.
        EXPECT_TRUE(w.windowsCreated()) << step.button;
        window->close();
    }
}

TEST_F(MainWindowTest, NewConfiguration_CreatedAndShown)
{
    MainWindow &w = start();
    click(&w, u"Btn_New"_s);
    ordalis::NewConfigurationDialog *dialog = w.newConfigurationDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), u"Create New Configuration"_s);
    EXPECT_EQ(dialog->size(), QSize(331, 162));
    QLineEdit *name = findControl<QLineEdit>(dialog, u"E_New_Proj"_s);
    EXPECT_TRUE(name->text().isEmpty());
    QTest::keyClicks(name, u"Plant A"_s);
    click(dialog, u"Btn_OK"_s);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(m_messages.entries.empty());
    // The session's folder uses native separators, so the expected path is built the same way.
    const QString folder = joinPath(QDir::toNativeSeparators(projects()), u"Plant A"_s);
    EXPECT_TRUE(QFileInfo(joinPath(folder, u"bin"_s)).isDir());
    // Only the bin folder is created; no configuration file is written until a step saves one.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(session().configuration().folder, folder);
    // The file paths are derived from the folder as soon as the configuration is created.
    EXPECT_EQ(session().configuration().parGenFile, joinPath(folder, u"ParGen.xml"_s));
    EXPECT_EQ(confLabels(), activeLabels(u"Plant A"_s));

    // Shown again, the field starts empty.
    click(&w, u"Btn_New"_s);
    // The same field object is reused and cleared on each showing, so the dialog is not rebuilt.
    EXPECT_TRUE(name->text().isEmpty());
    click(dialog, u"Btn_Cancel"_s);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainWindowTest, NewConfiguration_EnterActsAsOk)
{
    MainWindow &w = start();
    click(&w, u"Btn_New"_s);
    QLineEdit *name = findControl<QLineEdit>(w.newConfigurationDialog(), u"E_New_Proj"_s);
    QTest::keyClicks(name, u"Plant B"_s);
    // Return in the name field accepts the dialog as Btn_OK would.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(w.newConfigurationDialog()->isVisible());
    EXPECT_TRUE(QFileInfo(projects() + u"/Plant B/bin"_s).isDir());
    EXPECT_EQ(confLabels(), activeLabels(u"Plant B"_s));
    EXPECT_TRUE(m_messages.entries.empty());
}

// A refused name, by the OK button or by Enter: one message, the dialog stays with the name.
struct RefusedName
{
    // Case name used in the generated test name.
    const char *name;
    // Text typed into the name field.
    QString typed;
    // Number of the text the single error message must show.
    int text;
};

// Parameterised on the refused name and on whether the dialog is confirmed with Enter (true) or
// the OK button (false).
class NewConfigurationRefused : public MainWindowTest, public ::testing::WithParamInterface<std::tuple<RefusedName, bool>>
{
};

TEST_P(NewConfigurationRefused, OneMessageAndNothingChanges)
{
    const auto &[c, byEnter] = GetParam();
    // An existing configuration and a plain file under PROJECTS give the Existing and
    // FileOfThatName cases something to collide with.
    makeConfiguration(u"Existing"_s);
    writeFile(u"PROJECTS/AFile"_s, "x");
    writeSettings(u"Existing"_s);
    MainWindow &w = start();
    // Listings taken before the attempt prove afterwards that nothing was created, inside PROJECTS
    // or beside it.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList projectsBefore = QDir(projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    click(&w, u"Btn_New"_s);
    QLineEdit *name = findControl<QLineEdit>(w.newConfigurationDialog(), u"E_New_Proj"_s);
    QTest::keyClicks(name, c.typed);
    if (byEnter) {
        // Key_Enter, the keypad key, as opposed to the Return key used in the earlier test.
        QTest::keyClick(name, Qt::Key_Enter);
    } else {
        click(w.newConfigurationDialog(), u"Btn_OK"_s);
    }

    ASSERT_EQ(m_messages.entries.size(), 1u);
    EXPECT_EQ(m_messages.entries.front().kind, MessageKind::Error);
    EXPECT_EQ(m_messages.last(), texts().text(c.text));
    EXPECT_TRUE(w.newConfigurationDialog()->isVisible());
    EXPECT_EQ(name->text(), c.typed);
    // The name is what to mend: the field has the focus, its text selected.
    EXPECT_EQ(w.newConfigurationDialog()->focusWidget(), name);
    EXPECT_EQ(name->selectedText(), c.typed);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), projectsBefore);
    EXPECT_EQ(session().configuration().name, u"Existing"_s);
    EXPECT_EQ(confLabels(), activeLabels(u"Existing"_s));

    click(w.newConfigurationDialog(), u"Btn_Cancel"_s);
    // Cancelling adds no second message and leaves the active configuration as it was.
    EXPECT_EQ(m_messages.entries.size(), 1u);
    EXPECT_EQ(confLabels(), activeLabels(u"Existing"_s));
}

// An empty name gives text 107, an existing configuration gives 106, and a clash with a file, a
// parent reference, an escape from PROJECTS or an absolute path each give 105.
const RefusedName refusedNames[] = {
    {"Empty", QString(), 107}, {"Existing", u"Existing"_s, 106},       {"FileOfThatName", u"AFile"_s, 105},
    {"Parent", u".."_s, 105},  {"LeadsOutside", u"../Escaped"_s, 105}, {"AbsolutePath", u"/tmp/Escaped"_s, 105},
};

// Six names times two ways give twelve tests, named for example Empty_Ok or Parent_Enter.
INSTANTIATE_TEST_SUITE_P(Names, NewConfigurationRefused,
                         ::testing::Combine(::testing::ValuesIn(refusedNames), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Enter" : "_Ok");
                         });

TEST_F(MainWindowTest, OpenConfiguration_PreselectsTheActiveOneWhateverItsCase)
{
    for (const QString &name : {u"Alpha"_s, u"beta"_s, u"Gamma"_s}) {
        makeConfiguration(name);
    }
    // A loose file under PROJECTS must not be listed; only folders are.
    writeFile(u"PROJECTS/Loose.xml"_s, "<x/>");
    writeSettings(u"beta"_s);
    MainWindow &w = start();
    // The active folder spelt otherwise than on disk, as a case-blind file system allows.
    session().setConfiguration(ordalis::Set_Files(u"beta"_s, joinPath(session().folders.projects, u"BETA"_s)));

    click(&w, u"Btn_Open"_s);
    ordalis::OpenConfigurationDialog *dialog = w.openConfigurationDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(377, 351));
    QListWidget *list = findControl<QListWidget>(dialog, u"ListBox1"_s);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
    }
    // Alpha, beta, Gamma is alphabetical order ignoring case; a case-sensitive sort would put
    // Gamma before beta.
    EXPECT_EQ(shown, (QStringList{u"Alpha"_s, u"beta"_s, u"Gamma"_s}));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), u"beta"_s);
    // The dialog's chosen name follows the preselected row before any click.
    EXPECT_EQ(dialog->Name_Conf, u"beta"_s);
    click(dialog, u"Btn_OK"_s);

    EXPECT_EQ(session().configuration().name, u"beta"_s);
    // After OK the folder takes the spelling found on disk, not the BETA spelling set above.
    EXPECT_EQ(session().configuration().folder, joinPath(session().folders.projects, u"beta"_s));
    EXPECT_EQ(confLabels(), activeLabels(u"beta"_s));
}

TEST_F(MainWindowTest, OpenConfiguration_NoneActive_FirstSelected_ClickChoosesAnother)
{
    for (const QString &name : {u"Alpha"_s, u"beta"_s, u"Gamma"_s}) {
        makeConfiguration(name);
    }
    MainWindow &w = start();
    click(&w, u"Btn_Open"_s);
    ordalis::OpenConfigurationDialog *dialog = w.openConfigurationDialog();
    QListWidget *list = findControl<QListWidget>(dialog, u"ListBox1"_s);
    // With nothing active, the first row is current and its name is chosen.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog->Name_Conf, u"Alpha"_s);

    const QRect third = list->visualItemRect(list->item(2));
    // Clicks the centre of the third row, which changes the chosen name to Gamma.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(dialog->Name_Conf, u"Gamma"_s);
    click(dialog, u"Btn_OK"_s);
    EXPECT_EQ(session().configuration().name, u"Gamma"_s);
    EXPECT_EQ(confLabels(), activeLabels(u"Gamma"_s));
    EXPECT_TRUE(session().configuration().loRaWANRulesFile.endsWith(u"Gamma"_s + QDir::separator() + u"LoRaWAN_SetAccess.xml"_s));
}

TEST_F(MainWindowTest, OpenConfiguration_EmptyListAndOk_LeavesNoConfigurationActive)
{
    makeConfiguration(u"Plant A"_s);
    writeSettings(u"Plant A"_s);
    MainWindow &w = start();
    // The active folder is deleted after start-up and replaced by a plain file, so the list is
    // built from disk each time the dialog opens and ends up empty.
    ASSERT_TRUE(QDir(projects() + u"/Plant A"_s).removeRecursively());
    writeFile(u"PROJECTS/NotAFolder"_s, "x");

    click(&w, u"Btn_Open"_s);
    EXPECT_EQ(findControl<QListWidget>(w.openConfigurationDialog(), u"ListBox1"_s)->count(), 0);
    // OK on an empty list clears the active configuration instead of keeping the deleted one.
    click(w.openConfigurationDialog(), u"Btn_OK"_s);

    EXPECT_FALSE(session().configuration().isActive());
    EXPECT_TRUE(session().configuration().name.isEmpty());
    EXPECT_EQ(confLabels(), inactiveLabels());
    click(&w, u"Btn_Prm_Gen"_s);
    // With nothing active, a step is refused again with text 18.
    EXPECT_EQ(m_messages.last(), texts().text(18));
}

TEST_F(MainWindowTest, CancelChangesNothing)
{
    makeConfiguration(u"Plant A"_s);
    makeConfiguration(u"Plant B"_s);
    writeSettings(u"Plant A"_s);
    MainWindow &w = start();
    // Folder captured before the dialogs run, to prove afterwards that cancelling left it alone.
    const QString dirProject = session().configuration().folder;

    click(&w, u"Btn_New"_s);
    QTest::keyClicks(findControl<QLineEdit>(w.newConfigurationDialog(), u"E_New_Proj"_s), u"Plant C"_s);
    click(w.newConfigurationDialog(), u"Btn_Cancel"_s);

    click(&w, u"Btn_Open"_s);
    QListWidget *list = findControl<QListWidget>(w.openConfigurationDialog(), u"ListBox1"_s);
    // A different row is clicked before Cancel, so a changed selection alone must not switch the
    // configuration.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    click(w.openConfigurationDialog(), u"Btn_Cancel"_s);

    EXPECT_FALSE(QFileInfo::exists(projects() + u"/Plant C"_s));
    EXPECT_EQ(session().configuration().folder, dirProject);
    EXPECT_EQ(session().configuration().name, u"Plant A"_s);
    EXPECT_EQ(confLabels(), activeLabels(u"Plant A"_s));
    EXPECT_EQ(otherWindowsShown(&w), 0);
}

TEST_F(MainWindowTest, Closing_WritesTheSettings)
{
    // Two passes: Btn_Close, then close() as if from the title bar. Both must write the settings.
    for (const bool byButton : {true, false}) {
        makeConfiguration(u"Plant A"_s);
        writeSettings(u"Plant A"_s);
        MainWindow &w = start();
        // Changed in the session only; it can reach the file only if closing writes it.
        changeSettings([&](ordalis::Settings &s) { s.lastIpAddress = u"10.0.0.9"_s; });
        if (byButton) {
            click(&w, u"Btn_Close"_s);
        } else {
            w.close(); // the title bar's close button
        }
        EXPECT_FALSE(w.isVisible());
        QFile file(m_dir.filePath(u"Ordalis.xml"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so element order and the defaults for the fields the test never
        // set are part of the rule.
        EXPECT_EQ(file.readAll(), "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                                  "<lastipadd><ipaddress>10.0.0.9</ipaddress></lastipadd>"
                                  "<lastlang><language>English</language></lastlang>"
                                  "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
                                  "<enable_jump_field_tables>0</enable_jump_field_tables>"
                                  "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
        EXPECT_TRUE(m_messages.entries.empty());
        m_window.reset();
    }
}

TEST_F(MainWindowTest, SettingsThatCannotBeWritten_ReportedOnceAndTheWindowCloses)
{
    MainWindow &w = start();
    // A folder standing where the settings file belongs makes the write fail.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"Ordalis.xml"_s));
    click(&w, u"Btn_Close"_s);
    EXPECT_FALSE(w.isVisible());
    // One GeneralError that names the file, and the window still closes.
    ASSERT_EQ(m_messages.entries.size(), 1u);
    EXPECT_EQ(m_messages.entries.front().kind, MessageKind::GeneralError);
    EXPECT_TRUE(m_messages.last().contains(u"Ordalis.xml"_s));
}

TEST_F(MainWindowTest, GarbageSettings_StartWithDefaults)
{
    // The length is given explicitly so QByteArray does not stop at the first zero byte.
    writeFile(u"Ordalis.xml"_s, QByteArray("\x00\x01\xFF\xFE<<<>>>\x80\x81", 12));
    MainWindow &w = start();
    EXPECT_EQ(confLabels(), inactiveLabels());
    // Unreadable settings fall back to the defaults without any message.
    EXPECT_EQ(session().settings().lastIpAddress, u"192.168.2.205"_s);
    EXPECT_TRUE(m_messages.entries.empty());
    click(&w, u"Btn_Close"_s);
    QFile file(m_dir.filePath(u"Ordalis.xml"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Closing replaces the unreadable file with well-formed settings that record no project.
    EXPECT_TRUE(file.readAll().startsWith("<Conf_Settings><lastproj><projectname/>"));
}

TEST_F(MainWindowTest, LanguageChange_NewTextsAndTheNameStays)
{
    makeConfiguration(u"Plant A"_s);
    writeSettings(u"Plant A"_s);
    // The language file sets texts 11, 15, 22 and 100 only. Every other text keeps its English
    // value.
    writeFile(u"LANGUAGE/Italiano.lng"_s, "[Italiano]\r\nSTR11 = \xB6"
                                          "Configurazione aperta : \xB6\r\n"
                                          "STR15 = Nuova configurazione\r\nSTR22 = Crea una nuova configurazione\r\n"
                                          "STR100 = Crea configurazione\r\n");
    MainWindow &w = start();
    (void)ordalis::Load_Language(session().texts, session().folders.language, u"Italiano"_s);
    // The announcement is what makes the open windows fetch their texts again.
    ordalis::announceLanguageChange();

    EXPECT_EQ(w.Btn_New->text(), u"Nuova configurazione"_s);
    EXPECT_EQ(w.Btn_New->toolTip(), u"Crea una nuova configurazione"_s);
    // Text 16 is absent from the file, so Btn_Open keeps its English caption.
    EXPECT_EQ(w.Btn_Open->text(), u"Open Configuration"_s);
    // The first line is translated while the second keeps the configuration name.
    EXPECT_EQ(confLabels(), std::make_pair(u"Configurazione aperta : "_s, u"Plant A"_s));
    // A window created in the background also follows the change.
    EXPECT_EQ(w.newConfigurationDialog()->windowTitle(), u"Crea configurazione"_s);
}

TEST_F(MainWindowTest, VersionCheckTimer_FollowsBothInternetOptions)
{
    const struct
    {
        const char *internet;
        const char *update;
        bool active;
    } cases[] = {{"1", "1", true}, {"1", "0", false}, {"0", "1", false}, {"true", "1", false}};
    for (const auto &c : cases) {
        writeSettings(QString(), QByteArray("<lastinternet><enable_internet>") + c.internet +
                                     "</enable_internet><enable_update>" + c.update +
                                     "</enable_update></lastinternet>");
        MainWindow &w = start();
        EXPECT_EQ(w.Timer_Update->isActive(), c.active) << c.internet << " " << c.update;
        // Turns both options to the opposite of the case's start, so each case tests a switch on
        // or off.
        changeSettings([&](ordalis::Settings &s) {
            s.internetEnabled = !c.active;
            s.updateCheckEnabled = !c.active;
        });
        // Called directly, as accepting the Options dialog would, so the timer follows the new
        // settings.
        w.Options_Accepted();
        EXPECT_EQ(w.Timer_Update->isActive(), !c.active) << c.internet << " " << c.update;
        // The settings file must still open for reading after the options are applied.
        EXPECT_EQ(QFile(m_dir.filePath(u"Ordalis.xml"_s)).open(QIODevice::ReadOnly), true);
        m_window.reset();
    }
}

TEST_F(MainWindowTest, Links_OpenTheirAddresses)
{
    UrlCatcher catcher;
    // Routes every https address the program opens to the catcher, so no browser starts.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    MainWindow &w = start();

    EXPECT_EQ(w.L_Veltrix->text(), u"www.veltrix.example"_s);
    // The maker's label opens its home page with the software code as a query.
    QTest::mouseClick(w.L_Veltrix, Qt::LeftButton);

    // Shows the update link with a download address; the link's text includes text 19.
    w.Show_Update_Link(u"https://www.veltrix.example/download/SW52Q07"_s);
    EXPECT_TRUE(w.LL_Update->isVisible());
    EXPECT_TRUE(w.LL_Update->text().contains(texts().text(19)));
    // Clicks 4 pixels from the left edge at mid-height so the click lands on the link's text.
    QTest::mouseClick(w.LL_Update, Qt::LeftButton, {}, QPoint(4, w.LL_Update->height() / 2));
    // Unset before the checks, so a failed ASSERT cannot leave the handler in place for later
    // tests.
    QDesktopServices::unsetUrlHandler(u"https"_s);

    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls.at(0), QUrl(u"https://www.veltrix.example/HOME/default.asp?frompg=SW52Q07"_s));
    EXPECT_EQ(catcher.urls.at(1), QUrl(u"https://www.veltrix.example/download/SW52Q07"_s));
}

} // namespace

#include "MainWindowTest.moc"

// A configuration name is shown as the characters it holds, inside its frame: markup stays text,
// a name longer than the frame ends in an ellipsis and the whole name is in the tooltip.
TEST_F(MainWindowTest, ConfigurationName_PlainTextInsideItsFrame)
{
    // Rich text that, if interpreted, would change the weight, colour and size of the label.
    const QString markup = u"<b>BIG <font color=red size=7>red"_s;
    // Six characters plus 120 wide letters: far wider than the 348-pixel frame.
    const QString longName = u"Plant "_s + QString(120, u'W');
    const struct
    {
        const char *way;
        QString name;
        bool elided;
    } cases[] = {
        {"Open", markup, false},
        {"New", markup + u" 2"_s, false},
        {"Open", longName, true},
        {"New", longName + u" 2"_s, true},
    };
    // One window serves all four cases, so configurations made in earlier cases stay in the list.
    MainWindow &w = start();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.way) + " " + c.name.toStdString());
        if (std::string_view(c.way) == "New") {
            click(&w, u"Btn_New"_s);
            QTest::keyClicks(findControl<QLineEdit>(w.newConfigurationDialog(), u"E_New_Proj"_s), c.name);
            click(w.newConfigurationDialog(), u"Btn_OK"_s);
        } else {
            // The folder is made after start-up, which works because the dialog lists PROJECTS
            // each time it opens.
            makeConfiguration(c.name);
            click(&w, u"Btn_Open"_s);
            QListWidget *list = findControl<QListWidget>(w.openConfigurationDialog(), u"ListBox1"_s);
            // An exact match, because earlier cases leave names in the list that share this one's
            // beginning.
            const QList<QListWidgetItem *> found = list->findItems(c.name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
            click(w.openConfigurationDialog(), u"Btn_OK"_s);
        }
        ASSERT_TRUE(m_messages.entries.empty()) << m_messages.last().toStdString();
        ASSERT_EQ(session().configuration().name, c.name);

        QLabel *name = findControl<QLabel>(&w, u"L_Name_Conf_L2"_s);
        // Plain text format on both labels keeps a name's markup as literal characters.
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_EQ(findControl<QLabel>(&w, u"L_Name_Conf"_s)->textFormat(), Qt::PlainText);
        const QRect frame = findControl<QFrame>(&w, u"Shape_Conf"_s)->geometry();
        // The name label never reaches past the right edge of its frame.
        EXPECT_LE(name->geometry().right(), frame.right());
        if (c.elided) {
            // An elided name ends in the ellipsis character, and what comes before it is a prefix
            // of the full name.
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
            EXPECT_TRUE(c.name.startsWith(name->text().chopped(1)));
            // The tooltip carries the full name only when the shown text is cut; otherwise it
            // stays empty.
            EXPECT_EQ(name->toolTip(), c.name);
        } else {
            EXPECT_EQ(name->text(), c.name);
            EXPECT_TRUE(name->toolTip().isEmpty());
            // As markup the text would be drawn in a 7-size font: the label keeps the height of a line.
            EXPECT_LE(name->sizeHint().height(), name->fontMetrics().height() + 2);
        }
    }
}

// A translated caption longer than its button ends in an ellipsis; the tooltip then gives it whole.
TEST_F(MainWindowTest, LongCaption_ElidedWithTheWholeOfItInTheTooltip)
{
    MainWindow &w = start();
    // Btn_New must be the program's FlatButton type, which reports whether its caption fits.
    auto *button = qobject_cast<ordalis::FlatButton *>(w.Btn_New);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->captionFits());
    // With the English caption the tooltip is the hint (text 22) alone.
    EXPECT_EQ(button->shownToolTip(), texts().text(22));

    const QString caption = u"Neue Konfiguration <b>anlegen</b> und sofort öffnen"_s;
    // Text 15 is Btn_New's caption and text 1 is read here as the label of step 1; both are too
    // long for their controls.
    session().texts.set(15, caption);
    session().texts.set(1, u"Schritt Nummer eins"_s);
    ordalis::announceLanguageChange();
    EXPECT_FALSE(button->captionFits());
    EXPECT_EQ(button->shownToolTip(),
              Qt::convertFromPlainText(caption + u'\n' + texts().text(22), Qt::WhiteSpaceNormal));
    QLabel *step = findControl<QLabel>(&w, u"L_Step_1"_s);
    EXPECT_TRUE(step->text().endsWith(QChar(0x2026)));
    // The elided step label ends before the button it stands beside, and its tooltip is no longer
    // empty.
    EXPECT_LE(step->geometry().right(), w.Btn_New->x());
    EXPECT_FALSE(step->toolTip().isEmpty());
}
