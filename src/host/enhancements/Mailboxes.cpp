/*
 * Passes the latest snapshot of three kinds from posting to taking code, and caches pictures by
 * key. Each mailbox keeps one record under its own mutex: a post overwrites it, and a take copies
 * it while it is young enough. Ages come from enh_clock_ns, which tests can set. Pictures live in
 * a separate map under another mutex, where the first one put under a key stays.
 */
#include "host/enhancements/Mailboxes.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Any negative value means the steady clock is used; 0 is a valid set time.
std::atomic<int64_t> g_setClock{-1};
std::atomic<int32_t> g_cardFrameBuffers[2] = {0, 0};

// Records are copied with memcpy, so T must be trivially copyable.
template <typename T>
class Mailbox {
public:
    void Post(const T& record) {
        const int64_t now = enh_clock_ns();
        std::lock_guard<std::mutex> lock(mutex_);
        std::memcpy(&record_, &record, sizeof record_);
        postedNs_ = now;
        present_ = true;
    }
    int Take(T* out) {
        const int64_t now = enh_clock_ns();
        std::lock_guard<std::mutex> lock(mutex_);
        // A take does not empty the box: the same record is given again until it is too old or
        // replaced. The clock is read before the lock, so a post slipping in between can make the
        // age negative, which counts as fresh.
        if (!present_ || now - postedNs_ > kEnhSnapshotMaxAgeNs) {
            return 0;
        }
        std::memcpy(out, &record_, sizeof record_);
        return 1;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        present_ = false;
    }

private:
    std::mutex mutex_;
    T record_{};
    int64_t postedNs_ = 0;
    bool present_ = false;
};

Mailbox<SummarySnapshot> g_summary;
Mailbox<SeedEntrySnapshot> g_seedEntry;
Mailbox<MemoryScreenSnapshot> g_memoryScreen;

struct Picture {
    std::unique_ptr<uint32_t[]> pixels;
    int32_t width;
    int32_t height;
};

constexpr int64_t kMaxPicturePixels = 1024 * 1024;
std::mutex g_pictureMutex;
std::map<int32_t, Picture> g_pictures;

}  // namespace

int64_t enh_clock_ns() {
    const int64_t set = g_setClock.load(std::memory_order_relaxed);
    if (set >= 0) {
        return set;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void enh_clock_set_for_tests(int64_t ns) {
    g_setClock.store(ns, std::memory_order_relaxed);
}

int32_t enh_card_frame_buffer(int32_t side) {
    return side == 0 || side == 1 ? g_cardFrameBuffers[side].load() : 0;
}

void enh_set_card_frame_buffer(int32_t side, int32_t id) {
    if (side == 0 || side == 1) {
        g_cardFrameBuffers[side].exchange(id);
    }
}

void enh_post_summary(const SummarySnapshot& snapshot) {
    g_summary.Post(snapshot);
}

int enh_take_summary(SummarySnapshot* out) {
    return g_summary.Take(out);
}

void enh_post_seed_entry(const SeedEntrySnapshot& snapshot) {
    g_seedEntry.Post(snapshot);
}

int enh_take_seed_entry(SeedEntrySnapshot* out) {
    return g_seedEntry.Take(out);
}

void enh_post_memory_screen(const MemoryScreenSnapshot& snapshot) {
    g_memoryScreen.Post(snapshot);
}

int enh_take_memory_screen(MemoryScreenSnapshot* out) {
    return g_memoryScreen.Take(out);
}

// Empties the three mailboxes only; pictures, the set clock and the frame buffer ids keep their
// values.
void enh_mailboxes_reset_for_tests() {
    g_summary.Reset();
    g_seedEntry.Reset();
    g_memoryScreen.Reset();
}

int enh_picture_known(int32_t key) {
    std::lock_guard<std::mutex> lock(g_pictureMutex);
    return g_pictures.count(key) != 0 ? 1 : 0;
}

void enh_picture_put(int32_t key, const uint32_t* pixels, int32_t width, int32_t height) {
    // The area is taken in 64 bits, so that no size wraps past the bound.
    if (pixels == nullptr || width <= 0 || height <= 0 || int64_t(width) * height > kMaxPicturePixels) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_pictureMutex);
    // A second picture for a known key is dropped, not swapped in, because enh_picture_get may
    // already have handed out a pointer to the first.
    if (g_pictures.count(key) != 0) {
        return;
    }
    const size_t count = size_t(width) * size_t(height);
    Picture picture{std::make_unique<uint32_t[]>(count), width, height};
    std::memcpy(picture.pixels.get(), pixels, count * sizeof(uint32_t));
    g_pictures.emplace(key, std::move(picture));
}

const uint32_t* enh_picture_get(int32_t key, int32_t* width, int32_t* height) {
    std::lock_guard<std::mutex> lock(g_pictureMutex);
    const auto it = g_pictures.find(key);
    if (it == g_pictures.end()) {
        return nullptr;
    }
    if (width != nullptr) {
        *width = it->second.width;
    }
    if (height != nullptr) {
        *height = it->second.height;
    }
    // The pointer outlives the lock: entries are neither replaced nor erased, and the pixels sit
    // in their own allocation.
    return it->second.pixels.get();
}
