// SPDX-License-Identifier: MIT
// distribution_json: runs a class file from standard input as the page
// runs it, gathering the distribution of its grades, and writes that
// distribution's JSON, or null where the run gives none, to standard
// output; the report and the messages are dropped. The page's tests hold
// what the page shows to it.
// Usage: distribution_json < CLASS-FILE

#include <cstdio>
#include <iostream>
#include <sstream>

#include "grade.h"
#include "input_buffer.h"
#include "outcome.h"
#include "run.h"

int main()
{
    if (!fails::prepare_grading())
        return 1;
    // Standard input read as the program reads it, so that its plain
    // records take the same paths.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    fails::Input_buffer buffer(stdin);
    std::istream in(&buffer);
    std::ostringstream out, err;
    fails::Run_outcome outcome;
    fails::run(in, out, err, outcome, fails::best_simd(), fails::Gather::distribution);
    std::cout << (outcome.distribution ? fails::distribution_json(*outcome.distribution) : "null")
              << '\n';
    return 0;
}
