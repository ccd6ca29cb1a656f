// SPDX-License-Identifier: MIT
// Fuzzes a whole run from input bytes to report: the report, the messages
// and the status are those of the plain way of doing the run; and, should
// both be wrong alike, the status is 0 with nothing on the error stream,
// or 1 with message lines; report lines are "name grade" with names in byte
// order and grades below 60 as printed; a student without homework leaves
// the report empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "characters.h"
#include "reader.h"
#include "reference.h"
#include "run.h"

using namespace fails;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome want = reference_run(text);
    // At every level this processor has.
    std::string report, message;
    int status = 0;
    for (const Simd simd : {Simd::none, Simd::avx2, Simd::avx512}) {
        if (simd > best_simd())
            continue;
        std::istringstream in(text);
        std::ostringstream out, err;
        status = run(in, out, err, simd);
        report = out.str();
        message = err.str();
        check(report == want.out && message == want.err && status == want.status);
    }

    check(status == 0 || status == 1);
    if (status == 0) {
        check(message.empty());
    } else {
        // Every line a message of its own, at most thirteen: ten students
        // without homework, how many more, an unreadable record and a hint.
        check(!message.empty() && message.back() == '\n');
        int lines = 0;
        for (std::size_t at = 0; at < message.size(); at = message.find('\n', at) + 1, ++lines)
            check(message.compare(at, 7, "fails: ") == 0);
        check(lines <= 13);
    }
    if (message.find(": student has done no homework\n") != std::string::npos)
        check(report.empty());

    std::string previous;
    for (std::size_t at = 0; at < report.size();) {
        const std::size_t end = report.find('\n', at);
        check(end != std::string::npos);
        const std::string line = report.substr(at, end - at);
        const std::size_t space = line.rfind(' ');
        check(space != std::string::npos && space > 0);
        const std::string name = line.substr(0, space);
        for (char c : name)
            check(!is_space(c));
        check(!(name < previous));
        const std::string grade = line.substr(space + 1);
        char* rest = nullptr;
        const double g = std::strtod(grade.c_str(), &rest);
        check(!grade.empty() && *rest == '\0');
        check(g <= 60);  // a grade just below 60 prints as 60
        previous = name;
        at = end + 1;
    }
    return 0;
}
