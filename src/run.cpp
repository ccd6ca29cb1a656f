// SPDX-License-Identifier: MIT
// One run: the class file read a record at a time, the failing students
// gathered, the report or the messages written.

#include "run.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "Student_info.h"
#include "distribution.h"
#include "grade.h"
#include "hint.h"
#include "line_sort.h"
#include "outcome.h"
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

// Where a message about a record points: "line N: NAME: ", the name as
// shown_name shows it, safely and cut short, so that what a message keeps
// stays small.
std::string located(std::uint64_t line, const std::string& shown)
{
    return "line " + std::to_string(line) + ": " + shown + ": ";
}

// What reading the whole class file found.
struct Reading {
    Report report;
    std::string without_homework;  // the messages on the first of them
    std::uint64_t without_homework_count = 0;
    bool read_error = false;  // the reason stays with the stream's buffer
    // The first student without homework and the unreadable record, if
    // any: where each is (line 0 for none) and its name as shown; whether
    // the unreadable record came first, and what its text suggests.
    std::uint64_t without_homework_line = 0;
    std::string without_homework_name;
    std::uint64_t stopped_line = 0;
    bool stopped_first = false;
    std::string stopped_name;
    Hint hint;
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

// What the pass that judges each student gathers beside the report:
// nothing, for the program, at no cost a student once inlined; or the
// distribution, for the page, which needs every student's grade. Its end
// is told whether the report of graded students was written (no student
// without homework, no read error) and whether an unreadable record
// stopped the reading, and gives the outcome what it gathered.
struct No_distribution {
    void add(const Plain_record&, std::uint64_t, Middle_pair_function) {}
    bool judge(const Student_info& s, double& g) { return failing_grade(s, g); }
    void end(bool, bool, Run_outcome&) {}
};

struct Gathered_distribution {
    Distribution d;
    void add(const Plain_record& r, std::uint64_t scaled, Middle_pair_function middle)
    {
        add_plain(d, r, scaled, middle);
    }
    bool judge(const Student_info& s, double& g)
    {
        g = grade(s);
        add_graded(d, s.name, g);
        return failing(g);
    }
    void end(bool reported, bool stopped, Run_outcome& outcome)
    {
        if (!reported)
            return;
        finish_distribution(d);
        d.partial = stopped;
        outcome.distribution = std::move(d);
    }
};

// Reads every record of in into one record used again, grades it while it
// is fresh in the cache, and adds a failing student's line, with its
// grade, to the report, and the student to what sink gathers: the memory
// of a run grows with the failing students only. Once a student without
// homework is found nothing is reported, so nothing more is graded.
template <typename Sink>
Reading read_class(std::istream& in, Simd simd, Sink& sink)
{
    Reading r;
    Student_info s;
    // Made whole once: a kernel may read the room a record's homework has
    // past its grades.
    Plain_records plain{};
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
                sink.add(record, scaled, middle);
            }
        }
        if (got == Next::none) {
            r.read_error = in.bad();
            if (!s.name.empty() && !r.read_error) {
                r.stopped_line = at.record_line;
                r.stopped_first = first;
                r.stopped_name = shown_name(s.name);
                r.hint = hint_of(Unreadable_record{s.name,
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
            if (++r.without_homework_count == 1) {
                r.report = Report{};
                r.without_homework_line = at.record_line;
                r.without_homework_name = shown_name(s.name);
            }
            if (r.without_homework_count <= named_without_homework)
                r.without_homework += message(located(at.record_line, shown_name(s.name)) +
                                              "student has done no homework");
        } else if (r.without_homework_count == 0) {
            double g;
            if (sink.judge(s, g))
                add_line(r.report, s, g);
        }
    }
    return r;
}

// Runs as run does, and says what came of it in outcome, but for memory
// run out; what sink gathers goes to outcome too.
template <typename Sink>
int report(std::istream& in, std::ostream& out, std::ostream& err, Simd simd, Run_outcome& outcome,
           Sink& sink)
{
    Reading r = read_class(in, simd, sink);
    // What a failed read cut short may look complete: nothing is blamed.
    if (r.read_error) {
        outcome.stop = Stop::read_error;
        return outcome.status = say_failure(err, "read error", in.rdbuf());
    }

    const bool unreadable = r.stopped_line != 0;
    sink.end(r.without_homework_count == 0, unreadable, outcome);
    bool written = true;
    if (r.without_homework_count == 0) {
        sort_lines(r.report);
        // An output that holds the report's last lines back writes them at
        // the flush, which may fail.
        written = write_lines(out, r.report) && out.flush();
        if (written)
            outcome.failing = r.report.line_count;
        else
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
        err << message(located(r.stopped_line, r.stopped_name) +
                       "midterm or final grade missing or not a number; the input after it was "
                       "not read")
            << hint_message(r.hint, r.stopped_line);
    // A report that is not whole first; then the first message's cause.
    if (!written) {
        outcome.stop = Stop::write_error;
    } else if (r.without_homework_count != 0) {
        outcome.stop = Stop::no_homework;
        outcome.line = r.without_homework_line;
        outcome.name = std::move(r.without_homework_name);
    } else if (unreadable) {
        outcome.stop = Stop::unreadable_record;
        outcome.line = r.stopped_line;
        outcome.first = r.stopped_first;
        outcome.name = std::move(r.stopped_name);
        outcome.hint = std::move(r.hint);
    }
    return outcome.status = unreadable || r.without_homework_count != 0 || !written ? EXIT_FAILURE
                                                                                    : EXIT_SUCCESS;
}

// Runs as run does, with sink, and says what came of it in outcome.
template <typename Sink>
int guarded(std::istream& in, std::ostream& out, std::ostream& err, Simd simd, Run_outcome& outcome,
            Sink& sink)
{
    outcome = Run_outcome{};
    try {
        return report(in, out, err, simd, outcome, sink);
    } catch (const std::bad_alloc&) {
        // Said with no memory of its own; what the outcome held is let go
        // without a copy.
        err << message_prefix << "out of memory\n";
        outcome = Run_outcome{};
        outcome.stop = Stop::memory;
        return outcome.status = EXIT_FAILURE;
    }
}

}  // namespace

int run(std::istream& in, std::ostream& out, std::ostream& err)
{
    Run_outcome outcome;
    return run(in, out, err, outcome, best_simd());
}

int run(std::istream& in, std::ostream& out, std::ostream& err, Simd simd)
{
    Run_outcome outcome;
    return run(in, out, err, outcome, simd);
}

int run(std::istream& in, std::ostream& out, std::ostream& err, Run_outcome& outcome)
{
    return run(in, out, err, outcome, best_simd());
}

int run(std::istream& in, std::ostream& out, std::ostream& err, Run_outcome& outcome, Simd simd)
{
    No_distribution none;
    return guarded(in, out, err, simd, outcome, none);
}

int run(std::istream& in, std::ostream& out, std::ostream& err, Run_outcome& outcome, Simd simd,
        Gather gather)
{
    if (gather == Gather::nothing_more)
        return run(in, out, err, outcome, simd);
    Gathered_distribution sink;
    return guarded(in, out, err, simd, outcome, sink);
}

}  // namespace fails
