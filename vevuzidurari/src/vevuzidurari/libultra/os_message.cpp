// The exported, unlocked queue functions: no lock, no blocking (the flag is ignored), no host
// state, nobody woken. They share the queue fields and the event table with the runtime.
#include "libultra/os_message.h"

#include "host/runtime/ultra_os.h"

extern "C" {

void osCreateMesgQueue(OSMesgQueue* mq, OSMesg* msgs, s32 count) {
    mq->validCount = 0;
    mq->first = 0;
    mq->msgCount = count;
    mq->msg = msgs;
}

s32 osSendMesg(OSMesgQueue* mq, OSMesg msg, s32) {
    if (mq->validCount >= mq->msgCount) {
        return -1;
    }
    mq->msg[(mq->first + mq->validCount) % mq->msgCount] = msg;
    mq->validCount++;
    return 0;
}

s32 osJamMesg(OSMesgQueue* mq, OSMesg msg, s32) {
    if (mq->validCount >= mq->msgCount) {
        return -1;
    }
    mq->first = (mq->first + mq->msgCount - 1) % mq->msgCount;
    mq->msg[mq->first] = msg;
    mq->validCount++;
    return 0;
}

s32 osRecvMesg(OSMesgQueue* mq, OSMesg* msg, s32) {
    if (mq->validCount == 0) {
        return -1;
    }
    if (msg != nullptr) {
        *msg = mq->msg[mq->first];
    }
    mq->first = (mq->first + 1) % mq->msgCount;
    mq->validCount--;
    return 0;
}

void osSetEventMesg(OSEvent event, OSMesgQueue* mq, OSMesg msg) {
    if (event >= OS_NUM_EVENTS) {
        return; // outside the table: refused
    }
    ultra_event_table().entries[event] = {mq, msg};
}

} // extern "C"
