// SPDX-License-Identifier: MIT
#ifndef FAILS_OUTCOME_H
#define FAILS_OUTCOME_H

// What a run came to, as data, for a caller that says it in words of its
// own (the page): the status, what stopped the run and where, the hint.

#include <cstdint>
#include <optional>
#include <string>

#include "distribution.h"
#include "hint.h"

namespace fails {

// What ended a run short of its whole report, if anything: a record that
// cannot be read, a student without homework, a failed read or write, or
// memory run out.
enum class Stop { none, unreadable_record, no_homework, read_error, write_error, memory };

// The outcome of one run.
struct Run_outcome {
    int status = 0;  // the exit status
    Stop stop = Stop::none;
    std::uint64_t line = 0;     // the line of the record that stopped it, or 0
    bool first = false;         // that record was the class file's first
    std::string name;           // its name, as a message shows it
    Hint hint;                  // what an unreadable record's text looks like
    std::uint64_t failing = 0;  // the lines of the report written
    // The distribution of the grades, where the run was asked to gather it
    // and gave one.
    std::optional<Distribution> distribution;
};

// Returns outcome as a JSON object of UTF-8 text: {"status":N,
// "stop":STOP,"hint":HINT,"failing":N}. STOP is null for none, else
// {"kind":K,"line":N,"first":B,"name":S,"joined":S}: K one of
// "unreadable-record", "no-homework", "read-error", "write-error",
// "memory"; line, name and joined null where they are 0 or empty (joined
// is the hint's name joined). HINT is null for none, else one of
// "comma-separated", "semicolon-separated", "decimal-comma",
// "name-with-spaces", "headings". Where the outcome holds a distribution,
// the object ends with "distribution": its distribution_json.
std::string outcome_json(const Run_outcome& outcome);

}  // namespace fails

#endif
