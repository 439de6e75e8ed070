#include <io.h>
#include <windows.h>

#include <cstdio>
#include <system_error>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

}  // namespace

ReplaceResult WriteAndReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                              const void* data, size_t size, const std::function<bool()>& beforeReplace,
                              long* errorCode) {
    // Created exclusively, so nothing but a fresh file of our own is ever written.
    FILE* file = _wfopen(temp.c_str(), L"wbx");
    if (file == nullptr) {
        return ReplaceResult::CannotCreate;
    }
    bool ok = size == 0 || fwrite(data, 1, size, file) == size;
    ok = ok && fflush(file) == 0;
    ok = ok && _commit(_fileno(file)) == 0;
    ok = (fclose(file) == 0) && ok;
    if (!ok) {
        RemoveQuietly(temp);
        return ReplaceResult::WriteFailed;
    }
    if (beforeReplace && !beforeReplace()) {
        RemoveQuietly(temp);
        return ReplaceResult::Aborted;
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (errorCode != nullptr) {
            *errorCode = static_cast<long>(GetLastError());
        }
        RemoveQuietly(temp);
        return ReplaceResult::CannotReplace;
    }
    return ReplaceResult::Written;
}

}  // namespace Vev::Platform
