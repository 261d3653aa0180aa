#include "Commands.h"

#include <cstdio>

int cmdUpdate(const QStringList &)
{
    std::fputs("ordalis-cli: this command is not available yet\n", stderr);
    return 2;
}
