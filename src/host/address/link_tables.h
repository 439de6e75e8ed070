// The game's link tables: constant rows made at build time by norvane_linkgen from the link map
// in game/link/ (one JSON file per image, types in game/link/types/), and the lookups that read
// them. Every reader goes through the one set installed by link_install: the program's game_link,
// or a test's own set. Rows are host data in host byte order; every table carries its row count,
// and every lookup works from that count (a count of 0 makes the lookup fail without reading).
//
// Who calls: link_install once at start-up before the resident image is lifted (and tests, between
// their cases); the lookups from any game thread (they read constant data only).
#pragma once

#include <cstddef>
#include <cstdint>

// A host function of the game, as registered. Callers cast it to the function's real type.
using LinkFunction = void (*)();

// GameImageTable: row 0 "resident", row 1 "absolute", then the rest sorted by name. host_code: 1
// when the map names the headers of the image's host code (its "headers"), which the program then
// holds, with or without an entry: a library the game's code calls directly has no other row.
struct GameImageRow {
    const char* name;
    uint32_t link_address;
    uint32_t rom_offset;
    uint32_t host_code;
};

// GameFunctionTable (table A): strictly increasing by address; function null when the address is
// known but the host code is not there yet.
struct GameFunctionRow {
    uint32_t address;
    uint32_t reserved;
    LinkFunction function;
};

// GameGlobalTable: the game's variables that the host program defines itself.
struct GameGlobalRow {
    uint32_t address;
    uint32_t reserved;
    void* host;
};

// DataRangeTable: the loadable extents of the images, in image order.
struct DataRangeRow {
    uint32_t start;
    uint32_t length;
    uint32_t image_offset;
    uint32_t image;
};

// DataTypeTable.
struct DataTypeRow {
    uint32_t console_size;
    uint32_t host_size;
    uint32_t first_member;
    uint32_t member_count;
};

enum class MemberKind : int32_t {
    Scalar = 0,
    TypedPointer = 1,
    CodePointer = 2,
    PointerOrValue = 3,
    Nested = 4,
    BitField = 5,
    Bytes = 6,
};

// DataMemberTable: twelve i32 per member.
struct DataMemberRow {
    int32_t kind;
    int32_t console_offset;
    int32_t host_offset;
    int32_t width;
    int32_t count;
    int32_t console_stride;
    int32_t host_stride;
    int32_t type;
    int32_t console_bit_offset;
    int32_t host_bit_shift;
    int32_t bit_width;
    int32_t reserved;
};

// DataBlockTable: one row per data symbol; strictly increasing by address, non-overlapping.
struct DataBlockRow {
    uint32_t address;
    uint32_t console_size;
    uint32_t count;
    uint32_t type;
    uint32_t image;
    uint32_t no_initial_bytes;
    uint32_t image_offset;
    uint32_t reserved;
    void* storage;
};

// FragmentRegistry: fragments with host code and an entry function; ends at the first null name.
struct FragmentRegistryRow {
    uint32_t rom_offset;
    uint32_t link_address;
    LinkFunction entry;
    const char* name;
};

// LinkedFunctionTable (table B): strictly increasing by (ROM offset, address).
struct LinkedFunctionRow {
    uint32_t rom_offset;
    uint32_t address;
    LinkFunction function;
};

// FragmentOrderTable: every image named fragment<N>, by N, with what the map gives of its range
// (0 where it gives nothing) and the storage of its kLinkRange_<image> ({start, end, link}), which
// the start-up fills in for a fragment it finds by the fragments' order in the cartridge image
// (fragment_gaps.h). image: its row in the image table, -1 when it has none.
struct FragmentOrderRow {
    uint32_t number;
    uint32_t rom_start;
    uint32_t rom_end;
    uint32_t link_address;
    int32_t image;
    uint32_t* range;
    const char* name;
};

// The ROM offset that the rows of a linked image without a ROM start name (image table, registry,
// table B): this plus the image's index, above every offset of a cartridge image, so that no
// lookup by a real offset meets them until the start-up places the image.
constexpr uint32_t kLinkRomNotPlaced = 0xF0000000u;

// One complete set of tables. type_index_words[0], when present, is the display-list command
// type; the further words are the types the game's code passes to lift_pointer_as.
// unplaced_symbols names what the map knows without an address yet (for the link report).
struct LinkTables {
    const GameImageRow* images;
    uint32_t image_count;
    const GameFunctionRow* functions;
    uint32_t function_count;
    const GameGlobalRow* globals;
    uint32_t global_count;
    const uint32_t* symbol_starts;
    uint32_t symbol_start_count;
    const DataRangeRow* ranges;
    uint32_t range_count;
    const DataTypeRow* types;
    uint32_t type_count;
    const uint32_t* type_index_words;
    uint32_t type_index_word_count;
    const DataMemberRow* members;
    uint32_t member_count;
    const DataBlockRow* blocks;
    uint32_t block_count;
    const FragmentRegistryRow* registry;  // terminated by a row with a null name
    const LinkedFunctionRow* linked_functions;
    uint32_t linked_function_count;
    const char* const* unplaced_symbols;
    uint32_t unplaced_symbol_count;
    const FragmentOrderRow* fragment_order;
    uint32_t fragment_order_count;
};

// Installs the set every reader uses (null: an empty set). Builds the lookup index of the data
// blocks' host storage. Not thread-safe against readers: call before game threads run.
void link_install(const LinkTables* tables);
// The installed set; never null (an empty set until link_install).
const LinkTables& link_tables();
// How many times link_install has run: what is kept from one set (the image bytes' cache) is
// stale once this changes.
uint64_t link_install_count();

// The display-list command type (first type index word), or -1.
int32_t link_command_type();

// ---- Lookups (by halving where the table is sorted) ----
// Table A exact: the host function, null for none or a row without host code.
LinkFunction lift_find_function(uint32_t address);
// Host function to its console address through table A, 0 when none.
uint32_t link_function_address(LinkFunction function);
// Host address of a host-defined global at exactly this address, null when none.
void* link_find_global(uint32_t address);
// The data block holding address (its end, one past the last byte, counts), null when none.
const DataBlockRow* link_find_block(uint32_t address);
// The first symbol start above address; false when none.
bool link_next_symbol(uint32_t address, uint32_t* start);
// The first data range (in table order) holding address, null when none.
const DataRangeRow* link_find_range(uint32_t address);
// The first data range of image holding image_offset, null when none.
const DataRangeRow* link_find_range_by_offset(uint32_t image, uint32_t image_offset);
// The image whose link address shares address's 1 MiB window (rows 1 on, placed images only), else
// image 0 for 0x80000000-0x80FFFFFF; -1 when none.
int32_t link_image_by_window(uint32_t address);
// The first image with this ROM offset, -1 when none.
int32_t link_image_by_rom(uint32_t rom_offset);
// The registry row of this ROM offset, null when none.
const FragmentRegistryRow* link_registry_find(uint32_t rom_offset);
// True when table B holds a row with this ROM offset (the image has host code).
bool link_image_has_code(uint32_t rom_offset);
// True when an image with this ROM offset has host code the map names by its headers.
bool link_image_names_host_code(uint32_t rom_offset);
// Table B exact.
LinkFunction link_find_linked(uint32_t rom_offset, uint32_t address);

// The image name of an index, null outside the table.
const char* link_image_name(int32_t image);

// A host pointer range of one data block's storage, for the display-list code's arena checks.
struct LinkStorageRange {
    uintptr_t begin;
    uintptr_t end;
    uint32_t block;  // index into the block table
};
// The storage ranges sorted by address (empty blocks left out); valid until the next install.
const LinkStorageRange* link_storage_ranges(size_t* count);
// The data block whose storage holds the host pointer, -1 when none.
int32_t link_block_of_storage(const void* pointer);

// A J instruction word: first byte 0x08-0x0B.
inline bool link_is_jump_stub(uint32_t word) {
    return (word >> 24) >= 0x08 && (word >> 24) <= 0x0B;
}
inline uint32_t link_jump_target(uint32_t stub_address, uint32_t word) {
    return (stub_address & 0xF0000000u) | ((word & 0x03FFFFFFu) << 2);
}
