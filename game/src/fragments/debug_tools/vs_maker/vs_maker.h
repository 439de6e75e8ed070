// The VS record maker (fragment84, heap region "RCED"; entry VsMaker_Run at 0x8FC00020): a
// two-sided VS record (vs_record.h) whose teams come from a record already on the cartridge, given
// a long name and per side a battle name and an AI number, stored in the cartridge's development
// area and as card 1 of the save's battle cards; a Game Boy cartridge on port 0 can be made the VS
// carrier. Game main thread only.
//
// The page is nine widgets (VsWidget; the cartridge's table lies at an address not known, the
// host's kVsWidgetsHost stands in). The status is the first rule that applies: 2 not a carrier
// while one is required, 3 no VS data, 5 no long name, 6 a battle name missing, 7 an AI number 0.
// Take-in reads the development area (0x3FEF000) and drops the carrier requirement; Save (status 0
// only, else sound 5) fills in the names and the AI table's records (0x158335C + 68 n), seals,
// writes the development area (which the cartridge service drops) and puts the record in place of
// card 1 of block 25 (or as the first of an empty list), keeping the other cards. Initialise makes
// port 0's card the carrier (gbcart/carrier.h: the companion file's "VSCR" section, the battery
// save untouched). The keyboard is the team editor's with the maker's buttons (R voices, L
// half-voices, B deletes and at 0 cancels, one line break in a battle name) over 14 rows: the team
// editor's nine, then Latin letters, digits and signs (kVsMakerKeysHost; the tool's own table is at
// an address not known).
#pragma once

#include <array>
#include <cstdint>

#include "data/creature.h"
#include "fragments/debug_tools/team_editor/field_editors.h"
#include "fragments/debug_tools/vs_maker/vs_record.h"
#include "game_link.h"

constexpr int32_t kVsWidgets = 9;
constexpr uint32_t kVsCartRecordStart = 0x3FEF000;
constexpr uint32_t kVsCartRecordEnd = 0x3FEF490;
constexpr uint32_t kVsAiTable = 0x158335C;

// The values a widget edits: its value word names one of these (types 4-6), any other does nothing.
enum VsValue : uint32_t {
    kVsValueLongName = 1,
    kVsValueBattleName1 = 2,
    kVsValueBattleName2 = 3,
    kVsValueAi1 = 4,
    kVsValueAi2 = 5,
};

struct VsMakerSide {
    uint8_t ai;
    char trainer[24];
    char battle_name[kVsBattleNameSize];
    uint8_t species[6];
    int32_t display[6];
    void* pictures[6];
    CreatureRecord members[6];
};

struct VsMakerState {
    int32_t mode;    // 0 browse, 1 value edit, 2 keyboard, 3 leave
    int32_t status;  // 0 ready, 1-7 what is missing
    int32_t widget;
    char long_name[kVsLongNameSize];
    VsMakerSide sides[2];
    VsRecord record;
    bool carrier_required;
    NameKeyboard keyboard;
    const VsWidget* widgets;
    const uint16_t* keys;
};

extern VsMakerState gVsMaker;
extern const VsWidget kVsWidgetsHost[kVsWidgets];
extern const std::array<uint16_t, 14 * 15> kVsMakerKeysHost;

uint32_t VsMaker_Run(uint64_t unused_a, uint64_t unused_b);
// The state cleared, the tables chosen (the host's while the tool's read zero), mode 0, widget 0.
void VsMaker_Reset();
void VsMaker_CheckCartridge();
void VsMaker_UpdateStatus();
void VsMaker_DecodeRecord();
void VsMaker_Initialise();
void VsMaker_TakeIn();
// Take-in's step after the record is read.
void VsMaker_TookIn();
void VsMaker_Save();
void VsMaker_HandleInput(uint16_t repeated, uint16_t pressed, uint16_t held);
void VsMaker_DrawPage();
// The page's (or the open keyboard's) commands, between the frame's begin and present.
void VsMaker_DrawContent();
// The text a widget edits and its size in bytes (null for a value that is not a text of the tool).
char* VsMaker_WidgetText(const VsWidget& w, uint32_t* size);
uint8_t* VsMaker_WidgetAi(const VsWidget& w);
// The keyboard's parameters with the tool's key table.
NameKeyboardKind VsMaker_Keyboard();
