// The skeleton the overlays of the second group of mini-games share: the set-up order around the
// game's own loads, the run loop, the frame step through the common states (opening fade, pre-game
// page, the fade to play, countdown, play, result banner, after-game menu, replay and leave
// fades), the pause step, the leave, the picture drawn while a fade runs, and the tear-down. Each
// overlay describes itself in an MgOverlay (its heap tag, layout, loads, state numbers, loop
// order and its own steps) and keeps its flow words in an MgOverlayFlow. The library's answers
// come through gMgOverlayServices, which tests replace with a scripted fake. Game main thread only.
#pragma once

#include <cstdint>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"

struct ScreenContext;

// Board play (MgContext::kind; demo play is data/minigame.h's kMgKindDemo).
constexpr uint8_t kMgKindBoard = 1;

// The heap region tag that the overlays fragment59, fragment60 and fragment61 push and pop
// ("ZAZU"): one constant, so that every push has its matching pop.
constexpr uint32_t kMgSharedHeapTag = 0x5A415A55;

// What stays on screen while a leave or replay fade runs (MgOverlayFlow::leave_view).
enum MgLeaveView : int32_t {
    kMgViewGame = 0,
    kMgViewPage = 1,
    kMgViewAfterMenu = 2,
    kMgViewPause = 3,
};

// The pictures one frame draws over the scene (MgOverlay_Views' bits).
enum MgView : uint32_t {
    kMgDrawPage = 1,
    kMgDrawHud = 2,
    kMgDrawPause = 4,
    kMgDrawAfterMenu = 8,
    kMgDrawBanner = 16,
    kMgDrawDemo = 32,
};

// An overlay's number for each common state.
struct MgOverlayStates {
    int32_t opening, page, to_play, countdown, play, banner, after_menu, replay_fade, replay_restart,
        leave_fade, end;
};

// The state numbers of the drop-timing game; the others keep the roles under numbers of their own.
constexpr MgOverlayStates kMgDropTimingStates = {0, 4, 5, 6, 1, 9, 8, 12, 11, 2, 3};

enum MgLoopOrder : int32_t {
    kMgLoopDrawThenStep = 0,  // pre-input step, pads, draw, step
    kMgLoopStepThenDraw = 1,  // pads, step, draw
};

struct MgOverlayFlow;

// One overlay's description: its entry's loads and its own steps (any step may be null).
struct MgOverlay {
    uint32_t heap_tag;
    int32_t layout;            // the pre-game page's layout
    uint16_t archive_bits;
    float pal_factor;          // the speeds' factor at 50 Hz; 0 for an overlay without one
    int32_t frame_buffers;     // 3, or 2 for the overlays that push their region first
    int32_t push_first;        // 1: the heap region is pushed before anything else
    uint32_t printer_fonts;    // OR-ed with the page's and the banner's font bits; 255 all fonts
    int32_t stopwatch;         // 1: MgTimer_Init at set-up
    int32_t demo_fade_in;      // demo play: a fade-in of these frames and the countdown at once
                               // (0: the countdown once the opening fade is over)
    MgLoopOrder order;
    MgOverlayStates states;
    void (*load)();            // the overlay's model files and sprite banks
    void (*setup)();           // its set-up routine, ending with the first game reset
    void (*pre_input)();       // before the pads are read (draw-then-step overlays)
    void (*draw_frame)();      // one frame's drawing (MgOverlay_Draw with the overlay's scene)
    void (*draw_hud)();
    void (*start_chosen)();    // START on the page: the computer players' first choices
    void (*to_play_step)();    // each frame of the fade from the page to play
    void (*play_ready)();      // the page's creatures give way to the play models
    void (*demo_models)();     // demo play: the play models put in place before the first frame
    void (*countdown_step)();  // the countdown state after the pause step
    void (*play_step)();       // the play state after the pause step
    void (*banner_step)();     // the banner state before the banner's update
    void (*replay_reset)();    // the replay fade is full: a new game
    int32_t (*custom_step)(int32_t state);  // a state of the overlay's own; answers the next state
    void (*after_step)();      // the end of every frame step
};

// The flow words an overlay keeps in its own data.
struct MgOverlayFlow {
    const MgOverlay* overlay;
    MgContext* context;
    int32_t* state;
    int32_t* leave_view;
    int32_t* result;
    int32_t* freeze;
    MgIntroPage* page;
    MgResultBanner* banner;
    MgDemo* demo;
    MgMarkerSet* markers;
    ScreenContext* screen;
};

// The library's and the screen's answers the skeleton steps on.
struct MgOverlayServices {
    int32_t (*fade_state)();
    void (*set_fill)(uint16_t colour);
    int32_t (*fade_in)(int32_t frames);
    int32_t (*fade_out)(int32_t frames);
    int32_t (*page_answer)(MgIntroPage* page);
    int32_t (*pause_update)();
    int32_t (*pause_open)();
    int32_t (*countdown_update)();
    void (*countdown_start)();
    int32_t (*result_update)(MgResultBanner* banner);
    void (*after_menu_reset)();
    int32_t (*after_menu_update)();
    int32_t (*demo_update)(MgDemo* demo);
    void (*marker_update)(MgMarkerSet* markers);
    void (*stop_music)(int32_t time);
    void (*play_sound)(int32_t id);
    void (*event_effect)(int32_t event);
};
extern MgOverlayServices gMgOverlayServices;
// The library's own answers (what gMgOverlayServices holds until a test replaces it).
MgOverlayServices MgOverlay_LibraryServices();

// The speeds' factor: pal_factor at 50 Hz, 1.0 at 60 Hz (1.0 for an overlay without one).
float MgOverlay_FrameRateFactor(const MgOverlay& overlay);

// The entry's whole run: set-up in order, the run loop until the end state, the tear-down; answers
// the result word. `flow` names the overlay's words; its context is set from `context`.
uint32_t MgOverlay_Run(MgOverlayFlow& flow, MgContext* context);

// One frame step: the demo's end, the countdown, the state's handler, the markers. Answers the
// new state (also stored).
int32_t MgOverlay_Step(MgOverlayFlow& flow);

// The pause step of the play states: true when the game's own step may run this frame.
bool MgOverlay_StepPause(MgOverlayFlow& flow);

// Starts the leave fade to white with `result` and what stays on screen.
void MgOverlay_Leave(MgOverlayFlow& flow, int32_t result, int32_t leave_view);

// The pictures drawn over the scene in the flow's state (MgView bits).
uint32_t MgOverlay_Views(const MgOverlayFlow& flow);

// One frame's drawing: the screen, the background and scene roots given, then the views.
void MgOverlay_Draw(MgOverlayFlow& flow, void (*draw_scene)());
