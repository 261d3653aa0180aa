// The Open dialog: a double-click on a configuration opens it, as a click and OK do.
#include "app/OpenConfigurationDialog.h"

#include "FindControl.h"
#include "TestWorkspace.h"
#include "common/Messages.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

TEST(OpenDialog, DoubleClickOnAConfiguration_ChoosesItAndConfirms)
{
    test::TestWorkspace workspace;
    for (const QString &name : {u"Alpha"_s, u"beta"_s, u"Gamma"_s}) {
        workspace.openProject(name);
    }
    MessageRecorder &recorder = workspace.recorder();
    OpenConfigurationDialog dialog(workspace.session());
    dialog.showStep();
    ASSERT_TRUE(dialog.isVisible());
    auto *list = test::findControl<QListWidget>(&dialog, u"ListBox1"_s);
    ASSERT_EQ(list->count(), 3);

    const QRect third = list->visualItemRect(list->item(2));
    // A double-click: the first click, then the second press that the system reports as a double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(dialog.Name_Conf, u"Gamma"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.entries.empty());
}
