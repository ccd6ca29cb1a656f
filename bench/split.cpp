// SPDX-License-Identifier: MIT
// The floor for reading a class file: standard input read in 256 KiB blocks
// and its whitespace-separated fields counted, as plain as C allows. Prints
// the count. What the program does beyond this is its own cost.

#include <cstdio>
#include <vector>

int main()
{
    std::vector<char> block(std::size_t{1} << 18);
    unsigned long long fields = 0;
    bool in_field = false;
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), stdin);
        if (n == 0)
            break;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = block[i];
            const bool space = c == ' ' || (c >= '\t' && c <= '\r');
            fields += !space && !in_field ? 1 : 0;
            in_field = !space;
        }
    }
    if (std::ferror(stdin) != 0)
        return 1;
    std::printf("%llu\n", fields);
    return 0;
}
