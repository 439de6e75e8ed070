// Writing a cartridge back: the battery save over the bytes it was loaded from, then the companion
// file, and the watch that follows a failed write until the save can be written again.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "gbcart/gbcart_hooks.h"
#include "gbcart/slot_record.h"
#include "vev/platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// The companion as the slot holds it now: the extra block (a second-generation save's) and the
// clock, the other sections as they were read.
GbCartCompanion CurrentCompanion(const GbSlotRecord& s) {
    GbCartCompanion c = s.companion;
    if (s.extra_loaded) {
        c.has_extra = true;
        std::memcpy(c.extra, s.extra, sizeof c.extra);
    }
    return c;
}

bool Empty(const GbCartCompanion& c) {
    if (c.has_clock || !c.others.empty()) {
        return false;
    }
    if (!c.has_extra) {
        return true;
    }
    for (uint8_t b : c.extra) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

// Whether the save's folder takes a file again: a probe written and removed beside the save, the
// way the write itself goes.
bool SaveWritable(const std::string& save) {
    const std::string probe = save + ".norvane-probe";
    const uint8_t byte = 0;
    std::string message;
    if (!GbCartHooks_WriteFile(probe, &byte, 1, &message)) {
        return false;
    }
    std::error_code ec;
    fs::remove(fs::u8path(probe), ec);
    return true;
}

void Failed(GbSlotRecord& s) {
    s.error = kGbCartWriteFailed;
    s.reinsert = GbReinsert::kJustFailed;
}

// A first-generation save's box banks: six boxes each, then the checksum of the six, then one per
// box (each the complement of the byte sum).
constexpr uint32_t kGen1Banks[2] = {0x4000, 0x6000};
constexpr uint32_t kGen1BoxSize = 0x462;
constexpr uint32_t kGen1BankSpan = 6 * kGen1BoxSize;

uint8_t Complement(const uint8_t* p, uint32_t n) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; i++) {
        sum += p[i];
    }
    return uint8_t(~sum);
}

// Puts what the lists changed outside the main block (the boxes) and the main block into the file's
// bytes, sealing the parts that changed: the main checksum (and backup copy), a first-generation
// bank's box checksums.
void PutImage(const GbSlotRecord& s, const GbSaveLayout& l, std::vector<uint8_t>& out) {
    if (s.image.size() >= kGbSaveSize) {
        if (!l.second) {
            for (uint32_t bank : kGen1Banks) {
                if (std::memcmp(&out[bank], &s.image[bank], kGen1BankSpan) == 0) {
                    continue;
                }
                std::memcpy(&out[bank], &s.image[bank], kGen1BankSpan);
                for (uint32_t k = 0; k < 6; k++) {
                    out[bank + kGen1BankSpan + 1 + k] = Complement(&out[bank + k * kGen1BoxSize], kGen1BoxSize);
                }
                out[bank + kGen1BankSpan] = Complement(&out[bank], kGen1BankSpan);
            }
        } else {
            // Outside the main block and the parts its seal writes, the lists change only the
            // current box's copy and the box banks.
            for (uint32_t i = l.main_end + 1; i < kGbSaveSize; i++) {
                out[i] = s.image[i];
            }
        }
    }
    if (std::memcmp(&out[l.main_start], s.main.data(), s.main.size()) != 0) {
        std::memcpy(&out[l.main_start], s.main.data(), s.main.size());
        GbSave_Seal(l, out.data());
    }
}

}  // namespace

bool GbCart_WriteCompanion(GbSlotRecord& s) {
    GbCart_EnsureCompanion(s);
    const GbCartCompanion c = CurrentCompanion(s);
    if (s.companion_raw.empty() && Empty(c)) {
        return true;
    }
    const std::vector<uint8_t> bytes = GbCart_CompanionBytes(c);
    if (bytes == s.companion_raw) {
        return true;
    }
    std::string message;
    const std::string path = GbCart_CompanionPath(s.save);
    if (!GbCartHooks_WriteFile(path, bytes.data(), bytes.size(), &message)) {
        std::fprintf(stderr, "[gbcart] %s was not written: %s\n", path.c_str(), message.c_str());
        return false;
    }
    s.companion = c;
    s.companion_raw = bytes;
    return true;
}

int32_t GbCart_WriteAllBlocks(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    if (l == nullptr) {
        return 0;
    }
    // The save on disk must be the one the parts were loaded from.
    std::vector<uint8_t> disk;
    std::string reason;
    if (!GbCart_ReadSaveFile(s->save, &disk, &reason)) {
        std::fprintf(stderr, "[gbcart] port %d: %s cannot be read (%s); it is not written\n", port + 1,
                     s->save.c_str(), reason.c_str());
        Failed(*s);
        return 0;
    }
    if (disk != s->file) {
        if (!s->changed_on_disk) {
            std::fprintf(stderr, "[gbcart] port %d: %s changed on disk since it was loaded; it is not overwritten\n",
                         port + 1, s->save.c_str());
        }
        s->changed_on_disk = true;
        Failed(*s);
        return 0;
    }
    std::vector<uint8_t> out = s->file;
    PutImage(*s, *l, out);
    if (out != disk) {
        std::string message;
        if (!GbCartHooks_WriteFile(s->save, out.data(), out.size(), &message)) {
            std::fprintf(stderr, "[gbcart] port %d: %s was not written: %s\n", port + 1, s->save.c_str(),
                         message.c_str());
            Failed(*s);
            return 0;
        }
        std::vector<uint8_t> back;
        if (!GbCart_ReadSaveFile(s->save, &back, &reason) || back != out) {
            std::fprintf(stderr, "[gbcart] port %d: %s does not read back as written\n", port + 1, s->save.c_str());
            Failed(*s);
            return 0;
        }
    }
    s->file = std::move(out);
    std::memcpy(s->main.data(), &s->file[l->main_start], s->main.size());
    s->image.assign(s->file.begin(), s->file.begin() + kGbSaveSize);
    if (!GbCart_WriteCompanion(*s)) {
        Failed(*s);
        return 0;
    }
    s->error = kGbCartLoaded;
    s->reinsert = GbReinsert::kIdle;
    s->changed_on_disk = false;
    return 1;
}

int32_t GbCart_PollReinsert(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || s->reinsert == GbReinsert::kIdle) {
        return 0;
    }
    if (s->reinsert == GbReinsert::kJustFailed) {
        s->reinsert = GbReinsert::kWaiting;
        return 1;
    }
    std::vector<uint8_t> disk;
    std::string reason;
    if (!GbCart_ReadSaveFile(s->save, &disk, &reason)) {
        return 1;
    }
    if (disk != s->file) {
        s->changed_on_disk = true;
        return 3;
    }
    if (!SaveWritable(s->save)) {
        return 1;
    }
    s->changed_on_disk = false;
    s->reinsert = GbReinsert::kIdle;
    return 2;
}
