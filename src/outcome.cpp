// SPDX-License-Identifier: MIT
// A run's outcome written as JSON.

#include "outcome.h"

#include <string_view>

namespace fails {

namespace {

// text as a JSON string; it holds no control byte, as a message shows
// none, but each is escaped all the same.
std::string json_string(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string s = "\"";
    for (const char c : text) {
        // As a plain char, a byte of 0x80 or more may be negative and would pass the test for
        // below 0x20; unsigned, the bytes of UTF-8 text go through as they are.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (b < 0x20) {
            s += "\\u00";
            s += digits[b >> 4];
            s += digits[b & 15];
        } else {
            s += c;
        }
    }
    return s + "\"";
}

std::string json_string_or_null(std::string_view text)
{
    return text.empty() ? "null" : json_string(text);
}

// The names carry no quotes, as outcome_json puts them around the result; it writes null for
// Stop::none without a call here.
const char* stop_name(Stop stop)
{
    switch (stop) {
    case Stop::unreadable_record:
        return "unreadable-record";
    case Stop::no_homework:
        return "no-homework";
    case Stop::read_error:
        return "read-error";
    case Stop::write_error:
        return "write-error";
    case Stop::memory:
        return "memory";
    case Stop::none:
        break;
    }
    return "";
}

// Unlike stop_name, each result is a whole JSON value with its own quotes, so that null can stand
// bare and the caller adds nothing.
const char* hint_json(const Hint& h)
{
    switch (h.kind) {
    case Hint_kind::delimited:
        return h.delimiter == ',' ? "\"comma-separated\"" : "\"semicolon-separated\"";
    case Hint_kind::decimal_comma:
        return "\"decimal-comma\"";
    case Hint_kind::name_with_spaces:
        return "\"name-with-spaces\"";
    case Hint_kind::headings:
        return "\"headings\"";
    case Hint_kind::none:
        break;
    }
    return "null";
}

}  // namespace

std::string outcome_json(const Run_outcome& outcome)
{
    std::string s = "{\"status\":" + std::to_string(outcome.status) + ",\"stop\":";
    if (outcome.stop == Stop::none)
        s += "null";
    else
        s += std::string("{\"kind\":\"") + stop_name(outcome.stop) +
             "\",\"line\":" + (outcome.line == 0 ? "null" : std::to_string(outcome.line)) +
             ",\"first\":" + (outcome.first ? "true" : "false") +
             ",\"name\":" + json_string_or_null(outcome.name) +
             ",\"joined\":" + json_string_or_null(outcome.hint.joined) + "}";
    s += ",\"hint\":" + std::string(hint_json(outcome.hint)) +
         ",\"failing\":" + std::to_string(outcome.failing);
    // The key is left out, not set to null, where no distribution is held: status 0 with no stop,
    // hint or failing lines gives {"status":0,"stop":null,"hint":null,"failing":0}.
    if (outcome.distribution)
        s += ",\"distribution\":" + distribution_json(*outcome.distribution);
    return s + "}";
}

}  // namespace fails
