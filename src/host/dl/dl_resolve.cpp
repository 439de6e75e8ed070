// Resolution of the pointers the game puts into display lists, and the translation of raw lists.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/dl/dl_internal.h"
#include "host/runtime/rt_env.h"

using namespace dl_detail;

namespace {

// Each callback in here may be null and is tested before it is called; an unset one reads as "not
// found", so with no services a 32-bit value stays unresolved and no pointer counts as raw or
// lifted.
DlAddressServices g_services{};
DlRuntimeHooks g_hooks{};
// Not recursive, so code that already holds it must not call an entry point that locks.
// dl_translate, dl_is_raw, dl_swap_vertices, dl_swap_matrix and dl_pretranslate_static take no
// lock themselves; the resolvers here call them with it held.
std::mutex g_lock;

// Both caches are keyed by the raw address alone and hold pointers into the arena. A hit does not
// compare the bytes, so after raw memory changes the old result is returned until
// drop_caches_locked runs.
std::unordered_map<const uint8_t*, Gfx*> g_list_cache;
std::unordered_map<const uint8_t*, void*> g_descriptor_cache;

// The translation's own segment bases. Written under the lock; read by the address resolver,
// which may also run outside it, hence atomic.
std::atomic<uint64_t> g_xlat_segments[16];

// Raw lists whose translation is running (the nesting), innermost last.
std::vector<const uint8_t*> g_in_progress;

// A host-order copy of raw vertices or of one matrix, on the heap and owned by g_static_copies.
// For vertices, count is how many the copy holds; for a matrix it is 1.
struct StaticCopy {
    uint8_t* copy;
    uint32_t count;
};
std::unordered_map<uintptr_t, StaticCopy> g_static_copies;
// The addresses of the copies themselves. Once a command is patched its w1 is one of these, and
// this set keeps a later walk from copying the data again.
std::unordered_set<uintptr_t> g_static_copy_set;
// Commands in static lists that call a raw list, with the raw target. The command's w1 is
// overwritten with an arena pointer, which does not outlast a cache drop, so the target is kept
// here to translate again.
std::unordered_map<const Gfx*, const uint8_t*> g_static_raw_calls;
// The last target seen in a static call that was not raw. While w1 still equals it, the lifted and
// raw tests for that command are skipped.
std::unordered_map<const Gfx*, uintptr_t> g_static_host_calls;
// Lists in lifted data that run to the end of their copy without ending: the copies that end there
// (made once, for the program's life, as the lifted data is).
std::unordered_map<const Gfx*, Gfx*> g_static_ended;

// One span around every lifted range, gaps included. With no ranges lo and hi are both 0, and no
// pointer lies inside.
struct Bounds {
    bool computed = false;
    uintptr_t lo = 0, hi = 0;
} g_bounds;

// Gates the validation reports. The messages about refused nesting and about lists that run off
// their data are printed without it.
RtCachedSwitch<bool> g_validate([] { return rt_env_present("PORT_VALIDATE_DL"); });
RtCachedSwitch<bool> g_mtxlog([] { return rt_env_present("PORT_MTXLOG"); });

// Atomic because the null report is counted before the translation lock is taken. The plain
// counters below are changed by code that runs under the lock.
std::atomic<int> g_null_reports{0};
std::atomic<int> g_bad_reports{0};
int g_raw_segment_reports = 0;
int g_raw_slot_reports = 0;
int g_desc_reports = 0;
int g_xlat_reports = 0;
bool g_nesting_reported = false;

// Tells a 64-bit host pointer from a 32-bit game address by size alone, so host data passed
// through here has to lie at or above 4 GiB.
bool is_host(uint64_t v) {
    return v >= k4GiB;
}

// Undoes the sign extension a 32-bit address gets when it is widened through a signed type:
// 0xFFFFFFFF80123456 becomes 0x80123456. Without this it would pass is_host and be used as a
// pointer.
uint64_t sign_fold(uint64_t v) {
    return (v >> 32) == 0xFFFFFFFFu ? (v & 0xFFFFFFFFu) : v;
}

// The address resolver; null and false when unset or unresolved.
uint8_t* resolve32(uint64_t value, bool* ok) {
    *ok = false;
    if (g_services.resolve_address == nullptr) {
        return nullptr;
    }
    // The resolver runs while the translation lock is held, so it must not call back into a
    // function here that takes the lock.
    void* p = g_services.resolve_address(static_cast<uint32_t>(value), ok);
    if (!*ok) {
        return nullptr;
    }
    return static_cast<uint8_t*>(p);
}

const Bounds& lifted_bounds() {
    if (!g_bounds.computed) {
        // Set before the ranges are read, so an empty answer is remembered too. dl_set_services
        // clears it, since other services may report other ranges.
        g_bounds.computed = true;
        size_t n = 0;
        const LinkStorageRange* r =
            g_services.block_storage_ranges != nullptr ? g_services.block_storage_ranges(&n) : nullptr;
        for (size_t i = 0; r != nullptr && i < n; ++i) {
            if (r[i].end <= r[i].begin) {
                continue;
            }
            // hi == 0 means no range has been taken yet, so the first one sets lo. Ranges
            // 0x5000-0x6000 and 0x1000-0x2000 give lo 0x1000 and hi 0x6000.
            if (g_bounds.hi == 0 || r[i].begin < g_bounds.lo) {
                g_bounds.lo = r[i].begin;
            }
            g_bounds.hi = std::max(g_bounds.hi, uintptr_t(r[i].end));
        }
    }
    return g_bounds;
}

// A cheap first test. An address in a gap between two ranges passes as well, so callers go on to
// ask lifted().
bool in_lifted_bounds(uintptr_t p) {
    const Bounds& b = lifted_bounds();
    return p >= b.lo && p < b.hi;
}

bool lifted(const void* p) {
    return g_services.lift_is_lifted != nullptr && g_services.lift_is_lifted(p);
}
bool raw_lifted(const void* p) {
    return g_services.lift_is_raw_data != nullptr && g_services.lift_is_raw_data(p);
}

void clear_xlat_segments() {
    for (auto& s : g_xlat_segments) {
        s.store(0, std::memory_order_relaxed);
    }
}

// The first 12 bytes of a vertex are six 16-bit fields and are swapped one by one; the last 4 are
// single bytes (colour or normal, and alpha) and keep their order.
void swap_vertex(uint8_t* out, const uint8_t* in) {
    for (int f = 0; f < 6; ++f) {
        const uint16_t v = be16(in + 2 * f);
        std::memcpy(out + 2 * f, &v, 2);
    }
    std::memcpy(out + 12, in + 12, 4);
}

// Swaps whole 32-bit words, so a matrix made this way has to be read as words: its two 16-bit
// halves change places in memory.
void swap_words(uint8_t* out, const uint8_t* in, size_t words) {
    for (size_t i = 0; i < words; ++i) {
        const uint32_t v = be32(in + 4 * i);
        std::memcpy(out + 4 * i, &v, 4);
    }
}

void print_bytes(char* line, size_t cap, size_t& len, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n && len < cap; ++i) {
        const int w = std::snprintf(line + len, cap - len, "%s%02x", (i % 4 == 0) ? " " : "", p[i]);
        if (w < 0) {
            break;
        }
        // snprintf returns the length it wanted, not what it wrote, so len is held to cap - 1.
        // Callers pass one less than their buffer size, which leaves room for the newline they
        // add.
        len = std::min(cap - 1, len + size_t(w));
    }
}

// The translation of a called raw list, or null when it must be taken as a zero address: the
// list is still being translated (a cycle), or the nesting is already at its limit.
Gfx* translate_nested(const uint8_t* target) {
    // Looked up before the nesting test, so a list that is already finished can be used at any
    // depth.
    auto hit = g_list_cache.find(target);
    if (hit != g_list_cache.end()) {
        return hit->second;
    }
    const bool cycle = std::find(g_in_progress.begin(), g_in_progress.end(), target) != g_in_progress.end();
    // The limit bounds the recursion between this function and dl_translate. In both refused cases
    // g_in_progress holds at least the calling list, so back() below is valid.
    if (cycle || g_in_progress.size() >= kDlMaxRawNesting) {
        if (!g_nesting_reported) {
            g_nesting_reported = true;
            std::fprintf(stderr, "[xlat] raw list %p called from raw %p %s: taken as a zero address\n",
                         static_cast<const void*>(target), static_cast<const void*>(g_in_progress.back()),
                         cycle ? "while it is still being translated" : "beyond 64 nested translations");
        }
        return nullptr;
    }
    return dl_translate(target);
}

// A viewport is eight 16-bit values, 16 bytes in all, each swapped on its own.
void* viewport_copy(const uint8_t* raw) {
    auto* out = static_cast<uint8_t*>(arena_request(16));
    for (int f = 0; f < 8; ++f) {
        const uint16_t v = be16(raw + 2 * f);
        std::memcpy(out + 2 * f, &v, 2);
    }
    return out;
}

}  // namespace

namespace dl_detail {

std::mutex& xlat_lock() {
    return g_lock;
}
const DlRuntimeHooks& hooks() {
    return g_hooks;
}
bool validate_enabled() {
    return g_validate.Get();
}

// The maps are emptied together with the arena because their values point into it; an entry left
// behind would hand out a pointer into a retired arena.
void drop_caches_locked() {
    if (!g_list_cache.empty()) {
        g_list_cache.clear();
    }
    if (!g_descriptor_cache.empty()) {
        g_descriptor_cache.clear();
    }
    arena_retire_current_locked();
}

size_t cached_list_count_locked() {
    return g_list_cache.size();
}

}  // namespace dl_detail

// All that was derived from the old services goes with them: the lifted span, the segment bases
// and the cached translations. The copies made for static lists are kept.
void dl_set_services(const DlAddressServices& services) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_services = services;
    g_bounds = {};
    clear_xlat_segments();
    drop_caches_locked();
}

const DlAddressServices& dl_services() {
    return g_services;
}

void dl_set_runtime_hooks(const DlRuntimeHooks& hooks) {
    g_hooks = hooks;
}

const DlRuntimeHooks& dl_runtime_hooks() {
    return g_hooks;
}

void dl_begin_frame_list(const void* display_list) {
    if (g_hooks.interp_begin_frame != nullptr) {
        g_hooks.interp_begin_frame(display_list);
    }
}

void dl_frame_published() {
    if (g_hooks.interp_frame_published != nullptr) {
        g_hooks.interp_frame_published();
    }
}

// Takes no lock, so an address resolver called from resolve32, with the lock already held, can use
// it without deadlock. Segments of 16 and up give 0, the same as an unset one.
uint64_t dl_xlat_segment_base(uint32_t segment) {
    return segment < 16 ? g_xlat_segments[segment].load(std::memory_order_relaxed) : 0;
}

namespace {

// The loaded fragment slot whose image holds the address, or null.
const FragmentSlot* slot_holding(uint64_t p, int* index) {
    if (g_services.fragment_slots == nullptr) {
        return nullptr;
    }
    const FragmentSlot* slots = g_services.fragment_slots();
    // The table is expected to have 240 entries; a base of 0 marks an empty slot. The end is
    // exclusive, so an address at base + size belongs to no image here.
    for (uint32_t s = 0; s < 240; ++s) {
        if (slots[s].base != 0 && slots[s].base <= p && p < slots[s].base + slots[s].size) {
            if (index != nullptr) {
                *index = int(s);
            }
            return &slots[s];
        }
    }
    return nullptr;
}

}  // namespace

// Raw means still in the console's big-endian layout. Four sources are asked in turn: the vblob,
// raw lifted data, the game's segments and the loaded fragments.
bool dl_is_raw(const void* pointer) {
    const auto p = reinterpret_cast<uintptr_t>(pointer);
    if (g_services.vblob_contains != nullptr && g_services.vblob_contains(pointer)) {
        return true;
    }
    if (raw_lifted(pointer)) {
        return true;
    }
    if (g_services.game_segments != nullptr) {
        const GameSegment* segs = g_services.game_segments();
        for (uint32_t s = 1; s < 16; ++s) {
            const uint64_t base = segs[s].base;
            // Skips segments that are unset or do not hold a host address, and those that start
            // above the pointer. Segment 0 is left out by the loop.
            if (base < k4GiB || base > p) {
                continue;
            }
            uint64_t size = segs[s].size;
            if (g_services.heap_block_size != nullptr) {
                const uint32_t block = g_services.heap_block_size(reinterpret_cast<const void*>(base));
                // A segment may be mapped larger than the heap block behind it. With a map size of
                // 0x10000 and a block of 0x2000, base + 0x3000 is not in this segment. A block
                // size of 0 leaves the map size as it is.
                if (block != 0 && block < size) {
                    size = block;
                }
            }
            if (p < base + size) {
                if (g_validate.Get() && g_raw_segment_reports < 6) {
                    ++g_raw_segment_reports;
                    std::fprintf(stderr, "[raw] %p in segment %d base=%p size=0x%zx (map size 0x%zx)\n", pointer,
                                 int(s), reinterpret_cast<void*>(base), size_t(size), size_t(segs[s].size));
                }
                return true;
            }
        }
    }
    int index = 0;
    if (const FragmentSlot* slot = slot_holding(p, &index)) {
        if (g_validate.Get() && g_raw_slot_reports < 6) {
            ++g_raw_slot_reports;
            std::fprintf(stderr, "[raw] %p in fragment slot %d base=%p size=0x%zx\n", pointer, index,
                         reinterpret_cast<void*>(slot->base), size_t(slot->size));
        }
        return true;
    }
    return false;
}

Gfx* dl_resolve_display_list(uint64_t value) {
    const uint64_t v = sign_fold(value);
    if (v == 0) {
        // The counter moves on only with validation enabled, because && stops before fetch_add;
        // three reports at most.
        if (g_validate.Get() && g_null_reports.fetch_add(1) < 3) {
            report_with_stack("@null-dl");
        }
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    uint8_t* p = reinterpret_cast<uint8_t*>(v);
    if (!is_host(v)) {
        bool ok = false;
        p = resolve32(v, &ok);
        if (!ok) {
            // An unresolved address goes back as its folded value, still below 4 GiB, so the
            // caller can see that it is no host pointer.
            return reinterpret_cast<Gfx*>(v);
        }
    }
    if (dl_is_raw(p)) {
        // A list from the game starts with no segment bases of its own. Lists called from it go
        // through dl_translate directly, and so still see the bases it sets.
        clear_xlat_segments();
        // Raw commands are big-endian, so byte 0 is the opcode. The report does not stop the
        // translation.
        if (g_validate.Get() && p[0] >= 0x09 && p[0] <= 0xD6 && g_bad_reports.fetch_add(1) < 3) {
            char head[96];
            std::snprintf(head, sizeof head, "@bad-dl raw=%p link=0x%lx", static_cast<void*>(p),
                          static_cast<unsigned long>(v & 0xFFFFFFFFu));
            report_with_stack(head);
        }
        return dl_translate(p);
    }
    const auto u = reinterpret_cast<uintptr_t>(p);
    // Lifted lists that are not raw are already in host order but may refer to raw data, so they
    // are patched in place rather than translated.
    if (in_lifted_bounds(u) && lifted(p) && !raw_lifted(p)) {
        return dl_pretranslate_static(reinterpret_cast<Gfx*>(p), 0);
    }
    return reinterpret_cast<Gfx*>(p);
}

// Needs the translation lock held, for the arena. Nothing is cached here: each call makes a new
// copy of count * 16 bytes.
void* dl_swap_vertices(const void* raw, uint32_t count) {
    auto* out = static_cast<uint8_t*>(arena_request(size_t(count) * 16));
    const auto* in = static_cast<const uint8_t*>(raw);
    for (uint32_t i = 0; i < count; ++i) {
        swap_vertex(out + 16 * i, in + 16 * i);
    }
    return out;
}

void* dl_swap_matrix(const void* raw) {
    auto* out = static_cast<uint8_t*>(arena_request(64));
    swap_words(out, static_cast<const uint8_t*>(raw), 16);
    if (g_mtxlog.Get()) {
        std::fprintf(stderr, "[mtxtr] raw=%p -> %p\n", raw, static_cast<void*>(out));
    }
    return out;
}

void* dl_resolve_vertices(uint64_t value, uint32_t count) {
    const uint64_t v = sign_fold(value);
    if (v == 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    uint8_t* p = reinterpret_cast<uint8_t*>(v);
    if (!is_host(v)) {
        bool ok = false;
        p = resolve32(v, &ok);
        if (!ok) {
            return reinterpret_cast<void*>(v);
        }
    }
    return dl_is_raw(p) ? dl_swap_vertices(p, count) : p;
}

// Kept out of line so that the return address is that of the caller. It serves as the identity
// under which the interpolation records the matrix.
__attribute__((noinline)) void* dl_resolve_matrix(uint64_t value) {
    const uint64_t identity = reinterpret_cast<uint64_t>(__builtin_return_address(0));
    const uint64_t v = sign_fold(value);
    if (v == 0) {
        return nullptr;
    }
    uint8_t* p = reinterpret_cast<uint8_t*>(v);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!is_host(v)) {
            bool ok = false;
            p = resolve32(v, &ok);
            if (!ok) {
                return reinterpret_cast<void*>(v);
            }
        }
        if (dl_is_raw(p)) {
            // A raw matrix returns here and is not recorded with the interpolation.
            return dl_swap_matrix(p);
        }
    }
    // Recorded with the translation lock released: the interpolation takes its own mutex.
    if (g_hooks.interp_record_matrix != nullptr) {
        g_hooks.interp_record_matrix(p, identity);
    }
    return p;
}

void* dl_resolve_array_element(uint64_t value, uint32_t n, uint32_t host_size) {
    if (value == 0) {
        return nullptr;
    }
    uint8_t* p = reinterpret_cast<uint8_t*>(value);
    bool raw;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!is_host(value)) {
            bool ok = false;
            p = resolve32(value, &ok);
            if (!ok) {
                return reinterpret_cast<void*>(value);
            }
        }
        // The answer is kept and the lock released at the end of this block, because
        // dl_translate_descriptor takes the same lock itself.
        raw = dl_is_raw(p);
    }
    if (raw) {
        // Raw elements are 12 bytes apart, since their address field is 4 bytes wide; host
        // elements are host_size apart. For n = 3 that is offset 36 in raw data, and 48 in host
        // data with a host_size of 16.
        return dl_translate_descriptor(reinterpret_cast<uint64_t>(p + size_t(n) * 12));
    }
    return p + size_t(n) * host_size;
}

void* dl_translate_descriptor(uint64_t value) {
    if (value == 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    uint8_t* p = reinterpret_cast<uint8_t*>(value);
    if (!is_host(value)) {
        bool ok = false;
        p = resolve32(value, &ok);
        if (!ok) {
            return reinterpret_cast<void*>(value);
        }
    }
    if (!dl_is_raw(p)) {
        return p;
    }
    auto hit = g_descriptor_cache.find(p);
    if (hit != g_descriptor_cache.end()) {
        return hit->second;
    }
    if (g_validate.Get() && g_desc_reports < 8) {
        ++g_desc_reports;
        char line[160];
        size_t len = size_t(std::snprintf(line, sizeof line, "[desc] link=%p raw=%p:", reinterpret_cast<void*>(value),
                                          static_cast<void*>(p)));
        print_bytes(line, sizeof line - 1, len, p, 24);
        line[len++] = '\n';
        std::fwrite(line, 1, len, stderr);
    }
    // The raw descriptor has two bytes, three 16-bit fields and a 32-bit address at offset 8, 12
    // bytes in all. The host one keeps the same offsets but widens the address to 64 bits, making
    // 16.
    auto* out = static_cast<uint8_t*>(arena_request(16));
    out[0] = p[0];
    out[1] = p[1];
    for (int f = 0; f < 3; ++f) {
        const uint16_t h = be16(p + 2 + 2 * f);
        std::memcpy(out + 2 + 2 * f, &h, 2);
    }
    // Widened without sign extension and not resolved: bytes 80 12 34 56 become
    // 0x0000000080123456, still a game address for a later resolver call.
    const uint64_t address = be32(p + 8);
    std::memcpy(out + 8, &address, 8);
    g_descriptor_cache[p] = out;
    return out;
}

void dl_invalidate_caches() {
    // Called before the lock is taken, so that the hook does not run inside the translation lock.
    if (g_hooks.interp_frame_published != nullptr) {
        g_hooks.interp_frame_published();
    }
    std::lock_guard<std::mutex> lock(g_lock);
    drop_caches_locked();
}

namespace {

// The loaded fragment image's bytes from a pointer into it to the image's end; 0 outside every
// slot.
uint64_t slot_bytes_from(const uint8_t* raw) {
    const auto p = reinterpret_cast<uint64_t>(raw);
    const FragmentSlot* slot = slot_holding(p, nullptr);
    return slot != nullptr ? slot->base + slot->size - p : 0;
}

}  // namespace

// Turns a big-endian list into a host-order one in the arena, following calls into other raw lists
// through translate_nested. Needs the translation lock held.
Gfx* dl_translate(const uint8_t* raw) {
    auto hit = g_list_cache.find(raw);
    if (hit != g_list_cache.end()) {
        return hit->second;
    }
    // Marks this list as running, so that a call back to it is seen as a cycle. It is not in the
    // cache until it is complete.
    g_in_progress.push_back(raw);
    // Collected outside the arena, since the length is not known yet and nested lists, vertices
    // and matrices take arena space in the meantime.
    std::vector<Gfx> out;
    out.reserve(64);
    bool ended = false;
    // A list in lifted data ends with the copy that holds it, and one in a loaded fragment with the
    // image: what lies past either is not the console's memory.
    uint64_t bounded_bytes = g_services.lift_bytes_from != nullptr ? g_services.lift_bytes_from(raw) : 0;
    if (bounded_bytes == 0) {
        bounded_bytes = slot_bytes_from(raw);
    }
    // A command is 8 bytes and a partial one is dropped: 20 bytes left give a limit of 2. Fewer
    // than 8 give 0, and the result is a lone end command.
    const uint32_t limit = bounded_bytes != 0 ? uint32_t(std::min<uint64_t>(kDlMaxRawCommands, bounded_bytes / 8))
                                              : kDlMaxRawCommands;
    for (uint32_t i = 0; i < limit; ++i) {
        const uint8_t* c = raw + 8 * size_t(i);
        const uint32_t w0 = be32(c);
        const uint32_t w1 = be32(c + 4);
        const uint32_t op = w0 >> 24;
        // Both words are in host order from here on. Where an address does not resolve, w1 keeps
        // its 32-bit value.
        Gfx h{w0, w1};
        bool end = false;
        bool ok = false;
        switch (op) {
            case Fast::G_VTX: {
                uint8_t* r = resolve32(w1, &ok);
                if (ok) {
                    // The vertex count is in bits 12 to 19: w0 = 0x01020040 gives 0x20, or 32
                    // vertices.
                    h.w1 = reinterpret_cast<uint64_t>(dl_is_raw(r) ? dl_swap_vertices(r, (w0 >> 12) & 0xFF) : r);
                }
                break;
            }
            case Fast::G_MTX: {
                uint8_t* r = resolve32(w1, &ok);
                if (ok) {
                    h.w1 = reinterpret_cast<uint64_t>(dl_is_raw(r) ? dl_swap_matrix(r) : r);
                }
                break;
            }
            case Fast::G_MOVEWORD:
                if (((w0 >> 16) & 0xFF) == Fast::G_MW_SEGMENT) {
                    // Resolved before the store below, so an address given relative to a segment
                    // uses the bases in force up to this command.
                    uint8_t* r = resolve32(w1, &ok);
                    const uint32_t offset = w0 & 0xFFFF;
                    if (offset <= 63) {
                        // The offset counts bytes in a table of 4-byte entries: 0x18 is segment 6.
                        // The bound of 63 keeps the index within 0 to 15.
                        const uint32_t segment = offset / 4;
                        if (ok) {
                            g_xlat_segments[segment].store(reinterpret_cast<uint64_t>(r), std::memory_order_relaxed);
                            h.w1 = reinterpret_cast<uint64_t>(r);
                        } else if (w1 == 0) {
                            // A zero that does not resolve clears the segment. Another unresolved
                            // value leaves the earlier base in place.
                            g_xlat_segments[segment].store(0, std::memory_order_relaxed);
                        }
                    }
                }
                break;
            case Fast::G_MOVEMEM: {
                uint8_t* r = resolve32(w1, &ok);
                if (ok) {
                    // Of the data this command can load, only a raw viewport is swapped; for the
                    // rest just the address is replaced.
                    h.w1 = reinterpret_cast<uint64_t>(((w0 & 0xFF) == Fast::G_MV_VIEWPORT && dl_is_raw(r))
                                                          ? viewport_copy(r)
                                                          : static_cast<void*>(r));
                }
                break;
            }
            case Fast::G_DL: {
                const bool branch = (w0 >> 16) & 1;
                bool zero = w1 == 0;
                if (!zero) {
                    uint8_t* r = resolve32(w1, &ok);
                    if (ok) {
                        if (dl_is_raw(r)) {
                            Gfx* t = translate_nested(r);
                            if (t == nullptr) {
                                zero = true;
                            } else {
                                h.w1 = reinterpret_cast<uint64_t>(t);
                            }
                        } else {
                            h.w1 = reinterpret_cast<uint64_t>(r);
                        }
                    }
                }
                if (zero) {
                    // A call to address zero becomes a no-op and the list goes on after it. A
                    // branch would not have come back, so it becomes the end of the list.
                    h = branch ? Gfx{0xDF000000u, 0} : Gfx{0, 0};
                }
                // Control does not return from a branch, so what follows it in memory is not read
                // as commands.
                end = branch;
                break;
            }
            case Fast::G_ENDDL:
                end = true;
                break;
            case 0xE1:  // G_RDPHALF_1: the target of a following G_BRANCH_Z
                // c[8] is the opcode byte of the next command; the test on i keeps that read
                // inside the limit. Without a 0x04 there, w1 is not taken as a list address.
                if (i + 1 < limit && c[8] == 0x04) {
                    uint8_t* r = resolve32(w1, &ok);
                    if (ok) {
                        if (dl_is_raw(r)) {
                            Gfx* t = translate_nested(r);
                            h.w1 = reinterpret_cast<uint64_t>(t);
                        } else {
                            h.w1 = reinterpret_cast<uint64_t>(r);
                        }
                    }
                }
                break;
            case Fast::G_SETTIMG:
            case Fast::G_SETZIMG:
            case Fast::G_SETCIMG: {
                uint8_t* r = resolve32(w1, &ok);
                if (ok) {
                    // Just the address is resolved. The image bytes stay as they are in memory.
                    h.w1 = reinterpret_cast<uint64_t>(r);
                }
                break;
            }
            default:
                break;
        }
        if (op >= 0x09 && op <= 0xD6 && g_validate.Get() && g_xlat_reports < 4) {
            ++g_xlat_reports;
            char line[256];
            size_t len = size_t(std::snprintf(line, sizeof line,
                                              "[xlat] invalid opcode %02x at raw %p (cmd #%d) list start %p:", op,
                                              static_cast<const void*>(c), int(i), static_cast<const void*>(raw)));
            print_bytes(line, sizeof line - 1, len, raw, 48);
            line[len++] = '\n';
            std::fwrite(line, 1, len, stderr);
        }
        out.push_back(h);
        if (end) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        // A limit below the maximum means the holding data ran out, which is reported. A list cut
        // off by the maximum gets its end command silently.
        if (limit < kDlMaxRawCommands && g_xlat_reports < 4) {
            ++g_xlat_reports;
            std::fprintf(stderr, "[xlat] list at raw %p runs to the end of the data that holds it (%u commands): ended there\n",
                         static_cast<const void*>(raw), limit);
        }
        out.push_back(Gfx{0xDF000000u, 0});
    }
    // The loop is left by break and not by return, so this pop matches the push above on each
    // path.
    g_in_progress.pop_back();
    auto* list = static_cast<Gfx*>(arena_request(out.size() * sizeof(Gfx)));
    std::memcpy(list, out.data(), out.size() * sizeof(Gfx));
    g_list_cache[raw] = list;
    return list;
}

// Walks a host-order list and patches its commands in place. The return value is either the list
// itself or an ended copy, and callers must store it. Needs the translation lock held.
Gfx* dl_pretranslate_static(Gfx* list, uint32_t depth) {
    // Depths 0 to 8 are walked and deeper lists are returned as they are, which also stops lists
    // that call each other in a circle.
    if (depth > 8 || list == nullptr) {
        return list;
    }
    if (auto ended = g_static_ended.find(list); ended != g_static_ended.end()) {
        return ended->second;
    }
    // A list in lifted data ends with the copy that holds it: what lies past it is other data.
    const uint64_t bytes = g_services.lift_bytes_from != nullptr ? g_services.lift_bytes_from(list) : 0;
    const uint32_t limit = bytes != 0 ? uint32_t(std::min<uint64_t>(kDlMaxStaticCommands, bytes / sizeof(Gfx)))
                                      : kDlMaxStaticCommands;
    if (limit == 0 || Fast::GfxOpcode(list) == Fast::G_ENDDL) {
        return list;
    }
    bool ended = false;
    for (uint32_t i = 0; i < limit && !ended; ++i) {
        Gfx* k = list + i;
        const uint32_t op = Fast::GfxOpcode(k);
        if (op == Fast::G_ENDDL) {
            ended = true;
            break;
        }
        if ((op == Fast::G_VTX || op == Fast::G_MTX) && is_host(k->w1) && !g_static_copy_set.count(k->w1) &&
            raw_lifted(reinterpret_cast<const void*>(k->w1))) {
            const uint32_t count = op == Fast::G_VTX ? uint32_t((k->w0 >> 12) & 0xFF) : 1u;
            auto found = g_static_copies.find(k->w1);
            // A copy of 32 vertices also serves a command that loads 16 from the same address. A
            // command that needs more than the copy holds gets a new one.
            if (found != g_static_copies.end() && found->second.count >= count) {
                k->w1 = reinterpret_cast<uint64_t>(found->second.copy);
                continue;
            }
            const auto* src = reinterpret_cast<const uint8_t*>(k->w1);
            uint8_t* copy;
            if (op == Fast::G_MTX) {
                // Allocated on the heap and not in the arena, because the patched command keeps
                // this pointer after cache drops.
                copy = new uint8_t[64];
                swap_words(copy, src, 16);
            } else {
                // At least 16 bytes, so a count of 0 still gets an allocation with an address of
                // its own.
                copy = new uint8_t[std::max<size_t>(16, size_t(count) * 16)];
                // Vertices that were adjacent on the console may be lifted into separate places.
                // Each one after the first is therefore looked up by its console address: from
                // 0x80100000, vertex 3 is at 0x80100030.
                const uint32_t n64 =
                    g_services.lift_to_n64_address != nullptr ? g_services.lift_to_n64_address(src) : 0;
                for (uint32_t m = 0; m < count; ++m) {
                    const uint8_t* from = src + 16 * size_t(m);
                    if (m > 0 && n64 != 0 && g_services.lift_pointer != nullptr) {
                        const auto* q = static_cast<const uint8_t*>(g_services.lift_pointer(n64 + 16 * m));
                        if (is_host(reinterpret_cast<uintptr_t>(q))) {
                            // This vertex is already in host order, and swapping it would spoil
                            // it.
                            if (!raw_lifted(q)) {
                                std::memcpy(copy + 16 * size_t(m), q, 16);
                                continue;
                            }
                            from = q;
                        }
                    }
                    swap_vertex(copy + 16 * size_t(m), from);
                }
            }
            // Replaces a shorter entry, if there is one. The old copy is not freed here, since
            // commands patched earlier still point to it.
            g_static_copies[k->w1] = {copy, count};
            g_static_copy_set.insert(reinterpret_cast<uintptr_t>(copy));
            k->w1 = reinterpret_cast<uint64_t>(copy);
            continue;
        }
        if (op == Fast::G_DL) {
            bool translated = false;
            auto raw_call = g_static_raw_calls.find(k);
            // Tested before w1 is looked at, because after the first visit w1 holds an arena
            // pointer and not the raw target. The cache answers cheaply unless it was dropped, and
            // then the list is translated anew.
            if (raw_call != g_static_raw_calls.end()) {
                clear_xlat_segments();
                k->w1 = reinterpret_cast<uint64_t>(dl_translate(raw_call->second));
                translated = true;
            } else if (is_host(k->w1)) {
                auto host_call = g_static_host_calls.find(k);
                const auto* target = reinterpret_cast<const uint8_t*>(k->w1);
                if (host_call != g_static_host_calls.end() && host_call->second == k->w1) {
                    // seen before: nothing new
                } else if (lifted(target) && raw_lifted(target)) {
                    // Recorded before w1 is overwritten; the raw target could not be recovered
                    // from the command afterwards.
                    g_static_raw_calls[k] = target;
                    clear_xlat_segments();
                    k->w1 = reinterpret_cast<uint64_t>(dl_translate(target));
                    translated = true;
                } else {
                    g_static_host_calls[k] = k->w1;
                }
            }
            const auto* target = reinterpret_cast<const void*>(k->w1);
            // Also reached for calls seen before: the called list may itself hold raw calls that
            // need new translations after a cache drop.
            if (!translated && is_host(k->w1) && in_lifted_bounds(k->w1) && lifted(target) && !raw_lifted(target)) {
                k->w1 = reinterpret_cast<uint64_t>(dl_pretranslate_static(reinterpret_cast<Gfx*>(k->w1), depth + 1));
            }
            if ((k->w0 >> 16) & 1) {
                ended = true;  // a branch: the list goes on in the one it calls
            }
        }
    }
    // Returned in place when it ended, when its extent is unknown, or when the walk stopped at the
    // maximum. What remains is a list that reached the end of its data first.
    if (ended || bytes == 0 || limit == kDlMaxStaticCommands) {
        return list;
    }
    if (g_xlat_reports < 4) {
        ++g_xlat_reports;
        std::fprintf(stderr, "[xlat] list at %p runs to the end of the data that holds it (%u commands): ended there\n",
                     static_cast<const void*>(list), limit);
    }
    // Kept as long as the lifted data (a caller's list may call it), not in the frame's arena.
    auto* copy = new Gfx[size_t(limit) + 1];
    // Copied after the walk, so the patched addresses are included. The extra slot takes the end
    // command, which has no room in the original data.
    std::memcpy(copy, list, size_t(limit) * sizeof(Gfx));
    copy[limit] = Gfx{0xDF000000u, 0};
    g_static_ended[list] = copy;
    return copy;
}

// Clears state and report counters so that tests start alike. The installed services and hooks
// stay.
void dl_reset_for_tests() {
    // The arena first, without the translation lock: its scan lock is always taken before it.
    arena_reset_for_tests();
    std::lock_guard<std::mutex> lock(g_lock);
    g_list_cache.clear();
    g_descriptor_cache.clear();
    clear_xlat_segments();
    g_in_progress.clear();
    // The raw pointers in these maps own their copies, so they are freed before the maps are
    // cleared.
    for (auto& [raw, c] : g_static_copies) {
        delete[] c.copy;
    }
    g_static_copies.clear();
    g_static_copy_set.clear();
    g_static_raw_calls.clear();
    g_static_host_calls.clear();
    for (auto& [list, copy] : g_static_ended) {
        delete[] copy;
    }
    g_static_ended.clear();
    g_bounds = {};
    g_null_reports = 0;
    g_bad_reports = 0;
    g_raw_segment_reports = 0;
    g_raw_slot_reports = 0;
    g_desc_reports = 0;
    g_xlat_reports = 0;
    g_nesting_reported = false;
}
