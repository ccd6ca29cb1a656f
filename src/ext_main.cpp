// fails: reads student records from standard input and writes, in name order,
// the name and final grade of every student whose grade is below 60.

#include <iostream>

#include "run.h"

int main()
{
    // Neither changes what is read or written: standard output is written
    // only after all of standard input has been read.
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
    return run(std::cin, std::cout, std::cerr);
}
