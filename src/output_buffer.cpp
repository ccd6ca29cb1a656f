// SPDX-License-Identifier: MIT
// The stream buffer of standard output: every line written as it is put.

#include "output_buffer.h"

#include <cerrno>
#include <climits>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fails {

#if defined(_WIN32)
Output_buffer::Output_buffer(std::FILE* file) : descriptor_(_fileno(file)) {}
#else
Output_buffer::Output_buffer(std::FILE* file) : descriptor_(fileno(file)) {}
#endif

std::streamsize Output_buffer::write_all(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        // The C library's own layer over the system's write costs as much
        // as the write itself when every line of a report is flushed.
#if defined(_WIN32)
        const std::streamsize most = INT_MAX;
        const int k =
            _write(descriptor_, s + done, static_cast<unsigned>(n - done < most ? n - done : most));
#else
        const auto k = ::write(descriptor_, s + done, static_cast<std::size_t>(n - done));
#endif
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            if (error_ == 0 && k < 0)
                error_ = errno;
            break;
        }
        done += k;
    }
    return done;
}

std::streamsize Output_buffer::xsputn(const char* s, std::streamsize n)
{
    return put_now(s, n);
}

Output_buffer::int_type Output_buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return write_all(&ch, 1) == 1 ? c : traits_type::eof();
}

}  // namespace fails
