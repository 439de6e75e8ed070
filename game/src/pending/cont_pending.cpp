#include <cstring>

#include "kernel/game_os.h"
#include "pending/pending.h"

#pragma push_macro("errno")
#undef errno
// Reports four standard controllers present, one bit each in the pattern; status must have room
// for four entries.
int cont_init_request(OSMesgQueue*, u8* pattern, OSContStatus* status) {
    *pattern = 0xF;
    for (int i = 0; i < 4; i++) {
        status[i] = {};
        status[i].type = 5;
    }
    return 0;
}
#pragma pop_macro("errno")
int pad_start_read(OSMesgQueue* queue) {
    // Posts the completion message at once, without blocking on a full queue.
    Os_SendMesg(queue, nullptr, OS_MESG_NOBLOCK);
    return 0;
}
void pad_read(OSContPad* pads) {
    std::memset(pads, 0, 4 * sizeof(OSContPad));
}
