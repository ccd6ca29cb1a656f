// SPDX-License-Identifier: MIT
// The program as the page's worker runs it: the same program, which then
// writes what came of its run as JSON to /outcome.json in its own file
// system, for the page to say in its words, with the distribution of the
// grades that the page draws. The page takes the report once the run has
// ended, so the report is written in blocks, not a line at a time.

#include <cstdio>
#include <string>
#include <vector>

#include "outcome.h"
#include "program.h"

// The page gives the program no arguments, and a run that reads the file
// as it comes calls main itself, with none.
int main()
{
    fails::Run_outcome outcome;
    const int status = fails::run_program([] { return std::vector<std::string>(); },
                                          outcome,
                                          fails::Gather::distribution,
                                          fails::Writes::in_blocks);
    // The page says a run whose outcome is missing in words of its own.
    if (std::FILE* f = std::fopen("/outcome.json", "wb")) {
        const std::string json = fails::outcome_json(outcome);
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
    }
    return status;
}
