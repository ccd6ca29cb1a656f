// SPDX-License-Identifier: MIT
// The floor for writing a report: N lines of LENGTH bytes (the newline
// included) on standard output, each with a write of the system of its
// own, as the program flushes each line of its report. POSIX only, as
// bench/run is.
// Usage: fails_lines N LENGTH

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: fails_lines N LENGTH\n", stderr);
        return 2;
    }
    const unsigned long long n = std::strtoull(argv[1], nullptr, 10);
    const std::size_t length = std::strtoul(argv[2], nullptr, 10);
    std::string line(length == 0 ? 1 : length, 'n');
    line.back() = '\n';
    for (unsigned long long i = 0; i < n; ++i)
        if (write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    return 0;
}
