#include "host/runtime/flash.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/runtime/rt_env.h"
#include "host/save/AtomicSave.h"
#include "host/save/PortFile.h"
#include "vev/platform/Platform.h"

namespace {

constexpr uint32_t kIdentifier[2] = {0x11118001u, 0x00C2001Eu};
constexpr size_t kEraseSize = 0x4000;

enum FlashMode { kModeRead = 0, kModeStatus = 1, kModeId = 2 };

// One emulated device over one file. A file that exists but cannot be read is remembered, and
// no save replaces it: writing the start-up image over it would destroy the player's progress.
struct SaveFileState {
    bool loaded = false;
    std::string unreadable_path;
};

struct FlashState {
    uint8_t image[kFlashSize];
    uint8_t page_buffer[kFlashPageSize];
    int mode = kModeRead;
    uint32_t status = 0;
    bool chip_erase = false;
    uint32_t erase_page = 0;
    bool defer_active = false;
    bool defer_dirty = false;
    SaveFileState file;
};

struct SramState {
    uint8_t image[kSramSize];
    SaveFileState file;
};

FlashState g_flash;
SramState g_sram;
std::string g_flash_path_c;

RtCachedSwitch<bool> g_trace_flash([] { return rt_env_present("PORT_TRACE_FLASH"); });

struct InitImages {
    InitImages() {
        std::memset(g_flash.image, 0xFF, sizeof g_flash.image);
        std::memset(g_sram.image, 0, sizeof g_sram.image);
    }
} g_init_images;

// The path is UTF-8, as port_fopen takes it; a narrow stat() would read it in the local code page
// on Windows and miss a save that is there.
std::filesystem::path utf8_path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(utf8_path(path), ec);
}

// Reads up to the image's size of the file into image (a shorter one fills only its bytes; of a
// longer one only the first image's worth is read, and the first save keeps the whole file under
// a name of its own, KeepLongSaveOriginal, as well as among its backups). A missing file leaves
// the image as it is; a file that exists but cannot be read (a folder, a pipe or a device, a
// failed read) leaves it too, and is marked so that it is never overwritten. Nothing waits on a
// pipe.
void load_file(const char* tag, const std::string& path, uint8_t* image, size_t size, SaveFileState& state) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Vev::Platform::ReadRegularFileStart(path.c_str(), size, bytes, reason)) {
        if (!file_exists(path)) {
            return;
        }
        state.unreadable_path = path;
        const std::string message = "Cannot read the existing save " + path + " (" + reason +
                                    "); it was kept unchanged and progress will not be saved over it.";
        std::fprintf(stderr, "[%s] %s\n", tag, message.c_str());
        RecordSaveError(message, SaveErrorKind::UnreadableSave);
        return;
    }
    std::memcpy(image, bytes.data(), bytes.size());
    if (g_trace_flash.Get()) {
        std::fprintf(stderr, "[%s] loaded %zu bytes from %s\n", tag, bytes.size(), path.c_str());
    }
}

void save_file(const char* tag, const std::string& path, const uint8_t* image, size_t size,
               const SaveFileState& state) {
    std::string message;
    bool ok;
    SaveErrorKind kind = SaveErrorKind::WriteFailed;
    if (!state.unreadable_path.empty() && state.unreadable_path == path) {
        message = "The existing save " + path + " could not be read; it was kept unchanged.";
        kind = SaveErrorKind::UnreadableSave;
        ok = false;
    } else {
        // A longer file is cut to the image by this save: its whole is kept first, and the player
        // told where once the save took.
        ok = WriteCutSaveFileAtomic(utf8_path(path), image, size, tag, message);
    }
    if (ok) {
        save_written_hook();
        return;
    }
    RecordSaveError(message, kind);
    std::fprintf(stderr, "[%s] SAVE FAILED: %s\n", tag, message.c_str());
}

}  // namespace

std::string flash_file_path() {
    return rt_env_present("PORT_FLASH_FILE") ? rt_env_path("PORT_FLASH_FILE") : std::string("norvane.flash");
}

const char* flash_file_path_c() {
    g_flash_path_c = flash_file_path();
    return g_flash_path_c.c_str();
}

std::string sram_file_path() {
    if (rt_env_present("PORT_SRAM_FILE")) {
        return rt_env_path("PORT_SRAM_FILE");
    }
    std::string path = flash_file_path();
    const size_t sep = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
        path.erase(dot);
    }
    return path + ".sra";
}

void flash_load() {
    if (g_flash.file.loaded) {
        return;
    }
    g_flash.file.loaded = true;
    load_file("flash", flash_file_path(), g_flash.image, kFlashSize, g_flash.file);
}

void flash_save() {
    if (g_flash.defer_active) {
        g_flash.defer_dirty = true;
        return;
    }
    save_file("flash", flash_file_path(), g_flash.image, kFlashSize, g_flash.file);
}

void flash_defer_begin() {
    g_flash.defer_active = true;
    g_flash.defer_dirty = false;
}

void flash_defer_end() {
    g_flash.defer_active = false;
    if (g_flash.defer_dirty) {
        g_flash.defer_dirty = false;
        flash_save();
    }
}

s32 flash_write_io(OSPiHandle* handle, u32 devAddr, u32 data) {
    if (handle == nullptr || handle->type != DEVICE_TYPE_FLASH) {
        return 0;
    }
    flash_load();
    if ((devAddr & 0x0FFF0000u) == 0) {
        return 0;
    }
    if (g_trace_flash.Get()) {
        std::fprintf(stderr, "[flash] cmd dev=0x%x data=0x%08x\n", devAddr, data);
    }
    switch (data >> 24) {
        case 0x3C:
            g_flash.chip_erase = true;
            g_flash.erase_page = 0;
            break;
        case 0x4B:
            g_flash.chip_erase = false;
            g_flash.erase_page = data & 0xFFFFu;
            break;
        case 0x78: {
            if (g_flash.chip_erase) {
                std::memset(g_flash.image, 0xFF, kFlashSize);
            } else {
                const size_t offset = size_t{g_flash.erase_page} * kFlashPageSize;
                if (offset + kEraseSize <= kFlashSize) {
                    std::memset(g_flash.image + offset, 0xFF, kEraseSize);
                }
            }
            g_flash.status = 8;
            flash_save();
            break;
        }
        case 0xA5: {
            const size_t offset = size_t{data & 0xFFFFu} * kFlashPageSize;
            if (offset + kFlashPageSize <= kFlashSize) {
                // Programming only clears bits.
                for (size_t i = 0; i < kFlashPageSize; ++i) {
                    g_flash.image[offset + i] &= g_flash.page_buffer[i];
                }
            }
            g_flash.status = 4;
            flash_save();
            break;
        }
        case 0xB4:
            break;
        case 0xD2:
            g_flash.mode = kModeStatus;
            break;
        case 0xE1:
            g_flash.mode = kModeId;
            break;
        case 0xF0:
            g_flash.mode = kModeRead;
            break;
        default:
            break;
    }
    return 0;
}

s32 flash_read_status(OSPiHandle* handle, u32 devAddr, u32* out) {
    (void)devAddr;
    if (out == nullptr) {
        return 0;
    }
    *out = 0;
    if (handle != nullptr && handle->type == DEVICE_TYPE_FLASH && g_flash.mode == kModeStatus) {
        *out = g_flash.status;
    }
    if (handle != nullptr && handle->type == DEVICE_TYPE_FLASH && g_trace_flash.Get()) {
        std::fprintf(stderr, "[flash] status read -> 0x%x (mode %d)\n", *out, g_flash.mode);
    }
    return 0;
}

void flash_dma(OSPiHandle* handle, OSIoMesg* mb, s32 direction) {
    (void)handle;
    flash_load();
    const size_t size = static_cast<size_t>(mb->size);
    if (g_trace_flash.Get()) {
        std::fprintf(stderr, "[flash] dma dir=%d dev=0x%x size=0x%zx mode=%d\n", direction, mb->devAddr, size,
                     g_flash.mode);
    }
    if (mb->dramAddr == nullptr) {
        return;
    }
    if (direction == OS_WRITE) {
        std::memcpy(g_flash.page_buffer, mb->dramAddr, std::min(size, kFlashPageSize));
    } else if (g_flash.mode == kModeId) {
        std::memcpy(mb->dramAddr, kIdentifier, std::min(size, sizeof kIdentifier));
    } else {
        // The driver addresses a page as page x 64 for this chip type.
        const uint64_t offset = uint64_t{mb->devAddr} * 2;
        if (offset < kFlashSize) {
            std::memcpy(mb->dramAddr, g_flash.image + offset, std::min<uint64_t>(size, kFlashSize - offset));
        }
    }
}

void sram_load() {
    if (g_sram.file.loaded) {
        return;
    }
    g_sram.file.loaded = true;
    load_file("sram", sram_file_path(), g_sram.image, kSramSize, g_sram.file);
}

void sram_save() {
    save_file("sram", sram_file_path(), g_sram.image, kSramSize, g_sram.file);
}

void sram_dma(OSPiHandle* handle, OSIoMesg* mb, s32 direction) {
    (void)handle;
    const size_t offset = mb->devAddr & 0x7FFFu;
    const size_t length = std::min<uint64_t>(mb->size, kSramSize - offset);
    sram_load();
    if (mb->dramAddr == nullptr || length == 0) {
        return;
    }
    if (direction == OS_WRITE) {
        if (std::memcmp(g_sram.image + offset, mb->dramAddr, length) != 0) {
            std::memcpy(g_sram.image + offset, mb->dramAddr, length);
            sram_save();
        }
    } else {
        std::memcpy(mb->dramAddr, g_sram.image + offset, length);
    }
}

void flash_reset_for_tests() {
    g_flash = FlashState();
    g_sram = SramState();
    std::memset(g_flash.image, 0xFF, sizeof g_flash.image);
    std::memset(g_sram.image, 0, sizeof g_sram.image);
}
