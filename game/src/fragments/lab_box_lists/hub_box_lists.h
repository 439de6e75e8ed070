// The lab hub's view of the box lists (its creature gift's dialog): one list record per group of
// the cartridge's party, the cartridge's boxes and the game's boxes, each with its entries, built
// over BoxList_Build in the caller's pool; the changed records written back through
// BoxList_WriteBack into the cartridge's and the game's save images (not to the hardware). The
// entries hold each creature as stored, so what the hub leaves alone goes back byte for byte.
// Game main thread only.
//
// The lab hub's view (its creature gift): `func_88A00248` builds the three sources and hands the
// hub one list record per group (party first; header bytes 13 and 37 say where the cartridge's and
// the game's boxes start) with copies of the creatures as stored, in a pool of its own in the
// current heap region; `func_88A0057C` puts each changed record's creatures back into its group (an
// added one into an unused entry) and writes the changed groups.
#pragma once

#include <cstdint>

struct PcBoxList;
struct PcBoxEntry {
    uint8_t index;  // 255 unused
    uint8_t creature[88];
    PcBoxList* list;
};
struct PcBoxList {
    uint32_t changed;
    uint8_t capacity;
    uint8_t count;  // full when equal to the capacity
    PcBoxEntry** entries;
};
// Mode 3: the party (record 0), the cartridge's boxes and the game's boxes of the port's cartridge.
// header[13] is the index of the first cartridge box's record, header[37] the number of cartridge
// boxes before the game's. Answers the number of records; 0, with the outputs null, when the pool
// has no room.
int32_t func_88A00248(void* pool, uint8_t** header, PcBoxList** records, PcBoxEntry** entries, int32_t mode,
                      int32_t port);
// Writes the records whose changed flag is set back into the save images and clears the flags.
void func_88A0057C();
