// The game's calls of the console's queue operations. Game code reaches the runtime's locked
// queue operations only through these: the exported, unlocked osSendMesg family is for outside
// callers. The receive passes the width of the variable it writes, so it cannot be wrong. A kernel
// test (tests/game_library_test.cpp) checks that the game's libraries reference none of the
// exported unlocked five.
#pragma once

#include <cstddef>

#include "libultra/os_message.h"
#include "libultra/os_thread.h"
#include "host/runtime/ultra_os.h"

inline void Os_CreateMesgQueue(OSMesgQueue* mq, OSMesg* msgs, s32 count) {
    ultra_create_mesg_queue(mq, msgs, count);
}
inline s32 Os_SendMesg(OSMesgQueue* mq, OSMesg msg, s32 flag) {
    return ultra_send_mesg(mq, msg, flag);
}
inline s32 Os_JamMesg(OSMesgQueue* mq, OSMesg msg, s32 flag) {
    return ultra_jam_mesg(mq, msg, flag);
}
template <typename T>
inline s32 Os_RecvMesg(OSMesgQueue* mq, T* out, s32 flag) {
    return ultra_recv_mesg_narrow(mq, out, flag, static_cast<int>(sizeof *out));
}
inline s32 Os_RecvMesg(OSMesgQueue* mq, std::nullptr_t, s32 flag) {
    return ultra_recv_mesg_narrow(mq, nullptr, flag, static_cast<int>(sizeof(OSMesg)));
}
inline void Os_SetEventMesg(OSEvent event, OSMesgQueue* mq, OSMesg msg) {
    ultra_set_event_mesg(event, mq, msg);
}
