// A file that no one may change, rename over or remove while the guard holds it so (the system's
// immutable flag, which root meets too): what a save the system will not let be replaced does
// to its writer. `Set()` gives why the flag cannot be set (no privilege, a file system without
// it; a test then skips with it), empty once set; `Lift()` and the end of the guard take it off
// again, so the test's folder can go. Linux only.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace Testing {

class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~ImmutableFile() { Lift(); }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    std::string Set() { return Flag(true) ? std::string() : std::string(std::strerror(errno)); }
    void Lift() {
        if (set_) {
            Flag(false);
        }
    }

private:
    bool Flag(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int error = errno;
        ::close(fd);
        errno = error;
        if (done) {
            set_ = on;
        }
        return done;
    }

    std::filesystem::path path_;
    bool set_ = false;
};

}  // namespace Testing
