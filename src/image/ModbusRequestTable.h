#pragma once

#include "image/BankLayout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace ordalis {

class ParameterBank;

// The last part of the rule bank: the 1024 Modbus requests the converter sends on its serial
// line, read requests first, then write requests.
class ModbusRequestTable
{
public:
    // One request, 32 bytes in the image.
    struct Record
    {
        std::uint16_t position = 0;      // 0x00: index in the data area
        std::uint16_t startBit = 0;      // 0x02
        std::uint32_t pollTime = 0;      // 0x04, milliseconds
        std::uint8_t slaveId = 0;        // 0x08
        std::uint8_t functionCode = 0;   // 0x09
        std::uint16_t address = 0;       // 0x0A
        std::uint16_t numPoints = 0;     // 0x0C
        std::uint16_t topicIndex = 0;    // 0x14
        std::uint32_t maxErrors = 0;     // 0x18
        std::uint8_t conversion = 0;     // 0x1C: bit 0 little-endian, bit 1 float, bit 2 signed
        std::uint8_t operation = 0;      // 0x1D
        std::uint8_t responseLength = 0; // 0x1E, read requests only
        std::uint8_t requestFlags = 0;   // 0x1F: bit 0 on change, 2 swap bytes, 3 swap words, 4 on command
    };

    std::array<Record, bank::kModbusRequestCapacity> records{};
    int count = 0;

    // Empties the table.
    void Init_Modbus_Requests();

    // Fills the table with the enabled rows of the requests file and stores their number in
    // `parameters`. A missing file gives an empty table. Throws Error, naming the file, the row
    // and the attribute, when the file cannot be compiled.
    void Load_Modbus_Requests(const QString &path, ParameterBank &parameters);

    // Writes all 1024 records at `position` of `out`; returns the position after them.
    qsizetype Append_Modbus_Requests(QByteArray &out, qsizetype position) const;
};

} // namespace ordalis
