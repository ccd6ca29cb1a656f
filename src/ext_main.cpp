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
    "but a single --help or --version.\n"
    "\n"
    "Full documentation: the manual page, man/fails.1 in the sources\n"
    "(man fails once installed).\n";

// word as the shell would take it back: quoted unless it is plain.
std::string shell_word(const std::string& word)
{
    const bool plain = !word.empty() &&
                       word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789._/+,:@%-") == std::string::npos;
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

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
        const std::string wrong = argv[option ? 2 : 1];
        std::cerr << "fails: unexpected argument '" << wrong << "'\n";
        // Most likely the class file, named where it should be redirected.
        if (wrong.empty() || wrong[0] != '-')
            std::cerr << "fails: the class file is read from standard input: fails < "
                      << shell_word(wrong) << '\n';
        std::cerr << "Try 'fails --help' for more information.\n";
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
