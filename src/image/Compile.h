#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

// The two memory images of the converter compiled from one configuration.
struct CompiledBanks
{
    QByteArray bank1; // parameter bank, 2048 bytes
    QByteArray bank2; // rule bank, 40960 bytes
    int uplinkRules = 0;
    int downlinkRules = 0;
    int modbusRecords = 0;
};

// Compiles the configuration's three files into the two images. Throws Error (naming the file,
// the row and the attribute) when a file cannot be compiled; nothing is written.
[[nodiscard]] CompiledBanks Compile_Banks(const QString &fileParGen, const QString &fileLoRaWANRules,
                                          const QString &fileModbusRules);

// Writes bin/bank1.bin and bin/bank2.bin in `dirProject` (creating bin), each atomically.
// Throws Error when either cannot be written.
void Save_Banks(const CompiledBanks &banks, const QString &dirProject);

} // namespace ordalis
