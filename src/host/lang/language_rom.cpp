// Other regions' cartridge images for official text, recognised by their SHA-1 digest.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/runtime/Sha1.h"
#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"
#include "vev/platform/Platform.h"

namespace {

// The five editions' digests are not known to this build: each row holds a text that no SHA-1
// can equal, so no image is accepted until the digests are filled in. The offsets are the
// editions' own.
constexpr const char* kDigestNotKnown = "(digest not known)";
const LanguageRomInfo kRows[] = {
    {"es", kDigestNotKnown, 0x4385A0, 0x86C80, 0x87250, 0x4AE3D0, 0x510760, 0x80097580, 0x92AB0, 0xA079F, 0, 0, 0, 0, 0},
    {"fr", kDigestNotKnown, 0x438290, 0x86A80, 0x87050, 0x4AE0C0, 0x510450, 0x80097480, 0x928B0, 0xA059F, 0, 0, 0, 0, 0},
    {"de", kDigestNotKnown, 0x438440, 0x86BC0, 0x87190, 0x4AE270, 0x510600, 0x80097480, 0x929F0, 0xA06BF, 0, 0, 0, 0, 0},
    {"it", kDigestNotKnown, 0x4385C0, 0x86CA0, 0x87270, 0x4AE3F0, 0x510780, 0x80097580, 0x92AD0, 0xA07BF, 0, 0, 0, 0, 0},
    {"jp", kDigestNotKnown, 0x436470, 0x88240, 0x88810, 0x4C1C80, 0x5240A0, 0x80097380, 0x94070, 0xA1C5F, 0xA2057,
     0xA2157, 0x4364C0, 0x4365F0, 0x45B640},
};

struct RomState {
    const LanguageRomInfo* rows = kRows;
    size_t row_count = std::size(kRows);
    const LanguageRomInfo* current = nullptr;
    std::vector<uint8_t> image;
};

RomState& state() {
    static RomState s;
    return s;
}

const LanguageRomInfo* row_for_digest(const std::string& digest) {
    const RomState& s = state();
    for (size_t i = 0; i < s.row_count; i++) {
        if (digest == s.rows[i].sha1) {
            return &s.rows[i];
        }
    }
    return nullptr;
}

// The size of the file at a UTF-8 path; -1 when it cannot be had.
int64_t file_size(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
    return ec ? -1 : int64_t(size);
}

}  // namespace

std::string lang_load_language_rom(const std::string& path) {
    RomState& s = state();
    s.current = nullptr;
    s.image.clear();
    s.image.shrink_to_fit();
    // The size alone rules a file out before anything is read, so a huge file is never read whole;
    // what is no regular file (a pipe, a device, a folder) is refused without waiting on it.
    const int64_t size = file_size(path);
    if (size > 0 && uint64_t(size) != kLangRomSize) {
        return "is not a ROM the port knows (" + std::to_string(size) + " bytes)";
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(path.c_str(), kLangRomSize, bytes, reason)) {
        return "cannot be read (" + reason + ")";
    }
    if (bytes.empty()) {
        return "is empty";
    }
    if (bytes.size() != kLangRomSize) {
        return "is not a ROM the port knows (" + std::to_string(bytes.size()) + " bytes)";
    }
    const std::string digest = sha1_digest(bytes.data(), bytes.size());
    const LanguageRomInfo* row = row_for_digest(digest);
    if (row == nullptr) {
        return "is not a ROM the port knows (SHA-1 " + digest + ")";
    }
    s.image = std::move(bytes);
    s.current = row;
    std::fprintf(stderr, "[language] %s ROM %s: text from it\n", row->code, path.c_str());
    return {};
}

std::string lang_rom_language(const std::string& path) {
    // A regular file of the image's size only: the digest's read never waits on a pipe.
    std::vector<uint8_t> none;
    std::string reason;
    if (!Vev::Platform::ReadRegularFileStart(path.c_str(), 0, none, reason)) {
        return {};
    }
    const int64_t size = file_size(path);
    if (size < 0 || uint64_t(size) != kLangRomSize) {
        return {};
    }
    const LanguageRomInfo* row = row_for_digest(sha1_file(path));
    return row != nullptr ? row->code : std::string();
}

const LanguageRomInfo* lang_rom_info() {
    return state().current;
}

const std::vector<uint8_t>& lang_rom_image() {
    return state().image;
}

std::vector<uint8_t>& lang_rom_image_for_patch() {
    return state().image;
}

const LanguageRomInfo* lang_rom_info_for(const std::string& code) {
    const RomState& s = state();
    for (size_t i = 0; i < s.row_count; i++) {
        if (code == s.rows[i].code) {
            return &s.rows[i];
        }
    }
    return nullptr;
}

void lang_set_rom_rows_for_tests(const LanguageRomInfo* rows, size_t count) {
    RomState& s = state();
    s.rows = rows != nullptr ? rows : kRows;
    s.row_count = rows != nullptr ? count : std::size(kRows);
}

void lang_rom_reset() {
    RomState& s = state();
    s.current = nullptr;
    s.image.clear();
    s.image.shrink_to_fit();
}
