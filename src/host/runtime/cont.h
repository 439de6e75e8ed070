// Controller start-up and reads. SDL's gamepad start-up must run on the main thread, so the game's
// osContInit is queued for the frame pump and the game thread waits for its answer. Reads complete
// at once; the pads come from the retrace snapshot (input_replay.h).
#pragma once

#include "libultra/os_cont.h"
#include "libultra/os_message.h"

// The exported controller calls the requests are served with (the engine set-up installs them).
struct ContExports {
    s32 (*init)(OSMesgQueue* queue, u8* pattern, OSContStatus* status) = nullptr;
    s32 (*start_read)(OSMesgQueue* queue) = nullptr;
};
void cont_set_exports(const ContExports& exports);

// The game's osContInit, on a game thread: blocks until the main thread served it.
int cont_init_request(OSMesgQueue* queue, u8* pattern, OSContStatus* status);
// Main thread, once per pump: serves every queued request. PORT_PADS=n (1..4) forces pads 1..n.
void cont_init_serve();
// The game's osContStartReadData: the read completes before this returns (message 0 is on queue).
int pad_start_read(OSMesgQueue* queue);

// Tests: no exports, no queued requests.
void cont_reset_for_tests();
