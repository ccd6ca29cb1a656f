#include "run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Student_info.h"
#include "fails_iters.h"
#include "grade.h"

namespace {

// Starts a message; the caller ends it with a newline.
std::ostream& complain(std::ostream& err)
{
    return err << "fails: ";
}

// Reports a failed read or write with the reason the system gave, if any.
int system_error(std::ostream& err, const char* what, int e)
{
    complain(err) << what;
    if (e != 0)
        err << ": " << std::strerror(e);
    err << '\n';
    return EXIT_FAILURE;
}

// Returns the record without homework whose name comes first, or null.
const Student_info* first_without_homework(const std::vector<Student_info>& vs)
{
    const Student_info* first = nullptr;
    for (const Student_info& s : vs)
        if (s.homework.empty() && (first == nullptr || compare(s, *first)))
            first = &s;
    return first;
}

// Writes one report line, the grade as %g writes it, and flushes it. Returns
// false, with errno as the system left it, when standard output has failed.
bool write_line(std::ostream& out, const Student_info& s)
{
    errno = 0;
    out << s.name << ' ';
#if defined(__cpp_lib_to_chars)
    // Six significant digits in general notation, as << writes a double by
    // default, without going through the stream's locale.
    char digits[32];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, grade(s), std::chars_format::general, 6);
    out.write(digits, r.ptr - digits);
#else
    out << grade(s);
#endif
    out << std::endl;
    return !out.fail();
}

int report(std::istream& in, std::ostream& out, std::ostream& err)
{
    std::vector<Student_info> vs;
    Student_info s;
    errno = 0;
    // A failed read leaves the name empty only when nothing but whitespace
    // was left; otherwise it names the record where reading stopped.
    while (read(in, s)) {
        vs.push_back(s);
        s.name.clear();
    }
    const bool read_error = in.bad();
    const int read_errno = errno;

    // Grading a record without homework throws; finding the first such
    // student first lets the message name them, and extraction never throws.
    if (const Student_info* idle = first_without_homework(vs)) {
        complain(err) << idle->name << ": student has done no homework\n";
        return EXIT_FAILURE;
    }

    // Only the failing records are reported, so only they are sorted; in
    // input order the records are graded in the order they lie in memory.
    std::vector<Student_info> fails = extract_fails(vs);
    std::sort(fails.begin(), fails.end(), compare);
    for (const Student_info& f : fails) {
        if (!write_line(out, f))
            return system_error(err, "write error", errno);
    }

    if (read_error)
        return system_error(err, "read error", read_errno);
    if (!s.name.empty()) {
        complain(err) << s.name
                      << ": midterm or final grade missing or not a number; "
                         "the input after it was not read\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int print(std::ostream& out, std::ostream& err, const std::string& text)
{
    errno = 0;
    out << text << std::flush;
    return out ? EXIT_SUCCESS : system_error(err, "write error", errno);
}

int run(std::istream& in, std::ostream& out, std::ostream& err)
{
    try {
        return report(in, out, err);
    } catch (const std::bad_alloc&) {
        complain(err) << "out of memory\n";
        return EXIT_FAILURE;
    }
}
