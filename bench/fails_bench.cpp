// SPDX-License-Identifier: MIT
// Micro-benchmarks: reading records from a stream, extracting the failing
// students, and ordering them by name (whole records by compare, against
// the report's compact lines), at growing class sizes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Student_info.h"
#include "class_file.h"
#include "fails_iters.h"
#include "grade.h"
#include "line_sort.h"
#include "report.h"

namespace fails {

namespace {

// The benchmarks below all take their input from here. The seed stays at 42 and each record has 1
// to 10 homework grades, so the text depends only on the two arguments and runs of the same size
// can be compared.
std::string class_text(std::size_t students, double failing)
{
    std::ostringstream os;
    write_class(os, Class_shape{students, failing, 10, 42});
    return os.str();
}

std::vector<Student_info> read_class(const std::string& text)
{
    std::istringstream is(text);
    std::vector<Student_info> vs;
    Student_info s;
    // The end of the text and an unreadable grade both stop this loop, so a malformed record would
    // end the class early and leave fewer students than the item counts assume.
    while (read(is, s))
        vs.push_back(s);
    return vs;
}

void BM_read(benchmark::State& state)
{
    const std::string text = class_text(static_cast<std::size_t>(state.range(0)), 0.3);
    for (auto _ : state) {
        std::vector<Student_info> vs = read_class(text);
        benchmark::DoNotOptimize(vs.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Steps of 8 give classes of 1024, 8192, 65536 and 524288 students.
BENCHMARK(BM_read)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Unit(benchmark::kMillisecond);

void BM_extract_fails(benchmark::State& state)
{
    // Benchmark arguments are integers, so the failing share comes as a percentage: 30 becomes
    // 0.3, which makes 307 of 1024 students fail.
    const double failing = static_cast<double>(state.range(1)) / 100;
    const std::vector<Student_info> all =
        read_class(class_text(static_cast<std::size_t>(state.range(0)), failing));
    for (auto _ : state) {
        // Each pass gets its own copy, made with the clock stopped, so nothing extract_fails does
        // to vs reaches the next pass.
        state.PauseTiming();
        std::vector<Student_info> vs = all;
        state.ResumeTiming();
        std::vector<Student_info> fails = extract_fails(vs);
        benchmark::DoNotOptimize(fails.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_extract_fails)
    ->ArgsProduct({{1 << 10, 1 << 13, 1 << 16, 1 << 19}, {0, 30, 100}})
    ->Unit(benchmark::kMillisecond);

// All students fail: the order of a whole class by name.
void BM_sort_records(benchmark::State& state)
{
    const std::vector<Student_info> all =
        read_class(class_text(static_cast<std::size_t>(state.range(0)), 1));
    for (auto _ : state) {
        // Without a fresh copy, every pass after the first would sort records already in order.
        state.PauseTiming();
        std::vector<Student_info> fails = all;
        state.ResumeTiming();
        std::sort(fails.begin(), fails.end(), compare);
        benchmark::DoNotOptimize(fails.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_sort_records)
    ->RangeMultiplier(8)
    ->Range(1 << 13, 1 << 19)
    ->Unit(benchmark::kMillisecond);

void BM_sort_lines(benchmark::State& state)
{
    Report all;
    // The generator writes at least one homework grade a record, so grade does not throw here for
    // want of homework.
    for (const Student_info& s :
         read_class(class_text(static_cast<std::size_t>(state.range(0)), 1)))
        add_line(all, s, grade(s));
    for (auto _ : state) {
        state.PauseTiming();
        Report r = all;
        state.ResumeTiming();
        sort_lines(r);
        benchmark::DoNotOptimize(r.lines.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_sort_lines)
    ->RangeMultiplier(8)
    ->Range(1 << 13, 1 << 19)
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace fails
