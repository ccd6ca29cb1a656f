// SPDX-License-Identifier: MIT
#ifndef FAILS_REPORT_MERGE_H
#define FAILS_REPORT_MERGE_H

// The report of a class file read as parts, one after another: the
// reports of the parts, each in byte order of names, made one.

#include <string>
#include <string_view>
#include <vector>

namespace fails {

// Returns the lines of reports, each report in byte order of names (bytes
// as unsigned values, a proper prefix first), as one report in that order,
// lines of equal names in the order of reports and, within one, of its
// lines. A line is the bytes up to and with its line feed, or to the end
// of its report; its name, those before its first space, or the whole line
// where it has none. Throws std::bad_alloc where the report finds no room.
std::string merge_reports(const std::vector<std::string_view>& reports);

}  // namespace fails

#endif
