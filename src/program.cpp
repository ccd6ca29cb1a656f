// SPDX-License-Identifier: MIT
// The program, over its arguments and the standard streams: the help, the
// version, a wrong command line, or a run on standard input.

#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "grade.h"
#include "input_buffer.h"
#include "output_buffer.h"
#include "printable.h"
#include "run.h"
#include "stream_failure.h"

namespace fails {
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
    "A blank cell in a spreadsheet's export shifts the grades after it: write 0.\n"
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

// Writes text, the help or the version, to out; returns the status of a
// run, with a message on err where the write fails.
int print(std::ostream& out, std::ostream& err, const std::string& text)
{
    out << text << std::flush;
    return out ? EXIT_SUCCESS : say_failure(err, "write error", out.rdbuf());
}

// Refuses the argument wrong, with a hint where it may be the class file,
// and returns the status of a wrong command line.
int refuse(const std::string& wrong, bool file_hint)
{
    std::cerr << message("unexpected argument " + shell_quoted(wrong, true));
    if (file_hint && !wrong.empty())
        std::cerr << message("the class file is read from standard input: fails < " +
                             shell_quoted(wrong, false));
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

// Puts the standard streams in binary mode where the C library has a text
// mode (Windows), so that the class file, the report and the messages are
// the same bytes on every platform: a CR is read as the byte it is, 0x1A is
// no end of the file, and a line ends in a line feed alone. Text typed on a
// console stays in text mode, where it ends at Ctrl-Z and Enter, as on any
// other Windows program.
void use_binary_streams()
{
#if defined(_WIN32)
    if (_isatty(_fileno(stdin)) == 0)
        _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// The program over its arguments (the program's name left out, each in
// UTF-8) and the standard streams; returns its exit status, and says in
// outcome what came of a run, with what gather asks for, its report
// written as report_writes says. Throws std::bad_alloc where memory runs
// out outside the run.
int fails_main(const std::vector<std::string>& args, Run_outcome& outcome, Gather gather,
               Writes report_writes)
{
    if (!args.empty()) {
        const std::string& first = args[0];
        // "--" ends the options: what follows it can only be a file name.
        if (first == "--") {
            if (args.size() > 1)
                return refuse(args[1], true);
        } else {
            // --help or --version alone; anything else, or after them, is
            // wrong; a word that is no option is most likely the class file.
            const bool option = first == "--help" || first == "--version";
            if (option && args.size() == 1) {
                Output_buffer out_buffer(stdout);
                std::ostream out(&out_buffer);
                return print(out, std::cerr, first == "--help" ? usage : version);
            }
            const std::string& wrong = args[option ? 1 : 0];
            return refuse(wrong, wrong.empty() || wrong[0] != '-');
        }
    }

    // Whatever state the floating-point unit was left in, grades are
    // formed as everywhere else, or not at all.
    if (!prepare_grading()) {
        std::cerr << message("this processor cannot be set to form the grades exactly");
        return EXIT_FAILURE;
    }

    // Standard input in large blocks, read straight into the block, with
    // no copy through a buffer of the C library's; the block is allocated
    // at the first read, where running out of memory is reported as
    // anywhere else in the run.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    Input_buffer buffer(stdin);
    std::istream in(&buffer);
    Output_buffer out_buffer(stdout, report_writes);
    std::ostream out(&out_buffer);
    return run(in, out, std::cerr, outcome, best_simd(), gather);
}

}  // namespace

int run_program(const std::function<std::vector<std::string>()>& arguments, Run_outcome& outcome,
                Gather gather, Writes report_writes)
{
    outcome = Run_outcome{};
    use_binary_streams();
    // Said with no memory of its own.
    const auto out_of_memory = [&outcome] {
        std::fputs(message_prefix, stderr);
        std::fputs("out of memory\n", stderr);
        outcome.stop = Stop::memory;
        return outcome.status = EXIT_FAILURE;
    };
    reserve = std::malloc(reserve_size);
    if (reserve == nullptr)
        return out_of_memory();
    std::set_new_handler(release_reserve);
    // The run reports running out of memory itself; this is for the
    // arguments, the help and the version.
    try {
        return outcome.status = fails_main(arguments(), outcome, gather, report_writes);
    } catch (const std::bad_alloc&) {
        return out_of_memory();
    }
}

}  // namespace fails
