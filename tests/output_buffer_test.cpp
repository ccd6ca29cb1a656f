// SPDX-License-Identifier: MIT
// Tests of the stream buffer of standard output: nothing kept back, failures told.

#include "output_buffer.h"

#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <random>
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
// stream over an Output_buffer on it; removed at the end. Its name is the
// run's own, as the suites of other builds may run beside it, in the same
// folder.
struct Unbuffered_file {
    Unbuffered_file(const std::string& name, const std::string& text, const char* mode,
                    Writes writes = Writes::at_once)
        : path(testing::TempDir() + name + "." + std::to_string(std::random_device{}())),
          file(unbuffered(path, text, mode)), buffer(file, writes)
    {
    }
    ~Unbuffered_file()
    {
        std::fclose(file);
        std::remove(path.c_str());
    }

    std::string path;
    std::FILE* file;
    Output_buffer buffer;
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

TEST(OutputBufferTest, InBlocksWritesEachBlockOnceFullAndTheRestAtAFlush)
{
    Unbuffered_file f("output_buffer_test_blocks.txt", "", "wb", Writes::in_blocks);
    const std::size_t block = Output_buffer::block_size;
    std::string expected;
    // Lines that fill the block and pass it, then a run longer than it.
    const std::string line = "Ann 50\n";
    while (expected.size() + line.size() <= block) {
        f.out << line;
        expected += line;
    }
    EXPECT_EQ(contents(f.path), "") << "nothing written before the block is full";
    f.out << line;
    EXPECT_EQ(contents(f.path), expected) << "the full block written as the next line comes";
    expected += line;
    const std::string long_run(block + 3, 'x');
    f.out << long_run << 'B';
    expected += long_run;
    EXPECT_EQ(contents(f.path), expected) << "a run longer than the block written at once";
    expected += 'B';
    EXPECT_TRUE(f.out.flush());
    EXPECT_EQ(contents(f.path), expected);
    EXPECT_TRUE(f.out.flush());
    EXPECT_EQ(contents(f.path), expected) << "a flush with nothing held writes nothing";
}

TEST(OutputBufferTest, InBlocksAWriteThatFailsFailsTheFlush)
{
    Unbuffered_file f("output_buffer_test_blocks_read_only.txt", "x", "rb", Writes::in_blocks);
    f.out.write("Ann 50\n", 7);
    EXPECT_TRUE(f.out.good()) << "held, not yet written";
    EXPECT_FALSE(f.out.flush());
    EXPECT_NE(f.buffer.failure(), 0);
    EXPECT_EQ(contents(f.path), "x");
}

}  // namespace

}  // namespace fails
