#pragma once

#include <cstdint>

namespace ordalis::bank {

// Sizes of the converter's two memory images and of their parts.
inline constexpr int kParameterBankSize = 2048;
inline constexpr int kRuleHeaderPartSize = 0x2000; // header and the two LoRaWAN tables
inline constexpr int kRuleBankSize = 40960;        // the above followed by the request table

inline constexpr int kLoRaWanRuleCapacity = 256;
inline constexpr int kLoRaWanEntrySize = 12;
inline constexpr int kUplinkTableOffset = 0x400;
inline constexpr int kDownlinkTableOffset = 0x1000;

inline constexpr int kModbusRequestCapacity = 1024;
inline constexpr int kModbusRecordSize = 32;
inline constexpr int kModbusTableOffset = 0x2000;
inline constexpr int kModbusTableSize = kModbusRequestCapacity * kModbusRecordSize;

// Where the device keeps the rule bank and, inside it, the request table.
inline constexpr std::uint32_t kRuleBankAddress = 0x80000;
inline constexpr std::uint32_t kModbusTableAddress = kRuleBankAddress + kModbusTableOffset;

// Offsets inside the parameter bank that more than one unit needs.
inline constexpr int kModbusRequestCountOffset = 0x048;
inline constexpr int kChecksumOffset = 0x7FC;

} // namespace ordalis::bank
