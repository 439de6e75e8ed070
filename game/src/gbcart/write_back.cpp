// Writing a cartridge back: the battery save over the bytes it was loaded from and the companion
// file, as one pair when both change (a kill at any moment leaves both of before or both of after,
// or a record the next load settles), the player told of a failed write and of the write that takes
// after it, and the watch that follows a failed write until the save can be written again.
//
// A whole write is all or nothing: the companion's path is checked before the save is touched
// (something that takes no file there refuses the whole write), and when both change they go as
// one pair (GbCart_WritePair and its settling at the next load: slot_record.h). A record the load
// could not settle is settled first by every later write of the slot, the part writers and the
// RAM's among them, or the write is refused with its sentence (SettleFirst): a save written beside
// it would let the next load take another write's companion. A save unchanged since its load is
// not written at all; one changed on disk since is never overwritten (one "[gbcart]" line; the
// poll then answers kGbCartReinsertAnother). The poll's "room and access" is SaveWriteFits
// (nothing left behind), and after a failed write it says "back" only once that or the files the
// write replaces changed (GbCart_WriteConditions, cart_place.cpp); after a refusal of the companion
// file the poll answers Out while the file still cannot be read, then Another (the slot holds not
// what the file holds: load it again). Each failed write is told over the picture
// (HoldFileNotice: the port, the save's name, why, what writes it again; a save changed on disk
// once), kept up by every poll while a screen waits on it, and the write that takes after one
// takes it down and says so.
//
// One writer: every file the layer writes goes through GbCart_WriteSaveFile (cart_place.cpp), the
// program's save writer (port_save, below the game; the tests and benchmarks write the same way),
// which checks right before each replace that the cartridge is still the one the write read.
//
// The removal watch (GbCart_PollRemoval) runs after each pad read, which reaches it through
// kernel/kernel_hooks.h. The flow's fatal handler tells the player which Transfer Pak it was and
// what the save holds of the game's work (GbCart_WrittenState), then the program ends.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "gbcart/gbcart_hooks.h"
#include "gbcart/slot_record.h"
#include "port/enhancements/EnhFiles.h"
#include "port/save/AtomicSave.h"

namespace {

namespace fs = std::filesystem;

// The companion as the slot holds it now: the extra block (a second-generation save's) and the
// clock, the other sections as they were read.
GbCartCompanion CurrentCompanion(const GbSlotRecord& s) {
    GbCartCompanion c = s.companion;
    c.has_pair = false;
    c.pair = {};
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

// The file's name without its folder, as the player knows the cartridge's save.
std::string FileName(const std::string& path) {
    const std::u8string name = fs::u8path(path).filename().u8string();
    return std::string(name.begin(), name.end());
}

// A sentence of the writer's (or of this layer's) with its full stop.
std::string Sentence(std::string text) {
    if (!text.empty() && text.back() != '.') {
        text += '.';
    }
    return text;
}

int32_t PortOf(const GbSlotRecord& s) {
    return int32_t(&s - GbCart_Slot(0)) + 1;
}

// What the player can do after a failed write.
enum class Retry {
    kReinsert,  // the reinsertion poll waits for the cartridge or for room and access
    kNone,      // nothing of the player's brings the write back (the poll answers 3, or 1 for good)
};

bool SettleFirst(int32_t port, GbSlotRecord& s);
bool WholeWriteFits(const GbSlotRecord& s);

// A failed write of the cartridge: the slot marked, the reinsertion poll armed, whether the write
// found its room and access kept (the poll waits for a change; its files it looks at once the
// write is over).
void MarkFailed(GbSlotRecord& s) {
    s.error = kGbCartWriteFailed;
    s.reinsert = GbReinsert::kJustFailed;
    s.failed_fits = WholeWriteFits(s);
}

// The key of the notice of the port's failed write, held over the picture while a screen waits on
// the write (each poll keeps it up) and taken down once a write takes.
std::string NoticeKey(const GbSlotRecord& s) {
    return "gbcart-port-" + std::to_string(PortOf(s));
}

// A failed write, the player told over the picture which cartridge, why and, where it helps, what
// writes it again.
void Failed(GbSlotRecord& s, const std::string& why, Retry retry) {
    MarkFailed(s);
    std::string notice = "The Game Boy save in port " + std::to_string(PortOf(s)) + " (" + FileName(s.save) +
                         ") was not written. " + Sentence(why);
    if (retry == Retry::kReinsert) {
        notice += " It is written again when the cartridge is taken out and put back, or once there is room and "
                  "access for it.";
    }
    HoldFileNotice(NoticeKey(s), notice);
    s.failure_told = true;
}

// A write that took: after a failure the player was told of, they are told it is on disk now.
void Taken(GbSlotRecord& s) {
    if (s.failure_told) {
        s.failure_told = false;
        DropFileNotice(NoticeKey(s));
        RecordFileNotice("The Game Boy save in port " + std::to_string(PortOf(s)) + " (" + FileName(s.save) +
                         ") is written now.");
    }
}

// Whether what a whole write of the cartridge needs is there now: the save and its companion file
// each replaceable (a file made beside it, the backups the run's first replace keeps), and room
// for the save and the companion twice over (a pair write's record holds the file as it was).
bool WholeWriteFits(const GbSlotRecord& s) {
    const GbCartCompanion current = CurrentCompanion(s);
    const size_t companion = s.companion_raw.empty() && Empty(current)
                                 ? 0
                                 : std::max(s.companion_raw.size(), GbCart_CompanionBytes(current).size());
    std::string message;
    return SaveWriteFits(fs::u8path(s.save), s.file.size() + 2 * companion, message) &&
           (companion == 0 || SaveWriteFits(fs::u8path(GbCart_CompanionPath(s.save)), companion, message));
}

// The companion file's new bytes when what the slot holds of it differs from the file (false:
// nothing to write).
bool CompanionChanged(GbSlotRecord& s, std::vector<uint8_t>* bytes) {
    GbCart_EnsureCompanion(s);
    const GbCartCompanion c = CurrentCompanion(s);
    if (s.companion_raw.empty() && Empty(c)) {
        return false;
    }
    *bytes = GbCart_CompanionBytes(c);
    return *bytes != s.companion_raw;
}

// Whether the companion file stops a write of `written`: while it could not be read nothing of
// the cartridge is written (what the slot holds of it is not what the file holds), and a write of
// the companion itself is refused when its path takes no file now. One "[gbcart]" line then, and
// the player's sentence in `why`.
bool CompanionRefuses(GbSlotRecord& s, bool writing_companion, const std::string& written, std::string* why) {
    GbCart_EnsureCompanion(s);
    if (s.companion_unreadable.empty() && writing_companion) {
        s.companion_unreadable = GbCart_CompanionRefusal(s.save);
    }
    if (s.companion_unreadable.empty()) {
        return false;
    }
    const std::string path = GbCart_CompanionPath(s.save);
    std::fprintf(stderr, "[gbcart] %s was not written: %s cannot be read (%s)\n", written.c_str(), path.c_str(),
                 s.companion_unreadable.c_str());
    *why = "Its companion file " + FileName(path) + " cannot be read (" + s.companion_unreadable +
           "), and nothing of the cartridge is written while it cannot.";
    return true;
}

// Puts what the lists changed outside the main block (the boxes) into the file's bytes, renewing a
// first-generation bank's box checksums when the bank changed.
void PutBoxes(const GbSlotRecord& s, const GbSaveLayout& l, std::vector<uint8_t>& out) {
    if (s.image.size() < kGbSaveSize) {
        return;
    }
    if (!l.second) {
        const uint32_t span = l.boxes_per_bank * l.box_size;
        for (uint32_t bank = 0; bank < 2; bank++) {
            const uint32_t at = l.box_banks[bank];
            if (std::memcmp(&out[at], &s.image[at], span) == 0) {
                continue;
            }
            std::memcpy(&out[at], &s.image[at], span);
            GbSave_SealBoxBank(l, out.data(), bank);
        }
        return;
    }
    // Outside the main block and the parts its seal writes, the lists change only the current
    // box's copy and the box banks.
    for (uint32_t i = l.main_end + 1; i < kGbSaveSize; i++) {
        out[i] = s.image[i];
    }
}

// The main block into the file's bytes, sealed (checksum and backup copy) when it changed.
void PutMain(const GbSlotRecord& s, const GbSaveLayout& l, std::vector<uint8_t>& out) {
    if (std::memcmp(&out[l.main_start], s.main.data(), s.main.size()) != 0) {
        std::memcpy(&out[l.main_start], s.main.data(), s.main.size());
        GbSave_Seal(l, out.data());
    }
}

// The checksum bytes of the save's layout (file offsets).
uint32_t ChecksumBytes(const GbSaveLayout& l) {
    return l.second ? 2 : 1;
}

enum Part : uint32_t { kPartMain = 1, kPartBoxes = 2, kPartChecksum = 4 };

// The file the slot was loaded from, as it is on disk now: false (the slot marked failed) when it
// cannot be read or another program changed it.
bool DiskIsLoaded(int32_t port, GbSlotRecord& s) {
    std::vector<uint8_t> disk;
    std::string reason;
    // Looked at before the read: a file put in its place meanwhile is not taken for it.
    const Vev::Platform::FileStamp file = Vev::Platform::StampFile(fs::u8path(s.save));
    if (!GbCart_ReadSaveFile(s.save, &disk, &reason)) {
        std::fprintf(stderr, "[gbcart] port %d: %s cannot be read (%s); it is not written\n", port + 1,
                     s.save.c_str(), reason.c_str());
        Failed(s, "It cannot be read now (" + reason + ").", Retry::kReinsert);
        return false;
    }
    if (disk != s.file) {
        if (s.changed_on_disk) {
            MarkFailed(s);  // told once
            return false;
        }
        std::fprintf(stderr, "[gbcart] port %d: %s changed on disk since it was loaded; it is not overwritten\n",
                     port + 1, s.save.c_str());
        s.changed_on_disk = true;
        Failed(s, "Another program changed it on disk since it was loaded, and it is not written over.", Retry::kNone);
        return false;
    }
    s.identity = file;
    return true;
}

// Writes `out` over the save atomically and reads it back; a file that would not change is not
// written at all.
bool WriteAndVerify(int32_t port, GbSlotRecord& s, std::vector<uint8_t>& out) {
    if (out != s.file) {
        std::string message;
        if (!GbCart_WriteSaveFile(s, s.save, out.data(), out.size(), &message)) {
            std::fprintf(stderr, "[gbcart] port %d: %s was not written: %s\n", port + 1, s.save.c_str(),
                         message.c_str());
            Failed(s, message, Retry::kReinsert);
            return false;
        }
        std::vector<uint8_t> back;
        std::string reason;
        if (!GbCart_ReadSaveFile(s.save, &back, &reason) || back != out) {
            std::fprintf(stderr, "[gbcart] port %d: %s does not read back as written\n", port + 1, s.save.c_str());
            Failed(s, "It does not read back as written.", Retry::kReinsert);
            return false;
        }
    }
    s.file = std::move(out);
    return true;
}

// The parts named into a copy of the loaded file: false (the slot marked failed) when the save may
// not be written now.
bool PrepareParts(int32_t port, GbSlotRecord& s, const GbSaveLayout& l, uint32_t parts, std::vector<uint8_t>& out) {
    std::string why;
    if (CompanionRefuses(s, false, s.save, &why)) {
        Failed(s, why, Retry::kNone);
        return false;
    }
    if (!DiskIsLoaded(port, s) || !SettleFirst(port, s)) {
        return false;
    }
    out = s.file;
    if ((parts & kPartBoxes) != 0) {
        PutBoxes(s, l, out);
    }
    if ((parts & kPartMain) != 0) {
        PutMain(s, l, out);
    }
    if ((parts & kPartChecksum) != 0) {
        // The checksum of the main block as it is in memory. On disk it goes only beside the main
        // block it belongs to: while the file's main block still holds other bytes, the new sum
        // waits for the main block's write (a save on disk always passes its check).
        std::vector<uint8_t> sealed = out;
        std::memcpy(&sealed[l.main_start], s.main.data(), s.main.size());
        GbSave_Seal(l, sealed.data());
        const uint32_t n = ChecksumBytes(l);
        std::memcpy(&s.main[l.checksum - l.main_start], &sealed[l.checksum], n);
        if (std::memcmp(&out[l.main_start], s.main.data(), s.main.size()) != 0) {
            std::vector<uint8_t> only_sum = out;
            std::memcpy(&only_sum[l.checksum], &sealed[l.checksum], n);
            if (std::memcmp(&only_sum[l.main_start], s.main.data(), s.main.size()) == 0) {
                out = std::move(sealed);
            }
        }
    }
    return true;
}

// The slot's parts from the file just written.
void TakeParts(GbSlotRecord& s, const GbSaveLayout& l, uint32_t parts) {
    if ((parts & kPartMain) != 0) {
        std::memcpy(s.main.data(), &s.file[l.main_start], s.main.size());
    }
    if ((parts & kPartBoxes) != 0) {
        // The image outside the main block is now the file's (the main block's bytes stay `main`'s).
        for (uint32_t i = 0; i < kGbSaveSize; i++) {
            if (i < l.main_start || i > l.main_end) {
                s.image[i] = s.file[i];
            }
        }
    }
    s.error = kGbCartLoaded;
    s.reinsert = GbReinsert::kIdle;
    s.changed_on_disk = false;
}

// The parts named into a copy of the loaded file, written and verified: 1 when on disk.
int32_t WriteParts(int32_t port, uint32_t parts) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    std::vector<uint8_t> out;
    if (l == nullptr || !PrepareParts(port, *s, *l, parts, out) || !WriteAndVerify(port, *s, out)) {
        return 0;
    }
    TakeParts(*s, *l, parts);
    Taken(*s);
    return 1;
}

// ---- A pair write: the battery save and the companion file as one

uint32_t Crc(const std::vector<uint8_t>& bytes) {
    return enh_crc32(bytes.data(), bytes.size());
}

bool HasSections(const GbCartCompanion& c) {
    return c.has_extra || c.has_clock || !c.others.empty();
}

// Which pair a save's bytes make with a companion file that holds the record of a pair write.
enum class Paired {
    kNoRecord,  // the file holds none (or there is no file)
    kDone,      // the save is the write's: the file's sections go with it
    kCutOff,    // the save is as before the write: the companion as it was goes with it
    kOther,     // the save is neither (another hand changed it): the file's sections stay
};

// The companion bytes that go with `save` (empty: no file), from the companion file's bytes.
Paired PairOf(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& save, std::vector<uint8_t>* paired) {
    GbCartCompanion c;
    if (raw.empty() || !GbCart_ParseCompanion(raw.data(), raw.size(), &c) || !c.has_pair) {
        *paired = raw;
        return Paired::kNoRecord;
    }
    const GbCartPairWrite pair = std::move(c.pair);
    c.has_pair = false;
    c.pair = {};
    const uint32_t size = uint32_t(save.size());
    const uint32_t crc = Crc(save);
    if (size == pair.before_size && crc == pair.before_crc &&
        (size != pair.after_size || crc != pair.after_crc)) {
        *paired = pair.previous;
        return Paired::kCutOff;
    }
    *paired = HasSections(c) ? GbCart_CompanionBytes(c) : std::vector<uint8_t>{};
    return size == pair.after_size && crc == pair.after_crc ? Paired::kDone : Paired::kOther;
}

// Puts `bytes` in the companion file's place (none: the file removed); false with the reason in
// `why`.
bool PutCompanion(GbSlotRecord& s, const std::vector<uint8_t>& bytes, std::string* why) {
    const std::string path = GbCart_CompanionPath(s.save);
    if (bytes.empty()) {
        if (!GbCart_CartridgeInPlace(s, why)) {
            return false;
        }
        std::error_code ec;
        fs::remove(fs::u8path(path), ec);
        if (ec) {
            *why = ec.message();
            return false;
        }
    } else if (!GbCart_WriteSaveFile(s, path, bytes.data(), bytes.size(), why)) {
        return false;
    }
    s.companion_raw = bytes;
    return true;
}

// Whether the companion file on disk holds the record of a pair write.
bool RecordStands(const GbSlotRecord& s) {
    GbCartCompanion c;
    return !s.companion_raw.empty() && GbCart_ParseCompanion(s.companion_raw.data(), s.companion_raw.size(), &c) &&
           c.has_pair;
}

// A record of a pair write still beside the save (a load or a write could not settle it: its
// folder took no file then) is settled before anything else of the cartridge is written, or the
// write is refused: a write of the save beside it would make the record name neither save, and the
// next load take its companion's sections, another write's, with the new save.
bool SettleFirst(int32_t port, GbSlotRecord& s) {
    if (!RecordStands(s)) {
        return true;
    }
    std::string why;
    if (PutCompanion(s, GbCart_SettledCompanion(s), &why)) {
        return true;
    }
    const std::string path = GbCart_CompanionPath(s.save);
    std::fprintf(stderr, "[gbcart] port %d: %s was not written: the record of its last write in %s could not be "
                         "settled first (%s)\n",
                 port + 1, s.save.c_str(), path.c_str(), why.c_str());
    Failed(s, "The record of its last write in " + FileName(path) + " could not be settled first (" + why + ").",
           Retry::kReinsert);
    return false;
}

}  // namespace

std::vector<uint8_t> GbCart_SettledCompanion(const GbSlotRecord& s) {
    std::vector<uint8_t> paired;
    PairOf(s.companion_raw, s.file, &paired);
    return paired;
}

// The companion goes first, holding the record of the write (the save before and after it, and
// the companion as it was), then the save, then the companion without the record. A kill before
// the save's replace leaves the record beside the old save, one after it beside the new save:
// either way the next load knows which pair the disk holds (GbCart_SettlePairWrite). A stop of the
// program waits for all three steps (SaveWriteHold).
bool GbCart_WritePair(int32_t port, GbSlotRecord& s, std::vector<uint8_t>& save, const std::vector<uint8_t>& companion) {
    const SaveWriteHold hold;
    GbCartCompanion sections;
    if (!companion.empty() && !GbCart_ParseCompanion(companion.data(), companion.size(), &sections)) {
        Failed(s, "Its companion file's new bytes are not of the file's frame.", Retry::kNone);
        return false;
    }
    sections.has_pair = false;
    GbCartCompanion pending = sections;
    pending.has_pair = true;
    pending.pair = {uint32_t(s.file.size()), Crc(s.file), uint32_t(save.size()), Crc(save),
                    GbCart_SettledCompanion(s)};
    const std::vector<uint8_t> before = pending.pair.previous;
    const std::vector<uint8_t> with_record = GbCart_CompanionBytes(pending);
    const std::string path = GbCart_CompanionPath(s.save);
    if (with_record.size() > kCompanionMaxSize) {
        std::fprintf(stderr, "[gbcart] port %d: %s was not written: its companion file would pass %u bytes\n", port + 1,
                     s.save.c_str(), kCompanionMaxSize);
        Failed(s, "Its companion file would pass " + std::to_string(kCompanionMaxSize) + " bytes.", Retry::kNone);
        return false;
    }
    std::string why;
    if (!PutCompanion(s, with_record, &why)) {
        std::fprintf(stderr, "[gbcart] %s was not written: %s\n", path.c_str(), why.c_str());
        Failed(s, "Its companion file " + FileName(path) + " was not written: " + why, Retry::kReinsert);
        return false;
    }
    if (!WriteAndVerify(port, s, save)) {
        // A save still as it was gets its companion back (or the record does it at the next write
        // or load); one that does not read back as either is left to the record.
        std::vector<uint8_t> disk;
        std::string reason;
        if (GbCart_ReadSaveFile(s.save, &disk, &reason) && disk == s.file && !PutCompanion(s, before, &why)) {
            std::fprintf(stderr,
                         "[gbcart] port %d: %s could not be put back yet (%s); the next write or load does it\n",
                         port + 1, path.c_str(), why.c_str());
        }
        return false;
    }
    s.companion = sections;
    // The pair is on disk: should the record stay (this write failed), the next write or load takes
    // it as done.
    if (!PutCompanion(s, companion, &why)) {
        std::fprintf(stderr, "[gbcart] port %d: the record of the write stays in %s (%s); the next write or load "
                             "takes it out\n",
                     port + 1, path.c_str(), why.c_str());
    }
    return true;
}

void GbCart_SettlePairWrite(GbSlotRecord& s) {
    if (!s.companion.has_pair || s.file.empty()) {
        return;
    }
    std::vector<uint8_t> paired;
    const Paired which = PairOf(s.companion_raw, s.file, &paired);
    GbCartCompanion c;
    if (!paired.empty() && !GbCart_ParseCompanion(paired.data(), paired.size(), &c)) {
        c = GbCartCompanion{};
    }
    s.companion = c;
    if (which == Paired::kNoRecord || which == Paired::kOther) {
        return;  // nothing of ours to settle: the file stays as it is until the next write
    }
    // The save took its part (only the record goes), or the write was cut off before it (the
    // companion as it was comes back); each said once, as it turned out: a record that stays is
    // told at the first load of the run that finds it.
    const int32_t port = PortOf(s);
    const std::string path = GbCart_CompanionPath(s.save);
    const std::string key = path + "#" + std::to_string(Crc(s.companion_raw));
    std::string why;
    const bool put = PutCompanion(s, paired, &why);
    static std::set<std::string> told_staying;
    if (!put && !told_staying.insert(key).second) {
        return;
    }
    if (which == Paired::kCutOff && put) {
        std::fprintf(stderr,
                     "[gbcart] port %d: the last write of %s was cut off between its companion file and the save; "
                     "both are back as they were before it\n",
                     port, s.save.c_str());
    } else if (which == Paired::kCutOff) {
        std::fprintf(stderr,
                     "[gbcart] port %d: the last write of %s was cut off between its companion file and the save; "
                     "the save is as it was before it, and %s could not be put back yet (%s): the next write of "
                     "the cartridge does it first\n",
                     port, s.save.c_str(), path.c_str(), why.c_str());
    } else if (!put) {
        std::fprintf(stderr,
                     "[gbcart] port %d: the record of the last write stays in %s (%s); the next write of the "
                     "cartridge takes it out first\n",
                     port, path.c_str(), why.c_str());
    }
}

namespace {

GbCartFatalHandler g_fatal = nullptr;

// The removal watch: the next port, and each port's failed status reads in a row.
struct RemovalWatch {
    int32_t next = 0;
    uint8_t failures[kGbCartPorts] = {};
};
RemovalWatch g_watch;

constexpr uint8_t kRemovalReads = 3;

// A port's status read: the card it was read from is still there, and the save still the loaded one.
bool StillThere(int32_t port, const GbSlotRecord& s) {
    GbCartCard card;
    return GbCartHooks_Card(port, &card) && card.rom == s.rom && card.save == s.save && GbCart_HoldsLoadedCart(port);
}

// One status read of a port with a card, counted in a row with the others: at the third that
// fails the cartridge is out, which for one in use runs the fatal handler. True when a cartridge
// not in use is found out (the caller drops it).
bool StatusRead(int32_t port, const GbSlotRecord& s) {
    if (StillThere(port, s)) {
        g_watch.failures[port] = 0;
        return false;
    }
    if (++g_watch.failures[port] < kRemovalReads) {
        return false;
    }
    g_watch.failures[port] = 0;
    if (!s.in_use) {
        return true;
    }
    std::fprintf(stderr, "[gbcart] port %d: the cartridge in use was taken out\n", port + 1);
    if (g_fatal != nullptr) {
        g_fatal(port, kGbCartFatalRemoved);
    }
    return false;
}

}  // namespace

bool GbCart_WriteCompanion(GbSlotRecord& s, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!CompanionChanged(s, &bytes)) {
        return true;
    }
    const std::string path = GbCart_CompanionPath(s.save);
    std::string refusal;
    if (CompanionRefuses(s, true, path, &refusal)) {
        if (why != nullptr) {
            *why = refusal;
        }
        return false;
    }
    // Only beside the save it goes with: a cartridge taken out (or a save changed since by another
    // program) gets no companion file where it was.
    if (!GbCart_SaveInPlace(s)) {
        std::fprintf(stderr, "[gbcart] %s was not written: %s is not the save that was read\n", path.c_str(),
                     s.save.c_str());
        if (why != nullptr) {
            *why = "Its companion file " + FileName(path) + " was not written: the save is not the file that was read "
                   "(the cartridge was taken out, or another program changed it).";
        }
        return false;
    }
    std::string message;
    if (!GbCart_WriteSaveFile(s, path, bytes.data(), bytes.size(), &message)) {
        std::fprintf(stderr, "[gbcart] %s was not written: %s\n", path.c_str(), message.c_str());
        if (why != nullptr) {
            *why = "Its companion file " + FileName(path) + " was not written: " + message;
        }
        return false;
    }
    s.companion = CurrentCompanion(s);
    s.companion_raw = std::move(bytes);
    return true;
}

// A cartridge write is all or nothing: the companion file is checked before the save is touched,
// and when both change they are written as one pair (GbCart_WritePair).
int32_t GbCart_WriteAllBlocks(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    if (l == nullptr) {
        return 0;
    }
    std::vector<uint8_t> companion;
    std::string why;
    if (CompanionRefuses(*s, CompanionChanged(*s, &companion), s->save, &why)) {
        Failed(*s, why, Retry::kNone);
        return 0;
    }
    std::vector<uint8_t> out;
    if (!PrepareParts(port, *s, *l, kPartBoxes | kPartMain, out)) {
        return 0;
    }
    // Against the companion file as it is once a record left beside the save was settled.
    const bool pair = CompanionChanged(*s, &companion) && out != s->file;
    if (pair) {
        if (!GbCart_WritePair(port, *s, out, companion)) {
            return 0;
        }
    } else if (!WriteAndVerify(port, *s, out)) {
        return 0;
    }
    TakeParts(*s, *l, kPartBoxes | kPartMain);
    s->image.assign(s->file.begin(), s->file.begin() + kGbSaveSize);
    // Only the companion changed (or nothing): one file, written whole or not at all.
    if (!pair && !GbCart_WriteCompanion(*s, &why)) {
        Failed(*s, why, Retry::kReinsert);
        return 0;
    }
    Taken(*s);
    return 1;
}

int32_t GbCart_WriteMainBlock(int32_t port) {
    return WriteParts(port, kPartMain);
}

int32_t GbCart_WriteBoxes(int32_t port) {
    return WriteParts(port, kPartBoxes);
}

int32_t GbCart_WriteChecksum(int32_t port) {
    return WriteParts(port, kPartChecksum);
}

int32_t GbCart_WriteExtraBlock(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    if (l == nullptr) {
        return 0;
    }
    if (!l->second) {
        return 1;
    }
    std::string why;
    if (!GbCart_WriteCompanion(*s, &why)) {
        Failed(*s, why, Retry::kReinsert);
        return 0;
    }
    Taken(*s);
    return 1;
}

void GbCart_SetFatalHandler(GbCartFatalHandler handler) {
    g_fatal = handler;
}

bool GbCart_HoldsLoadedCart(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || GbCart_LoadedLayout(*s) == nullptr) {
        return true;
    }
    GbCartCard card;
    if (!GbCartHooks_Card(port, &card) || card.rom != s->rom || card.save != s->save) {
        return false;
    }
    std::vector<uint8_t> disk;
    std::string reason;
    return GbCart_ReadSaveFile(s->save, &disk, &reason) && disk.size() >= kGbSaveSize &&
           std::memcmp(disk.data(), s->signature, kGbCartSignatureSize) == 0;
}

void GbCart_RequireSameCart(int32_t port) {
    if (GbCart_HoldsLoadedCart(port)) {
        return;
    }
    std::fprintf(stderr, "[gbcart] port %d no longer holds the cartridge that was loaded\n", port + 1);
    if (g_fatal != nullptr) {
        g_fatal(port, kGbCartFatalRemoved);
    }
}

void GbCart_PollRemoval() {
    const int32_t port = g_watch.next;
    g_watch.next = (port + 1) % kGbCartPorts;
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr) {
        return;
    }
    if ((GbCart_WatchedPorts() & (1u << port)) == 0 || !s->card) {
        g_watch.failures[port] = 0;
        return;
    }
    if (StatusRead(port, *s)) {
        std::fprintf(stderr, "[gbcart] port %d: the cartridge was taken out\n", port + 1);
        *s = GbSlotRecord{};
    }
}

int32_t GbCart_WrittenState(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    if (l == nullptr) {
        return kGbCartAllWritten;
    }
    if (s->error == kGbCartWriteFailed) {
        return kGbCartLastWriteFailed;
    }
    // What a write of every part would put on disk, against what the last read or write left there.
    std::vector<uint8_t> out = s->file;
    PutBoxes(*s, *l, out);
    PutMain(*s, *l, out);
    bool changed = out != s->file;
    if (!changed && s->companion_read) {
        const GbCartCompanion c = CurrentCompanion(*s);
        changed = !(s->companion_raw.empty() && Empty(c)) && GbCart_CompanionBytes(c) != s->companion_raw;
    }
    return changed ? kGbCartChangesNotWritten : kGbCartAllWritten;
}

std::string GbCart_SaveFileName(int32_t port) {
    const GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || !s->card) {
        return {};
    }
    const size_t slash = s->save.find_last_of("/\\");
    return slash == std::string::npos ? s->save : s->save.substr(slash + 1);
}

// "Back" only when something changed since the failure that lets the write take: the save was
// taken away and is in its place again, or the save, its companion file or their folder changed
// (replaced, its access or flags, a program that held it let it go) or the room and access a whole
// write needs came back (a probe of its own that fits says nothing of the save's), so that a write
// that cannot take is not tried again and again while nothing changes. A cartridge in use that is
// taken out meanwhile is found as the removal watch finds it (a screen that waits here may read no
// pads).
GbCartReinsert GbCart_PollReinsert(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || s->reinsert == GbReinsert::kIdle) {
        return kGbCartReinsertIdle;
    }
    KeepFileNotice(NoticeKey(*s));  // the screen that polls waits on the failed write
    if (s->reinsert == GbReinsert::kJustFailed) {
        // The write is over (and what it undid undone): what its files are now is what waits. A
        // save that is no longer the file the write read was taken away meanwhile.
        s->failed_under = GbCart_WriteConditions(*s);
        s->reinsert = s->failed_under.save.SameFile(s->identity) ? GbReinsert::kWaiting : GbReinsert::kTakenOut;
        return kGbCartReinsertOut;
    }
    if (s->in_use) {
        StatusRead(port, *s);
    }
    std::vector<uint8_t> disk;
    std::string reason;
    if (!GbCart_ReadSaveFile(s->save, &disk, &reason)) {
        s->reinsert = GbReinsert::kTakenOut;
        return kGbCartReinsertOut;
    }
    if (disk != s->file) {
        s->changed_on_disk = true;
        return kGbCartReinsertAnother;
    }
    if (!s->companion_unreadable.empty()) {
        // While the companion file cannot be read the cartridge waits; once it can, it is not what
        // the slot holds, and the save has to be loaded again first.
        return GbCart_CompanionRefusal(s->save).empty() ? kGbCartReinsertAnother : kGbCartReinsertOut;
    }
    if (s->reinsert != GbReinsert::kTakenOut &&
        (!WholeWriteFits(*s) || (s->failed_fits && GbCart_WriteConditions(*s) == s->failed_under))) {
        return kGbCartReinsertOut;
    }
    // The save in its place reads as loaded: its file is the cartridge's for the write to come.
    s->identity = Vev::Platform::StampFile(fs::u8path(s->save));
    s->changed_on_disk = false;
    s->reinsert = GbReinsert::kIdle;
    return kGbCartReinsertBack;
}

void GbCart_EndAccess(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || GbCart_LoadedLayout(*s) == nullptr) {
        return;
    }
    GbCartCard card;
    std::vector<uint8_t> disk;
    std::string reason;
    if (GbCartHooks_Card(port, &card) && card.rom == s->rom && card.save == s->save &&
        GbCart_ReadSaveFile(s->save, &disk, &reason)) {
        return;
    }
    std::fprintf(stderr, "[gbcart] port %d: the cartridge was taken out during an access\n", port + 1);
    if (g_fatal != nullptr) {
        g_fatal(port, kGbCartFatalRemoved);
    }
}

namespace {

constexpr int32_t kRamNotUsable = 1;
constexpr int32_t kRamFailed = 2;

// The loaded slot of a usable cartridge and a span inside its RAM, else null.
GbSlotRecord* RamSlot(int32_t port, uint32_t offset, uint32_t size) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || s->error != kGbCartLoaded || GbCart_LoadedLayout(*s) == nullptr) {
        return nullptr;
    }
    const uint32_t ram = s->kind == 7 ? kGbCartRamSizeKind7 : kGbCartRamSize;
    return offset <= ram && size <= ram - offset ? s : nullptr;
}

}  // namespace

int32_t GbCart_ReadRam(int32_t port, void* buffer, uint32_t offset, uint32_t size) {
    GbSlotRecord* s = RamSlot(port, offset, size);
    if (s == nullptr || buffer == nullptr) {
        return kRamNotUsable;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < size; i++) {
        const size_t at = size_t(offset) + i;
        out[i] = at < s->file.size() ? s->file[at] : 0;
    }
    return 0;
}

int32_t GbCart_WriteRam(int32_t port, const void* buffer, uint32_t offset, uint32_t size) {
    GbSlotRecord* s = RamSlot(port, offset, size);
    if (s == nullptr || buffer == nullptr) {
        return kRamNotUsable;
    }
    std::string why;
    if (CompanionRefuses(*s, false, s->save, &why)) {
        Failed(*s, why, Retry::kNone);
        return kRamFailed;
    }
    if (!DiskIsLoaded(port, *s) || !SettleFirst(port, *s)) {
        return kRamFailed;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> out = s->file;
    size_t end = out.size();
    for (uint32_t i = 0; i < size; i++) {
        if (in[i] != 0) {
            end = std::max(end, size_t(offset) + i + 1);
        }
    }
    out.resize(end, 0);
    for (uint32_t i = 0; i < size && size_t(offset) + i < end; i++) {
        out[size_t(offset) + i] = in[i];
    }
    if (!WriteAndVerify(port, *s, out)) {
        return kRamFailed;
    }
    s->error = kGbCartLoaded;
    s->reinsert = GbReinsert::kIdle;
    Taken(*s);
    return 0;
}
