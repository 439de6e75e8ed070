// The cartridge windows past the US image (the language image, the rebuilt text archive and the
// two announcer slots) and the ROM-table patch that points the game's loaders at them.
#include <cstdio>

#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/cart_rom.h"

namespace {

// Each window runs up to the start of the next and spans 0x02000000 bytes. A position in a source
// is the cartridge offset minus the window's base.
constexpr uint32_t kLanguageWindow = 0x04000000;
constexpr uint32_t kTextWindow = 0x06000000;
constexpr uint32_t kSlot0Window = 0x08000000;
constexpr uint32_t kSlot1Window = 0x0A000000;
constexpr uint32_t kWindowEnd = 0x0C000000;

// Copies what the source holds from position on; 0 when the position lies past its end.
int read_from(const std::vector<uint8_t>& source, uint64_t position, void* destination, size_t length) {
    if (position >= source.size()) {
        return 0;
    }
    // A read across the end copies just the bytes that exist and leaves the rest of the
    // destination as it was: with 8 bytes left and a length of 16, 8 are copied and the result is
    // still 1.
    std::memcpy(destination, source.data() + position, std::min<uint64_t>(length, source.size() - position));
    return 1;
}

// Gives 0 when the four bytes do not fit in the image. The 64-bit position keeps at + 4 from
// wrapping.
uint32_t image_be32(const std::vector<uint8_t>& image, uint64_t at) {
    return at + 4 <= image.size() ? lang_be32(image.data() + at) : 0;
}

}  // namespace

int lang_cart_window_read(uint32_t offset, void* destination, size_t length) {
    if (offset >= kSlot0Window && offset < kWindowEnd) {
        const int slot = offset >= kSlot1Window ? 1 : 0;
        // The result is dropped on purpose of the return below: an offset in a slot counts as
        // served even if the slot is empty or shorter, and the destination then keeps its bytes.
        read_from(announcer_slot_data(slot), offset - (slot != 0 ? kSlot1Window : kSlot0Window), destination, length);
        return 1;
    }
    const auto& archive = lang_text_archive();
    // Slot offsets have already returned, so this needs no upper bound; offsets past the archive's
    // data give 0 in read_from.
    if (offset >= kTextWindow && !archive.empty()) {
        return read_from(archive, offset - kTextWindow, destination, length);
    }
    if (offset >= kLanguageWindow && offset < kTextWindow && lang_rom_info() != nullptr) {
        return read_from(lang_rom_image(), offset - kLanguageWindow, destination, length);
    }
    return 0;
}

void lang_patch_rom_table(uint32_t* table, int count) {
    // Written before the language image's entries, so that an image replaces entry 2 with its own
    // archive.
    if (count >= 3 && !lang_text_archive().empty()) {
        table[2] = kTextWindow;
    }
    const LanguageRomInfo* row = lang_rom_info();
    if (row == nullptr || count < 2) {
        return;
    }
    std::vector<uint8_t>& image = lang_rom_image_for_patch();
    const uint32_t d = image_be32(image, row->rom_table + 4);
    if (std::strcmp(row->code, "jp") == 0) {
        // Two sprite sub-files that the Japanese archive lacks are read from the US cartridge.
        const uint32_t u = table[1];
        const uint8_t* us = cart_rom_data();
        const uint64_t us_size = cart_rom_size();
        for (uint32_t k : {0x7E0u, 0x1430u}) {
            const uint64_t jp_at = uint64_t(d) + k;
            const uint64_t us_at = uint64_t(u) + k;
            if (us == nullptr || jp_at + 8 > image.size() || us_at + 8 > us_size) {
                std::fprintf(stderr, "[language] the jp sprite sub-file at 0x%llX lies outside the images: skipped\n",
                             static_cast<unsigned long long>(jp_at));
                continue;
            }
            // The word is rebased so that the new table[1], d + kLanguageWindow, plus this word
            // equals u plus the US word. The subtraction may wrap; the later 32-bit addition wraps
            // back.
            lang_put_be32(image.data() + jp_at, lang_be32(us + us_at) + u - d - kLanguageWindow);
            std::memcpy(image.data() + jp_at + 4, us + us_at + 4, 4);
        }
    }
    // Must follow the block above, which still needs the US offset in table[1].
    table[1] = d + kLanguageWindow;
    for (int n : {2, 3, 8, 11, 13}) {
        if (count > n) {
            table[n] = image_be32(image, uint64_t(row->rom_table) + 4 * n) + kLanguageWindow;
        }
    }
}

int lang_rom_has_font() {
    const LanguageRomInfo* row = lang_rom_info();
    return row != nullptr && row->char_map_start != 0 ? 1 : 0;
}

bool lang_rom_supplies_names() {
    const LanguageRomInfo* row = lang_rom_info();
    return row != nullptr && row->name_orders != 0;
}

int lang_rom_loaded() {
    return lang_rom_info() != nullptr ? 1 : 0;
}

const char* lang_rom_code() {
    const LanguageRomInfo* row = lang_rom_info();
    return row != nullptr ? row->code : "";
}
