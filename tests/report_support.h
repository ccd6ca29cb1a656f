// SPDX-License-Identifier: MIT
#ifndef FAILS_TESTS_REPORT_SUPPORT_H
#define FAILS_TESTS_REPORT_SUPPORT_H

// What the tests of the report and of its order share: a report made from
// names, and what a report writes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report.h"

namespace fails {

// A report of students who all fail with grade 50, from their names.
inline Report report_of(const std::vector<std::string>& names)
{
    Report r;
    for (const std::string& n : names)
        add_line(r, n, 50);
    return r;
}

inline std::string written(const Report& r)
{
    std::ostringstream out;
    EXPECT_TRUE(write_lines(out, r));
    return out.str();
}

}  // namespace fails

#endif
