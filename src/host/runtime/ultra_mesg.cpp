/*
 * Passes messages between game threads, and between them and host callers, through ring queues
 * guarded by one OS mutex. A game thread that finds a queue full or empty joins its waiter list
 * and blocks; whoever then adds or removes a message wakes one waiter, which checks the queue
 * again for itself. Events are table entries naming a queue and a message, and posting one goes
 * through the same ring. A queue must be created before use, since creation sets its counts and
 * picks its storage.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/runtime/host_clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/ultra_sched.h"
#include "vev/platform/Platform.h"

using namespace ultra_sched;

namespace {

struct QueueWaiters {
    // Both lists are in order of arrival and may hold stale entries, which wake_one drops when it
    // next looks at them.
    std::vector<UltraThread*> receivers;
    std::vector<UltraThread*> senders;
};

// A queue's 64-bit message slots. An array a queue has pointed at is never freed: a queue made
// again at the same address reuses its array when it fits, and when it needs more slots it gets a
// new one while the old stays (a copy of the old queue, or a pointer into its ring, still reads and
// writes memory that is there).
struct HostSlots {
    std::unique_ptr<OSMesg[]> live;
    // May exceed the queue's msgCount: a queue of 8 made again with 4 keeps capacity 8, while its
    // ring wraps at 4.
    size_t capacity = 0;
    // Growth of this vector moves only the owning pointers, so the addresses of the arrays stay
    // valid.
    std::vector<std::unique_ptr<OSMesg[]>> outgrown;
};

// Both tables are guarded by the OS mutex; their entries live to the end of the process.
std::unordered_map<OSMesgQueue*, QueueWaiters>& waiters() {
    // Allocated and never deleted, so threads still running during static destruction find the
    // table intact.
    static auto* t = new std::unordered_map<OSMesgQueue*, QueueWaiters>();
    return *t;
}
std::unordered_map<OSMesgQueue*, HostSlots>& host_slots() {
    static auto* t = new std::unordered_map<OSMesgQueue*, HostSlots>();
    return *t;
}

UltraEventTable g_events{};

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE"); });
// A value starting with '2' adds a call stack for each receive that blocks.
RtCachedSwitch<bool> g_trace_stack([] {
    const char* v = rt_env_raw("PORT_TRACE");
    return v != nullptr && v[0] == '2';
});
RtCachedSwitch<bool> g_trace_ops([] { return rt_env_present("PORT_TRACE_OPS"); });

int caller_id(UltraThread* self) {
    return self != nullptr ? static_cast<int>(self->id) : -1;
}

// Wakes the waiter of greatest priority (the earliest of equals). Entries of threads that have
// died or left the queue since are dropped rather than woken, so a wake is never lost on them.
void wake_one(OSMesgQueue* mq, bool receivers) {
    auto it = waiters().find(mq);
    if (it == waiters().end()) {
        return;
    }
    std::vector<UltraThread*>& list = receivers ? it->second.receivers : it->second.senders;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [mq](UltraThread* t) { return t->dead || t->waitingOn != mq; }),
               list.end());
    if (list.empty()) {
        return;
    }
    auto best = list.begin();
    for (auto i = list.begin() + 1; i != list.end(); ++i) {
        // The strict comparison keeps the earliest of equals: with priorities 10, 20, 20 the
        // second entry is chosen.
        if ((*i)->pri > (*best)->pri) {
            best = i;
        }
    }
    UltraThread* t = *best;
    list.erase(best);
    t->state = 1;
    t->readySeq = next_ready_seq();
    // Clearing this tells block_on that the queue woke the thread; no message is handed over with
    // the wake.
    t->waitingOn = nullptr;
}

// Blocks the calling game thread on a queue until something wakes or starts it.
void block_on(Lock& lock, UltraThread* self, OSMesgQueue* mq, bool receivers) {
    {
        QueueWaiters& w = waiters()[mq];
        std::vector<UltraThread*>& list = receivers ? w.receivers : w.senders;
        // A thread is listed at most once, even if an earlier entry of its own is still there.
        if (std::find(list.begin(), list.end(), self) == list.end()) {
            list.push_back(self);
        }
    }
    self->state = 2;
    self->waitingOn = mq;
    reschedule(true);
    wait_for_token(lock, self);
    if (self->waitingOn == mq) {
        // Started again while blocked, not woken by the queue: leave the list before looking again.
        auto it = waiters().find(mq);
        // Looked up afresh because ultra_create_mesg_queue may have erased the entry during the
        // wait.
        if (it != waiters().end()) {
            std::vector<UltraThread*>& list = receivers ? it->second.receivers : it->second.senders;
            list.erase(std::remove(list.begin(), list.end(), self), list.end());
        }
        self->waitingOn = nullptr;
    }
}

// Ends an operation that went through: a game thread reschedules and waits for its turn to run,
// while a host caller, which has no UltraThread, only hands on.
void finish(Lock& lock, UltraThread* self) {
    if (self != nullptr) {
        reschedule(true);
        wait_for_token(lock, self);
    } else {
        hand_on();
    }
}

void capture_stack(UltraThread* self) {
    self->blocks++;
    if (!capture_block_stacks()) {
        // Zero depth keeps an older capture from passing for the stack of this block.
        self->stackDepth = 0;
        return;
    }
    void* frames[16];
    int n = Vev::Platform::CaptureStack(frames, 16);
    std::memcpy(self->stack, frames, sizeof(void*) * static_cast<size_t>(n));
    self->stackDepth = static_cast<uint32_t>(n);
}

// Shared body of send and jam. It returns 0 once the message is in the ring, and -1 if the queue
// is full and the caller can't wait, or if shutdown ends the wait.
s32 put_mesg(OSMesgQueue* mq, OSMesg msg, s32 flag, bool jam) {
    UltraThread* self = ultra_sched::self();
    Lock lock(os_mutex());
    settle(lock, self);
    // A loop, because another sender may fill the freed slot before the woken thread runs.
    while (mq->validCount >= mq->msgCount) {
        // A host caller can't block here, so a full queue gives it -1 whatever the flag says.
        if (flag == OS_MESG_NOBLOCK || self == nullptr) {
            return -1;
        }
        block_on(lock, self, mq, false);
        if (shutdown_flag()) {
            return -1;
        }
    }
    if (jam) {
        // Steps the head back one slot so that this message is received next. Adding msgCount
        // first avoids a negative remainder: with 4 slots and first 0, the new head is 3.
        mq->first = (mq->first + mq->msgCount - 1) % mq->msgCount;
        mq->msg[mq->first] = msg;
    } else {
        if (g_trace_ops.Get()) {
            std::fprintf(stderr, "[op] t%d send %p\n", caller_id(self), static_cast<void*>(mq));
        }
        // The tail is derived from head and count: with 4 slots, first 3 and validCount 2, the
        // message goes to slot 1.
        mq->msg[(mq->first + mq->validCount) % mq->msgCount] = msg;
    }
    mq->validCount++;
    wake_one(mq, true);
    finish(lock, self);
    return 0;
}

} // namespace

UltraEventTable& ultra_event_table() {
    return g_events;
}

void ultra_create_mesg_queue(OSMesgQueue* mq, OSMesg* msgs, s32 count) {
    Lock lock(os_mutex());
    mq->mtqueue = nullptr;
    mq->fullqueue = nullptr;
    mq->validCount = 0;
    mq->first = 0;
    mq->msgCount = count;
    waiters().erase(mq);
    if (count > 1) {
        HostSlots& slots = host_slots()[mq];
        if (static_cast<size_t>(count) > slots.capacity) {
            if (slots.live) {
                slots.outgrown.push_back(std::move(slots.live));
            }
            slots.live = std::make_unique<OSMesg[]>(static_cast<size_t>(count));
            slots.capacity = static_cast<size_t>(count);
        }
        // Clears a reused array too, so no message of the earlier queue remains in the slots in
        // use.
        std::fill_n(slots.live.get(), count, nullptr);
        mq->msg = slots.live.get();
    } else {
        // With a count of one or less the queue uses the caller's own storage, which must outlive
        // it.
        mq->msg = msgs;
    }
}

s32 ultra_send_mesg(OSMesgQueue* mq, OSMesg msg, s32 flag) {
    return put_mesg(mq, msg, flag, false);
}

s32 ultra_jam_mesg(OSMesgQueue* mq, OSMesg msg, s32 flag) {
    return put_mesg(mq, msg, flag, true);
}

s32 ultra_recv_mesg(OSMesgQueue* mq, OSMesg* out, s32 flag) {
    UltraThread* self = ultra_sched::self();
    Lock lock(os_mutex());
    settle(lock, self);
    while (mq->validCount == 0) {
        if (flag == OS_MESG_NOBLOCK) {
            return -1;
        }
        if (self == nullptr) {
            // The mutex is released during the sleep so that a sender can get in.
            lock.unlock();
            rt_sleep_ns(200000); // a host caller polls
            lock.lock();
            continue;
        }
        if (g_trace.Get()) {
            std::fprintf(stderr, "[os] thread %d blocks on recv %p\n", static_cast<int>(self->id),
                         static_cast<void*>(mq));
        }
        capture_stack(self);
        if (g_trace_stack.Get()) {
            void* frames[12];
            int n = Vev::Platform::CaptureStack(frames, 12);
            std::fprintf(stderr, "@stack %s thread=%d slide=0x%lx:", "recv", static_cast<int>(self->id),
                         static_cast<unsigned long>(load_address() & 0xFFFFFFFFu));
            // Leaves out the two innermost frames, so at most ten are printed.
            for (int i = 2; i < n; i++) {
                std::fprintf(stderr, " %p", frames[i]);
            }
            std::fputc('\n', stderr);
        }
        block_on(lock, self, mq, true);
        if (shutdown_flag()) {
            return -1;
        }
    }
    if (g_trace_ops.Get()) {
        std::fprintf(stderr, "[op] t%d recv %p\n", caller_id(self), static_cast<void*>(mq));
    }
    // A null out still consumes the message.
    if (out != nullptr) {
        *out = mq->msg[mq->first];
    }
    mq->first = (mq->first + 1) % mq->msgCount;
    mq->validCount--;
    wake_one(mq, false);
    finish(lock, self);
    return 0;
}

// Receives into a variable narrower than a message, so that bytes beside it aren't overwritten.
// Widths above 7 take the whole message, 2 and 4 take that many bytes, and others take one.
s32 ultra_recv_mesg_narrow(OSMesgQueue* mq, void* out, s32 flag, int width) {
    if (out == nullptr || width > 7) {
        return ultra_recv_mesg(mq, static_cast<OSMesg*>(out), flag);
    }
    OSMesg tmp = nullptr;
    s32 result = ultra_recv_mesg(mq, &tmp, flag);
    if (result == 0) {
        uint64_t v = reinterpret_cast<uintptr_t>(tmp);
        if (width == 2) {
            // Narrowing by value keeps the low bits whatever the byte order: 0x12345678 is stored
            // as 0x5678.
            uint16_t low = static_cast<uint16_t>(v);
            std::memcpy(out, &low, sizeof low);
        } else if (width == 4) {
            uint32_t low = static_cast<uint32_t>(v);
            std::memcpy(out, &low, sizeof low);
        } else {
            uint8_t low = static_cast<uint8_t>(v);
            std::memcpy(out, &low, sizeof low);
        }
    }
    return result;
}

void ultra_set_event_mesg(OSEvent event, OSMesgQueue* mq, OSMesg msg) {
    if (event >= OS_NUM_EVENTS) {
        return; // outside the table: refused
    }
    Lock lock(os_mutex());
    g_events.entries[event] = {mq, msg};
}

// Never waits: if the queue is full the message is dropped without notice to the caller, but
// hand_on still runs.
void ultra_post_mesg(OSMesgQueue* mq, OSMesg msg) {
    if (mq == nullptr) {
        return;
    }
    Lock lock(os_mutex());
    if (mq->validCount < mq->msgCount) {
        mq->msg[(mq->first + mq->validCount) % mq->msgCount] = msg;
        mq->validCount++;
        wake_one(mq, true);
    }
    hand_on();
}

void ultra_post_event(OSEvent event) {
    if (event >= OS_NUM_EVENTS) {
        return;
    }
    UltraEventEntry entry;
    {
        // The entry is copied in a scope of its own because ultra_post_mesg takes the mutex
        // itself. An entry with a null queue is ignored there.
        Lock lock(os_mutex());
        entry = g_events.entries[event];
    }
    ultra_post_mesg(entry.queue, entry.msg);
}

void ultra_queue_counts(OSMesgQueue* mq, s32* valid, s32* size) {
    // Both counts are read under one lock, so they belong to the same moment.
    Lock lock(os_mutex());
    *valid = mq->validCount;
    *size = mq->msgCount;
}
