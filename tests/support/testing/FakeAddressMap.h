#pragma once

// A console address space made of host buffers, for the display-list code's tests: the 16 game
// segments, the 240 fragment slots (each linked or not), blob slots, raw and host-layout lifted
// data (console addresses from kRawLiftedBase and kHostLiftedBase), a game heap with blocks of a
// declared data size, and a resolver that visits them in the address space's order (the
// translation's segment table first, then the game's; blobs; fragment slots, the lift; the lift).
// `Services()` gives the table to install with dl_set_services; one map is current at a time
// (the one made last), which the table's plain functions read.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "host/address/address.h"
#include "host/address/dl_address_services.h"
#include "host/dl/dl.h"

namespace Testing {

class FakeAddressMap {
  public:
    static constexpr uint32_t kRawLiftedBase = 0x80100000u;
    static constexpr uint32_t kHostLiftedBase = 0x80200000u;

    FakeAddressMap() {
        previous_ = current();
        current() = this;
    }
    ~FakeAddressMap() { current() = previous_; }
    FakeAddressMap(const FakeAddressMap&) = delete;
    FakeAddressMap& operator=(const FakeAddressMap&) = delete;

    // A new zeroed buffer of n bytes (16-byte aligned, above 4 GiB like every host pointer).
    uint8_t* Buffer(size_t n) {
        buffers_.emplace_back(new uint8_t[n + 16]());
        auto p = reinterpret_cast<uintptr_t>(buffers_.back().get());
        return reinterpret_cast<uint8_t*>((p + 15) & ~uintptr_t(15));
    }

    uint8_t* Segment(uint32_t segment, size_t size) {
        uint8_t* b = Buffer(size);
        SetSegment(segment, reinterpret_cast<uint64_t>(b), size);
        return b;
    }
    void SetSegment(uint32_t segment, uint64_t base, uint64_t size) { segments_[segment] = {base, size}; }

    uint8_t* Slot(uint32_t slot, size_t size, bool linked = false) {
        uint8_t* b = Buffer(size);
        slots_[slot] = {reinterpret_cast<uint64_t>(b), size};
        linked_[slot] = linked;
        return b;
    }

    // The blob window address of a new blob of n bytes; its host memory in *host.
    uint32_t Blob(size_t size, uint8_t** host) {
        uint8_t* b = Buffer(size);
        *host = b;
        blobs_.push_back({b, size});
        return 0x30000000u + uint32_t(blobs_.size() - 1) * 0x100000u;
    }

    // Lifted data: raw (console bytes kept) and host layout, each one storage range.
    uint8_t* RawLifted(size_t size) {
        raw_ = {Buffer(size), size};
        UpdateRanges();
        return raw_.data;
    }
    uint8_t* HostLifted(size_t size) {
        host_ = {Buffer(size), size};
        UpdateRanges();
        return host_.data;
    }

    // The game heap's buffer, and a block in it whose data size the heap answers.
    uint8_t* Heap(size_t size) {
        heap_ = {Buffer(size), size};
        return heap_.data;
    }
    void HeapBlock(const uint8_t* data, uint32_t size) { heap_blocks_[data] = size; }

    DlAddressServices Services() const {
        DlAddressServices s{};
        s.resolve_address = Resolve;
        s.lift_pointer = LiftPointer;
        s.lift_is_lifted = [](const void* p) { return In(current()->raw_, p) || In(current()->host_, p); };
        s.lift_is_raw_data = [](const void* p) { return In(current()->raw_, p); };
        s.lift_bytes_from = [](const void* p) -> uint64_t {
            for (const Area* a : {&current()->raw_, &current()->host_}) {
                if (In(*a, p)) {
                    return uint64_t(a->data + a->size - static_cast<const uint8_t*>(p));
                }
            }
            return 0;
        };
        s.lift_to_n64_address = LiftToN64;
        s.vblob_contains = [](const void* p) {
            for (const Area& b : current()->blobs_) {
                if (In(b, p)) {
                    return true;
                }
            }
            return false;
        };
        s.game_segments = [] { return static_cast<const GameSegment*>(current()->segments_); };
        s.fragment_slots = [] { return static_cast<const FragmentSlot*>(current()->slots_); };
        s.block_storage_ranges = [](size_t* n) {
            *n = current()->ranges_.size();
            return static_cast<const LinkStorageRange*>(current()->ranges_.data());
        };
        s.heap_block_size = [](const void* p) {
            auto it = current()->heap_blocks_.find(static_cast<const uint8_t*>(p));
            return it == current()->heap_blocks_.end() ? 0u : it->second;
        };
        s.heap_start = heap_.data;
        s.heap_end = heap_.data != nullptr ? heap_.data + heap_.size : nullptr;
        return s;
    }

  private:
    struct Area {
        uint8_t* data = nullptr;
        size_t size = 0;
    };

    static FakeAddressMap*& current() {
        static FakeAddressMap* map = nullptr;
        return map;
    }
    static bool In(const Area& a, const void* p) {
        auto* b = static_cast<const uint8_t*>(p);
        return a.data != nullptr && b >= a.data && b < a.data + a.size;
    }

    void UpdateRanges() {
        ranges_.clear();
        for (const Area* a : {&raw_, &host_}) {
            if (a->data != nullptr) {
                ranges_.push_back({reinterpret_cast<uintptr_t>(a->data), reinterpret_cast<uintptr_t>(a->data + a->size),
                                   uint32_t(ranges_.size())});
            }
        }
        if (ranges_.size() == 2 && ranges_[1].begin < ranges_[0].begin) {
            std::swap(ranges_[0], ranges_[1]);
        }
    }

    static void* LiftPointer(uint32_t a) {
        FakeAddressMap* m = current();
        if (m->raw_.data != nullptr && a >= kRawLiftedBase && a - kRawLiftedBase < m->raw_.size) {
            return m->raw_.data + (a - kRawLiftedBase);
        }
        if (m->host_.data != nullptr && a >= kHostLiftedBase && a - kHostLiftedBase < m->host_.size) {
            return m->host_.data + (a - kHostLiftedBase);
        }
        return reinterpret_cast<void*>(uintptr_t(a));
    }
    static uint32_t LiftToN64(const void* p) {
        FakeAddressMap* m = current();
        auto* b = static_cast<const uint8_t*>(p);
        if (In(m->raw_, p)) {
            return kRawLiftedBase + uint32_t(b - m->raw_.data);
        }
        if (In(m->host_, p)) {
            return kHostLiftedBase + uint32_t(b - m->host_.data);
        }
        return 0;
    }

    static void* Resolve(uint32_t value, bool* resolved) {
        FakeAddressMap* m = current();
        *resolved = false;
        uint64_t r = 0;
        if (value == 0) {
            return nullptr;
        }
        if (value <= 0x0FFFFFFFu) {
            const uint32_t s = value >> 24;
            if (s == 0) {
                return nullptr;
            }
            uint64_t base = dl_xlat_segment_base(s);
            if (base == 0) {
                base = m->segments_[s].base;
            }
            if (base < (1ull << 32)) {
                return nullptr;
            }
            r = base + (value & 0xFFFFFF);
        } else if (value >= 0x30000000u && value <= 0x4FFFFFFFu) {
            const uint32_t n = (value - 0x30000000u) >> 20;
            if (n >= m->blobs_.size() || (value & 0xFFFFF) >= m->blobs_[n].size) {
                return nullptr;
            }
            r = reinterpret_cast<uint64_t>(m->blobs_[n].data + (value & 0xFFFFF));
        } else if (value >= 0x81000000u && value <= 0x8FFFFFFFu) {
            const uint32_t slot = ((value >> 20) & 0xFF) - 16;
            if (m->slots_[slot].base == 0) {
                return nullptr;
            }
            if (m->linked_[slot]) {
                const auto p = reinterpret_cast<uint64_t>(LiftPointer(value));
                if (p >= (1ull << 32)) {
                    *resolved = true;
                    return reinterpret_cast<void*>(p);
                }
            }
            r = m->slots_[slot].base + (value & 0xFFFFF);
        } else if (value & 0x80000000u) {
            r = reinterpret_cast<uint64_t>(LiftPointer(value));
            if (r < (1ull << 32)) {
                return nullptr;
            }
        } else {
            return nullptr;
        }
        *resolved = true;
        return reinterpret_cast<void*>(r);
    }

    FakeAddressMap* previous_ = nullptr;
    std::vector<std::unique_ptr<uint8_t[]>> buffers_;
    GameSegment segments_[16] = {};
    FragmentSlot slots_[240] = {};
    bool linked_[240] = {};
    std::vector<Area> blobs_;
    Area raw_, host_, heap_;
    std::map<const uint8_t*, uint32_t> heap_blocks_;
    std::vector<LinkStorageRange> ranges_;
};

}  // namespace Testing
