/*
 * Checks the data map window, which RuleWindowFixture-based windows and the main window open with
 * Btn_DataMap. Each fixture calls linkDataMap in its constructor, writes the rules files, shows
 * its rule window and clicks the button; linkedDataMap(window) then returns the map. The tests
 * read the findings list, the hover label and the tooltip of a byte, and check that clicking a
 * finding selects its row in the opening window. They also check that edits not yet saved reach
 * the map once pending events run, and that zoom is bounded by DataMapView::MinCell. The picture
 * test only writes a file when ORDALIS_SCREENSHOT_DIR is set.
 */
#include "app/MainWindow.h"
#include "common/ui/FlatButton.h"
#include "datamap/ui/DataMapLinks.h"
#include "datamap/ui/DataMapView.h"
#include "datamap/ui/DataMapWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

#include "RuleWindowFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QDir>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolTip>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using R = ModbusRequests::ReadColumn;

// Two read requests sharing byte 3, a third one nobody sends, one uplink rule over bytes 0 to 7.
class DataMapFromRequests : public RuleWindowFixture<ModbusRequestsWindow>
{
public:
    // Registers take two bytes each in the expected texts. Read row 1 (Position 0, NPoint 2) fills
    // bytes 0-3. Row 2's four coils from bit 0 fill bits 0-3 of byte 3, so the two rows clash
    // there. Row 3 fills bytes 20-21, which no uplink sends. The uplink sends bytes 0-7, so bytes
    // 4-7 are sent without being filled.
    DataMapFromRequests()
    {
        // Linking happens before any click on Btn_DataMap, so linkedDataMap(window) can later
        // return the map that the click opened.
        linkDataMap(window, workspace.session());
        const Configuration &configuration = workspace.configuration();
        workspace.writeFile(configuration.modbusRulesFile,
                            "<EtherNetIP_to_Modbus>" +
                                xmlList("Modbus_Read",
                                        {R"(Enable="Y" Slave_ID="1" Type="Holding Register" NPoint="2" Position="0")",
                                         R"(Enable="Y" Slave_ID="1" Type="Coil Status" NPoint="4" Position="3" Bit="0")",
                                         R"(Enable="Y" Slave_ID="1" Type="Holding Register" NPoint="1" Position="20")"}) +
                                xmlList("Modbus_Write", {}) + "</EtherNetIP_to_Modbus>");
        workspace.writeFile(configuration.loRaWANRulesFile,
                            "<LoRaWAN_Set_Access>" + xmlList("LoRaWAN_Uplink", {R"(Enable="Y" StartByte="0" NumByte="8")"}) +
                                xmlList("LoRaWAN_Downlink", {}) + "</LoRaWAN_Set_Access>");
    }

    // EXPECT is used rather than ASSERT because Google Test's ASSERT macros only compile in
    // functions that return void; callers ASSERT on the returned pointer instead.
    DataMapWindow *openMap()
    {
        click(u"Btn_DataMap"_s);
        DataMapWindow *map = linkedDataMap(window);
        EXPECT_TRUE(map && map->isVisible());
        EXPECT_TRUE(map && QTest::qWaitForWindowExposed(map));
        return map;
    }

    // Returns the item texts of LB_Findings in their displayed order.
    static QStringList findings(DataMapWindow *map)
    {
        QStringList lines;
        for (int i = 0; i < map->LB_Findings->count(); ++i) {
            lines << map->LB_Findings->item(i)->text();
        }
        return lines;
    }

    // The click goes to the centre of the first item whose text has the prefix. The item is
    // scrolled into view first so that its visual rectangle lies inside the viewport.
    static void clickFinding(DataMapWindow *map, const QString &startingWith)
    {
        for (int i = 0; i < map->LB_Findings->count(); ++i) {
            QListWidgetItem *item = map->LB_Findings->item(i);
            if (item->text().startsWith(startingWith)) {
                map->LB_Findings->scrollToItem(item);
                QTest::mouseClick(map->LB_Findings->viewport(), Qt::LeftButton, {},
                                  map->LB_Findings->visualItemRect(item).center());
                return;
            }
        }
        ADD_FAILURE() << "no finding " << startingWith.toStdString();
    }

    // Scrolls the byte's centre into view in SB_DataMap, sends a mouse move there, and returns
    // what L_Hover then shows.
    static QString hover(DataMapWindow *map, MapArea area, int byte)
    {
        DataMapView *view = map->W_DataMap;
        const QPoint centre = view->byteCentre(area, byte);
        map->SB_DataMap->ensureVisible(centre.x(), centre.y());
        // Sent to the view itself: with two top-level windows on the offscreen screen, a pointer moved
        // by the platform may be given to the requests window lying under the map.
        QMouseEvent move(QEvent::MouseMove, centre, view->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        return map->L_Hover->text();
    }
};

// The findings come in the order conflict, not fed, unused, and byte 3 of the input area is marked
// as the conflict. Nothing is reported through messages.
TEST_F(DataMapFromRequests, ShowsTheFindingsOfTheTablesAndOfTheOtherFile)
{
    ASSERT_TRUE(show());
    DataMapWindow *map = openMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->windowTitle(), u"Data Map"_s);
    EXPECT_EQ(findings(map), (QStringList{
                                 u"Conflict: [Modbus Read] row 1 and [Modbus Read] row 2 store into byte 3"_s,
                                 u"Not fed: [LoraWAN Uplink] row 1 sends byte 4-7 that no read request fills"_s,
                                 u"Unused: [Modbus Read] row 3 fills byte 20-21 that no uplink rule sends"_s,
                             }));
    EXPECT_EQ(map->map().state(MapArea::Input, 3), CellState::Conflict);
    EXPECT_TRUE(recorder.entries.empty());
}

TEST_F(DataMapFromRequests, HoverNamesTheRowsOfAByte)
{
    ASSERT_TRUE(show());
    DataMapWindow *map = openMap();
    ASSERT_TRUE(map);
    // Row 2 is shown with "bits 0-3" because its four coils start at bit 0. Byte 21 is the second
    // byte of row 3's register and has no sender, shown as "-".
    EXPECT_EQ(hover(map, MapArea::Input, 3),
              u"Input byte 3 - filled by: [Modbus Read] row 1, [Modbus Read] row 2 (bits 0-3) - sent by: [LoraWAN Uplink] row 1"_s);
    EXPECT_EQ(hover(map, MapArea::Input, 21),
              u"Input byte 21 - filled by: [Modbus Read] row 3 - sent by: -"_s);
    EXPECT_EQ(hover(map, MapArea::Output, 0), u"Output byte 0 - filled by: - - taken by: -"_s);
    // The hint of a byte says the same.
    DataMapView *view = map->W_DataMap;
    const QPoint centre = view->byteCentre(MapArea::Input, 3);
    // A ToolTip help event sent straight to the view makes it show its hint, which QToolTip::text
    // then returns.
    QHelpEvent help(QEvent::ToolTip, centre, view->mapToGlobal(centre));
    QApplication::sendEvent(view, &help);
    EXPECT_EQ(QToolTip::text(), u"Input byte 3 - filled by: [Modbus Read] row 1, [Modbus Read] row 2 (bits 0-3) - sent by: [LoraWAN Uplink] row 1"_s);
}

TEST_F(DataMapFromRequests, ClickingAFindingSelectsItsRowInTheRequestsWindow)
{
    ASSERT_TRUE(show());
    // The window starts on page 1, so the check below also shows that the click brings
    // PageControl1 back to page 0, where the read table is.
    selectPage(u"PageControl1"_s, 1);
    DataMapWindow *map = openMap();
    ASSERT_TRUE(map);
    // The "Unused" finding names read row 3, which is index 2 of the grid.
    clickFinding(map, u"Unused:"_s);
    EXPECT_EQ(child<QTabWidget>(u"PageControl1"_s)->currentIndex(), 0);
    EXPECT_EQ(window.ACG_Modbus_Read->currentRow(), 2);
    // A row of the other window's tables leaves this window as it is.
    clickFinding(map, u"Not fed:"_s);
    EXPECT_EQ(window.ACG_Modbus_Read->currentRow(), 2);
}

TEST_F(DataMapFromRequests, FollowsTheEditsOfTheTablesBeforeTheyAreSaved)
{
    ASSERT_TRUE(show());
    DataMapWindow *map = openMap();
    ASSERT_TRUE(map);
    // With NPoint 1, row 1 fills only bytes 0-1. Byte 3 is left to row 2 alone, so the conflict
    // goes away. Byte 2 is now sent but unfilled, which adds a new "Not fed" finding before the
    // one for bytes 4-7.
    typeCell(window.ACG_Modbus_Read, 0, R::ReadNPoint, u"1"_s);
    // Lets pending events run so that the map reflects the edited cell before it is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(map->map().hasConflict());
    EXPECT_EQ(findings(map), (QStringList{
                                 u"Not fed: [LoraWAN Uplink] row 1 sends byte 2 that no read request fills"_s,
                                 u"Not fed: [LoraWAN Uplink] row 1 sends byte 4-7 that no read request fills"_s,
                                 u"Unused: [Modbus Read] row 3 fills byte 20-21 that no uplink rule sends"_s,
                             }));
    // Disabling the third request by its check box takes it off the map.
    window.ACG_Modbus_Read->ruleTable()->setField(2, R::ReadEnable, u"N"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(map->map().state(MapArea::Input, 20), CellState::Empty);
}

TEST_F(DataMapFromRequests, ZoomChangesTheSizeOfTheBytes)
{
    ASSERT_TRUE(show());
    DataMapWindow *map = openMap();
    ASSERT_TRUE(map);
    const int cell = map->W_DataMap->cellSize();
    const int height = map->W_DataMap->height();
    click(u"Btn_DataMap"_s); // opening again keeps the one window
    EXPECT_EQ(linkedDataMap(window), map);
    QTest::mouseClick(map->Btn_ZoomIn, Qt::LeftButton);
    // One zoom step adds 2 to the cell size, and the taller view shows that the layout followed.
    EXPECT_EQ(map->W_DataMap->cellSize(), cell + 2);
    EXPECT_GT(map->W_DataMap->height(), height);
    // Twenty steps down are more than the range needs, so the size stops at MinCell instead of
    // going below it.
    for (int i = 0; i < 20; ++i) {
        QTest::mouseClick(map->Btn_ZoomOut, Qt::LeftButton);
    }
    EXPECT_EQ(map->W_DataMap->cellSize(), DataMapView::MinCell);
    // Hovering still finds byte 3 at the smallest size; left(13) compares only "Input byte 3 ",
    // which is 13 characters.
    EXPECT_EQ(hover(map, MapArea::Input, 3).left(13), u"Input byte 3 "_s);
}

TEST_F(DataMapFromRequests, TheMainWindowShowsTheMapOfTheSavedFiles)
{
    // The main window opens the map from the files on disk, so it shows the same three findings as
    // the fixture's tables.
    MainWindow main(workspace.session());
    main.show();
    QTest::mouseClick(findControl<QPushButton>(&main, u"Btn_DataMap"_s), Qt::LeftButton);
    // The main window's map is looked up as its child named FDataMap.
    auto *map = findControl<DataMapWindow>(&main, u"FDataMap"_s);
    ASSERT_TRUE(map && map->isVisible());
    EXPECT_EQ(findControl<QPushButton>(&main, u"Btn_DataMap"_s)->text(), u"Data Map"_s);
    EXPECT_EQ(findings(map).size(), 3);
    EXPECT_TRUE(map->map().hasConflict());
    EXPECT_TRUE(recorder.entries.empty());
}

// From the LoRaWAN rules window the uplink rules are the edited ones, the requests those of the file.
class DataMapFromRules : public RuleWindowFixture<LoRaWANRulesWindow>
{
public:
    // Here the uplink rules come from the edited grid, and the read requests come from the Modbus
    // rules file.
    DataMapFromRules() { linkDataMap(window, workspace.session()); }
};

TEST_F(DataMapFromRules, UplinkEditsReachTheMapAndFindingsSelectTheirRule)
{
    const Configuration &configuration = workspace.configuration();
    workspace.writeFile(configuration.parGenFile, "<Par_Gen><LoRa_Payload_Size>51</LoRa_Payload_Size></Par_Gen>");
    workspace.writeFile(configuration.modbusRulesFile,
                        "<EtherNetIP_to_Modbus>" +
                            xmlList("Modbus_Read",
                                    {R"(Enable="Y" Slave_ID="1" Type="Holding Register" NPoint="2" Position="0")"}) +
                            xmlList("Modbus_Write", {}) + "</EtherNetIP_to_Modbus>");
    ASSERT_TRUE(show());
    auto *uplink = grid(u"ACG_LoRa_Uplink"_s);
    typeCell(uplink, 0, LoRaWANRules::UpStartByte, u"0"_s);
    typeCell(uplink, 0, LoRaWANRules::UpNumByte, u"4"_s);
    // Row 2 starts at 1536 with 2 bytes, so it covers bytes 1536-1537, beyond the 1500-byte input
    // area; that "Outside" finding is listed first.
    typeCell(uplink, 1, LoRaWANRules::UpStartByte, u"1536"_s);
    typeCell(uplink, 1, LoRaWANRules::UpNumByte, u"2"_s);
    click(u"Btn_DataMap"_s);
    DataMapWindow *map = linkedDataMap(window);
    ASSERT_TRUE(map && map->isVisible());
    EXPECT_EQ(map->LB_Findings->item(0)->text(),
              u"Outside: [LoraWAN Uplink] row 2 reaches byte 1536-1537, beyond the 1500 bytes of the area"_s);
    EXPECT_TRUE(map->map().reachesOutside(MapArea::Input));
    QListWidgetItem *outside = map->LB_Findings->item(0);
    // Clicking the finding selects its rule, which is row 2 and therefore index 1 of the uplink
    // grid.
    QTest::mouseClick(map->LB_Findings->viewport(), Qt::LeftButton, {}, map->LB_Findings->visualItemRect(outside).center());
    EXPECT_EQ(uplink->currentRow(), 1);

    // Moving row 2 to bytes 2-3 keeps it inside the read request's bytes 0-3. Every sent byte is
    // then filled and every filled byte is sent, so the list holds only the "No findings" line.
    typeCell(uplink, 1, LoRaWANRules::UpStartByte, u"2"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(map->map().reachesOutside(MapArea::Input));
    EXPECT_EQ(map->LB_Findings->item(0)->text(),
              u"No findings: every byte sent is filled and no two read requests overlap"_s);
}

} // namespace

namespace {

// The picture of the window for the documentation: written only when ORDALIS_SCREENSHOT_DIR names
// the folder to write it to.
class DataMapPicture : public RuleWindowFixture<ModbusRequestsWindow>
{
public:
    DataMapPicture() { linkDataMap(window, workspace.session()); }
};

TEST_F(DataMapPicture, Window)
{
    const QString folder = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
    // The test is skipped when the variable is unset or empty.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set ORDALIS_SCREENSHOT_DIR to write the picture";
    }
    const Configuration &configuration = workspace.configuration();
    workspace.writeFile(configuration.modbusRulesFile,
                        "<EtherNetIP_to_Modbus>" +
                            xmlList("Modbus_Read",
                                    {R"(Enable="Y" Slave_ID="1" Type="Input Register" NPoint="10" Position="0" Mnemonic="Boiler temperatures")",
                                     R"(Enable="Y" Slave_ID="2" Type="Coil Status" NPoint="12" Position="20" Bit="0" Mnemonic="Pump states")",
                                     R"(Enable="Y" Slave_ID="3" Type="Input Status" NPoint="6" Position="21" Bit="2" Mnemonic="Alarms")",
                                     R"(Enable="Y" Slave_ID="4" Type="Holding Register" NPoint="40" Position="100" Mnemonic="Energy counters")",
                                     R"(Enable="Y" Slave_ID="5" Type="Holding Register" NPoint="4" Position="400")"}) +
                            xmlList("Modbus_Write",
                                    {R"(Enable="Y" Slave_ID="1" Type="Holding Register" NPoint="4" Position="0")",
                                     R"(Enable="Y" Slave_ID="2" Type="Coil Status" NPoint="8" Position="10" Bit="0")"}) +
                            "</EtherNetIP_to_Modbus>");
    workspace.writeFile(configuration.loRaWANRulesFile,
                        "<LoRaWAN_Set_Access>" +
                            xmlList("LoRaWAN_Uplink", {R"(Enable="Y" StartByte="0" NumByte="24")",
                                                       R"(Enable="Y" StartByte="100" NumByte="60")",
                                                       R"(Enable="Y" StartByte="1490" NumByte="20")"}) +
                            xmlList("LoRaWAN_Downlink", {R"(Enable="Y" StartByte="0" NumByte="8")",
                                                         R"(Enable="Y" StartByte="300" NumByte="6")"}) +
                            "</LoRaWAN_Set_Access>");
    ASSERT_TRUE(show());
    click(u"Btn_DataMap"_s);
    DataMapWindow *map = linkedDataMap(window);
    ASSERT_TRUE(map && QTest::qWaitForWindowExposed(map));
    map->resize(map->width() + 100, map->height());
    // The move puts byte 21's description into the hover label before the picture is taken; the
    // global position is left empty.
    QMouseEvent move(QEvent::MouseMove, map->W_DataMap->byteCentre(MapArea::Input, 21), QPoint(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map->W_DataMap, &move);
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(u"data-map.png"_s);
    // grab renders the window into a pixmap, and save returns false when the file cannot be
    // written; the path is shown on failure.
    EXPECT_TRUE(map->grab().save(path)) << path.toStdString();
}

} // namespace
