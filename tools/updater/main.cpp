#include <cstdio>

// Stand-in for the converter maker's updater; its own change fills it in.
int main()
{
    std::fputs("Divorovu_Rozara: not available yet\n", stderr);
    return 1;
}
