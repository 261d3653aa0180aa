// The language file reader: decoding, then every entry line applied to the UI texts.
#include "FuzzInput.h"
#include "base/LanguageFile.h"
#include "base/Texts.h"
#include "common/Error.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ordalis::Texts texts;
    const QString path = ordalis::fuzz::writeInput(data, size, u"Fuzz.lng"_s);
    try {
        ordalis::Read_Language_File(texts, path);
    } catch (const ordalis::Error &) {
    }
    // Every entry must stay a text the windows can show.
    if (texts.all().size() != ordalis::Texts::Count) {
        std::abort();
    }
    return 0;
}
