// SPDX-License-Identifier: MIT
// The reason a stream's buffer keeps for its failure, and its message.

#include "stream_failure.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "printable.h"

namespace fails {

int failure_of(const std::streambuf* buffer)
{
    const auto* keeper = dynamic_cast<const Failure_keeper*>(buffer);
    return keeper == nullptr ? 0 : keeper->failure();
}

int say_failure(std::ostream& err, const char* what, const std::streambuf* buffer)
{
    std::string text = what;
    if (const int reason = failure_of(buffer))
        text.append(": ").append(std::strerror(reason));
    err << message(text);
    return EXIT_FAILURE;
}

}  // namespace fails
