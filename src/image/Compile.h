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

// Writes bin/bank1.bin and bin/bank2.bin in `dirProject` (creating bin) as one pair: both images
// are written and flushed to temporary files, a journal naming them is written, and only then are
// both renamed into place. A failure before the journal leaves the earlier pair byte for byte as it
// was; once the journal is on disk, the new pair is finished even across a crash (see
// recoverBankPair). Throws Error naming the file and the system's reason when either cannot be
// written, or when `banks` is not a compiled pair; the update must then stop, since the files
// would still hold the images of an earlier update.
void Save_Banks(const CompiledBanks &banks, const QString &dirProject);

// Finishes or undoes a replacement of the image pair in `dirBin` that a crash interrupted: with its
// journal on disk, the new images are renamed into place; without it, the temporary files are
// removed and the earlier pair stays. Run before the images are read or written, so that no one
// ever sees one image of each pair. Throws Error when the journal cannot be carried out (a file it
// names does not hold the image it names) or a rename fails.
void recoverBankPair(const QString &dirBin);

// The bin folder of a configuration folder, where the two images live.
[[nodiscard]] QString bankFolderPath(const QString &dirProject);

// The path of bin/bank1.bin (`bankNumber` 1) or bin/bank2.bin (2) in a configuration folder.
[[nodiscard]] QString bankFilePath(const QString &dirProject, int bankNumber);

} // namespace ordalis
