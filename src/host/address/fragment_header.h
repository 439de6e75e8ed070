// The fragment header (first 32 bytes of a fragment image): 0 a J to the entry (its target's bits
// 20-27 name the window); 4 "STRP" once swapped; 8 "FRAGMENT"; 16-31 four words swapped to host
// order once, of which 20 is the relocation table's offset (where the loadable bytes end) and 28
// the memory size of the loaded fragment. The address model swaps it when a slot takes the image;
// the fragment bookkeeping reads it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kFragmentHeaderSize = 32;

// Swaps words 16-31 to host order and marks the header "STRP"; a swapped header is left alone.
void fragment_swap_header(uint8_t* image);
bool fragment_header_swapped(const uint8_t* image);
// The slot of the window the entry jump targets, else default_slot.
uint32_t fragment_header_slot(const uint8_t* image, uint32_t default_slot);
