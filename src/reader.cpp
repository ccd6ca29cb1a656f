// SPDX-License-Identifier: MIT
// The reader: a class file's records, the plain ones read where they lie
// by the kernel of the level chosen as the run begins, the others in place
// or field by field.

#include "reader.h"

#include <iterator>

#include "characters.h"
#include "plain/kernels.h"
#include "scanner.h"
#include "scanner_internal.h"

namespace fails {

using namespace scanner_internal;

namespace {

// Reads a whole record, a name, two grades and a list of grades up to the
// first text that is no grade, where it lies in the characters is has
// buffered, with the effect of read_name, read_grade twice and the list's
// read_grade calls that end in a failure and a cleared state. Returns true
// when it has done so; returns false, having consumed nothing, where the
// record does not lie whole in the buffer, or is not plain (a grade that is
// unreadable, long or has an exponent), or is is not good: the general
// reading must then read it. Adds to line the line ends read, sets
// name_line to the line on which the name begins, and glued to whether the
// text after the list begins right where its last homework grade ends.
bool read_record_in_place(std::istream& is, std::string& name, double& midterm, double& final,
                          std::vector<double>& hw, std::uint64_t& line, std::uint64_t& name_line,
                          bool& glued)
{
    // Most records lie whole in the buffer's block, and reading one field
    // at a time through the stream costs more than the fields themselves:
    // the record is read here in one go, and the buffer advanced once.
    if (!is.good())
        return false;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    const char* const e = Get_area::end(sb);
    std::uint64_t lines = 0;
    const char* p = name_in_place(start, e, name, lines);
    if (p == nullptr)
        return false;
    const std::uint64_t before_name = lines;
    for (double* grade : {&midterm, &final}) {
        const In_place d = numeral_in_place(p, e, *grade, lines);
        if (d.end == nullptr || d.state != std::ios_base::goodbit)
            return false;
        p = d.end;
    }
    hw.clear();
    for (;;) {
        double x;
        const In_place d = numeral_in_place(p, e, x, lines);
        if (d.end == nullptr)
            return false;
        glued = !hw.empty() && d.end == p;
        p = d.end;
        if (d.state != std::ios_base::goodbit)
            break;
        hw.push_back(x);
    }
    take_buffered(is, static_cast<std::size_t>(p - start));
    name_line = line + before_name;
    line += lines;
    return true;
}

// Whether the next character of is begins a text that no read of a grade
// takes any of: none that is whitespace or may begin a numeral.
bool next_is_glued(std::istream& is)
{
    const int c = is.rdbuf()->sgetc();
    if (c == std::char_traits<char>::eof())
        return false;
    const char ch = std::char_traits<char>::to_char_type(c);
    return !is_space(ch) && !may_begin_numeral(ch);
}

// Reads a homework list as read_homework does, storing in glued whether the
// text after it begins right where its last grade ends.
std::istream& read_list(std::istream& in, std::vector<double>& hw, std::uint64_t& line, bool& glued)
{
    if (in) {
        hw.clear();
        glued = false;
        double x;
        while (read_grade(in, x, line)) {
            hw.push_back(x);
            glued = next_is_glued(in);
        }
        // The list has no terminator: the failure that ended it, and the end
        // of the input, belong to the next read.
        in.clear();
    }
    return in;
}

// Reads as the kernel of level simd does, where simd is a wide one;
// otherwise reads nothing.
std::size_t read_wide(Simd simd, const plain_internal::Buffered& text, Plain_record* out,
                      std::size_t max, const char*& end)
{
    switch (simd) {
    case Simd::avx512:
        return plain_internal::read_avx512(text, out, max, end);
    case Simd::avx2:
        return plain_internal::read_avx2(text, out, max, end);
#if defined(__wasm_simd128__)
    case Simd::simd128:
        return plain_internal::read_simd128(text, out, max, end);
#endif
    case Simd::none:
        break;
    }
    return 0;
}

}  // namespace

Simd best_simd()
{
#if defined(FAILS_X86_SIMD)
    // Every feature each kernel's target names: a virtual machine may hide
    // any one of them.
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (FAILS_SIMD >= 2 && avx2 && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2"))
        return Simd::avx512;
    if (avx2)
        return Simd::avx2;
#elif defined(__wasm_simd128__)
    // An engine that cannot run SIMD128 refuses the whole module.
    return Simd::simd128;
#endif
    return Simd::none;
}

std::size_t read_plain_records(std::istream& is, Plain_records& batch, std::uint64_t& line,
                               Simd simd)
{
    // Class files are mostly such records: read here, where they lie,
    // they cost a small part of what the general reading costs, which
    // serves every other text.
    batch.count = 0;
    if (!is.good())
        return 0;
    std::streambuf& sb = *is.rdbuf();
    const plain_internal::Buffered text{Get_area::begin(sb), Get_area::next(sb), Get_area::end(sb)};
    const char* end = text.next;
    const std::size_t max = std::size(batch.records);
    std::size_t n = read_wide(simd, text, batch.records, max, end);
    if (n == 0 && simd != Simd::none) {
        // What a wide kernel leaves, at the start of the buffer or not
        // plain enough for it, the byte-at-a-time one may take, a record
        // before the wide one goes on.
        n = plain_internal::read_by_byte(text, batch.records, 1, end);
        if (n == 1)
            n += read_wide(simd, {text.begin, end, text.end}, batch.records + 1, max - 1, end);
    } else if (n == 0) {
        n = plain_internal::read_by_byte(text, batch.records, max, end);
    }
    if (n == 0)
        return 0;
    take_buffered(is, static_cast<std::size_t>(end - text.next));
    line += n;
    batch.count = n;
    return n;
}

Middle_pair_function middle_pair_at(Simd simd)
{
    // A failing student's median sorts the list with no branch on its
    // length in one register or two; the scalar networks, one a length, cost a
    // call that the length decides, which the processor cannot foresee.
    switch (simd) {
    case Simd::avx512:
        return plain_internal::middle_pair_avx512;
    case Simd::avx2:
        return plain_internal::middle_pair_avx2;
#if defined(__wasm_simd128__)
    case Simd::simd128:
        return plain_internal::middle_pair_simd128;
#endif
    case Simd::none:
        break;
    }
    return middle_pair;
}

std::istream& read_record(std::istream& is, Record_fields r, Text_position& at, Stop_evidence& why)
{
    // Whether the text that the last record left begins right where its
    // grades end: known only until another line is read.
    const bool name_glued = why.glued_line == at.line;
    bool glued = false;
    if (read_record_in_place(
            is, r.name, r.midterm, r.final, r.homework, at.line, at.record_line, glued)) {
        why.glued_line = glued ? at.line : 0;
        return is;
    }
    read_name(is, r.name, at.line);
    // A name holds no line end, so the record begins on the line reached.
    at.record_line = at.line;
    why.name_after_digit = name_glued;
    why.midterm_read = !read_grade(is, r.midterm, at.line).fail();
    const bool final_glued = why.midterm_read && next_is_glued(is);
    read_grade(is, r.final, at.line);
    why.stopped_after_digit = final_glued && is.fail();
    read_list(is, r.homework, at.line, glued);
    why.glued_line = glued ? at.line : 0;
    return is;
}

std::istream& read_homework(std::istream& in, std::vector<double>& hw, std::uint64_t& line)
{
    bool glued;
    return read_list(in, hw, line, glued);
}

Next read_next(std::istream& is, Plain_records& plain, Record_fields r, Text_position& at,
               Stop_evidence& why, Simd simd)
{
    // Most records are plain: they are read where they lie, many at once,
    // and only a failing student's name is ever copied.
    if (read_plain_records(is, plain, at.line, simd) != 0)
        return Next::plain;
    // A failed read leaves the name empty only when nothing but whitespace
    // was left; otherwise it names the unreadable record.
    r.name.clear();
    return read_record(is, r, at, why) ? Next::record : Next::none;
}

}  // namespace fails
