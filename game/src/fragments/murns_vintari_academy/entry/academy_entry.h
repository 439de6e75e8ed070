// The academy's entry and what surrounds its frame loop. The academy mode runs the entry with an
// entry argument (0 fresh, 1 back from an academy battle, 2 back from the quiz) and the session's
// link record; it answers 0 leave, 1 an academy battle, 2 the quiz. Game main thread only.
#pragma once

#include <cstdint>

#include "data/session.h"

uint32_t fragment44(uint64_t argument, uint64_t link_record);
// The entry's body: the set-up, the loop, the tear-down; the answer to the mode flow.
uint32_t Academy_Main(int32_t argument, SessionPartyRef* link);
// The entry's set-up (the region, lists, screen context, files, word tables, printer) and its
// tear-down (the progress block sealed and bank 3 written, all freed); Close answers the entry's
// answer.
void Academy_Open(int32_t argument, SessionPartyRef* link);
uint32_t Academy_Close();
// The start before the loop: the model loader, the type lists, the palette, the tree slots and the
// first screen by the entry argument (with the return marks of a battle or a quiz).
void Academy_Start();
