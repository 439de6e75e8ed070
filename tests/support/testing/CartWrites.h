// The cartridge writes the game sends through its DMA service (Dma_WriteCart and every posted
// cartridge write), which the cartridge service itself drops: a test installs the recorder for
// its run and reads back what went where, piece by piece or as the bytes of a range.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "kernel/dma.h"

namespace Testing {

struct CartWrite {
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

class CartWriteRecorder {
  public:
    CartWriteRecorder() {
        std::lock_guard<std::mutex> lock(Mutex());
        Writes().clear();
        Dma_SetCartWriteWatcher(&CartWriteRecorder::Note);
    }
    ~CartWriteRecorder() { Dma_SetCartWriteWatcher(nullptr); }
    CartWriteRecorder(const CartWriteRecorder&) = delete;
    CartWriteRecorder& operator=(const CartWriteRecorder&) = delete;

    std::vector<CartWrite> All() const {
        std::lock_guard<std::mutex> lock(Mutex());
        return Writes();
    }
    // The bytes written to [start, start + length), the later write winning; `written` says
    // which were written at all.
    std::vector<uint8_t> Range(uint32_t start, uint32_t length, std::vector<bool>* written = nullptr) const {
        std::vector<uint8_t> out(length, 0);
        std::vector<bool> seen(length, false);
        for (const CartWrite& w : All()) {
            for (size_t i = 0; i < w.bytes.size(); i++) {
                const uint64_t at = uint64_t(w.offset) + i;
                if (at >= start && at < uint64_t(start) + length) {
                    out[size_t(at - start)] = w.bytes[i];
                    seen[size_t(at - start)] = true;
                }
            }
        }
        if (written != nullptr) {
            *written = seen;
        }
        return out;
    }

  private:
    static void Note(uint32_t offset, const void* bytes, int32_t length) {
        std::lock_guard<std::mutex> lock(Mutex());
        const auto* p = static_cast<const uint8_t*>(bytes);
        Writes().push_back({offset, std::vector<uint8_t>(p, p + (length > 0 ? length : 0))});
    }
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<CartWrite>& Writes() {
        static std::vector<CartWrite> w;
        return w;
    }
};

}  // namespace Testing
