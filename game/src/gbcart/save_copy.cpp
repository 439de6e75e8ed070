// The kept copy of a cartridge's save and its restoring.
#include "gbcart/save_copy.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gbcart/slot_record.h"

namespace {

namespace fs = std::filesystem;

enum class OnDisk { kKept, kWritten, kOther };

// Which save the disk holds: the kept one, the one last written (to be put back), or another
// (unreadable, or changed since by another program: left alone, with one line).
OnDisk SaveOnDisk(int32_t port, const GbSlotRecord& s) {
    std::vector<uint8_t> disk;
    std::string reason;
    if (!GbCart_ReadSaveFile(s.save, &disk, &reason)) {
        std::fprintf(stderr, "[gbcart] port %d: %s cannot be read (%s); it is not restored\n", port + 1,
                     s.save.c_str(), reason.c_str());
        return OnDisk::kOther;
    }
    if (disk == s.kept_file) {
        return OnDisk::kKept;
    }
    if (disk != s.file) {
        std::fprintf(stderr, "[gbcart] port %d: %s changed on disk since it was written; it is not restored\n",
                     port + 1, s.save.c_str());
        return OnDisk::kOther;
    }
    return OnDisk::kWritten;
}

bool PutBackSave(int32_t port, GbSlotRecord& s) {
    std::string message;
    std::string reason;
    if (!GbCart_WriteSaveFile(s, s.save, s.kept_file.data(), s.kept_file.size(), &message)) {
        std::fprintf(stderr, "[gbcart] port %d: %s was not restored: %s\n", port + 1, s.save.c_str(),
                     message.c_str());
        return false;
    }
    std::vector<uint8_t> back;
    if (!GbCart_ReadSaveFile(s.save, &back, &reason) || back != s.kept_file) {
        std::fprintf(stderr, "[gbcart] port %d: %s does not read back as restored\n", port + 1, s.save.c_str());
        return false;
    }
    s.file = s.kept_file;
    return true;
}

bool PutBackCompanion(GbSlotRecord& s) {
    GbCart_EnsureCompanion(s);
    if (s.companion_raw == s.kept_companion) {
        return true;
    }
    const std::string path = GbCart_CompanionPath(s.save);
    if (s.kept_companion.empty()) {
        std::error_code ec;
        fs::remove(fs::u8path(path), ec);
        if (ec) {
            std::fprintf(stderr, "[gbcart] %s was not removed: %s\n", path.c_str(), ec.message().c_str());
            return false;
        }
    } else {
        std::string message;
        if (!GbCart_WriteSaveFile(s, path, s.kept_companion.data(), s.kept_companion.size(), &message)) {
            std::fprintf(stderr, "[gbcart] %s was not restored: %s\n", path.c_str(), message.c_str());
            return false;
        }
    }
    s.companion_raw = s.kept_companion;
    return true;
}

}  // namespace

bool GbCart_KeepSaveCopy(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || GbCart_LoadedLayout(*s) == nullptr) {
        return false;
    }
    GbCart_EnsureCompanion(*s);
    s->kept = true;
    s->kept_file = s->file;
    // What goes with the save, without a record of a write that a load could not settle.
    s->kept_companion = GbCart_SettledCompanion(*s);
    return true;
}

int32_t GbCart_RestoreSaveCopy(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || !s->kept) {
        return 1;
    }
    GbCart_EnsureCompanion(*s);
    const Vev::Platform::FileStamp file = Vev::Platform::StampFile(fs::u8path(s->save));
    const OnDisk disk = SaveOnDisk(port, *s);
    if (disk == OnDisk::kOther) {
        return 0;
    }
    // The file read is the cartridge's: what the restore replaces must still be it.
    s->identity = file;
    if (disk == OnDisk::kWritten && s->companion_raw != s->kept_companion) {
        // Both go back, as one pair that a kill leaves whole.
        std::vector<uint8_t> kept = s->kept_file;
        if (!GbCart_WritePair(port, *s, kept, s->kept_companion)) {
            return 0;
        }
    } else if ((disk == OnDisk::kWritten && !PutBackSave(port, *s)) || !PutBackCompanion(*s)) {
        return 0;
    }
    // The slot reads its parts from the restored files again.
    const bool extra = s->extra_loaded;
    s->companion_read = false;
    s->reinsert = GbReinsert::kIdle;
    s->changed_on_disk = false;
    GbCart_LoadMainBlock(port);
    if (extra) {
        GbCart_LoadExtraBlock(port);
    }
    GbCart_ForgetSaveCopy(port);
    return 1;
}

void GbCart_ForgetSaveCopy(int32_t port) {
    if (GbSlotRecord* s = GbCart_Slot(port)) {
        s->kept = false;
        s->kept_file.clear();
        s->kept_companion.clear();
    }
}
