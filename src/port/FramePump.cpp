/*
 * Drives the window from the main thread: it handles events, reads the pads, and draws and counts
 * pictures. engine_pump_frame may be called far more often than needed; engine_pump_due decides
 * when a call really handles events, and engine_pump_wake_ns tells a waiting caller when that will
 * next be so. engine_draw_and_present runs a display list either as a game frame, with the debug
 * switches and the skip test, or as an in-between picture without them. The pump's timing and the
 * progress of the debug switches live in g_pump, which has no locking, while the values meant for
 * other readers are atomics.
 */
#include "port/FramePump.h"

#include <SDL3/SDL.h>

#include "vev/utils/PrintfFormat.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <memory>
#include <string>

#include "port/EngineSettings.h"
#include "port/EngineState.h"
#include "port/FatalHandlers.h"
#include "port/MessageBox.h"
#include "port/Screenshots.h"
#include "vev/platform/Platform.h"
#include "fast/Interpreter.h"
#include "port/SoundSettings.h"
#include "port/TouchControls.h"
#include "port/dl/dl.h"
#include "port/runtime/clock.h"
#include "port/runtime/cont.h"
#include "port/runtime/end_notice.h"
#include "port/runtime/input_replay.h"
#include "port/runtime/host_clock.h"
#include "port/runtime/pacing.h"
#include "port/runtime/pacing_stats.h"
#include "port/runtime/rt_env.h"
#include "port/save/AtomicSave.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "fast/GfxWindowBackendSDL.h"
#include "vev/bridge/windowbridge.h"
#include "vev/window/gui/GameOverlay.h"
#include "vev/window/gui/Gui.h"

namespace {

// In nanoseconds. A pump is forced 33 ms after the last one, just short of two retrace periods of
// about 16.67 ms.
constexpr int64_t kForcedPumpNs = 33000000;
constexpr int64_t kRetraceNs = 16666667;
// The depth limit ends the walk of lists that call each other in a circle; the command limit ends
// a list that has no end command.
constexpr int kCheckMaxDepth = 24;
constexpr int kCheckMaxCommands = 200000;

// Main-thread state.
struct PumpState {
    bool saveFailureShown = false;
    int64_t lastPump = 0;
    // -1 means no game frame has been drawn yet; afterwards 0 is 4:3 and 1 is widescreen.
    int aspect = -1;
    // The number of display list messages left to print, shared by all checks, so that a list that
    // is broken in each frame does not flood standard error.
    int checkBudget = 20;
    // Byte offset into the PORT_DEBUG_RESIZE text of the next entry to apply.
    size_t resizeCursor = 0;
    bool quitDone = false;
    int minimizeState = 0;  // 0 waiting, 1 minimised, 2 off
    bool minimizeParsed = false;
    unsigned long long minimizeAt = 0;
    unsigned long long restoreAt = 0;
    uint64_t titleFrames = 0;
    int64_t titleStart = 0;
    int64_t lastPresent = 0;
    uint64_t keyTestRuns = 0;
    uint16_t lastPadButtons = 0;
};
PumpState g_pump;

std::atomic<uint64_t> g_presented{0};
std::atomic<int> g_picture_rate{60};
std::atomic<bool> g_draw_trace{false};
// Used in place of a null replacement pointer. It lives as long as the program, so a reference to
// it never dangles.
const Fast::MatrixReplacements g_no_replacements;

RtCachedSwitch<bool> g_validate([] { return rt_env_present("PORT_VALIDATE_DL"); });
RtCachedSwitch<const char*> g_resize([] { return rt_env_raw("PORT_DEBUG_RESIZE"); });
RtCachedSwitch<const char*> g_quit_at([] { return rt_env_raw("PORT_QUIT_AT"); });
RtCachedSwitch<const char*> g_minimize([] { return rt_env_raw("PORT_DEBUG_MINIMIZE"); });
// Text that does not start with a number reads as 0, which switches the delay off.
RtCachedSwitch<double> g_draw_ms([] {
    const char* v = rt_env_raw("PORT_DEBUG_DRAW_MS");
    return v != nullptr ? std::strtod(v, nullptr) : 0.0;
});
RtCachedSwitch<bool> g_drawlog([] { return rt_env_present("PORT_DRAWLOG"); });
RtCachedSwitch<bool> g_trace_pacing([] { return rt_env_present("PORT_TRACE_PACING"); });
RtCachedSwitch<bool> g_keytest([] { return rt_env_present("PORT_KEYTEST"); });
RtCachedSwitch<bool> g_trace_pads([] { return rt_env_present("PORT_TRACE_PADS"); });

// PORT_KEYTEST's keys in turn: arrow up, arrow left, arrow right, arrow down, X.
constexpr SDL_Scancode kKeyTestKeys[5] = {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                          SDL_SCANCODE_X};

// A key press or release for the first window, handled with the events of a later pump.
void push_key(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows != nullptr && count > 0) {
        event.key.windowID = SDL_GetWindowID(windows[0]);
    }
    // The array from SDL_GetWindows belongs to the caller and has to be freed; the windows in it
    // do not.
    SDL_free(windows);
    event.key.scancode = key;
    event.key.down = down;
    SDL_PushEvent(&event);
}

void check_message(const char* format, ...) VEV_PRINTF_FORMAT(1, 2);
void check_message(const char* format, ...) {
    if (g_pump.checkBudget <= 0) {
        return;
    }
    g_pump.checkBudget--;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// Two pointer-sized words, so that w1 can hold a full host address. The opcode sits in bits 24 to
// 31 of w0.
struct HostCommand {
    uintptr_t w0;
    uintptr_t w1;
};

// PORT_DEBUG_RESIZE: the entry at the cursor, once its frame is reached. A malformed entry (also
// a size of 0 or less) is never applied and blocks the entries behind it.
void debug_resize(Fast::Fast3dWindow& window, uint64_t retrace) {
    const char* list = g_resize.Get();
    if (list == nullptr || g_pump.resizeCursor >= std::strlen(list)) {
        return;
    }
    const char* entry = list + g_pump.resizeCursor;
    unsigned long long frame = 0;
    int width = 0;
    int height = 0;
    int consumed = 0;
    // %n stores how many characters were read and is not counted in the result, hence 3. With
    // "60:640x480,120:1280x720" the first entry applies at retrace 60 and moves the cursor by 10,
    // and the comma makes it 11. At most one entry is applied per call.
    if (std::sscanf(entry, "%llu:%dx%d%n", &frame, &width, &height, &consumed) != 3 || width <= 0 || height <= 0 ||
        retrace < frame) {
        return;
    }
    g_pump.resizeCursor += static_cast<size_t>(consumed);
    if (list[g_pump.resizeCursor] == ',') {
        g_pump.resizeCursor++;
    }
    window.SetSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    std::fprintf(stderr, "[resize] window -> %dx%d at frame %llu\n", width, height,
                 static_cast<unsigned long long>(retrace));
}

// PORT_QUIT_AT: the quit event once the retrace number is reached, and no retrace after it. The
// draw asks at every game frame; the pump asks too, so that a run ends at that retrace even when the game presents no
// frame (a value of 0 still means the first frame drawn).
void debug_quit(uint64_t retrace, bool from_pump) {
    const char* at = g_quit_at.Get();
    if (at == nullptr || g_pump.quitDone) {
        return;
    }
    const unsigned long long quit_at = std::strtoull(at, nullptr, 10);
    if (retrace < quit_at || (from_pump && quit_at == 0)) {
        return;
    }
    // Set before the event is sent, because the pump and the draw both come here and the quit must
    // be sent once.
    g_pump.quitDone = true;
    // The game is held at this retrace while the window closes, which at a speed above the
    // console's could otherwise run on for many frames the run never asked for.
    clock_hold_after(retrace);
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
    std::fprintf(stderr, "[quit] window close at frame %llu\n", static_cast<unsigned long long>(retrace));
}

// The interpreter's flags of an in-between picture (the re-run of a game list and whether its
// picture is kept for a screenshot), raised for one run; cleared also when the run throws.
class InBetweenFlags {
  public:
    // Holding the shared pointer keeps the interpreter alive until the destructor has lowered the
    // flags. With a null interpreter the object does nothing.
    InBetweenFlags(std::shared_ptr<Fast::Interpreter> interpreter, bool shot) : mInterpreter(std::move(interpreter)) {
        if (mInterpreter) {
            mInterpreter->frame_loop.redraw_pass = true;
            mInterpreter->frame_loop.drawing_frame_loop_picture = true;
            mInterpreter->frame_loop.capture_this_picture = shot;
        }
    }
    ~InBetweenFlags() {
        if (mInterpreter) {
            mInterpreter->frame_loop.redraw_pass = false;
            mInterpreter->frame_loop.drawing_frame_loop_picture = false;
            mInterpreter->frame_loop.capture_this_picture = false;
        }
    }
    // A copy would lower the flags when it is destroyed, while the picture is still being drawn.
    InBetweenFlags(const InBetweenFlags&) = delete;
    InBetweenFlags& operator=(const InBetweenFlags&) = delete;

  private:
    std::shared_ptr<Fast::Interpreter> mInterpreter;
};

// The picture rate is raised to at least 60. A speed above 1 multiplies it, so 60 at speed 2 gives
// 120; a lower speed leaves it alone. The upper limit keeps the result within the range of int.
int target_fps() {
    // In-between pictures at 120 or 144 a second are presented at their own rate.
    int64_t rate = pace_follows_display() ? 64 : std::max(60, g_picture_rate.load(std::memory_order_relaxed));
    const double speed = rt_speed_factor();
    if (speed > 1.0) {
        rate = static_cast<int64_t>(std::min(static_cast<double>(rate) * speed, 1000000.0));
    }
    return static_cast<int>(rate);
}

}  // namespace

// Gives two pumps per retrace period, one in the middle and one shortly before the retrace. With a
// period of 16.67 ms, a retrace due at 100 ms and the last pump at 80 ms, the period starts at
// 83.33, so a pump is due at 91.67 and another from 98.5 on. Without a known retrace (due is 0)
// the forced interval alone counts.
bool engine_pump_due(int64_t now, int64_t lastPump, int64_t due, int64_t period) {
    if (now - lastPump >= kForcedPumpNs) {
        return true;
    }
    if (due == 0) {
        return false;
    }
    // The second condition prevents a repeat: after a pump at 98.5 ms for a retrace at 100 ms, the
    // last pump no longer lies before 98.
    if (due - now <= 1500000 && lastPump < due - 2000000) {
        return true;
    }
    // One pump per period is enough here, so a pump made since the period began rules this one
    // out.
    const int64_t start = due - period;
    return lastPump < start && now - start >= period / 2;
}

// The earliest time at which engine_pump_due turns true for the same values. Both use the same
// thresholds and must be changed together, or a caller sleeps past a pump or wakes for nothing.
// The result can lie in the past, which means a pump is due already.
int64_t engine_pump_next_due(int64_t lastPump, int64_t due, int64_t period) {
    int64_t next = lastPump + kForcedPumpNs;
    if (due != 0) {
        if (lastPump < due - 2000000) {
            next = std::min(next, due - 1500000);
        }
        if (lastPump < due - period) {
            next = std::min(next, due - period + period / 2);
        }
    }
    return next;
}

// Returns a point in time, not a length. It is never later than a retrace still ahead, and a
// retrace already past is ignored. At speed 2 the period shrinks from 16.67 to 8.33 ms.
int64_t engine_pump_wake_ns(int64_t now) {
    const int64_t period = static_cast<int64_t>(static_cast<double>(kRetraceNs) / rt_speed_factor());
    const int64_t due = rt_next_retrace_due();
    const int64_t wake = engine_pump_next_due(g_pump.lastPump, due, period);
    return due > now ? std::min(wake, due) : wake;
}

// Hands out the same four pads each time, so the pointer stays valid, but engine_pump_frame clears
// and refills them on a pump that finds a control deck.
OSContPad* engine_pump_pads() {
    static OSContPad pads[4] = {};
    return pads;
}

void engine_show_file_notices() {
    const auto window = engine_get_window();
    const auto gui = window != nullptr ? window->GetGui() : nullptr;
    const auto overlay = gui != nullptr ? gui->GetGameOverlay() : nullptr;
    if (overlay == nullptr) {
        return;  // they wait for the window
    }
    // The overlay was reached through the gui, so the gui cannot be null from here on.
    for (const std::string& notice : TakeFileNotices()) {
        gui->ShowNotification(kFileNoticeSeconds, notice);
    }
    for (const FileNoticeHold& hold : TakeFileNoticeHolds()) {
        // An empty text is the request to take down the notice held under that key.
        if (hold.text.empty()) {
            overlay->WithdrawNotification(hold.key);
        } else {
            overlay->HoldNotification(hold.key, hold.text, kFileNoticeHoldSeconds, kFileNoticeSeconds);
        }
    }
}

// Returns false once the window no longer runs, which tells the caller to end its loop. The
// notices, stop requests and the quit switch are looked at on every call; events and pads wait
// until a pump is due.
bool engine_pump_frame() {
    // A console thread waiting in osContInit is released on every pump, not only on those that
    // handle events.
    cont_init_serve();
    // One box per run: once an error has been shown, later ones are not asked for here, so a save
    // that keeps failing does not stop the game again and again.
    if (!g_pump.saveFailureShown) {
        SaveErrorKind kind = SaveErrorKind::WriteFailed;
        const std::string error = TakeSaveError(&kind);
        if (!error.empty()) {
            g_pump.saveFailureShown = true;
            port_message_box(kind == SaveErrorKind::UnreadableSave ? "Save not read" : "Save failed",
                             SaveErrorText(error, kind));
        }
    }
    engine_show_file_notices();
    std::string endTitle, endText;
    if (rt_take_end_notice(&endTitle, &endText)) {
        // The game has reached a part this program does not hold: the player is told, then the
        // loop ends as if the window had closed.
        port_message_box(endTitle.c_str(), endText);
        if (auto window = engine_get_window()) {
            window->Close();
        }
    }
    if (fatal_stop_requested()) {
        // SIGTERM or SIGINT: the loop ends as if the window had closed.
        if (auto window = engine_get_window()) {
            window->Close();
        }
    }
    // Asked after the closes above, so that a window closed there can end the loop in this same
    // call.
    const bool running = WindowIsRunning();
    if (!running) {
        return false;
    }
    // Placed before the due test so that the retrace number is compared on each call and not only
    // on those that handle events.
    debug_quit(clock_retrace_count(), true);
    const int64_t now = engine_now_ns();
    const int64_t period = static_cast<int64_t>(static_cast<double>(kRetraceNs) / rt_speed_factor());
    if (!engine_pump_due(now, g_pump.lastPump, rt_next_retrace_due(), period)) {
        return running;
    }
    // The time taken before the events are handled is stored, so slow handling does not push the
    // next pump back.
    g_pump.lastPump = now;
    bool eventsCollected = false;
    if (auto window = engine_get_window()) {
        window->HandleEvents();
        // An SDL window's event handling has SDL collect its events: the pads' read needs no more.
        eventsCollected = dynamic_cast<Fast::GfxWindowBackendSDL*>(window->GetWindowBackendObject()) != nullptr;
        // A window that reads no SDL events (the DXGI window) never sees PORT_QUIT_AT's quit
        // event: still running once its events are handled, it is closed as the event would have.
        if (g_pump.quitDone && window->IsRunning()) {
            window->Close();
        }
    }
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows != nullptr && count > 0) {
        pacing_log_display_mode(windows[0]);
        sound_set_window_focus((SDL_GetWindowFlags(windows[0]) & SDL_WINDOW_INPUT_FOCUS) != 0);
    }
    SDL_free(windows);
    if (auto deck = ControllerGetControlDeck()) {
        OSContPad* pads = engine_pump_pads();
        // The buffer keeps its contents between calls. Without this, the buttons of an earlier
        // pump would stay pressed when the read below throws.
        std::memset(pads, 0, sizeof(OSContPad) * 4);
        try {
            // The shorter read relies on SDL having collected its events already, so it is chosen
            // only after an SDL window handled them. Any other window or deck takes the general
            // read.
            auto* lux = eventsCollected ? dynamic_cast<LUX::ControlDeck*>(deck.get()) : nullptr;
            if (lux != nullptr) {
                lux->WriteToPadAfterEvents(pads);
            } else {
                deck->WriteToPad(pads);
            }
        } catch (const std::runtime_error&) {
            // Before the controller start-up the deck has nothing to write: the pads stay clear.
        }
        // The touch controls get the first pad after the deck has written it and before it is
        // traced and published, so what they put there shows in both.
        const auto window = engine_get_window();
        touch_controls_update(&pads[0], window ? window->GetGui().get() : nullptr);
        engine_pump_pad_switches(pads);
        // The clock thread takes these over at the next retrace.
        pad_publish(reinterpret_cast<const uint8_t*>(pads));
    }
    return running;
}

// The key test counts its calls, not time. Of every 120 calls, number 60 presses a key and number
// 70 releases it. Calls 60 and 70 give index 0 (up), 180 and 190 give index 1 (left), and after
// the fifth key the row starts again. The pad trace prints a line only when the first pad's
// buttons have changed.
void engine_pump_pad_switches(const OSContPad* pads) {
    if (g_keytest.Get()) {
        const uint64_t run = ++g_pump.keyTestRuns;
        if (run % 120 == 60 || run % 120 == 70) {
            push_key(kKeyTestKeys[(run + 1) / 120 % 5], run % 120 == 60);
        }
    }
    if (g_trace_pads.Get() && pads[0].button != g_pump.lastPadButtons) {
        g_pump.lastPadButtons = pads[0].button;
        std::fprintf(stderr, "[pad] button 0x%04x\n", static_cast<unsigned>(pads[0].button));
    }
}

// False means there was nothing to draw with: no running window or, for an in-between picture, no
// interpreter. True also covers a game frame whose list did not need drawing. The in-between path
// handles no events and applies no debug window changes, since it runs between two game frames.
bool engine_draw_and_present(const void* displayList, const Fast::MatrixReplacements* replacements, bool inBetween,
                             bool shot) {
    const Fast::MatrixReplacements& used = replacements != nullptr ? *replacements : g_no_replacements;
    auto window = engine_get_window();
    if (inBetween) {
        if (!window || !window->IsRunning() || window->GetInterpreterWeak().expired()) {
            return false;
        }
        window->PrepareFrame();
        {
            // The flags are raised just for this block, so they are down again before the picture
            // is timed and the title updated.
            InBetweenFlags flags(window->GetInterpreterWeak().lock(), shot);
            window->RunGraphicsCommands(displayList, used);
            dl_end_frame();
            engine_debug_draw_delay();
            g_presented.fetch_add(1, std::memory_order_relaxed);
        }
        pacing_record_event(PACING_DRAWN, engine_now_ns());
        engine_update_fps_title();
        return true;
    }

    // Done before the window is looked at, so a list is checked even when nothing can be drawn.
    if (g_validate.Get()) {
        engine_check_display_list(displayList, 0);
    }
    if (!window || !window->IsRunning()) {
        return false;
    }
    window->HandleEvents();
    const uint64_t retrace = clock_retrace_count();
    engine_debug_minimize(retrace);
    debug_resize(*window, retrace);
    debug_quit(retrace, false);
    // An open or ready frame still has to be completed, so the list may be skipped only when there
    // is neither. Skipping counts as success and adds nothing to the presented frames.
    if (!window->IsFrameOpen() && !window->IsFrameReady() && !engine_must_draw(displayList)) {
        return true;
    }

    const int wide = engine_is_widescreen() ? 1 : 0;
    // The shape can change between frames, for instance through engine_set_forced_4x3. The derived
    // resolution settings are then renewed before the frame is prepared. The first frame just
    // records the shape.
    if (wide != g_pump.aspect) {
        if (g_pump.aspect != -1) {
            engine_apply_aspect();
        }
        g_pump.aspect = wide;
    }
    window->PrepareFrame();
    window->SetTargetFps(target_fps());
    // The trace flag and draw_log_frame are raised for this one frame and both lowered after the
    // draw, so that later frames are not logged along with it.
    if (g_drawlog.Get() && engine_pending_stop_frame() != 0) {
        g_draw_trace.store(true);
        draw_log_frame = true;
        draw_log_frames++;
        std::fprintf(stderr, "[draw-frame] route=%llu vi=%llu\n", static_cast<unsigned long long>(rt_replay_frame()),
                     static_cast<unsigned long long>(retrace));
    }
    const int64_t start = engine_now_ns();
    window->RunGraphicsCommands(displayList, used);
    dl_end_frame();
    engine_debug_draw_delay();
    g_presented.fetch_add(1, std::memory_order_relaxed);
    const int64_t end = engine_now_ns();
    pacing_record_event(PACING_DRAWN, end);
    if (g_trace_pacing.Get()) {
        // 0 means no frame has been timed yet. The first gap is then measured from the start of
        // this draw, not from zero, which would report an enormous pause.
        if (g_pump.lastPresent == 0) {
            g_pump.lastPresent = start;
        }
        const double sinceMs = static_cast<double>(end - g_pump.lastPresent) / 1e6;
        const double drawMs = static_cast<double>(end - start) / 1e6;
        // Either limit is enough: a draw of 25 ms is reported even when the gap since the last
        // present is just 30 ms.
        if (drawMs > 20.0 || sinceMs > 40.0) {
            std::fprintf(stderr, "[present] frame %llu: %.1f ms since the last present (draw %.1f ms)\n",
                         static_cast<unsigned long long>(retrace), sinceMs, drawMs);
        }
        g_pump.lastPresent = end;
    }
    g_draw_trace.store(false);
    draw_log_frame = false;
    engine_picture_diagnostics();
    engine_update_fps_title();
    return true;
}

void engine_draw_frame(const void* displayList) {
    engine_draw_and_present(displayList, nullptr, false, false);
}

// Draws without counting a presented picture or updating the title, unlike the in-between path of
// engine_draw_and_present. Once the extra pictures are drawn, engine_finish_extra_pictures
// finishes a frame that is still open.
bool engine_draw_extra_picture(const void* displayList, const Fast::MatrixReplacements& replacements) {
    auto window = engine_get_window();
    if (!window || !window->IsRunning() || window->GetInterpreterWeak().expired()) {
        return false;
    }
    window->PrepareFrame();
    // Lives until the draw in the return statement has finished, so the flags cover the whole run.
    InBetweenFlags flags(window->GetInterpreterWeak().lock(), false);
    return window->DrawGraphicsCommands(displayList, replacements);
}

void engine_finish_extra_pictures() {
    auto window = engine_get_window();
    if (window && window->IsFrameOpen()) {
        window->FinishFrame();
    }
}

// Without a window or an interpreter the answer is false, which lets engine_draw_and_present skip
// the list.
bool engine_must_draw(const void* displayList) {
    auto window = engine_get_window();
    if (!window) {
        return false;
    }
    auto interpreter = window->GetInterpreterWeak().lock();
    return interpreter && interpreter->MustDrawDisplayList(displayList);
}

// Takes effect at the next game frame drawn, when target_fps reads it; there, values below 60
// count as 60.
void engine_set_picture_rate(int rate) {
    g_picture_rate.store(rate, std::memory_order_relaxed);
}

uint64_t engine_presented_frames() {
    return g_presented.load(std::memory_order_relaxed);
}

bool engine_draw_trace_active() {
    return g_draw_trace.load(std::memory_order_relaxed);
}

// Walks a list command by command and gives up on it at the first fault, since what follows a bad
// command may not be commands at all. Lists it calls are checked by recursion, and a fault in one
// of them ends that list's walk but not its caller's.
void engine_check_display_list(const void* displayList, int depth) {
    if (depth > kCheckMaxDepth) {
        return;
    }
    const auto* cmd = static_cast<const HostCommand*>(displayList);
    uintptr_t readablePage = 0;  // one probe per page of commands
    for (int i = 0; i < kCheckMaxCommands; i++, cmd++) {
        const uintptr_t page = reinterpret_cast<uintptr_t>(cmd) & ~uintptr_t{4095};
        // Memory is probed when the walk enters a new 4096-byte page, not for each command: with
        // 16-byte commands that is one probe for up to 256 of them.
        if (page != readablePage && !Vev::Platform::MemoryReadable(cmd, sizeof *cmd)) {
            check_message("[dlcheck] unreadable command at %p depth %d\n", static_cast<const void*>(cmd), depth);
            return;
        }
        readablePage = page;
        const unsigned op = static_cast<unsigned>((cmd->w0 >> 24) & 0xFF);
        const auto w0 = static_cast<uint32_t>(cmd->w0);
        void* target = reinterpret_cast<void*>(cmd->w1);
        // The end command: the list was walked to its end without a fault.
        if (op == 0xDF) {
            return;
        }
        if (op >= 0x09 && op <= 0xD6) {
            check_message("[dlcheck] invalid opcode %02x (w0=%08x w1=%p) at %p depth %d\n", op, w0, target,
                          static_cast<const void*>(cmd), depth);
            return;
        }
        // For these opcodes w1 is looked at as an address. In the others it is not checked, as it
        // may hold plain data.
        const bool carriesPointer = op == 0x01 || op == 0xDA || op == 0xDC || op == 0xDE || op == 0xFD ||
                                    op == 0xFE || op == 0xFF;
        if (!carriesPointer) {
            continue;
        }
        if (op == 0xDE && target == nullptr) {
            check_message("[dlcheck] G_DL to NULL at %p depth %d\n", static_cast<const void*>(cmd), depth);
            return;
        }
        // A null pointer in a command other than 0xDE also ends up here and is passed over.
        if (cmd->w1 <= 0xFFFFFFFFu) {
            continue;  // a console address: not checked here
        }
        if (!Vev::Platform::MemoryReadable(target, 1)) {
            check_message("[dlcheck] unreadable pointer %p in cmd %02x (w0=%08x) at %p depth %d (%s)\n", target, op,
                          w0, static_cast<const void*>(cmd), depth, "frame");
            return;
        }
        if (op == 0xDE) {
            engine_check_display_list(target, depth + 1);
            // A 1 in bits 16 to 23 makes the command a branch: control does not come back to this
            // list, so the commands behind it are not part of it. With 0 it is a call, and the
            // walk goes on after it.
            if (((cmd->w0 >> 16) & 0xFF) == 1) {
                return;
            }
        }
    }
}

// Counts game frames and in-between pictures alike, since both paths of engine_draw_and_present
// call it. The title is renewed at most every half second: 45 pictures in 0.75 s show as 60.0 FPS,
// and then count and clock start again.
void engine_update_fps_title() {
    const int64_t now = engine_now_ns();
    g_pump.titleFrames++;
    if (g_pump.titleStart == 0) {
        g_pump.titleStart = now;
        return;
    }
    const double elapsed = static_cast<double>(now - g_pump.titleStart) / 1e9;
    if (elapsed < 0.5) {
        return;
    }
    char title[96];
    std::snprintf(title, sizeof title, "Norvane - %.1f FPS", static_cast<double>(g_pump.titleFrames) / elapsed);
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    for (int i = 0; windows != nullptr && i < count; i++) {
        SDL_SetWindowTitle(windows[i], title);
    }
    SDL_free(windows);
    g_pump.titleFrames = 0;
    g_pump.titleStart = now;
}

void engine_debug_draw_delay() {
    const double ms = g_draw_ms.Get();
    if (ms > 0.0) {
        // The delay is cut to whole microseconds and then turned into nanoseconds: 2.5 ms becomes
        // 2500 and then 2500000.
        SDL_DelayPrecise(static_cast<Uint64>(ms * 1000.0) * 1000);
    }
}

// With "120:300" the first window is minimised at retrace 120 or the first one drawn after it, and
// restored from 300 on. Each call takes at most one step, so the restore comes in a later call
// even when its number is the smaller one.
void engine_debug_minimize(uint64_t retrace) {
    const char* text = g_minimize.Get();
    if (text == nullptr || g_pump.minimizeState == 2) {
        return;
    }
    // The text is read once. If it does not hold two numbers, the expected form is printed and
    // state 2 switches the feature off, so the message appears a single time.
    if (!g_pump.minimizeParsed) {
        g_pump.minimizeParsed = true;
        if (std::sscanf(text, "%llu:%llu", &g_pump.minimizeAt, &g_pump.restoreAt) != 2) {
            std::fprintf(stderr, "[minimize] PORT_DEBUG_MINIMIZE=<frame>:<restore frame>\n");
            g_pump.minimizeState = 2;
            return;
        }
    }
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    // Without a window the state stays as it is, and the step is tried again at the next frame.
    if (windows != nullptr && count > 0) {
        if (g_pump.minimizeState == 0 && retrace >= g_pump.minimizeAt) {
            SDL_MinimizeWindow(windows[0]);
            std::fprintf(stderr, "[minimize] window minimized at frame %llu\n", static_cast<unsigned long long>(retrace));
            g_pump.minimizeState = 1;
        } else if (g_pump.minimizeState == 1 && retrace >= g_pump.restoreAt) {
            SDL_RestoreWindow(windows[0]);
            std::fprintf(stderr, "[minimize] window restored at frame %llu\n", static_cast<unsigned long long>(retrace));
            g_pump.minimizeState = 2;
        }
    }
    SDL_free(windows);
}

// Puts back the pump state, the picture count and the draw trace. The picture rate, the pad buffer
// and the environment switches are not touched, so a test that changes them has to restore them
// itself.
void engine_frame_reset_for_tests() {
    g_pump = PumpState{};
    g_presented.store(0);
    engine_mark_stop_frame(0);
    g_draw_trace.store(false);
    draw_log_frame = false;
}
