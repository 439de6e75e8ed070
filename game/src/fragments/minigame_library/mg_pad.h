// The pad reader of the mini-game screens: controller 1 merged with the first human player's pad
// (or every human's), the pad that answered remembered, and, while no port is human, every button
// pressed by itself after a delay so that menus and banners move on without anyone.
//
// A read names a row of the game's pad records: 0 held, 1 newly pressed, 2 auto-repeat; a row above
// 2 reads as 0. delay -1 switches the auto-press off; with delay d the reader answers 0xFFFF on
// every (d + 1)-th read. Game main thread only.
#pragma once

#include <cstdint>

struct MgContext;

struct MgPadReader {
    int32_t count;  // auto-press frames; the hub's creature-load frame counter too
    MgContext* context;
    uint8_t last_pad;  // 0-3, 255 none
};

constexpr uint8_t kMgNoPad = 255;

void MgPad_Init(MgPadReader* reader, MgContext* context);
uint16_t MgPad_Read(MgPadReader* reader, int32_t delay);
uint16_t MgPad_ReadHeld(MgPadReader* reader, int32_t delay);
uint16_t MgPad_ReadRepeat(MgPadReader* reader, int32_t delay);
uint16_t MgPad_ReadRow(MgPadReader* reader, int32_t delay, int32_t row);
uint16_t MgPad_ReadAllHumans(MgPadReader* reader, int32_t delay, int32_t row);
uint16_t MgPad_ReadPlayer(MgPadReader* reader, int32_t player, int32_t row);
void MgPad_NotePressingHuman(MgPadReader* reader, int32_t delay);
uint8_t MgPad_GetLastPad(const MgPadReader* reader);
