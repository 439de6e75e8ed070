/*
 * Tasks, retraces and frames meet here through messages. Words from the video, the two processors
 * and submitters reach g_sched_queue, and the scheduler thread acts on each through g_state. A
 * submitted task enters a slot, directly or from a queued field at a retrace, then runs. The
 * graphics thread is both a client, counting retraces, and a submitter; it keeps the previous
 * request in g_last and shows that buffer when the next request comes. Sched_Start clears g_state,
 * so clients join after it. A pre-reset moves the retraces from the graphics client to the fade
 * client.
 */
#include "sched.h"

#include <atomic>
#include <cstring>

#include "fault.h"
#include "game_os.h"
#include "pending/pending.h"
#include "host/runtime/clock.h"
#include "host/runtime/rt_services.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/vi.h"
#include "libultra/os_vi.h"
#include "rom.h"

namespace {

OSThread g_sched_thread;
OSMesgQueue g_sched_queue;
OSMesg g_sched_slots[16];
SchedState g_state;
SchedHooks g_hooks;
uint64_t g_retrace_time;
bool g_running;

OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

void Post(SchedTask* task, uint32_t word) {
    Os_SendMesg(&task->reply, M(word), OS_MESG_NOBLOCK);
}

// Accepts a new task (state 0) or one asked to yield (state 2) and refuses the rest with null.
// Refusing state 3 matters for a graphics task that keeps its slot while its drawing is pending: a
// retrace tries the slot again, and the task must not run twice.
SchedTask* Sched_StartTask(SchedTask* task) {
    if (task == nullptr) {
        return nullptr;
    }
    if (task->state == 0) {
        if (task->task.t.type == M_GFXTASK) {
            Meter_MarkGfx(0);
            task->rdp_state = 1;
        } else if (task->task.t.type == M_NJPEGTASK) {
            task->rdp_state = 2;
        } else {
            Meter_AddGfxTick();
        }
    } else if (task->state != 2) {
        return nullptr;
    }
    g_state.running = task;
    task->state = 1;
    sp_task_start(&task->task);
    return task;
}

// True only when a yield was asked (state 2), which tells the caller to start the waiting audio
// task. A graphics task is answered here only if its drawing is already done; otherwise
// kSchedRdpDone answers, so the later of the two events sends the DONE.
bool Sched_FinishTask(SchedTask* task) {
    uint32_t type = task->task.t.type;
    if (task->state == 2) {
        task->state = 3;
        if (type == M_NJPEGTASK) {
            Post(task, kMsgDone);
        } else if (type == M_GFXTASK) {
            Meter_MarkGfx(1);
            if (task->rdp_state == 2) {
                Post(task, kMsgDone);
            }
        }
        return true;
    }
    if (task->state == 1) {
        if (type == M_GFXTASK) {
            Meter_MarkGfx(1);
            if (task->rdp_state == 2) {
                Post(task, kMsgDone);
            }
        } else if (type == M_NJPEGTASK) {
            Post(task, kMsgDone);
        } else {
            Meter_AddGfxTick();
            Post(task, kMsgDone);
        }
        task->state = 3;
    }
    return false;
}

// Queued tasks move into free slots before anything is started, so one queued since the last
// retrace can start in this one, audio ahead of graphics.
void Sched_OnRetrace() {
    g_state.retraces++;
    g_retrace_time = clock_get_time();
    // Counts from 1 to 30 and stays there, so it remains nonzero once a pre-reset has come.
    if (g_state.pre_reset >= 1 && g_state.pre_reset <= 29) {
        g_state.pre_reset++;
    }
    if (g_state.audio_slot == nullptr && g_state.queued_audio != nullptr) {
        g_state.audio_slot = g_state.queued_audio;
        g_state.queued_audio = nullptr;
    }
    if (g_state.graphics_slot == nullptr && g_state.queued_graphics != nullptr) {
        g_state.graphics_slot = g_state.queued_graphics;
        g_state.queued_graphics = nullptr;
    }
    // Audio waits behind another type of task: state 2 makes Sched_FinishTask return true when
    // that task ends, and the audio starts then.
    if (g_state.audio_slot != nullptr && g_state.running != nullptr &&
        g_state.running->task.t.type != M_AUDTASK) {
        g_state.running->state = 2;  // the host task simply completes
    } else if (g_state.audio_slot != nullptr && g_state.running == nullptr) {
        Sched_StartTask(g_state.audio_slot);
    } else if (g_state.graphics_slot != nullptr && g_state.running == nullptr) {
        Sched_StartTask(g_state.graphics_slot);
    }
    for (SchedClient* c = g_state.clients; c != nullptr; c = c->next) {
        // Before a pre-reset id 2 (the reset fade) is left out, afterwards id 0 (the graphics
        // thread).
        bool send = g_state.pre_reset == 0 ? c->id != 2 : c->id != 0;
        if (send) {
            Os_SendMesg(&c->queue, M(kMsgVtre), OS_MESG_NOBLOCK);
        }
    }
}

// The queue must exist before events are pointed at it; g_running comes last, so whoever sees it
// true can already post here.
void Sched_ThreadEntry(void*) {
    Kernel_SetFpuControl();
    Os_CreateMesgQueue(&g_sched_queue, g_sched_slots, 16);
    vi_set_retrace_event(&g_sched_queue, M(kSchedRetrace), 1);
    Os_SetEventMesg(OS_EVENT_SP, &g_sched_queue, M(kSchedTaskDone));
    Os_SetEventMesg(OS_EVENT_DP, &g_sched_queue, M(kSchedRdpDone));
    Os_SetEventMesg(OS_EVENT_PRENMI, &g_sched_queue, M(kSchedPreReset));
    g_running = true;
    for (;;) {
        OSMesg m = nullptr;
        Os_RecvMesg(&g_sched_queue, &m, OS_MESG_BLOCK);
        switch (reinterpret_cast<uintptr_t>(m)) {
            case kSchedTaskDone: {
                SchedTask* t = g_state.running;
                if (t == nullptr) {
                    break;
                }
                bool again = Sched_FinishTask(t);
                g_state.running = nullptr;
                if (again) {
                    Sched_StartTask(g_state.audio_slot);
                }
                if (t->state == 3) {
                    uint32_t type = t->task.t.type;
                    if (type == M_GFXTASK) {
                        // With drawing still pending the slot stays taken, because kSchedRdpDone
                        // finds the task through it.
                        if (t->rdp_state == 2 && g_state.graphics_slot == t) {
                            g_state.graphics_slot = nullptr;
                        }
                    } else if (type == M_NJPEGTASK) {
                        g_state.graphics_slot = nullptr;
                    } else {
                        g_state.audio_slot = nullptr;
                        if (g_state.running == nullptr) {
                            Sched_StartTask(g_state.graphics_slot);
                        }
                    }
                }
                break;
            }
            // With state 3 this is the later event, so it answers and frees the slot. Otherwise it
            // only notes rdp_state, and the task-done case does both later.
            case kSchedRdpDone: {
                SchedTask* t = g_state.graphics_slot;
                if (t == nullptr) {
                    break;
                }
                Meter_MarkGfx(2);
                if (t->state == 3) {
                    Post(t, kMsgDone);
                }
                t->rdp_state = 2;
                if (t->state == 3) {
                    g_state.graphics_slot = nullptr;
                }
                break;
            }
            case kSchedRetrace: Sched_OnRetrace(); break;
            // Starts a freshly filled slot without waiting for a retrace; if a task is running,
            // the slot is tried again when audio ends or at a retrace.
            case kSchedQueued:
                if (g_state.running == nullptr) {
                    Sched_StartTask(g_state.graphics_slot);
                }
                break;
            case kSchedPreReset:
                for (SchedClient* c = g_state.clients; c != nullptr; c = c->next) {
                    if (c->id == 0) {
                        ultra_stop_thread(&c->thread);
                    }
                }
                g_state.pre_reset = 1;
                if (g_hooks.pre_reset != nullptr) {
                    g_hooks.pre_reset();
                }
                break;
            default: break;
        }
    }
}

} // namespace

// The control word belongs to the calling thread, so each thread entry here calls this first.
void Kernel_SetFpuControl() {
    fpu_set_csr(0x01000C01u);
}

bool Sched_IsRunning() {
    return g_running;
}

OSThread* Sched_Thread() {
    return &g_sched_thread;
}

SchedState* Sched_GetState() {
    return &g_state;
}

uint64_t Sched_GetLastRetraceTime() {
    return g_retrace_time;
}

void Sched_SetHooks(const SchedHooks& hooks) {
    g_hooks = hooks;
}

// Clearing the state also empties the client list, so clients must be added again after each
// start.
void Sched_Start() {
    std::memset(&g_state, 0, sizeof g_state);
    ultra_create_thread(&g_sched_thread, 3, Sched_ThreadEntry, nullptr, nullptr, 100);
    ultra_start_thread(&g_sched_thread);
}

// The cap matches the four entries of client->slots, which the queue uses as its storage.
void Sched_InitClient(SchedClient* client, int32_t id, int32_t slots) {
    if (slots > 4) {
        slots = 4;
    }
    Os_CreateMesgQueue(&client->queue, client->slots, slots);
    client->next = nullptr;
    client->id = id;
}

// Appends, so clients get each retrace in joining order. The client must not be on the list
// already: it would be linked to itself and the retrace loop would not end.
void Sched_AddClient(SchedClient* client) {
    client->next = nullptr;
    SchedClient** link = &g_state.clients;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = client;
}

void Sched_RemoveClient(SchedClient* client) {
    for (SchedClient** link = &g_state.clients; *link != nullptr; link = &(*link)->next) {
        if (*link == client) {
            *link = client->next;
            client->next = nullptr;
            return;
        }
    }
}

uint32_t Sched_WaitMessage(SchedClient* client) {
    uint32_t m = 0;
    Os_RecvMesg(&client->queue, &m, OS_MESG_BLOCK);
    return m;
}

uint32_t Sched_PollMessage(SchedClient* client) {
    uint32_t m = 0;
    if (Os_RecvMesg(&client->queue, &m, OS_MESG_NOBLOCK) != 0) {
        return kMsgNull;
    }
    return m;
}

// Audio is queued for the next retrace. Graphics with take 1 and a free slot goes straight in, and
// kSchedQueued wakes the scheduler; otherwise it waits in queued_graphics, where a later
// submission replaces it.
void Sched_SubmitTask(SchedTask* task, int take) {
    if (task == nullptr) {
        return;
    }
    task->state = 0;
    task->rdp_state = 0;
    switch (task->task.t.type) {
        case M_AUDTASK: g_state.queued_audio = task; break;
        case M_NJPEGTASK:
            if (g_state.graphics_slot == nullptr) {
                g_state.graphics_slot = task;
                g_state.queued_graphics = nullptr;
                Os_SendMesg(&g_sched_queue, M(kSchedQueued), OS_MESG_NOBLOCK);
            }
            break;
        default:
            if (take == 1 && g_state.graphics_slot == nullptr) {
                g_state.graphics_slot = task;
                g_state.queued_graphics = nullptr;
                Os_SendMesg(&g_sched_queue, M(kSchedQueued), OS_MESG_NOBLOCK);
            } else {
                g_state.queued_graphics = task;
            }
            break;
    }
}

// The graphics thread.

namespace {

SchedClient g_gfx_client;  // its thread record is the graphics thread
OSMesgQueue g_requests;
OSMesg g_request_slot[1];
OSMesgQueue g_done;
OSMesg g_done_slot[1];
// One record reused for every frame: the thread entry sets the constant fields, RunFrame the list
// pointer and size.
SchedTask g_gfx_task;
alignas(16) uint8_t g_boot_code[256];
alignas(16) uint8_t g_ucode[4096];
alignas(16) uint8_t g_ucode_data[2048];
alignas(16) uint64_t g_dram_stack[1024 / 8];
alignas(16) uint64_t g_yield[3072 / 8];
alignas(16) uint64_t g_output[0x8000 / 8];
uint64_t g_output_size;
// The request whose buffer the next frame shows, and which a null request repeats. Its starting
// flags 0 and 1 equal g_mode_flags, so repeating it sets no mode.
FrameRequest g_last{2, 0, 1, 0xFF, nullptr, 0, nullptr};
int32_t g_last_retraces;
// Posted in place of a frame request: the graphics thread forgets the last request's frame buffer
// and display list (their memory is about to be released) and answers without a frame.
FrameRequest g_forget_marker;
bool g_in_flight;
bool g_black_flag;
float g_y_scale = 1.0f;
// The fill picture: the VI reads a whole 320 x 240 picture from any buffer it shows (with the
// repeat line set, only its first line).
alignas(16) uint16_t g_fill[320 * 240];
bool g_fill_shown;
uint8_t g_mode_flags[2] = {0, 1};

void* ImagePixels(void* image) {
    return static_cast<GfxImage*>(image)->pixels;
}

int32_t Image_Width(void* image) {
    return static_cast<GfxImage*>(image)->width;
}

void ShowFill() {
    vi_swap_buffer(g_fill);
    g_fill_shown = true;
}

// Shows the buffer of g_last, not of r, so a picture reaches the screen one request after its own.
// The result is the retraces used: with g_last.min_retraces 2 and one more already queued, count
// reaches 3 and the last wait makes it 4.
int32_t RunFrame(const FrameRequest& r) {
    bool submitted = false;
    if (r.image != nullptr) {
        // The task draws into this buffer before it is ever shown (the third of three, the first
        // frames of a screen).
        vi_register_framebuffer(ImagePixels(r.image));
    }
    // Drawing may overlap the wait below only if it goes to another buffer than the one about to
    // be shown and belongs to a new frame. A repeated request fails both tests and is submitted
    // after the swap.
    if (r.display_list != nullptr && r.image != g_last.image && r.frame_id != g_last.frame_id) {
        g_gfx_task.task.t.data_ptr = static_cast<u64*>(r.display_list);
        g_gfx_task.task.t.data_size = r.display_list_size;
        Os_CreateMesgQueue(&g_gfx_task.reply, &g_gfx_task.slot, 1);
        Sched_SubmitTask(&g_gfx_task, 1);
        submitted = true;
    }
    int32_t count = 0;
    // Holds g_last back for its own minimum; the poll loop then counts and clears retraces that
    // piled up meanwhile, at most the four the queue holds.
    while (count < g_last.min_retraces) {
        Sched_WaitMessage(&g_gfx_client);
        count++;
    }
    while (Sched_PollMessage(&g_gfx_client) != kMsgNull) {
        count++;
    }
    if (g_last.image != nullptr) {
        vi_swap_buffer(ImagePixels(g_last.image));
        g_fill_shown = false;
        vi_set_repeat_line(0);
    } else {
        ShowFill();
        // Colours 0 and 1 are both black, differing only in the alpha bit, so the output is
        // blanked; other colours are shown by repeating the first line.
        if (Video_GetFillColor() > 1) {
            vi_set_repeat_line(1);
        } else {
            vi_set_black(1);
            osViSetYScale(1.0f);
        }
    }
    if (r.resolution != g_mode_flags[0] || r.second_flag != g_mode_flags[1]) {
        Video_SetMode(r.resolution, r.second_flag);
    }
    if (g_last.image != nullptr) {
        if (g_black_flag) {
            vi_set_black(1);
            osViSetYScale(1.0f);
        } else {
            vi_set_black(0);
            osViSetYScale(g_y_scale);
        }
        Fault_SetFrameBuffer(ImagePixels(g_last.image), Image_Width(g_last.image));
    }
    // Not started early, so submitted only after the swap; take 0 queues it for a retrace.
    if (!submitted && r.display_list != nullptr) {
        g_gfx_task.task.t.data_ptr = static_cast<u64*>(r.display_list);
        g_gfx_task.task.t.data_size = r.display_list_size;
        Os_CreateMesgQueue(&g_gfx_task.reply, &g_gfx_task.slot, 1);
        Sched_SubmitTask(&g_gfx_task, 0);
    }
    g_last = r;
    Meter_MarkCpu(3);
    Sched_WaitMessage(&g_gfx_client);
    return count + 1;
}

int32_t (*g_frame_runner)(const FrameRequest* request) = nullptr;

// Each request taken, the forget marker included, gives one DONE on g_done; callers that pair a
// send with a receive rely on this.
void GfxTask_ThreadEntry(void*) {
    Kernel_SetFpuControl();
    Sched_InitClient(&g_gfx_client, 0, 4);
    Sched_AddClient(&g_gfx_client);
    std::memset(&g_gfx_task, 0, sizeof g_gfx_task);
    OSTask_t& t = g_gfx_task.task.t;
    t.type = M_GFXTASK;
    t.ucode_boot = reinterpret_cast<u64*>(g_boot_code);
    t.ucode_boot_size = sizeof g_boot_code;
    t.ucode = reinterpret_cast<u64*>(g_ucode);
    t.ucode_size = sizeof g_ucode;
    t.ucode_data = reinterpret_cast<u64*>(g_ucode_data);
    t.ucode_data_size = sizeof g_ucode_data;
    t.dram_stack = g_dram_stack;
    t.dram_stack_size = sizeof g_dram_stack;
    t.output_buff = g_output;
    t.output_buff_size = &g_output_size;
    t.yield_data_ptr = g_yield;
    t.yield_data_size = sizeof g_yield;
    for (;;) {
        // After a pre-reset id 0 clients get no more retraces, so this wait parks the thread
        // instead of taking requests.
        if (g_state.pre_reset != 0) {
            Sched_WaitMessage(&g_gfx_client);
            continue;
        }
        Meter_MarkCpu(0);
        FrameRequest* request = nullptr;
        Os_RecvMesg(&g_requests, &request, OS_MESG_BLOCK);
        if (request == &g_forget_marker) {
            // Later null requests repeat a frame without a picture: the solid screen, no task.
            g_last.image = nullptr;
            g_last.display_list = nullptr;
            g_last.display_list_size = 0;
            Os_SendMesg(&g_done, M(kMsgDone), OS_MESG_NOBLOCK);
            continue;
        }
        Meter_MarkCpu(1);
        Meter_MarkCpu(2);
        // A copy, because RunFrame overwrites g_last, which a null request stands for. A test
        // runner gets the pointer itself, null included.
        FrameRequest r = request != nullptr ? *request : g_last;
        g_in_flight = true;
        g_last_retraces = g_frame_runner != nullptr ? g_frame_runner(request) : RunFrame(r);
        g_in_flight = false;
        Os_SendMesg(&g_done, M(kMsgDone), OS_MESG_NOBLOCK);
    }
}

} // namespace

OSThread* GfxTask_Thread() {
    return &g_gfx_client.thread;
}
OSMesgQueue* GfxTask_RequestQueue() {
    return &g_requests;
}
OSMesgQueue* GfxTask_DoneQueue() {
    return &g_done;
}

void GfxTask_SetFrameRunnerForTests(int32_t (*runner)(const FrameRequest* request)) {
    g_frame_runner = runner;
    g_last_retraces = 0;
}

void GfxTask_WaitRetrace() {
    Sched_WaitMessage(&g_gfx_client);
}

void GfxTask_Start() {
    // A boot after another in the same process (the tests') starts with no frame in flight and
    // none to repeat: the last boot's thread may have stopped in the middle of one.
    g_last = FrameRequest{2, 0, 1, 0xFF, nullptr, 0, nullptr};
    g_in_flight = false;
    ultra_create_thread(&g_gfx_client.thread, 5, GfxTask_ThreadEntry, nullptr, nullptr, 40);
    ultra_start_thread(&g_gfx_client.thread);
    Os_CreateMesgQueue(&g_requests, g_request_slot, 1);
    Os_CreateMesgQueue(&g_done, g_done_slot, 1);
    Video_SetFillColor(0x0001);
    // 0xC70 - 0xB70 is 0x100, exactly the 256 bytes of g_boot_code.
    Rom_Read(g_boot_code, 0xB70, 0xC70, 0);
}

// Only the pointer is sent, so the struct must stay unchanged until the graphics thread has copied
// it; once the answer is in, it has.
void func_80001F34(FrameRequest* request) {
    Os_SendMesg(&g_requests, request, OS_MESG_NOBLOCK);
}

void func_80001F08() {
    Os_RecvMesg(&g_done, nullptr, OS_MESG_BLOCK);
}

// Collect the answer of any earlier request first, or the first wait here takes that one and the
// call returns a frame early. With n of 0 or less nothing is sent.
void GfxTask_WaitFrames(int n) {
    for (int i = 0; i < n; i++) {
        Os_SendMesg(&g_requests, nullptr, OS_MESG_BLOCK);
        Os_RecvMesg(&g_done, nullptr, OS_MESG_BLOCK);
    }
}

void GfxTask_ForgetFrame() {
    Os_SendMesg(&g_requests, &g_forget_marker, OS_MESG_BLOCK);
    Os_RecvMesg(&g_done, nullptr, OS_MESG_BLOCK);
}

float Video_GetYScale() {
    return g_y_scale;
}

namespace {
// The US image runs at 60; tests may ask for the 50 of PAL video.
std::atomic<int32_t> g_frame_rate_for_tests{0};
}  // namespace

int32_t Video_GetFrameRate() {
    const int32_t rate = g_frame_rate_for_tests.load(std::memory_order_relaxed);
    return rate != 0 ? rate : 60;
}
// Any rate but 50 stores 0, which Video_GetFrameRate reads as 60.
void Video_SetFrameRateForTests(int32_t rate) {
    g_frame_rate_for_tests.store(rate == 50 ? 50 : 0, std::memory_order_relaxed);
}
int32_t Video_GetLastFrameRetraces() {
    return g_last_retraces;
}
bool Video_IsIdle() {
    s32 valid = 0;
    s32 size = 0;
    ultra_queue_counts(&g_done, &valid, &size);
    return valid > 0 || !g_in_flight;
}

void Video_SetMode(int resolution, int second_flag) {
    g_mode_flags[0] = uint8_t(resolution);
    g_mode_flags[1] = uint8_t(second_flag);
    // Every mode of the table comes to the same on the host: repeat-line off. The special
    // features (dither filter on, gamma off, divot on) have no effect here.
    vi_set_mode(nullptr);
    osViSetSpecialFeatures(0);
}

void Video_SetBlackout() {
    g_black_flag = true;
}
void Video_ClearBlackout() {
    g_black_flag = false;
}

// The buffer itself holds the colour: all 76,800 pixels are written, and Video_GetFillColor reads
// back the first.
void Video_SetFillColor(uint16_t color) {
    for (uint16_t& p : g_fill) {
        p = color;
    }
}
uint16_t Video_GetFillColor() {
    return g_fill[0];
}
bool Video_IsShowingFill() {
    return g_fill_shown && vi_get_current_framebuffer() == g_fill;
}
const uint16_t* Video_FillBuffer() {
    return g_fill;
}

// Reset fade.

namespace {

SchedClient g_fade_client;  // its thread record is the reset-fade thread

// The width is also the distance between rows in pixels. Step 0 blacks rows 0, 16 and so on to
// 224, step 7 half of all rows, step 15 every row.
void DarkenImage(uint16_t* pixels, int width, int step) {
    // Each step blacks a further band of lines, from every 16th line toward all of them.
    const int height = 240;
    for (int y = 0; y < height; y++) {
        if ((y & 15) <= step) {
            uint16_t* row = pixels + y * width;
            for (int x = 0; x < width; x++) {
                row[x] = 0x0001;
            }
        }
    }
}

// Multiplies each 5-bit channel by (15 - step) / 16 and sets the alpha bit: 31 becomes 29 at step
// 0, 13 at step 8 and 0 at step 15.
uint16_t Scale(uint16_t c, int step) {
    auto ch = [&](int shift) { return uint16_t((((c >> shift) & 31) * (15 - step) / 16) << shift); };
    return uint16_t(ch(11) | ch(6) | ch(1) | 1);
}

// Takes one step per retrace received after the pre-reset: 0 to 15 darken, 16 blanks the output,
// later ones change nothing.
void ResetFade_ThreadEntry(void*) {
    Kernel_SetFpuControl();
    int step = 0;
    uint16_t color = 0;
    for (;;) {
        Sched_WaitMessage(&g_fade_client);
        if (g_state.pre_reset == 0) {
            continue;
        }
        if (step < 16) {
            if (g_last.image != nullptr) {
                int width = Image_Width(g_last.image) >= 640 ? 640 : 320;
                DarkenImage(static_cast<uint16_t*>(ImagePixels(g_last.image)), width, step);
            } else if (Video_IsShowingFill()) {
                if (step == 0) {
                    // Kept from step 0 because the buffer is overwritten below; scaling the dimmed
                    // colour again would compound the fade.
                    color = Video_GetFillColor();
                }
                Video_SetFillColor(Scale(color, step));
            } else if (void* fb = vi_get_current_framebuffer()) {
                DarkenImage(static_cast<uint16_t*>(fb), 320, step);
            }
        } else if (step == 16) {
            vi_set_black(1);
            osViSetYScale(1.0f);
        }
        step++;
    }
}

} // namespace

OSThread* ResetFade_Thread() {
    return &g_fade_client.thread;
}

// The single slot keeps at most one retrace waiting, so a delayed fade thread does not rush
// through several steps at once.
void ResetFade_Start() {
    Sched_InitClient(&g_fade_client, 2, 1);
    Sched_AddClient(&g_fade_client);
    ultra_create_thread(&g_fade_client.thread, 21, ResetFade_ThreadEntry, nullptr, nullptr, 30);
    ultra_start_thread(&g_fade_client.thread);
}
