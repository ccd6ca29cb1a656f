// SPDX-License-Identifier: MIT
// Tests of the reader's kernels on their own: the shape of a record, from
// marks made a byte at a time, on every platform; each kernel that the
// processor has, on plain records of every layout in a block of 64 bytes
// and on others, against the values they were written from; and the
// middle pair of each level against the plain one.

#include "plain/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "reader.h"
#include "support.h"

namespace fails {

namespace {

using plain_internal::Buffered;
using plain_internal::Byte_marks;
using plain_internal::Record_shape;
using plain_internal::record_shape;

// The marks of the first 64 bytes of text, made a byte at a time.
Byte_marks marks_of(const std::string& text)
{
    Byte_marks m{};
    for (std::size_t i = 0; i < 64 && i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::uint64_t bit = std::uint64_t{1} << i;
        m.feeds |= c == '\n' ? bit : 0;
        m.spaces |= c == ' ' ? bit : 0;
        m.digits |= c >= '0' && c <= '9' ? bit : 0;
        m.points |= c == '.' ? bit : 0;
        m.low |= c < '!' ? bit : 0;
    }
    return m;
}

// A record's text, followed by more in the block, and whether its shape is
// plain.
struct ShapeCase {
    const char* what;
    std::string record;
    bool plain;
};

class RecordShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(RecordShapeTest, TellsAPlainRecordAndItsFields)
{
    const ShapeCase& c = GetParam();
    const std::string text = c.record + "Zed 10 20 30 40 50 60 70 80 90 10 20 30 40 50 60 70\n";
    const Record_shape shape = record_shape(marks_of(text));
    ASSERT_EQ(shape.plain, c.plain);
    if (!c.plain)
        return;
    // The fields found a byte at a time: each grade's start, its anchor (its
    // point, or else the byte after it) and whether it has 6 whole digits.
    const std::size_t size = c.record.size() - 1;
    const std::size_t name_size = c.record.find(' ');
    std::uint64_t starts = 0, anchors = 0;
    unsigned fields = 0;
    bool six_whole = false;
    for (std::size_t i = name_size + 1; i < size;) {
        const std::size_t end = std::min(c.record.find(' ', i), size);
        const std::size_t point = c.record.find('.', i);
        starts |= std::uint64_t{1} << i;
        anchors |= std::uint64_t{1} << (point < end ? point : end);
        six_whole = six_whole || std::min(point, end) - i == 6;
        ++fields;
        i = end + 1;
    }
    EXPECT_EQ(shape.size, size);
    EXPECT_EQ(shape.name_size, name_size);
    EXPECT_EQ(shape.fields, fields);
    EXPECT_EQ(shape.starts, starts);
    EXPECT_EQ(shape.anchors, anchors);
    EXPECT_EQ(shape.six_whole, six_whole);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordShapeTest,
    testing::Values(ShapeCase{"three grades", "Ann 50 60 70\n", true},
                    ShapeCase{"one and two decimals", "Ann 59.99 60.5 0.01\n", true},
                    ShapeCase{"six whole digits", "Ann 0 999999 7\n", true},
                    ShapeCase{"16 grades", "x 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7\n", true},
                    ShapeCase{"line feed at byte 63",
                              "Abcdefghijklmn 10.25 20.5 30 40 50 60 70 80 90 11 12 13 14 15 9\n",
                              true},
                    ShapeCase{"name of bytes of 128 and more", "\xC3\xA9mile\xFF 1 2 3\n", true},
                    ShapeCase{"control byte in the name", "A\x01n 1 2 3\n", false},
                    ShapeCase{"tab between grades", "Ann 50\t60 70\n", false},
                    ShapeCase{"carriage return before the line feed", "Ann 50 60 70\r\n", false},
                    ShapeCase{"letter in a grade", "Ann 5x 60 70\n", false},
                    ShapeCase{"byte above the digits in a grade", "b 1:2 50 50\n", false},
                    ShapeCase{"byte below the digits in a grade", "b 1/2 50 50\n", false},
                    ShapeCase{"sign", "Ann +5 60 70\n", false},
                    ShapeCase{"two spaces", "Ann 50  60 70\n", false},
                    ShapeCase{"space before the line feed", "Ann 50 60 70 \n", false},
                    ShapeCase{"point first", "Ann .5 60 70\n", false},
                    ShapeCase{"point with no decimals", "Ann 5. 60 70\n", false},
                    ShapeCase{"two points in a row", "Ann 5..5 60 70\n", false},
                    ShapeCase{"second point after a decimal", "Ann 5.5.5 60 70\n", false},
                    ShapeCase{"three decimals", "Ann 1.234 60 70\n", false},
                    ShapeCase{"seven whole digits", "Ann 1234567 60 70\n", false},
                    ShapeCase{"line feed at byte 64",
                              "Abcdefghijklmno 10.25 20.5 30 40 50 60 70 80 90 11 12 13 14 15 9\n",
                              false},
                    ShapeCase{"space first", " Ann 1 2 3\n", false},
                    ShapeCase{"name alone", "Annabel\n", false},
                    ShapeCase{"two grades", "Ann 50 60\n", false},
                    ShapeCase{"17 grades", "x 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 22.2\n", false}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return case_name(p.param.what); });

// A record written from its values, where it lies in a text, and whether a
// plain reader may take it.
struct Written {
    std::size_t at, size;
    std::string name;
    std::vector<std::uint32_t> hundredths;
    bool plain;
    bool six_whole;
};

// Records of 1 to 12 bytes of name and 3 to 18 grades of 1 to 6 whole
// digits and 0 to 2 decimals (mostly short, as class files have them), so
// that grades start, end and have their
// points at every byte of a block of 64, and some of 64 bytes and more;
// every fifth with a byte that makes it no plain record. After a record of
// 10 bytes, and before enough for a wide kernel to read the last.
std::vector<Written> write_records(std::string& text, int count)
{
    std::mt19937_64 rng(2027);
    const auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    text = "Pat 1 2 3\n";
    std::vector<Written> records;
    for (int k = 0; k < count; ++k) {
        Written w{text.size(), 0, std::string(1, "ABCMZabz"[below(8)]), {}, true, false};
        for (std::size_t n = below(12); n > 0; --n)
            w.name += "AZaz_-,;\x80\xff"[below(10)];
        std::string line = w.name;
        for (std::size_t n = 3 + below(16); n > 0; --n) {
            const std::size_t whole = below(4) == 0 ? 1 + below(6) : 1 + below(2);
            const std::size_t decimals = below(3) == 0 ? 1 + below(2) : 0;
            std::uint32_t v = 0;
            line += ' ';
            for (std::size_t i = 0; i < whole + decimals; ++i) {
                const auto d = static_cast<unsigned>(below(10));
                if (i == whole)
                    line += '.';
                line += static_cast<char>('0' + d);
                v = v * 10 + d;
            }
            w.hundredths.push_back(decimals == 0 ? 100 * v : decimals == 1 ? 10 * v : v);
            w.six_whole = w.six_whole || whole == 6;
        }
        if (k % 5 == 4) {
            // A byte in a grade that no plain record has there.
            const std::size_t at = w.name.size() + 1 + below(line.size() - w.name.size() - 1);
            line[at] = ":/+-e,\t\r"[below(8)];
            w.plain = false;
        }
        line += '\n';
        w.size = line.size();
        text += line;
        records.push_back(w);
    }
    for (int i = 0; i < 4; ++i)
        text += "Zed 10 20 30 40 50 60 70\n";
    return records;
}

class PlainKernelTest : public testing::TestWithParam<Simd> {};

TEST_P(PlainKernelTest, ReadsRecordsOfEveryLayoutAsTheyWereWritten)
{
    // Each kernel from every record on: it reads each as it was written, or
    // leaves it, where it is plain, only as its contract lets it.
    const Simd simd = GetParam();
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    std::string text;
    const std::vector<Written> records = write_records(text, 3000);
    const Plain_kernel kernel = kernel_of(simd);
    Plain_record out[64];
    std::size_t taken = 0;
    for (std::size_t k = 0; k < records.size();) {
        const char* const start = text.data() + records[k].at;
        const Buffered in{text.data(), start, text.data() + text.size()};
        const char* end = nullptr;
        const std::size_t n = kernel(in, out, std::size(out), end);
        for (std::size_t i = 0; i < n; ++i) {
            const Written& w = records[k + i];
            ASSERT_TRUE(w.plain) << "record " << k + i << " is no plain record";
            const Plain_record& r = out[i];
            EXPECT_EQ(r.name, w.name) << "record " << k + i;
            ASSERT_EQ(r.homework_count + 2, w.hundredths.size()) << "record " << k + i;
            EXPECT_TRUE(std::equal(w.hundredths.begin(), w.hundredths.end(), r.hundredths))
                << "record " << k + i << ": " << text.substr(w.at, w.size);
            EXPECT_EQ(r.lowest_homework,
                      *std::min_element(w.hundredths.begin() + 2, w.hundredths.end()))
                << "record " << k + i;
        }
        const std::size_t next = k + n;
        const std::size_t stop =
            next < records.size() ? records[next].at : records.back().at + records.back().size;
        EXPECT_EQ(end, text.data() + stop) << "record " << k;
        if (n == 0 && next < records.size()) {
            const Written& w = records[next];
            const bool may_leave =
                !w.plain || (simd != Simd::none && (w.size > 64 || w.hundredths.size() > 16 ||
                                                    (simd != Simd::avx512 && w.six_whole)));
            EXPECT_TRUE(may_leave) << "record " << next << " left: " << text.substr(w.at, w.size);
        }
        taken += n;
        k = n == 0 ? k + 1 : next;
    }
    EXPECT_GT(taken, records.size() / 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlainKernelTest, testing::ValuesIn(every_simd()),
                         [](const testing::TestParamInfo<Simd>& l) { return simd_name(l.param); });

class MiddlePairAtTest : public testing::TestWithParam<Simd> {};

TEST_P(MiddlePairAtTest, GivesWhatMiddlePairGivesOnListsOfEveryLength)
{
    // Lists of 1 to 20 grades, past the 16 a register holds: of few
    // distinct values, so that ties sit at the middle, of any grade a
    // plain record holds, and of the greatest values, which a list's
    // lanes past its end are made.
    const Simd simd = GetParam();
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    const Middle_pair_function middle = middle_pair_at(simd);
    std::mt19937 rng(40);
    for (std::size_t n = 1; n <= 20; ++n) {
        for (int round = 0; round < 60; ++round) {
            // As much room as a record's homework has: a kernel may read
            // past the list, whatever it holds there.
            std::vector<std::uint32_t> v(std::max(n + 1, plain_homework_max),
                                         round % 2 == 0 ? 7 : UINT32_MAX);
            for (std::size_t i = 0; i < n; ++i)
                v[i] = round % 3 == 0   ? static_cast<std::uint32_t>(rng() % 4)
                       : round % 3 == 1 ? static_cast<std::uint32_t>(rng() % 100000000)
                                        : UINT32_MAX - static_cast<std::uint32_t>(rng() % 3);
            ASSERT_EQ(middle(v.data(), n), middle_pair(v.data(), n)) << "length " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MiddlePairAtTest, testing::ValuesIn(every_simd()),
                         [](const testing::TestParamInfo<Simd>& l) { return simd_name(l.param); });

}  // namespace

}  // namespace fails
