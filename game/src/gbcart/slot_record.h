// The cartridge layer's own records: which battery save layout each kind of edition has, and one
// record per port. Internal to gbcart/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/save_format/gb_save_format.h"
#include "gbcart/companion.h"
#include "gbcart/gbcart.h"
#include "vev/platform/Platform.h"

// A battery save may carry a trailer after its 32 KiB (kept as it is); a bigger file is no save.
constexpr uint32_t kGbSaveMaxFile = 0x20000;

// The layout of kind 1-7 (data/save_format/gb_save_format.h: the fields, the check and the seal);
// null for others.
const GbSaveLayout* GbSave_LayoutOf(int32_t kind);

// The mobile buffers of a kind-7 cartridge (mobile.cpp): the data buffer (byte 0 the card count,
// byte 1 the rule-set count, rule sets from 16, cards from 384) and the team buffer with its count.
constexpr uint32_t kGbMobileDataSize = 4096;
constexpr uint32_t kGbMobileTeamSize = 544;
struct GbMobileBuffers {
    bool data_loaded = false;
    bool team_loaded = false;
    bool written = false;  // filled from the file, or a list written since
    uint8_t data[kGbMobileDataSize] = {};
    uint8_t team_count = 0;
    uint8_t team[kGbMobileTeamSize] = {};
};

// The reinsertion watch after a failed write: idle, the call right after the failure, waiting
// with the save in its place, waiting after the save was seen taken away.
enum class GbReinsert : uint8_t { kIdle, kJustFailed, kWaiting, kTakenOut };

// The files a write of the cartridge replaces, as they were once a write failed (and what it undid
// was undone): the save, its companion file and their folder (its identity and access only: a
// folder's times and size move with every file made in it). The poll says the cartridge is back
// only once one of them changed, or the room and access a whole write needs came back.
struct GbWriteConditions {
    Vev::Platform::FileStamp save;
    Vev::Platform::FileStamp companion;
    Vev::Platform::FileStamp folder;
    bool operator==(const GbWriteConditions& other) const = default;
};

struct GbSlotRecord {
    bool card = false;
    std::string rom, save;
    int32_t kind = 0;
    int32_t pak = 1;
    int32_t error = kGbCartNoCartridge;
    uint32_t flags = 0;
    bool in_use = false;
    // The battery save's bytes as last read or written; the main block is a part of them.
    std::vector<uint8_t> file;
    // The first bytes of the save when it was loaded: what identifies the cartridge.
    uint8_t signature[kGbCartSignatureSize] = {};
    bool main_loaded = false;
    std::vector<uint8_t> main;
    // A kind-7 cartridge's seven bytes of cartridge RAM from 0x8000 as they were at the load (zero
    // for other kinds and past the file's end).
    uint8_t kept_ram[kGbCartKeptRamSize] = {};
    // The whole save as the lists changed it (the main block's bytes are `main`'s): the boxes and
    // what else lies outside the main block.
    std::vector<uint8_t> image;
    // The held-species bits (species 1-251), counted from the party and the boxes.
    uint8_t held[32] = {};
    bool extra_loaded = false;
    uint8_t extra[kGbCartExtraSize] = {};
    // The companion file as last read or written (its bytes, to write only what changed).
    GbCartCompanion companion;
    std::vector<uint8_t> companion_raw;
    bool companion_read = false;
    // Why the companion file, there but left in place, cannot be read: while set, nothing of the
    // cartridge is written (its sections would be lost).
    std::string companion_unreadable;
    GbReinsert reinsert = GbReinsert::kIdle;
    // The files at the last failed write, and whether a whole write found its room and access then
    // (GbCart_PollReinsert).
    GbWriteConditions failed_under;
    bool failed_fits = false;
    // The save file as the write under way (or the load) found it: the cartridge's file, which
    // every file the layer replaces checks is still in its place.
    Vev::Platform::FileStamp identity;
    bool changed_on_disk = false;
    // The player is told that a write failed (HoldFileNotice): the next write that takes says so.
    bool failure_told = false;
    GbMobileBuffers mobile;
    // The battery save and companion file as kept before a write that may have to be undone
    // (save_copy.cpp).
    bool kept = false;
    std::vector<uint8_t> kept_file;
    std::vector<uint8_t> kept_companion;
    // The companion file holds the VS carrier's section: the card reads as kind 13.
    bool carrier = false;
};

// The removal watch's mask (bit n: port n).
uint8_t GbCart_WatchedPorts();
// Port 0-3's record; null for other numbers.
GbSlotRecord* GbCart_Slot(int32_t port);
// The loaded layout of a port: null unless its main block is loaded.
const GbSaveLayout* GbCart_LoadedLayout(const GbSlotRecord& s);
// The main block's copy of the byte at a save offset inside it; the slot's main block is loaded.
uint8_t* GbCart_MainAt(GbSlotRecord& s, uint32_t offset);
const uint8_t* GbCart_MainAt(const GbSlotRecord& s, uint32_t offset);
// Hands the cartridge lists (lists.cpp, and the mobile ones of mobile.cpp) to the lists' hook table.
void GbCart_InstallLists();
// Sets the bit of every species (1-251) the party and the boxes hold; eggs hold none.
void GbCart_CollectHeldSpecies(int32_t port, uint8_t* bits);
// Whether the slot's companion file holds the VS carrier's section (carrier.cpp).
bool GbCart_IsCarrier(GbSlotRecord& s);
// Reads the companion file once per load of the slot.
void GbCart_EnsureCompanion(GbSlotRecord& s);
// Writes the companion file when its bytes changed: false when the write failed, with the
// player's sentence of why in `why` when given.
bool GbCart_WriteCompanion(GbSlotRecord& s, std::string* why = nullptr);
// Writes a new battery save (`save`, over the loaded file: the slot's `file` becomes it) and a new
// companion file (its bytes; empty: none) as one pair that a kill at any moment leaves as both of before or
// both of after, or with a record of the write that the next load settles: the companion first,
// holding the record (the save before and after, the companion as it was), then the save, then
// the companion without the record. False (the slot marked failed) when the companion or the save
// could not be written; the companion is then put back, or its record does it at the next load.
bool GbCart_WritePair(int32_t port, GbSlotRecord& s, std::vector<uint8_t>& save, const std::vector<uint8_t>& companion);
// At a load, with the save's bytes and the companion just read: a record of a pair write that a
// kill cut off is settled. Beside the save after the write, only the record goes; beside the save
// before it, the companion as it was comes back, with one "[gbcart]" line; beside another save
// (changed since by another hand) the sections stay as they are. A record that cannot be settled
// now (its folder takes no file) stays, saying so, and every later write of the slot settles it
// first or is refused.
void GbCart_SettlePairWrite(GbSlotRecord& s);
// The companion file's bytes that go with the save on disk now (the slot's `file`), without a
// record of a write: none (empty) when there is no file.
std::vector<uint8_t> GbCart_SettledCompanion(const GbSlotRecord& s);
// Reads the battery save from disk: false (with the reason) when it is missing, bigger than a save
// can be, or unreadable.
bool GbCart_ReadSaveFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* reason);
// Writes one of the slot's files whole (the battery save, its companion file, a restored copy)
// through the program's save writer, WriteSaveFileAtomic: a temporary beside the file moved over
// it, the file as it was copied into "<file>.backups/" before its first replace of the run. Right
// before the new bytes replace the file the slot's cartridge must still be in its place (the
// port's card the one read, its save the file `identity` names): else nothing is replaced. True
// when the new bytes are in place (a new save's file then the slot's `identity`); else false with
// the writer's sentence (or that the cartridge was taken out) in `message` and the file left as it
// was.
bool GbCart_WriteSaveFile(GbSlotRecord& s, const std::string& path, const void* data, size_t size,
                          std::string* message);
// Whether the save on disk is the one the slot holds (its bytes as last read or written); its file
// is then the cartridge's (`identity`) for the writes that follow.
bool GbCart_SaveInPlace(GbSlotRecord& s);
// Whether the slot's cartridge is still in its place: the port's card the one read, and its save
// the file `identity` names; else false with the player's sentence in `why` (when given).
bool GbCart_CartridgeInPlace(const GbSlotRecord& s, std::string* why);
// The files a whole write of the slot replaces, as they are now (cart_place.cpp).
GbWriteConditions GbCart_WriteConditions(const GbSlotRecord& s);
// Clears a port's loaded parts (on a new load or a failed one).
void GbCart_ForgetParts(GbSlotRecord& s);
// The host time in seconds since 1970; tests may set their own clock.
int64_t GbCart_HostNow();
using GbCartHostClock = int64_t (*)();
void GbCart_SetHostClockForTests(GbCartHostClock clock);
