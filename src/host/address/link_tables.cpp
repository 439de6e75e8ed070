/*
 * Keeps one installed set of link tables behind a single pointer and answers lookups on it.
 * Installing swaps the set and rebuilds what is derived from it: packed start addresses of blocks
 * and functions, the end of the last block, and the sorted host storage ranges. The set and these
 * derived values must change together, because lookups read both and nothing here takes a lock.
 * Sorted tables are searched by halving, the others row by row, and a miss comes back as null, 0,
 * -1 or false.
 */
#include "host/address/link_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One zeroed row each, so the empty set points at real rows; the null name in the registry row
// ends that table at once.
const GameImageRow kNoImages[1] = {};
const FragmentRegistryRow kNoRegistry[1] = {};

const LinkTables kEmptyTables = [] {
    LinkTables t{};
    t.registry = kNoRegistry;
    t.images = kNoImages;
    return t;
}();

const LinkTables* g_tables = &kEmptyTables;
// Each range carries its block index, because sorting by begin address loses the block table's
// order.
std::vector<LinkStorageRange> g_storage;
// The keys of the two hottest searches, packed: block and function start addresses.
std::vector<uint32_t> g_block_keys;
std::vector<uint32_t> g_function_keys;
// 64 bits wide, since a block at the top of the address space can end at 0x100000000.
uint64_t g_blocks_end = 0;  // the end of the last block (blocks do not overlap)
uint64_t g_install_count = 0;

// First index in [0, count) whose key is not less than (lower) or greater than (upper) the key.
template <typename Key>
uint32_t lower_bound_rows(uint32_t count, uint32_t key, Key key_of) {
    uint32_t low = 0, high = count;
    while (low < high) {
        // This form of the midpoint cannot overflow, as low + high could.
        const uint32_t mid = low + (high - low) / 2;
        if (key_of(mid) < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

template <typename Key>
uint32_t upper_bound_rows(uint32_t count, uint32_t key, Key key_of) {
    uint32_t low = 0, high = count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (key_of(mid) <= key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

// The same two searches over packed keys, without branches on the comparison (the hot lookups
// of the lift meet addresses in no order the branch predictor could learn).
uint32_t lower_bound_keys(const uint32_t* keys, uint32_t count, uint32_t key) {
    if (count == 0) {
        return 0;
    }
    const uint32_t* base = keys;
    uint32_t n = count;
    // With keys 10, 20, 30 and key 20, both probes read 20 and leave base at 10; the final
    // comparison then adds 1, giving index 1.
    while (n > 1) {
        const uint32_t half = n / 2;
        base = base[half] < key ? base + half : base;
        // Subtracting half rather than halving n keeps the odd element in the search: 3 becomes 2,
        // then 1.
        n -= half;
    }
    return uint32_t(base - keys) + (*base < key);
}

uint32_t upper_bound_keys(const uint32_t* keys, uint32_t count, uint32_t key) {
    if (count == 0) {
        return 0;
    }
    const uint32_t* base = keys;
    uint32_t n = count;
    // With keys 10, 20, 30 and key 20, the first probe moves base to 20, the second reads 30 and
    // stays; the final comparison adds 1, giving index 2, one past the match.
    while (n > 1) {
        const uint32_t half = n / 2;
        base = base[half] <= key ? base + half : base;
        n -= half;
    }
    return uint32_t(base - keys) + (*base <= key);
}

}  // namespace

void link_install(const LinkTables* tables) {
    g_tables = tables != nullptr ? tables : &kEmptyTables;
    g_storage.clear();
    const LinkTables& t = *g_tables;
    // The keys are copied in table order and not sorted here, so key i must belong to row i and
    // the rows must already ascend by address.
    g_block_keys.resize(t.block_count);
    for (uint32_t i = 0; i < t.block_count; ++i) {
        g_block_keys[i] = t.blocks[i].address;
    }
    g_blocks_end = t.block_count > 0 ? uint64_t(t.blocks[t.block_count - 1].address) + t.blocks[t.block_count - 1].console_size : 0;
    g_function_keys.resize(t.function_count);
    for (uint32_t i = 0; i < t.function_count; ++i) {
        g_function_keys[i] = t.functions[i].address;
    }
    for (uint32_t i = 0; i < t.block_count; ++i) {
        const DataBlockRow& b = t.blocks[i];
        // Without storage or a valid type row there is no host size to compute a range from, so
        // the block is left out of the storage index only; address lookups still find it.
        if (b.storage == nullptr || b.type >= t.type_count) {
            continue;
        }
        // Widened before multiplying, because the product of two 32-bit values can pass 32 bits.
        const uint64_t bytes = uint64_t(b.count) * t.types[b.type].host_size;
        if (bytes == 0) {
            continue;
        }
        const auto begin = reinterpret_cast<uintptr_t>(b.storage);
        g_storage.push_back({begin, begin + static_cast<uintptr_t>(bytes), i});
    }
    std::sort(g_storage.begin(), g_storage.end(),
              [](const LinkStorageRange& a, const LinkStorageRange& b) { return a.begin < b.begin; });
    // Counts every call, also one that installs the same set again or the empty set.
    ++g_install_count;
}

uint64_t link_install_count() {
    return g_install_count;
}

const LinkTables& link_tables() {
    return *g_tables;
}

int32_t link_command_type() {
    const LinkTables& t = *g_tables;
    // The count is tested before the first word is read, and an index outside the type table
    // counts as none.
    if (t.type_index_word_count == 0 || t.type_index_words[0] >= t.type_count) {
        return -1;
    }
    return static_cast<int32_t>(t.type_index_words[0]);
}

LinkFunction lift_find_function(uint32_t address) {
    const LinkTables& t = *g_tables;
    const uint32_t* keys = g_function_keys.data();
    // The count test comes first because it guards the read of the last key.
    if (t.function_count == 0 || address > keys[t.function_count - 1]) {
        return nullptr;  // display-list command words land here, above every function
    }
    const uint32_t i = lower_bound_keys(keys, t.function_count, address);
    if (i < t.function_count && keys[i] == address) {
        return t.functions[i].function;
    }
    return nullptr;
}

uint32_t link_function_address(LinkFunction function) {
    const LinkTables& t = *g_tables;
    // Rows without host code hold a null function, so a null argument would otherwise match the
    // first of them.
    if (function == nullptr) {
        return 0;
    }
    // The table is ordered by address, not by function, hence the full scan; of several addresses
    // sharing one function the lowest is returned.
    for (uint32_t i = 0; i < t.function_count; ++i) {
        if (t.functions[i].function == function) {
            return t.functions[i].address;
        }
    }
    return 0;
}

void* link_find_global(uint32_t address) {
    const LinkTables& t = *g_tables;
    const uint32_t i = lower_bound_rows(t.global_count, address, [&](uint32_t r) { return t.globals[r].address; });
    if (i < t.global_count && t.globals[i].address == address) {
        return t.globals[i].host;
    }
    return nullptr;
}

const DataBlockRow* link_find_block(uint32_t address) {
    const LinkTables& t = *g_tables;
    const uint32_t* keys = g_block_keys.data();
    // The comparison is strict so that the end address of the last block still reaches the search.
    if (t.block_count == 0 || uint64_t(address) > g_blocks_end) {
        return nullptr;
    }
    // The candidate is the last block starting at or below address. With 0x10-byte blocks at
    // 0x1000 and 0x1010, address 0x1010 gives i = 2 and so the second block, although it is also
    // the end of the first; 0x1020 gives the second block by its end.
    const uint32_t i = upper_bound_keys(keys, t.block_count, address);
    if (i == 0) {
        return nullptr;
    }
    const DataBlockRow& b = t.blocks[i - 1];
    if (uint64_t(address) <= uint64_t(b.address) + b.console_size) {
        return &b;
    }
    return nullptr;
}

bool link_next_symbol(uint32_t address, uint32_t* start) {
    const LinkTables& t = *g_tables;
    const uint32_t i = upper_bound_keys(t.symbol_starts, t.symbol_start_count, address);
    if (i >= t.symbol_start_count) {
        return false;
    }
    *start = t.symbol_starts[i];
    return true;
}

const DataRangeRow* link_find_range(uint32_t address) {
    const LinkTables& t = *g_tables;
    for (uint32_t i = 0; i < t.range_count; ++i) {
        const DataRangeRow& r = t.ranges[i];
        // The end is exclusive here, unlike in the block lookup, and is summed in 64 bits so a
        // range reaching the top of the address space does not wrap.
        if (r.start <= address && uint64_t(address) < uint64_t(r.start) + r.length) {
            return &r;
        }
    }
    return nullptr;
}

const DataRangeRow* link_find_range_by_offset(uint32_t image, uint32_t image_offset) {
    const LinkTables& t = *g_tables;
    for (uint32_t i = 0; i < t.range_count; ++i) {
        const DataRangeRow& r = t.ranges[i];
        if (r.image == image && r.image_offset <= image_offset &&
            uint64_t(image_offset) < uint64_t(r.image_offset) + r.length) {
            return &r;
        }
    }
    return nullptr;
}

int32_t link_image_by_window(uint32_t address) {
    const LinkTables& t = *g_tables;
    for (uint32_t i = 1; i < t.image_count; ++i) {
        // The exclusive or is below 0x100000 exactly when the top 12 bits agree: 0x81312345
        // against 0x81300000 leaves 0x12345 and matches, while 0x81400000 leaves 0x700000.
        if ((address ^ t.images[i].link_address) < 0x100000u && t.images[i].rom_offset < kLinkRomNotPlaced) {
            return static_cast<int32_t>(i);
        }
    }
    // Tried last, because the windows of the other images may lie inside this range and must win.
    if (t.image_count > 0 && address >= 0x80000000u && address < 0x81000000u) {
        return 0;
    }
    return -1;
}

int32_t link_image_by_rom(uint32_t rom_offset) {
    const LinkTables& t = *g_tables;
    for (uint32_t i = 0; i < t.image_count; ++i) {
        if (t.images[i].rom_offset == rom_offset) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const FragmentRegistryRow* link_registry_find(uint32_t rom_offset) {
    const LinkTables& t = *g_tables;
    if (t.registry == nullptr) {
        return nullptr;
    }
    for (const FragmentRegistryRow* r = t.registry; r->name != nullptr; ++r) {
        if (r->rom_offset == rom_offset) {
            return r;
        }
    }
    return nullptr;
}

bool link_image_has_code(uint32_t rom_offset) {
    const LinkTables& t = *g_tables;
    // Rows are sorted by ROM offset first, so the lower bound lands on the first row of that
    // offset if there is one.
    const uint32_t i = lower_bound_rows(t.linked_function_count, rom_offset,
                                        [&](uint32_t r) { return t.linked_functions[r].rom_offset; });
    return i < t.linked_function_count && t.linked_functions[i].rom_offset == rom_offset;
}

bool link_image_names_host_code(uint32_t rom_offset) {
    const LinkTables& t = *g_tables;
    // A row with the right offset but no host code does not end the scan; a later row with the
    // same offset can still answer.
    for (uint32_t i = 0; i < t.image_count; ++i) {
        if (t.images[i].rom_offset == rom_offset && t.images[i].host_code != 0) {
            return true;
        }
    }
    return false;
}

LinkFunction link_find_linked(uint32_t rom_offset, uint32_t address) {
    const LinkTables& t = *g_tables;
    // Both sort fields are packed into one number whose order equals the table's: offset 0x1000
    // and address 0x81300020 make 0x0000100081300020.
    const uint64_t key = (uint64_t(rom_offset) << 32) | address;
    uint32_t low = 0, high = t.linked_function_count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const LinkedFunctionRow& r = t.linked_functions[mid];
        if (((uint64_t(r.rom_offset) << 32) | r.address) < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low < t.linked_function_count) {
        const LinkedFunctionRow& r = t.linked_functions[low];
        if (r.rom_offset == rom_offset && r.address == address) {
            return r.function;
        }
    }
    return nullptr;
}

const char* link_image_name(int32_t image) {
    const LinkTables& t = *g_tables;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (image < 0 || static_cast<uint32_t>(image) >= t.image_count) {
        return nullptr;
    }
    return t.images[image].name;
}

const LinkStorageRange* link_storage_ranges(size_t* count) {
    *count = g_storage.size();
    return g_storage.data();
}

int32_t link_block_of_storage(const void* pointer) {
    const auto p = reinterpret_cast<uintptr_t>(pointer);
    // Finds the first range that begins above the pointer; the one before it is the only
    // candidate, provided storage ranges do not overlap.
    auto it = std::upper_bound(g_storage.begin(), g_storage.end(), p,
                               [](uintptr_t v, const LinkStorageRange& r) { return v < r.begin; });
    if (it == g_storage.begin()) {
        return -1;
    }
    --it;
    // The end is exclusive, so a pointer one past a block's storage does not belong to it.
    return p < it->end ? static_cast<int32_t>(it->block) : -1;
}
