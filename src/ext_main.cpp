// SPDX-License-Identifier: MIT
// fails: reads student records from standard input and writes, in name order,
// the name and final grade of every student whose grade is below 60.

#include <string>
#include <vector>

#include "outcome.h"
#include "program.h"
#if defined(_WIN32)
#include "utf16.h"
#endif

namespace {

#if defined(_WIN32)
// The arguments after the program's name, from the UTF-16 that Windows
// keeps them in: the ANSI code page that main would get them in has no
// room for most names.
std::vector<std::string> arguments(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(fails::utf8_from_utf16(argv[i]));
    return args;
}
#else
// The arguments after the program's name.
std::vector<std::string> arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

// The whole program, from the arguments that the system gives.
template <typename Char>
int start(int argc, Char** argv)
{
    fails::Run_outcome outcome;
    return fails::run_program([argc, argv] { return arguments(argc, argv); }, outcome);
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv)
{
    return start(argc, argv);
}
#else
int main(int argc, char** argv)
{
    return start(argc, argv);
}
#endif
