#include "host/address/image_bytes.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/address/link_tables.h"
#include "host/address/szp.h"
#include "host/runtime/cart_rom.h"

namespace {

struct ImageBytes {
    const uint8_t* data = nullptr;
    uint64_t length = 0;
    bool filled = false;
};

// The cache is filled from every thread that lifts: the game threads and the main thread's
// display-list resolver, which lifts the addresses its lists name. An entry, once filled, keeps
// its bytes for the run, so a reader holds no lock after the lookup.
std::mutex g_cache_lock;
std::vector<ImageBytes> g_cache;
uint64_t g_cache_install = 0;  // the link_install_count the cache was filled under
// Decompressed buffers live for the whole run; kept here so leak checkers see them owned.
std::vector<uint8_t*> g_buffers;

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

void lift_image_cache_reset() {
    std::lock_guard<std::mutex> lock(g_cache_lock);
    g_cache.clear();
}

const uint8_t* lift_get_image_data(int32_t image, uint64_t* length) {
    *length = 0;
    const LinkTables& t = link_tables();
    const uint8_t* rom = cart_rom_data();
    const uint64_t rom_size = cart_rom_size();
    if (image < 0 || static_cast<uint32_t>(image) >= t.image_count || rom == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_cache_lock);
    if (g_cache_install != link_install_count()) {
        g_cache.clear();
        g_cache_install = link_install_count();
    }
    if (g_cache.size() != t.image_count) {
        g_cache.assign(t.image_count, ImageBytes{});
    }
    ImageBytes& entry = g_cache[image];
    if (!entry.filled) {
        const uint64_t offset = t.images[image].rom_offset;
        SzpHeader h{};
        if (rom_size >= offset + 24 && szp_read_header(rom + offset, rom_size - offset, &h)) {
            auto* buffer = static_cast<uint8_t*>(std::calloc(uint64_t(h.total_size) + 16, 1));
            if (buffer != nullptr) {
                szp_decompress(rom + offset, rom_size - offset, buffer, h.total_size);
                g_buffers.push_back(buffer);
                entry.data = buffer;
                entry.length = h.total_size;
            }
        } else if (offset < rom_size) {
            entry.data = rom + offset;
            entry.length = rom_size - offset;
        }
        entry.filled = true;
    }
    *length = entry.length;
    return entry.data;
}

uint64_t lift_usable_length(int32_t image, const uint8_t* bytes, uint64_t length) {
    if (image > 0 && bytes != nullptr && length >= 32 && std::memcmp(bytes + 8, "FRAGMENT", 8) == 0) {
        const uint32_t reloc = be32(bytes + 20);
        if (reloc != 0 && reloc < length) {
            return reloc;
        }
    }
    return length;
}

const uint8_t* lift_get_image_bytes(uint32_t address, uint32_t length) {
    // A data range that holds the address says which image's bytes it lies in and where: the
    // resident image's bytes begin with the cartridge header, 0x1000 bytes before its link
    // address, and a small image linked at 0x80000000 shares the resident image's first window.
    // Elsewhere the image is found by its window.
    int32_t image;
    uint64_t at;
    const DataRangeRow* range = link_find_range(address);
    if (range != nullptr) {
        image = static_cast<int32_t>(range->image);
        at = uint64_t(range->image_offset) + (address - range->start);
    } else {
        image = link_image_by_window(address);
        if (image < 0) {
            return nullptr;
        }
        const uint32_t link = link_tables().images[image].link_address;
        if (address < link) {
            return nullptr;
        }
        at = address - link;
    }
    uint64_t size = 0;
    const uint8_t* bytes = lift_get_image_data(image, &size);
    if (bytes == nullptr) {
        return nullptr;
    }
    const uint64_t usable = lift_usable_length(image, bytes, size);
    if (at + length > usable) {
        return nullptr;
    }
    return bytes + at;
}

LinkFunction lift_find_code(uint32_t address) {
    if (LinkFunction f = lift_find_function(address)) {
        return f;
    }
    const DataRangeRow* range = link_find_range(address);
    if (range == nullptr) {
        return nullptr;
    }
    uint64_t length = 0;
    const uint8_t* bytes = lift_get_image_data(static_cast<int32_t>(range->image), &length);
    const uint64_t offset = uint64_t(range->image_offset) + (address - range->start);
    if (bytes == nullptr || offset + 4 > length) {
        return nullptr;
    }
    const uint32_t word = be32(bytes + offset);
    if (!link_is_jump_stub(word)) {
        return nullptr;
    }
    return lift_find_function(link_jump_target(address, word));
}
