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

// Writes bin/bank1.bin and bin/bank2.bin in `dirProject` (creating bin), each atomically: a
// failure leaves the earlier pair of files in place. Throws Error when either cannot be written or
// `banks` is not a compiled pair; the update must then stop, since the files would still hold the
// images of an earlier update.
void Save_Banks(const CompiledBanks &banks, const QString &dirProject);

// The path of bin/bank1.bin (`bankNumber` 1) or bin/bank2.bin (2) in a configuration folder.
[[nodiscard]] QString bankFilePath(const QString &dirProject, int bankNumber);

} // namespace ordalis
