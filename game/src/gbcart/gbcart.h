// The game's Game Boy cartridge layer: the four Transfer Pak slots, one per controller port 0-3.
// A port's cartridge is the card the player chose for it (a cartridge image and its battery save,
// GbCartHooks in gbcart_hooks.h); the image's header names the edition, the battery save holds
// the main save block, and the companion file beside the save (companion.h) holds the extra
// block and the clock, which no part of the battery save is known to hold.
//
//     GbCart_InitAllSlots();                    // at boot: every port's card read
//     if (GbCart_GetLoadError(port) == 0) {     // a usable cartridge
//         GbCart_LoadMainExtraAndBoxes(port);
//         GbCart_SetGiftHandout(port, 0);
//         if (!GbCart_WriteAllBlocks(port)) {   // the file on disk left as it was
//             while (GbCart_PollReinsert(port) != kGbCartReinsertBack) { ... one frame ... }
//         }
//     }
//
// Kinds: 0 none, 1-4 the first-generation editions, 5-7 the second-generation ones (7 the third
// of them). Load errors: 0 loaded, 1 no cartridge, 2 an edition the layer does not know, 3 no
// 32 KiB save, 4 out after a failed write, 5 a save that fails its check. Only a loaded save is
// ever written, and only over the bytes it was loaded from: a file changed on disk since is left
// alone, and a write checks before each file it replaces that the cartridge is still the one it
// read (the same save file where it was), so a cartridge taken out during a write gets no new file
// where it was. Game main thread only; the file reads and writes block.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kGbCartPorts = 4;

constexpr int32_t kGbCartLoaded = 0;
constexpr int32_t kGbCartNoCartridge = 1;
constexpr int32_t kGbCartUnknownEdition = 2;
constexpr int32_t kGbCartNoSave = 3;
constexpr int32_t kGbCartWriteFailed = 4;
constexpr int32_t kGbCartBadCheck = 5;

// The extra block's size (the second save part).
constexpr uint32_t kGbCartExtraSize = 1600;

// ---- Slot state

// Reads every port's card: its edition, its save, the main block.
void GbCart_InitAllSlots();
// Bit n: port n holds a cartridge whose save is loaded.
uint32_t GbCart_GetUsableMask();
// 0 a recognised cartridge, 1 no Transfer Pak (no card), 2 no usable cartridge.
int32_t GbCart_GetPakState(int32_t port);
int32_t GbCart_GetKind(int32_t port);
int32_t GbCart_GetLoadError(int32_t port);
void GbCart_MarkSlotInUse(int32_t port);
void GbCart_ClearSlotInUse(int32_t port);
bool GbCart_IsSlotInUse(int32_t port);
// The slot flags: 0, 8 and 9 are set on every loaded save, 13 once the extra block is loaded, 20
// by a second-generation save whose main-block byte 1570 (1539 for kind 7) has bit 7 set; 12, 14
// and 18 are never set by this layer.
bool GbCart_TestSlotFlag8(int32_t port);
bool GbCart_TestSlotFlag9(int32_t port);
bool GbCart_TestSlotFlag12(int32_t port);
bool GbCart_TestSlotFlag18(int32_t port);
bool GbCart_TestSlotFlag20(int32_t port);
bool GbCart_IsSlotFlag13Clear(int32_t port);
// Flag 21: a second-generation save whose letter list holds a letter (species 201's forms seen),
// so that the encyclopaedia's letter-form orders have something to list.
bool GbCart_TestSlotFlag21(int32_t port);
// The number of creatures in the loaded save's party (0 when none is loaded).
int32_t func_8005D948(int32_t port);

// ---- Save parts

// The main block from the battery save as it is on disk now; the extra block from the companion
// file (zero when it has none; first-generation cartridges have none).
void GbCart_LoadMainBlock(int32_t port);
void GbCart_LoadExtraBlock(int32_t port);
void GbCart_LoadMainExtraAndBoxes(int32_t port);
// The main block and the boxes: 0 when loaded, else the load error.
int32_t GbCart_LoadMainAndBoxes(int32_t port);
// Non-zero when the port still holds the same usable cartridge (its save unchanged on disk).
int32_t GbCart_RevalidateSlot(int32_t port);
// Reads the save again, its parts with it, and writes save bank 3 when it is open.
void GbCart_ReloadSlot(int32_t port);
// Puts the loaded parts into a copy of the save file's bytes (every other byte kept, a trailer
// too), with the main checksum and the backup copy, writes it atomically, reads it back, then the
// companion file: 1 when everything is on disk, 0 when not (nothing of the failed file changed).
int32_t GbCart_WriteAllBlocks(int32_t port);
// One part at a time, each into a copy of the file as loaded, written atomically and read back (1
// when on disk, 0 when the write failed or the save is no longer the one loaded, the reinsertion
// poll then armed as for GbCart_WriteAllBlocks): the main block sealed with its checksum and
// backup copy; the boxes (and what else the lists changed outside the main block); the main
// block's checksum, recomputed in memory and put on disk only where the file's main block already
// holds the bytes it sums (else it goes with the main block's write); the extra block into the
// companion file (1 at once for a first-generation cartridge).
int32_t GbCart_WriteMainBlock(int32_t port);
int32_t GbCart_WriteBoxes(int32_t port);
int32_t GbCart_WriteChecksum(int32_t port);
int32_t GbCart_WriteExtraBlock(int32_t port);
// The cartridge's signature: the first bytes of its battery save.
constexpr uint32_t kGbCartSignatureSize = 32;
// The codes of the fatal cartridge screen: 1 the cartridge was taken out (or another put in), 2 an
// access failed.
constexpr int32_t kGbCartFatalRemoved = 1;
constexpr int32_t kGbCartFatalAccess = 2;
// What the program runs on a fatal cartridge fault (its cartridge error screen, which does not
// return); unset, the fault is only reported.
using GbCartFatalHandler = void (*)(int32_t port, int32_t code);
void GbCart_SetFatalHandler(GbCartFatalHandler handler);
// Whether the port still holds the cartridge its save was loaded from: the same card (image and
// save) and the same signature on disk; true for a slot without a loaded save.
bool GbCart_HoldsLoadedCart(int32_t port);
// Returns only while the port holds the cartridge that was loaded; otherwise the fatal handler
// with code 1.
void GbCart_RequireSameCart(int32_t port);
// Ends an access to the port's cartridge (the Transfer Pak powered off): a card pulled during the
// access (the port no longer holds it, or its save cannot be read) runs the fatal handler, code 1.
void GbCart_EndAccess(int32_t port);
// What the port's battery save holds of the game's work, as the player is told it when the
// cartridge is taken out: 0 everything the game changed is on it (or nothing was loaded), 1 the
// loaded parts hold changes that no write has put on it yet, 2 the last write did not take (the
// save holds what was on it before that write). It reads nothing from disk.
constexpr int32_t kGbCartAllWritten = 0;
constexpr int32_t kGbCartChangesNotWritten = 1;
constexpr int32_t kGbCartLastWriteFailed = 2;
int32_t GbCart_WrittenState(int32_t port);
// The name of the port's battery save file, without its folder; empty when the port has no card.
std::string GbCart_SaveFileName(int32_t port);
// The cartridge RAM is the battery save's bytes as they are on disk (a kind-7 cartridge's RAM runs
// to 64 KiB: bytes past the file read as 0). Both answer 1 without touching anything when the port
// holds no usable cartridge, 2 when the transfer fails, else 0. A write goes through the slot's
// checked write (the save on disk still the loaded one, written atomically and read back); bytes
// past the file's end are added only up to the last non-zero one. The save's parts in memory (the
// main block, the lists' image) stay as they were loaded; the cartridge's identification (its
// first 32 bytes when loaded) stays too, so a changed signature fails the next same-cartridge check.
int32_t GbCart_ReadRam(int32_t port, void* buffer, uint32_t offset, uint32_t size);
int32_t GbCart_WriteRam(int32_t port, const void* buffer, uint32_t offset, uint32_t size);
// The cartridge RAM's length: 0x10000 for kind 7, 0x8000 for the other kinds.
constexpr uint32_t kGbCartRamSize = 0x8000;
constexpr uint32_t kGbCartRamSizeKind7 = 0x10000;
void GbCart_PowerOffAll();
// The re-insert poll's answers.
enum GbCartReinsert : int32_t {
    kGbCartReinsertIdle = 0,     // no write failed (or the poll already said the cartridge is back)
    kGbCartReinsertOut = 1,      // the cartridge is out, or the write still could not take
    kGbCartReinsertBack = 2,     // the cartridge is back and can be written: write it again
    kGbCartReinsertAnother = 3,  // the save on disk is another one than was loaded
};
// After a failed write, once a frame: Out for one call, then Back once the save is as loaded and
// something changed since the failure that may let the write take: the save was taken away and
// put back, or the save, its companion file or their folder changed (replaced, their access or
// flags, let go by a program that held it), or the room and access a whole write needs came back
// (so a write that cannot take is not tried again while nothing changes); Another while the save
// on disk is another one than was loaded, Out while neither; Idle when no write failed. Back is
// answered once (the poll is idle after it). A cartridge in use that is taken out meanwhile is
// found as the removal watch finds it (GbCart_PollRemoval: the fatal handler at the third look
// without it), also where the screen reads no pads while it waits. Each failed write is told to
// the player over the picture (HoldFileNotice: which cartridge, why, what writes it again) for as
// long as a screen polls after it, and so is the write that takes after one. The screens follow
// it through the retry of fragments/cart_save/cart_retry.h.
GbCartReinsert GbCart_PollReinsert(int32_t port);

// ---- Trainer and save contents

// -1 when no main block is loaded.
int32_t GbCart_GetTrainerId(int32_t port);
// Writes the trainer id into the loaded main block (reaching the cartridge with it); nothing when
// the block is not loaded.
void GbCart_SetTrainerId(int32_t port, uint16_t id);
// The player's name in the game's text, at most 14 characters and its end (15 bytes).
void GbCart_CopyTrainerName(int32_t port, char* buffer);
// The trainer id and the first 12 bytes of the name (not always terminated); 0 and an empty name
// without a loaded save.
void GbCart_CopyTrainerIdAndName(int32_t port, uint16_t* id, char* name);
// Box n's name, at most 8 characters and its end (9 bytes): a second-generation cartridge's own
// name once one was stored, else the game's default name of that box (no part of the battery save
// is known to hold the names: they live in the companion file's "BOXN" section).
void GbCart_GetBoxName(int32_t port, int32_t box, char* buffer);
// Stores box n's name (at most 8 characters) on a second-generation cartridge: 1, or 0 for other
// kinds, a box out of range or no loaded save. Written with the other parts (GbCart_WriteAllBlocks).
int32_t GbCart_SetBoxName(int32_t port, int32_t box, const char* name);
// 12 boxes on a first-generation cartridge, 14 on a second-generation one, 1 for the other lists
// (kinds 0x20-0x2D), 0 without a loaded save.
int32_t GbCart_GetListGroupCount(int32_t port, int32_t kind);
// One bit of a second-generation save's event flags (main-block offset 1567, 1536 for kind 7);
// numbers above 2047 read as set and are never written.
void GbCart_SetEventFlag(int32_t port, int32_t n);
bool GbCart_IsEventFlagSet(int32_t port, int32_t n);

// The gift fields of the extra block; each does nothing, or reads 0, while it is not loaded.
int32_t GbCart_GetGiftHandout(int32_t port);
void GbCart_SetGiftHandout(int32_t port, int32_t item);
int32_t GbCart_GetGiftCounter(int32_t port);
void GbCart_SetGiftCounter(int32_t port, int32_t value);
void GbCart_SetGiftPartner(int32_t port, int32_t n, uint16_t id);
bool GbCart_HasDecoration(int32_t port, int32_t n);
void GbCart_SetDecorationReceived(int32_t port, int32_t n);
void GbCart_ReadGiftDay(int32_t port, uint8_t* record);
void GbCart_WriteGiftDay(int32_t port, const uint8_t* record);
void GbCart_StoreGiftRecord(int32_t port, const uint8_t* record);

// The removal watch after each pad read: one port per call, the four in turn, each whose bit the
// watch mask holds (all four at the start; the mini-game mode sets its own and gets the previous
// one back). A port whose status read (its card still there and, once read, the save still the
// one loaded) fails three times in a row is dropped (it then holds no cartridge), or, while in
// use, runs the fatal handler (code 1).
void GbCart_PollRemoval();
uint8_t GbCart_SetRemovalPollMask(uint8_t mask);
// The prize counter: bit 14 of the slot flags says the cartridge has one (this layer never sets
// it). The count lies in the loaded main block: kinds 1-4 four BCD digits in the big-endian word
// at 720 (a nibble of 10-15 reads as its value less 10), kinds 5 and 6 the big-endian word at 994,
// kind 7 at 995. Reading answers 0 without a loaded save (slot flag 0) and for other kinds;
// writing caps the value at 9,999 and answers 1 when written, 0 without a loaded save, 1 without
// writing for other kinds. A written count reaches the cartridge with the main block.
int32_t GbCart_HasPrizeCounter(int32_t port);
uint16_t GbCart_ReadPrizeCounter(int32_t port);
int32_t GbCart_WritePrizeCounter(int32_t port, uint16_t value);
constexpr uint16_t kGbCartPrizeCounterMax = 9999;
// The third second-generation edition's kept byte: for a kind-7 cartridge, the first of the seven
// bytes the slot keeps from the cartridge RAM at 0x8000 when its save is loaded; 0 for any other
// kind and without a loaded save.
constexpr uint32_t kGbCartKeptRamOffset = 0x8000;
constexpr uint32_t kGbCartKeptRamSize = 7;
int32_t func_800606F4(int32_t port);

// ---- The data lists (lists.cpp)
//
// The list calls of pending.h reach this layer through the lists' hook table, filled by
// GbCart_InitAllSlots: kinds 0x20 the party and 0x21 the boxes (index the box; creature records,
// converted from and to the handheld layouts, the names from the save's name tables), 0x22 the item
// storage (2-byte entries), 0x23 the bag record (one 152-byte element: the 57 machine quantities,
// then the items, key items and balls pockets, each a count, its entries and an end byte), 0x24
// the mailbox and 0x25 the held letters (mail records; second generation only, in the companion
// file's "MAIL" section, which no part of the battery save is known to hold), and the mobile kinds
// below. Counts above a list's capacity read as the capacity. Writes change the save image in
// memory; GbCart_WriteAllBlocks puts it on disk.

// ---- The encyclopaedia flags (book_flags.cpp)

// 0 unknown, 1 seen, 2 owned, 3 owned and held now: the sum of the species' seen, owned and held
// bits (species 1-151 on a first-generation cartridge, 1-251 on a second-generation one).
int32_t GbCart_GetSpeciesStatus(int32_t port, int32_t species);
int32_t GbCart_CountSeenSpecies(int32_t port);
int32_t GbCart_CountOwnedSpecies(int32_t port);
int32_t GbCart_CountHeldSpecies(int32_t port);
// Sets the species' flags: level 0 none, 1 seen, 2 seen and owned, 3 also held; a species out of
// the cartridge's range is ignored. Species 201 (levels 1-3) also records the DV word's letter in
// the letter list when it is not there yet (second generation; companion section "FORM").
void GbCart_MarkSpecies(int32_t port, int32_t species, uint16_t dv, int32_t level);
// The held bits again from the party and the boxes (also done at every load).
void GbCart_RecountHeldSpecies(int32_t port);
// The letter recorded first for species 201 (0 when none or first generation); letter i (0-25) of
// the letter list (0 past its end).
int32_t GbCart_GetFormLetter(int32_t port);
int32_t GbCart_GetFormLetterAt(int32_t port, int32_t i);

// ---- The mobile buffers (kind 7 only; mobile.cpp)
//
// The cartridge's data for its mobile adapter: the 4,096-byte data buffer (the cards and rule sets,
// list kinds 0x27 and 0x26) and the 544-byte team buffer with its count (kind 0x28). No part of
// the battery save is known to hold them: they live in the companion file's "MOBL" section (data
// buffer, team count byte, team buffer; any other length reads as no section), written again
// after each list write while the mobile-link option is on.

// Loads the buffer from the section when there is one (the slot then marked as written), else
// leaves it zero: 1 when the slot has the buffer (a loaded kind-7 save), else 0.
int32_t GbCart_LoadMobileDataBuffer(int32_t port);
int32_t GbCart_LoadMobileTeamBuffer(int32_t port);
// Port 0-3, not marked as written, both buffers loaded: the player's own card and team go in.
bool GbCart_MobileNeedsPlayerData(int32_t port);
// The list calls of kinds 0x26-0x28 (0 for other kinds): the count (at most the capacity),
// cutting it, one entry read or written (an entry at the count appends): 1 when done. A write
// that the file did not take answers 0 with the buffer changed (the next write tries again).
int32_t GbCart_MobileListLength(int32_t kind, int32_t port);
void GbCart_MobileListTruncate(int32_t kind, int32_t port, int32_t length);
int32_t GbCart_MobileListRead(int32_t kind, int32_t port, int32_t entry, void* destination);
int32_t GbCart_MobileListWrite(int32_t kind, int32_t port, int32_t entry, const void* source);

// ---- The cartridge clock

// The clock with the save's offset (carried second, minute, hour, day): 0 read; 1 the slot is not
// ready, the cartridge has no clock (kinds 1-4) or no save is loaded; 2 a day count above 0x3FFF.
// Any out argument may be null.
int32_t GbCart_ReadGameClock(int32_t port, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second);
// The clock without the offset (days 0-511).
int32_t GbCart_ReadRawClock(int32_t port, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second);
// Sets the clock so that it reads the time given (less the offset): 0 set and stored, 1 nothing
// written (a time before the offset, no clock, no save, or the companion file not written).
int32_t GbCart_SetGameClock(int32_t port, int32_t day, int32_t hour, int32_t minute, int32_t second);
int32_t GbCart_SetRawClock(int32_t port, int32_t day, int32_t hour, int32_t minute, int32_t second);
