// SPDX-License-Identifier: MIT
// Runs the program with a pseudo-terminal as standard input, as a teacher
// who types the class: it must end at the first end of file (Ctrl-D) and
// report only what was typed before it.
// Usage: terminal_test FAILS

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int fail(const std::string& why)
{
    std::fprintf(stderr, "terminal_test: %s\n", why.c_str());
    return 1;
}

// Everything that can be read from fd until its writers have all closed it.
std::string drain(int fd)
{
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail("usage: terminal_test FAILS");
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return fail("no pseudo-terminal here");
    const char* const slave_name = ptsname(master);
    const int slave = slave_name != nullptr ? open(slave_name, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0)
        return fail("cannot open the pseudo-terminal's slave");
    termios mode{};
    if (tcgetattr(slave, &mode) != 0 || (mode.c_lflag & ICANON) == 0)
        return fail("the pseudo-terminal does not read lines");
    const char end_of_file = static_cast<char>(mode.c_cc[VEOF]);

    int out[2];
    if (pipe(out) != 0)
        return fail("no pipe");
    const pid_t child = fork();
    if (child < 0)
        return fail("cannot fork");
    if (child == 0) {
        dup2(slave, 0);
        dup2(out[1], 1);
        close(master);
        close(slave);
        close(out[0]);
        close(out[1]);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    close(out[1]);

    // Two classes, each ended by an end of file: the program must take the
    // first alone.
    const std::string typed =
        std::string("Ann 0 0 0\n") + end_of_file + "Cid 0 0 0\n" + end_of_file;
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
        return fail("cannot type on the terminal");

    int status = 0;
    bool ended = false;
    for (int tenth = 0; tenth < 100 && !ended; ++tenth) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return fail("the program did not end at the first end of file");
    }
    const std::string report = drain(out[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program ended with status " + std::to_string(status));
    if (report != "Ann 0\n")
        return fail("the program wrote '" + report + "', expected 'Ann 0'");
    return 0;
}
