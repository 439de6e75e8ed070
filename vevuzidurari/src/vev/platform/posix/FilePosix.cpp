// Files on POSIX systems: paths are bytes (UTF-8 passes through), descriptors opened with
// O_NOFOLLOW where a link must not be followed, fsync of the file and of its folder.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

std::string LowerFirst(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// Whether a replace may go over what is at `target` now: nothing, a regular file, or a link to a
// regular file (or to nothing).
bool MayReplace(const std::filesystem::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    if (S_ISLNK(info.st_mode)) {
        if (::stat(target.c_str(), &info) != 0) {
            return errno == ENOENT;
        }
    }
    return S_ISREG(info.st_mode);
}

// The standard-error copy: the C library's stderr becomes a stream of ours that writes each piece
// to descriptor 2 at once (nothing waits in a buffer, so an immediate exit loses nothing) and hands
// complete lines to the copy.
constexpr size_t kEarlyLimit = 64 * 1024;
std::mutex gCopyMutex;
void (*gCopy)(const char*, size_t) = nullptr;
std::string gPartialLine;  // the line being written, until its end of line
std::string gEarlyLines;   // complete lines from before the copy was set, each with its end of line
thread_local bool tInCopy = false;

void HandLines(const char* data, size_t size) {
    if (tInCopy) {
        return;  // the copy wrote to standard error itself: not copied again
    }
    std::lock_guard lock(gCopyMutex);
    for (size_t i = 0; i < size; i++) {
        if (data[i] != '\n') {
            gPartialLine.push_back(data[i]);
            continue;
        }
        if (gCopy != nullptr) {
            tInCopy = true;
            gCopy(gPartialLine.data(), gPartialLine.size());
            tInCopy = false;
        } else if (gEarlyLines.size() + gPartialLine.size() < kEarlyLimit) {
            gEarlyLines += gPartialLine;
            gEarlyLines.push_back('\n');
        }
        gPartialLine.clear();
    }
}

ssize_t CopyingWrite(void*, const char* data, size_t size) {
    (void)WriteAll(STDERR_FILENO, data, size);
    HandLines(data, size);
    return static_cast<ssize_t>(size);
}

}  // namespace

bool CopyStandardError() {
    static std::FILE* copying = nullptr;
    if (copying != nullptr) {
        return true;
    }
    cookie_io_functions_t functions{};
    functions.write = CopyingWrite;
    std::FILE* stream = ::fopencookie(nullptr, "w", functions);
    if (stream == nullptr) {
        return false;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    std::fflush(stderr);
    copying = stream;
    stderr = stream;
    return true;
}

void SetStandardErrorCopy(void (*copy)(const char* line, size_t size)) {
    std::lock_guard lock(gCopyMutex);
    gCopy = copy;
    if (copy == nullptr) {
        return;
    }
    size_t start = 0;
    while (start < gEarlyLines.size()) {
        const size_t end = gEarlyLines.find('\n', start);
        copy(gEarlyLines.data() + start, end - start);
        start = end + 1;
    }
    gEarlyLines.clear();
}

std::FILE* OpenFile(const char* utf8Path, const char* mode) {
    if (utf8Path == nullptr || mode == nullptr) {
        return nullptr;
    }
    return std::fopen(utf8Path, mode);
}

namespace {

// A regular file opened for reading (a link to one followed) without waiting on a FIFO, its
// descriptor blocking again; -1 with the reason otherwise.
int OpenRegular(const char* utf8Path, std::string& reason) {
    if (utf8Path == nullptr) {
        reason = "no path";
        return -1;
    }
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const int fd = ::open(utf8Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = LowerFirst(std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = LowerFirst(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// Reads the open file from its start: at most `limit` bytes, or (refusing) a file of more than
// `limit` bytes is refused, by its size before anything is read and by what arrives while reading.
bool ReadOpenFile(int fd, uint64_t limit, bool refuse, std::vector<uint8_t>& bytes, std::string& reason) {
    const auto larger = [&] {
        reason = "larger than " + std::to_string(limit) + " bytes";
        bytes.clear();
        return false;
    };
    struct stat info {};
    const uint64_t size = ::fstat(fd, &info) == 0 && info.st_size > 0 ? uint64_t(info.st_size) : 0;
    if (refuse && size > limit) {
        return larger();
    }
    bytes.reserve(size_t(std::min(size, limit)));
    constexpr size_t kChunk = 1 << 16;
    for (;;) {
        const uint64_t room = limit - std::min<uint64_t>(limit, bytes.size());
        // Refusing, one byte past the bound is asked for: it tells a file that grew.
        const size_t want = refuse ? kChunk : size_t(std::min<uint64_t>(kChunk, room));
        if (want == 0) {
            return true;
        }
        const size_t before = bytes.size();
        bytes.resize(before + want);
        const ssize_t n = ::read(fd, bytes.data() + before, want);
        bytes.resize(before + (n > 0 ? size_t(n) : 0));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = LowerFirst(std::strerror(errno));
            bytes.clear();
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (refuse && bytes.size() > limit) {
            return larger();
        }
    }
}

bool ReadRegular(const char* utf8Path, uint64_t limit, bool refuse, std::vector<uint8_t>& bytes, std::string& reason) {
    bytes.clear();
    const int fd = OpenRegular(utf8Path, reason);
    if (fd < 0) {
        return false;
    }
    const bool ok = ReadOpenFile(fd, limit, refuse, bytes, reason);
    ::close(fd);
    return ok;
}

}  // namespace

std::FILE* OpenRegularFileForReading(const char* utf8Path, std::string& reason) {
    const int fd = OpenRegular(utf8Path, reason);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        reason = LowerFirst(std::strerror(errno));
        ::close(fd);
    }
    return file;
}

bool ReadWholeRegularFile(const char* utf8Path, uint64_t maxSize, std::vector<uint8_t>& bytes, std::string& reason) {
    return ReadRegular(utf8Path, maxSize, true, bytes, reason);
}

bool ReadRegularFileStart(const char* utf8Path, size_t count, std::vector<uint8_t>& bytes, std::string& reason) {
    return ReadRegular(utf8Path, count, false, bytes, reason);
}

std::FILE* OpenFileForWritingNoLink(const char* utf8Path, std::string& reason) {
    if (utf8Path == nullptr) {
        reason = "no path";
        return nullptr;
    }
    // Not truncated on open: only a regular file is emptied, once it is known to be one.
    const int fd = ::open(utf8Path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = errno == ELOOP ? "is a link" : errno == EISDIR ? "is a folder" : LowerFirst(std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
        reason = S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        reason = LowerFirst(std::strerror(errno));
        ::close(fd);
    }
    return file;
}

int StreamDescriptor(std::FILE* file) {
    return ::fileno(file);
}

void WriteDescriptor(int descriptor, const void* data, size_t size) {
    (void)WriteAll(descriptor, data, size);
}

int64_t ReadAt(int descriptor, uint64_t offset, void* into, size_t size) {
    char* bytes = static_cast<char*>(into);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(descriptor, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t DescriptorSize(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

bool ReadRegularFile(const std::filesystem::path& path, std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Sizes are held in a signed 32-bit count; larger files are not supported.
    ok = ok && info.st_size < (off_t{1} << 31);
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

bool WriteRegularFile(const std::filesystem::path& path, const void* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ok = ok && WriteAll(fd, data, size);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

RenameResult RenameFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                 std::string& reason) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return RenameResult::Renamed;
    }
    if (errno == EEXIST) {
        return RenameResult::Taken;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        reason = std::strerror(errno);
        return RenameResult::Failed;
    }
    // A file system that cannot refuse a rename over a name: a file gets its second name as a hard
    // link (which never replaces) before it loses the first; a folder is renamed only when the name
    // is free at the moment of the look.
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return RenameResult::Failed;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) {
            if (errno == EEXIST) {
                return RenameResult::Taken;
            }
            reason = std::strerror(errno);
            return RenameResult::Failed;
        }
        ::unlink(from.c_str());
        return RenameResult::Renamed;
    }
    if (::lstat(to.c_str(), &info) == 0) {
        return RenameResult::Taken;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        reason = std::strerror(errno);
        return RenameResult::Failed;
    }
    return RenameResult::Renamed;
}

std::filesystem::path NormalPath(const std::filesystem::path& path) {
    std::filesystem::path out = path.root_path();
    for (const std::filesystem::path& element : path.relative_path()) {
        if (element == ".") {
            continue;  // "link/./.." is "link/.."
        }
        std::error_code error;
        if (element == ".." && out.has_filename() &&
            std::filesystem::is_symlink(std::filesystem::symlink_status(out, error))) {
            // The system's ".." here is the parent of the link's target, not of the link.
            const std::filesystem::path target = std::filesystem::canonical(out, error);
            if (error) {
                return path;
            }
            out = target.parent_path();
            continue;
        }
        out /= element;
    }
    return out.lexically_normal();
}

namespace {

std::atomic<int64_t> gFullDiskAfter{-1};  // SimulateFullDisk's bytes left; negative: no full disk

// Writes the temporary's bytes, as far as a simulated full disk lets them go.
bool WriteTemporary(int fd, const void* data, size_t size) {
    int64_t left = gFullDiskAfter.load();
    while (left >= 0) {
        const int64_t taken = std::min<int64_t>(left, static_cast<int64_t>(size));
        if (gFullDiskAfter.compare_exchange_weak(left, left - taken)) {
            if (!WriteAll(fd, data, static_cast<size_t>(taken))) {
                return false;
            }
            if (static_cast<size_t>(taken) < size) {
                errno = ENOSPC;
                return false;
            }
            return true;
        }
    }
    return WriteAll(fd, data, size);
}

ReplaceResult Replace(const std::filesystem::path& target, const std::filesystem::path& temp, const void* data,
                      size_t size, bool durable, const std::function<bool()>& beforeReplace, long* errorCode) {
    // Created exclusively without following links, so nothing but a fresh file of our own is written.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return ReplaceResult::CannotCreate;
    }
    // The first failure's error tells a full disk (a write, the flush to disk or the close may
    // be the one that meets it).
    errno = 0;
    int error = WriteTemporary(fd, data, size) ? 0 : (errno != 0 ? errno : EIO);
    if (error == 0 && durable && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        RemoveQuietly(temp);
        return error == ENOSPC || error == EDQUOT ? ReplaceResult::DiskFull : ReplaceResult::WriteFailed;
    }
    if (beforeReplace && !beforeReplace()) {
        RemoveQuietly(temp);
        return ReplaceResult::Aborted;
    }
    // Checked last, just before the rename: a folder, a device node or a pipe at the target's name
    // (say a settings file linked to /dev/null) is never replaced by a file.
    if (!MayReplace(target)) {
        RemoveQuietly(temp);
        return ReplaceResult::NotRegularFile;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        if (errorCode != nullptr) {
            *errorCode = errno;
        }
        RemoveQuietly(temp);
        return ReplaceResult::CannotReplace;
    }
    if (!durable) {
        return ReplaceResult::Written;
    }
    // The rename itself must reach the disk too, or a crash could bring back the old file. A
    // failure here cannot undo the rename, so the new contents count as in place.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return ReplaceResult::Written;
}

}  // namespace

ReplaceResult WriteAndReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                              const void* data, size_t size, const std::function<bool()>& beforeReplace,
                              long* errorCode) {
    return Replace(target, temp, data, size, true, beforeReplace, errorCode);
}

ReplaceResult ReplaceCacheFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                               const void* data, size_t size) {
    return Replace(target, temp, data, size, false, {}, nullptr);
}

void SimulateFullDisk(int64_t bytesLeft) {
    gFullDiskAfter.store(bytesLeft < 0 ? -1 : bytesLeft);
}

FileStamp StampFile(const std::filesystem::path& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.empty() ? "." : path.c_str(), &info) != 0) {
        return stamp;
    }
    const auto nanoseconds = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec); };
    stamp.exists = true;
    stamp.volume = uint64_t(info.st_dev);
    stamp.file = uint64_t(info.st_ino);
    stamp.size = uint64_t(info.st_size);
    stamp.modified = nanoseconds(info.st_mtim);
    // A change of the file's flags (made immutable or append-only), its mode, owner or links
    // moves this time too.
    stamp.changed = nanoseconds(info.st_ctim);
    stamp.mode = uint32_t(info.st_mode);
    stamp.owner = uint32_t(info.st_uid);
    stamp.group = uint32_t(info.st_gid);
    stamp.links = uint64_t(info.st_nlink);
    return stamp;
}

int64_t AvailableBytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return -1;
    }
    constexpr unsigned long long kMost = std::numeric_limits<int64_t>::max();
    const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    int64_t room = static_cast<int64_t>(std::min(bytes, kMost));
    const int64_t simulated = gFullDiskAfter.load();
    if (simulated >= 0) {
        room = std::min(room, simulated);
    }
    return room;
}

namespace {

int gInstanceLock = -1;  // the descriptor whose open file holds the lock

}  // namespace

InstanceLock TakeInstanceLock(const char* utf8Path, std::string& reason) {
    if (gInstanceLock >= 0) {
        return InstanceLock::Taken;
    }
    // Not inherited by programs started from here (O_CLOEXEC), so a restarted copy can take it.
    int fd = ::open(utf8Path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    int error = errno;
    if (fd < 0 && (error == EACCES || error == EROFS)) {
        // flock needs no write access: a lock file that may only be read still locks.
        fd = ::open(utf8Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
    }
    struct stat info {};
    if (fd < 0) {
        // A folder or a link at the name (a link to nothing too) defeats no lock: what is there
        // is told, and the caller stops.
        if (::lstat(utf8Path, &info) == 0 && !S_ISREG(info.st_mode)) {
            reason = S_ISDIR(info.st_mode) ? "is a folder" : S_ISLNK(info.st_mode) ? "is a link" : "is not a regular file";
            return InstanceLock::Blocked;
        }
        reason = LowerFirst(std::strerror(error));
        return InstanceLock::Unavailable;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "is not a regular file";
        return InstanceLock::Blocked;
    }
    // flock's lock belongs to the open file: it goes when the descriptor is closed, at the latest
    // when the process ends.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return InstanceLock::HeldByAnother;
        }
        reason = LowerFirst(std::strerror(error));
        return InstanceLock::Unavailable;
    }
    gInstanceLock = fd;
    return InstanceLock::Taken;
}

void ReleaseInstanceLock() {
    if (gInstanceLock >= 0) {
        ::close(gInstanceLock);
        gInstanceLock = -1;
    }
}

}  // namespace Vev::Platform
