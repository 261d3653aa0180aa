// The image dump: the first byte picks bank1.bin (even) or bank2.bin (odd), the rest is the image,
// padded with zeros or cut to the bank's size; the raw input is also dumped as it stands, which
// mostly exercises the refusal of a wrong size.
#include "image/BankDump.h"
#include "image/BankLayout.h"
#include "common/Error.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

void dump(const QByteArray &image)
{
    for (const bool showKeys : {false, true}) {
        try {
            const ordalis::DumpTree tree = ordalis::dumpBank(image, showKeys);
            (void)tree.toText();
            (void)QJsonDocument(tree.toJson()).toJson();
        } catch (const ordalis::Error &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const qsizetype bankSize = (data[0] & 1) ? ordalis::bank::kRuleBankSize : ordalis::bank::kParameterBankSize;
    QByteArray image(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    image.resize(bankSize, '\0');
    dump(image);
    dump(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
