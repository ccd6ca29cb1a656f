// fails: reads student records from standard input and writes, in name order,
// the name and final grade of every student whose grade is below 60.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <vector>

#include "Student_info.h"
#include "fails_iters.h"
#include "grade.h"

namespace {

// Starts a message on standard error; the caller ends it with a newline.
std::ostream& complain()
{
    return std::cerr << "fails: ";
}

// Reports a failed read or write with the reason the system gave, if any.
int system_error(const char* what, int e)
{
    complain() << what;
    if (e != 0)
        std::cerr << ": " << std::strerror(e);
    std::cerr << '\n';
    return EXIT_FAILURE;
}

bool has_no_homework(const Student_info& s)
{
    return s.homework.empty();
}

// Writes one report line and flushes it. Returns false, with errno as the
// system left it, when standard output has failed.
bool write_line(std::ostream& out, const Student_info& s)
{
    errno = 0;
    out << s.name << ' ' << grade(s) << std::endl;
    return !out.fail();
}

int run()
{
    std::vector<Student_info> vs;
    Student_info s;
    errno = 0;
    // A failed read leaves the name empty only when nothing but whitespace
    // was left; otherwise it names the record where reading stopped.
    while (read(std::cin, s)) {
        vs.push_back(s);
        s.name.clear();
    }
    const bool read_error = std::cin.bad();
    const int read_errno = errno;

    std::sort(vs.begin(), vs.end(), compare);

    // Grading throws on the first such record in name order, before the report
    // starts; finding it here lets the message name the student.
    const auto idle = std::find_if(vs.begin(), vs.end(), has_no_homework);
    if (idle != vs.end()) {
        complain() << idle->name << ": student has done no homework\n";
        return EXIT_FAILURE;
    }

    const std::vector<Student_info> fails = extract_fails(vs);
    for (const Student_info& f : fails) {
        if (!write_line(std::cout, f))
            return system_error("write error", errno);
    }

    if (read_error)
        return system_error("read error", read_errno);
    if (!s.name.empty()) {
        complain() << s.name
                   << ": midterm or final grade missing or not a number; "
                      "the input after it was not read\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main()
{
    // Neither changes what is read or written: standard output is written
    // only after all of standard input has been read.
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
    try {
        return run();
    } catch (const std::bad_alloc&) {
        complain() << "out of memory\n";
        return EXIT_FAILURE;
    }
}
