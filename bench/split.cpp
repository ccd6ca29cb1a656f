// SPDX-License-Identifier: MIT
// The floor for reading a class file: standard input read with the
// system's read in 256 KiB blocks and its whitespace-separated fields
// counted through a table of the bytes, one load and no branch a byte.
// Prints the count. What the program does beyond this is its own cost.
// POSIX only, as bench/run is.

#include <unistd.h>

#include <cstdio>
#include <vector>

int main()
{
    std::vector<char> block(std::size_t{1} << 18);
    unsigned char space[256] = {};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        space[static_cast<unsigned char>(c)] = 1;
    unsigned long long fields = 0;
    unsigned in_field = 0;
    for (;;) {
        const ssize_t n = read(0, block.data(), block.size());
        if (n < 0)
            return 1;
        if (n == 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            const unsigned s =
                space[static_cast<unsigned char>(block[static_cast<std::size_t>(i)])];
            fields += (s ^ 1U) & (in_field ^ 1U);
            in_field = s ^ 1U;
        }
    }
    std::printf("%llu\n", fields);
    return 0;
}
