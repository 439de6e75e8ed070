// The cartridge in its place: which file a write of a slot replaces is the cartridge's, checked
// right before each file the layer replaces, and what the files a write depends on are now (the
// re-insert poll waits for a change of them after a failed write).
#include <filesystem>
#include <string>
#include <vector>

#include "gbcart/gbcart_hooks.h"
#include "gbcart/slot_record.h"
#include "port/save/AtomicSave.h"

namespace fs = std::filesystem;

bool GbCart_CartridgeInPlace(const GbSlotRecord& s, std::string* why) {
    GbCartCard card;
    if (GbCartHooks_Card(int32_t(&s - GbCart_Slot(0)), &card) && card.rom == s.rom && card.save == s.save &&
        Vev::Platform::StampFile(fs::u8path(s.save)).SameFile(s.identity)) {
        return true;
    }
    if (why != nullptr) {
        *why = std::string("The cartridge was taken out: its save is no longer the file that was read, and nothing "
                           "is written in its place.");
    }
    return false;
}

GbWriteConditions GbCart_WriteConditions(const GbSlotRecord& s) {
    GbWriteConditions c;
    const fs::path save = fs::u8path(s.save);
    c.save = Vev::Platform::StampFile(save);
    c.companion = Vev::Platform::StampFile(fs::u8path(GbCart_CompanionPath(s.save)));
    // A folder's times, size and links move with every file made in it (the poll's own probes
    // among them): only which folder it is and its access count.
    c.folder = Vev::Platform::StampFile(save.parent_path());
    c.folder.size = 0;
    c.folder.modified = 0;
    c.folder.changed = 0;
    c.folder.links = 0;
    return c;
}

bool GbCart_SaveInPlace(GbSlotRecord& s) {
    // Looked at before the read: a file put in its place meanwhile is not taken for it.
    const Vev::Platform::FileStamp file = Vev::Platform::StampFile(fs::u8path(s.save));
    std::vector<uint8_t> disk;
    std::string reason;
    if (s.file.empty() || !GbCart_ReadSaveFile(s.save, &disk, &reason) || disk != s.file) {
        return false;
    }
    s.identity = file;
    return true;
}

bool GbCart_WriteSaveFile(GbSlotRecord& s, const std::string& path, const void* data, size_t size,
                          std::string* message) {
    std::string sentence;
    // Checked once the new bytes are on disk, right before they replace the file: a cartridge
    // taken out meanwhile gets no new file where it was.
    const auto in_place = [&s](std::string& why) { return GbCart_CartridgeInPlace(s, &why); };
    if (WriteSaveFileAtomic(fs::u8path(path), data, size, sentence, in_place)) {
        if (path == s.save) {
            s.identity = Vev::Platform::StampFile(fs::u8path(s.save));
        }
        return true;
    }
    if (message != nullptr) {
        *message = std::move(sentence);
    }
    return false;
}
