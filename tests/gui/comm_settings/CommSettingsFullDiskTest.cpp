/*
 * Saves the communication settings on a disk that is then filled, and checks how a failed save
 * behaves. The project is placed on a small file system so it can run out of space. A first OK
 * writes the settings file normally, and its bytes are kept. Then no space is left and OK is
 * pressed again.
 */
#include "comm_settings/ui/CommSettingsWindow.h"

#include "common/Messages.h"
#include "SmallFileSystem.h"
#include "TestWorkspace.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

// OK on a full disk: the window says why the file was not written, stays open with the user's
// values, and the file keeps its earlier content.
TEST(CommSettingsWindowOnFullDisk, OKReportsTheSystemsReasonAndKeepsTheFile)
{
    test::TestWorkspace workspace;
    const QString project = workspace.openProject(u"Plant"_s);
    // A 256 KiB file system holds the project. Where it cannot be mounted, the test is skipped
    // rather than failed.
    test::SmallFileSystem disk(project, 256 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason().toStdString();
    }
    MessageRecorder &recorder = workspace.recorder();
    CommSettingsWindow window(workspace.session());
    const auto clickOK = [&window] { QTest::mouseClick(window.findChild<QPushButton *>(u"Btn_OK"_s), Qt::LeftButton); };
    window.showStep();
    clickOK();
    // A save with free space must raise no message at all. Otherwise the single-error count below
    // would mean nothing.
    ASSERT_TRUE(recorder.entries.empty()) << recorder.last().toStdString();
    const QByteArray saved = test::TestWorkspace::readFile(workspace.configuration().parGenFile);
    ASSERT_FALSE(saved.isEmpty());

    ASSERT_TRUE(disk.leaveFree(0));
    window.showStep();
    clickOK();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::GeneralError);
    EXPECT_TRUE(recorder.last().contains(u"No space left on device"_s)) << recorder.last().toStdString();
    EXPECT_TRUE(recorder.last().contains(QDir::toNativeSeparators(workspace.configuration().parGenFile)))
        << recorder.last().toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(test::TestWorkspace::readFile(workspace.configuration().parGenFile), saved);
    // The failed save also leaves no temporary file in the project folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(project).filePath(u".ParGen.xml.tmp"_s)));
}
