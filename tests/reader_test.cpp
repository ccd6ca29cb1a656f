// SPDX-License-Identifier: MIT
// Tests of reading a class file's records: the plain path held to the
// general reading over the plain records and those near them, at every
// level and by each kernel, at every place in a buffer; the lines kept;
// the one reading the run calls.

#include "reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Student_info.h"
#include "plain/kernels.h"
#include "support.h"

namespace fails {

namespace {

// Whether x and y are the same double, to the bit: -0 is not 0.
bool same(double x, double y)
{
    std::uint64_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return a == b;
}

// A record that the plain reader takes or leaves to the general reading,
// with enough text after it for the plain reader to look at; and whether
// every kernel must take it, where the wide ones may leave it (of more
// than 64 bytes, of more than 16 grades, or, for AVX2 and SIMD128, with a
// grade of 6 whole digits) to the byte-at-a-time one.
struct PlainCase {
    const char* what;
    std::string record;
    bool plain;
    bool wide = true;
};

// The record at the start of text as the general reading reads it, and the
// line it reaches and where it stops.
struct General {
    Student_info s;
    Text_position at;
    long long consumed;
};

General read_general(const std::string& text)
{
    std::istringstream general(text);
    General g;
    Stop_evidence why;
    EXPECT_TRUE(read_record(general, fields_of(g.s), g.at, why));
    g.consumed = static_cast<long long>(general.tellg());
    return g;
}

// Expects r to hold the record g.s.
void expect_same_record(const Plain_record& r, const General& g)
{
    EXPECT_EQ(r.name, g.s.name);
    std::vector<double> grades = {g.s.midterm, g.s.final};
    grades.insert(grades.end(), g.s.homework.begin(), g.s.homework.end());
    ASSERT_EQ(r.homework_count + 2, grades.size());
    for (std::size_t i = 0; i < grades.size(); ++i)
        EXPECT_TRUE(same(static_cast<double>(r.hundredths[i]) / 100, grades[i])) << "grade " << i;
    EXPECT_EQ(r.lowest_homework, *std::min_element(r.hundredths + 2, r.hundredths + grades.size()));
}

class ReadPlainRecordTest : public testing::TestWithParam<std::tuple<PlainCase, Simd>> {};

TEST_P(ReadPlainRecordTest, ReadsWhatReadReadsOrConsumesNothing)
{
    // At the start of a stream, as the run meets it, and by the level's own
    // kernel in the midst of a buffer, where a wide one reads.
    const PlainCase& c = std::get<0>(GetParam());
    const Simd simd = std::get<1>(GetParam());
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    const std::string text = c.record + "Zed 10 20 30 40 50 60 70\n";
    std::istringstream is(text);
    Plain_records batch{};
    std::uint64_t line = 1;
    ASSERT_EQ(read_plain_records(is, batch, line, simd) != 0, c.plain);
    if (!c.plain) {
        EXPECT_EQ(is.tellg(), 0);
        EXPECT_EQ(line, 1U);
    } else {
        const General g = read_general(text);
        expect_same_record(batch.records[0], g);
        EXPECT_EQ(is.tellg(), g.consumed);
        EXPECT_EQ(line, g.at.line);
    }

    const std::string before = "Pat 1 2 3\n";
    std::string buffer = before + text;
    for (int i = 0; i < 4; ++i)
        buffer += "Zed 10 20 30 40 50 60 70\n";
    const plain_internal::Buffered in{
        buffer.data(), buffer.data() + before.size(), buffer.data() + buffer.size()};
    Plain_record r{};
    const char* end = nullptr;
    const std::size_t n = kernel_of(simd)(in, &r, 1, end);
    if (!c.plain || (simd != Simd::none && !c.wide && n == 0)) {
        EXPECT_EQ(n, 0U);
        EXPECT_EQ(end, in.next);
        return;
    }
    ASSERT_EQ(n, 1U);
    expect_same_record(r, read_general(text));
    EXPECT_EQ(end, in.next + c.record.size());
}

std::string grades(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += " " + std::to_string(50 + i);
    return text;
}

const PlainCase plain_cases[] = {
    {"name of 7 bytes", "Abcdefg 50 60 70\n", true},
    {"name of 8 bytes", "Abcdefgh 50 60 70\n", true},
    {"name of 9 bytes", "Abcdefghi 50 60 70\n", true},
    {"name of 17 bytes", "Abcdefghijklmnopq 50 60 70\n", true},
    {"name of bytes of 128 and more", "\xC3\xA9mile\xFF 50 60 70\n", true},
    {"name with a control byte", "A\x01nn 50 60 70\n", false},
    {"name with a NUL", std::string("A\0nn 50 60 70\n", 14), false},
    {"grades of 1 and 6 digits", "Ann 0 999999 7\n", true, false},
    {"grade of 7 digits", "Ann 1234567 60 70\n", false},
    {"leading zeros", "Ann 007 060 0\n", true},
    {"one and two decimals", "Ann 59.99 60.5 0.01\n", true},
    {"three decimals", "Ann 1.234 60 70\n", false},
    {"point with no decimals", "Ann 5. 60 70\n", false},
    {"point first", "Ann .5 60 70\n", false},
    {"two points", "Ann 5.5.5 60 70\n", false},
    {"byte below the digits", "Ann /5 60 70\n", false},
    {"byte above the digits", "Ann 50 :6 70\n", false},
    {"byte above the digits within a grade", "b 1:2 50 50\n", false},
    {"byte above the digits after a point", "b 1.: 50 50\n", false},
    {"sign", "Ann +5 60 70\n", false},
    {"negative zero", "Ann 50 60 -0\n", false},
    {"exponent", "Ann 5e1 60 70\n", false},
    {"grade run into a letter", "Ann 50 60 70x\n", false},
    {"tab after the name", "Ann\t50 60 70\n", false},
    {"tab between grades", "Ann 50\t60 70\n", false},
    {"two spaces", "Ann 50  60 70\n", false},
    {"space before the line feed", "Ann 50 60 70 \n", false},
    {"carriage return and line feed", "Ann 50 60 70\r\n", false},
    {"no homework", "Ann 50 60\n", false},
    {"14 homework grades", "x 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7\n", true},
    {"15 homework grades", "x 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 22.2\n", true, false},
    {"64 bytes", "Abcdefghijklmn 10.25 20.5 30 40 50 60 70 80 90 11 12 13 14 15 9\n", true},
    {"65 bytes", "Abcdefghijklmno 10.25 20.5 30 40 50 60 70 80 90 11 12 13 14 15 9\n", true, false},
    {"32 homework grades", "Ann 50 60" + grades(32) + "\n", true, false},
    {"33 homework grades", "Ann 50 60" + grades(33) + "\n", false},
    {"next line begins with a digit", "Ann 50 60 70\n5", false},
    {"next line begins with a point", "Ann 50 60 70\n.", false},
    {"blank line after", "Ann 50 60 70\n\n", false},
    {"spaces before the name", " Ann 50 60 70\n", false}};

INSTANTIATE_TEST_SUITE_P(Records, ReadPlainRecordTest,
                         testing::Combine(testing::ValuesIn(plain_cases),
                                          testing::ValuesIn(every_simd())),
                         [](const testing::TestParamInfo<std::tuple<PlainCase, Simd>>& p) {
                             return case_name(std::get<0>(p.param).what) + "_" +
                                    simd_name(std::get<1>(p.param));
                         });

TEST(ReadPlainRecordTest, LeavesARecordNearTheEndOfTheBuffer)
{
    // What follows the record's line feed is too short to look at
    // without reading past the characters read: the general reading
    // takes it, and the end of the input.
    std::istringstream is("Ann 50 60 70\nBob 1 2 3\n");
    Plain_records batch{};
    std::uint64_t line = 1;
    EXPECT_EQ(read_plain_records(is, batch, line, Simd::none), 0U);
    EXPECT_EQ(is.tellg(), 0);
}

TEST(ReadRecordTest, KeepsTheLineWhereEachRecordBegins)
{
    // Records after blank lines at the start, on one line, over several,
    // after blank lines, and the failed read at the end, which reaches the
    // last line; whole in the buffer and across every edge of it.
    const std::string text = "\r\n\nAnn 1 2 3 Bob 4\n5 6\n\r\n\nCid\n7\n8\n9\nDee 1 2 3\n\n";
    for (std::size_t chunk = 0; chunk <= text.size() + 1; ++chunk) {
        Chunked_buffer buffer(text, chunk == text.size() + 1 ? text.size() : chunk);
        std::istringstream whole(text);
        std::istream chunked(&buffer);
        std::istream& is = chunk == text.size() + 1 ? static_cast<std::istream&>(whole) : chunked;
        Text_position at;
        Stop_evidence why;
        Student_info s;
        std::vector<std::uint64_t> lines;
        while (read_record(is, fields_of(s), at, why))
            lines.push_back(at.record_line);
        EXPECT_EQ(lines, (std::vector<std::uint64_t>{3, 3, 7, 11})) << "chunks of " << chunk;
        EXPECT_EQ(at.line, 13U) << "chunks of " << chunk;
    }
}

// A record as a reader gives it: its name, its grades (the midterm, the
// final, the homework), the line the reading has reached after it, and how
// much of the text it has consumed.
struct Got {
    std::string name;
    std::vector<double> grades;
    double lowest_homework;
    std::uint64_t line;
    long long consumed;
};

bool operator==(const Got& a, const Got& b)
{
    return a.name == b.name && a.line == b.line && a.consumed == b.consumed &&
           same(a.lowest_homework, b.lowest_homework) && a.grades.size() == b.grades.size() &&
           std::equal(a.grades.begin(), a.grades.end(), b.grades.begin(), same);
}

std::ostream& operator<<(std::ostream& os, const Got& g)
{
    os << "'" << g.name << "'";
    for (double x : g.grades)
        os << ' ' << x;
    return os << " (lowest homework " << g.lowest_homework << ", line " << g.line << ", "
              << g.consumed << " bytes consumed)";
}

// The levels this processor reads plain records at, and those it has not.
std::vector<Simd> levels(bool had)
{
    std::vector<Simd> found;
    for (const Simd simd : every_simd())
        if (has_simd(simd) == had)
            found.push_back(simd);
    return found;
}

// Every record of text, through a buffer that shows it chunk bytes at a
// time: by read_next at level simd, counting into plain those it
// reads on the plain path, or by read_record alone, the general reading.
std::vector<Got> read_all(const std::string& text, std::size_t chunk, bool general,
                          std::size_t& plain, Simd simd = Simd::none)
{
    Chunked_buffer buffer(text, chunk);
    std::istream is(&buffer);
    std::vector<Got> got;
    Text_position at;
    Stop_evidence why;
    Student_info s;
    Plain_records batch;
    for (;;) {
        const long long before = static_cast<long long>(is.tellg());
        const std::uint64_t line = at.line;
        const Next next = general
                              ? (read_record(is, fields_of(s), at, why) ? Next::record : Next::none)
                              : read_next(is, batch, fields_of(s), at, why, simd);
        if (next == Next::none)
            return got;
        if (next == Next::plain) {
            // One line a record, each where the next begins.
            plain += batch.count;
            for (std::size_t i = 0; i < batch.count; ++i) {
                const Plain_record& r = batch.records[i];
                Got g{std::string(r.name),
                      {},
                      static_cast<double>(r.lowest_homework) / 100,
                      line + i + 1,
                      i + 1 < batch.count ? before + (batch.records[i + 1].name.data() -
                                                      batch.records[0].name.data())
                                          : static_cast<long long>(is.tellg())};
                for (std::size_t k = 0; k < r.homework_count + 2; ++k)
                    g.grades.push_back(static_cast<double>(r.hundredths[k]) / 100);
                got.push_back(g);
            }
            continue;
        }
        const double lowest =
            s.homework.empty() ? -1 : *std::min_element(s.homework.begin(), s.homework.end());
        Got g{s.name, {s.midterm, s.final}, lowest, at.line, static_cast<long long>(is.tellg())};
        g.grades.insert(g.grades.end(), s.homework.begin(), s.homework.end());
        got.push_back(g);
    }
}

// Records plain and near it: one of the most grades a wide reading takes
// (16, the lowest last), two with the widest grades and the narrowest (of
// 6 whole digits and of 5), then random plain ones, with names of 1 to 20 bytes and 2 to 35
// grades of 1 to 6 digits and 0 to 2 decimals; and each of them again with every whitespace byte,
// or two spaces, after every field, and with every field of 0 or 7 digits or 3 decimals.
std::vector<std::string> near_plain_records(std::uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    const auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const auto digits = [&below](std::size_t n) {
        std::string d;
        for (; n > 0; --n)
            d += static_cast<char>('0' + below(10));
        return d;
    };
    std::vector<std::string> records;
    for (int r = 0; r < count; ++r) {
        static const char name_bytes[] = "AZaz_-,;\x80\xff\x01";
        std::vector<std::string> fields(1, std::string(1, "ABCMZabz\xc3"[below(8)]));
        for (std::size_t n = below(20); n > 0; --n)
            fields[0] += name_bytes[below(sizeof name_bytes - 1)];
        if (r == 0) {
            fields = {"Sixteen"};
            for (int g = 16; g > 0; --g)
                fields.push_back(std::to_string(g));
        }
        if (r == 1)
            fields = {"Wide", "999999.99", "123456", "0.5", "100000.1", "7", "0.05"};
        if (r == 2)
            fields = {"Five", "99999.99", "12345", "4", "100.5", "6", "0.05", "321", "7"};
        // Grades mostly of 1 or 2 digits and no decimals, as class files
        // have them.
        for (std::size_t n = r < 3 ? 0 : 2 + below(below(4) == 0 ? 34 : 5); n > 0; --n) {
            std::string grade = digits(below(3) == 0 ? 1 + below(6) : 1 + below(2));
            const std::size_t decimals = below(2) == 0 ? 0 : below(3);
            fields.push_back(decimals == 0 ? grade : grade + "." + digits(decimals));
        }
        const auto joined = [&fields](std::size_t at, const std::string& after) {
            std::string text;
            for (std::size_t i = 0; i < fields.size(); ++i)
                text += fields[i] + (i == at ? after : i + 1 < fields.size() ? " " : "\n");
            return text;
        };
        records.push_back(joined(fields.size(), ""));
        for (std::size_t i = 0; i < fields.size(); ++i)
            for (const char* after : {"\t", "\n", "\v", "\f", "\r", "  ", "\r\n"})
                records.push_back(
                    joined(i, i + 1 < fields.size() || after[0] != '\n' ? after : "\n\n"));
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string kept = fields[i];
            for (const std::string& odd : {std::string(),
                                           digits(7),
                                           digits(2) + "." + digits(3),
                                           "." + digits(1),
                                           digits(1) + "."}) {
                fields[i] = odd;
                records.push_back(joined(fields.size(), ""));
            }
            fields[i] = kept;
        }
    }
    return records;
}

class ReadNextTest : public testing::TestWithParam<Simd> {};

TEST_P(ReadNextTest, ReadsWhatTheGeneralReadingReadsAtEveryPlaceInABuffer)
{
    // Each record follows another, so that it is not the first, at every
    // place of a buffer of 96 bytes, near its end, and of a block of 64 in
    // a buffer of 4,096: its start, and so its end, shifted a byte at a
    // time by the name of the record before it. Then, now and then, a
    // record whose name may begin a numeral or whose list ends in a sign,
    // and more records, plain.
    const Simd simd = GetParam();
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    std::size_t plain = 0, records = 0, i = 0;
    std::string more;
    for (int k = 0; k < 8; ++k)
        more += "Zed" + std::to_string(k) + " 10 20 30 40\n";
    for (const std::string& under_test : near_plain_records(2026, 9)) {
        // A list that ends in a lone sign leaves the reading at the end of
        // its line: the next read begins with a line end.
        ++i;
        const std::string after = std::string(i % 5 == 0 ? "5x 1 2 3\n" : "") +
                                  (i % 7 == 0 ? "Yan 1 2 3 -\n" : "") + "Zed 10 20 30 40\n";
        // A wide reading looks at 64 bytes and more at once: in the large
        // buffer, with records enough after the one tested for that.
        for (const std::size_t chunk : {std::size_t{96}, std::size_t{4096}}) {
            if (chunk == 4096 && simd == Simd::none)
                continue;
            for (std::size_t offset = 0; offset < (chunk == 96 ? 96 : 64); ++offset) {
                std::string text = "P" + std::string(offset, 'x');
                text.append(" 1 2 3\n").append(under_test).append(after);
                if (chunk != 96)
                    text += more;
                std::size_t unused = 0;
                const std::vector<Got> general = read_all(text, chunk, true, unused);
                const std::vector<Got> next = read_all(text, chunk, false, plain, simd);
                ASSERT_EQ(next, general)
                    << "record " << testing::PrintToString(under_test) << " after " << offset + 1
                    << " bytes of name, in " << chunk << " bytes";
                records += general.size();
            }
        }
    }
    // The plain path must have been taken, and not for every record.
    EXPECT_GT(plain, records / 50);
    EXPECT_LT(plain, records);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReadNextTest, testing::ValuesIn(every_simd()),
                         [](const testing::TestParamInfo<Simd>& l) { return simd_name(l.param); });

TEST_P(ReadNextTest, ReadsLongRunsOfPlainRecordsAsTheGeneralReadingDoes)
{
    // Runs of plain records of every count of grades a wide reading takes,
    // 3 to 16, in runs of one count and mixed, more of them in a row than
    // a batch holds: a wide kernel may read some grades of a record after
    // the records that follow it.
    const Simd simd = GetParam();
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    std::mt19937_64 rng(40);
    std::string text;
    for (int r = 0; r < 400; ++r) {
        const std::size_t fields = r < 200 ? 3 + static_cast<std::size_t>(r / 20 % 14)
                                           : 3 + static_cast<std::size_t>(rng() % 14);
        text += "N" + std::to_string(r);
        for (std::size_t i = 0; i < fields; ++i)
            text += " " + std::to_string(rng() % 100) + (rng() % 8 == 0 ? ".5" : "");
        text += "\n";
    }
    std::size_t plain = 0, unused = 0;
    const std::vector<Got> general = read_all(text, 4096, true, unused);
    ASSERT_EQ(read_all(text, 4096, false, plain, simd), general);
    EXPECT_EQ(general.size(), 400U);
    EXPECT_GT(plain, 300U);
}

TEST(ReadNextTest, SaysWhichLevelsItCannotTest)
{
    for (const Simd simd : levels(false))
        std::cout << "reader_test: this processor has no " << simd_name(simd) << ": not tested\n";
    EXPECT_FALSE(levels(true).empty());
}

TEST(ReadNextTest, NamesTheRecordThatCannotBeRead)
{
    std::istringstream is("Ann 50 60 70\nBob 1 2 3\nCid x 1 2\n");
    Text_position at;
    Stop_evidence why;
    Student_info s;
    Plain_records r;
    std::vector<Next> got;
    for (Next n; (n = read_next(is, r, fields_of(s), at, why, best_simd())) != Next::none;)
        got.push_back(n);
    EXPECT_EQ(got, (std::vector<Next>{Next::plain, Next::record}));
    EXPECT_EQ(s.name, "Cid");
    EXPECT_EQ(at.record_line, 3U);
    EXPECT_TRUE(is.fail());

    std::istringstream blank("Ann 50 60 70\n  \n");
    Student_info t{"old", 0, 0, {}};
    EXPECT_EQ(read_next(blank, r, fields_of(t), at, why, best_simd()), Next::record);
    EXPECT_EQ(read_next(blank, r, fields_of(t), at, why, best_simd()), Next::none);
    EXPECT_EQ(t.name, "");
}

}  // namespace

}  // namespace fails
