#include <cstdio>

int main()
{
    std::printf("-1\n");
    return 0;
}
