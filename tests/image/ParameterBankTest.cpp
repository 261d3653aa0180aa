/*
 * Checks the 2048-byte parameter bank (bank1) that compilation builds from the ParGen elements.
 * initialParameterBank describes the bytes a folder with no files yields. Tests set the fields a
 * given file changes, and closeWithChecksum appends the checksum last because it sums everything
 * before it. The parameterized ParameterElements suite writes one small ParGen file per case,
 * reads back one field and recomputes the checksum. Its cases cover defaults, enable switches,
 * index tables and truncation.
 */
#include "ConfigFolder.h"
#include "ExpectedImage.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// The parameter bank a configuration without files compiles into.
ExpectedImage initialParameterBank()
{
    // Offsets count bytes from the start of bank1, and fields are little-endian. Regions listed
    // only by name get no value here; a test that expects one sets it afterwards.
    ExpectedImage e(2048);
    e.u32(0x000, 250000, "fixed value 0x000");
    e.u32(0x004, 250000, "fixed value 0x004");
    e.u32(0x00C, 9600, "fixed value 0x00C");
    e.name(0x020, 4, "Modbus response timeout");
    e.name(0x024, 4, "Modbus cyclic delay");
    e.bytes(0x028, {192, 168, 2, 205}, "device IP address");
    e.bytes(0x02C, {255, 255, 255, 0}, "subnet mask");
    e.bytes(0x030, {255, 255, 255, 255}, "gateway");
    e.u16(0x034, 10000, "fixed value 0x034");
    e.u16(0x036, 10001, "fixed value 0x036");
    e.u16(0x038, 10001, "fixed value 0x038");
    e.u32(0x048, 0, "Modbus request count");
    e.u8(0x061, 0, "Modbus line options");
    // 0x82000 is the rule bank address stored at 0x65C, 0x80000, plus 0x2000, the request table's
    // offset inside bank2.
    e.u32(0x0C4, 0x82000, "request table address");
    // Six serial lines, each with a 4-byte baud rate and one byte each for parity, stop bits and
    // data bits. Without a file only the data bits (8) have a value.
    for (int line = 0; line < 6; ++line) {
        e.name(0x190 + 4 * line, 4, "serial line baud rate");
        e.name(0x1A8 + line, 1, "serial line parity");
        e.name(0x1AE + line, 1, "serial line stop bits");
        e.u8(0x1B4 + line, 8, "serial line data bits");
    }
    // Two more bytes of 8 follow the six data-bit bytes, at 0x1BA and 0x1BB.
    e.bytes(0x1BA, {8, 8}, "data bits trailer");
    e.name(0x4E8, 2, "DHCP flags");
    e.name(0x514, 32, "host name");
    e.name(0x53C, 4, "secondary DNS");
    e.name(0x58C, 4, "primary DNS");
    e.u32(0x65C, 0x80000, "rule bank address");
    e.name(0x66C, 8, "version text");
    return e;
}

void closeWithChecksum(ExpectedImage &e)
{
    // Sums bytes 0 to 0x7FB of the expected image and stores the total little-endian in the last
    // four bytes. Any field set after this call would leave the checksum wrong.
    e.u32(0x7FC, e.byteSum(0x7FC), "checksum");
}

} // namespace

TEST(ParameterBank, NoFiles_InitialValuesAndChecksum3506)
{
    ConfigFolder config;
    const CompiledBanks banks = config.compile();
    ExpectedImage expected = initialParameterBank();
    closeWithChecksum(expected);
    EXPECT_TRUE(sameImage(banks.bank1, expected));
    // 3506 = 0xDB2, so the stored bytes read B2 0D 00 00.
    EXPECT_EQ(readLE(banks.bank1, 0x7FC, 4), 3506u);
    EXPECT_EQ(banks.bank1.mid(0x7FC, 4), QByteArray::fromHex("B20D0000"));
}

TEST(ParameterBank, FileAsTheWindowWritesIt)
{
    ConfigFolder config;
    // A complete file as the settings window writes it. Its LoRa elements change nothing in bank1:
    // the expected image below sets no field for them.
    config.writeParGen({{"Eth_Conn_Device_Name", u"conv-01"_s},
                        {"Eth_Conn_DHCP_Cable", u"1"_s},
                        {"Eth_Conn_DHCP_WiFi", u"0"_s},
                        {"Eth_Conn_Enable_DNS", u"1"_s},
                        {"Eth_Conn_Primary_DNS1", u"1"_s},
                        {"Eth_Conn_Primary_DNS2", u"1"_s},
                        {"Eth_Conn_Primary_DNS3", u"1"_s},
                        {"Eth_Conn_Primary_DNS4", u"1"_s},
                        {"Eth_Conn_Secondary_DNS1", u"9"_s},
                        {"Eth_Conn_Secondary_DNS2", u"9"_s},
                        {"Eth_Conn_Secondary_DNS3", u"9"_s},
                        {"Eth_Conn_Secondary_DNS4", u"9"_s},
                        {"LoRa_RF_Band", u"EU868"_s},
                        {"LoRa_Network_Type", u"Public"_s},
                        {"LoRa_Adaptive_DataRate", u"1"_s},
                        {"LoRa_DataRate", u"5 - LoRa: SF7/125kHz 5470 [bit/s]"_s},
                        {"LoRa_Transmission_Type", u"Confirmed"_s},
                        {"LoRa_Payload_Size", u"222"_s},
                        {"LoRa_Activation_Method", u"Activation by Personalization [ABP]"_s},
                        {"LoRa_Device_Address", u"26011BDA"_s},
                        {"LoRa_JoinEUI", u"70B3D57ED0000001"_s},
                        {"LoRa_Network_Session_Key", u"000102030405060708090A0B0C0D0E0F"_s},
                        {"LoRa_Application_Session_Key", u"F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF"_s},
                        {"LoRa_Application_Key", u"11111111111111111111111111111111"_s},
                        {"LoRa_FPort", u"Fixed"_s},
                        {"LoRa_Frequency_SubBand", u"2"_s},
                        {"LoRa_LNCHECK", u"15"_s},
                        {"Ethernet_IP1", u"10"_s},
                        {"Ethernet_IP2", u"1"_s},
                        {"Ethernet_IP3", u"2"_s},
                        {"Ethernet_IP4", u"3"_s},
                        {"Ethernet_SM1", u"255"_s},
                        {"Ethernet_SM2", u"255"_s},
                        {"Ethernet_SM3", u"0"_s},
                        {"Ethernet_SM4", u"0"_s},
                        {"Ethernet_GAT1", u"10"_s},
                        {"Ethernet_GAT2", u"1"_s},
                        {"Ethernet_GAT3", u"0"_s},
                        {"Ethernet_GAT4", u"1"_s},
                        {"Ethernet_EN_GAT", u"1"_s},
                        {"ModbusM_SERIAL", u"1"_s},
                        {"ModbusM_BAUDRATE", u"4"_s},
                        {"ModbusM_PARITY", u"2"_s},
                        {"ModbusM_STOPBITS", u"1"_s},
                        {"ModbusM_TIMEOUT", u"2500"_s},
                        {"ModbusM_CYCLIC", u"50"_s}});
    const CompiledBanks banks = config.compile();

    ExpectedImage e = initialParameterBank();
    e.u32(0x020, 2500, "Modbus response timeout");
    e.u32(0x024, 50, "Modbus cyclic delay");
    e.bytes(0x028, {10, 1, 2, 3}, "device IP address");
    e.bytes(0x02C, {255, 255, 0, 0}, "subnet mask");
    e.bytes(0x030, {10, 1, 0, 1}, "gateway");
    // ModbusM_SERIAL 1 leaves the line options at 0; serial 0 would set 0x01.
    e.u8(0x061, 0, "Modbus line options");
    e.u32(0x190, 19200, "line 0 baud rate");
    e.u8(0x1A8, 2, "line 0 parity");
    e.u8(0x1AE, 2, "line 0 stop bits");
    e.u32(0x1A4, 19200, "line 5 baud rate");
    e.u8(0x1B3, 1, "line 5 stop bits");
    // DHCP on cable sets bit 0x01; Wi-Fi would set 0x02.
    e.u16(0x4E8, 1, "DHCP flags");
    e.bytes(0x514, {'c', 'o', 'n', 'v', '-', '0', '1'}, "host name");
    // Both DNS servers are stored because Eth_Conn_Enable_DNS is 1.
    e.bytes(0x53C, {9, 9, 9, 9}, "secondary DNS");
    e.bytes(0x58C, {1, 1, 1, 1}, "primary DNS");
    // The version text appears with any ParGen file; the element cases see its first four bytes
    // with an empty file too.
    e.bytes(0x66C, {'1', '.', '0', '0', '2'}, "version text");
    closeWithChecksum(e);
    EXPECT_TRUE(sameImage(banks.bank1, e));
}

// One element's effect on one field of the parameter bank.
struct ElementCase
{
    const char *title;
    std::vector<Pair> elements;
    int offset;
    int size;
    std::uint32_t expected;
};

// Lets gtest print the case title instead of raw bytes when a case fails.
void PrintTo(const ElementCase &c, std::ostream *os)
{
    *os << c.title;
}

class ParameterElements : public ::testing::TestWithParam<ElementCase>
{
};

TEST_P(ParameterElements, StoresField)
{
    // Each case writes its elements as a ParGen file, compiles, and reads size bytes at offset
    // little-endian.
    const ElementCase &c = GetParam();
    ConfigFolder config;
    config.writeParGen(c.elements);
    const QByteArray bank1 = config.compile().bank1;
    EXPECT_EQ(readLE(bank1, c.offset, c.size), c.expected) << c.title;
    // Recomputes the checksum over bytes 0 to 0x7FB to confirm it follows every field the case
    // changes.
    std::uint32_t total = 0;
    for (int i = 0; i < 0x7FC; ++i) {
        total += static_cast<std::uint8_t>(bank1[i]);
    }
    EXPECT_EQ(readLE(bank1, 0x7FC, 4), total) << "checksum";
}

// Packs four address bytes so that a little-endian read yields them in the order a, b, c, d. For
// example, ip(10, 0, 0, 254) is 0xFE00000A.
constexpr std::uint32_t ip(int a, int b, int c, int d)
{
    return std::uint32_t(a) | std::uint32_t(b) << 8 | std::uint32_t(c) << 16 | std::uint32_t(d) << 24;
}

// Gateway bytes alone, without Ethernet_EN_GAT. Only the exact text "1" enables them: absent, "0",
// "true" and " 1" all leave 255.255.255.255. Enabled with the bytes absent, the gateway becomes
// 192.168.0.1.
const std::vector<Pair> kGatewayBytes = {
    {"Ethernet_GAT1", u"10"_s}, {"Ethernet_GAT2", u"0"_s}, {"Ethernet_GAT3", u"0"_s}, {"Ethernet_GAT4", u"254"_s}};

// Appends more to a copy of base, so the shared constants stay as they are.
std::vector<Pair> with(std::vector<Pair> base, std::vector<Pair> more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

const std::vector<Pair> kDnsBytes = {{"Eth_Conn_Primary_DNS1", u"1"_s},   {"Eth_Conn_Primary_DNS2", u"2"_s},
                                     {"Eth_Conn_Primary_DNS3", u"3"_s},   {"Eth_Conn_Primary_DNS4", u"4"_s},
                                     {"Eth_Conn_Secondary_DNS1", u"5"_s}, {"Eth_Conn_Secondary_DNS2", u"6"_s},
                                     {"Eth_Conn_Secondary_DNS3", u"7"_s}, {"Eth_Conn_Secondary_DNS4", u"8"_s}};

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterElements,
    ::testing::Values(
        ElementCase{"gateway without enable", kGatewayBytes, 0x030, 4, 0xFFFFFFFF},
        ElementCase{"gateway enable 0", with(kGatewayBytes, {{"Ethernet_EN_GAT", u"0"_s}}), 0x030, 4, 0xFFFFFFFF},
        ElementCase{"gateway enable true", with(kGatewayBytes, {{"Ethernet_EN_GAT", u"true"_s}}), 0x030, 4, 0xFFFFFFFF},
        ElementCase{"gateway enable with blank", with(kGatewayBytes, {{"Ethernet_EN_GAT", u" 1"_s}}), 0x030, 4,
                    0xFFFFFFFF},
        ElementCase{"gateway enable 1", with(kGatewayBytes, {{"Ethernet_EN_GAT", u"1"_s}}), 0x030, 4,
                    ip(10, 0, 0, 254)},
        ElementCase{"gateway enabled, bytes absent", {{"Ethernet_EN_GAT", u"1"_s}}, 0x030, 4, ip(192, 168, 0, 1)},
        ElementCase{"DNS off keeps primary zero", with(kDnsBytes, {{"Eth_Conn_Enable_DNS", u"0"_s}}), 0x58C, 4, 0},
        ElementCase{"DNS off keeps secondary zero", with(kDnsBytes, {{"Eth_Conn_Enable_DNS", u"0"_s}}), 0x53C, 4, 0},
        ElementCase{"DNS absent flag", kDnsBytes, 0x58C, 4, 0},
        ElementCase{"DNS on reads primary", with(kDnsBytes, {{"Eth_Conn_Enable_DNS", u"1"_s}}), 0x58C, 4,
                    ip(1, 2, 3, 4)},
        ElementCase{"DNS on reads secondary", with(kDnsBytes, {{"Eth_Conn_Enable_DNS", u"1"_s}}), 0x53C, 4,
                    ip(5, 6, 7, 8)},
        ElementCase{"DNS on, primary absent", {{"Eth_Conn_Enable_DNS", u"1"_s}}, 0x58C, 4, ip(8, 8, 8, 8)},
        ElementCase{"DNS on, secondary absent", {{"Eth_Conn_Enable_DNS", u"1"_s}}, 0x53C, 4, ip(8, 8, 4, 4)},
        ElementCase{"IP3 absent",
                    {{"Ethernet_IP1", u"10"_s}, {"Ethernet_IP2", u"1"_s}, {"Ethernet_IP4", u"7"_s}},
                    0x028,
                    4,
                    ip(10, 1, 0, 7)},
        ElementCase{"IP4 absent",
                    {{"Ethernet_IP1", u"10"_s}, {"Ethernet_IP2", u"1"_s}, {"Ethernet_IP3", u"2"_s}},
                    0x028,
                    4,
                    ip(10, 1, 2, 10)},
        ElementCase{"IP byte 300 and not a number",
                    {{"Ethernet_IP1", u"300"_s}, {"Ethernet_IP2", u"x"_s}},
                    0x028,
                    4,
                    ip(44, 168, 0, 10)},
        ElementCase{"mask absent", {}, 0x02C, 4, ip(255, 255, 255, 0)},
        ElementCase{"baud absent", {}, 0x190, 4, 115200},
        ElementCase{"baud 0", {{"ModbusM_BAUDRATE", u"0"_s}}, 0x190, 4, 1200},
        ElementCase{"baud 3", {{"ModbusM_BAUDRATE", u"3"_s}}, 0x190, 4, 9600},
        ElementCase{"baud 6", {{"ModbusM_BAUDRATE", u"6"_s}}, 0x190, 4, 57600},
        ElementCase{"baud 8", {{"ModbusM_BAUDRATE", u"8"_s}}, 0x190, 4, 9600},
        ElementCase{"baud -1", {{"ModbusM_BAUDRATE", u"-1"_s}}, 0x190, 4, 9600},
        ElementCase{"baud not a number", {{"ModbusM_BAUDRATE", u"fast"_s}}, 0x190, 4, 115200},
        ElementCase{"baud empty", {{"ModbusM_BAUDRATE", u""_s}}, 0x190, 4, 115200},
        ElementCase{"line 5 baud", {}, 0x1A4, 4, 19200}, ElementCase{"line 5 stop bits", {}, 0x1B3, 1, 1},
        ElementCase{"stop bits 0", {{"ModbusM_STOPBITS", u"0"_s}}, 0x1AE, 1, 0},
        ElementCase{"stop bits 1", {{"ModbusM_STOPBITS", u"1"_s}}, 0x1AE, 1, 2},
        ElementCase{"stop bits 3", {{"ModbusM_STOPBITS", u"3"_s}}, 0x1AE, 1, 3},
        ElementCase{"parity 1", {{"ModbusM_PARITY", u"1"_s}}, 0x1A8, 1, 1},
        ElementCase{"serial 0", {{"ModbusM_SERIAL", u"0"_s}}, 0x061, 1, 0x01},
        ElementCase{"serial 1", {{"ModbusM_SERIAL", u"1"_s}}, 0x061, 1, 0x00},
        ElementCase{"serial absent", {}, 0x061, 1, 0x00},
        ElementCase{"TCP slave input registers",
                    {{"ModbusM_SERIAL", u"0"_s}, {"Modbus_TCP_Slave_Read_Input_Register", u"0"_s}},
                    0x061,
                    1,
                    0x41},
        ElementCase{"timeout absent", {}, 0x020, 4, 1000},
        ElementCase{"timeout not a number", {{"ModbusM_TIMEOUT", u"1s"_s}}, 0x020, 4, 1000},
        ElementCase{"timeout beyond 32 bits", {{"ModbusM_TIMEOUT", u"4294967297"_s}}, 0x020, 4, 1},
        ElementCase{"cyclic absent", {}, 0x024, 4, 100},
        ElementCase{"DHCP cable", {{"Eth_Conn_DHCP_Cable", u"1"_s}}, 0x4E8, 2, 1},
        ElementCase{"DHCP Wi-Fi", {{"Eth_Conn_DHCP_WiFi", u"1"_s}}, 0x4E8, 2, 2},
        ElementCase{"DHCP cable yes", {{"Eth_Conn_DHCP_Cable", u"yes"_s}}, 0x4E8, 2, 0},
        ElementCase{"host name, euro sign", {{"Eth_Conn_Device_Name", u"A\u20ACB"_s}}, 0x514, 4, 0x0042AC41},
        ElementCase{"version text", {}, 0x66C, 4, 0x30302E31},
        ElementCase{"request count without requests", {}, 0x048, 4, 0}),
    [](const ::testing::TestParamInfo<ElementCase> &info) { return std::to_string(info.index); });

TEST(ParameterBank, HostNameCutAt31)
{
    ConfigFolder config;
    // 40 characters, 9 more than the 31 the field keeps.
    const QString name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"_s; // 40 characters
    config.writeParGen({{"Eth_Conn_Device_Name", name}});
    const QByteArray bank1 = config.compile().bank1;
    EXPECT_EQ(bank1.mid(0x514, 31), name.left(31).toLatin1());
    // Bytes 0x533 to 0x53B. The 32-byte field ends at 0x533 with a zero byte, and the 8 bytes
    // after it, up to the secondary DNS at 0x53C, are zero as well.
    EXPECT_EQ(bank1.mid(0x533, 9), QByteArray(9, '\0')) << "the rest of the field and the reserved bytes after it";
}

TEST(ParameterBank, FileWithDeclarationFirst_ReadsAsEveryElementMissing)
{
    ConfigFolder config;
    config.write(config.parGen(), "<?xml version=\"1.0\"?><Par_Gen><Ethernet_IP1>10</Ethernet_IP1>"
                                  "<ModbusM_BAUDRATE>0</ModbusM_BAUDRATE></Par_Gen>");
    const QByteArray bank1 = config.compile().bank1;
    EXPECT_EQ(readLE(bank1, 0x028, 4), ip(192, 168, 0, 10));
    EXPECT_EQ(readLE(bank1, 0x190, 4), 115200u);
}
