#pragma once

#include "common/ui/FrameWindow.h"
#include "datamap/DataMap.h"

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QTimer;

namespace ordalis {

class DataMapView;
class FlatButton;
class LoRaWANRules;
class ModbusRequests;
class RuleTable;
class Session;

// The data map window: the input and output areas byte by byte, coloured by what the rules do to
// them, with the findings beside them. It shows the tables it is given as they are at that moment,
// unsaved edits included, and follows their changes; a table not given is read from the active
// configuration's file. Choosing a finding frames its bytes and asks for its row to be selected.
class DataMapWindow : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataMapWindow)

public:
    static constexpr int ClientWidth = 780;
    static constexpr int ClientHeight = 620;

    explicit DataMapWindow(Session &session, QWidget *parent = nullptr);
    ~DataMapWindow() override;

    void Set_Lang() override;

    // Shows the window (without blocking) over the four tables; the ones given are not owned and
    // must outlive the window or the next call; nullptr reads the table from its file.
    void showTables(const RuleTable *read, const RuleTable *write, const RuleTable *uplink, const RuleTable *downlink);

    // Builds the map from the tables again, now; a change of a table does it at the next turn of
    // the event loop.
    void refresh();

    [[nodiscard]] const DataMap &map() const;

    DataMapView *W_DataMap = nullptr;
    QScrollArea *SB_DataMap = nullptr;
    QListWidget *LB_Findings = nullptr;
    QLabel *L_Hover = nullptr;
    QLabel *L_Assumption = nullptr;
    FlatButton *Btn_ZoomIn = nullptr;
    FlatButton *Btn_ZoomOut = nullptr;
    FlatButton *Btn_Close = nullptr;

Q_SIGNALS:
    // A finding was chosen: the first row it names.
    void rowChosen(ordalis::MapRow row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void findingChosen(QListWidgetItem *item);
    void watch(const RuleTable *table);
    void placeControls();

    Session &m_session;
    const RuleTable *m_tables[4] = {}; // read, write, uplink, downlink
    std::unique_ptr<ModbusRequests> m_fileRequests;
    std::unique_ptr<LoRaWANRules> m_fileRules;
    QTimer *m_refresh = nullptr;
};

} // namespace ordalis
