// The slots: each port's card read (the image's edition, the battery save, its check), the slot
// state the screens test, and the loaded save's contents.
//
// The image's header names the edition (gbcart_edition_from_rom_header; kinds 1-7 in the edition
// table's order) and the region; the layout is the one GbSave_LayoutFor gives for both, and a
// cartridge whose layout is not known whole (a Japanese or Korean release) reads as an unknown
// edition. The save must be 32 KiB (a trailer after it is kept) and pass its layout's check; the
// layouts with their checks and seals are data/save_format/gb_save_format.h, which the save model
// and the launcher share. The main block is cartridge RAM from 0x2580 (first generation) or 0x2000
// through the main checksum. A kind-7 load keeps the seven bytes of cartridge RAM from 0x8000
// (zeros past the file).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data/handheld_text.h"
#include "data/save.h"
#include "gbcart/carrier.h"
#include "gbcart/gbcart_hooks.h"
#include "gbcart/slot_record.h"
#include "port/enhancements/GbEditions.h"
#include "vev/platform/Platform.h"

namespace {

// Bits of GbSlotRecord::flags. Bits 0, 8 and 9 are set together once the main block has passed its
// check, bit 13 by GbCart_LoadExtraBlock; GbCart_ForgetParts clears the whole word at the start of
// a load.
constexpr uint32_t kFlagLoaded0 = 1u << 0;
constexpr uint32_t kFlagLoaded8 = 1u << 8;
constexpr uint32_t kFlagLoaded9 = 1u << 9;
constexpr uint32_t kFlagExtra = 1u << 13;
constexpr uint32_t kFlagPrizeCounter = 1u << 14;
constexpr uint32_t kFlag20 = 1u << 20;

// Byte offsets into the slot's extra block, packed without gaps from the partners on: five 16-bit
// ids at 1510-1519, 80 decoration bits at 1520-1529, three day bytes at 1530-1532, the flag at
// 1533 and the 50-byte record at 1534-1583. Widening one field would run into the next.
constexpr uint32_t kGiftHandout = 1508;
constexpr uint32_t kGiftCounter = 1509;
constexpr uint32_t kGiftPartners = 1510;
constexpr uint32_t kGiftDecorations = 1520;
constexpr uint32_t kGiftDay = 1530;
constexpr uint32_t kGiftRecordFlag = 1533;
constexpr uint32_t kGiftRecord = 1534;

// LoadMain works out a port number from a record's place in this array, so records have to be
// loaded here and not in a local copy.
GbSlotRecord g_slots[kGbCartPorts];
uint8_t g_removal_mask = 0x0F;
GbCartHostClock g_host_clock = nullptr;

// The kind of an image's edition, in the edition table's order (0: no edition whose saves this
// layer reads: none named, or a region whose layout it does not know all of).
int32_t KindOfImage(const std::string& rom) {
    std::vector<uint8_t> header;
    std::string reason;
    if (!Vev::Platform::ReadRegularFileStart(rom.c_str(), 0x150, header, reason)) {
        // Kept apart from 0 so that Identify can report an unreadable image instead of calling it
        // an unknown edition.
        return -1;
    }
    const GbEdition edition = Port::GbEditionOfWord(gbcart_edition_from_rom_header(header.data(), header.size()));
    if (edition == GbEdition::None) {
        return 0;
    }
    const GbSaveLayout* l = GbSave_LayoutFor(edition, Port::GbRegionOfHeader(header.data()));
    // A layout that can only be checked, not read whole, counts as unknown. Otherwise the
    // edition's enum value is itself the kind.
    return l != nullptr && !l->check_only ? int32_t(edition) : 0;
}

// Reads the save and takes its main block when it passes its check.
void LoadMain(GbSlotRecord& s) {
    // Everything of the last load goes first, so a load that fails below leaves no old bytes
    // behind. Port, paths, kind, identity and the kept save copy are not touched by this.
    GbCart_ForgetParts(s);
    // The result until something better is known: the early return for a missing layout or
    // unreadable save leaves it, and the check and the finished load replace it.
    s.error = kGbCartNoSave;
    const GbSaveLayout* l = GbSave_LayoutOf(s.kind);
    std::vector<uint8_t> bytes;
    std::string reason;
    // Stamped before the read: if the file is replaced between the two, identity names the earlier
    // file and not the newcomer.
    const Vev::Platform::FileStamp file = Vev::Platform::StampFile(std::filesystem::u8path(s.save));
    if (l == nullptr || !GbCart_ReadSaveFile(s.save, &bytes, &reason)) {
        return;
    }
    s.identity = file;
    s.file = std::move(bytes);
    // GbCart_ReadSaveFile has refused anything shorter than kGbSaveSize, so the fixed-size copies
    // from here on stay within the file. File and signature are filled even when the check then
    // fails; main_loaded stays false in that case.
    std::memcpy(s.signature, s.file.data(), kGbCartSignatureSize);
    if (!GbSave_CheckPasses(*l, s.file.data())) {
        s.error = kGbCartBadCheck;
        return;
    }
    // main_end is the last byte inside the block, hence the + 1: a start of 0x2000 and an end of
    // 0x2003 would give four bytes.
    s.main.assign(s.file.begin() + l->main_start, s.file.begin() + l->main_end + 1);
    // The image stops at kGbSaveSize; a trailer stays only in `file`.
    s.image.assign(s.file.begin(), s.file.begin() + kGbSaveSize);
    // Must come before the calls below: GbCart_MainAt goes through GbCart_LoadedLayout, which
    // gives null while this is false.
    s.main_loaded = true;
    s.error = kGbCartLoaded;
    s.flags |= kFlagLoaded0 | kFlagLoaded8 | kFlagLoaded9;
    if (s.kind == 7) {
        for (uint32_t i = 0; i < kGbCartKeptRamSize; i++) {
            // This range starts right after the 32 KiB save, so it is filled only from a trailer.
            // A file of 0x8003 bytes gives three real bytes and four zeros.
            const size_t at = kGbCartKeptRamOffset + i;
            s.kept_ram[i] = at < s.file.size() ? s.file[at] : 0;
        }
    }
    s.carrier = GbCart_IsCarrier(s);
    // `second` is tested first, so flag20_byte is used only with layouts that have it set; the
    // flag is the top bit of that byte.
    if (l->second && (*GbCart_MainAt(s, l->flag20_byte) & 0x80) != 0) {
        s.flags |= kFlag20;
    }
    // The port is the record's distance from slot 0, which holds only for an element of g_slots.
    GbCart_CollectHeldSpecies(int32_t(&s - GbCart_Slot(0)), s.held);
}

void Identify(int32_t port, GbSlotRecord& s) {
    // The in-use mark belongs to the port's user and not to the cartridge, so it alone survives
    // the reset. All else starts from the defaults, a kept save copy included.
    const bool in_use = s.in_use;
    s = GbSlotRecord{};
    s.in_use = in_use;
    GbCartCard card;
    // Without a card the defaults stand: pak 1 and kGbCartNoCartridge.
    if (!GbCartHooks_Card(port, &card) || card.rom.empty()) {
        return;
    }
    s.card = true;
    s.rom = card.rom;
    s.save = card.save;
    // 2 stands while a card is there but its edition is not established; it drops to 0 once the
    // kind is known, even if the save then fails to load.
    s.pak = 2;
    const int32_t kind = KindOfImage(card.rom);
    if (kind < 0) {
        std::fprintf(stderr, "[gbcart] port %d: the cartridge image %s cannot be read\n", port + 1, card.rom.c_str());
        return;
    }
    if (kind == 0) {
        s.error = kGbCartUnknownEdition;
        return;
    }
    s.kind = kind;
    s.pak = 0;
    LoadMain(s);
}

// The gate for whatever touches the main block: a non-null result means that GbCart_LoadedLayout
// and GbCart_MainAt can be used on the slot.
GbSlotRecord* Loaded(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr && s->main_loaded ? s : nullptr;
}

// The same gate for the extra block, which stays shut until GbCart_LoadExtraBlock has run after
// the latest main load.
GbSlotRecord* WithExtra(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr && s->extra_loaded ? s : nullptr;
}

}  // namespace

const GbSaveLayout* GbSave_LayoutOf(int32_t kind) {
    // A slot holds a kind only for a cartridge read in its region's layout, which is the one of
    // every region but Japan and Korea.
    return kind >= 1 && kind <= 7 ? GbSave_LayoutFor(GbEdition(kind), GbRegion::Other) : nullptr;
}

GbSlotRecord* GbCart_Slot(int32_t port) {
    return port >= 0 && port < kGbCartPorts ? &g_slots[port] : nullptr;
}

const GbSaveLayout* GbCart_LoadedLayout(const GbSlotRecord& s) {
    return s.main_loaded ? GbSave_LayoutOf(s.kind) : nullptr;
}

// Offsets count from the start of the save, while `main` begins at main_start: with a start of
// 0x2000, offset 0x2009 is main[9]. Nothing checks the range, so the caller keeps the offset
// between main_start and main_end.
uint8_t* GbCart_MainAt(GbSlotRecord& s, uint32_t offset) {
    return &s.main[offset - GbCart_LoadedLayout(s)->main_start];
}

const uint8_t* GbCart_MainAt(const GbSlotRecord& s, uint32_t offset) {
    return &s.main[offset - GbCart_LoadedLayout(s)->main_start];
}

// Leaves card, paths, kind, pak, error, signature, identity and the kept copy alone.
// GbCart_RestoreSaveCopy reloads through here and drops its copy only afterwards.
void GbCart_ForgetParts(GbSlotRecord& s) {
    s.file.clear();
    s.main.clear();
    s.image.clear();
    std::memset(s.held, 0, sizeof s.held);
    std::memset(s.kept_ram, 0, sizeof s.kept_ram);
    s.main_loaded = false;
    s.extra_loaded = false;
    std::memset(s.extra, 0, sizeof s.extra);
    s.companion = GbCartCompanion{};
    s.companion_raw.clear();
    s.companion_read = false;
    s.companion_unreadable.clear();
    s.flags = 0;
    s.reinsert = GbReinsert::kIdle;
    s.changed_on_disk = false;
    s.mobile = GbMobileBuffers{};
    s.carrier = false;
}

bool GbCart_ReadSaveFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* reason) {
    if (path.empty()) {
        *reason = "no save";
        return false;
    }
    if (!Vev::Platform::ReadWholeRegularFile(path.c_str(), kGbSaveMaxFile, *bytes, *reason)) {
        return false;
    }
    // A short file is emptied out again, so a caller never holds part of a save after false.
    if (bytes->size() < kGbSaveSize) {
        *reason = "shorter than a save";
        bytes->clear();
        return false;
    }
    return true;
}

void GbCart_EnsureCompanion(GbSlotRecord& s) {
    if (!s.companion_read) {
        s.companion = GbCart_ReadCompanion(s.save, &s.companion_raw, &s.companion_unreadable);
        // Set before the settling, so a nested call returns at once instead of reading again. The
        // settling compares against the save's bytes, so `file` has to be filled before the first
        // call.
        s.companion_read = true;
        GbCart_SettlePairWrite(s);
    }
}

int64_t GbCart_HostNow() {
    if (g_host_clock != nullptr) {
        return g_host_clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Null goes back to the system clock.
void GbCart_SetHostClockForTests(GbCartHostClock clock) {
    g_host_clock = clock;
}

// ---- Slot state

void GbCart_InitAllSlots() {
    GbCart_InstallLists();
    for (int32_t port = 0; port < kGbCartPorts; port++) {
        Identify(port, g_slots[port]);
    }
}

// Bit n stands for port n: with ports 0 and 2 loaded the mask is 5. A save that fails its check
// leaves its bit clear.
uint32_t GbCart_GetUsableMask() {
    uint32_t mask = 0;
    for (int32_t port = 0; port < kGbCartPorts; port++) {
        mask |= g_slots[port].error == kGbCartLoaded ? 1u << port : 0;
    }
    return mask;
}

int32_t GbCart_GetPakState(int32_t port) {
    const GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr ? s->pak : 1;
}

// Only the reported kind changes for a carrier; the record keeps its own kind, which the layout
// lookup needs.
int32_t GbCart_GetKind(int32_t port) {
    const GbSlotRecord* s = GbCart_Slot(port);
    return s == nullptr ? 0 : s->carrier ? kGbCartCarrierKind : s->kind;
}

int32_t GbCart_GetLoadError(int32_t port) {
    const GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr ? s->error : kGbCartNoCartridge;
}

void GbCart_MarkSlotInUse(int32_t port) {
    if (GbSlotRecord* s = GbCart_Slot(port)) {
        s->in_use = true;
    }
}

void GbCart_ClearSlotInUse(int32_t port) {
    if (GbSlotRecord* s = GbCart_Slot(port)) {
        s->in_use = false;
    }
}

bool GbCart_IsSlotInUse(int32_t port) {
    const GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr && s->in_use;
}

namespace {
// A port out of range reads as having no flags, so GbCart_IsSlotFlag13Clear is true for it.
bool Flag(int32_t port, uint32_t bit) {
    const GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr && (s->flags & bit) != 0;
}
}  // namespace

// Not a stored bit: worked out at each call from the form letter at index 0, and false without a
// loaded `second` layout.
bool GbCart_TestSlotFlag21(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    const int32_t letter = l != nullptr && l->second ? GbCart_GetFormLetterAt(port, 0) : 0;
    return letter >= 1 && letter <= 26;
}

bool GbCart_TestSlotFlag8(int32_t port) {
    return Flag(port, kFlagLoaded8);
}
bool GbCart_TestSlotFlag9(int32_t port) {
    return Flag(port, kFlagLoaded9);
}
bool GbCart_TestSlotFlag12(int32_t) {
    return false;
}
bool GbCart_TestSlotFlag18(int32_t) {
    return false;
}
bool GbCart_TestSlotFlag20(int32_t port) {
    return Flag(port, kFlag20);
}
bool GbCart_IsSlotFlag13Clear(int32_t port) {
    return !Flag(port, kFlagExtra);
}

// The byte at the layout's party offset; 0 also stands for no loaded save.
int32_t func_8005D948(int32_t port) {
    const GbSlotRecord* s = Loaded(port);
    return s != nullptr ? *GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->party) : 0;
}

// ---- Save parts

void GbCart_LoadMainBlock(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr) {
        return;
    }
    // A slot without a known kind is identified afresh, card and image included. A known kind
    // keeps its card and path, and only the save is read again.
    if (s->kind == 0) {
        Identify(port, *s);
        return;
    }
    LoadMain(*s);
}

void GbCart_LoadExtraBlock(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr || !GbCart_LoadedLayout(*s)->second) {
        return;
    }
    GbCart_EnsureCompanion(*s);
    // The slot gets its own copy: the gift setters below change `extra` and leave the companion as
    // it was read.
    std::memcpy(s->extra, s->companion.extra, sizeof s->extra);
    s->extra_loaded = true;
    s->flags |= kFlagExtra;
}

// The main block goes first, since loading it clears the extra block and the extra load needs a
// loaded main block.
void GbCart_LoadMainExtraAndBoxes(int32_t port) {
    GbCart_LoadMainBlock(port);
    GbCart_LoadExtraBlock(port);
}

int32_t GbCart_LoadMainAndBoxes(int32_t port) {
    GbCart_LoadMainBlock(port);
    return GbCart_GetLoadError(port);
}

// Compares the whole file, trailer included, with the bytes last read or written. Edits made only
// in `main` do not count as a difference; a file that cannot be read gives 0.
int32_t GbCart_RevalidateSlot(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr) {
        return 0;
    }
    std::vector<uint8_t> now;
    std::string reason;
    return GbCart_ReadSaveFile(s->save, &now, &reason) && now == s->file ? 1 : 0;
}

void GbCart_ReloadSlot(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr) {
        return;
    }
    // Noted before the reload, which clears it. Edits in `main` and `extra` that were not written
    // are lost here.
    const bool extra = s->extra_loaded;
    GbCart_LoadMainBlock(port);
    if (extra) {
        GbCart_LoadExtraBlock(port);
    }
    // Reached whatever the load gave; bank 3 is written only when it is open.
    if (const SaveBank* bank = Save_GetBank(3); bank != nullptr && (bank->flags & kSaveBankOpen) != 0) {
        Save_WriteBank(3);
    }
}

void GbCart_PowerOffAll() {}

// ---- Trainer and save contents

int32_t GbCart_GetTrainerId(int32_t port) {
    // Stored high byte first: 0x30 0x39 reads as 12345. Ids fill 0-65535, so -1 can only mean no
    // loaded save.
    const GbSlotRecord* s = Loaded(port);
    return s != nullptr ? int32_t(Bytes_ReadBe16(GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->trainer_id))) : -1;
}

// Changes the loaded main block alone; `file` and the disk keep the old id until a write.
void GbCart_SetTrainerId(int32_t port, uint16_t id) {
    GbSlotRecord* s = Loaded(port);
    if (s != nullptr) {
        uint8_t* p = GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->trainer_id);
        p[0] = uint8_t(id >> 8);
        p[1] = uint8_t(id);
    }
}

// The buffer needs 15 bytes: up to 14 of decoded text and the closing zero. Without a loaded save
// it gets an empty string.
void GbCart_CopyTrainerName(int32_t port, char* buffer) {
    buffer[0] = 0;
    const GbSlotRecord* s = Loaded(port);
    if (s == nullptr) {
        return;
    }
    char text[16] = {};
    Text_DecodeHandheldField(text, GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->name), 11);
    std::memcpy(buffer, text, 14);
    buffer[14] = 0;
}

// Here no save gives id 0, the same as a stored 0. The name buffer needs room for 12 bytes.
void GbCart_CopyTrainerIdAndName(int32_t port, uint16_t* id, char* name) {
    const int32_t trainer = GbCart_GetTrainerId(port);
    *id = trainer < 0 ? 0 : uint16_t(trainer);
    char text[15];
    GbCart_CopyTrainerName(port, text);
    std::memcpy(name, text, 12);
}

// Kinds 0x20-0x2D have one group each, except 0x21 with 14 in `second` layouts and 12 in the
// others; anything else has none.
int32_t GbCart_GetListGroupCount(int32_t port, int32_t kind) {
    const GbSlotRecord* s = Loaded(port);
    if (s == nullptr || kind < 0x20 || kind > 0x2D) {
        return 0;
    }
    return kind == 0x21 ? (GbCart_LoadedLayout(*s)->second ? 14 : 12) : 1;
}

// Flags lie eight to a byte, lowest bit first: flag 13 is bit 5 of byte 1. The limit of 2047 keeps
// the write within 256 bytes.
void GbCart_SetEventFlag(int32_t port, int32_t n) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr || n < 0 || n > 2047 || !GbCart_LoadedLayout(*s)->second) {
        return;
    }
    *GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->event_flags + uint32_t(n) / 8) |= uint8_t(1u << (n % 8));
}

bool GbCart_IsEventFlagSet(int32_t port, int32_t n) {
    // Tested before the slot, so a number past the table reads as set even with no save loaded; a
    // negative one reads as clear.
    if (n > 2047) {
        return true;
    }
    const GbSlotRecord* s = Loaded(port);
    if (s == nullptr || n < 0 || !GbCart_LoadedLayout(*s)->second) {
        return false;
    }
    return (*GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->event_flags + uint32_t(n) / 8) >> (n % 8) & 1) != 0;
}

int32_t GbCart_GetGiftHandout(int32_t port) {
    const GbSlotRecord* s = WithExtra(port);
    return s != nullptr ? s->extra[kGiftHandout] : 0;
}

void GbCart_SetGiftHandout(int32_t port, int32_t item) {
    GbSlotRecord* s = WithExtra(port);
    if (s == nullptr) {
        return;
    }
    s->extra[kGiftHandout] = uint8_t(item);
    if (s->main_loaded) {
        uint8_t& bits = *GbCart_MainAt(*s, GbCart_LoadedLayout(*s)->handout_byte);
        // Bit 1 runs opposite to the item: with the byte at 0x07, storing item 5 makes it 0x05,
        // and storing 0 brings back 0x07. Its other bits belong to the save and are kept.
        bits = uint8_t(item != 0 ? bits & ~0x02 : bits | 0x02);
    }
}

int32_t GbCart_GetGiftCounter(int32_t port) {
    const GbSlotRecord* s = WithExtra(port);
    return s != nullptr ? s->extra[kGiftCounter] : 0;
}

// Only the low eight bits are kept, so 256 is stored as 0.
void GbCart_SetGiftCounter(int32_t port, int32_t value) {
    if (GbSlotRecord* s = WithExtra(port)) {
        s->extra[kGiftCounter] = uint8_t(value);
    }
}

void GbCart_SetGiftPartner(int32_t port, int32_t n, uint16_t id) {
    GbSlotRecord* s = WithExtra(port);
    // Five partners, 0-4: the last fills bytes 1518 and 1519, right before the decoration bits.
    if (s != nullptr && n >= 0 && n <= 4) {
        Bytes_WriteBe16(&s->extra[kGiftPartners + 2 * uint32_t(n)], id);
    }
}

bool GbCart_HasDecoration(int32_t port, int32_t n) {
    const GbSlotRecord* s = WithExtra(port);
    // Lowest bit first as with the event flags: decoration 79 is bit 7 of byte 1529, the last
    // before the gift day.
    return s != nullptr && n >= 0 && n < 80 && (s->extra[kGiftDecorations + uint32_t(n) / 8] >> (n % 8) & 1) != 0;
}

void GbCart_SetDecorationReceived(int32_t port, int32_t n) {
    GbSlotRecord* s = WithExtra(port);
    if (s != nullptr && n >= 0 && n < 80) {
        s->extra[kGiftDecorations + uint32_t(n) / 8] |= uint8_t(1u << (n % 8));
    }
}

// The three bytes are filled in any case, with zeros when no extra block is loaded.
void GbCart_ReadGiftDay(int32_t port, uint8_t* record) {
    const GbSlotRecord* s = WithExtra(port);
    for (uint32_t i = 0; i < 3; i++) {
        record[i] = s != nullptr ? s->extra[kGiftDay + i] : 0;
    }
}

void GbCart_WriteGiftDay(int32_t port, const uint8_t* record) {
    if (GbSlotRecord* s = WithExtra(port)) {
        std::memcpy(&s->extra[kGiftDay], record, 3);
    }
}

// Reads 50 bytes from `record`, and marks the record as present in the byte before it.
void GbCart_StoreGiftRecord(int32_t port, const uint8_t* record) {
    GbSlotRecord* s = WithExtra(port);
    if (s == nullptr) {
        return;
    }
    s->extra[kGiftRecordFlag] = 1;
    std::memcpy(&s->extra[kGiftRecord], record, 50);
}

// Returns the mask it replaces, so a caller can put it back afterwards.
uint8_t GbCart_SetRemovalPollMask(uint8_t mask) {
    const uint8_t previous = g_removal_mask;
    g_removal_mask = mask;
    return previous;
}

uint8_t GbCart_WatchedPorts() {
    return g_removal_mask;
}

int32_t GbCart_HasPrizeCounter(int32_t port) {
    return Flag(port, kFlagPrizeCounter) ? 1 : 0;
}

uint16_t GbCart_ReadPrizeCounter(int32_t port) {
    const GbSlotRecord* s = Loaded(port);
    if (s == nullptr || (s->flags & kFlagLoaded0) == 0) {
        return 0;
    }
    const GbSaveLayout& l = *GbCart_LoadedLayout(*s);
    const uint16_t stored = Bytes_ReadBe16(GbCart_MainAt(*s, l.prize_counter));
    if (l.second) {
        return stored;
    }
    // Without `second` the counter is four decimal digits, one to a nibble, highest first: 0x1234
    // reads as 1234. A nibble of 10-15 counts as 0-5, so 0x1A00 reads as 1000.
    uint16_t value = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const uint16_t nibble = uint16_t(stored >> shift & 0xF);
        value = uint16_t(value * 10 + (nibble >= 10 ? nibble - 10 : nibble));
    }
    return value;
}

int32_t GbCart_WritePrizeCounter(int32_t port, uint16_t value) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr || (s->flags & kFlagLoaded0) == 0) {
        return 0;
    }
    value = std::min(value, kGbCartPrizeCounterMax);
    const GbSaveLayout& l = *GbCart_LoadedLayout(*s);
    if (!l.second) {
        uint16_t digits = 0;
        // The reverse, lowest digit first: 1234 gives 0x4, 0x34, 0x234, then 0x1234. Four digits
        // are all that fit, so the cap above must not pass 9999. The loop uses up `value`, which
        // then takes the digits.
        for (int shift = 0; shift <= 12; shift += 4, value /= 10) {
            digits = uint16_t(digits | (value % 10) << shift);
        }
        value = digits;
    }
    // Only the loaded main block changes; 1 says that the value was taken, not that it is on disk.
    Bytes_WriteBe16(GbCart_MainAt(*s, l.prize_counter), value);
    return 1;
}

// The first of the bytes kept from 0x8000; a kind-7 save without a trailer gives 0 as well.
int32_t func_800606F4(int32_t port) {
    const GbSlotRecord* s = Loaded(port);
    return s != nullptr && s->kind == 7 ? s->kept_ram[0] : 0;
}
