#pragma once

#include "image/BankLayout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace ordalis {

// The first part of the converter's rule bank (image bank2.bin, offsets 0x0000 to 0x1FFF): the
// LoRaWAN header with the radio settings, identity and keys, and the uplink and downlink rule
// tables. The Modbus request table follows it in the image.
class RuleBank
{
public:
    // LoRaWAN settings of the converter, 88 bytes at the start of the image.
    struct Header
    {
        std::uint8_t band = 0;                                // 0x000
        std::uint8_t networkType = 0;                         // 0x001: 0 private, 1 public
        std::uint8_t activation = 0;                          // 0x002: 0 ABP, 1 OTAA
        std::uint8_t dataRate = 0;                            // 0x003
        std::array<std::uint8_t, 4> deviceAddress{};          // 0x004
        std::array<std::uint8_t, 8> joinEui{};                // 0x008
        std::array<std::uint8_t, 16> networkSessionKey{};     // 0x010
        std::array<std::uint8_t, 16> applicationSessionKey{}; // 0x020
        std::array<std::uint8_t, 16> applicationKey{};        // 0x030
        std::uint8_t adaptiveDataRate = 0;                    // 0x040
        std::uint8_t confirmed = 0;                           // 0x041
        std::uint8_t payloadSize = 0;                         // 0x042
        std::uint8_t variableFPort = 0;                       // 0x043
        std::uint32_t transmitInterval = 0;                   // 0x044
        std::uint32_t uplinkTableAddress = 0;                 // 0x048
        std::uint32_t downlinkTableAddress = 0;               // 0x04C
        std::uint16_t uplinkCount = 0;                        // 0x050
        std::uint16_t downlinkCount = 0;                      // 0x052
        std::uint8_t frequencySubBand = 0;                    // 0x054
        std::uint8_t linkCheckInterval = 0;                   // 0x055, minutes
    };

    // One rule of either table, 12 bytes; a downlink rule uses only start, size and port.
    struct Entry
    {
        std::uint16_t startByte = 0;   // +0
        std::uint16_t numBytes = 0;    // +2
        std::uint8_t triggers = 0;     // +4: bit 0 on change, bit 1 on command, bit 2 on timer
        std::uint8_t fPort = 0;        // +5
        std::uint32_t timerPeriod = 0; // +8, seconds
    };

    Header header;
    std::array<Entry, bank::kLoRaWanRuleCapacity> uplink{};
    std::array<Entry, bank::kLoRaWanRuleCapacity> downlink{};

    // Sets the header to its start values and empties both tables.
    void Init_Rule_Bank();

    // Sets the table addresses from the device address of the rule bank, then fills the two
    // tables with the enabled rows of the rules file. A missing file leaves them empty.
    // Throws Error when the file is not XML, lacks one of its lists or holds more enabled rows
    // than a table takes.
    void Load_LoRaWAN_Rules(std::uint32_t ruleBankAddress, const QString &path);

    // Writes image offsets 0x0000 to 0x1FFF at `position` of `out`; returns the position after them.
    qsizetype Build_Rule_Image(QByteArray &out, qsizetype position) const;
};

} // namespace ordalis
