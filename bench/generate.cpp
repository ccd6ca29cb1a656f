// SPDX-License-Identifier: MIT
// generate: writes a deterministic class file on standard output.
// Usage: generate STUDENTS FAILING MAX_HOMEWORK SEED

#include <cstdlib>
#include <iostream>
#include <string>

#include "class_file.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: generate STUDENTS FAILING MAX_HOMEWORK SEED\n";
        return 2;
    }
    std::ios_base::sync_with_stdio(false);
    const Class_shape shape{std::stoull(argv[1]),
                            std::stod(argv[2]),
                            static_cast<unsigned>(std::stoul(argv[3])),
                            std::stoull(argv[4])};
    if (shape.failing < 0 || shape.failing > 1 || shape.max_homework == 0) {
        std::cerr << "generate: FAILING must be from 0 to 1 and MAX_HOMEWORK at least 1\n";
        return 2;
    }
    write_class(std::cout, shape);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
