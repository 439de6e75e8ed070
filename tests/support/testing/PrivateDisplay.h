#pragma once

// An X display of the test's own (Xvfb, its number taken through -displayfd), for what would
// disturb the tests that share the suite's display: a key held down for the whole server, a server
// filled up to its most clients. POSIX only.
//
//   Testing::PrivateDisplay display({"-maxclients", "64"});
//   if (display.Name().empty()) GTEST_SKIP() << "no Xvfb";
//   ... "DISPLAY=" + display.Name() ...

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace Testing {

class PrivateDisplay {
  public:
    explicit PrivateDisplay(const std::vector<std::string>& extra = {}) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // -noreset: without it the server starts over each time its last client leaves, and a client
        // that connects meanwhile has its connection reset (an xdotool call ending just before the
        // program opens its window made SDL find "x11 not available").
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                          "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        size_t got = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && got < sizeof number - 1 && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
            if (n <= 0) {
                break;
            }
            got += size_t(n);
            if (std::memchr(number, '\n', got) != nullptr) {
                break;
            }
        }
        close(fds[0]);
        if (got > 0 && std::memchr(number, '\n', got) != nullptr) {
            name_ = std::string(":").append(number, std::strcspn(number, "\n"));
        }
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when no Xvfb could start.
    const std::string& Name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace Testing
