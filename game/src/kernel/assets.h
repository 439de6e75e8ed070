// The shared asset context of the screens and the message layer on top of it.
//
// CommonAssets is a bottom-side heap block that opens, by flag bits, the indexes of up to ten
// ROM-table archives and holds the 128 message variables. Files of those archives are loaded on
// demand into heap blocks; each such block clears its entry's handle when it goes (directly or by
// a region pop), so a later request loads it again. Message files 65 and 0 are resident for the
// whole run. The enhancements may supply texts and a whole file; the language code serves the
// message archive in the chosen language and has loaded files refreshed in place; the
// untranslated files stay readable through the ROM table as the cartridge has it
// (RomTable_GetCartridgeOffset).
//
// Game threads only, one at a time under the run token; nothing here takes a lock of its own
// (the heap locks for itself). Failures answer null or 0 and log nothing.
#pragma once

#include <cstdint>

#include "archive.h"

// Open flags.
constexpr uint16_t kAssetSprites = 0x0001;     // archive 1
constexpr uint16_t kAssetMessages = 0x0002;    // archive 2
constexpr uint16_t kAssetArchive8 = 0x0004;    // archive 8
constexpr uint16_t kAssetPictures = 0x0008;    // archives 4, 17, 18
constexpr uint16_t kAssetArchive13 = 0x0010;   // archive 13
constexpr uint16_t kAssetModels = 0x0020;      // archive 12 (never cached) and the model library
constexpr uint16_t kAssetArchive15 = 0x0040;   // archive 15
constexpr uint16_t kAssetArchive3 = 0x0100;    // archive 3

// The archive slots in field order (archive_common_slot's numbering).
enum AssetSlot : int {
    kSlotSprites = 0,
    kSlotMessages = 1,
    kSlotArchive8 = 2,
    kSlotPictures = 3,
    kSlotAltPictures = 4,
    kSlotFormPictures = 5,
    kSlotArchive3 = 6,
    kSlotArchive13 = 7,
    kSlotModels = 8,
    kSlotArchive15 = 9,
};

struct CommonAssets {
    uint16_t flags;
    RomArchive* archives[10];
    uint64_t vars[128];  // 0 unused, 1-9 numbers, 10-127 string pointers
};
static_assert(sizeof(CommonAssets) == 1112);

CommonAssets* Archive_OpenCommon(uint16_t flags);
void Archive_ForgetCommon();
// Forgets the common assets and the resident message files: a new heap holds none of them.
void Assets_ForgetHeapBlocks();
CommonAssets* Archive_GetCommon();
RomArchive* archive_common_slot(int slot);
void Archive_OnEntryFreed(void* data, uint64_t user);
void* Archive_PeekLoaded(RomArchive* archive, int32_t n);
void* Archive_LoadCached(RomArchive* archive, int32_t n, int32_t reuse);
int32_t Archive_FreeLoaded(RomArchive* archive, int32_t n);
void* Archive_GetRomt8File(int32_t n);
void* Archive_GetRomt13File(int32_t n);
void* Archive_GetRomt3File(int32_t n);
int32_t Archive_FreeRomt8File(int32_t n);
int32_t Archive_FreeRomt13File(int32_t n);
int32_t Archive_FreeRomt3File(int32_t n);
void* Archive_PeekRomt13File(int32_t n);

void Msg_LoadFixedFiles();
int32_t Msg_LoadFile(int32_t file);
int32_t Msg_UnloadFile(int32_t file);
int32_t Msg_SetNumberVar(int32_t n, int32_t value);
int32_t Msg_SetStringVar(int32_t n, const char* text);
const char* Msg_Get(int32_t file, int32_t entry);
// Message file n of the cartridge's own (untranslated) message archive, in a heap block the caller
// frees; null when the archive or the file cannot be read. The entry's text of such a block, or
// null when the entry or its text does not lie whole inside the block.
void* Msg_LoadCartridgeFile(int32_t file);
const char* Msg_CartridgeFileText(const void* block, int32_t entry);
char* Msg_Format(char* buffer, int32_t length, int32_t file, int32_t entry);
char* Msg_FormatInto(char* buffer, int32_t length, int32_t file, int32_t entry);
// Numbers use the game's number format only when it holds exactly one integer conversion
// (else "%d"), always bounded to the 12-byte scratch.
int32_t Msg_ExpandVars(char* buffer, int32_t length, const char* text);
// After the language changed: rewrites the resident and loaded message files in place. A file
// whose new text does not fit its block keeps the old text until it is next loaded.
void msg_refresh_language();

// The resident message files (null before Msg_LoadFixedFiles).
void* Msg_ResidentFile(int32_t file);
void assets_reset_for_tests();
// Tests: the two resident message files and the asset context (its message variables) without a
// cartridge; null leaves that one unset.
void assets_set_for_tests(CommonAssets* common, void* file0, void* file65);

// The game's language (0 the cartridge's own; the text layer drops its letter spacing otherwise).
int32_t* Game_SetLanguage(int32_t language);
int32_t Game_GetLanguage();
