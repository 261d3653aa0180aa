#include "Compile.h"

#include "Error.h"

namespace ordalis {

using namespace Qt::StringLiterals;

CompiledBanks Compile_Banks(const QString &, const QString &, const QString &)
{
    throw Error(u"The image compilation is not available yet"_s);
}

void Save_Banks(const CompiledBanks &, const QString &)
{
    throw Error(u"The image compilation is not available yet"_s);
}

} // namespace ordalis
