// SPDX-License-Identifier: MIT
// The program as the page's worker runs it: the same program, which then
// writes what came of its run as JSON to /outcome.json in its own file
// system, for the page to say in its words, with the distribution of the
// grades that the page draws. The page takes the report once the run has
// ended, so the report is written in blocks, not a line at a time. Where
// the page has run a file as parts, the same program makes their reports
// one.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"
#include "program.h"
#include "report_merge.h"

namespace {

// Merges the reports of a file's parts, given one after another on
// standard input, as many bytes each as the arguments say in turn, and
// writes the one report to standard output: returns 0, or 1 with a
// message where the input is not as long as they say, or memory runs out.
int merge(const std::vector<std::size_t>& sizes)
{
    try {
        std::size_t total = 0;
        for (const std::size_t size : sizes)
            total = size > SIZE_MAX - total ? SIZE_MAX : total + size;
        std::string input;
        if (total < input.max_size())
            input.reserve(total);
        char block[1 << 16];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, stdin)) > 0;)
            input.append(block, n);
        std::vector<std::string_view> reports;
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            if (size > input.size() - at)
                break;
            reports.push_back(std::string_view(input).substr(at, size));
            at += size;
        }
        if (reports.size() != sizes.size() || at != input.size() || std::ferror(stdin)) {
            std::fputs("fails: the reports to merge are not as long as they were said to be\n",
                       stderr);
            return EXIT_FAILURE;
        }
        const std::string report = fails::merge_reports(reports);
        if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
            std::fflush(stdout) != 0) {
            std::fputs("fails: the merged report could not be written\n", stderr);
            return EXIT_FAILURE;
        }
        return EXIT_SUCCESS;
    } catch (const std::bad_alloc&) {
        std::fputs("fails: out of memory\n", stderr);
        return EXIT_FAILURE;
    }
}

}  // namespace

// The page gives a run no arguments, and a run that reads the file as it
// comes calls main itself, with none; a merge is given "merge" and the
// reports' sizes.
int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "merge") {
        std::vector<std::size_t> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)));
        return merge(sizes);
    }
    fails::Run_outcome outcome;
    const int status = fails::run_program([] { return std::vector<std::string>(); },
                                          outcome,
                                          fails::Gather::distribution,
                                          fails::Writes::in_blocks);
    // The page says a run whose outcome is missing in words of its own.
    if (std::FILE* f = std::fopen("/outcome.json", "wb")) {
        const std::string json = fails::outcome_json(outcome);
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
    }
    return status;
}
