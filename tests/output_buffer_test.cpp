// SPDX-License-Identifier: MIT
// Tests of the stream buffer of standard output: nothing kept back, failures told.

#include "output_buffer.h"

#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

namespace fails {

namespace {

// Makes the file at path hold text and opens it unbuffered in mode.
std::FILE* unbuffered(const std::string& path, const std::string& text, const char* mode)
{
    std::ofstream(path, std::ios_base::binary) << text;
    std::FILE* f = std::fopen(path.c_str(), mode);
    EXPECT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// A temporary file that holds text, opened unbuffered in mode, with a
// stream over an Output_buffer on it; removed at the end.
struct Unbuffered_file {
    Unbuffered_file(const std::string& name, const std::string& text, const char* mode)
        : path(testing::TempDir() + name), file(unbuffered(path, text, mode))
    {
    }
    ~Unbuffered_file()
    {
        std::fclose(file);
        std::remove(path.c_str());
    }

    std::string path;
    std::FILE* file;
    Output_buffer buffer{file};
    std::ostream out{&buffer};
};

TEST(OutputBufferTest, PassesEachPutOnAtOnce)
{
    Unbuffered_file f("output_buffer_test.txt", "", "wb");
    f.out.write("Ann 50\n", 7);
    EXPECT_EQ(contents(f.path), "Ann 50\n");
    f.out << 'B' << "ob 52.5\n";
    EXPECT_EQ(contents(f.path), "Ann 50\nBob 52.5\n");
    EXPECT_TRUE(f.out.flush());
}

TEST(OutputBufferTest, AWriteThatFailsFailsTheStream)
{
    // A file open only for reading takes no data.
    Unbuffered_file f("output_buffer_test_read_only.txt", "x", "rb");
    EXPECT_EQ(f.buffer.failure(), 0);
    f.out.write("Ann 50\n", 7);
    EXPECT_TRUE(f.out.bad());
    const int reason = f.buffer.failure();
    EXPECT_NE(reason, 0) << "the system's reason is kept";
    std::ostream one(&f.buffer);
    one << 'A';
    EXPECT_TRUE(one.bad());
    EXPECT_EQ(f.buffer.failure(), reason) << "the first failure's reason";
    EXPECT_EQ(contents(f.path), "x");
}

}  // namespace

}  // namespace fails
