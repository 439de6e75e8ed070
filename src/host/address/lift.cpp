/*
 * Turns console addresses into host pointers and converts the big-endian data behind them into
 * host records. lift_image fills the storage of an image's named blocks through the type tables;
 * pointer members met on the way go through lift_address, which may make a converted copy, an
 * unnamed block, and so come back into conversion. Later lookups share these copies, and lifting
 * the image again refills them in place, so pointers already handed out keep their targets. The
 * queries at the end go the other way, from a host pointer to its block, remaining length or
 * console address.
 */
#include "host/address/lift.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/address/address_hooks.h"
#include "host/address/image_bytes.h"
#include "host/runtime/rt_env.h"

// Sections: the unnamed block list; type facts; conversion; lift_address; lift_image and the
// audit; host-pointer queries.

namespace {

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE_LIFT"); });
RtCachedSwitch<bool> g_audit([] { return rt_env_present("PORT_LIFT_AUDIT"); });
// Unset, empty or a value beginning with 0 leaves the word-array registration on; any other value
// turns it off.
RtCachedSwitch<bool> g_no_word_arrays([] {
    const char* v = rt_env_raw("PORT_NO_LIFT_WORD_ARRAYS");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
});

// Cyclic data (a record pointing at itself through a chain of unnamed blocks) must not recurse
// for ever: past this depth an address is left as it is.
constexpr int kMaxNesting = 64;
thread_local int t_depth = 0;
// Nested types cannot contain themselves (the generator refuses that); hand-built tables are
// guarded all the same.
thread_local int t_type_depth = 0;

// Counts the pointers into a named block that lift_address refused to serve from the block's
// storage, because the type asked for does not fit there. The audit prints it.
std::atomic<uint32_t> g_own_copies{0};
std::atomic<uint32_t> g_not_in_data_reports{0};
bool g_word_arrays_done = false;

LiftMissObserver g_observer = nullptr;
void* g_observer_context = nullptr;

// The image being converted, so that the observer can be told where a member lies.
thread_local int32_t t_convert_image = -1;
// Start of the image bytes being converted; note_miss subtracts it from a member's source pointer
// to get the member's image offset.
thread_local const uint8_t* t_convert_bytes = nullptr;

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Byte swaps the compilers turn into one instruction.
constexpr uint16_t swap16(uint16_t v) {
    return uint16_t((v >> 8) | (v << 8));
}
constexpr uint32_t swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
constexpr uint64_t swap64(uint64_t v) {
    return (uint64_t(swap32(uint32_t(v))) << 32) | swap32(uint32_t(v >> 32));
}

// ---- The unnamed block list: chunks of 256, 512, 1024 ... records that never move, so a reader
// on another thread never sees a record relocated. ----
constexpr int kChunks = 24;
// Chunk n holds 256 << n records and is allocated when the first record in it is needed.
UnnamedBlock* g_chunks[kChunks] = {};
std::atomic<uint32_t> g_unnamed_count{0};
// The span of every host copy, so that a pointer outside it (the data blocks' storage, most
// queries) skips the scan of the list.
std::atomic<uintptr_t> g_copies_low{UINTPTR_MAX};
std::atomic<uintptr_t> g_copies_high{0};

// Finds the chunk from the index alone. Index 700 gives q = 3 and chunk 1, whose first index is
// 256, so the record is number 444 there. The index must be below the published count, or its
// chunk may not exist.
UnnamedBlock* unnamed_at(uint32_t index) {
    const uint64_t q = uint64_t(index) / 256 + 1;
    const int chunk = int(std::bit_width(q)) - 1;
    const uint64_t first = 256 * ((uint64_t(1) << chunk) - 1);
    return &g_chunks[chunk][index - first];
}

// The blocks by console page (4 KiB), each page's list in creation order, so that lift_address
// visits only the blocks that can hold an address, in the order the list has them.
std::unordered_map<uint32_t, std::vector<uint32_t>> g_unnamed_pages;

// Finding and making unnamed blocks (the page index, the list's appends, the conversion of a new
// block, which lifts the pointers in it and so comes back here) is done under this lock: the game
// threads lift under the run token, and the main thread's display-list resolver lifts the
// addresses its lists name while they run.
std::recursive_mutex g_unnamed_lock;

// A block is entered under each page it touches: 0x20 bytes at 0x80200FF0 go under pages 0x80200
// and 0x80201. An empty block holds no address and gets no entry. The end is computed in 64 bits
// so that it cannot wrap.
void unnamed_index(uint32_t index, const UnnamedBlock& block) {
    if (block.console_length == 0) {
        return;
    }
    const uint32_t first = block.address >> 12;
    const uint32_t last = uint32_t((uint64_t(block.address) + block.console_length - 1) >> 12);
    for (uint32_t page = first; page <= last; ++page) {
        g_unnamed_pages[page].push_back(index);
    }
}

// Called with g_unnamed_lock held. Returns null when the chunks are used up or cannot be
// allocated; the block has then not joined the list, and its copy still belongs to the caller.
UnnamedBlock* unnamed_append(const UnnamedBlock& block) {
    const uint32_t index = g_unnamed_count.load(std::memory_order_relaxed);
    const uint64_t q = uint64_t(index) / 256 + 1;
    const int chunk = int(std::bit_width(q)) - 1;
    if (chunk >= kChunks) {
        return nullptr;
    }
    if (g_chunks[chunk] == nullptr) {
        g_chunks[chunk] = static_cast<UnnamedBlock*>(std::calloc(size_t(256) << chunk, sizeof(UnnamedBlock)));
        if (g_chunks[chunk] == nullptr) {
            return nullptr;
        }
    }
    UnnamedBlock* slot = unnamed_at(index);
    *slot = block;
    unnamed_index(index, block);
    const auto begin = reinterpret_cast<uintptr_t>(block.copy);
    const uintptr_t end = begin + block.host_length;
    if (begin < g_copies_low.load(std::memory_order_relaxed)) g_copies_low.store(begin, std::memory_order_relaxed);
    if (end > g_copies_high.load(std::memory_order_relaxed)) g_copies_high.store(end, std::memory_order_relaxed);
    // The count goes up last, with release order: a reader that loads it with acquire sees the
    // finished record and the widened span of copies.
    g_unnamed_count.store(index + 1, std::memory_order_release);
    return slot;
}

// ---- Type facts, computed once per installed table set ----
std::mutex g_facts_lock;
std::atomic<const LinkTables*> g_facts_for{nullptr};
std::atomic<uint32_t> g_facts_count{0};  // the type count the facts were computed for
std::vector<uint8_t> g_plain;     // per type: 1 plain
std::vector<uint8_t> g_pointers;  // per type: 1 has pointers

// A type is plain when it has the same size on both sides and no member needs its bytes swapped or
// widened, nested types included. Past the nesting limit the answer is no, which makes callers
// treat the data as converted.
bool compute_plain(const LinkTables& t, uint32_t type, int depth) {
    const DataTypeRow& T = t.types[type];
    if (T.console_size != T.host_size || depth > kMaxNesting) {
        return false;
    }
    for (uint32_t i = 0; i < T.member_count; ++i) {
        const DataMemberRow& m = t.members[T.first_member + i];
        const auto kind = static_cast<MemberKind>(m.kind);
        if (kind == MemberKind::Scalar && m.width == 1) {
            continue;
        }
        if (kind == MemberKind::Bytes) {
            continue;
        }
        if (kind == MemberKind::Nested && m.type >= 0 && uint32_t(m.type) < t.type_count &&
            compute_plain(t, m.type, depth + 1)) {
            continue;
        }
        return false;
    }
    return true;
}

// Looks for a member that conversion widens into a host pointer, also inside nested types. One
// such member is enough.
bool compute_pointers(const LinkTables& t, uint32_t type, int depth) {
    const DataTypeRow& T = t.types[type];
    if (depth > kMaxNesting) {
        return false;
    }
    for (uint32_t i = 0; i < T.member_count; ++i) {
        const DataMemberRow& m = t.members[T.first_member + i];
        const auto kind = static_cast<MemberKind>(m.kind);
        if (kind == MemberKind::TypedPointer || kind == MemberKind::CodePointer || kind == MemberKind::PointerOrValue) {
            return true;
        }
        if (kind == MemberKind::Nested && m.type >= 0 && uint32_t(m.type) < t.type_count &&
            compute_pointers(t, m.type, depth + 1)) {
            return true;
        }
    }
    return false;
}

// Both the table's address and its type count are compared, so a set with another number of types
// at the same address is computed afresh.
bool facts_current(const LinkTables& t) {
    return g_facts_for.load(std::memory_order_acquire) == &t &&
           g_facts_count.load(std::memory_order_acquire) == t.type_count;
}

// Computed by the first thread that asks after a table install; the others wait for it.
void ensure_facts() {
    const LinkTables& t = link_tables();
    if (facts_current(t)) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_facts_lock);
    // Another thread may have computed the facts while this one waited for the lock.
    if (facts_current(t)) {
        return;
    }
    g_plain.assign(t.type_count, 0);
    g_pointers.assign(t.type_count, 0);
    for (uint32_t i = 0; i < t.type_count; ++i) {
        g_plain[i] = compute_plain(t, i, 0);
        g_pointers[i] = compute_pointers(t, i, 0);
    }
    g_facts_count.store(t.type_count, std::memory_order_release);
    // Stored after the vectors are filled; a thread that sees this pointer with the matching count
    // can read them without the lock.
    g_facts_for.store(&t, std::memory_order_release);
}

bool valid_type(int32_t type) {
    return type >= 0 && uint32_t(type) < link_tables().type_count;
}

// Command words are not pointers: while a display-list command converts, the observer hears
// only of a pointer opcode's second word.
thread_local bool t_quiet = false;

// Reports a console value that conversion could not place. The member's own console address is
// worked out from its offset in the image; 0 means that it lies in no known data range.
void note_miss(LiftCodeMiss kind, const uint8_t* source, uint32_t value) {
    if (g_observer == nullptr || t_quiet) {
        return;
    }
    uint32_t where = 0;
    // The thread's convert state is unset outside lift_image and unnamed_new, so a conversion
    // called directly reports address 0.
    if (t_convert_bytes != nullptr && t_convert_image >= 0 && source >= t_convert_bytes) {
        const uint64_t offset = uint64_t(source - t_convert_bytes);
        if (const DataRangeRow* r = link_find_range_by_offset(uint32_t(t_convert_image), uint32_t(offset))) {
            where = r->start + uint32_t(offset - r->image_offset);
        }
    }
    g_observer(kind, where, value, g_observer_context);
}

bool is_pointer_opcode(uint8_t op) {
    switch (op) {
        case 0x01: case 0xDA: case 0xDB: case 0xDC: case 0xDE: case 0xE1: case 0xFD: case 0xFE: case 0xFF:
            return true;
        default:
            return false;
    }
}

// For an opcode outside the pointer list, the second word is a plain number. The member conversion
// may have lifted it as an address, so it is written again here, zero-extended to the 8 bytes at
// host offset 8.
void apply_command_rule(const uint8_t* source, uint8_t* destination) {
    if (!is_pointer_opcode(source[0])) {
        const uint64_t w1 = be32(source + 4);
        std::memcpy(destination + 8, &w1, 8);
    }
}

void convert_type(int32_t type, const uint8_t* source, uint8_t* destination) {
    const LinkTables& t = link_tables();
    const DataTypeRow& T = t.types[type];
    const DataMemberRow* members = t.members + T.first_member;
    if (type != link_command_type()) {
        for (uint32_t i = 0; i < T.member_count; ++i) {
            lift_convert_member(members[i], source, destination);
        }
        return;
    }
    // The old value is restored, not simply cleared, because lifting a command's pointer can
    // convert further commands inside this one.
    const bool was_quiet = t_quiet;
    t_quiet = true;
    for (uint32_t i = 0; i < T.member_count; ++i) {
        lift_convert_member(members[i], source, destination);
    }
    t_quiet = was_quiet;
    // Must follow the member loop, which writes the same 8 bytes.
    apply_command_rule(source, destination);
    if (g_observer != nullptr) {
        const uint32_t w1 = be32(source + 4);
        // The loop above was silent, so a pointer opcode's second word is checked here, once
        // t_quiet is back: it is reported when no function, block or range holds it.
        if (is_pointer_opcode(source[0]) && w1 >= 0x80000000u && lift_find_function(w1) == nullptr &&
            link_find_block(w1) == nullptr && link_find_range(w1) == nullptr) {
            note_miss(LiftCodeMiss::ValueNoData, source + 4, w1);
        }
    }
}

// Counting in a destructor keeps the depth right on each of lift_address's many returns.
struct DepthGuard {
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
};
struct TypeDepthGuard {
    TypeDepthGuard() { ++t_type_depth; }
    ~TypeDepthGuard() { --t_type_depth; }
};

// The console address itself, zero-extended. It stays below 4 GiB, which is how
// fragment_resolve_code tells it from a host pointer.
void* as_pointer(uint32_t value) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

// Makes the converted copy for an address that no named block serves. The caller holds
// g_unnamed_lock and passes the range that holds a. Returns null when memory runs out, and
// lift_address then leaves the address as it is.
UnnamedBlock* unnamed_new(uint32_t a, int32_t t, const DataRangeRow& r) {
    const LinkTables& tables = link_tables();
    uint32_t end = 0;
    uint32_t next = 0;
    const uint64_t range_end = uint64_t(r.start) + r.length;
    // The block runs to the next symbol, or for 4 bytes when there is none, and is cut at the
    // range's end.
    const uint64_t symbol_end = link_next_symbol(a, &next) ? uint64_t(next) : uint64_t(a) + 4;
    end = static_cast<uint32_t>(symbol_end < range_end ? symbol_end : range_end);
    const uint32_t length = end - a;
    UnnamedBlock block{};
    block.address = a;
    block.console_length = length;
    block.image = static_cast<int32_t>(r.image);
    block.image_offset = r.image_offset + (a - r.start);
    if (t >= 0 && tables.types[t].console_size != 0) {
        const DataTypeRow& T = tables.types[t];
        block.type = t;
        // A stretch of 40 bytes read as a 12-byte type gives 3 elements. One shorter than an
        // element still gets a whole one, so that the caller can read the record it asked for.
        block.count = length >= T.console_size ? length / T.console_size : 1;
        block.host_length = block.count * T.host_size;
    } else {
        block.type = -1;
        block.count = block.host_length = length;
    }
    // Zeroed, because conversion skips whatever the image has no bytes for. The 16 spare bytes
    // also keep the allocation from being empty.
    block.copy = static_cast<uint8_t*>(std::calloc(uint64_t(block.host_length) + 16, 1));
    if (block.copy == nullptr) {
        return nullptr;
    }
    if (g_trace.Get()) {
        std::fprintf(stderr, "[lift] unnamed 0x%08X..0x%08X as type %d x%u\n", a, end, block.type, block.count);
    }
    // The block joins the list before it is converted, so that data pointing back at it finds it
    // instead of making another.
    UnnamedBlock* joined = unnamed_append(block);
    if (joined == nullptr) {
        std::free(block.copy);
        return nullptr;
    }
    uint64_t size = 0;
    const uint8_t* bytes = lift_get_image_data(block.image, &size);
    const uint64_t usable = lift_usable_length(block.image, bytes, size);
    // This can run in the middle of another block's conversion, perhaps from another image, so
    // that block's state is put back afterwards.
    const int32_t saved_image = t_convert_image;
    const uint8_t* saved_bytes = t_convert_bytes;
    t_convert_image = block.image;
    t_convert_bytes = bytes;
    lift_convert_elements(bytes, usable, block.image_offset, block.console_length, block.copy, block.type,
                          block.count);
    t_convert_image = saved_image;
    t_convert_bytes = saved_bytes;
    return joined;
}

// Maps a console address inside the block to its place in the copy. In a typed block, an offset
// with no host counterpart, such as padding, gives the copy's start.
uint8_t* unnamed_map(const UnnamedBlock& u, uint32_t a) {
    if (u.type >= 0) {
        const int64_t o = lift_map_offset(u.type, a - u.address);
        return u.copy + (o < 0 ? 0 : o);
    }
    return u.copy + (a - u.address);
}

}  // namespace

// ---- Type facts ----

bool lift_type_is_plain(int32_t type) {
    if (!valid_type(type)) {
        return false;
    }
    ensure_facts();
    return g_plain[type] != 0;
}

bool lift_type_has_pointers(int32_t type) {
    if (!valid_type(type)) {
        return false;
    }
    ensure_facts();
    return g_pointers[type] != 0;
}

int64_t lift_map_offset(int32_t type, uint64_t offset) {
    // Gives the host offset for a console offset into an array of the type, or -1 when the byte
    // belongs to no member.
    if (!valid_type(type) || t_type_depth > kMaxNesting) {
        return -1;
    }
    const LinkTables& t = link_tables();
    const DataTypeRow& T = t.types[type];
    int64_t base = 0;
    uint64_t o = offset;
    // Whole elements are skipped first: with 12 console and 24 host bytes per element, offset 30
    // gives base 48 and leaves 6 to find among the members.
    if (T.console_size != 0 && o >= T.console_size) {
        base = int64_t(o / T.console_size) * T.host_size;
        o %= T.console_size;
    }
    for (uint32_t i = 0; i < T.member_count; ++i) {
        const DataMemberRow& m = t.members[T.first_member + i];
        const uint64_t coff = uint64_t(m.console_offset);
        if (o < coff) {
            continue;
        }
        const uint64_t rel = o - coff;
        if (static_cast<MemberKind>(m.kind) == MemberKind::Nested) {
            if (m.console_stride <= 0 || rel >= uint64_t(m.count) * uint64_t(m.console_stride)) {
                continue;
            }
            TypeDepthGuard guard;
            // The remainder within one nested element is mapped by the same function; the elements
            // before it are added below at the host stride.
            const int64_t inner = lift_map_offset(m.type, rel % uint64_t(m.console_stride));
            if (inner < 0) {
                return -1;
            }
            return base + m.host_offset + int64_t(rel / uint64_t(m.console_stride)) * m.host_stride + inner;
        }
        const uint64_t span = uint64_t(m.width) + uint64_t(m.count - 1) * uint64_t(m.console_stride);
        if (rel >= span) {
            continue;
        }
        const uint64_t q = m.console_stride > 0 ? rel / uint64_t(m.console_stride) : 0;
        const uint64_t r = m.console_stride > 0 ? rel % uint64_t(m.console_stride) : rel;
        // The byte falls in the gap between two strided elements.
        if (r >= uint64_t(m.width)) {
            return -1;
        }
        int64_t result = base + m.host_offset + int64_t(q) * m.host_stride;
        const auto kind = static_cast<MemberKind>(m.kind);
        // A byte inside a swapped unit lies at its mirrored place; a pointer to the unit's first
        // byte is a pointer to the unit itself (&table[i]) and keeps the unit's start.
        if ((kind == MemberKind::Scalar || kind == MemberKind::BitField) && r != 0) {
            // With width 4, console byte 1 lies at host byte 2 and console byte 3 at host byte 0.
            result += int64_t(m.width - 1) - int64_t(r);
        }
        return result;
    }
    // After the reduction above o is below any non-zero console size, so the base is returned just
    // for a type of console size 0.
    return o < T.console_size ? -1 : base;
}

// ---- Conversion ----

void lift_convert_member(const DataMemberRow& m, const uint8_t* source, uint8_t* destination) {
    // Both strides are applied from the member's own offsets, since pointers grow from 4 to 8
    // bytes and move what follows them.
    for (int32_t k = 0; k < m.count; ++k) {
        const uint8_t* s = source + m.console_offset + int64_t(k) * m.console_stride;
        uint8_t* d = destination + m.host_offset + int64_t(k) * m.host_stride;
        switch (static_cast<MemberKind>(m.kind)) {
            case MemberKind::Scalar:
                switch (m.width) {
                    case 1:
                        *d = *s;
                        break;
                    case 2: {
                        uint16_t v;
                        // Copied through a local because console data need not be aligned for the
                        // host.
                        std::memcpy(&v, s, 2);
                        v = swap16(v);
                        std::memcpy(d, &v, 2);
                        break;
                    }
                    case 4: {
                        uint32_t v;
                        std::memcpy(&v, s, 4);
                        v = swap32(v);
                        std::memcpy(d, &v, 4);
                        break;
                    }
                    case 8: {
                        uint64_t v;
                        std::memcpy(&v, s, 8);
                        v = swap64(v);
                        std::memcpy(d, &v, 8);
                        break;
                    }
                    default:
                        // Any other width is reversed byte by byte, which is the same swap without
                        // a matching integer type.
                        for (int32_t b = 0; b < m.width; ++b) {
                            d[b] = s[m.width - 1 - b];
                        }
                        break;
                }
                break;
            case MemberKind::TypedPointer: {
                // May make new blocks and convert them before it returns; kMaxNesting in
                // lift_address ends a chain that goes too deep. The host field is 8 bytes wide.
                void* p = lift_address(be32(s), m.type);
                std::memcpy(d, &p, 8);
                break;
            }
            case MemberKind::CodePointer: {
                const uint32_t v = be32(s);
                uint64_t result = 0;
                // A null code pointer stays null and is not reported as a miss.
                if (v != 0) {
                    if (LinkFunction f = lift_find_function(v)) {
                        result = reinterpret_cast<uint64_t>(f);
                    } else {
                        // With an observer set, a value that leads to a linked function through
                        // one stub is not a miss. The member still takes what lift_address makes
                        // of the value.
                        if (g_observer != nullptr && lift_find_code(v) == nullptr) {
                            // Tells the two misses apart: a jump stub whose target is not linked,
                            // or an address that holds no stub.
                            const uint8_t* stub = lift_get_image_bytes(v, 4);
                            note_miss(stub != nullptr && link_is_jump_stub(be32(stub)) ? LiftCodeMiss::StubTarget
                                                                                       : LiftCodeMiss::CodeMember,
                                      s, v);
                        }
                        result = reinterpret_cast<uint64_t>(lift_address(v, -1));
                    }
                }
                std::memcpy(d, &result, 8);
                break;
            }
            case MemberKind::PointerOrValue: {
                const uint32_t v = be32(s);
                // Numbers below 0x80000000 are kept, zero-extended. Higher ones become pointers
                // just where a function, block or range is known; otherwise the number stays and
                // is reported, since it may be a plain value that looks like an address.
                uint64_t result = v;
                if (v >= 0x80000000u) {
                    if (LinkFunction f = lift_find_function(v)) {
                        result = reinterpret_cast<uint64_t>(f);
                    } else if (link_find_block(v) != nullptr || link_find_range(v) != nullptr) {
                        const uint64_t p = reinterpret_cast<uint64_t>(lift_address(v, -1));
                        result = p != 0 ? p : v;
                    } else {
                        note_miss(LiftCodeMiss::ValueNoData, s, v);
                    }
                }
                std::memcpy(d, &result, 8);
                break;
            }
            case MemberKind::Nested:
                if (valid_type(m.type)) {
                    TypeDepthGuard guard;
                    // The guard has already counted this level, so types nested past the limit
                    // leave their host bytes untouched.
                    if (t_type_depth <= kMaxNesting) {
                        convert_type(m.type, s, d);
                    }
                }
                break;
            case MemberKind::BitField: {
                if (m.width < 1 || m.width > 8 || m.bit_width < 1 || m.bit_width > 64) {
                    break;
                }
                // v takes the console unit as a big-endian number, h the host unit as a
                // little-endian one. Reading the host bytes first keeps the fields that earlier
                // members put into the same unit.
                uint64_t v = 0, h = 0;
                for (int32_t b = 0; b < m.width; ++b) {
                    v = (v << 8) | s[b];
                    h |= uint64_t(d[b]) << (8 * b);
                }
                // A field of 64 bits is handled apart because shifting a 64-bit value by 64 is
                // undefined.
                const uint64_t mask = m.bit_width >= 64 ? ~uint64_t(0) : (uint64_t(1) << m.bit_width) - 1;
                // Console bit offsets count from the top bit: 5 bits at offset 3 of a 4-byte unit
                // give 32 - 5 - 3 = 24, so the field is bits 24 to 28.
                const int shift_down = 8 * m.width - m.bit_width - m.console_bit_offset;
                if (shift_down < 0 || m.host_bit_shift < 0 || m.host_bit_shift >= 64) {
                    break;
                }
                const uint64_t field = (v >> shift_down) & mask;
                h = (h & ~(mask << m.host_bit_shift)) | (field << m.host_bit_shift);
                for (int32_t b = 0; b < m.width; ++b) {
                    d[b] = uint8_t(h >> (8 * b));
                }
                break;
            }
            case MemberKind::Bytes:
                std::memcpy(d, s, size_t(m.width));
                break;
            default:
                break;
        }
    }
}

void lift_convert_elements(const uint8_t* bytes, uint64_t usable, uint64_t offset, uint64_t console_length,
                           uint8_t* destination, int32_t type, uint32_t count) {
    // Without bytes, or with a start past the usable ones, the destination is left alone; callers
    // in this file zero it beforehand.
    if (bytes == nullptr || offset >= usable) {
        return;
    }
    const uint64_t available = usable - offset;
    const uint8_t* source = bytes + offset;
    if (type < 0 || !valid_type(type)) {
        // Untyped data is copied in console byte order, cut at the end of the usable bytes.
        std::memcpy(destination, source, size_t(console_length < available ? console_length : available));
        return;
    }
    const DataTypeRow& T = link_tables().types[type];
    if (T.console_size == 0) {
        return;
    }
    // Whole elements only, and never past the image's usable bytes.
    const uint64_t fit = available / T.console_size;
    // With 30 bytes left and 12-byte elements, 2 are converted; the rest of the destination keeps
    // the zeros it was given.
    if (count > fit) {
        count = static_cast<uint32_t>(fit);
    }
    for (uint32_t i = 0; i < count; ++i) {
        convert_type(type, source + uint64_t(i) * T.console_size, destination + uint64_t(i) * T.host_size);
    }
}

// ---- lift_address ----

void* lift_address(uint32_t a, int32_t t) {
    // The lookups below run in a fixed order: global, named block, linked function, existing
    // unnamed block, new unnamed block. The first that fits wins, and an address that fits nowhere
    // comes back unchanged.
    if (a == 0) {
        return nullptr;
    }
    // Values outside 0x80000000 to 0x9FFFFFFF are not lifted, nor is anything once the nesting
    // limit is reached.
    if (a < 0x80000000u || a > 0x9FFFFFFFu || t_depth >= kMaxNesting) {
        return as_pointer(a);
    }
    DepthGuard guard;
    const LinkTables& tables = link_tables();
    if (!valid_type(t)) {
        t = -1;
    }
    if (void* global = link_find_global(a)) {
        return global;
    }
    if (const DataBlockRow* B = link_find_block(a)) {
        const uint32_t s = B->address;
        const uint64_t e = uint64_t(s) + B->console_size;
        bool go_on = false;
        const int32_t btype = static_cast<int32_t>(B->type);
        // An address one past a block is ambiguous: for 0x40 bytes at 0x80100000, 0x80100040 is
        // either the block's end or the start of other data. A data range there decides for the
        // data; without one it stays this block's end. An empty block is excluded because its end
        // is its start.
        if (a == e && a != s) {
            if (link_find_range(a) != nullptr) {
                if (g_audit.Get()) {
                    std::fprintf(stderr,
                                 "[lift] audit: pointer 0x%08X after the symbol at 0x%08X: the data there, not its end\n",
                                 a, s);
                }
                go_on = true;
            }
        } else if (t >= 0 && a < e && B->no_initial_bytes == 0 && valid_type(btype)) {
            const uint32_t size = tables.types[btype].console_size;
            if (t == btype) {
                // With 16-byte elements, a pointer at offset 24 falls into the middle of the
                // second. Host elements read from there would straddle two records, so the address
                // gets a copy that starts at its own first byte.
                if (size != 0 && (a - s) % size != 0 && link_find_range(a) != nullptr) {
                    if (g_trace.Get() || g_audit.Get()) {
                        std::fprintf(stderr,
                                     "[lift] pointer 0x%08X into the symbol at 0x%08X (type %d x%u) between two "
                                     "elements: lifted on its own\n",
                                     a, s, t, B->count);
                    }
                    ++g_own_copies;
                    go_on = true;
                }
            } else {
                const bool in_range = link_find_range(a) != nullptr;
                if (g_audit.Get() && lift_type_is_plain(t) && !lift_type_is_plain(btype) && in_range) {
                    std::fprintf(stderr, "[lift] audit: byte pointer 0x%08X into the converted data of the symbol at "
                                 "0x%08X (type %d)\n", a, s, btype);
                }
                // The block's storage holds 4-byte values where the reader expects 8-byte
                // pointers. A copy converted as the reader's type gives it real ones.
                if (!lift_type_has_pointers(btype) && lift_type_has_pointers(t) && in_range) {
                    if (g_trace.Get() || g_audit.Get()) {
                        std::fprintf(stderr,
                                     "[lift] pointer 0x%08X into the pointer-free data of the symbol at 0x%08X (type "
                                     "%d x%u), read as type %d: lifted on its own\n",
                                     a, s, btype, B->count, t);
                    }
                    ++g_own_copies;
                    go_on = true;
                }
            }
        }
        if (!go_on) {
            auto* storage = static_cast<uint8_t*>(B->storage);
            if (a == s || !valid_type(btype)) {
                return storage;
            }
            if (a == e) {
                // The end is counted in host elements, so that a loop running up to this pointer
                // stops in the right place even when the sizes differ.
                return storage + uint64_t(B->count) * tables.types[btype].host_size;
            }
            // An offset that no member covers gives the start of the storage.
            const int64_t o = lift_map_offset(btype, a - s);
            return storage + (o < 0 ? 0 : o);
        }
    }
    // Asked after the named blocks, so an address held by both a block and the function table is
    // normally served as data.
    if (LinkFunction f = lift_find_function(a)) {
        return reinterpret_cast<void*>(f);
    }
    std::lock_guard<std::recursive_mutex> unnamed(g_unnamed_lock);
    const auto page = g_unnamed_pages.find(a >> 12);
    const size_t candidates = page != g_unnamed_pages.end() ? page->second.size() : 0;
    for (size_t k = 0; k < candidates; ++k) {
        // The page list holds blocks that merely touch the page, so the exact bounds are still
        // checked.
        const UnnamedBlock& u = *unnamed_at(page->second[k]);
        if (a < u.address || a - u.address >= u.console_length) {
            continue;
        }
        // A caller without a type takes the first block that holds the address, however it was
        // converted.
        if (t < 0) {
            return unnamed_map(u, a);
        }
        if (t == u.type) {
            // A typed caller shares the block just at an element's start; in between, it needs a
            // copy of its own, as with named blocks.
            const uint32_t size = tables.types[t].console_size;
            if (size == 0 || (a - u.address) % size == 0) {
                return unnamed_map(u, a);
            }
        } else if ((u.type < 0 || lift_type_is_plain(u.type)) && lift_type_is_plain(t)) {
            // Both sides read unswapped bytes here, so the copy serves either type.
            return unnamed_map(u, a);
        }
        if (g_audit.Get()) {
            std::fprintf(stderr, "[lift] pointer 0x%08X into the unnamed block at 0x%08X (type %d), read as type %d: "
                         "lifted on its own\n", a, u.address, u.type, t);
        }
    }
    if (const DataRangeRow* r = link_find_range(a)) {
        if (UnnamedBlock* u = unnamed_new(a, t, *r)) {
            // A new block begins exactly at the address asked for, so its first byte is the
            // answer.
            return u->copy;
        }
        return as_pointer(a);
    }
    // The first 20 such pointers are reported even without the trace switch; after that the trace
    // is needed.
    if (g_trace.Get() || g_not_in_data_reports < 20) {
        std::fprintf(stderr, "[lift] pointer 0x%08X is not in any image's data; left as is\n", a);
    }
    ++g_not_in_data_reports;
    return as_pointer(a);
}

void* lift_pointer(uint32_t address) {
    return lift_address(address, -1);
}

void* lift_pointer_as(uint32_t address, int32_t type) {
    return lift_address(address, type);
}

// ---- lift_image and the audit ----

namespace {

// Tells the renderer hook which named blocks are dense arrays of 2- or 4-byte numbers, with their
// size in bytes and the unit width. Conversion has swapped these units, so their bytes no longer
// lie in console order.
void register_word_arrays() {
    const LinkTables& t = link_tables();
    const auto hook = address_hooks().gfx_register_word_array;
    uint32_t registered = 0;
    for (uint32_t i = 0; i < t.block_count; ++i) {
        const DataBlockRow& b = t.blocks[i];
        if (b.no_initial_bytes != 0 || b.storage == nullptr || b.type >= t.type_count) {
            continue;
        }
        const DataTypeRow& T = t.types[b.type];
        // One member and equal sizes; together with the stride check below this leaves out records
        // and arrays with gaps.
        if (T.member_count != 1 || T.console_size != T.host_size) {
            continue;
        }
        const DataMemberRow& m = t.members[T.first_member];
        if (static_cast<MemberKind>(m.kind) != MemberKind::Scalar || (m.width != 2 && m.width != 4) ||
            m.console_stride != m.width) {
            continue;
        }
        if (hook != nullptr) {
            hook(b.storage, size_t(T.console_size) * b.count, uint32_t(m.width));
        }
        ++registered;
    }
    if (g_trace.Get()) {
        std::fprintf(stderr, "[lift] %u word arrays registered with the renderer\n", registered);
    }
}

}  // namespace

void lift_image(int32_t n) {
    const LinkTables& t = link_tables();
    uint64_t length = 0;
    const uint8_t* bytes = lift_get_image_data(n, &length);
    // Done before any block is converted, on the first lift of any image, and covers the blocks of
    // all images at once.
    if (!g_word_arrays_done) {
        g_word_arrays_done = true;
        if (!g_no_word_arrays.Get()) {
            register_word_arrays();
        }
    }
    const uint64_t usable = lift_usable_length(n, bytes, length);
    // Saved and restored as in unnamed_new, since the conversion state belongs to whichever block
    // is being converted on this thread.
    const int32_t saved_image = t_convert_image;
    const uint8_t* saved_bytes = t_convert_bytes;
    t_convert_image = n;
    t_convert_bytes = bytes;
    uint32_t visited = 0;
    for (uint32_t i = 0; i < t.block_count; ++i) {
        const DataBlockRow& b = t.blocks[i];
        if (int32_t(b.image) != n || b.storage == nullptr || b.type >= t.type_count) {
            continue;
        }
        ++visited;
        // Storage is cleared on each lift, so what the game wrote there since the last one is
        // lost, as when the console loads the image again. Blocks without initial bytes are left
        // at zero.
        std::memset(b.storage, 0, size_t(b.count) * t.types[b.type].host_size);
        if (b.no_initial_bytes == 0) {
            lift_convert_elements(bytes, usable, b.image_offset, b.console_size, static_cast<uint8_t*>(b.storage),
                                  int32_t(b.type), b.count);
        }
    }
    if (bytes != nullptr) {
        // Blocks made while converting join the list; they are converted as they are made.
        const uint32_t unnamed = g_unnamed_count.load(std::memory_order_acquire);
        for (uint32_t i = 0; i < unnamed; ++i) {
            UnnamedBlock& u = *unnamed_at(i);
            if (u.image != n) {
                continue;
            }
            // The copy is refilled in place and never moved, because lifted records and game code
            // may hold pointers into it.
            std::memset(u.copy, 0, u.host_length);
            lift_convert_elements(bytes, usable, u.image_offset, u.console_length, u.copy, u.type, u.count);
        }
    }
    t_convert_image = saved_image;
    t_convert_bytes = saved_bytes;
    if (g_trace.Get()) {
        const char* name = link_image_name(n);
        std::fprintf(stderr, "[lift] image %d (%s): %u symbols\n", n, name != nullptr ? name : "?", visited);
    }
}

// With PORT_LIFT_AUDIT set, lifts each image in table order so that the checks in lift_address
// print what they find, then ends the process. Without it this returns at once.
void lift_audit() {
    if (!g_audit.Get()) {
        return;
    }
    const LinkTables& t = link_tables();
    for (uint32_t i = 0; i < t.image_count; ++i) {
        lift_image(int32_t(i));
    }
    std::fprintf(stderr, "[lift] audit: %u images, %u pointers into pointer-free symbol tails, %u unnamed blocks\n",
                 t.image_count, g_own_copies.load(), lift_unnamed_count());
    // _Exit flushes no streams and runs no destructors, so the output is pushed out by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

// ---- Host-pointer queries ----

namespace {

// A quick test before the list is scanned. While there are no copies the span is empty (low at the
// maximum, high at 0), and any pointer counts as outside.
bool outside_copies(const void* pointer) {
    const auto p = reinterpret_cast<uintptr_t>(pointer);
    return p < g_copies_low.load(std::memory_order_relaxed) || p >= g_copies_high.load(std::memory_order_relaxed);
}

const UnnamedBlock* unnamed_holding(const void* pointer) {
    const auto* p = static_cast<const uint8_t*>(pointer);
    // Loaded before the span is tested: the acquire pairs with the release in unnamed_append, so
    // the span covers the records counted here.
    const uint32_t unnamed = g_unnamed_count.load(std::memory_order_acquire);
    if (outside_copies(pointer)) {
        return nullptr;
    }
    for (uint32_t i = 0; i < unnamed; ++i) {
        const UnnamedBlock& u = *unnamed_at(i);
        if (p >= u.copy && p < u.copy + u.host_length) {
            return &u;
        }
    }
    return nullptr;
}

const DataBlockRow* block_holding(const void* pointer) {
    // A negative index means that no named block's storage holds the pointer.
    const int32_t i = link_block_of_storage(pointer);
    return i < 0 ? nullptr : &link_tables().blocks[i];
}

}  // namespace

bool lift_is_lifted(const void* pointer) {
    return unnamed_holding(pointer) != nullptr || block_holding(pointer) != nullptr;
}

// Counts the host bytes from the pointer to the end of the copy or storage that holds it, so
// callers can bound a read. 0 means that the pointer is not lifted data.
uint64_t lift_bytes_from(const void* pointer) {
    const auto* p = static_cast<const uint8_t*>(pointer);
    if (const UnnamedBlock* u = unnamed_holding(pointer)) {
        return uint64_t(u->copy + u->host_length - p);
    }
    if (const DataBlockRow* b = block_holding(pointer)) {
        const uint64_t host_size = uint64_t(b->count) * link_tables().types[b->type].host_size;
        return uint64_t(static_cast<const uint8_t*>(b->storage) + host_size - p);
    }
    return 0;
}

// True when the bytes still have the order they had in the image: untyped copies and plain types.
// False also covers pointers that are not lifted at all.
bool lift_is_raw_data(const void* pointer) {
    if (const UnnamedBlock* u = unnamed_holding(pointer)) {
        return u->type < 0 || lift_type_is_plain(u->type);
    }
    if (const DataBlockRow* b = block_holding(pointer)) {
        return lift_type_is_plain(int32_t(b->type));
    }
    return false;
}

// 0 means not lifted, and a width above 1 a named block that is one array of swapped units. 1 is
// the answer for all other lifted data, records with mixed members included, so it does not
// promise console byte order; lift_is_raw_data tells that.
uint32_t lift_get_swap_width(const void* pointer) {
    if (unnamed_holding(pointer) != nullptr) {
        return 1;
    }
    if (const DataBlockRow* b = block_holding(pointer)) {
        const LinkTables& t = link_tables();
        const DataTypeRow& T = t.types[b->type];
        if (!lift_type_is_plain(int32_t(b->type)) && T.member_count == 1 && T.console_size == T.host_size) {
            const DataMemberRow& m = t.members[T.first_member];
            if (static_cast<MemberKind>(m.kind) == MemberKind::Scalar) {
                return uint32_t(m.width);
            }
        }
        return 1;
    }
    return 0;
}

// The reverse of lift_address. Unnamed copies are searched first, then named blocks; what neither
// holds is looked up as a host function.
uint32_t lift_to_n64_address(const void* pointer) {
    const auto* p = static_cast<const uint8_t*>(pointer);
    const uint32_t unnamed = outside_copies(pointer) ? 0 : g_unnamed_count.load(std::memory_order_acquire);
    for (uint32_t i = 0; i < unnamed; ++i) {
        const UnnamedBlock& u = *unnamed_at(i);
        if (p < u.copy || p >= u.copy + u.host_length) {
            continue;
        }
        if (u.type < 0 || lift_type_is_plain(u.type)) {
            // Raw bytes map one to one, so the exact byte address can be given back.
            return u.address + uint32_t(p - u.copy);
        }
        // A converted record: the console address of the element that holds it.
        const DataTypeRow& T = link_tables().types[u.type];
        // With 12 console and 24 host bytes per element, host offset 60 lies in element 2 and
        // gives console offset 24.
        return u.address + uint32_t(uint64_t(p - u.copy) / T.host_size * T.console_size);
    }
    if (const DataBlockRow* b = block_holding(pointer)) {
        const DataTypeRow& T = link_tables().types[b->type];
        // Named blocks are rounded down to their element as well, so a pointer to a member gives
        // the console address of its record.
        const uint64_t element = uint64_t(p - static_cast<const uint8_t*>(b->storage)) / T.host_size;
        return b->address + uint32_t(element * T.console_size);
    }
    return link_function_address(reinterpret_cast<LinkFunction>(const_cast<void*>(pointer)));
}

uint32_t lift_unnamed_count() {
    return g_unnamed_count.load(std::memory_order_acquire);
}

// The returned record never moves, so the pointer stays usable while more blocks are added.
const UnnamedBlock* lift_unnamed_block(uint32_t index) {
    return index < lift_unnamed_count() ? unnamed_at(index) : nullptr;
}

uint32_t lift_own_copy_count() {
    return g_own_copies;
}

void lift_set_miss_observer(LiftMissObserver observer, void* context) {
    // Two plain stores without a lock, so the observer belongs in place before other threads lift.
    // Null turns the reports off.
    g_observer = observer;
    g_observer_context = context;
}

// Empties the list by setting its count to 0; the chunks stay allocated and are filled again from
// the start. Pointers to earlier copies are no longer recognised by the queries. The observer and
// the cached switches keep their values.
void lift_reset_for_tests() {
    std::lock_guard<std::recursive_mutex> unnamed(g_unnamed_lock);
    g_unnamed_count.store(0);
    g_unnamed_pages.clear();
    g_copies_low.store(UINTPTR_MAX);
    g_copies_high.store(0);
    g_own_copies = 0;
    g_not_in_data_reports = 0;
    g_word_arrays_done = false;
    // Forces ensure_facts to compute again, even if the next table set lies at the same address.
    g_facts_for.store(nullptr);
    g_facts_count.store(0);
    lift_image_cache_reset();
}
