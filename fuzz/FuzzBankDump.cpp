// The image dump. The first byte picks the bank (bit 0: bank1.bin or bank2.bin), whether the keys
// are shown (bit 1) and the output (bit 2: text or JSON); the rest is the image, padded with zeros or
// cut to the bank's size. With bit 3 the input is dumped as it stands instead, which mostly exercises
// the refusal of a wrong size. One dump per input: a bank2.bin image holds 1024 records.
#include "image/BankDump.h"
#include "image/BankLayout.h"
#include "common/Error.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::uint8_t options = data[0];
    QByteArray image;
    if (options & 8) {
        image = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    } else {
        image = QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
        image.resize((options & 1) ? ordalis::bank::kRuleBankSize : ordalis::bank::kParameterBankSize, '\0');
    }
    try {
        const ordalis::DumpTree tree = ordalis::dumpBank(image, (options & 2) != 0);
        if (options & 4) {
            (void)QJsonDocument(tree.toJson()).toJson();
        } else {
            (void)tree.toText();
        }
    } catch (const ordalis::Error &) {
    }
    return 0;
}
