// SPDX-License-Identifier: MIT
// fails: reads student records from standard input and writes, in name order,
// the name and final grade of every student whose grade is below 60.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "input_buffer.h"
#include "output_buffer.h"
#include "printable.h"
#include "run.h"

namespace {

const char* const usage =
    "Usage: fails < CLASS-FILE\n"
    "Read student records from standard input and write, in byte order of\n"
    "names (equal names in input order), the name and final grade of every\n"
    "student whose grade is below 60.\n"
    "\n"
    "Each record is a name, a midterm grade, a final exam grade and one or more\n"
    "homework grades, separated by whitespace. The final grade is 20% of the\n"
    "midterm, 40% of the final exam and 40% of the median homework grade.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 if all input was read and the report written; 1, with a\n"
    "message on standard error, if a student has no homework, a record cannot\n"
    "be read, reading or writing fails, or memory runs out; 2 for any argument\n"
    "but a single --help or --version (or a lone --, which ends the options).\n"
    "\n"
    "Full documentation: the manual page (man fails once installed; from the\n"
    "sources, man -l build/fails.1 after make).\n";

const char* const version = "fails " FAILS_VERSION "\n"
                            "Copyright 2026 the fails developers\n"
                            "License MIT: free to use, change and pass on, with no warranty.\n";

// Refuses the argument wrong, with a hint where it may be the class file,
// and returns the status of a wrong command line.
int refuse(const std::string& wrong, bool file_hint)
{
    std::cerr << "fails: unexpected argument " << shell_quoted(wrong, true) << '\n';
    if (file_hint && !wrong.empty())
        std::cerr << "fails: the class file is read from standard input: fails < "
                  << shell_quoted(wrong, false) << '\n';
    std::cerr << "Try 'fails --help' for more information.\n";
    return 2;
}

// Memory held back for the last words of a run that runs out of it:
// throwing std::bad_alloc and writing the message need a little memory
// themselves, and at the very edge there may be none left. The handler of a
// failed allocation is one for the whole process, so what it frees is too.
// It comes from malloc: some libraries make even a nothrow new throw inside.
void* reserve = nullptr;
const std::size_t reserve_size = std::size_t{64} * 1024;

// Frees the reserve at the first failed allocation and steps aside: the
// allocation is tried again, and if it fails again it throws.
void release_reserve()
{
    std::free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);
}

// The program over its arguments and the standard streams; returns its
// exit status. Throws std::bad_alloc where memory runs out outside the run.
int fails_main(int argc, char** argv)
{
    if (argc > 1) {
        const std::string first = argv[1];
        // "--" ends the options: what follows it can only be a file name.
        if (first == "--") {
            if (argc > 2)
                return refuse(argv[2], true);
        } else {
            // --help or --version alone; anything else, or after them, is
            // wrong; a word that is no option is most likely the class file.
            const bool option = first == "--help" || first == "--version";
            if (option && argc == 2)
                return print(std::cout, std::cerr, first == "--help" ? usage : version);
            const std::string wrong = argv[option ? 2 : 1];
            return refuse(wrong, wrong.empty() || wrong[0] != '-');
        }
    }

    // Standard input in large blocks, read straight into the block; the
    // block is allocated at the first read, where running out of memory is
    // reported as anywhere else in the run.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // Every line of the report is flushed: unbuffered, a line is one
    // write, with no copy into a buffer and nothing left to flush.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    Input_buffer buffer(stdin);
    std::istream in(&buffer);
    Output_buffer out_buffer(stdout);
    std::ostream out(&out_buffer);
    return run(in, out, std::cerr);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* const out_of_memory = "fails: out of memory\n";
    reserve = std::malloc(reserve_size);
    if (reserve == nullptr) {
        std::fputs(out_of_memory, stderr);
        return EXIT_FAILURE;
    }
    std::set_new_handler(release_reserve);
    // The run reports running out of memory itself; this is for the
    // arguments, the help and the version.
    try {
        return fails_main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(out_of_memory, stderr);
        return EXIT_FAILURE;
    }
}
