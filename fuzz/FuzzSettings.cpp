// The settings reader: Ordalis.xml in the executable's folder.
#include "FuzzInput.h"
#include "base/Settings.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = ordalis::fuzz::writeInput(data, size, u"Ordalis.xml"_s);
    // A settings file never makes the program fail to start: reading must not throw.
    (void)ordalis::Read_Settings(path);
    return 0;
}
