// The skeleton every mini-game runs on: the set-up in the game's order around its own loads, the
// run loop, the frame step through the common states (opening fade, pre-game page, the fade to
// play, countdown, play, result banner, after-game menu, replay and leave fades), the pause step,
// the leave, the picture drawn in each state, and the tear-down. Each game describes itself in an
// MgOverlay (its heap tag, layout, set-up steps, state numbers, loop order, the rules its states
// follow and its own steps) and keeps its flow words in an MgOverlayFlow. The library's answers
// come through gMgOverlayServices, which tests replace with a scripted fake. Game main thread only.
//
//     constexpr MgOverlay kMyGame = {.heap_tag = HeapTag("MR05"), .layout = 104, ..., .play_step = Play};
//     uint32_t fragmentNN(uint64_t, uint64_t context) {
//         g_flow = {.overlay = &kMyGame, .state = &gMyGame.state, ...};
//         return MgOverlay_Run(g_flow, reinterpret_cast<MgContext*>(uintptr_t(context)));
//     }
//
// `MgOverlay_Run` is the entry's whole run: the heap region pushed, `MgOverlay_Open` (the set-up
// steps, `setup_order`, or the second group's common order, ending with the screen opened), two
// blank frames, the fade-in, the run loop until the end state (pads, step, draw or the pre-input
// step, pads, draw, step), the tear-down with the one heap pop. A game's program test that holds
// one picture calls `MgOverlay_Open` through the game's own `..._OpenScreen` and draws with the
// game's `..._Draw`.
//
// `MgOverlay_Step` the frame step, `MgOverlay_StepPause` the pause step of the play states,
// `MgOverlay_Leave` the leave fade to white, `MgOverlay_Views` the pictures a state draws and
// `MgOverlay_Draw` the frame's drawing (HUD, banner, page, after-game menu, pause menu and demo, in
// this order, over the scene or the flow's scene root). `MgOverlay_CountdownSounds` is the
// countdown's count and go sounds. The library's answers come through `gMgOverlayServices`.
//
// Two rules (`MgFlowRules`). `kMgFlowFreeze`, the second group's (the drop-timing game, the
// lamp-press game, the lane race, the drop catch, the parade count, the box dash, the item haul):
// the pause step keeps the freeze word and the game's step runs while the menu is open, the leave
// and the replay fade are states of their own, the after-game menu is reset when the banner closes,
// play again fades to black (1), the demo's end is read first and in demo play only, and in the
// leave and replay fades the picture is the one `leave_view` names. `kMgFlowNext`, the first
// group's (the egg shot, the ball guard, the lap race, the flap run, which share the state numbers
// `MgNextFlowState`): the page fades in in a state of its own, one fade state serves the leave and
// the replay with the next state in the flow's `next` word, the countdown reads the pause menu only
// once no fade runs (and runs its own step while the menu is open only where the game says so),
// play runs only while the menu answers 0 or 2, play again fades to colour 0, the demo's end is
// read last in every kind, the states set the draw word (page, after-game menu) that says what
// shows, and the screen is cleared to the game's colour under the scene root.
//
// The spinning-top game steps its frames itself (`own_step`): its states, leave and result are
// carried by its flags, so the skeleton runs its set-up, its loop word until 2 and the tear-down.
#pragma once

#include <cstdint>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "sound/sound_requests.h"

struct GraphNode;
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

// An overlay's number for each common state (-1: none).
struct MgOverlayStates {
    int32_t opening = -1, page = -1, to_play = -1, countdown = -1, play = -1, banner = -1, after_menu = -1,
            replay_fade = -1, replay_restart = -1, leave_fade = -1, end = -1;
};

// The state numbers of the drop-timing game; the others keep the roles under numbers of their own.
constexpr MgOverlayStates kMgDropTimingStates = {0, 4, 5, 6, 1, 9, 8, 12, 11, 2, 3};

// The states of the games on the kMgFlowNext rules (the egg shot, the ball guard, the lap race and
// the flap run number them alike). The one fade state serves the leave and the replay.
enum MgNextFlowState : int32_t {
    kMgPageShows = 0,
    kMgPage = 1,
    kMgToPlay = 2,
    kMgCountdown = 3,
    kMgPlay = 4,
    kMgResults = 5,
    kMgAfterMenu = 6,
    kMgFadeOut = 7,
    kMgLeave = 8,
};
constexpr MgOverlayStates kMgNextFlowStates = {kMgPageShows, kMgPage,   kMgToPlay,    kMgCountdown,
                                               kMgPlay,      kMgResults, kMgAfterMenu, kMgFadeOut,
                                               kMgPageShows, kMgFadeOut, kMgLeave};

// The bits of a kMgFlowNext game's draw word (MgOverlayFlow::draw_word), which its states set.
enum MgDrawWord : uint8_t {
    kMgShowPage = 1,
    kMgShowAfterMenu = 2,
};

enum MgLoopOrder : int32_t {
    kMgLoopDrawThenStep = 0,  // pre-input step, pads, draw, step
    kMgLoopStepThenDraw = 1,  // pads, step, draw
};

// How the common states step (MgOverlay::rules).
enum MgFlowRules : int32_t {
    // The second group's: the pause step keeps the freeze word and the game's step runs while the
    // menu is open; the leave and the replay fade are states of their own; the after-game menu is
    // reset when the banner closes and play again fades to black (1); the demo's end is read at the
    // start of the frame step, in demo play only.
    kMgFlowFreeze = 0,
    // The first group's: the page fades in in a state of its own; one fade state serves the leave
    // and the replay, the flow's next word saying which; the countdown reads the pause menu only
    // while no fade runs, play runs only while the menu answers 0 or 2; play again fades to colour 0;
    // the demo's end is read at the end of the frame step; the draw word (page, after-game menu)
    // says what shows, over the scene root cleared to the game's colour.
    kMgFlowNext = 1,
};

// The set-up's steps (MgOverlay::setup_order, ending with kMgSetupEnd).
enum MgSetupStep : uint8_t {
    kMgSetupEnd = 0,
    kMgSetupScreen,       // Gfx_AllocDisplayLists, Screen_Create
    kMgSetupArchive,      // Archive_OpenCommon with the archive bits
    kMgSetupPage,         // MgIntro_Init
    kMgSetupBanner,       // MgResult_Init
    kMgSetupLoad,         // the overlay's load
    kMgSetupPrinter,      // Text_CreatePrinter: page, banner and printer fonts (255: all fonts)
    kMgSetupPagePrinter,  // Text_CreatePrinter: page and printer fonts
    kMgSetupFontPrinter,  // Text_CreatePrinter: the printer fonts alone
    kMgSetupSegment,      // Seg_LoadFile (1, 0x446E30, 0x447D00, 0)
    kMgSetupLibrary,      // MgCountdown_Init, the stopwatch, MgAfterMenu_Init
    kMgSetupStickPads,    // the stick as d-pad on every pad
    kMgSetupGame,         // the overlay's setup
};

struct MgOverlayFlow;

// One overlay's description: its entry's loads and its own steps (any step may be null).
struct MgOverlay {
    uint32_t heap_tag = 0;
    int32_t layout = 0;          // the pre-game page's layout
    uint16_t archive_bits = 0;
    float pal_factor = 0.0f;     // the speeds' factor at 50 Hz; 0 for an overlay without one
    int32_t frame_buffers = 0;   // 3, or 2 for the overlays that push their region first
    int32_t push_first = 0;      // 1: the heap region is pushed before anything else (and the pads
                                 // are reset at the tear-down)
    uint32_t printer_fonts = 0;  // OR-ed with the page's and the banner's font bits; 255 all fonts
    int32_t stopwatch = 0;       // 1: MgTimer_Init at set-up
    int32_t demo_fade_in = 0;    // demo play: a fade-in of these frames and the countdown at once
                                 // (0: the countdown once the opening fade is over)
    MgLoopOrder order = kMgLoopDrawThenStep;
    MgOverlayStates states{};
    MgFlowRules rules = kMgFlowFreeze;
    uint32_t display_lists = 0;                // the display lists' bytes (0: 0x20000)
    const MgSetupStep* setup_order = nullptr;  // null: the common order (page or banner first by push_first)
    uint16_t clear_colour = 0;                 // kMgFlowNext: the screen's colour under the scene
    int32_t hud_with_page = 0;                 // kMgFlowNext: the HUD is drawn under the page too
    int32_t pause_keeps_countdown = 0;         // kMgFlowNext: the countdown's step runs while the menu is open
    void (*load)() = nullptr;              // the overlay's model files and sprite banks
    void (*setup)() = nullptr;             // its set-up routine, ending with the first game reset
    void (*pre_input)() = nullptr;         // before the pads are read (draw-then-step overlays)
    void (*before_step)() = nullptr;       // the start of every frame step, before the countdown's update
    void (*draw_frame)() = nullptr;        // one frame's drawing (MgOverlay_Draw with the overlay's scene)
    void (*draw_hud)() = nullptr;
    void (*page_step)() = nullptr;         // each frame of the page before its answer is read
    void (*start_chosen)() = nullptr;      // START on the page: the computer players' first choices
    void (*to_play_step)() = nullptr;      // each frame of the fade from the page to play
    void (*play_ready)() = nullptr;        // the page's creatures give way to the play models
    void (*demo_models)() = nullptr;       // demo play: the play models put in place before the first frame
    void (*countdown_step)() = nullptr;    // the countdown state after the pause step
    void (*play_step)() = nullptr;         // the play state after the pause step
    void (*banner_step)() = nullptr;       // the banner state before the banner's update
    void (*banner_after)() = nullptr;      // the banner state after the banner's update
    bool (*banner_shown)() = nullptr;      // kMgFlowNext: the banner is drawn (null: in every banner frame)
    void (*after_menu_step)() = nullptr;   // the after-game menu state before the menu's update
    void (*replay_fade_step)() = nullptr;  // each frame of the replay fade before it is checked
    void (*replay_reset)() = nullptr;      // the replay fade is full: a new game
    int32_t (*custom_step)(int32_t state) = nullptr;  // a state of the overlay's own; answers the next state
    void (*after_step)() = nullptr;                   // the end of every frame step
    // A game that steps its frames itself: its frame step in place of MgOverlay_Step, given the loop
    // state and answering the next one.
    int32_t (*own_step)(int32_t state) = nullptr;
};

// The flow words an overlay keeps in its own data (the kMgFlowNext games have no leave view or
// freeze word but a next state, a draw word and a scene root).
struct MgOverlayFlow {
    const MgOverlay* overlay = nullptr;
    MgContext* context = nullptr;
    int32_t* state = nullptr;
    int32_t* leave_view = nullptr;
    int32_t* result = nullptr;
    int32_t* freeze = nullptr;
    MgIntroPage* page = nullptr;
    MgResultBanner* banner = nullptr;
    MgDemo* demo = nullptr;
    MgMarkerSet* markers = nullptr;
    ScreenContext* screen = nullptr;
    int32_t* next = nullptr;             // the state taken once the one fade state's fade is full
    uint8_t* draw_word = nullptr;        // MgDrawWord bits
    GraphNode** scene_root = nullptr;    // drawn, and advanced unless the pause menu is open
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
    void (*play_sound)(SoundRequest id);
    void (*event_effect)(int32_t event);
};
extern MgOverlayServices gMgOverlayServices;
// The library's own answers (what gMgOverlayServices holds until a test replaces it).
MgOverlayServices MgOverlay_LibraryServices();

// The speeds' factor: pal_factor at 50 Hz, 1.0 at 60 Hz (1.0 for an overlay without one).
float MgOverlay_FrameRateFactor(const MgOverlay& overlay);

// The entry's whole run: the heap region pushed, MgOverlay_Open, the run loop until the end state,
// the tear-down; answers the result word (0 for a flow without one).
uint32_t MgOverlay_Run(MgOverlayFlow& flow, MgContext* context);

// The set-up between the push and the loop: the overlay's set-up steps in its order, then the
// screen opened. `flow`'s context is set from `context`.
void MgOverlay_Open(MgOverlayFlow& flow, MgContext* context);

// One frame step: the demo's end, the countdown, the state's handler, the markers. Answers the
// new state (also stored).
int32_t MgOverlay_Step(MgOverlayFlow& flow);

// The pause step of the play states (kMgFlowFreeze): true when the game's own step may run this
// frame.
bool MgOverlay_StepPause(MgOverlayFlow& flow);

// Starts the leave fade to white with `result` and what stays on screen.
void MgOverlay_Leave(MgOverlayFlow& flow, int32_t result, int32_t leave_view);

// The pictures drawn over the scene in the flow's state (MgView bits; none for a game stepping its
// frames itself, which draws its own).
uint32_t MgOverlay_Views(const MgOverlayFlow& flow);

// One frame's drawing: the screen (cleared to the game's colour on the kMgFlowNext rules), the
// scene (`draw_scene`, or the flow's scene root), then the views.
void MgOverlay_Draw(MgOverlayFlow& flow, void (*draw_scene)());

// The countdown's sounds: `count_sound` on a count, `go_sound` on the last count; true on the
// last count (the game's play then begins).
bool MgOverlay_CountdownSounds(SoundRequest count_sound, SoundRequest go_sound);
