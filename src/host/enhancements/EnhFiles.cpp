#include "host/enhancements/EnhFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

int enh_read_file(const char* utf8Path, std::vector<uint8_t>& data, uint64_t limit, std::string* reason) {
    std::string why;
    if (Vev::Platform::ReadWholeRegularFile(utf8Path, limit, data, why)) {
        return 0;
    }
    std::error_code ec;
    if (utf8Path == nullptr || !fs::exists(fs::u8path(utf8Path), ec)) {
        return 1;
    }
    if (reason != nullptr) {
        *reason = why;
    }
    // The platform's reader names its bound in its reason.
    return why.rfind("larger than", 0) == 0 ? -2 : -1;
}

int enh_write_file_atomic(const char* utf8Path, const void* data, size_t length) {
    const fs::path target = fs::u8path(utf8Path);
    fs::path temp = target;
    temp += ".tmp";
    // A temporary left by an interrupted run would block the exclusive create.
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Vev::Platform::WriteAndReplace(target, temp, data, length) == Vev::Platform::ReplaceResult::Written ? 0 : -1;
}

uint32_t enh_crc32(const void* data, size_t length) {
    uint32_t crc = 0;
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes the length in pieces of its own unsigned type.
    while (length > 0) {
        const uInt piece = uInt(std::min<size_t>(length, 1u << 30));
        crc = uint32_t(crc32(crc, bytes, piece));
        bytes += piece;
        length -= piece;
    }
    return crc;
}
