#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace ordalis {

// The converter's 2048-byte block of communication parameters (image bank1.bin), closed by a
// 32-bit byte-sum checksum. Only the fields this converter uses are held; the fixed values of the
// family's other fields are written by the image builder, every other byte is zero.
class ParameterBank
{
public:
    // Serial line n (0 = Modbus master line, 5 = the converter's internal line).
    static constexpr int kSerialLines = 6;

    std::uint32_t modbusTimeout = 0;                    // 0x020, milliseconds
    std::uint32_t modbusCyclicDelay = 0;                // 0x024, milliseconds
    std::array<std::uint8_t, 4> ipAddress{};            // 0x028
    std::array<std::uint8_t, 4> subnetMask{};           // 0x02C
    std::array<std::uint8_t, 4> gateway{};              // 0x030
    std::uint32_t modbusRequestCount = 0;               // 0x048
    std::uint8_t modbusLineOptions = 0;                 // 0x061: bit 0 RS232, bit 6 TCP slave input registers
    std::uint32_t modbusTableAddress = 0;               // 0x0C4
    std::array<std::uint32_t, kSerialLines> baudRate{}; // 0x190 + 4n
    std::array<std::uint8_t, kSerialLines> parity{};    // 0x1A8 + n
    std::array<std::uint8_t, kSerialLines> stopBits{};  // 0x1AE + n
    std::array<std::uint8_t, kSerialLines> dataBits{};  // 0x1B4 + n
    std::array<std::uint8_t, 2> dataBitsTrailer{};      // 0x1BA, 0x1BB
    std::uint16_t dhcpFlags = 0;                        // 0x4E8: bit 0 cable, bit 1 Wi-Fi
    std::array<std::uint8_t, 32> hostName{};            // 0x514, zero-terminated
    std::array<std::uint8_t, 4> secondaryDns{};         // 0x53C
    std::array<std::uint8_t, 4> primaryDns{};           // 0x58C
    std::uint32_t ruleBankAddress = 0;                  // 0x65C
    std::array<std::uint8_t, 8> versionText{};          // 0x66C, ASCII, zero-filled
    std::uint32_t checksum = 0;                         // 0x7FC

    // Sets every field to the value the converter starts from.
    void Init_Parameter_Bank();

    // Computes the checksum, then writes the 2048 bytes at `position` of `out` (growing it when
    // needed). Returns the position after the image.
    qsizetype Build_Parameter_Image(QByteArray &out, qsizetype position);
};

} // namespace ordalis
