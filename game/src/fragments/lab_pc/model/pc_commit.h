// Whether the PC's working model (pc_model.h) differs from what is stored, and the commit that
// stores the difference: the cartridge's part first (into its save image, then written and
// verified), the game's save banks only after the cartridge took its part. Game main thread only.
//
// A group compares by its stored record, so a creature moved away and back is no change. The commit
// applies the cartridge's part to the cartridge's save image and writes it; only once that write
// took does it apply the game's part, then seal and write the banks the change bits name
// (Pc_BankMask, from the save's block table).
#pragma once

#include <cstdint>

// Change bits: even bits the cartridge's parts, odd bits the game's save.
constexpr uint8_t kPcChangeCartCreatures = 0x01;
constexpr uint8_t kPcChangeConsoleBoxes = 0x02;
constexpr uint8_t kPcChangeCartItems = 0x04;
constexpr uint8_t kPcChangeConsoleItems = 0x08;
constexpr uint8_t kPcChangeCartMail = 0x10;
constexpr uint8_t kPcChangeConsoleMail = 0x20;
constexpr uint8_t kPcChangeCartBoxNames = 0x40;
constexpr uint8_t kPcChangeConsoleBoxNames = 0x80;
constexpr uint8_t kPcChangeCartBits = 0x55;

// Detector choices of Pc_DetectChanges.
constexpr int32_t kPcDetectCreatures = 1;
constexpr int32_t kPcDetectItems = 2;
constexpr int32_t kPcDetectMail = 4;
constexpr int32_t kPcDetectBoxNames = 8;

extern uint8_t gPcChangeBits;
// Set while the cartridge's part is in its save image but not yet on the cartridge.
extern uint32_t gPcRetry;

// Clears the change bits, then runs the chosen detectors: 1 when any found a difference.
int32_t Pc_DetectChanges(int32_t mask);
// Stores what the change bits name: 1 when all of it is stored; 0 when the cartridge write failed
// (the game's banks, in memory and on disk, untouched; the next commit writes the cartridge, then
// them) or a bank write failed (that bank pending; the next commit writes it).
int32_t Pc_CommitChanges();
// The mail lists and box names of one side (the cartridge's, or the game's) into its store.
void Pc_WriteMailLists(bool cartridge);
void Pc_WriteBoxNames(bool cartridge);
// The change bits each save bank 1-3 holds (from the save's block table).
uint8_t Pc_BankMask(int32_t bank);
// Forgets a commit in progress (a new PC run).
void Pc_ResetCommit();
