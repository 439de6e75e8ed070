// The translation arena: chunks handed out under the translation lock, kept in generations aged
// by frames after the caches that knew them were dropped, freed only when a conservative scan of
// everything that may point at them finds nothing.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "host/dl/dl_internal.h"
#include "host/runtime/rt_env.h"
#include "vev/platform/Platform.h"

using namespace dl_detail;

namespace {

constexpr size_t kGuardBytes = 0x2000000;    // the current arena's size that drops the caches
constexpr size_t kScanBytes = 0x1000000;     // retired bytes that call for a scan
constexpr uint64_t kScanFrames = 600;
constexpr uint64_t kStressScanFrames = 8;

struct Chunk {
    uint8_t* start;
    size_t size;
};
struct Generation {
    uint64_t frame;
    std::vector<Chunk> chunks;
};

// All with the translation lock held.
std::vector<Chunk> g_current;
size_t g_current_bytes = 0;
std::deque<Generation> g_generations;
std::vector<Chunk> g_retired;
size_t g_retired_bytes = 0;
uint64_t g_frame = 0;
uint64_t g_last_scan_frame = 0;
uint64_t g_scans = 0;
uint64_t g_freed = 0;

// The scan lock (taken only without waiting) and what only the scan touches.
std::mutex g_scan_lock;
std::vector<Chunk> g_kept;
size_t g_kept_count = 0;  // mirror of g_kept.size() for the statistics, under the translation lock

void (*g_release_observer)(const uint8_t*, size_t, void*) = nullptr;
void* g_release_context = nullptr;

RtCachedSwitch<bool> g_stress([] { return rt_env_present("PORT_ARENA_STRESS"); });

uint64_t age() {
    return g_stress.Get() ? 1 : 4;
}

size_t bytes_of(const std::vector<Chunk>& chunks) {
    size_t n = 0;
    for (const Chunk& c : chunks) {
        n += c.size;
    }
    return n;
}

// ---- The scan.

struct ScanRange {
    uintptr_t start, end;
    uint32_t index;
};

class Scan {
  public:
    explicit Scan(std::vector<Chunk>& chunks) : chunks_(chunks), marks_(chunks.size(), 0) {
        for (uint32_t i = 0; i < chunks.size(); ++i) {
            if (chunks[i].size != 0) {
                const auto s = reinterpret_cast<uintptr_t>(chunks[i].start);
                ranges_.push_back({s, s + chunks[i].size, i});
            }
        }
        std::sort(ranges_.begin(), ranges_.end(), [](const ScanRange& a, const ScanRange& b) { return a.start < b.start; });
        if (!ranges_.empty()) {
            lo_ = ranges_.front().start;
            for (const ScanRange& r : ranges_) {
                hi_ = std::max(hi_, r.end);
            }
        }
    }

    static void Visit(const void* start, size_t length, void* self) {
        static_cast<Scan*>(self)->Mark(start, length);
    }

    // Reads words of memory that others may be touching: a parked thread keeps using the top of
    // its own stack while it sleeps. A stale word only keeps a chunk one more scan, so these
    // reads are not checked by the thread sanitizer. The ranges are whole stacks and data
    // sections, gaps between variables included (where the address sanitizer keeps its guard
    // bytes), so they are not checked by that one either.
    __attribute__((no_sanitize("thread", "address"))) void Mark(const void* start, size_t length) {
        if (ranges_.empty() || start == nullptr || length < 8) {
            return;
        }
        uintptr_t a = (reinterpret_cast<uintptr_t>(start) + 7) & ~uintptr_t(7);
        const uintptr_t e = (reinterpret_cast<uintptr_t>(start) + length) & ~uintptr_t(7);
        const uintptr_t lo = lo_, hi = hi_;
        for (; a < e; a += 8) {
            uintptr_t w;
            std::memcpy(&w, reinterpret_cast<const void*>(a), 8);
            if (w < lo || w >= hi) {
                continue;
            }
            Hit(w);
        }
    }

    void Finish() {
        while (!work_.empty()) {
            const uint32_t i = work_.back();
            work_.pop_back();
            Mark(chunks_[i].start, chunks_[i].size);
        }
    }

    bool Marked(uint32_t i) const { return marks_[i] != 0; }

  private:
    void Hit(uintptr_t w) {
        // The range with the greatest start not above w.
        size_t lo = 0, hi = ranges_.size();
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (ranges_[mid].start <= w) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        const ScanRange& r = ranges_[lo];
        if (w >= r.start && w < r.end && marks_[r.index] == 0) {
            marks_[r.index] = 1;
            work_.push_back(r.index);
        }
    }

    std::vector<Chunk>& chunks_;
    std::vector<uint8_t> marks_;
    std::vector<ScanRange> ranges_;
    std::vector<uint32_t> work_;
    uintptr_t lo_ = 0, hi_ = 0;
};

void visit_range(std::vector<std::pair<uintptr_t, uintptr_t>>& ranges, const void* start, size_t length) {
    if (start != nullptr && length != 0) {
        const auto s = reinterpret_cast<uintptr_t>(start);
        ranges.emplace_back(s, s + length);
    }
}

// Scans, keeps what is reached and frees the rest. With the scan lock held and the game held.
void run_scan(std::vector<Chunk>& chunks) {
    Scan scan(chunks);
    const DlAddressServices& s = dl_services();
    // The memory to read, merged so that overlaps (the heap and the data blocks lie in the
    // program's own data) are read once.
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    if (s.heap_start != nullptr && s.heap_end > s.heap_start) {
        visit_range(ranges, s.heap_start, size_t(s.heap_end - s.heap_start));
    }
    if (s.block_storage_ranges != nullptr) {
        size_t n = 0;
        const LinkStorageRange* r = s.block_storage_ranges(&n);
        for (size_t i = 0; r != nullptr && i < n; ++i) {
            if (r[i].end > r[i].begin) {
                ranges.emplace_back(r[i].begin, r[i].end);
            }
        }
    }
    Vev::Platform::ProgramDataRanges(ranges);
    if (s.unnamed_copies != nullptr) {
        s.unnamed_copies([](const void* p, size_t n, void* c) {
            visit_range(*static_cast<std::vector<std::pair<uintptr_t, uintptr_t>>*>(c), p, n);
        }, &ranges);
    }
    std::sort(ranges.begin(), ranges.end());
    uintptr_t cs = 0, ce = 0;
    for (const auto& [a, b] : ranges) {
        if (ce != 0 && a <= ce) {
            ce = std::max(ce, b);
            continue;
        }
        if (ce != 0) {
            scan.Mark(reinterpret_cast<const void*>(cs), ce - cs);
        }
        cs = a;
        ce = b;
    }
    if (ce != 0) {
        scan.Mark(reinterpret_cast<const void*>(cs), ce - cs);
    }
    if (hooks().visit_roots != nullptr) {
        hooks().visit_roots(Scan::Visit, &scan);
    }
    scan.Finish();

    std::vector<Chunk> kept;
    uint64_t freed = 0;
    for (uint32_t i = 0; i < chunks.size(); ++i) {
        if (scan.Marked(i)) {
            kept.push_back(chunks[i]);
            continue;
        }
        if (g_stress.Get()) {
            std::memset(chunks[i].start, 0xA5, chunks[i].size);
        }
        if (g_release_observer != nullptr) {
            g_release_observer(chunks[i].start, chunks[i].size, g_release_context);
        }
        std::free(chunks[i].start);
        ++freed;
    }
    g_kept = std::move(kept);
    std::lock_guard<std::mutex> lock(xlat_lock());
    g_kept_count = g_kept.size();
    g_freed += freed;
    g_scans++;
}

// Takes the scan lock and the game and scans local (plus the kept chunks); when either cannot be
// had now, the chunks go back to the retired list.
void scan_or_return(std::vector<Chunk>& local) {
    std::unique_lock<std::mutex> scan_lock(g_scan_lock, std::try_to_lock);
    bool held = false;
    if (scan_lock.owns_lock()) {
        held = hooks().hold_game == nullptr || hooks().hold_game();
    }
    if (!held) {
        std::lock_guard<std::mutex> lock(xlat_lock());
        g_retired_bytes += bytes_of(local);
        g_retired.insert(g_retired.end(), local.begin(), local.end());
        return;
    }
    local.insert(local.end(), g_kept.begin(), g_kept.end());
    g_kept.clear();
    run_scan(local);
    if (hooks().hold_game != nullptr && hooks().release_game != nullptr) {
        hooks().release_game();
    }
}

}  // namespace

namespace dl_detail {

void* arena_request(size_t bytes) {
    const size_t size = bytes + 16;
    auto* p = static_cast<uint8_t*>(std::calloc(1, size));
    if (p == nullptr) {
        std::abort();
    }
    g_current.push_back({p, size});
    g_current_bytes += size;
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}

void arena_retire_current_locked() {
    if (g_current.empty()) {
        return;
    }
    g_generations.push_back({g_frame, std::move(g_current)});
    g_current.clear();
    g_current_bytes = 0;
}

void arena_reset_for_tests() {
    std::lock_guard<std::mutex> scan(g_scan_lock);
    std::lock_guard<std::mutex> lock(xlat_lock());
    auto free_all = [](std::vector<Chunk>& v) {
        for (Chunk& c : v) {
            std::free(c.start);
        }
        v.clear();
    };
    free_all(g_current);
    for (Generation& g : g_generations) {
        free_all(g.chunks);
    }
    g_generations.clear();
    free_all(g_retired);
    free_all(g_kept);
    g_kept_count = 0;
    g_current_bytes = 0;
    g_retired_bytes = 0;
    g_frame = 0;
    g_last_scan_frame = 0;
    g_scans = 0;
    g_freed = 0;
    g_release_observer = nullptr;
    g_release_context = nullptr;
}

}  // namespace dl_detail

void dl_end_frame() {
    std::vector<Chunk> local;
    {
        std::lock_guard<std::mutex> lock(xlat_lock());
        g_frame++;
        while (!g_generations.empty() && g_generations.front().frame + age() <= g_frame) {
            Generation& g = g_generations.front();
            g_retired_bytes += bytes_of(g.chunks);
            g_retired.insert(g_retired.end(), g.chunks.begin(), g.chunks.end());
            g_generations.pop_front();
        }
        if (g_current_bytes > kGuardBytes) {
            drop_caches_locked();
        }
        const uint64_t every = g_stress.Get() ? kStressScanFrames : kScanFrames;
        if (g_retired_bytes >= kScanBytes || (g_retired_bytes != 0 && g_frame >= g_last_scan_frame + every)) {
            local = std::move(g_retired);
            g_retired.clear();
            g_retired_bytes = 0;
            g_last_scan_frame = g_frame;
        }
    }
    if (!local.empty()) {
        scan_or_return(local);
    }
}

void dl_arena_scan_now() {
    std::vector<Chunk> local;
    {
        std::lock_guard<std::mutex> lock(xlat_lock());
        for (Generation& g : g_generations) {
            local.insert(local.end(), g.chunks.begin(), g.chunks.end());
        }
        g_generations.clear();
        local.insert(local.end(), g_retired.begin(), g_retired.end());
        g_retired.clear();
        g_retired_bytes = 0;
        g_last_scan_frame = g_frame;
    }
    scan_or_return(local);
}

DlArenaStats dl_arena_stats() {
    std::lock_guard<std::mutex> lock(xlat_lock());
    DlArenaStats s{};
    s.frame = g_frame;
    s.current_bytes = g_current_bytes;
    s.current_chunks = g_current.size();
    s.generations = g_generations.size();
    s.retired_bytes = g_retired_bytes;
    s.retired_chunks = g_retired.size();
    s.kept_chunks = g_kept_count;
    s.scans = g_scans;
    s.freed_chunks = g_freed;
    s.cached_lists = cached_list_count_locked();
    return s;
}

void dl_arena_set_release_observer(void (*observer)(const uint8_t*, size_t, void*), void* context) {
    g_release_observer = observer;
    g_release_context = context;
}
