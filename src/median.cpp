// SPDX-License-Identifier: MIT
// The median of a list of grades.

#include "median.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace fails {

// The mean of the two middle grades must be an IEEE double sum: evaluated
// wider (as x87 does), 1e308 + 1e308 would not overflow, and other sums
// would be rounded twice.
#if FLT_EVAL_METHOD != 0
#error "double arithmetic must be evaluated as double: on 32-bit x86 build with -msse2 -mfpmath=sse"
#endif

double median(std::vector<double> vec)
{
    const vec_sz size = vec.size();
    if (size == 0)
        throw std::domain_error("median of an empty vector");

    // By value alone a 0 and a -0 are equal, and the sort of each library
    // leaves them in an order of its own: the sign of a zero median would
    // differ from one library to another. Ordered -0 first, equal grades
    // are equal bits, and every library gives the same median.
    std::sort(vec.begin(), vec.end(), [](double x, double y) {
        return x < y || (x == y && std::signbit(x) && !std::signbit(y));
    });

    const vec_sz mid = size / 2;
    return size % 2 == 0 ? (vec[mid] + vec[mid - 1]) / 2 : vec[mid];
}

namespace {

// Lists of up to this many grades are sorted by a network.
const vec_sz network_size = 16;

// The compare-exchanges of a sorting network: pair k puts the lesser of
// slots first[k] and second[k] into first[k].
struct Network {
    vec_sz count = 0;
    unsigned char first[64] = {};
    unsigned char second[64] = {};
};

// Returns Batcher's merge-exchange network for n slots (Knuth, The Art of
// Computer Programming, 5.2.2, Algorithm M): at most 63 pairs for 16.
constexpr Network merge_exchange(vec_sz n)
{
    Network net{};
    vec_sz t = 0;
    while ((vec_sz{1} << t) < n)
        ++t;
    if (n < 2)
        return net;
    for (vec_sz p = vec_sz{1} << (t - 1); p > 0; p /= 2) {
        vec_sz q = vec_sz{1} << (t - 1);
        vec_sz r = 0;
        vec_sz d = p;
        for (;;) {
            for (vec_sz i = 0; i + d < n; ++i) {
                if ((i & p) == r) {
                    net.first[net.count] = static_cast<unsigned char>(i);
                    net.second[net.count] = static_cast<unsigned char>(i + d);
                    ++net.count;
                }
            }
            if (q == p)
                break;
            d = q - p;
            q /= 2;
            r = p;
        }
    }
    return net;
}

template <vec_sz N>
constexpr Network network = merge_exchange(N);

// Sorts the N slots of s by network<N>, pair by pair. The lesser and the
// greater are each chosen by a comparison of their own, written as plain
// values (not std::min's references), so that they compile to the
// processor's minimum and maximum: no branch on the data. Where the two
// are equal both slots take the same one, which changes nothing but may
// turn a 0 into a -0 or back: only a median of zero can show it.
template <class T, vec_sz N, vec_sz... K>
void sort_by_network(T (&s)[N], std::index_sequence<K...>)
{
    const auto exchange = [&s](vec_sz i, vec_sz j) {
        const T x = s[i];
        const T y = s[j];
        s[i] = y < x ? y : x;
        s[j] = x < y ? y : x;
    };
    (exchange(network<N>.first[K], network<N>.second[K]), ...);
    static_cast<void>(exchange);  // one slot has no pairs
}

// The median of the N grades at v, by a copy sorted by network<N>.
template <vec_sz N>
double network_median(const double* v)
{
    static_assert(network<N>.count <= sizeof network<N>.first, "the network fits");
    double s[N];
    for (vec_sz i = 0; i < N; ++i)
        s[i] = v[i];
    sort_by_network(s, std::make_index_sequence<network<N>.count>{});
    return N % 2 == 0 ? (s[N / 2] + s[N / 2 - 1]) / 2 : s[N / 2];
}

// The network medians for lengths 1 to sizeof...(N), by length less one.
template <vec_sz... N>
constexpr std::array<double (*)(const double*), sizeof...(N)>
network_medians(std::index_sequence<N...>)
{
    return {&network_median<N + 1>...};
}

constexpr auto median_by_length = network_medians(std::make_index_sequence<network_size>{});

// The middle pair of the N values at v, by a copy sorted by network<N>.
template <vec_sz N>
std::pair<std::uint32_t, std::uint32_t> network_middle(const std::uint32_t* v)
{
    std::uint32_t s[N];
    for (vec_sz i = 0; i < N; ++i)
        s[i] = v[i];
    sort_by_network(s, std::make_index_sequence<network<N>.count>{});
    return {s[(N - 1) / 2], s[N / 2]};
}

// The network middle pairs for lengths 1 to sizeof...(N), by length less
// one.
template <vec_sz... N>
constexpr std::array<std::pair<std::uint32_t, std::uint32_t> (*)(const std::uint32_t*),
                     sizeof...(N)>
network_middles(std::index_sequence<N...>)
{
    return {&network_middle<N + 1>...};
}

constexpr auto middle_by_length = network_middles(std::make_index_sequence<network_size>{});

}  // namespace

double median_of(const std::vector<double>& vec)
{
    // Most lists are a handful of grades: copying one to the heap and
    // sorting it with the general algorithm costs more than the rest of
    // grading, and so does any sort whose branches or loops depend on the
    // grades, or whose steps wait on one another. A fixed network for each
    // length sorts a copy on the stack with no branch but the one on the
    // length, its independent pairs side by side. The order it leaves
    // among a 0 and a -0 may differ from std::sort's, and only a median of
    // zero can show it: that is worked out again the exact way.
    const vec_sz size = vec.size();
    if (size == 0 || size > network_size)
        return median(vec);
    const double m = median_by_length[size - 1](vec.data());
    return m == 0 ? median(vec) : m;
}

std::pair<std::uint32_t, std::uint32_t> middle_pair(const std::uint32_t* v, std::size_t n)
{
    if (n <= network_size)
        return middle_by_length[n - 1](v);
    std::vector<std::uint32_t> s(v, v + n);
    std::sort(s.begin(), s.end());
    return {s[(n - 1) / 2], s[n / 2]};
}

}  // namespace fails
