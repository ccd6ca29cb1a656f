// SPDX-License-Identifier: MIT
// Moving the failing students out of a class, in one pass.

#include "fails_iters.h"

#include <utility>

#include "grade.h"

namespace fails {

std::vector<Student_info> extract_fails(std::vector<Student_info>& students)
{
    std::vector<Student_info> fail;
    // Room for every record: growing it would move the failing ones again.
    fail.reserve(students.size());
    // Passing records move forward over the gaps the failing ones leave, and
    // the tail is erased once: erasing each failing record on its own would
    // move the records behind it every time.
    auto keep = students.begin();
    for (auto iter = students.begin(); iter != students.end(); ++iter) {
        if (fgrade(*iter)) {
            fail.push_back(std::move(*iter));
        } else {
            if (keep != iter)
                *keep = std::move(*iter);
            ++keep;
        }
    }
    students.erase(keep, students.end());
    return fail;
}

}  // namespace fails
