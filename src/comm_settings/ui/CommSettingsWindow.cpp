/*
 * A window that edits the converter's communication parameters in four collapsible panels stacked
 * inside a scroll area. FormCreate builds the buttons, panels and rows. FormShow loads the
 * parameter file, and fill copies its values into the widgets with m_loading set, so the change
 * handlers and the hex validator stay passive. values() reads the widgets back. OK checks them
 * with Controllo_Dati and saves them; Cancel compares them with a snapshot taken at opening before
 * discarding. Move_GroupBoxs re-lays the rows and panel heights whenever band, activation method
 * or DHCP changes. eventFilter sends the wheel to the scroll area and moves the focus on for a
 * full stop typed in a byte field.
 */
#include "comm_settings/ui/CommSettingsWindow.h"

#include "base/Maker.h"
#include "base/Session.h"
#include "base/Texts.h"
#include "comm_settings/CommCheck.h"
#include "comm_settings/CommLayout.h"
#include "comm_settings/DataRates.h"
#include "comm_settings/KeyFilters.h"
#include "comm_settings/ui/CollapsiblePanel.h"
#include "comm_settings/ui/DataRateBox.h"
#include "common/Messages.h"
#include "common/ui/ElidedText.h"
#include "common/ui/FlatButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Row geometry of the panels' bodies.
constexpr int LabelX = 8;
constexpr int InputX = 180;
constexpr int InputWidth = 240;
constexpr int RowTop = 12;
constexpr int LabelHeight = 16;
constexpr int InputHeight = 21;
constexpr int CheckHeight = 17;
constexpr int ByteWidth = 40;
// Each byte field is 40 wide on a 52 pitch, leaving 12 pixels for the dot label between two bytes.
constexpr int BytePitch = 52;
constexpr int PanelBottomMargin = 12;
constexpr int ButtonWidth = 85;
constexpr int ButtonHeight = 28;

// The label top of a row in a panel body; row 0 gives RowTop, 12.
int labelTop(int row)
{
    return RowTop + LoRaRowPitch * row;
}

// The filter of the hexadecimal fields for every way text comes in (typed, pasted, dropped): what
// the key filter would drop is left out and letters are kept in upper case. A text loaded from the
// file is only upper-cased, so a hand-edited key is shown as the file holds it.
class HexFieldValidator final : public QValidator
{
public:
    // Holds a reference, not a copy, so each validate() sees the window's current loading state.
    // The validator is parented to its field, which is a child of the window that owns the flag.
    HexFieldValidator(const bool &loading, QObject *parent) : QValidator(parent), m_loading(loading) {}

    State validate(QString &input, int &position) const override
    {
        // Outside loading, each dropped character before the cursor moves the cursor back one. For
        // example, "1G2" with the cursor at 3 becomes "12" with the cursor at 2.
        if (!m_loading) {
            QString kept;
            kept.reserve(input.size());
            for (qsizetype i = 0; i < input.size(); ++i) {
                if (OnKeyPress(input.at(i)) == KeyOutcome::Keep) {
                    kept += input.at(i);
                } else if (i < position) {
                    --position;
                }
            }
            input = kept;
        }
        input = input.toUpper();
        // Nothing is ever rejected: the input is rewritten instead, so pasted text with stray
        // characters still goes in, minus those characters.
        return Acceptable;
    }

private:
    const bool &m_loading;
};

} // namespace

// ClientWidth and ClientHeight are the window's initial size; FormCreate then lets only the height
// change.
CommSettingsWindow::CommSettingsWindow(Session &session, QWidget *parent)
    : FrameWindow(session.messages(), parent, ClientWidth, ClientHeight), m_session(session)
{
    setObjectName(u"FParGen"_s);
    FormCreate();
}

void CommSettingsWindow::FormCreate()
{
    L_SW_Code->setText(QString::fromUtf16(ModelCode));

    Btn_OK = new FlatButton(P_Buttons, FlatButton::Yellow);
    Btn_OK->setObjectName(u"Btn_OK"_s);
    // The two buttons sit at the right, 8 pixels apart. Cancel's left edge is at ClientWidth - 93
    // and OK's at ClientWidth - 186. Both are centred vertically in the button panel.
    Btn_OK->setGeometry(ClientWidth - 2 * (ButtonWidth + 8), (ButtonPanelHeight - ButtonHeight) / 2, ButtonWidth,
                        ButtonHeight);
    Btn_Cancel = new FlatButton(P_Buttons, FlatButton::Yellow);
    Btn_Cancel->setObjectName(u"Btn_Cancel"_s);
    Btn_Cancel->setGeometry(ClientWidth - ButtonWidth - 8, (ButtonPanelHeight - ButtonHeight) / 2, ButtonWidth,
                            ButtonHeight);
    // Return in a field does not confirm the window; only the button does.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &CommSettingsWindow::Btn_OKClick);
    // Cancel goes through reject, so the confirmation on changed values also applies to it.
    connect(Btn_Cancel, &QPushButton::clicked, this, &CommSettingsWindow::reject);
    addOkCancelKeys(Btn_OK, Btn_Cancel);

    P_Panels = new QScrollArea(this);
    P_Panels->setObjectName(u"P_Panels"_s);
    P_Panels->setFrameShape(QFrame::NoFrame);
    P_Panels->setFocusPolicy(Qt::NoFocus); // the fields inside take the focus, the area itself never
    P_Panels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stack takes the viewport's width, so panels never need horizontal scrolling; only the
    // vertical bar appears.
    P_Panels->setWidgetResizable(true);
    auto *stack = new QWidget;
    stack->setObjectName(u"P_Stack"_s);
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CP_Ethernet_Connection = new CollapsiblePanel(stack);
    CP_Ethernet_Connection->setObjectName(u"CP_Ethernet_Connection"_s);
    CP_LoRa = new CollapsiblePanel(stack);
    CP_LoRa->setObjectName(u"CP_LoRa"_s);
    CP_Modbus_Master = new CollapsiblePanel(stack);
    CP_Modbus_Master->setObjectName(u"CP_Modbus_Master"_s);
    CP_Ethernet = new CollapsiblePanel(stack);
    CP_Ethernet->setObjectName(u"CP_Ethernet"_s);
    // The layout order is the display order. Panels stay hidden until Order_TAB_Panels gives them
    // their captions and shows them.
    for (CollapsiblePanel *panel : {CP_Ethernet_Connection, CP_LoRa, CP_Modbus_Master, CP_Ethernet}) {
        panel->hide();
        layout->addWidget(panel);
    }
    // The stretch keeps the panels at the top when collapsed panels leave room below them.
    layout->addStretch(1);
    P_Panels->setWidget(stack);

    // Every row must exist before the event filter loop below, which only reaches widgets already
    // created.
    buildEthernetConnection();
    buildLoRa();
    buildModbusMaster();
    buildEthernet();

    // The wheel scrolls the panel area wherever the pointer is over it, lists included.
    P_Panels->installEventFilter(this);
    // A wheel or key event goes to the widget under the pointer or in focus first, so every
    // descendant is watched, not just the area.
    for (QWidget *widget : P_Panels->findChildren<QWidget *>()) {
        widget->installEventFilter(this);
    }

    // The height is the user's to change; the width stays.
    setResizable(QSize(ClientWidth, TitleHeight + ButtonPanelHeight + 100), QSize(ClientWidth, QWIDGETSIZE_MAX));
    resize(ClientWidth, ClientHeight);
    // Places the scroll area at once, since the resize above may not yet have reached resizeEvent.
    FormResize();

    // The panels are shown and chained for Tab, then sized by Move_GroupBoxs, then given their
    // texts and tooltips by Set_Lang.
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

QLabel *CommSettingsWindow::addLabel(QWidget *body, const QString &name, int row)
{
    auto *label = new QLabel(body);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // The label runs from x 8 to 4 pixels before the input column: 180 - 8 - 4 = 168 wide.
    label->setGeometry(LabelX, labelTop(row), InputX - LabelX - 4, LabelHeight);
    return label;
}

QLineEdit *CommSettingsWindow::addEdit(QWidget *body, const QString &name, int row)
{
    auto *edit = new QLineEdit(body);
    edit->setObjectName(name);
    // Inputs are 21 high against 16 for labels and start 3 pixels higher.
    edit->setGeometry(InputX, labelTop(row) - 3, InputWidth, InputHeight);
    return edit;
}

QComboBox *CommSettingsWindow::addList(QWidget *body, const QString &name, int row, const QStringList &entries)
{
    auto *list = new QComboBox(body);
    list->setObjectName(name);
    // Non-editable, so only listed entries can be chosen. A text missing from the list selects
    // nothing when fill looks it up.
    list->setEditable(false);
    list->addItems(entries);
    list->setGeometry(InputX, labelTop(row) - 3, InputWidth, InputHeight);
    return list;
}

QCheckBox *CommSettingsWindow::addCheck(QWidget *body, const QString &name, int row, int width)
{
    auto *check = new QCheckBox(body);
    check->setObjectName(name);
    check->setGeometry(LabelX, labelTop(row), width, CheckHeight);
    return check;
}

void CommSettingsWindow::addByteFields(QWidget *body, const QString &prefix, int row, QLineEdit *(&fields)[4])
{
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(body);
        edit->setObjectName(prefix + QString::number(i + 1));
        // Bytes start at x 180, 232, 284 and 336, each 40 wide. Dots sit at 222, 274 and 326, each
        // 8 wide. The last byte ends at 376, inside the 420 edge of the input column.
        edit->setGeometry(InputX + BytePitch * i, labelTop(row) - 3, ByteWidth, InputHeight);
        fields[i] = edit;
        // eventFilter consults m_byteFields to decide whether a full stop moves the focus on.
        m_byteFields << edit;
        if (i < 3) {
            auto *dot = new QLabel(u"."_s, body);
            dot->setGeometry(InputX + BytePitch * i + ByteWidth + 2, labelTop(row), BytePitch - ByteWidth - 4,
                             LabelHeight);
        }
    }
}

void CommSettingsWindow::buildEthernetConnection()
{
    QWidget *body = CP_Ethernet_Connection->body();
    // A check box spans both columns: 180 + 240 - 8 = 412 pixels.
    const int wide = InputX + InputWidth - LabelX;
    L_EthConn_Device_Name = addLabel(body, u"L_EthConn_Device_Name"_s, 0);
    E_EthConn_Device_Name = addEdit(body, u"E_EthConn_Device_Name"_s, 0);
    E_EthConn_Device_Name->setMaxLength(Communication_Parameters::DeviceNameLength);
    CB_EthConn_En_DHCP_Cable = addCheck(body, u"CB_EthConn_En_DHCP_Cable"_s, 1, wide);
    CB_EthConn_En_DHCP_WiFi = addCheck(body, u"CB_EthConn_En_DHCP_WiFi"_s, 2, wide);
    CB_EthConn_Enable_DNS = addCheck(body, u"CB_EthConn_Enable_DNS"_s, 3, wide);
    L_EthConn_Primary_DNS = addLabel(body, u"L_EthConn_Primary_DNS"_s, 4);
    addByteFields(body, u"E_EthConn_Pri_DNS_IP"_s, 4, E_EthConn_Pri_DNS_IP);
    L_EthConn_Secondary_DNS = addLabel(body, u"L_EthConn_Secondary_DNS"_s, 5);
    addByteFields(body, u"E_EthConn_Sec_DNS_IP"_s, 5, E_EthConn_Sec_DNS_IP);

    // A DHCP change re-runs Move_GroupBoxs, which enables or disables the Ethernet address fields.
    // During fill the handlers are skipped, because fill calls Move_GroupBoxs itself at the end.
    connect(CB_EthConn_En_DHCP_Cable, &QCheckBox::toggled, this, [this] {
        if (!m_loading) {
            Move_GroupBoxs();
        }
    });
    connect(CB_EthConn_En_DHCP_WiFi, &QCheckBox::toggled, this, [this] {
        if (!m_loading) {
            Move_GroupBoxs();
        }
    });
}

void CommSettingsWindow::buildLoRa()
{
    QWidget *body = CP_LoRa->body();
    // Rows after the band are stacked by RePosition_Object_LoRa; they are created in their order.
    L_LoRa_RF_Band = addLabel(body, u"L_LoRa_RF_Band"_s, 0);
    CB_LoRa_RF_Band = addList(body, u"CB_LoRa_RF_Band"_s, 0, LoRa_DataRate_Table::bands());
    L_LoRa_FrequencySubBand = addLabel(body, u"L_LoRa_FrequencySubBand"_s, 1);
    CB_LoRa_FrequencySubBand = addList(body, u"CB_LoRa_FrequencySubBand"_s, 1, Communication_Parameters::subBands());
    L_LoRa_Network_Type = addLabel(body, u"L_LoRa_Network_Type"_s, 2);
    CB_LoRa_Network_Type = addList(body, u"CB_LoRa_Network_Type"_s, 2, Communication_Parameters::networkTypes());
    CB_LoRa_Adaptive_DataRate = addCheck(body, u"CB_LoRa_Adaptive_DataRate"_s, 3, InputX + InputWidth - LabelX);
    L_LoRa_DataRate = addLabel(body, u"L_LoRa_DataRate"_s, 4);
    // Created by hand rather than through addList because it is a DataRateBox; it gets the same
    // geometry as a list on row 4.
    CB_LoRa_DataRate = new DataRateBox(body);
    CB_LoRa_DataRate->setObjectName(u"CB_LoRa_DataRate"_s);
    CB_LoRa_DataRate->setGeometry(InputX, labelTop(4) - 3, InputWidth, InputHeight);
    L_LoRa_Transmission_Type = addLabel(body, u"L_LoRa_Transmission_Type"_s, 5);
    CB_LoRa_Transmission_Type =
        addList(body, u"CB_LoRa_Transmission_Type"_s, 5, Communication_Parameters::transmissionTypes());
    L_LoRa_Payload_Size = addLabel(body, u"L_LoRa_Payload_Size"_s, 6);
    E_LoRa_Payload_Size = addEdit(body, u"E_LoRa_Payload_Size"_s, 6);
    E_LoRa_Payload_Size->setReadOnly(true);
    // Computed, never typed: drawn on the window's colour like a label, and Tab passes it by.
    QPalette readOnly = E_LoRa_Payload_Size->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    E_LoRa_Payload_Size->setPalette(readOnly);
    E_LoRa_Payload_Size->setFocusPolicy(Qt::NoFocus);
    E_LoRa_Payload_Size->setMaxLength(Communication_Parameters::KeyLength);
    L_LoRa_JoinEUI = addLabel(body, u"L_LoRa_JoinEUI"_s, 7);
    E_LoRa_JoinEUI = addEdit(body, u"E_LoRa_JoinEUI"_s, 7);
    E_LoRa_JoinEUI->setMaxLength(Communication_Parameters::JoinEUILength);
    L_LoRa_Activation_Method = addLabel(body, u"L_LoRa_Activation_Method"_s, 8);
    CB_LoRa_Activation_Method =
        addList(body, u"CB_LoRa_Activation_Method"_s, 8, Communication_Parameters::activationMethods());
    L_LoRa_Device_Address = addLabel(body, u"L_LoRa_Device_Address"_s, 9);
    E_LoRa_Device_Address = addEdit(body, u"E_LoRa_Device_Address"_s, 9);
    E_LoRa_Device_Address->setMaxLength(Communication_Parameters::DeviceAddressLength);
    L_LoRa_Network_Session_Key = addLabel(body, u"L_LoRa_Network_Session_Key"_s, 10);
    E_LoRa_Network_Session_Key = addEdit(body, u"E_LoRa_Network_Session_Key"_s, 10);
    E_LoRa_Network_Session_Key->setMaxLength(Communication_Parameters::KeyLength);
    L_LoRa_Application_Session_Key = addLabel(body, u"L_LoRa_Application_Session_Key"_s, 11);
    E_LoRa_Application_Session_Key = addEdit(body, u"E_LoRa_Application_Session_Key"_s, 11);
    E_LoRa_Application_Session_Key->setMaxLength(Communication_Parameters::KeyLength);
    L_LoRa_Application_Key = addLabel(body, u"L_LoRa_Application_Key"_s, 12);
    E_LoRa_Application_Key = addEdit(body, u"E_LoRa_Application_Key"_s, 12);
    E_LoRa_Application_Key->setMaxLength(Communication_Parameters::KeyLength);
    L_LoRa_FPort = addLabel(body, u"L_LoRa_FPort"_s, 13);
    CB_LoRa_FPort = addList(body, u"CB_LoRa_FPort"_s, 13, Communication_Parameters::fPorts());
    L_LoRa_LNCHECK = addLabel(body, u"L_LoRa_LNCHECK"_s, 14);
    E_LoRa_LNCHECK = addEdit(body, u"E_LoRa_LNCHECK"_s, 14);
    E_LoRa_LNCHECK->setMaxLength(Communication_Parameters::KeyLength);

    // The computed payload field is included too. Its digits pass the filter unchanged.
    m_hexFields = {E_LoRa_JoinEUI,
                   E_LoRa_Device_Address,
                   E_LoRa_Network_Session_Key,
                   E_LoRa_Application_Session_Key,
                   E_LoRa_Application_Key,
                   E_LoRa_Payload_Size,
                   E_LoRa_LNCHECK};
    for (QLineEdit *edit : m_hexFields) {
        // Each validator is parented to its field, so it is deleted with the field.
        edit->setValidator(new HexFieldValidator(m_loading, edit));
    }

    // The order matters. The data-rate list is rebuilt first, so the payload is read for the new
    // first entry. The rows are then re-laid, because the band decides whether the sub-band row
    // shows. Change_LoRa_DataRate sets m_loading while refilling, so the data-rate handler below
    // does not run twice.
    connect(CB_LoRa_RF_Band, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) {
            Change_LoRa_DataRate();
            Set_Max_Payload_Size();
            Move_GroupBoxs();
        }
    });
    connect(CB_LoRa_DataRate, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) {
            Set_Max_Payload_Size();
        }
    });
    // The activation method decides which key rows loRaRowsShown returns.
    connect(CB_LoRa_Activation_Method, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) {
            Move_GroupBoxs();
        }
    });
}

void CommSettingsWindow::buildModbusMaster()
{
    QWidget *body = CP_Modbus_Master->body();
    L_ModbusMaster_Serial = addLabel(body, u"L_ModbusMaster_Serial"_s, 0);
    CB_ModbusMaster_Serial = addList(body, u"CB_ModbusMaster_Serial"_s, 0, Communication_Parameters::serials());
    L_ModbusMaster_Baudrate = addLabel(body, u"L_ModbusMaster_Baudrate"_s, 1);
    CB_ModbusMaster_Baudrate = addList(body, u"CB_ModbusMaster_Baudrate"_s, 1, Communication_Parameters::baudRates());
    L_ModbusMaster_Parity = addLabel(body, u"L_ModbusMaster_Parity"_s, 2);
    CB_ModbusMaster_Parity = addList(body, u"CB_ModbusMaster_Parity"_s, 2, Communication_Parameters::parities());
    L_ModbusMaster_StopBits = addLabel(body, u"L_ModbusMaster_StopBits"_s, 3);
    CB_ModbusMaster_StopBits = addList(body, u"CB_ModbusMaster_StopBits"_s, 3, Communication_Parameters::stopBits());
    L_ModbusMaster_TimeOut = addLabel(body, u"L_ModbusMaster_TimeOut"_s, 4);
    E_ModbusMaster_TimeOut = addEdit(body, u"E_ModbusMaster_TimeOut"_s, 4);
    L_ModbusMaster_CyclicDelay = addLabel(body, u"L_ModbusMaster_CyclicDelay"_s, 5);
    E_ModbusMaster_CyclicDelay = addEdit(body, u"E_ModbusMaster_CyclicDelay"_s, 5);
}

void CommSettingsWindow::buildEthernet()
{
    QWidget *body = CP_Ethernet->body();
    L_Ethernet_IP = addLabel(body, u"L_Ethernet_IP"_s, 0);
    addByteFields(body, u"E_Ethernet_IP"_s, 0, E_Ethernet_IP);
    L_Ethernet_SM = addLabel(body, u"L_Ethernet_SM"_s, 1);
    addByteFields(body, u"E_Ethernet_SM"_s, 1, E_Ethernet_SM);
    // In the label column, 168 wide, with the gateway bytes on the same row acting as its input.
    CB_Ethernet_En_GAT = addCheck(body, u"CB_Ethernet_En_GAT"_s, 2, InputX - LabelX - 4);
    addByteFields(body, u"E_Ethernet_GAT"_s, 2, E_Ethernet_GAT);
}

void CommSettingsWindow::Order_TAB_Panels()
{
    // Captions are numbered 1 to 4 in this order, followed by the panel's text from the session's
    // texts.
    const std::pair<CollapsiblePanel *, int> panels[] = {
        {CP_Ethernet_Connection, 2906}, {CP_LoRa, 406}, {CP_Modbus_Master, 658}, {CP_Ethernet, 436}};
    int number = 1;
    // Tab goes down the window as it reads: each panel's header, then its fields in their rows (they
    // are created in that order), then OK and Cancel.
    QList<QWidget *> order;
    for (const auto &[panel, text] : panels) {
        panel->show();
        panel->setCaption(QString::number(number++) + u". "_s + m_session.texts.text(text));
        order << panel->header();
        // Direct children come in creation order, which is row order. Labels and dots fail the
        // Tab-focus test and are left out. A field hidden or disabled later keeps its place in the
        // chain.
        for (QWidget *field : panel->body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (field->focusPolicy() & Qt::TabFocus) {
                order << field;
            }
        }
    }
    order << Btn_OK << Btn_Cancel;
    // Chains each widget to the next, from the first panel header to Cancel.
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void CommSettingsWindow::Set_Lang()
{
    setWindowTitle(m_session.texts.text(400));
    L_SW_Code->setText(QString::fromUtf16(ModelCode));
    L_SW_Desc->setText(m_session.texts.text(401));
    L_SW_Code->adjustSize();
    L_SW_Desc->adjustSize();
    Btn_OK->setText(m_session.texts.text(402));
    Btn_OK->setToolTip(m_session.texts.text(404));
    Btn_Cancel->setText(m_session.texts.text(403));
    Btn_Cancel->setToolTip(m_session.texts.text(405));

    const Texts &texts = m_session.texts;
    // Sets a row's caption and hint. caption may be a label or a check box; input may be null, in
    // which case only the caption is set.
    const auto row = [&texts](QWidget *caption, int captionText, QWidget *input, int hintText) {
        if (auto *label = qobject_cast<QLabel *>(caption)) {
            setElidedText(label, texts.text(captionText)); // a long translation ends in an ellipsis
        } else if (auto *check = qobject_cast<QCheckBox *>(caption)) {
            // The caption within the box's width, after its indicator; a longer one ends in an ellipsis
            // and is given whole before the hint.
            const QString full = texts.text(captionText);
            // The text width left after the indicator and its spacing. With a 412-wide box, a
            // 13-pixel indicator and 3 pixels of spacing, room is 396.
            const int room = check->width() - check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) -
                             check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            check->setText(check->fontMetrics().elidedText(full, Qt::ElideRight, room));
            // For a check row the box is its own input. When the caption was cut, the tooltip
            // carries the full caption on one line and the hint below it.
            if (check->text() != full && input == check) {
                input->setToolTip(plainToolTip(full + u'\n' + texts.text(hintText)));
                return;
            }
        }
        if (input) {
            input->setToolTip(texts.text(hintText));
        }
    };
    // The four bytes take consecutive hint texts, firstHint to firstHint + 3; the primary DNS, for
    // example, uses 2916 to 2919.
    const auto bytes = [&texts](QLabel *label, int captionText, QLineEdit *const(&fields)[4], int firstHint) {
        if (label) {
            setElidedText(label, texts.text(captionText));
        }
        for (int i = 0; i < 4; ++i) {
            fields[i]->setToolTip(texts.text(firstHint + i));
        }
    };

    row(L_EthConn_Device_Name, 2907, E_EthConn_Device_Name, 2908);
    row(CB_EthConn_En_DHCP_Cable, 2909, CB_EthConn_En_DHCP_Cable, 2910);
    row(CB_EthConn_En_DHCP_WiFi, 2911, CB_EthConn_En_DHCP_WiFi, 2912);
    row(CB_EthConn_Enable_DNS, 2913, CB_EthConn_Enable_DNS, 2914);
    bytes(L_EthConn_Primary_DNS, 2915, E_EthConn_Pri_DNS_IP, 2916);
    bytes(L_EthConn_Secondary_DNS, 2920, E_EthConn_Sec_DNS_IP, 2921);

    row(L_LoRa_RF_Band, 407, CB_LoRa_RF_Band, 408);
    row(L_LoRa_FrequencySubBand, 2904, CB_LoRa_FrequencySubBand, 2905);
    row(L_LoRa_Network_Type, 409, CB_LoRa_Network_Type, 410);
    row(CB_LoRa_Adaptive_DataRate, 483, CB_LoRa_Adaptive_DataRate, 484);
    row(L_LoRa_DataRate, 485, CB_LoRa_DataRate, 486);
    row(L_LoRa_Transmission_Type, 487, CB_LoRa_Transmission_Type, 488);
    row(L_LoRa_Payload_Size, 489, E_LoRa_Payload_Size, 490);
    row(L_LoRa_JoinEUI, 415, E_LoRa_JoinEUI, 416);
    row(L_LoRa_Activation_Method, 411, CB_LoRa_Activation_Method, 412);
    row(L_LoRa_Device_Address, 413, E_LoRa_Device_Address, 414);
    row(L_LoRa_Network_Session_Key, 417, E_LoRa_Network_Session_Key, 418);
    row(L_LoRa_Application_Session_Key, 419, E_LoRa_Application_Session_Key, 420);
    row(L_LoRa_Application_Key, 421, E_LoRa_Application_Key, 422);
    row(L_LoRa_FPort, 491, CB_LoRa_FPort, 492);
    row(L_LoRa_LNCHECK, 2933, E_LoRa_LNCHECK, 2934);

    row(L_ModbusMaster_Serial, 659, CB_ModbusMaster_Serial, 660);
    row(L_ModbusMaster_Baudrate, 661, CB_ModbusMaster_Baudrate, 662);
    row(L_ModbusMaster_Parity, 663, CB_ModbusMaster_Parity, 664);
    row(L_ModbusMaster_StopBits, 665, CB_ModbusMaster_StopBits, 666);
    row(L_ModbusMaster_TimeOut, 667, E_ModbusMaster_TimeOut, 668);
    row(L_ModbusMaster_CyclicDelay, 669, E_ModbusMaster_CyclicDelay, 670);

    bytes(L_Ethernet_IP, 437, E_Ethernet_IP, 438);
    bytes(L_Ethernet_SM, 442, E_Ethernet_SM, 443);
    row(CB_Ethernet_En_GAT, 447, CB_Ethernet_En_GAT, 448);
    // The gateway has no label of its own (the check box above is its caption), so only the four
    // hints are set.
    bytes(nullptr, 0, E_Ethernet_GAT, 449);
}

void CommSettingsWindow::Move_GroupBoxs()
{
    RePosition_Object_Ethernet_Connection();
    RePosition_Object_LoRa();
    RePosition_Object_Modbus_Master();
    RePosition_Object_Ethernet();
    // Stack the panels at once, so each sits at the bottom of the previous one from now on.
    P_Panels->widget()->layout()->activate();
}

// The panel's height runs to the bottom of the last secondary DNS byte. The header is added
// because body coordinates start below it.
void CommSettingsWindow::RePosition_Object_Ethernet_Connection()
{
    QLineEdit *last = E_EthConn_Sec_DNS_IP[3];
    CP_Ethernet_Connection->setExpandedHeight(last->y() + last->height() + PanelBottomMargin +
                                              CollapsiblePanel::HeaderHeight);
    // The Wi-Fi DHCP box is disabled on every layout pass, and fill always unchecks it.
    CB_EthConn_En_DHCP_WiFi->setEnabled(false);
}

void CommSettingsWindow::RePosition_Object_LoRa()
{
    struct Row
    {
        LoRaRow id;
        QLabel *label;
        QWidget *input;
    };
    const Row rows[] = {
        {LoRaRow::FrequencySubBand, L_LoRa_FrequencySubBand, CB_LoRa_FrequencySubBand},
        {LoRaRow::NetworkType, L_LoRa_Network_Type, CB_LoRa_Network_Type},
        {LoRaRow::AdaptiveDataRate, nullptr, CB_LoRa_Adaptive_DataRate},
        {LoRaRow::DataRate, L_LoRa_DataRate, CB_LoRa_DataRate},
        {LoRaRow::TransmissionType, L_LoRa_Transmission_Type, CB_LoRa_Transmission_Type},
        {LoRaRow::PayloadSize, L_LoRa_Payload_Size, E_LoRa_Payload_Size},
        {LoRaRow::JoinEUI, L_LoRa_JoinEUI, E_LoRa_JoinEUI},
        {LoRaRow::ActivationMethod, L_LoRa_Activation_Method, CB_LoRa_Activation_Method},
        {LoRaRow::DeviceAddress, L_LoRa_Device_Address, E_LoRa_Device_Address},
        {LoRaRow::NetworkSessionKey, L_LoRa_Network_Session_Key, E_LoRa_Network_Session_Key},
        {LoRaRow::ApplicationSessionKey, L_LoRa_Application_Session_Key, E_LoRa_Application_Session_Key},
        {LoRaRow::ApplicationKey, L_LoRa_Application_Key, E_LoRa_Application_Key},
        {LoRaRow::FPort, L_LoRa_FPort, CB_LoRa_FPort},
        {LoRaRow::LNCHECK, L_LoRa_LNCHECK, E_LoRa_LNCHECK},
    };
    // Row ids in the order they are to be stacked, chosen from the band and activation-method
    // positions.
    const std::vector<LoRaRow> shown =
        loRaRowsShown(CB_LoRa_RF_Band->currentIndex(), CB_LoRa_Activation_Method->currentIndex());
    for (const Row &row : rows) {
        // A row not returned is hidden but keeps its last position.
        const bool visible = std::find(shown.begin(), shown.end(), row.id) != shown.end();
        if (row.label) {
            row.label->setVisible(visible);
        }
        row.input->setVisible(visible);
    }
    // Stacking starts one pitch below the band list's top.
    int y = CB_LoRa_RF_Band->y() + LoRaRowPitch;
    for (const LoRaRow id : shown) {
        // Dereferenced unchecked, so every id returned by loRaRowsShown must have an entry in
        // rows.
        const Row &row = *std::find_if(std::begin(rows), std::end(rows), [id](const Row &r) { return r.id == id; });
        if (row.label) {
            row.label->move(LabelX, y);
            row.input->move(InputX, y - 3);
        } else {
            row.input->move(LabelX, y);
        }
        y += LoRaRowPitch;
    }
    // The height is measured from the LNCHECK label's current position plus margin and header.
    CP_LoRa->setExpandedHeight(L_LoRa_LNCHECK->y() + L_LoRa_LNCHECK->height() + PanelBottomMargin +
                               CollapsiblePanel::HeaderHeight);
}

void CommSettingsWindow::RePosition_Object_Modbus_Master()
{
    CP_Modbus_Master->setExpandedHeight(E_ModbusMaster_CyclicDelay->y() + E_ModbusMaster_CyclicDelay->height() +
                                        PanelBottomMargin + CollapsiblePanel::HeaderHeight);
}

void CommSettingsWindow::RePosition_Object_Ethernet()
{
    QLineEdit *last = E_Ethernet_GAT[3];
    CP_Ethernet->setExpandedHeight(last->y() + last->height() + PanelBottomMargin + CollapsiblePanel::HeaderHeight);
    // With DHCP the address comes from the network: the fields keep their values but cannot be edited.
    const bool manual = !CB_EthConn_En_DHCP_Cable->isChecked();
    for (int i = 0; i < 4; ++i) {
        E_Ethernet_IP[i]->setEnabled(manual);
        E_Ethernet_SM[i]->setEnabled(manual);
        E_Ethernet_GAT[i]->setEnabled(manual);
    }
    CB_Ethernet_En_GAT->setEnabled(manual);
}

void CommSettingsWindow::Change_LoRa_DataRate()
{
    QString first;
    const QStringList entries = ordalis::Change_LoRa_DataRate(CB_LoRa_RF_Band->currentText(), first);
    // Filling the list by program is not a change of the user's.
    const bool wasLoading = std::exchange(m_loading, true);
    CB_LoRa_DataRate->clear();
    CB_LoRa_DataRate->addItems(entries);
    // An unknown band leaves nothing selected; the payload then becomes 0.
    CB_LoRa_DataRate->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    m_loading = wasLoading;
}

void CommSettingsWindow::Set_Max_Payload_Size()
{
    // Find_Max_PayLoad gives 0 when band or data rate matches nothing, so the field then shows
    // "0".
    E_LoRa_Payload_Size->setText(
        QString::number(Find_Max_PayLoad(CB_LoRa_RF_Band->currentText(), CB_LoRa_DataRate->currentText())));
}

// Returns false, with the error reported, when the file cannot be read; the window is then not to
// be shown.
bool CommSettingsWindow::FormShow()
{
    Communication_Parameters loaded;
    try {
        loaded = loadParGen(m_session.configuration().parGenFile);
    } catch (const std::exception &e) {
        // A file that cannot be read must not be overwritten from defaults: the window stays closed.
        reportException(messages(), e);
        return false;
    }
    fill(loaded);
    // The snapshot is taken from the widgets after filling, not from the file. Whatever the
    // widgets alter while showing the file, such as a data rate missing from the band's list
    // turning empty, does not count as a change of the user's.
    m_opened = parGenBytes(values());
    // The window opens on its first field, never on OK.
    E_EthConn_Device_Name->setFocus(Qt::OtherFocusReason);
    return true;
}

void CommSettingsWindow::reject()
{
    // discard stays true if the guarded block does not reach its assignment.
    bool discard = true;
    runGuarded([this, &discard] {
        // Changed means: OK would write another file than the window was opened with.
        discard =
            !isVisible() || parGenBytes(values()) == m_opened || messages().confirm(m_session.texts.text(DiscardText));
    });
    if (discard) {
        FrameWindow::reject();
    }
}

void CommSettingsWindow::fill(const Communication_Parameters &v)
{
    // While set, the change handlers do nothing and the hex validator only upper-cases.
    m_loading = true;
    // findText gives -1 for a text not in the list, so nothing is selected and values() later
    // reads an empty text.
    const auto select = [](QComboBox *list, const QString &entry) { list->setCurrentIndex(list->findText(entry)); };
    const auto setBytes = [](QLineEdit *const(&fields)[4], const std::array<const QString *, 4> &texts) {
        for (int i = 0; i < 4; ++i) {
            fields[i]->setText(*texts[i]);
        }
    };

    E_EthConn_Device_Name->setText(v.Eth_Conn_Device_Name);
    CB_EthConn_En_DHCP_Cable->setChecked(v.Eth_Conn_DHCP_Cable);
    // The file's Wi-Fi DHCP value is not shown; the box is always unchecked.
    CB_EthConn_En_DHCP_WiFi->setChecked(false);
    CB_EthConn_Enable_DNS->setChecked(v.Eth_Conn_Enable_DNS);
    setBytes(E_EthConn_Pri_DNS_IP,
             {&v.Eth_Conn_Primary_DNS1, &v.Eth_Conn_Primary_DNS2, &v.Eth_Conn_Primary_DNS3, &v.Eth_Conn_Primary_DNS4});
    setBytes(E_EthConn_Sec_DNS_IP, {&v.Eth_Conn_Secondary_DNS1, &v.Eth_Conn_Secondary_DNS2, &v.Eth_Conn_Secondary_DNS3,
                                    &v.Eth_Conn_Secondary_DNS4});

    // The band must be selected before the data-rate list is rebuilt for it, and the list must be
    // rebuilt before the saved data rate is looked up in it.
    select(CB_LoRa_RF_Band, v.LoRa_RF_Band);
    Change_LoRa_DataRate();
    select(CB_LoRa_Network_Type, v.LoRa_Network_Type);
    CB_LoRa_Adaptive_DataRate->setChecked(v.LoRa_Adaptive_DataRate);
    select(CB_LoRa_DataRate, v.LoRa_DataRate);
    select(CB_LoRa_Transmission_Type, v.LoRa_Transmission_Type);
    select(CB_LoRa_Activation_Method, v.LoRa_Activation_Method);
    E_LoRa_Device_Address->setText(v.LoRa_Device_Address);
    E_LoRa_JoinEUI->setText(v.LoRa_JoinEUI);
    E_LoRa_Network_Session_Key->setText(v.LoRa_Network_Session_Key);
    E_LoRa_Application_Session_Key->setText(v.LoRa_Application_Session_Key);
    E_LoRa_Application_Key->setText(v.LoRa_Application_Key);
    select(CB_LoRa_FPort, v.LoRa_FPort);
    select(CB_LoRa_FrequencySubBand, v.LoRa_Frequency_SubBand);
    E_LoRa_LNCHECK->setText(v.LoRa_LNCHECK);

    setBytes(E_Ethernet_IP, {&v.Ethernet_IP1, &v.Ethernet_IP2, &v.Ethernet_IP3, &v.Ethernet_IP4});
    setBytes(E_Ethernet_SM, {&v.Ethernet_SM1, &v.Ethernet_SM2, &v.Ethernet_SM3, &v.Ethernet_SM4});
    setBytes(E_Ethernet_GAT, {&v.Ethernet_GAT1, &v.Ethernet_GAT2, &v.Ethernet_GAT3, &v.Ethernet_GAT4});
    CB_Ethernet_En_GAT->setChecked(v.Ethernet_EN_GAT);

    // Modbus lists are restored by position rather than by text, and values() saves them the same
    // way.
    CB_ModbusMaster_Serial->setCurrentIndex(v.ModbusM_SERIAL);
    CB_ModbusMaster_Baudrate->setCurrentIndex(v.ModbusM_BAUDRATE);
    CB_ModbusMaster_Parity->setCurrentIndex(v.ModbusM_PARITY);
    CB_ModbusMaster_StopBits->setCurrentIndex(v.ModbusM_STOPBITS);
    E_ModbusMaster_TimeOut->setText(v.ModbusM_TIMEOUT);
    E_ModbusMaster_CyclicDelay->setText(v.ModbusM_CYCLIC);

    // The payload is always computed from band and data rate; the file's payload size is never put
    // into the field.
    Move_GroupBoxs();
    Set_Max_Payload_Size();
    m_loading = false;
}

Communication_Parameters CommSettingsWindow::values() const
{
    Communication_Parameters v;
    v.Eth_Conn_Device_Name = E_EthConn_Device_Name->text();
    v.Eth_Conn_DHCP_Cable = CB_EthConn_En_DHCP_Cable->isChecked();
    v.Eth_Conn_DHCP_WiFi = CB_EthConn_En_DHCP_WiFi->isChecked();
    v.Eth_Conn_Enable_DNS = CB_EthConn_Enable_DNS->isChecked();
    v.Eth_Conn_Primary_DNS1 = E_EthConn_Pri_DNS_IP[0]->text();
    v.Eth_Conn_Primary_DNS2 = E_EthConn_Pri_DNS_IP[1]->text();
    v.Eth_Conn_Primary_DNS3 = E_EthConn_Pri_DNS_IP[2]->text();
    v.Eth_Conn_Primary_DNS4 = E_EthConn_Pri_DNS_IP[3]->text();
    v.Eth_Conn_Secondary_DNS1 = E_EthConn_Sec_DNS_IP[0]->text();
    v.Eth_Conn_Secondary_DNS2 = E_EthConn_Sec_DNS_IP[1]->text();
    v.Eth_Conn_Secondary_DNS3 = E_EthConn_Sec_DNS_IP[2]->text();
    v.Eth_Conn_Secondary_DNS4 = E_EthConn_Sec_DNS_IP[3]->text();

    v.LoRa_RF_Band = CB_LoRa_RF_Band->currentText();
    v.LoRa_Network_Type = CB_LoRa_Network_Type->currentText();
    v.LoRa_Adaptive_DataRate = CB_LoRa_Adaptive_DataRate->isChecked();
    v.LoRa_DataRate = CB_LoRa_DataRate->currentText();
    v.LoRa_Transmission_Type = CB_LoRa_Transmission_Type->currentText();
    v.LoRa_Payload_Size = E_LoRa_Payload_Size->text();
    v.LoRa_Activation_Method = CB_LoRa_Activation_Method->currentText();
    v.LoRa_Device_Address = E_LoRa_Device_Address->text();
    v.LoRa_JoinEUI = E_LoRa_JoinEUI->text();
    v.LoRa_Network_Session_Key = E_LoRa_Network_Session_Key->text();
    v.LoRa_Application_Session_Key = E_LoRa_Application_Session_Key->text();
    v.LoRa_Application_Key = E_LoRa_Application_Key->text();
    v.LoRa_FPort = CB_LoRa_FPort->currentText();
    v.LoRa_Frequency_SubBand = CB_LoRa_FrequencySubBand->currentText();
    v.LoRa_LNCHECK = E_LoRa_LNCHECK->text();

    v.Ethernet_IP1 = E_Ethernet_IP[0]->text();
    v.Ethernet_IP2 = E_Ethernet_IP[1]->text();
    v.Ethernet_IP3 = E_Ethernet_IP[2]->text();
    v.Ethernet_IP4 = E_Ethernet_IP[3]->text();
    v.Ethernet_SM1 = E_Ethernet_SM[0]->text();
    v.Ethernet_SM2 = E_Ethernet_SM[1]->text();
    v.Ethernet_SM3 = E_Ethernet_SM[2]->text();
    v.Ethernet_SM4 = E_Ethernet_SM[3]->text();
    v.Ethernet_GAT1 = E_Ethernet_GAT[0]->text();
    v.Ethernet_GAT2 = E_Ethernet_GAT[1]->text();
    v.Ethernet_GAT3 = E_Ethernet_GAT[2]->text();
    v.Ethernet_GAT4 = E_Ethernet_GAT[3]->text();
    v.Ethernet_EN_GAT = CB_Ethernet_En_GAT->isChecked();

    // currentIndex is -1 when nothing is selected.
    v.ModbusM_SERIAL = CB_ModbusMaster_Serial->currentIndex();
    v.ModbusM_BAUDRATE = CB_ModbusMaster_Baudrate->currentIndex();
    v.ModbusM_PARITY = CB_ModbusMaster_Parity->currentIndex();
    v.ModbusM_STOPBITS = CB_ModbusMaster_StopBits->currentIndex();
    v.ModbusM_TIMEOUT = E_ModbusMaster_TimeOut->text();
    v.ModbusM_CYCLIC = E_ModbusMaster_CyclicDelay->text();
    return v;
}

bool CommSettingsWindow::Controllo_Dati()
{
    // Only the first failure is reported. Its field is an object name, which showField looks up.
    if (const std::optional<CommFailure> failure = ordalis::Controllo_Dati(values())) {
        messages().error(commFailureMessage(*failure, m_session.texts));
        showField(failure->field);
        return false;
    }
    return true;
}

void CommSettingsWindow::showField(const QString &name)
{
    // Searches the whole panel area by object name; an unknown name does nothing.
    auto *field = P_Panels->widget()->findChild<QWidget *>(name);
    if (!field) {
        return;
    }
    // Expands only the nearest enclosing panel, so a collapsed panel opens to reveal the field.
    for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
        if (auto *panel = qobject_cast<CollapsiblePanel *>(up)) {
            panel->setExpanded(true);
            break;
        }
    }
    // The layout must take the panel's new height before the scroll target is computed, otherwise
    // the collapsed geometry would be used.
    P_Panels->widget()->layout()->activate();
    P_Panels->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the user overwrite the rejected value at once.
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->selectAll();
    }
}

void CommSettingsWindow::Btn_OKClick()
{
    runGuarded([this] {
        // On failure the window stays open with the field shown. accept is called only after
        // saveParGen has returned.
        if (!Controllo_Dati()) {
            return;
        }
        saveParGen(values(), m_session.configuration().parGenFile);
        accept();
    });
}

bool CommSettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // Only objects of the panel area are watched for the wheel.
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        // A purely horizontal wheel is passed on untouched.
        if (delta.y() == 0) {
            return false;
        }
        FormMouseWheel(delta.y());
        // Consumed, so a list under the pointer never changes its value on the wheel.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only line edits with a typed character are handled here; everything else goes to
        // FrameWindow.
        if (!edit || typed.isEmpty()) {
            return false;
        }
        // A full stop is swallowed even when there is no successor. In E_Ethernet_IP4 it moves to
        // E_Ethernet_SM1; in E_Ethernet_GAT4 it just vanishes.
        if (m_byteFields.contains(edit) && KeyPress(typed.front()) == KeyOutcome::DiscardAndFocusNext) {
            const QString next = byteFieldSuccessor(edit->objectName());
            auto *successor = next.isEmpty() ? nullptr : findChild<QLineEdit *>(next);
            // A successor disabled by DHCP or hidden is not focused.
            if (successor && successor->isVisible() && successor->isEnabled()) {
                // As with Tab, the next byte is selected whole, so what is typed replaces it.
                successor->setFocus(Qt::TabFocusReason);
                successor->selectAll();
            }
            return true;
        }
    }
    return FrameWindow::eventFilter(watched, event);
}

void CommSettingsWindow::FormMouseWheel(int delta)
{
    QScrollBar *bar = P_Panels->verticalScrollBar();
    // Each notch with vertical movement gives wheelScrollLines single steps, whatever its size;
    // with 3 lines, that is three steps up or down.
    const int lines = QApplication::wheelScrollLines();
    for (int i = 0; i < lines; ++i) {
        bar->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    }
}

void CommSettingsWindow::resizeEvent(QResizeEvent *event)
{
    FrameWindow::resizeEvent(event);
    FormResize();
}

void CommSettingsWindow::FormResize()
{
    // Guards a resize that arrives before the scroll area exists.
    if (P_Panels) {
        P_Panels->setGeometry(clientArea());
    }
}

} // namespace ordalis
