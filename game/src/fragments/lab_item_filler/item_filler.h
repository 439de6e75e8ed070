// The item store filler (fragment42): a debug screen of the options mode (its item 16, offered
// only with a usable cartridge in port 0) that fills the game's two item stores (places 2 and 3
// of the lab's item lists) with 250 entries of 99 each and writes the save at once. START fills
// and saves, B leaves. Game main thread only.
#pragma once

#include <cstdint>

// The entry (its arguments are not read): runs the whole screen, answers 0.
uint32_t fragment42(uint64_t unused_a, uint64_t unused_b);
struct PcItemLists;
// The cartridge of port 0 marked in use and read into the lab's shared state, save bank 3 opened,
// the item lists loaded (in a pool of the current heap region).
void ItemFill_Setup();
const PcItemLists* ItemFill_Lists();
// One frame's buttons: true to leave.
bool ItemFill_Step();
void ItemFill_Draw();
