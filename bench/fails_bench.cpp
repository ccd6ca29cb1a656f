// Micro-benchmarks: reading records from a stream, and extracting the
// failing students, at growing class sizes.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "Student_info.h"
#include "class_file.h"
#include "fails_iters.h"

namespace {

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
BENCHMARK(BM_read)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Unit(benchmark::kMillisecond);

void BM_extract_fails(benchmark::State& state)
{
    const double failing = static_cast<double>(state.range(1)) / 100;
    const std::vector<Student_info> all =
        read_class(class_text(static_cast<std::size_t>(state.range(0)), failing));
    for (auto _ : state) {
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

}  // namespace
