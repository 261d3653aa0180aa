#include "update/ui/UpdateWindow.h"

#include "common/Paths.h"
#include "image/Compile.h"
#include "EchoFakes.h"
#include "base/Texts.h"
#include "common/Messages.h"
#include "common/ui/FlatButton.h"
#include "FindControl.h"
#include "TestWorkspace.h"
#include "ToolRunner.h"
#include "update/UpdaterJob.h"
#include "common/Xml.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

// The built-in English text of entry `number`.
QString englishText(int number)
{
    // Built once for the whole run, so the case tables built before any fixture exists can name
    // their expected words.
    static const Texts texts;
    return texts.text(number);
}

// Put into echo.thereafter, so that the device answers the test.
constexpr int Reply = 17;

#ifndef Q_OS_WIN
// Puts a small updater script into the program folder; it notes that it ran and with how many arguments.
void writeFakeUpdater(const TestWorkspace &ws, const QByteArray &body = "exit 0\n")
{
    // Named and placed where the window looks for the updater, in the program folder.
    const QString path = QDir(ws.dir()).filePath(updaterProgramName());
    // $# is the argument count; the updater-ran file proves that the script ran and records that
    // count.
    ws.writeFile(path,
                 "#!/bin/sh\necho $# > '" + QDir(ws.dir()).filePath(u"updater-ran"_s).toLocal8Bit() + "'\n" + body);
    // Only the owner may read, write and run the script; the execute bit lets the window start it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
#endif

// "%d" of a text replaced by `number`.
QString textWith(int textNumber, int number)
{
    // The copy is needed because replace changes the string in place; every %d is replaced, not
    // only the first.
    return QString(englishText(textNumber)).replace(u"%d"_s, QString::number(number));
}

// Counts the Operation children of Operations in the job file; the result is -1 when the file
// cannot be loaded.
int operationsInJob(const TestWorkspace &ws)
{
    pugi::xml_document doc;
    if (!xml::load(doc, QDir(ws.dir()).filePath(u"Divorovu_Rozara.xml"_s))) {
        return -1;
    }
    const auto operations = xml::root(doc).child("Operations").children("Operation");
    return static_cast<int>(std::distance(operations.begin(), operations.end()));
}

class BootWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ws.openProject(u"Plant"_s);
        ws.changeSettings([&](Settings &s) { s.lastIpAddress = u"127.0.0.1"_s; });
        boot = std::make_unique<UpdateWindow>(ws.session());
        boot->setEchoServices(&echo, &resolver, clock.function());
        boot->setUpdaterTimeLimit(60000);
    }

    // Destroys the window while the workspace and the fakes it points to still exist; a window
    // that a test already reset is left alone by reset.
    void TearDown() override { boot.reset(); }

    template <typename T> T *child(const QString &name) const
    {
        return findControl<T>(boot.get(), name);
    }

    // Writes the fields with setText, so the key handling that moves focus on a dot is bypassed.
    void setFields(const QString &a, const QString &b, const QString &c, const QString &d) const
    {
        child<QLineEdit>(u"E_IP1"_s)->setText(a);
        child<QLineEdit>(u"E_IP2"_s)->setText(b);
        child<QLineEdit>(u"E_IP3"_s)->setText(c);
        child<QLineEdit>(u"E_IP4"_s)->setText(d);
    }

    [[nodiscard]] QStringList fields() const
    {
        return {child<QLineEdit>(u"E_IP1"_s)->text(), child<QLineEdit>(u"E_IP2"_s)->text(),
                child<QLineEdit>(u"E_IP3"_s)->text(), child<QLineEdit>(u"E_IP4"_s)->text()};
    }

    // Clicks the update button and lets events run until the run it starts has ended (the bound
    // is far beyond any run here; it only keeps a broken run from hanging the suite).
    void clickUpdate() const
    {
        QTest::mouseClick(child<QPushButton>(u"Btn_Update"_s), Qt::LeftButton);
        const QDeadlineTimer bound(120000);
        while (boot->busy() && !bound.hasExpired()) {
            QTest::qWait(5);
        }
        // Reported rather than asserted, so the checks after it still run and show the state the
        // window was left in.
        EXPECT_FALSE(boot->busy()) << "the run did not end";
    }

    // The same file that operationsInJob reads, in the program folder.
    [[nodiscard]] QString jobPath() const { return QDir(ws.dir()).filePath(u"Divorovu_Rozara.xml"_s); }

    TestWorkspace ws;
    MessageRecorder &recorder = ws.recorder();
    FakeClock clock;
    ScriptedEcho echo{clock};
    FakeResolver resolver;
    std::unique_ptr<UpdateWindow> boot;
};

// Expected top-left corner of a control in window coordinates and, when non-zero, its size.
struct Placement
{
    const char *name;
    int x;
    int y;
    int width; // 0: not fixed
    int height;
};

TEST_F(BootWindow, ControlsSitWhereTheLayoutPutsThem)
{
    boot->showStep();
    // The window is 449 by 230; the four panels below stack at y 0, 69, 118 and 190, so their
    // heights of 69, 49, 72 and 40 add up to 230.
    EXPECT_EQ(boot->size(), QSize(449, 230));
    const Placement placements[] = {
        {"P_Title", 0, 0, 449, 69},
        {"L_SW_Code", 16, 8, 0, 0},
        {"L_SW_Desc", 16, 42, 0, 0},
        {"P_IP_Address", 0, 69, 449, 49},
        {"L_IP_Address", 16, 73, 0, 0},
        {"E_IP1", 35, 92, 41, 0},
        {"E_IP2", 91, 92, 41, 0},
        {"E_IP3", 147, 92, 41, 0},
        {"E_IP4", 203, 92, 41, 0},
        {"P_Options", 0, 118, 449, 72},
        {"L_Update_Option", 16, 122, 0, 0},
        {"CB_Update_Options", 35, 141, 382, 0},
        {"CB_Update_Option_Read_Back", 16, 168, 0, 0},
        {"P_Buttons", 0, 190, 449, 40},
        {"Btn_Cancel", 16, 196, 110, 28},
        {"Btn_Update", 132, 196, 228, 28},
    };
    for (const Placement &p : placements) {
        const QWidget *widget = child<QWidget>(QString::fromLatin1(p.name));
        ASSERT_NE(widget, nullptr);
        // mapTo gives the position relative to the window whatever panel holds the control, so
        // nested controls are measured alike.
        const QPoint at = widget->mapTo(boot.get(), QPoint(0, 0));
        EXPECT_EQ(at, QPoint(p.x, p.y)) << p.name;
        if (p.width) {
            EXPECT_EQ(widget->width(), p.width) << p.name;
        }
        if (p.height) {
            EXPECT_EQ(widget->height(), p.height) << p.name;
        }
    }
    // The keyboard goes through the address, the options, then the buttons.
    const char *order[] = {
        "E_IP1",      "E_IP2",     "E_IP3", "E_IP4", "CB_Update_Options", "CB_Update_Option_Read_Back",
        "Btn_Cancel", "Btn_Update"};
    // Stops at the second-last name, comparing each name with the one after it.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *next = child<QWidget>(QString::fromLatin1(order[i]))->nextInFocusChain();
        // Skips chain entries that Tab does not stop at, such as labels or hidden widgets, to find
        // where Tab really goes.
        while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next->objectName(), QString::fromLatin1(order[i + 1])) << order[i];
    }
}

// Text numbers expected in a control's text property and in its tooltip.
struct TextCase
{
    const char *name;
    int text;    // 0: none
    int toolTip; // 0: none
};

TEST_F(BootWindow, TextsAreAppliedAtEveryShowing)
{
    const TextCase cases[] = {
        {"L_IP_Address", 1006, 0},
        {"E_IP1", 0, 1021},
        {"E_IP2", 0, 1022},
        {"E_IP3", 0, 1023},
        {"E_IP4", 0, 1024},
        {"L_Update_Option", 1014, 0},
        {"CB_Update_Options", 0, 1032},
        {"CB_Update_Option_Read_Back", 1018, 1033},
        {"Btn_Cancel", 1019, 1034},
        {"Btn_Update", 1050, 1035}, // the caption of option 0, the one chosen
    };
    // The second round comes after every number used has new wording, so the window must read its
    // texts at each showing, not only once.
    for (int round = 0; round < 2; ++round) {
        boot->showStep();
        EXPECT_EQ(boot->windowTitle(), ws.texts().text(1002));
        EXPECT_EQ(boot->L_SW_Desc->text(), ws.texts().text(1003));
        EXPECT_EQ(boot->L_SW_Code->text(), u"SW52Q07"_s);
        for (const TextCase &c : cases) {
            const QWidget *widget = child<QWidget>(QString::fromLatin1(c.name));
            if (c.text) {
                // Reading the text property covers labels, check boxes and buttons with one call.
                EXPECT_EQ(widget->property("text").toString(), ws.texts().text(c.text)) << c.name;
            }
            if (c.toolTip) {
                EXPECT_EQ(widget->toolTip(), ws.texts().text(c.toolTip)) << c.name;
            }
        }
        const auto *options = child<QComboBox>(u"CB_Update_Options"_s);
        ASSERT_EQ(options->count(), 3);
        EXPECT_EQ(options->itemText(0), ws.texts().text(1015));
        EXPECT_EQ(options->itemText(1), ws.texts().text(1016));
        EXPECT_EQ(options->itemText(2), ws.texts().text(1017));
        boot->hide();
        // Another language between two showings.
        for (int n : {1002, 1003, 1006, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021,
                      1022, 1023, 1024, 1032, 1033, 1034, 1035, 1050, 1051, 1052}) {
            // Each number gets its own wording, so a text left over from the first round would not
            // match.
            ws.session().texts.set(n, u"Testo %1"_s.arg(n));
        }
    }
}

// A remembered address and the four field texts expected after showing.
struct AddressCase
{
    const char *name;
    QString lastAddress;
    QStringList fields;
};

class BootAddressCases : public BootWindow, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(BootAddressCases, FormShowFillsTheFieldsFromTheLastAddress)
{
    const AddressCase &c = GetParam();
    // The fields start at 9, 8, 7 and 6, so a refused address shows up as these values left
    // unchanged.
    setFields(u"9"_s, u"8"_s, u"7"_s, u"6"_s);
    ws.changeSettings([&](Settings &s) { s.lastIpAddress = c.lastAddress; });
    boot->showStep();
    EXPECT_EQ(fields(), c.fields);
}

// Blanks around each part are trimmed; a last part of 256, only three parts or an empty address
// leave the fields as they were.
INSTANTIATE_TEST_SUITE_P(
    Table, BootAddressCases,
    ::testing::Values(AddressCase{"DefaultAddress", u"192.168.2.205"_s, {u"192"_s, u"168"_s, u"2"_s, u"205"_s}},
                      AddressCase{"BlanksTrimmed", u" 10 .0. 0.1 "_s, {u"10"_s, u"0"_s, u"0"_s, u"1"_s}},
                      AddressCase{"LastPart256_Unchanged", u"192.168.2.256"_s, {u"9"_s, u"8"_s, u"7"_s, u"6"_s}},
                      AddressCase{"ThreeParts_Unchanged", u"192.168.2"_s, {u"9"_s, u"8"_s, u"7"_s, u"6"_s}},
                      AddressCase{"Empty_Unchanged", QString(), {u"9"_s, u"8"_s, u"7"_s, u"6"_s}}),
    [](const ::testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

TEST_F(BootWindow, FormShowRestoresTheOptionsAndFocusesTheFirstField)
{
    ws.changeSettings([](Settings &s) {
        s.updateOption = 2;
        s.readBack = false;
    });
    boot->showStep();
    EXPECT_EQ(child<QComboBox>(u"CB_Update_Options"_s)->currentIndex(), 2);
    EXPECT_FALSE(child<QCheckBox>(u"CB_Update_Option_Read_Back"_s)->isChecked());
    EXPECT_EQ(boot->focusWidget(), child<QWidget>(u"E_IP1"_s));

    // Focus and option are changed by hand before hiding, so the second showing must take them
    // from the settings again.
    child<QLineEdit>(u"E_IP3"_s)->setFocus();
    child<QComboBox>(u"CB_Update_Options"_s)->setCurrentIndex(0);
    boot->hide();
    ws.changeSettings([](Settings &s) {
        s.updateOption = 1;
        s.readBack = true;
    });
    boot->showStep();
    EXPECT_EQ(child<QComboBox>(u"CB_Update_Options"_s)->currentIndex(), 1);
    EXPECT_TRUE(child<QCheckBox>(u"CB_Update_Option_Read_Back"_s)->isChecked());
    EXPECT_EQ(boot->focusWidget(), child<QWidget>(u"E_IP1"_s));
}

TEST_F(BootWindow, DotMovesToTheNextFieldAndIsNeverTyped)
{
    boot->showStep();
    setFields(u"1"_s, u"2"_s, u"3"_s, u"4"_s);
    // A dot in the last field keeps focus there.
    const char *moves[][2] = {{"E_IP1", "E_IP2"}, {"E_IP2", "E_IP3"}, {"E_IP3", "E_IP4"}, {"E_IP4", "E_IP4"}};
    for (const auto &move : moves) {
        auto *from = child<QLineEdit>(QString::fromLatin1(move[0]));
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Period, Qt::NoModifier);
        EXPECT_EQ(boot->focusWidget(), child<QWidget>(QString::fromLatin1(move[1]))) << move[0];
    }
    // No dot was inserted in any field.
    EXPECT_EQ(fields(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));

    // Everything else is typed as usual, letters included.
    auto *first = child<QLineEdit>(u"E_IP1"_s);
    first->setFocus();
    // end(false) puts the cursor after the 1 without selecting, so the typed text is appended.
    first->end(false);
    QTest::keyClicks(first, u"0ab"_s);
    // The field accepts letters while typing; they are refused only when the update reads the
    // address.
    EXPECT_EQ(first->text(), u"10ab"_s);
}

#ifndef Q_OS_WIN
TEST_F(BootWindow, AnsweredTestStoresTheChoicesWritesTheJobAndRunsTheUpdater)
{
    writeFakeUpdater(ws);
    echo.thereafter = Reply;
    boot->showStep();
    setFields(u"127"_s, u"0"_s, u"0"_s, u"1"_s);
    child<QComboBox>(u"CB_Update_Options"_s)->setCurrentIndex(2);
    child<QCheckBox>(u"CB_Update_Option_Read_Back"_s)->setChecked(false);
    clickUpdate();

    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    // A successful test sends two requests, and the first recorded data is the address text.
    EXPECT_EQ(echo.targets.size(), 2u);
    EXPECT_EQ(echo.data[0], QByteArray("127.0.0.1"));
    EXPECT_EQ(boot->ping_res(), 1);
    // The choices are stored only once the device has answered.
    const Settings &s = ws.session().settings();
    EXPECT_EQ(s.lastIpAddress, u"127.0.0.1"_s);
    EXPECT_EQ(s.updateOption, 2);
    EXPECT_FALSE(s.readBack);
    // Option 2 gives a job of two operations; option 0 gives three, as MissingUpdater shows.
    EXPECT_EQ(operationsInJob(ws), 2);
    // The updater is started with no arguments.
    EXPECT_EQ(TestWorkspace::readFile(QDir(ws.dir()).filePath(u"updater-ran"_s)).trimmed(), QByteArray("0"));
    EXPECT_TRUE(boot->isVisible()) << "the window stays open after the update";
    EXPECT_TRUE(child<QPushButton>(u"Btn_Update"_s)->isEnabled());

    // Reopened, the window shows the stored choices.
    child<QComboBox>(u"CB_Update_Options"_s)->setCurrentIndex(0);
    child<QCheckBox>(u"CB_Update_Option_Read_Back"_s)->setChecked(true);
    boot->hide();
    boot->showStep();
    EXPECT_EQ(child<QComboBox>(u"CB_Update_Options"_s)->currentIndex(), 2);
    EXPECT_FALSE(child<QCheckBox>(u"CB_Update_Option_Read_Back"_s)->isChecked());
}
#endif

// reply sets the echo answer, and none means silence; failFrom and failure go to the scripted echo
// unchanged, as -1 with None or 0 with an error.
struct FailedTestCase
{
    const char *name;
    QStringList fields;
    std::optional<int> reply;
    int failFrom;
    EchoError failure;
    MessageKind kind;
    QList<int> texts; // joined by a line break into one message
    const char *focused; // the field focused and selected after the message; empty: none
};

class BootFailedTest : public BootWindow, public ::testing::WithParamInterface<FailedTestCase>
{
};

TEST_P(BootFailedTest, ReportsAndStoresNothing)
{
    const FailedTestCase &c = GetParam();
    echo.thereafter = c.reply;
    echo.failFrom = c.failFrom;
    echo.failure = c.failure;
    // A remembered address unlike any case's fields, so storing the typed one would show.
    ws.changeSettings([](Settings &s) { s.lastIpAddress = u"10.0.0.7"_s; });
    boot->showStep();
    setFields(c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
    // Option 1 is chosen, but because the test fails, the stored option must stay 0.
    child<QComboBox>(u"CB_Update_Options"_s)->setCurrentIndex(1);
    clickUpdate();

    QStringList expected;
    for (int n : c.texts) {
        expected << ws.texts().text(n);
    }
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, c.kind);
    EXPECT_EQ(recorder.entries[0].text, expected.join(u'\n'));
    EXPECT_EQ(ws.session().settings().lastIpAddress, u"10.0.0.7"_s);
    EXPECT_EQ(ws.session().settings().updateOption, 0);
    EXPECT_FALSE(QFileInfo::exists(jobPath()));
    EXPECT_TRUE(boot->isVisible());
    EXPECT_TRUE(child<QPushButton>(u"Btn_Update"_s)->isEnabled());
    // focused always points to a string in these cases; an empty one skips the focus check.
    if (*c.focused) {
        auto *field = child<QLineEdit>(QString::fromLatin1(c.focused));
        EXPECT_EQ(boot->focusWidget(), field);
        // The whole text is selected, so the next keys replace it.
        EXPECT_EQ(field->selectedText(), field->text());
    }
}

// No answer is a warning. An unresolvable address, a failed send or missing permission is an
// error. Missing permission adds text 1039 on a second line and focuses no field. The field
// focused is the one that holds the bad part: E_IP3 for 300.
INSTANTIATE_TEST_SUITE_P(Table, BootFailedTest,
                         ::testing::Values(FailedTestCase{"NoAnswer",
                                                          {u"127"_s, u"0"_s, u"0"_s, u"1"_s},
                                                          std::nullopt,
                                                          -1,
                                                          EchoError::None,
                                                          MessageKind::Warning,
                                                          {1036},
                                                          "E_IP1"},
                                           FailedTestCase{"Letters_Unresolvable",
                                                          {u"abc"_s, u"0"_s, u"0"_s, u"1"_s},
                                                          Reply,
                                                          -1,
                                                          EchoError::None,
                                                          MessageKind::Error,
                                                          {1037},
                                                          "E_IP1"},
                                           FailedTestCase{"OctetAbove255_Unresolvable",
                                                          {u"127"_s, u"0"_s, u"300"_s, u"1"_s},
                                                          Reply,
                                                          -1,
                                                          EchoError::None,
                                                          MessageKind::Error,
                                                          {1037},
                                                          "E_IP3"},
                                           FailedTestCase{"CannotSend",
                                                          {u"127"_s, u"0"_s, u"0"_s, u"1"_s},
                                                          Reply,
                                                          0,
                                                          EchoError::CannotSend,
                                                          MessageKind::Error,
                                                          {1037},
                                                          "E_IP1"},
                                           FailedTestCase{"NoPermission",
                                                          {u"127"_s, u"0"_s, u"0"_s, u"1"_s},
                                                          Reply,
                                                          0,
                                                          EchoError::NoPermission,
                                                          MessageKind::Error,
                                                          {1037, 1039},
                                                          ""}),
                         [](const ::testing::TestParamInfo<FailedTestCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(BootWindow, MissingUpdaterIsReportedAfterTheJobIsWritten)
{
    echo.thereafter = Reply;
    boot->showStep();
    // No updater was written into the program folder, so starting it fails.
    clickUpdate();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.entries[0].text, ws.texts().text(1038));
    // The job was still written, with the three operations of option 0, before the updater was
    // looked for.
    EXPECT_EQ(operationsInJob(ws), 3);
    EXPECT_TRUE(boot->isVisible());
}

TEST_F(BootWindow, UpdateButtonIsBlockedWhileTheTestRuns)
{
    echo.thereafter = Reply;
    bool sawEnabled = false;
    bool sawIdle = false;
    // Called while the echo test waits for an answer, inside the first run's event processing.
    echo.onWait = [&] {
        auto *button = child<QPushButton>(u"Btn_Update"_s);
        sawEnabled |= button->isEnabled();
        sawIdle |= !boot->busy();
        QTest::mouseClick(button, Qt::LeftButton); // a second test must not start inside the first
    };
    boot->showStep();
    clickUpdate();
    EXPECT_FALSE(sawEnabled);
    EXPECT_FALSE(sawIdle);
    // Still two requests: the second click started no second test.
    EXPECT_EQ(echo.targets.size(), 2u);
    // The button is enabled again once the run has ended.
    EXPECT_TRUE(child<QPushButton>(u"Btn_Update"_s)->isEnabled());
}

TEST_F(BootWindow, CancelDuringTheTestStopsIt)
{
    // No answer, so the test keeps waiting and onWait can press Cancel.
    echo.thereafter = std::nullopt;
    bool cancelled = false;
    echo.onWait = [&] {
        // Cancel is pressed once; later waits only let the test end.
        if (!cancelled) {
            cancelled = true;
            QTest::mouseClick(child<QPushButton>(u"Btn_Cancel"_s), Qt::LeftButton);
        }
    };
    boot->showStep();
    clickUpdate();
    EXPECT_TRUE(cancelled);
    // Cancel closes the window without a message, after one request, with no job written and the
    // option not stored.
    EXPECT_FALSE(boot->isVisible());
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_EQ(echo.targets.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(jobPath()));
    EXPECT_EQ(ws.session().settings().updateOption, 0);
}

#ifndef Q_OS_WIN
TEST_F(BootWindow, ProgressCountsTheSecondsWhileTheUpdaterRuns)
{
    // The script polls for this file and ends once it exists.
    const QString stop = QDir(ws.dir()).filePath(u"stop"_s);
    // It gives up by itself after half a minute, so that a failing test leaves nothing running.
    writeFakeUpdater(ws, "i=0; while [ ! -e '" + stop.toLocal8Bit() +
                             "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n");
    echo.thereafter = Reply;
    boot->showStep();
    QString progressText;
    bool progressModal = false;
    // Looks for the progress window whenever events are handled; once it shows, lets the updater end.
    QTimer watcher;
    // An interval of 0 fires whenever events are processed, including inside the window's wait for
    // the updater.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"F_Updater_Progress" && widget->isVisible()) {
                progressModal = widget->isModal();
                if (auto *label = widget->findChild<QLabel *>(u"L_Updater_Progress"_s)) {
                    progressText = label->text();
                }
                // Creating the stop file lets the script leave its loop, so the run can finish.
                QFile(stop).open(QIODevice::WriteOnly);
                watcher.stop();
            }
        }
    });
    watcher.start(0);
    clickUpdate();
    EXPECT_TRUE(progressModal);
    // Only the start and end of the text are checked; the number of seconds depends on timing.
    EXPECT_TRUE(progressText.startsWith(u"Updater running... "_s)) << progressText.toStdString();
    EXPECT_TRUE(progressText.endsWith(u" s"_s)) << progressText.toStdString();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    // No progress window may be left showing once the run has ended.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->objectName() == u"F_Updater_Progress" && widget->isVisible());
    }
}

// The window goes while the updater runs: the wait ends with it, and the updater is not stopped.
TEST_F(BootWindow, WindowClosedWhileTheUpdaterRunsLeavesItRunning)
{
    const QString go = QDir(ws.dir()).filePath(u"go"_s);
    const QString ended = QDir(ws.dir()).filePath(u"updater-ended"_s);
    // It gives up by itself after half a minute, so that a failing test leaves nothing running.
    writeFakeUpdater(ws, "i=0; while [ ! -e '" + go.toLocal8Bit() +
                             "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\ntouch '" + ended.toLocal8Bit() +
                             "'\n");
    echo.thereafter = Reply;
    boot->showStep();
    bool closed = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"F_Updater_Progress" && widget->isVisible()) {
                watcher.stop();
                // Destroys the update window from inside its own wait, then lets the script carry
                // on.
                boot.reset();
                closed = true;
                QFile(go).open(QIODevice::WriteOnly);
                // Stops scanning the list, which may hold widgets the reset just deleted.
                return;
            }
        }
    });
    watcher.start(0);
    // Not through clickUpdate, which polls boot, and boot is gone before the run could be awaited.
    QTest::mouseClick(child<QPushButton>(u"Btn_Update"_s), Qt::LeftButton);
    const QDeadlineTimer bound(60000);
    // Waits instead for the marker the script writes as it ends, up to 60 s.
    while (!QFileInfo::exists(ended) && !bound.hasExpired()) {
        QTest::qWait(5);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QFileInfo::exists(ended)) << "the updater was stopped";
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->objectName() == u"F_Updater_Progress" && widget->isVisible());
    }
}

// How the updater's run ended, as the window tells it: a failure in one message with the last
// lines of the log this run wrote, a zero exit status as a short confirmation in the status line.
struct UpdaterResultCase
{
    const char *name;
    QByteArray body;   // the stand-in updater's script after it noted its run
    int limitMs;       // how long the window waits for it
    QByteArray oldLog; // a log left by an earlier run; empty: none
    // Set when a message is expected, with its kind; empty when success is expected.
    std::optional<MessageKind> kind;
    QString text; // the message, or the status line when no message is expected
};

class BootUpdaterResult : public BootWindow, public ::testing::WithParamInterface<UpdaterResultCase>
{
};

TEST_P(BootUpdaterResult, IsShownInTheWindow)
{
    const UpdaterResultCase &c = GetParam();
    // The log sits next to the job; an old one is put there first when the case gives it.
    const QString logPath = QDir(ws.dir()).filePath(u"Divorovu_Rozara.log"_s);
    if (!c.oldLog.isEmpty()) {
        ws.writeFile(logPath, c.oldLog);
    }
    // The script first changes to its own folder, so the log it writes lands in the program
    // folder.
    writeFakeUpdater(ws, "cd \"$(dirname \"$0\")\"\n" + c.body);
    // Each case sets its own limit; the time-out case gives 1 s to a script that sleeps 3 s.
    boot->setUpdaterTimeLimit(c.limitMs);
    echo.thereafter = Reply;
    boot->showStep();
    setFields(u"127"_s, u"0"_s, u"0"_s, u"1"_s);
    clickUpdate();

    ASSERT_TRUE(QFileInfo::exists(QDir(ws.dir()).filePath(u"updater-ran"_s)));
    auto *status = child<QLabel>(u"L_Update_Status"_s);
    if (c.kind) {
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].kind, *c.kind);
        EXPECT_EQ(recorder.entries[0].text, c.text);
        // In these cases a message and a status line do not show together.
        EXPECT_TRUE(status->text().isEmpty()) << status->text().toStdString();
    } else {
        EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
        EXPECT_EQ(status->text(), c.text);
    }
    EXPECT_TRUE(boot->isVisible());
    EXPECT_TRUE(child<QPushButton>(u"Btn_Update"_s)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BootUpdaterResult,
    ::testing::Values(
        UpdaterResultCase{"ExitZero_Confirmed",
                          "echo 'Done: 3 operations' > Divorovu_Rozara.log\nexit 0\n",
                          60000,
                          {},
                          std::nullopt,
                          englishText(1046)},
        UpdaterResultCase{"ExitTwo_WithTheLastLinesOfItsLog",
                          "printf 'Job x\\n\\nLine 2\\nLine 3\\nLine 4\\nLine 5\\nError: the file is missing\\n'"
                          " > Divorovu_Rozara.log\nexit 2\n",
                          60000,
                          {},
                          MessageKind::Error,
                          textWith(1041, 2) + u'\n' + englishText(1045) +
                              u"\nLine 2\nLine 3\nLine 4\nLine 5\nError: the file is missing"_s},
        UpdaterResultCase{"ExitOne_NoLog", "exit 1\n", 60000, {}, MessageKind::Error, textWith(1041, 1)},
        UpdaterResultCase{"ExitOne_OldLogNotShown", "exit 1\n", 60000, "Done: 3 operations\n", MessageKind::Error,
                          textWith(1041, 1)},
        UpdaterResultCase{"Killed_IsACrash",
                          "echo 'Operation 1' > Divorovu_Rozara.log\nkill -9 $$\n",
                          60000,
                          {},
                          MessageKind::Error,
                          textWith(1042, 9) + u'\n' + englishText(1045) + u"\nOperation 1"_s},
        UpdaterResultCase{"StillRunning_TimeOut", "sleep 3\n", 1000, {}, MessageKind::Warning, textWith(1044, 1)}),
    [](const ::testing::TestParamInfo<UpdaterResultCase> &info) { return std::string(info.param.name); });

// The system collects the ended updater itself (SIGCHLD ignored): its result is unknown, and the
// window says so instead of confirming the update.
TEST_F(BootWindow, UpdaterEndThatCannotBeAwaitedIsAWarning)
{
    writeFakeUpdater(ws);
    echo.thereafter = Reply;
    boot->showStep();
    setFields(u"127"_s, u"0"_s, u"0"_s, u"1"_s);
    // Zero-initialised, so no flags or mask are set beyond SIG_IGN.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous{};
    // The previous disposition is kept and put back right after the run, before any other test
    // starts a process.
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    clickUpdate();
    ::sigaction(SIGCHLD, &previous, nullptr);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Warning);
    EXPECT_EQ(recorder.entries[0].text, englishText(1043));
    // The warning replaces the confirmation; the status line stays empty.
    EXPECT_TRUE(child<QLabel>(u"L_Update_Status"_s)->text().isEmpty());
}

// The window's own address reading: each field decimal digits only, zeros in front still decimal;
// anything else is text 1037 before any echo is sent, and no name service is asked.
TEST_F(BootWindow, OctetFieldsAreReadAsDecimalDigitsOnly)
{
    writeFakeUpdater(ws);
    // Passing no resolver leaves only the window's own reading of the fields to decide.
    boot->setEchoServices(&echo, nullptr, clock.function());
    echo.thereafter = Reply;
    boot->showStep();
    // Leading zeros are read as decimal: 000 and 001 give 0 and 1, so the address is 127.0.0.1.
    setFields(u"127"_s, u"000"_s, u"000"_s, u"001"_s);
    clickUpdate();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    ASSERT_FALSE(echo.targets.empty());
    // The target is the address as one 32-bit number with 127 in the top byte.
    EXPECT_EQ(echo.targets[0], 0x7F000001u);

    // Refused entries: a sign, a hex prefix, exponent notation, 256, non-ASCII digits, and a host
    // name with the other fields empty.
    const QStringList refused[] = {
        {u"+127"_s, u"0"_s, u"0"_s, u"1"_s},      {u"127"_s, u"0"_s, u"0"_s, u"0x1"_s},
        {u"1e2"_s, u"0"_s, u"0"_s, u"1"_s},       {u"127"_s, u"0"_s, u"0"_s, u"256"_s},
        {u"\uFF11\uFF12\uFF17"_s, u"0"_s, u"0"_s, u"1"_s}, {u"localhost"_s, u""_s, u""_s, u""_s},
    };
    for (const QStringList &fields : refused) {
        // Messages and targets are cleared for each entry, so each entry is judged alone.
        recorder.entries.clear();
        echo.targets.clear();
        setFields(fields[0], fields[1], fields[2], fields[3]);
        clickUpdate();
        ASSERT_EQ(recorder.entries.size(), 1u) << fields.join(u'|').toStdString();
        EXPECT_EQ(recorder.entries[0].text, englishText(1037)) << fields.join(u'|').toStdString();
        EXPECT_TRUE(echo.targets.empty()) << fields.join(u'|').toStdString();
    }
}

TEST_F(BootWindow, StatusLineIsClearedAtTheNextShowing)
{
    writeFakeUpdater(ws);
    echo.thereafter = Reply;
    boot->showStep();
    setFields(u"127"_s, u"0"_s, u"0"_s, u"1"_s);
    clickUpdate();
    auto *status = child<QLabel>(u"L_Update_Status"_s);
    // After a successful run, the status line holds the confirmation text 1046.
    EXPECT_EQ(status->text(), englishText(1046));
    boot->hide();
    boot->showStep();
    EXPECT_TRUE(status->text().isEmpty());

    // A translation longer than the line ends in an ellipsis, whole in the tooltip.
    const QString longDone = u"Aggiornamento completato: il dispositivo riparte con la nuova configurazione"_s;
    // Confirmation text for the next run, far longer than the label.
    ws.session().texts.set(1046, longDone);
    // The width is taken first, so the check below can show that the long text does not widen the
    // label.
    const int width = status->width();
    clickUpdate();
    // The text must end in U+2026, the horizontal ellipsis character.
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    EXPECT_EQ(status->toolTip(), longDone);
    EXPECT_EQ(status->width(), width);
}

// The real echo client, towards this host's loopback address only.
TEST_F(BootWindow, RealEchoToLoopbackPasses)
{
    if (!systemEchoAvailable()) {
        GTEST_SKIP() << "this user may not send ICMP echo requests";
    }
    const auto real = createSystemEchoClient();
    // Passes requests only to loopback and counts them in sent.
    LoopbackOnlyEcho guarded(*real);
    LiteralResolver literal;
    boot->setEchoServices(&guarded, &literal);
    writeFakeUpdater(ws);
    boot->showStep();
    setFields(u"127"_s, u"0"_s, u"0"_s, u"1"_s);
    clickUpdate();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_EQ(boot->ping_res(), 1);
    // The two requests of a successful test both reached the real client.
    EXPECT_EQ(guarded.sent, 2);
    EXPECT_TRUE(QFileInfo::exists(QDir(ws.dir()).filePath(u"updater-ran"_s)));
}
#endif

// The update command up to the window.
class UpdateCommand : public BootWindow
{
protected:
    // The default uplink is one 49-byte rule, which a 51-byte payload accepts; 50 bytes is refused
    // before compiling.
    void writeConfiguration(const QByteArray &uplinkRows = R"(<row Enable="Y" StartByte="0" NumByte="49"/>)")
    {
        const Configuration &s = ws.configuration();
        ws.writeFile(s.parGenFile, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
        ws.writeFile(s.loRaWANRulesFile, "<LoRaWAN_Set_Access><LoRaWAN_Uplink>" + uplinkRows +
                                               "</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>");
        ws.writeFile(s.modbusRulesFile, "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>");
    }

    // Path of bank n's image in the configuration's bin folder.
    [[nodiscard]] QString bank(int n) const
    {
        return QDir(ws.configuration().folder).filePath(u"bin/bank%1.bin"_s.arg(n));
    }
};

TEST_F(UpdateCommand, PayloadTooLargeStopsBeforeCompiling)
{
    writeConfiguration(R"(<row Enable="Y" StartByte="0" NumByte="50"/>)");
    // Update_Device runs the whole command on the window and shows it only when the steps before
    // have succeeded.
    Update_Device(*boot);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.entries[0].text, ws.texts().text(30));
    EXPECT_FALSE(boot->isVisible());
    // Nothing was compiled or saved.
    EXPECT_FALSE(QFileInfo::exists(bank(1)));
}

TEST_F(UpdateCommand, UnreadableFileEndsTheCommandWithItsError)
{
    writeConfiguration();
    // A cut-off parameters file cannot be read, and the error names the file.
    ws.writeFile(ws.configuration().parGenFile, "<Par_Gen><LoRa_Payload_Size>");
    Update_Device(*boot);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::GeneralError);
    EXPECT_TRUE(recorder.entries[0].text.contains(u"ParGen.xml"_s)) << recorder.last().toStdString();
    EXPECT_FALSE(boot->isVisible());
    EXPECT_FALSE(QFileInfo::exists(bank(1)));
}

TEST_F(UpdateCommand, ImagesThatCannotBeSavedEndTheCommand)
{
    writeConfiguration();
    const QString bin = QDir(ws.configuration().folder).filePath(u"bin"_s);
    QDir(bin).removeRecursively();
    // A file named bin in place of the folder makes saving the images fail.
    ws.writeFile(bin, "not a folder");
    Update_Device(*boot);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::GeneralError);
    EXPECT_FALSE(boot->isVisible());
}

TEST_F(UpdateCommand, GoodConfigurationOpensTheWindowWithFreshImages)
{
    writeConfiguration();
    Update_Device(*boot);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    EXPECT_TRUE(boot->isVisible());
    // Bank 1 is 2048 bytes and bank 2 is 40960 bytes.
    EXPECT_EQ(QFileInfo(bank(1)).size(), 2048);
    EXPECT_EQ(QFileInfo(bank(2)).size(), 40960);
}

// The whole road: payload check, images, window, echo test, job and the stand-in updater.
TEST_F(UpdateCommand, EndToEndThroughTheStandInUpdater)
{
    // copyProgram puts the updater from ORDALIS_DIST_DIR into the program folder; the test skips
    // when it is not there.
    if (!copyProgram(updaterProgramName(), ws.dir())) {
        GTEST_SKIP() << "the stand-in updater is not in ORDALIS_DIST_DIR";
    }
    std::unique_ptr<EchoClient> real;
    std::unique_ptr<LoopbackOnlyEcho> guarded;
    LiteralResolver literal;
    // The real echo is used where this user may send it, limited to loopback; otherwise the
    // scripted echo answers.
    if (systemEchoAvailable()) {
        real = createSystemEchoClient();
        guarded = std::make_unique<LoopbackOnlyEcho>(*real);
        boot->setEchoServices(guarded.get(), &literal);
    } else {
        echo.thereafter = Reply; // the converter's answer is played by the fake
    }
    writeConfiguration();
    // A 4096-byte firmware file in MASTER, which the job's first operation points to.
    ws.writeFile(QDir(ws.dir()).filePath(u"MASTER/Sim52Q07.sim"_s), QByteArray(4096, 'F'));
    const QString logPath = QDir(ws.dir()).filePath(u"Divorovu_Rozara.log"_s);

    Update_Device(*boot);
    ASSERT_TRUE(boot->isVisible()) << recorder.last().toStdString();
    // The fields come from the remembered 127.0.0.1.
    EXPECT_EQ(fields(), (QStringList{u"127"_s, u"0"_s, u"0"_s, u"1"_s}));
    clickUpdate();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();

    const QString log = QString::fromUtf8(TestWorkspace::readFile(logPath));
    const WorkspaceFolders &s = ws.session().folders;
    // Three operations: the firmware from MASTER, then banks 1 and 2, each at its own start
    // address and bank type, with native path separators.
    const QStringList expected = {
        u"Device 127.0.0.1, 3 operations"_s,
        u"Operation 1: file %1, start address 0x8000, bank type 1, read back 1"_s.arg(
            joinPath(s.master, u"Sim52Q07.sim"_s)),
        u"Operation 2: file %1, start address 0x07000, bank type 2, read back 1"_s.arg(
            QDir::toNativeSeparators(bank(1))),
        u"Operation 3: file %1, start address 0x80000, bank type 2, read back 1"_s.arg(
            QDir::toNativeSeparators(bank(2))),
        u"Done: 3 operations"_s,
    };
    for (const QString &line : expected) {
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\nlog:\n" << log.toStdString();
    }
    // The files the updater took are the images of this configuration.
    const CompiledBanks banks = Compile_Banks(ws.configuration().parGenFile, ws.configuration().loRaWANRulesFile,
                                              ws.configuration().modbusRulesFile);
    EXPECT_EQ(TestWorkspace::readFile(bank(1)), banks.bank1);
    EXPECT_EQ(TestWorkspace::readFile(bank(2)), banks.bank2);
}

// The stand-in updater refuses a job whose firmware image is missing: the window says so, with
// the updater's own words from its log.
TEST_F(UpdateCommand, FailingStandInUpdaterIsReported)
{
    if (!copyProgram(updaterProgramName(), ws.dir())) {
        GTEST_SKIP() << "the stand-in updater is not in ORDALIS_DIST_DIR";
    }
    echo.thereafter = Reply;
    // No firmware file is written to MASTER, so the updater refuses the job.
    writeConfiguration();
    Update_Device(*boot);
    ASSERT_TRUE(boot->isVisible()) << recorder.last().toStdString();
    clickUpdate();

    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Error);
    const QString &text = recorder.entries[0].text;
    // The message starts with exit status 2 and the log header, and the log lines after it name
    // the missing file.
    EXPECT_TRUE(text.startsWith(textWith(1041, 2) + u'\n' + englishText(1045) + u'\n')) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Sim52Q07.sim"_s)) << text.toStdString();
    EXPECT_TRUE(child<QLabel>(u"L_Update_Status"_s)->text().isEmpty());
}

} // namespace

TEST_F(BootWindow, UpdateButtonNamesTheChosenOption)
{
    boot->showStep();
    auto *options = child<QComboBox>(u"CB_Update_Options"_s);
    auto *button = child<QPushButton>(u"Btn_Update"_s);
    options->setFocus();
    // Captions of options 0, 1 and 2, in order.
    const int captions[] = {1050, 1051, 1052};
    // Down to each option with the keyboard, then back up.
    for (int option : {0, 1, 2, 1, 0}) {
        while (options->currentIndex() < option) {
            QTest::keyClick(options, Qt::Key_Down);
        }
        while (options->currentIndex() > option) {
            QTest::keyClick(options, Qt::Key_Up);
        }
        EXPECT_EQ(button->text(), ws.texts().text(captions[option])) << option;
    }
    // A language change keeps the caption of the option chosen.
    QTest::keyClick(options, Qt::Key_Down);
    ws.session().texts.set(1051, u"Aggiorna firmware"_s);
    // After the announcement, the button must read the caption of the current option again.
    ordalis::announceLanguageChange();
    EXPECT_EQ(button->text(), u"Aggiorna firmware"_s);
}

TEST_F(BootWindow, BusyIndicatorRunsWhileTheDeviceIsTested)
{
    echo.thereafter = std::nullopt; // no answer: the whole test runs
    int waitsSeen = 0;
    int waitsShown = 0;
    echo.onWait = [&] {
        ++waitsSeen;
        // Counted at each wait, so the indicator must be visible during every one of them.
        waitsShown += child<QWidget>(u"PB_Echo_Test"_s)->isVisible() ? 1 : 0;
    };
    boot->showStep();
    // Hidden before the run, and again after it.
    EXPECT_FALSE(child<QWidget>(u"PB_Echo_Test"_s)->isVisible());
    clickUpdate();
    ASSERT_GT(waitsSeen, 0);
    EXPECT_EQ(waitsShown, waitsSeen);
    EXPECT_FALSE(child<QWidget>(u"PB_Echo_Test"_s)->isVisible());
}

TEST_F(BootWindow, CtrlReturnStartsTheUpdate_EscapeCloses_HintsNameTheKeys)
{
    echo.thereafter = std::nullopt; // no answer: the run ends with its warning
    boot->showStep();
    boot->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(boot.get()));
    auto *update = qobject_cast<FlatButton *>(child<QPushButton>(u"Btn_Update"_s));
    auto *cancel = qobject_cast<FlatButton *>(child<QPushButton>(u"Btn_Cancel"_s));
    ASSERT_TRUE(update && cancel);
    // The tooltip shown adds the shortcut, in the platform's own notation, in brackets after the
    // text.
    EXPECT_EQ(update->shownToolTip(), ws.texts().text(1035) + u" ("_s +
                                          QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText) +
                                          u')');
    EXPECT_EQ(cancel->shownToolTip(),
              ws.texts().text(1034) + u" ("_s + QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText) + u')');

    // Ctrl+Return goes to whichever widget has focus, which after showing is the first field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    const QDeadlineTimer bound(120000);
    while (boot->busy() && !bound.hasExpired()) {
        QTest::qWait(5);
    }
    EXPECT_FALSE(echo.targets.empty());
    // Exactly one message: the no-answer warning.
    EXPECT_EQ(recorder.texts(), QStringList{ws.texts().text(1036)});

    // Escape closes the window once the run is over.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(boot->isVisible());
}
