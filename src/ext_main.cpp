// fails: reads student records from standard input and writes, in name order,
// the name and final grade of every student whose grade is below 60.

#include <cstdio>
#include <iostream>
#include <string>

#include "input_buffer.h"
#include "run.h"

namespace {

const char* const usage =
    "Usage: fails < CLASS-FILE\n"
    "Read student records from standard input and write, in byte order of\n"
    "names, the name and final grade of every student whose grade is below 60.\n"
    "\n"
    "Each record is a name, a midterm grade, a final exam grade and any number\n"
    "of homework grades, separated by whitespace. The final grade is 20% of\n"
    "the midterm, 40% of the final exam and 40% of the median homework grade.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 if all input was read and the report written; 1, with a\n"
    "message on standard error, if a student has no homework, a record cannot\n"
    "be read, reading or writing fails, or memory runs out; 2 for a wrong\n"
    "argument.\n"
    "\n"
    "Full documentation: man fails\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        // --help or --version alone; anything else, or after them, is wrong.
        const std::string first = argv[1];
        const bool option = first == "--help" || first == "--version";
        if (option && argc == 2)
            return print(
                std::cout, std::cerr, first == "--help" ? usage : "fails " FAILS_VERSION "\n");
        std::cerr << "fails: unexpected argument '" << argv[option ? 2 : 1] << "'\n"
                  << "Try 'fails --help' for more information.\n";
        return 2;
    }

    // Neither changes what is read or written: standard output is written
    // only after all of standard input has been read.
    std::ios_base::sync_with_stdio(false);
    // Standard input in large blocks, read straight into the block.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    Input_buffer buffer(stdin);
    std::istream in(&buffer);
    return run(in, std::cout, std::cerr);
}
