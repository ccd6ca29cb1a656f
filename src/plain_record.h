// SPDX-License-Identifier: MIT
#ifndef FAILS_PLAIN_RECORD_H
#define FAILS_PLAIN_RECORD_H

// A record as most class files hold it, read where it lies and kept in
// hundredths.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fails {

// The most homework grades a plain record holds.
const std::size_t plain_homework_max = 32;

// A plain record, as it lies in the text: a name of bytes above the space,
// a midterm, a final and 1 to plain_homework_max homework grades, each a
// number of 1 to 6 digits and up to 2 decimals, each field followed by one
// space, the last by a line feed, then the next name's first byte (none
// that may begin a numeral). Kept as its name where it lies in the
// characters read (valid until the reading goes on), each grade in
// hundredths (the midterm, the final, the homework), the count of homework
// grades and the lowest of them.
struct Plain_record {
    std::string_view name;
    std::uint32_t hundredths[2 + plain_homework_max];
    std::size_t homework_count;
    std::uint32_t lowest_homework;
};

// The plain records read at once, in the order of the text: the first
// count of records.
struct Plain_records {
    std::size_t count;
    Plain_record records[64];
};

}  // namespace fails

#endif
