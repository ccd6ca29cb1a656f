// SPDX-License-Identifier: MIT
// Tests of the stream buffer of standard input: blocks of any size, failures that persist.

#include "input_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "Student_info.h"
#include "scanner.h"
#include "support.h"

namespace fails {

namespace {

// A temporary file that holds text, read from its start.
std::FILE* file_with(const std::string& text)
{
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    std::rewind(f);
    return f;
}

const std::string class_text =
    "Carol 50 60 40 55 70\nAlice 90 80 70 85\r\nBob 40 50 60 55 45 Dave 80 90\n"
    "Eve 1e2 2.5E-1 -7 " +
    std::string(300, '9') + " 3M 1 2 3";

TEST(InputBufferTest, GivesTheWholeFileInBlocksOfAnySize)
{
    for (const std::size_t block : std::vector<std::size_t>{1, 2, 3, 7, 64, 1 << 18}) {
        std::FILE* f = file_with(class_text);
        Input_buffer buffer(f, block);
        std::istream is(&buffer);
        const std::string got(std::istreambuf_iterator<char>(is), {});
        EXPECT_EQ(got, class_text) << "block " << block;
        EXPECT_EQ(is.rdstate(), std::ios_base::goodbit);
        std::fclose(f);
    }
}

TEST(InputBufferTest, RecordsReadAlikeWhereverTheBlocksEnd)
{
    std::vector<std::string> expected;
    std::istringstream whole(class_text);
    for (Student_info s; read(whole, s);)
        expected.push_back(s.name + " " + std::to_string(s.homework.size()));
    ASSERT_EQ(expected.size(), 6U);
    for (const std::size_t block : std::vector<std::size_t>{1, 2, 3, 5, 8, 13}) {
        std::FILE* f = file_with(class_text);
        Input_buffer buffer(f, block);
        std::istream is(&buffer);
        std::vector<std::string> got;
        for (Student_info s; read(is, s);)
            got.push_back(s.name + " " + std::to_string(s.homework.size()));
        EXPECT_EQ(got, expected) << "block " << block;
        std::fclose(f);
    }
}

// A stream that cannot be read, for a reason the system gives: a
// directory opened as a file elsewhere; on Windows, whose C library opens
// no directory, the end of a pipe that is written to.
std::FILE* unreadable_file()
{
#if defined(_WIN32)
    int ends[2];
    if (_pipe(ends, 4096, _O_BINARY) != 0)
        return nullptr;
    _close(ends[0]);
    return _fdopen(ends[1], "rb");
#else
    return std::fopen("/", "r");
#endif
}

TEST(InputBufferTest, AFailedReadFailsEveryReadAfterIt)
{
    std::FILE* f = unreadable_file();
    ASSERT_NE(f, nullptr);
    Input_buffer buffer(f);
    std::istream is(&buffer);
    std::string name;
    read_name_uncounted(is, name);
    EXPECT_TRUE(is.bad());
    const int reason = buffer.failure();
    EXPECT_NE(reason, 0);
    EXPECT_EQ(failure_of(is.rdbuf()), reason);
    is.clear();
    read_name_uncounted(is, name);
    EXPECT_TRUE(is.bad()) << "a failed read must not look like the end of the input";
    EXPECT_EQ(buffer.failure(), reason);
    std::fclose(f);
}

}  // namespace

}  // namespace fails
