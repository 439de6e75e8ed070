// A cartridge's save kept before a write that may have to be undone: the exchange keeps both
// cartridges' saves before it writes the first, so that giving up after one of them was written
// leaves both as they were. Game main thread only.
#pragma once

#include <cstdint>

// Keeps the port's battery save and companion file as they were loaded (the bytes the next
// write starts from): false when the port has no loaded save.
bool GbCart_KeepSaveCopy(int32_t port);
// Puts the kept save back on disk where a write changed it (the battery save atomically and read
// back, the companion file as it was, or gone when there was none; both as one pair when both
// changed), then loads the slot from it
// again: 1 when the disk holds the kept bytes, 0 when a write failed or another program changed
// the save meanwhile (nothing of that file is overwritten). 1 at once without a kept copy.
int32_t GbCart_RestoreSaveCopy(int32_t port);
// Drops the kept copy, after a finished write.
void GbCart_ForgetSaveCopy(int32_t port);
