// The language file reader: decoding, then every entry line applied to the UI texts.
#include "AppState.h"
#include "Error.h"
#include "FuzzInput.h"
#include "LangTexts.h"
#include "LanguageFile.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool built = [] {
        ordalis::Build_Default_Texts();
        return true;
    }();
    (void)built;
    const QString path = ordalis::fuzz::writeInput(data, size, u"Fuzz.lng"_s);
    try {
        ordalis::Read_Language_File(path);
    } catch (const ordalis::Error &) {
    }
    // Every entry must stay a text the windows can show.
    if (ordalis::appState().Lang_Texts.size() != ordalis::LangTextCount) {
        std::abort();
    }
    return 0;
}
