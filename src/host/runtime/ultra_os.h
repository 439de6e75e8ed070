// The console's threads, run token, message queues and events on host threads. The game's calls
// of libultra's thread and queue functions reach these operations.
//
// Exactly one console thread runs game code at a time: the holder of the run token. Every other
// console thread waits on its own condition variable and wake count, and is signalled only once the
// OS mutex is free. Host threads (main, clock, timers) may call
// every operation; they never hold or wait for the token.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libultra/os_message.h"
#include "libultra/os_thread.h"

typedef void (*UltraThreadEntry)(void*);

// Threads.
void ultra_create_thread(OSThread* thread, OSId id, UltraThreadEntry entry, void* arg, void* stack, OSPri pri);
void ultra_start_thread(OSThread* thread);
void ultra_stop_thread(OSThread* thread);
void ultra_destroy_thread(OSThread* thread);
OSPri ultra_get_thread_pri(OSThread* thread);
void ultra_set_thread_pri(OSThread* thread, OSPri pri);
OSId ultra_get_thread_id(OSThread* thread);
void ultra_yield_thread();
OSThread* ultra_get_active_queue();

bool ultra_game_is_idle();

// Whether a message the calling console thread sent to `queue` now would be taken at once by
// `server` and the token come straight back: the caller holds the token, `server` (of higher
// priority) is blocked receiving on the empty queue, and no other ready thread would be chosen
// before the caller once the server blocks there again. A server's caller may then do the
// server's work in its place: the same effect, without two switches of host threads.
bool ultra_serves_at_once(OSThread* server, OSMesgQueue* queue);

// A host thread's hold of the run token, for work that must see the game's memory at rest (the
// translation arena's scan): no console thread is handed the token until the release. The holder
// runs on until its next blocking operation; false (nothing held) when that did not happen within
// timeout_ns, or when another host thread holds it. Never on a console thread.
bool ultra_hold_game(int64_t timeout_ns);
void ultra_release_game();
// Tests, before a boot after another: ends every console thread there is. Once none runs game code
// (the holder of the token has reached its next blocking operation, as for a hold), all are marked
// ended at once under the OS mutex: none is handed the token again, a queue or an event wakes none,
// and whatever they did comes before what the caller does next (a boot's hook tables, the test's
// own set-up). Their host threads stay parked for good. False (nothing ended) when the holder did
// not block within timeout_ns. Never on a console thread.
bool ultra_end_all_threads(int64_t timeout_ns);
// With the game held: visits the stack of every parked console thread, from the frame where it
// parked (its callee-saved registers spilled there) to the top of its host stack.
void ultra_visit_parked_stacks(void (*visit)(const void* start, size_t length, void* context), void* context);

// The holder of the token and every thread with its state and queue. A blocked thread's stack
// shows when it was captured: blocking receives capture it while PORT_TRACE is set, after
// ultra_capture_block_stacks(true), and from the first dump on.
void ultra_dump_threads();
void ultra_capture_block_stacks(bool on);
void ultra_shutdown();
// True on a console thread's host thread.
bool ultra_on_game_thread();

// The activity signal: bumped whenever the game may have gone idle; the clock thread waits on it.
void rt_idle_hook();
uint64_t rt_activity_count();
// Waits until the counter differs from seen, stop() answers true, or timeout_ns has passed.
void rt_activity_wait(uint64_t seen, int64_t timeout_ns, bool (*stop)());
void rt_activity_wake();

// Message queues.
void ultra_create_mesg_queue(OSMesgQueue* mq, OSMesg* msgs, s32 count);
s32 ultra_send_mesg(OSMesgQueue* mq, OSMesg msg, s32 flag);
s32 ultra_jam_mesg(OSMesgQueue* mq, OSMesg msg, s32 flag);
s32 ultra_recv_mesg(OSMesgQueue* mq, OSMesg* out, s32 flag);
// The game's receive: width is the size in bytes of the variable out points to.
s32 ultra_recv_mesg_narrow(OSMesgQueue* mq, void* out, s32 flag, int width);
void ultra_set_event_mesg(OSEvent event, OSMesgQueue* mq, OSMesg msg);
// Non-blocking send from a host thread: a full queue drops the message.
void ultra_post_mesg(OSMesgQueue* mq, OSMesg msg);
void ultra_post_event(OSEvent event);
// A queue's message count and size, read under the OS mutex.
void ultra_queue_counts(OSMesgQueue* mq, s32* valid, s32* size);

// The table of console events by libultra event number. The exported, unlocked functions write it
// directly; the runtime reads it under the OS mutex.
struct UltraEventEntry {
    OSMesgQueue* queue;
    OSMesg msg;
};
struct UltraEventTable {
    UltraEventEntry entries[OS_NUM_EVENTS];
};
UltraEventTable& ultra_event_table();

// Helpers for tests and the stall report: a thread's state (0 not ready, 1 ready, 2 blocked;
// -1 when not in the table) and the token holder's id (-1 when none).
int ultra_thread_state(OSThread* thread);
int ultra_token_holder_id();
// How many times the token has been handed to another console thread that was woken for it (each
// a switch of host threads), since the start of the process.
uint64_t ultra_handoff_count();
