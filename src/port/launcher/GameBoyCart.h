#pragma once

// What the launcher needs to know of Game Boy cartridges and the battle cheats: the edition a
// cartridge header names (GbEditions.h of port_enh, one title table for the set-up check, the
// cartridge card and the shiny palettes), the creature picture of an edition, and whether any
// cheat is on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "port/enhancements/GbEditions.h"
#include "port/lang/lang.h"

namespace Port {

// A creature picture taken from a cartridge image: palette indices row by row, four colours
// (0xRRGGBB), further frames and an animation script of {frame, ticks} with its total length.
struct EditionPicture {
    int width = 0;  // 0: nothing to show
    int height = 0;
    std::vector<uint8_t> base;
    uint32_t palette[4] = {0xE0F8D0, 0x88C070, 0x346856, 0x081820};
    std::vector<std::vector<uint8_t>> frames;
    struct Step {
        int frame;
        int ticks;
    };
    std::vector<Step> script;
    int total = 0;

    // The frame shown at a tick (taken modulo the script's length); the base frame without one.
    const std::vector<uint8_t>& FrameAt(int64_t tick) const;
};

// Fills the picture from a whole cartridge image (at most 8 MiB). No picture data is known for
// any edition, so the width stays 0.
void ExtractEditionPicture(const uint8_t* image, size_t size, EditionPicture& picture, bool shiny);

}  // namespace Port

// The battle cheats' table {key word, label, description}, rows 0-7 (null outside); the setting
// of row n is Setting::kCheat of its key word, a mask of players by controller port, and the
// GameShark codes of the cartridge in Transfer Pak pak are Setting::kGameBoyCheatCodes of pak
// (port/runtime/setting_registry.h).
const BattleCheat* battle_cheat_row(int32_t index);

// True when a battle cheat variable has one of its low four bits set, or a Transfer Pak's code
// text yields an accepted code.
bool cheats_any_active();
// Removes the eight battle cheat variables and the four Transfer Pak code lists.
void cheats_clear_all();

struct GbCheatCode {
    uint16_t address;
    uint8_t value;
};
// Tokens at blanks, tabs, line ends, commas and semicolons, dashes dropped: eight hexadecimal
// digits beginning 01 whose address lies in C000-DFFF; at most 32 codes.
std::vector<GbCheatCode> parse_gameshark_codes(const std::string& text, std::vector<std::string>* rejected);
