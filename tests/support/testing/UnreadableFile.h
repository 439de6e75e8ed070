// A file the calling thread cannot read, for root as well: no one has read permission on it, and
// while the guard lives the thread's effective capabilities lack the two that pass over file
// permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH; they stay permitted and come back at the
// end). `Readable()` names why the file can still be read (a test then skips with it, never
// passing on a file that was not unreadable). Linux only.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace Testing {

class UnreadableFile {
public:
    explicit UnreadableFile(const std::filesystem::path& path) : path_(path) {
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0) {
            readable_ = "it is not there";
            return;
        }
        mode_ = info.st_mode & 07777;
        if (::chmod(path_.c_str(), mode_ & ~mode_t(0444)) != 0) {
            readable_ = std::string("chmod: ") + std::strerror(errno);
            return;
        }
        changed_mode_ = true;
        if (::syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        }
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            readable_ = "this process reads it despite its mode (the capabilities could not be lowered)";
        } else if (errno != EACCES) {
            readable_ = std::string("opening it fails otherwise: ") + std::strerror(errno);
        }
    }
    ~UnreadableFile() {
        if (lowered_) {
            (void)::syscall(SYS_capset, &header_, saved_);
        }
        if (changed_mode_) {
            (void)::chmod(path_.c_str(), mode_);
        }
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Empty when the file cannot be read; else why it can.
    const std::string& Readable() const { return readable_; }

private:
    std::filesystem::path path_;
    mode_t mode_ = 0;
    bool changed_mode_ = false;
    bool lowered_ = false;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    std::string readable_;
};

}  // namespace Testing
