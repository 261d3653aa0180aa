#include "comm_settings/ui/CommSettingsWindow.h"

#include "FindControl.h"
#include "TestWorkspace.h"
#include "comm_settings/DataRates.h"
#include "comm_settings/ui/DataRateBox.h"
#include "comm_settings/ui/DataRateDelegate.h"
#include "common/Messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

// The open data-rate list of every band shows number and description in aligned columns, the
// description whole; the closed list shows the entry without its tab; the saved text keeps it.
TEST(DataRateList, OpenListInAlignedColumns_SavedTextUnchanged)
{
    test::TestWorkspace workspace;
    workspace.openProject(u"Plant"_s);
    CommSettingsWindow window(workspace.session());
    window.showStep();
    ASSERT_TRUE(window.isVisible());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *band = test::findControl<QComboBox>(&window, u"CB_LoRa_RF_Band"_s);
    auto *rate = test::findControl<DataRateBox>(&window, u"CB_LoRa_DataRate"_s);
    ASSERT_TRUE(band && rate);

    for (const char *name : {"AS923", "EU868", "US915", "KR920", "IN865", "AU915", "US915-Hybrid"}) {
        SCOPED_TRACE(name);
        band->setCurrentIndex(band->findText(QString::fromLatin1(name)));
        ASSERT_GT(rate->count(), 0);
        // Open the list from the keyboard, as the user does.
        rate->setFocus();
        QTest::keyClick(rate, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *view = rate->view();
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(view->itemDelegate(), rate->delegate());

        const int left = rate->delegate()->descriptionRect(view, view->model()->index(0, 0)).left();
        const QFontMetrics metrics(view->font());
        for (int row = 0; row < rate->count(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            const DataRateColumns columns = dataRateColumns(index.data().toString());
            const QRect number = rate->delegate()->numberRect(view, index);
            const QRect description = rate->delegate()->descriptionRect(view, index);
            EXPECT_EQ(description.left(), left) << row;
            EXPECT_LE(metrics.horizontalAdvance(columns.number), number.width()) << row;
            EXPECT_LE(metrics.horizontalAdvance(columns.description), description.width()) << row;
        }
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
    }

    // The entry chosen is drawn without its tab, and saved with it.
    band->setCurrentIndex(band->findText(u"EU868"_s));
    rate->setCurrentIndex(2);
    EXPECT_EQ(rate->currentText(), u"2 -\tLoRa: SF10/125kHz 980 [bit/s]"_s);
    EXPECT_EQ(rate->shownText(), u"2 - LoRa: SF10/125kHz 980 [bit/s]"_s);
    EXPECT_EQ(window.values().LoRa_DataRate, rate->currentText());
}
