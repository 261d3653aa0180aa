#pragma once

#include "image/DumpTree.h"

#include <QByteArray>

namespace ordalis {

// Decodes a bank1.bin or bank2.bin image, recognised by its size, into named fields. The parameter
// bank's checksum is verified (the value "checksum_valid"). The LoRaWAN keys are shown only with
// `showKeys`; otherwise they read "hidden" (or "not set" when zero). Throws Error for any other size.
[[nodiscard]] DumpTree dumpBank(const QByteArray &image, bool showKeys);

// Throws the same Error as dumpBank unless `size` is that of a bank image, so that a file of another
// size is refused before it is read.
void requireBankSize(qint64 size);

} // namespace ordalis
