/*
 * Keeps the cartridge file in one mapped block and serves the game's PI transfers. cart_rom_read
 * replaces the block and seals it; the lookups and cart_rom_copy then read the shared g_image
 * without a lock, so loading must be finished before other threads use it. pi_start_dma selects
 * the device by the handle's type, offers cartridge reads to the installed window reader and falls
 * back to cart_rom_copy. It posts the message even when nothing was transferred, so a game thread
 * waiting on its queue can go on.
 */
#include "host/runtime/cart_rom.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/runtime/flash.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/ultra_os.h"
#include "vev/platform/Platform.h"

#ifdef _MSC_VER
#include <intrin.h>
// A macro rather than a function, so that it yields the return address of the function it is used
// in.
#define CART_CALLER_ADDRESS() _ReturnAddress()
#else
#define CART_CALLER_ADDRESS() __builtin_return_address(0)
#endif

namespace {

// Stored with release and loaded with acquire, so a thread that sees the reader also sees what its
// installer wrote beforehand.
std::atomic<CartWindowReader> g_window_reader{nullptr};

// Returns 0 when no reader is installed, the same answer as a reader that declines, so the caller
// needs one fallback only.
int window_read(uint32_t offset, void* dst, size_t length) {
    const CartWindowReader reader = g_window_reader.load(std::memory_order_acquire);
    return reader != nullptr ? reader(offset, dst, length) : 0;
}

}  // namespace

void cart_set_window_reader(CartWindowReader reader) {
    g_window_reader.store(reader, std::memory_order_release);
}

namespace {

// CartRomImage: one contiguous block of the file's size, made read-only once loaded, so a stray
// write into it faults instead of silently changing the game's data.
struct CartRomImage {
    uint8_t* data = nullptr;
    size_t size = 0;
};
CartRomImage g_image;

OSPiHandle g_cart_handle;
// Head of a list threaded through the handles' own next fields. The list owns nothing, so a linked
// handle must stay alive.
OSPiHandle* g_linked_head = nullptr;
std::atomic<uint64_t> g_bad_dram{0};
std::atomic<uint64_t> g_past_end{0};
constexpr uint64_t kReportedPastEnd = 4;

RtCachedSwitch<bool> g_trace_dma([] { return rt_env_present("PORT_TRACE"); });

uint8_t* image_allocate(size_t size) {
    return static_cast<uint8_t*>(Vev::Platform::MapBuffer(size));
}

// Unmapping needs the size the block was mapped with, so data and size are cleared together and
// only afterwards.
void image_release() {
    Vev::Platform::UnmapBuffer(g_image.data, g_image.size);
    g_image.data = nullptr;
    g_image.size = 0;
}

void image_seal() {
    if (g_image.data != nullptr) {
        Vev::Platform::SealBuffer(g_image.data, g_image.size);
    }
}

// Finds the load base of the module holding this code from the address of one of its functions.
// The bad-transfer report prints its low 32 bits beside the caller's address.
uintptr_t image_load_base() {
    return Vev::Platform::ModuleBase(reinterpret_cast<const void*>(&pi_bad_dram_count));
}

}  // namespace

// Failures up to the size check leave the old image in place; after that it is gone. A short read
// returns Unreadable with the new block still set at its full size, so callers must go by the
// result and not by cart_rom_size().
CartRomRead cart_rom_read(const char* path, bool (*accept_size)(uint64_t size), std::string* reason,
                          uint64_t* size_out) {
    std::string why;
    std::FILE* f = Vev::Platform::OpenRegularFileForReading(path, why);
    if (f == nullptr) {
        if (reason != nullptr) {
            *reason = why;
        }
        return CartRomRead::Unreadable;
    }
    const int64_t length = Vev::Platform::DescriptorSize(Vev::Platform::StreamDescriptor(f));
    if (length < 0 || static_cast<uint64_t>(length) > SIZE_MAX) {
        std::fclose(f);
        if (reason != nullptr) {
            *reason = "its size cannot be told";
        }
        return CartRomRead::Unreadable;
    }
    const auto size = static_cast<size_t>(length);
    if (size_out != nullptr) {
        *size_out = size;
    }
    // Before anything is allocated or read: a file of gigabytes is refused by its size alone.
    if (accept_size != nullptr && !accept_size(size)) {
        std::fclose(f);
        return CartRomRead::SizeRefused;
    }
    // The old block is released before the new one is mapped, so two whole images are never held
    // at once.
    image_release();
    uint8_t* data = image_allocate(size);
    if (data == nullptr && size != 0) {
        std::fclose(f);
        if (reason != nullptr) {
            *reason = "not enough memory for " + std::to_string(size) + " bytes";
        }
        return CartRomRead::Unreadable;
    }
    g_image.data = data;
    g_image.size = size;
    // An empty file skips the read, as data may be null. Both counts are then 0 and the result is
    // Loaded.
    const size_t read = size == 0 ? 0 : std::fread(data, 1, size, f);
    // The stream's error state and errno are taken before fclose, which ends the stream and may
    // change errno.
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    image_seal();
    if (read != size) {
        if (reason != nullptr) {
            *reason = failed ? "a read failed: " + std::generic_category().message(error)
                             : "the file ended after " + std::to_string(read) + " of " + std::to_string(size) +
                                   " bytes";
        }
        return CartRomRead::Unreadable;
    }
    return CartRomRead::Loaded;
}

bool cart_rom_load(const char* path) {
    return cart_rom_read(path, nullptr, nullptr, nullptr) == CartRomRead::Loaded;
}

const uint8_t* cart_rom_data() {
    return g_image.data;
}

size_t cart_rom_size() {
    return g_image.size;
}

const uint8_t* rom_image_data() {
    // Tests the size and not the pointer, so an empty image also counts as none.
    return cart_rom_size() != 0 ? cart_rom_data() : nullptr;
}

size_t rom_image_size() {
    return cart_rom_size();
}

uint16_t cart_rom_read_u16(uint32_t pos) {
    const uint8_t* data = cart_rom_data();
    // Bounded in 64 bits: pos + 4 must not wrap near 2^32.
    if (data == nullptr || static_cast<uint64_t>(pos) + 4 > cart_rom_size()) {
        return 0;
    }
    // Joins the bytes by hand, so the result does not depend on the host's byte order: 0x12 at pos
    // + 2 and 0x34 at pos + 3 give 0x1234.
    return static_cast<uint16_t>(data[pos + 2u] << 8 | data[pos + 3u]);
}

size_t cart_rom_copy(uint32_t offset, void* dst, size_t length) {
    // Refusing an offset at or past the end also keeps the subtraction below from wrapping.
    if (g_image.data == nullptr || dst == nullptr || offset >= g_image.size) {
        return 0;
    }
    // With an image of 0x800000 bytes, a request for 0x40 bytes at 0x7FFFF0 is cut to 0x10.
    const size_t n = std::min(length, g_image.size - offset);
    std::memcpy(dst, g_image.data + offset, n);
    return n;
}

// Returns the same static handle on each call and leaves its next field alone, so a repeated call
// does not break the linked list.
OSPiHandle* cart_rom_init() {
    g_cart_handle.type = DEVICE_TYPE_CART;
    g_cart_handle.domain = PI_DOMAIN1;
    g_cart_handle.baseAddress = 0xB0000000u;
    return &g_cart_handle;
}

s32 pi_link_handle(OSPiHandle* handle) {
    if (handle != nullptr) {
        handle->next = g_linked_head;
        g_linked_head = handle;
    }
    return 0;
}

uint64_t pi_bad_dram_count() {
    return g_bad_dram.load(std::memory_order_relaxed);
}

uint64_t pi_past_end_count() {
    return g_past_end.load(std::memory_order_relaxed);
}

// Runs wholly on the calling thread. A null mb returns at once with nothing posted, since there is
// no queue to answer; a null handle moves no data but still posts.
s32 pi_start_dma(OSPiHandle* handle, OSIoMesg* mb, s32 direction) {
    if (mb == nullptr) {
        return 0;
    }
    const uintptr_t dram = reinterpret_cast<uintptr_t>(mb->dramAddr);
    // 0x80123456 shifted right by 32 is 0 and is refused, while a host pointer such as
    // 0x7F0012345678 leaves 0x7F00 and passes.
    if ((static_cast<uint64_t>(dram) >> 32) == 0) {
        // A console address that was never turned into a host pointer (all host memory lies
        // above 4 GiB): copying there would write into unrelated memory.
        const uint64_t n = g_bad_dram.fetch_add(1, std::memory_order_relaxed);
        // fetch_add returns the count before the increment, so 0 to 3 are printed and later cases
        // are only counted.
        if (n < 4) {
            std::fprintf(stderr, "[dma-bad] dram=%p dev=0x%x size=0x%x caller=%p slide=0x%lx\n", mb->dramAddr,
                         mb->devAddr, static_cast<unsigned>(mb->size), CART_CALLER_ADDRESS(),
                         static_cast<unsigned long>(image_load_base() & 0xFFFFFFFFu));
        }
    } else if (handle != nullptr) {
        if (g_trace_dma.Get()) {
            std::fprintf(stderr, "[dma] dir=%d type=%d dev=0x%x dram=%p size=0x%zx\n", direction, handle->type,
                         mb->devAddr, mb->dramAddr, static_cast<size_t>(mb->size));
        }
        switch (handle->type) {
            case DEVICE_TYPE_FLASH:
                flash_dma(handle, mb, direction);
                break;
            case DEVICE_TYPE_CART:
                // A write to the cartridge transfers nothing, but its message is still posted.
                if (direction == OS_READ) {
                    // Drops the top four address bits, so 0xB0001000 and 0x00001000 both mean
                    // image offset 0x1000.
                    const uint32_t offset = mb->devAddr & 0x0FFFFFFFu;
                    const size_t size = static_cast<size_t>(mb->size);
                    if (window_read(offset, mb->dramAddr, size) == 0) {
                        const size_t copied = cart_rom_copy(offset, mb->dramAddr, size);
                        // A damaged or cut image: the destination keeps what it held past the
                        // copied bytes; the first few such reads are reported.
                        if (copied < size && g_image.data != nullptr &&
                            g_past_end.fetch_add(1, std::memory_order_relaxed) < kReportedPastEnd) {
                            std::fprintf(stderr,
                                         "[dma] cartridge read at 0x%x of 0x%zx bytes runs past the end of the "
                                         "image (0x%zx bytes); 0x%zx bytes read\n",
                                         offset, size, g_image.size, copied);
                        }
                    }
                }
                break;
            case DEVICE_TYPE_SRAM:
                sram_dma(handle, mb, direction);
                break;
            default:
                break;
        }
    }
    // Posted after the copy, so whoever receives the message finds the data already in place.
    ultra_post_mesg(mb->hdr.retQueue, static_cast<OSMesg>(mb));
    return 0;
}
