// The calls the game's code makes into the language library that the game's tests answer with
// fakes: the kernel's copies of message files out of the rebuilt text archive and the text
// drawers' questions. A unit of its own, which nothing else here calls, so that the fakes replace
// it whole.
#include <cstring>

#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"

namespace {
constexpr uint32_t kLanguageWindow = 0x04000000;
constexpr uint32_t kFiles = 331;
}  // namespace

uint32_t lang_message_file_size(int32_t n) {
    const auto& archive = lang_text_archive();
    if (archive.empty() || n < 0 || uint32_t(n) >= kFiles) {
        return 0;
    }
    return lang_be32(archive.data() + 20 + 16 * n);
}

int32_t lang_copy_text_table(uint32_t table, void* destination) {
    const auto& archive = lang_text_archive();
    if (destination == nullptr || table >= kFiles || archive.empty()) {
        return 0;
    }
    const uint32_t offset = lang_be32(archive.data() + 16 + 16 * table);
    const uint32_t size = lang_be32(archive.data() + 20 + 16 * table);
    std::memcpy(destination, archive.data() + offset, size);
    return 1;
}

uint32_t lang_rom_font_offset(int index, uint32_t fallback) {
    const LanguageRomInfo* row = lang_rom_info();
    if (row == nullptr || row->char_map_start == 0 || index < 0 || index > 2) {
        return fallback;
    }
    const uint32_t offsets[3] = {row->char_map_start, row->font_archive_start, row->font_archive_end};
    return kLanguageWindow + offsets[index];
}

int lang_needs_port_glyphs() {
    return lang_rom_info() == nullptr && lang_code_uses_port_glyphs(lang_chosen_text_code()) ? 1 : 0;
}

uint32_t lang_wide_char_code_point(uint32_t lead, uint32_t trail) {
    if (lead < 0x81 || lead > 0x8F || trail < 0x80 || trail > 0xFF) {
        return 0;
    }
    const size_t index = (lead - 0x81) * 128 + (trail & 0x7F);
    const auto& wide = lang_wide_chars();
    return index < wide.size() ? wide[index] : 0;
}
