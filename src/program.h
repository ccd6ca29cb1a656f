// SPDX-License-Identifier: MIT
#ifndef FAILS_PROGRAM_H
#define FAILS_PROGRAM_H

// The whole program, over its arguments and the standard streams, for the
// main of each way it is built (a command, the page's worker).

#include <functional>
#include <string>
#include <vector>

#include "outcome.h"
#include "output_buffer.h"
#include "run.h"

namespace fails {

// Runs the program and returns its exit status, which outcome holds too
// with what came of a run of a class file (outcome is as run leaves it, or
// a status alone for the help, the version and a wrong command line):
// holds memory back for the last words of a run out of it, then takes its
// arguments from arguments (the program's name left out, each in UTF-8)
// and reads standard input and writes standard output and error in binary
// mode; where memory runs out, even before the arguments are made, says
// "fails: out of memory" and returns 1. Once a run. The run gathers what
// gather asks for (run.h), and writes its report as report_writes says
// (output_buffer.h): each line at once, as a command's reader may take it
// line by line, or in blocks, for a reader that takes it once it is whole.
int run_program(const std::function<std::vector<std::string>()>& arguments, Run_outcome& outcome,
                Gather gather = Gather::nothing_more, Writes report_writes = Writes::at_once);

}  // namespace fails

#endif
