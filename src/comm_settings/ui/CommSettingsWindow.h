/*
 * Declares the communication settings window: a frame window built from four collapsible panels,
 * each filled with labelled edits, lists and check boxes that are public members, so other code
 * reaches them directly. Every widget pointer starts null, and each four-element array starts with
 * all four pointers null, until the build and add helpers create the controls at numbered rows of
 * a panel's body. values() reads the controls into a Communication_Parameters and fill() writes
 * one into them. The window keeps a reference to the Session it is built for and the file text it
 * last opened, which reject() uses to decide whether to ask before discarding.
 */
#pragma once

#include "comm_settings/CommParams.h"
#include "common/ui/FrameWindow.h"

#include <QByteArray>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace ordalis {

class CollapsiblePanel;
class Session;

// The communication settings window: the converter's Ethernet connection, LoRaWAN, Modbus master
// line and Ethernet address in four collapsible panels; OK checks and rewrites ParGen.xml.
class CommSettingsWindow : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommSettingsWindow)

public:
    // Fixed client-area size, declared as compile-time constants so they can be used without an
    // instance.
    static constexpr int ClientWidth = 460;
    static constexpr int ClientHeight = 700;

    // The session is held by reference in m_session, so it must outlive the window; the window
    // neither copies nor owns it.
    explicit CommSettingsWindow(Session &session, QWidget *parent = nullptr);

    void Set_Lang() override;

    // The values the controls hold now, as they would be saved.
    [[nodiscard]] Communication_Parameters values() const;

    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QScrollArea *P_Panels = nullptr;

    // Each panel group lists its CollapsiblePanel first, then label and control pairs in the order
    // they are declared; a null pointer here means the control has not been built yet.
    CollapsiblePanel *CP_Ethernet_Connection = nullptr;
    QLabel *L_EthConn_Device_Name = nullptr;
    QLineEdit *E_EthConn_Device_Name = nullptr;
    QCheckBox *CB_EthConn_En_DHCP_Cable = nullptr;
    QCheckBox *CB_EthConn_En_DHCP_WiFi = nullptr;
    QCheckBox *CB_EthConn_Enable_DNS = nullptr;
    QLabel *L_EthConn_Primary_DNS = nullptr;
    // One edit per byte of the address, filled in by addByteFields; the {} initialiser sets all
    // four pointers to null.
    QLineEdit *E_EthConn_Pri_DNS_IP[4] = {};
    QLabel *L_EthConn_Secondary_DNS = nullptr;
    QLineEdit *E_EthConn_Sec_DNS_IP[4] = {};

    CollapsiblePanel *CP_LoRa = nullptr;
    QLabel *L_LoRa_RF_Band = nullptr;
    QComboBox *CB_LoRa_RF_Band = nullptr;
    QLabel *L_LoRa_FrequencySubBand = nullptr;
    QComboBox *CB_LoRa_FrequencySubBand = nullptr;
    QLabel *L_LoRa_Network_Type = nullptr;
    QComboBox *CB_LoRa_Network_Type = nullptr;
    QCheckBox *CB_LoRa_Adaptive_DataRate = nullptr;
    QLabel *L_LoRa_DataRate = nullptr;
    QComboBox *CB_LoRa_DataRate = nullptr;
    QLabel *L_LoRa_Transmission_Type = nullptr;
    QComboBox *CB_LoRa_Transmission_Type = nullptr;
    QLabel *L_LoRa_Payload_Size = nullptr;
    QLineEdit *E_LoRa_Payload_Size = nullptr;
    QLabel *L_LoRa_JoinEUI = nullptr;
    QLineEdit *E_LoRa_JoinEUI = nullptr;
    QLabel *L_LoRa_Activation_Method = nullptr;
    QComboBox *CB_LoRa_Activation_Method = nullptr;
    QLabel *L_LoRa_Device_Address = nullptr;
    QLineEdit *E_LoRa_Device_Address = nullptr;
    QLabel *L_LoRa_Network_Session_Key = nullptr;
    QLineEdit *E_LoRa_Network_Session_Key = nullptr;
    QLabel *L_LoRa_Application_Session_Key = nullptr;
    QLineEdit *E_LoRa_Application_Session_Key = nullptr;
    QLabel *L_LoRa_Application_Key = nullptr;
    QLineEdit *E_LoRa_Application_Key = nullptr;
    QLabel *L_LoRa_FPort = nullptr;
    QComboBox *CB_LoRa_FPort = nullptr;
    QLabel *L_LoRa_LNCHECK = nullptr;
    QLineEdit *E_LoRa_LNCHECK = nullptr;

    CollapsiblePanel *CP_Modbus_Master = nullptr;
    QLabel *L_ModbusMaster_Serial = nullptr;
    QComboBox *CB_ModbusMaster_Serial = nullptr;
    QLabel *L_ModbusMaster_Baudrate = nullptr;
    QComboBox *CB_ModbusMaster_Baudrate = nullptr;
    QLabel *L_ModbusMaster_Parity = nullptr;
    QComboBox *CB_ModbusMaster_Parity = nullptr;
    QLabel *L_ModbusMaster_StopBits = nullptr;
    QComboBox *CB_ModbusMaster_StopBits = nullptr;
    QLabel *L_ModbusMaster_TimeOut = nullptr;
    QLineEdit *E_ModbusMaster_TimeOut = nullptr;
    QLabel *L_ModbusMaster_CyclicDelay = nullptr;
    QLineEdit *E_ModbusMaster_CyclicDelay = nullptr;

    CollapsiblePanel *CP_Ethernet = nullptr;
    QLabel *L_Ethernet_IP = nullptr;
    // The same four-edit pattern as the DNS addresses; the gateway edits below have a check box of
    // their own in place of a label.
    QLineEdit *E_Ethernet_IP[4] = {};
    QLabel *L_Ethernet_SM = nullptr;
    QLineEdit *E_Ethernet_SM[4] = {};
    QCheckBox *CB_Ethernet_En_GAT = nullptr;
    QLineEdit *E_Ethernet_GAT[4] = {};

    static constexpr int DiscardText = 674; // "The settings have been changed. Discard the changes?"

    // Escape, Cancel and the close box: with changes, asks before they are discarded.
    void reject() override;

protected:
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Session &m_session;
    void FormCreate();
    void Order_TAB_Panels();
    void Move_GroupBoxs();
    void RePosition_Object_Ethernet_Connection();
    void RePosition_Object_LoRa();
    void RePosition_Object_Modbus_Master();
    void RePosition_Object_Ethernet();
    void Change_LoRa_DataRate();
    void Set_Max_Payload_Size();
    bool Controllo_Dati();
    // Expands the panel of the control named `name`, scrolls it into view and gives it the focus.
    void showField(const QString &name);
    void Btn_OKClick();
    void FormMouseWheel(int delta);
    void FormResize();

    void buildEthernetConnection();
    void buildLoRa();
    void buildModbusMaster();
    void buildEthernet();
    void fill(const Communication_Parameters &values);

    // Each add helper places one control of its kind in `body` at grid row `row` under the given
    // object name, and returns it so the caller can store it in its member pointer.
    QLabel *addLabel(QWidget *body, const QString &name, int row);
    QLineEdit *addEdit(QWidget *body, const QString &name, int row);
    QComboBox *addList(QWidget *body, const QString &name, int row, const QStringList &entries);
    QCheckBox *addCheck(QWidget *body, const QString &name, int row, int width);
    // `fields` is a reference to an array of exactly four pointers, so the compiler rejects an
    // array of any other length, and the helper can fill the caller's member array in place.
    void addByteFields(QWidget *body, const QString &prefix, int row, QLineEdit *(&fields)[4]);

    QList<QLineEdit *> m_hexFields;  // filtered by HexFieldValidator
    QList<QLineEdit *> m_byteFields; // key filter KeyPress
    bool m_loading = false;
    QByteArray m_opened; // the file the controls held at the last opening
};

} // namespace ordalis
