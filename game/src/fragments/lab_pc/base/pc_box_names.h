// The names of the cartridge's boxes and of the game's stored boxes, and the menu of the three box
// groups (party, cartridge boxes, stored boxes) that the PC's box dialogs share: the list's
// sources and send-to-box dialogs and the creature arrangement's box choice. Game main thread
// only.
#pragma once

#include <cstdint>

constexpr int32_t kPcSourceBoxesMax = 14;

// The cartridge's boxes (list kind 33 of the lab's port) and the game's stored boxes: their
// counts and names.
struct PcBoxNames {
    uint8_t cartCount, storedCount;
    char cart[kPcSourceBoxesMax][9];
    char stored[kPcSourceBoxesMax][18];
    const char* cartLinks[kPcSourceBoxesMax];
    const char* storedLinks[kPcSourceBoxesMax];
};
void PcBoxNames_Read(PcBoxNames* names);
// The three group texts (party, cartridge boxes, stored boxes) from entries first.. of the message
// file; answers the menu's width: the first's in font 8 plus 34, or a later one's when as wide.
int32_t PcGroupMenu_Init(const char* texts[3], int32_t file, int32_t first);
