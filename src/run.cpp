// SPDX-License-Identifier: MIT
// One run: the class file read a record at a time, the failing students
// gathered, the report or the messages written.

#include "run.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "Student_info.h"
#include "grade.h"
#include "hint.h"
#include "line_sort.h"
#include "printable.h"
#include "reader.h"
#include "report.h"
#include "stream_failure.h"

namespace fails {

namespace {

// Students without homework named one by one; the rest are counted.
const std::uint64_t named_without_homework = 10;

// 500 times the pass mark.
const std::uint64_t pass_scaled = 30000;

// Where a message about a record points: "line N: NAME: ", the name shown
// safely and cut short, so that what a message keeps stays small.
std::string located(std::uint64_t line, const std::string& name)
{
    return "line " + std::to_string(line) + ": " + shown_name(name) + ": ";
}

// What reading the whole class file found.
struct Reading {
    Report report;
    std::string without_homework;  // the messages on the first of them
    std::uint64_t without_homework_count = 0;
    bool read_error = false;  // the reason stays with the stream's buffer
    std::string stopped_at;   // where the unreadable record is, if any
    std::string hint;         // what its text suggests, if anything
};

// The rest of the line of in, from where reading stopped, up to
// hint_rest_bytes: what a hint looks at. A read that fails here ends it
// quietly, as the input after an unreadable record is not read.
std::string rest_of_line(std::istream& in)
{
    in.clear();
    std::string rest;
    for (char c; rest.size() < hint_rest_bytes && in.get(c) && c != '\n' && c != '\r';)
        rest += c;
    return rest;
}

// Reads every record of in into one record used again, grades it while it
// is fresh in the cache, and adds a failing student's line, with its
// grade, to the report: the memory of a run grows with the failing
// students only. Once a student without homework is found nothing is
// reported, so nothing more is graded.
Reading read_class(std::istream& in, Simd simd)
{
    Reading r;
    Student_info s;
    Plain_records plain;
    const Record_fields fields{s.name, s.midterm, s.final, s.homework};
    Text_position at;
    Stop_evidence why;
    const Middle_pair_function middle = middle_pair_at(simd);
    bool first = true;
    for (;;) {
        Next got;
        while ((got = read_next(in, plain, fields, at, why, simd)) == Next::plain) {
            // A plain record is judged where it lies, in whole numbers but
            // at the pass mark itself, and only a failing student's name is
            // copied, into the report.
            first = false;
            if (r.without_homework_count != 0)
                continue;
            for (std::size_t i = 0; i < plain.count; ++i) {
                const Plain_record& record = plain.records[i];
                const std::uint64_t scaled = scaled_grade(record, middle);
                double g;
                if (scaled < pass_scaled)
                    add_thousandths_line(
                        r.report, record.name, static_cast<std::uint32_t>(2 * scaled));
                else if (scaled == pass_scaled && failing_grade(record, g))
                    add_line(r.report, record.name, g);
            }
        }
        if (got == Next::none) {
            r.read_error = in.bad();
            if (!s.name.empty() && !r.read_error) {
                r.stopped_at = located(at.record_line, s.name);
                r.hint = hint(Unreadable_record{s.name,
                                                at.record_line,
                                                first,
                                                why.midterm_read,
                                                rest_of_line(in),
                                                why.name_after_digit,
                                                why.stopped_after_digit});
            }
            break;
        }
        first = false;
        if (s.homework.empty()) {
            // From the first such student on, the report is of no use.
            if (++r.without_homework_count == 1)
                r.report = Report{};
            if (r.without_homework_count <= named_without_homework)
                r.without_homework +=
                    message(located(at.record_line, s.name) + "student has done no homework");
        } else if (r.without_homework_count == 0) {
            double g;
            if (failing_grade(s, g))
                add_line(r.report, s, g);
        }
    }
    return r;
}

int report(std::istream& in, std::ostream& out, std::ostream& err, Simd simd)
{
    Reading r = read_class(in, simd);
    // What a failed read cut short may look complete: nothing is blamed.
    if (r.read_error)
        return say_failure(err, "read error", in.rdbuf());

    const bool unreadable = !r.stopped_at.empty();
    bool written = true;
    if (r.without_homework_count == 0) {
        sort_lines(r.report);
        written = write_lines(out, r.report);
        if (!written)
            say_failure(err, "write error", out.rdbuf());
    } else {
        err << r.without_homework;
        const std::uint64_t more =
            r.without_homework_count - std::min(r.without_homework_count, named_without_homework);
        if (more == 1)
            err << message("1 more student has done no homework");
        else if (more > 1)
            err << message(std::to_string(more) + " more students have done no homework");
    }
    // A failed write does not hide what is wrong with the class file.
    if (unreadable)
        err << message(r.stopped_at +
                       "midterm or final grade missing or not a number; the input after it was "
                       "not read")
            << r.hint;
    return unreadable || r.without_homework_count != 0 || !written ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace

int run(std::istream& in, std::ostream& out, std::ostream& err)
{
    return run(in, out, err, best_simd());
}

int run(std::istream& in, std::ostream& out, std::ostream& err, Simd simd)
{
    try {
        return report(in, out, err, simd);
    } catch (const std::bad_alloc&) {
        // Said with no memory of its own.
        err << message_prefix << "out of memory\n";
        return EXIT_FAILURE;
    }
}

}  // namespace fails
