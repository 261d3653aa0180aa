// The settings reader: Ordalis.xml in the executable's folder.
#include "AppState.h"
#include "FuzzInput.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = ordalis::fuzz::writeInput(data, size, u"Ordalis.xml"_s);
    ordalis::appState().Dir_Exe = QFileInfo(path).absolutePath();
    // A settings file never makes the program fail to start: reading must not throw.
    ordalis::Read_Settings();
    return 0;
}
