#ifndef FAILS_TESTS_SUPPORT_H
#define FAILS_TESTS_SUPPORT_H

// What several tests share: a stream buffer whose reading breaks off, names
// for table cases, and doubles a few places away from another.

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

// A buffer that holds a text and then fails on every read, as a file whose
// reading breaks off.
class Failing_buffer : public std::streambuf {
public:
    explicit Failing_buffer(std::string text) : text_(std::move(text))
    {
        char* const first = &text_[0];
        setg(first, first, first + text_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string text_;
};

// Returns what, with every character but letters and digits made '_': a
// name GoogleTest takes for a case.
inline std::string case_name(std::string what)
{
    for (char& ch : what)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return what;
}

// Returns the double ulps places above x (below it for negative ulps).
inline double nudged(double x, int ulps)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (; ulps > 0; --ulps)
        x = std::nextafter(x, inf);
    for (; ulps < 0; ++ulps)
        x = std::nextafter(x, -inf);
    return x;
}

#endif
