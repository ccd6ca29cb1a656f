// SPDX-License-Identifier: MIT
// Fuzzes reading records from arbitrary bytes: read must agree with reading
// by >>, leave the stream clear after every record, carry no grade over from
// one record to the next, and read alike wherever the ends of its buffer
// fall; compare must order the records strictly; grading must throw
// exactly for the records without homework.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Student_info.h"
#include "grade.h"
#include "reader.h"
#include "support.h"

using namespace fails;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The record as >> reads it, into a fresh record every time.
bool read_by_extraction(std::istream& is, Student_info& s)
{
    s = Student_info{};
    is >> s.name >> s.midterm >> s.final;
    if (!is)
        return false;
    double x;
    while (is >> x)
        s.homework.push_back(x);
    is.clear();
    return true;
}

bool same(const Student_info& a, const Student_info& b)
{
    return a.name == b.name && a.midterm == b.midterm && a.final == b.final &&
           a.homework == b.homework;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream ours(text), theirs(text);
    std::vector<Student_info> vs;
    Student_info s, t;
    for (;;) {
        const bool a = static_cast<bool>(read(ours, s));
        const bool b = read_by_extraction(theirs, t);
        check(a == b);
        if (!a)
            break;
        check(ours.rdstate() == std::ios_base::goodbit);
        check(same(s, t));
        check(ours.tellg() == theirs.tellg());
        check(!s.name.empty());
        vs.push_back(s);
    }

    // The same text shown a few bytes at a time: the same records and lines.
    Chunked_buffer chunks(text, size == 0 ? 0 : data[0] % 9);
    std::istream chunked(&chunks);
    std::istringstream whole(text);
    Text_position at_chunked, at_whole;
    Stop_evidence why_chunked, why_whole;
    for (std::size_t i = 0;; ++i) {
        const bool a =
            static_cast<bool>(read_record(chunked,
                                          Record_fields{s.name, s.midterm, s.final, s.homework},
                                          at_chunked,
                                          why_chunked));
        const bool b = static_cast<bool>(read_record(
            whole, Record_fields{t.name, t.midterm, t.final, t.homework}, at_whole, why_whole));
        check(a == b && at_chunked.line == at_whole.line);
        if (!a)
            break;
        check(same(s, t) && i < vs.size() && same(s, vs[i]));
        check(at_chunked.record_line == at_whole.record_line);
    }

    for (const Student_info& x : vs) {
        check(!compare(x, x));
        bool threw = false;
        try {
            // The run's test, which leaves the median out where it can,
            // agrees with the plain one, and so does its grade.
            double g = 0;
            const bool fails = failing_grade(x, g);
            check(fails == fgrade(x));
            if (fails) {
                const double want = grade(x);
                check(g == want && std::signbit(g) == std::signbit(want));
            }
        } catch (const std::domain_error&) {
            threw = true;
        }
        check(threw == x.homework.empty());
    }
    for (std::size_t i = 0; i + 2 < vs.size(); ++i) {
        const Student_info &x = vs[i], &y = vs[i + 1], &z = vs[i + 2];
        check(!(compare(x, y) && compare(y, x)));
        check(!(compare(x, y) && compare(y, z)) || compare(x, z));
        // Incomparability is transitive too: equal names stay together.
        const bool xy = !compare(x, y) && !compare(y, x);
        const bool yz = !compare(y, z) && !compare(z, y);
        check(!(xy && yz) || (!compare(x, z) && !compare(z, x)));
    }
    return 0;
}
