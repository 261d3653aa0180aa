#pragma once

#include <QString>

#include <cstdint>

namespace ordalis {

struct Configuration;

// Outcome of the payload check of the uplink rules.
struct PayloadCheck
{
    bool passed = true;
    std::int64_t payloadSize = 0; // LoRa_Payload_Size of the communication settings, 0 when unknown
    int row = -1;                 // the first enabled uplink row that does not fit, counted from 0
    QString numByte;              // its NumByte text

    // The row as the rules window numbers it (from 1), -1 when every row fits.
    [[nodiscard]] int gridRow() const { return row < 0 ? -1 : row + 1; }
};

// Checks that every enabled uplink rule of `fileLoRaWANRules` sends at most the LoRaWAN payload size
// of `fileParGen` minus 2 bytes. The payload size is read as the rules window reads it: 0 when it is
// missing or not an integer within the range of int. A missing rules file passes; a file that is not
// XML, or a rules file without its uplink list, throws Error.
[[nodiscard]] PayloadCheck checkUplinkPayload(const QString &fileParGen, const QString &fileLoRaWANRules);

// The payload check of `configuration`: true when the update may go on.
[[nodiscard]] bool Check_Config_LoraWAN(const Configuration &configuration);

} // namespace ordalis
