#include <cstdio>

int main()
{
    std::fputs("ZORVEX: the demo is not playable yet.\n", stderr);
    return 0;
}
