// Files on Windows: UTF-8 paths through the wide-character calls, handles opened on a link itself
// (FILE_FLAG_OPEN_REPARSE_POINT) where a link must not be followed, _commit and a write-through
// replace for durability.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

std::wstring Widen(const char* utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

// Whether an open handle is a plain file on disk: no link, no folder, no pipe or device.
bool IsRegularFile(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) != 0 &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::string LowerFirst(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// Whether a replace may go over what is at `target` now: nothing or a plain file (a link is
// followed to what it names).
bool MayReplace(const std::filesystem::path& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    const HANDLE file = CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return true;  // a file we may not open is still a file; the replace reports its own error
    }
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
}

}  // namespace

namespace {

// _wfopen of a wide path. The C runtime the program links (msvcrt.dll) knows no "x" in a mode: it
// opens such a file whether or not it exists, so "x" (with "w") is done here, by an exclusive
// create of the descriptor that the stream is then opened on.
std::FILE* OpenWide(const std::wstring& path, const char* mode) {
    std::wstring wideMode;
    bool exclusive = false;
    for (const char* m = mode; *m != '\0'; ++m) {
        if (*m == 'x') {
            exclusive = true;
        } else {
            wideMode.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*m)));
        }
    }
    if (!exclusive) {
        return _wfopen(path.c_str(), wideMode.c_str());
    }
    if (mode[0] != 'w') {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = wideMode.find(L'+') != std::wstring::npos;
    const bool binary = wideMode.find(L'b') != std::wstring::npos;
    const int flags = _O_CREAT | _O_EXCL | _O_TRUNC | (update ? _O_RDWR : _O_WRONLY) | (binary ? _O_BINARY : _O_TEXT);
    const int descriptor = _wopen(path.c_str(), flags, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return nullptr;
    }
    std::FILE* file = _wfdopen(descriptor, wideMode.c_str());
    if (file == nullptr) {
        _close(descriptor);
        RemoveQuietly(path);
    }
    return file;
}

}  // namespace

std::FILE* OpenFile(const char* utf8Path, const char* mode) {
    if (utf8Path == nullptr || mode == nullptr) {
        return nullptr;
    }
    const std::wstring wide = Widen(utf8Path);
    if (wide.empty()) {
        return nullptr;
    }
    return OpenWide(wide, mode);
}

std::FILE* OpenRegularFileForReading(const char* utf8Path, std::string& reason) {
    if (utf8Path == nullptr) {
        reason = "no path";
        return nullptr;
    }
    const std::wstring wide = Widen(utf8Path);
    const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "is a folder";
        return nullptr;
    }
    std::FILE* file = OpenFile(utf8Path, "rb");
    if (file == nullptr) {
        reason = LowerFirst(std::generic_category().message(errno));
        return nullptr;
    }
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        std::fclose(file);
        return nullptr;
    }
    return file;
}

namespace {

// Reads the open stream from its start: at most `limit` bytes, or (refusing) a file of more than
// `limit` bytes is refused, by its size before anything is read and by what arrives while reading.
bool ReadOpenStream(std::FILE* file, uint64_t limit, bool refuse, std::vector<uint8_t>& bytes, std::string& reason) {
    const int64_t size = DescriptorSize(_fileno(file));
    const uint64_t known = size > 0 ? static_cast<uint64_t>(size) : 0;
    if (refuse && known > limit) {
        reason = "larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    bytes.reserve(static_cast<size_t>(known < limit ? known : limit));
    for (;;) {
        // Refusing, a chunk past the bound is asked for: it tells a file that grew.
        const uint64_t room = limit > bytes.size() ? limit - bytes.size() : 0;
        const size_t want = refuse ? size_t{1} << 16 : static_cast<size_t>(room < (1u << 16) ? room : (1u << 16));
        if (want == 0) {
            return true;
        }
        const size_t before = bytes.size();
        bytes.resize(before + want);
        const size_t got = std::fread(bytes.data() + before, 1, want, file);
        bytes.resize(before + got);
        if (got == 0) {
            if (std::ferror(file) != 0) {
                reason = "a read failed";
                bytes.clear();
                return false;
            }
            return true;
        }
        if (refuse && bytes.size() > limit) {
            reason = "larger than " + std::to_string(limit) + " bytes";
            bytes.clear();
            return false;
        }
    }
}

bool ReadRegular(const char* utf8Path, uint64_t limit, bool refuse, std::vector<uint8_t>& bytes, std::string& reason) {
    bytes.clear();
    std::FILE* file = OpenRegularFileForReading(utf8Path, reason);
    if (file == nullptr) {
        return false;
    }
    const bool ok = ReadOpenStream(file, limit, refuse, bytes, reason);
    std::fclose(file);
    return ok;
}

}  // namespace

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
    const std::wstring wide = Widen(utf8Path);
    // The reparse point itself is opened, never what it names, and refused below.
    HANDLE handle = wide.empty() ? INVALID_HANDLE_VALUE
                                 : CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
        reason = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                     ? "is a folder"
                     : LowerFirst(std::system_category().message(static_cast<int>(GetLastError())));
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool link = GetFileInformationByHandle(handle, &info) != 0 &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!IsRegularFile(handle) || SetEndOfFile(handle) == 0) {
        reason = link ? "is a link" : "not a regular file";
        CloseHandle(handle);
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    std::FILE* file = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
        reason = "cannot open the stream";
        if (descriptor >= 0) {
            _close(descriptor);
        } else {
            CloseHandle(handle);
        }
    }
    return file;
}

// Not done on Windows: its C library has no way to put a stream of the program's own in
// stderr's place.
bool CopyStandardError() {
    return false;
}

void SetStandardErrorCopy(void (*)(const char*, size_t)) {}

int StreamDescriptor(std::FILE* file) {
    return _fileno(file);
}

int64_t ReadAt(int descriptor, uint64_t offset, void* into, size_t size) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    char* bytes = static_cast<char*>(into);
    size_t done = 0;
    while (done < size) {
        // The offset rides in the request, so threads sharing the handle do not race on its position.
        const uint64_t at = offset + done;
        OVERLAPPED request{};
        request.Offset = static_cast<DWORD>(at);
        request.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk = size - done > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size - done);
        DWORD got = 0;
        if (!ReadFile(file, bytes + done, chunk, &got, &request)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return static_cast<int64_t>(done);
}

int64_t DescriptorSize(int descriptor) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
        return -1;
    }
    return static_cast<int64_t>(size.QuadPart);
}

void WriteDescriptor(int descriptor, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
        const int n = _write(descriptor, bytes, chunk);
        if (n <= 0) {
            return;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

bool ReadRegularFile(const std::filesystem::path& path, std::vector<char>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size{};
    // Sizes are held in a signed 32-bit count; larger files are not supported.
    bool ok = IsRegularFile(file) && GetFileSizeEx(file, &size) != 0 && size.QuadPart < (LONGLONG{1} << 31);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            ok = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) != 0 &&
                 got > 0;
            done += got;
        }
    }
    CloseHandle(file);
    return ok;
}

bool WriteRegularFile(const std::filesystem::path& path, const void* data, size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = IsRegularFile(file) && SetEndOfFile(file) != 0;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (ok && done < size) {
        DWORD wrote = 0;
        ok = WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &wrote, nullptr) != 0 && wrote > 0;
        done += wrote;
    }
    ok = (CloseHandle(file) != 0) && ok;
    return ok;
}

std::filesystem::path NormalPath(const std::filesystem::path& path) {
    // The system folds "name\.." by the letters before it looks at the disk, links or not.
    return path.lexically_normal();
}

namespace {

std::atomic<int64_t> gFullDiskAfter{-1};  // SimulateFullDisk's bytes left; negative: no full disk

// How many of `size` bytes a simulated full disk lets through (all of them while none is simulated).
size_t RoomFor(size_t size) {
    int64_t left = gFullDiskAfter.load();
    while (left >= 0) {
        const int64_t taken = std::min<int64_t>(left, static_cast<int64_t>(size));
        if (gFullDiskAfter.compare_exchange_weak(left, left - taken)) {
            return static_cast<size_t>(taken);
        }
    }
    return size;
}

// Whether the C runtime's or the system's last error says the disk (or a quota) is full.
bool DiskFullError() {
    const DWORD error = GetLastError();
    return errno == ENOSPC || error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

ReplaceResult Replace(const std::filesystem::path& target, const std::filesystem::path& temp, const void* data,
                      size_t size, bool durable, const std::function<bool()>& beforeReplace, long* errorCode) {
    // Created exclusively, so nothing but a fresh file of our own is ever written.
    FILE* file = OpenWide(temp.wstring(), "wbx");
    if (file == nullptr) {
        return ReplaceResult::CannotCreate;
    }
    errno = 0;
    SetLastError(ERROR_SUCCESS);
    const size_t room = RoomFor(size);
    bool ok = room == 0 || fwrite(data, 1, room, file) == room;
    if (ok && room < size) {
        errno = ENOSPC;
        ok = false;
    }
    ok = ok && fflush(file) == 0;
    ok = ok && (!durable || _commit(_fileno(file)) == 0);
    // The first failure's error tells a full disk (a write, the flush to disk or the close may
    // be the one that meets it).
    bool full = !ok && DiskFullError();
    if (fclose(file) != 0 && ok) {
        ok = false;
        full = DiskFullError();
    }
    if (!ok) {
        RemoveQuietly(temp);
        return full ? ReplaceResult::DiskFull : ReplaceResult::WriteFailed;
    }
    if (beforeReplace && !beforeReplace()) {
        RemoveQuietly(temp);
        return ReplaceResult::Aborted;
    }
    if (!MayReplace(target)) {
        RemoveQuietly(temp);
        return ReplaceResult::NotRegularFile;
    }
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
    if (!MoveFileExW(temp.c_str(), target.c_str(), flags)) {
        if (errorCode != nullptr) {
            *errorCode = static_cast<long>(GetLastError());
        }
        RemoveQuietly(temp);
        return ReplaceResult::CannotReplace;
    }
    return ReplaceResult::Written;
}

}  // namespace

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

RenameResult RenameFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                 std::string& reason) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (MoveFileExW(from.c_str(), to.c_str(), 0) != 0) {
        return RenameResult::Renamed;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return RenameResult::Taken;
    }
    reason = std::system_category().message(static_cast<int>(error));
    return RenameResult::Failed;
}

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
    const std::filesystem::path where = path.empty() ? std::filesystem::path(L".") : path;
    // Attributes only, shared every way: the look never stands in another program's way.
    const HANDLE file = CreateFileW(where.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    const bool times = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0;
    CloseHandle(file);
    if (!known) {
        return stamp;
    }
    stamp.exists = true;
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.file = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const int64_t written =
        (int64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | int64_t(info.ftLastWriteTime.dwLowDateTime);
    stamp.modified = written * 100;
    stamp.changed = times ? int64_t(basic.ChangeTime.QuadPart) * 100 : stamp.modified;
    stamp.mode = info.dwFileAttributes;
    stamp.links = info.nNumberOfLinks;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // Held: another program has it open without letting it be renamed over or removed (a
        // sync or scan tool), so no write replaces it until that program lets it go.
        const HANDLE probe = CreateFileW(where.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            stamp.held = GetLastError() == ERROR_SHARING_VIOLATION;
        } else {
            CloseHandle(probe);
        }
    }
    return stamp;
}

int64_t AvailableBytes(const std::filesystem::path& folder) {
    ULARGE_INTEGER available{};
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(L".") : folder;
    if (GetDiskFreeSpaceExW(where.c_str(), &available, nullptr, nullptr) == 0) {
        return -1;
    }
    constexpr ULONGLONG kMost = std::numeric_limits<int64_t>::max();
    int64_t room = static_cast<int64_t>(std::min(available.QuadPart, kMost));
    const int64_t simulated = gFullDiskAfter.load();
    if (simulated >= 0) {
        room = std::min(room, simulated);
    }
    return room;
}

namespace {

HANDLE gInstanceLock = INVALID_HANDLE_VALUE;

}  // namespace

InstanceLock TakeInstanceLock(const char* utf8Path, std::string& reason) {
    if (gInstanceLock != INVALID_HANDLE_VALUE) {
        return InstanceLock::Taken;
    }
    const std::wstring wide = utf8Path != nullptr ? Widen(utf8Path) : std::wstring();
    // Opened without sharing: while this handle is open no other process opens the file. The
    // handle is not inheritable, and the system closes it when the process ends.
    const HANDLE file = wide.empty() ? INVALID_HANDLE_VALUE
                                     : CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            return InstanceLock::HeldByAnother;
        }
        // A folder at the name defeats no lock: what is there is told, and the caller stops.
        const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            reason = "is a folder";
            return InstanceLock::Blocked;
        }
        reason = LowerFirst(std::system_category().message(static_cast<int>(error)));
        return InstanceLock::Unavailable;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        reason = "is not a regular file";
        return InstanceLock::Blocked;
    }
    gInstanceLock = file;
    return InstanceLock::Taken;
}

void ReleaseInstanceLock() {
    if (gInstanceLock != INVALID_HANDLE_VALUE) {
        CloseHandle(gInstanceLock);
        gInstanceLock = INVALID_HANDLE_VALUE;
    }
}

}  // namespace Vev::Platform
