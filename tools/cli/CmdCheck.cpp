#include "Commands.h"

#include <cstdio>

int cmdCheck(const QStringList &)
{
    std::fputs("ordalis-cli: this command is not available yet\n", stderr);
    return 2;
}
