// Fuzz entry of the text tables a player may put in the application folder: each input is read as
// the system's own text table (translation/port.csv) and as the game text's translation table
// (translation/en.csv), with which the game's message archive is rebuilt in a translated
// language over a small US archive of the entry's own. A table may be refused; the texts looked up
// are never null, and a rebuilt archive keeps every message file inside its slot, each slot inside
// the archive and at least as long as the US file it replaces.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/cart_rom.h"
#include "vev/platform/Platform.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kArchive = 0x1D70000;
constexpr uint32_t kFiles = 331;

// A message file of the US archive: its entries, each ended by a zero byte.
std::vector<uint8_t> MessageFile(const std::vector<std::string>& entries) {
    std::vector<uint8_t> file(4 + 4 * entries.size());
    lang_put_be32(file.data(), uint32_t(entries.size()));
    for (size_t e = 0; e < entries.size(); e++) {
        lang_put_be32(file.data() + 4 + 4 * e, uint32_t(file.size()));
        file.insert(file.end(), entries[e].begin(), entries[e].end());
        file.push_back(0);
    }
    return file;
}

// The application folder (VEV_HOME) and a cartridge image holding only a US text archive of three
// message files (the others empty), loaded once; removed when the fuzzer ends.
const fs::path& Home() {
    // Never destroyed: the clean-up at exit still needs it.
    static const fs::path* const home = [] {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* dir = new fs::path(base / ("norvane-text-fuzz-" + std::to_string(Vev::Platform::ProcessId())));
        fs::create_directories(*dir / "translation");
        Vev::Platform::SetEnvironment("VEV_HOME", dir->string().c_str());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Home(), ignored);
        });
        std::vector<uint8_t> archive(16 + 16 * kFiles, 0);
        lang_put_be32(archive.data() + 12, kFiles);
        const std::vector<std::vector<std::string>> files = {
            {"HELLO", "WORLD", ""}, {"A", "BB", "CCC", "DDDD"}, {"\x81\x80", "MON"}};
        for (size_t f = 0; f < files.size(); f++) {
            const std::vector<uint8_t> bytes = MessageFile(files[f]);
            lang_put_be32(archive.data() + 16 + 16 * f, uint32_t(archive.size()));
            lang_put_be32(archive.data() + 20 + 16 * f, uint32_t(bytes.size()));
            archive.insert(archive.end(), bytes.begin(), bytes.end());
        }
        const std::string image = (*dir / "us.z64").string();
        {
            std::ofstream out(image, std::ios::binary | std::ios::trunc);
            out.seekp(kArchive);
            out.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
        }
        if (!cart_rom_load(image.c_str())) {
            std::abort();
        }
        return dir;
    }();
    return *home;
}

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& home = Home();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // As the system's own texts.
    port_text_set_for_tests(text);
    for (const char* id : {"id", "LANGUAGE_NATIVE_EN", "OPTIONS_TEXT_LANGUAGE", "note", ""}) {
        for (const char* language : {"en", "de", "jp", "note", "id", "xx"}) {
            if (port_text(id, language) == nullptr) {
                std::abort();
            }
            port_text_find(id, language);
        }
    }
    port_text_language_texts("en");
    port_text_language_texts("ko");

    // As the translation table, the archive rebuilt in a language with the system's glyphs and in
    // one without.
    Write(home / "translation" / "en.csv", data, size);
    lang_reset_for_tests();
    size_t available = 0;
    const uint8_t* us = lang_us_text_archive(&available);
    for (const char* code : {"ko", "de"}) {
        if (!lang_build_game_text(code).empty()) {
            break;
        }
        const std::vector<uint8_t>& built = lang_text_archive();
        if (built.size() < 16 + 16 * kFiles || lang_be32(built.data() + 8) != built.size()) {
            std::abort();
        }
        for (uint32_t f = 0; f < kFiles; f++) {
            const uint64_t at = lang_be32(built.data() + 16 + 16 * f);
            const uint64_t length = lang_be32(built.data() + 20 + 16 * f);
            const size_t file = lang_build_message_file(us, available, f, lang_translation_index(code), false).size();
            if (at + length > built.size() || length < file || length < lang_be32(us + 20 + 16 * f)) {
                std::abort();
            }
        }
    }
    return 0;
}
