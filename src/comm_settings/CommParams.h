#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ordalis {

// The converter's communication parameter set as the settings window holds it: one member per
// element of ParGen.xml, in file order. Flags are bools, the Modbus master lists keep the position
// of their entry, the other lists keep the text of their entry (empty when nothing is selected);
// everything else is the text of its field. The initial values are those of a configuration without
// ParGen.xml.
struct Communication_Parameters
{
    // Ethernet connection
    QString Eth_Conn_Device_Name;
    bool Eth_Conn_DHCP_Cable = false;
    bool Eth_Conn_DHCP_WiFi = false; // no Wi-Fi on this converter: always off
    bool Eth_Conn_Enable_DNS = false;
    QString Eth_Conn_Primary_DNS1 = QStringLiteral("8");
    QString Eth_Conn_Primary_DNS2 = QStringLiteral("8");
    QString Eth_Conn_Primary_DNS3 = QStringLiteral("8");
    QString Eth_Conn_Primary_DNS4 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS1 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS2 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS3 = QStringLiteral("4");
    QString Eth_Conn_Secondary_DNS4 = QStringLiteral("4");

    // LoRaWAN
    QString LoRa_RF_Band = QStringLiteral("AS923");
    QString LoRa_Network_Type = QStringLiteral("Private");
    bool LoRa_Adaptive_DataRate = false;
    QString LoRa_DataRate = QStringLiteral("6\t- LoRa: SF7/250kHz 11000 [bit/s]");
    QString LoRa_Transmission_Type = QStringLiteral("Unconfirmed");
    QString LoRa_Payload_Size = QStringLiteral("230"); // always Find_Max_PayLoad of band and data rate
    QString LoRa_Activation_Method = QStringLiteral("Activation by Personalization [ABP]");
    QString LoRa_Device_Address;
    QString LoRa_JoinEUI;
    QString LoRa_Network_Session_Key;
    QString LoRa_Application_Session_Key;
    QString LoRa_Application_Key;
    QString LoRa_FPort = QStringLiteral("Fixed");
    QString LoRa_Frequency_SubBand = QStringLiteral("1");
    QString LoRa_LNCHECK = QStringLiteral("5");

    // The converter's own Ethernet address
    QString Ethernet_IP1 = QStringLiteral("192");
    QString Ethernet_IP2 = QStringLiteral("168");
    QString Ethernet_IP3 = QStringLiteral("0");
    QString Ethernet_IP4 = QStringLiteral("10");
    QString Ethernet_SM1 = QStringLiteral("255");
    QString Ethernet_SM2 = QStringLiteral("255");
    QString Ethernet_SM3 = QStringLiteral("255");
    QString Ethernet_SM4 = QStringLiteral("0");
    QString Ethernet_GAT1 = QStringLiteral("192");
    QString Ethernet_GAT2 = QStringLiteral("168");
    QString Ethernet_GAT3 = QStringLiteral("0");
    QString Ethernet_GAT4 = QStringLiteral("1");
    bool Ethernet_EN_GAT = false;

    // Modbus master serial line (positions in their lists)
    int ModbusM_SERIAL = 0;
    int ModbusM_BAUDRATE = 7;
    int ModbusM_PARITY = 0;
    int ModbusM_STOPBITS = 0;
    QString ModbusM_TIMEOUT = QStringLiteral("1000");
    QString ModbusM_CYCLIC = QStringLiteral("100");

    bool operator==(const Communication_Parameters &) const = default;

    // The fixed lists of the item-text and item-index values.
    [[nodiscard]] static const QStringList &networkTypes();
    [[nodiscard]] static const QStringList &transmissionTypes();
    [[nodiscard]] static const QStringList &activationMethods();
    [[nodiscard]] static const QStringList &fPorts();
    [[nodiscard]] static const QStringList &subBands();
    [[nodiscard]] static const QStringList &serials();
    [[nodiscard]] static const QStringList &baudRates();
    [[nodiscard]] static const QStringList &parities();
    [[nodiscard]] static const QStringList &stopBits();

    // Longest texts the fields take.
    static constexpr int DeviceNameLength = 31;
    static constexpr int DeviceAddressLength = 8;
    static constexpr int JoinEUILength = 16;
    static constexpr int KeyLength = 32; // session and application keys, payload size and LNCHECK fields

    // The element names of ParGen.xml, in file order.
    [[nodiscard]] static QStringList elementNames();
};

// Writes the maximum payload of the band and data rate into LoRa_Payload_Size.
void Set_Max_Payload_Size(Communication_Parameters &values);

// The parameter set as the settings window shows it for the file at `path`: the defaults of a
// configuration without the file when it does not exist, otherwise every element read by its form,
// with the missing-element default for what the file lacks, and the payload size recomputed.
// Throws Error when the file cannot be read or is not well-formed XML.
[[nodiscard]] Communication_Parameters loadParGen(const QString &path);

// The bytes of ParGen.xml for `values`: root Par_Gen with the 46 elements in order, then the
// version comment; UTF-8, no declaration, no indentation.
[[nodiscard]] QByteArray parGenBytes(const Communication_Parameters &values);

// Replaces the file at `path` with parGenBytes(values) atomically. Throws Error when it cannot be written.
void saveParGen(const Communication_Parameters &values, const QString &path);

} // namespace ordalis
