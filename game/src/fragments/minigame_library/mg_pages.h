// The library's pages and small services that every mini-game runs through: the start countdown,
// the pause menu, the after-game menu, the result banner and the win count, the demo timer and the
// stopwatch, the fader, the palette cycle, the player markers and the end music. The countdown, the
// pause menu, the after-game menu and the stopwatch exist once in the library and take no record;
// the banner, the demo record and the fader belong to their owner. Game main thread only.
//
// - The countdown (gMgCountdown, mg_countdown.cpp): five counts with events 1, 1, 1, 2, 3, the
//   digit actor under gMgCountdownRoot.
// - The pause menu (gMgPause, mg_menus.cpp): layouts 118, 194 and 121. The after-game menu
//   (gMgAfterMenu, layout 117) chooses item 2 by itself after twice the frame rate without a human.
// - The result banner (MgResultBanner, one per game, mg_result.cpp): layouts 93-96, the drop, the
//   60 frames before A counts, music 80 once, the winners' flags and the tie-break stamp in board
//   play. MgCtx_CountWin is at 0x87F097B0; the mode calls it after a board game.
// - The demo timer (MgDemo, mg_demo.cpp): one leaving fade; the ticker's place is kept across
//   games. The stopwatch is gMgTimer.
// - The fader (MgFader: set, pulse, rise, fall; a duration of 0 stands at the curve's end); its
//   picture is not drawn while its set-up list has no known place.
// - The player markers (MgMarkerSet, mg_markers.cpp): the palette cycle, standing still while the
//   pause menu is open; 2D markers only at the goal; no 3D markers while the marker's geo layout
//   has no known place.
//
// The countdown's seven animation constants, image table and closing text, the pause cursor's pulse
// factor, the stopwatch's digits, cap and factor, the marker palette and the fader's picture set-up
// list have no known console address: they read as zeros (the countdown digit stays at size 0; a
// list without its end is not called). The mark nodes' cursor tables and the countdown's geo layout
// are empty host records for the same reason. A game uses the pages as:
//
//     MgCountdown_Init(); MgCountdown_SetPace(frames); MgCountdown_Start();
//                                         // then MgCountdown_Update each frame
//     MgPause_Init(context);              // once; MgPause_Update and MgPause_Draw each frame
//     MgResult_Init(&banner, context);
//     MgResult_Show(&banner, context, game, w0, w1, w2, w3);  // MgResult_Update until 1
//     MgAfterMenu_Init(context);          // MgAfterMenu_Update until 1..3
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_pad.h"

struct MgContext;
struct UiNode;
struct ScreenContext;
struct ModelObject;

// ---- Start countdown ----

struct MgCountdown {
    int32_t frames_per_count;
    int32_t frames_left;
    int32_t flags;  // bit 1 running, bit 0 finished
    int32_t event;  // 0 none, 1 a count passed, 2 the count before the last, 3 finished
    int32_t count;
    float fraction;
    Gfx* digit_lists[2];
    MgActorPool pool;
    MgActor slot;
    GraphNode* model;
};
constexpr uint32_t kMgDigitLeaving = 0x100;  // the digit actor's owner bit
extern MgCountdown gMgCountdown;
extern GraphNode gMgCountdownRoot;

void MgCountdown_Init();
void MgCountdown_SetPace(int32_t frames);
void MgCountdown_Start();
void MgCountdown_StartAt(float x, float y);
int32_t MgCountdown_Update();
int32_t MgCountdown_GetEvent();
void MgCountdown_SpawnDigit(float x, float y);
void MgCountdown_DigitCallback();
// The digit node's display-list callback: acts on the draw event (5) only.
void MgCountdown_DrawDigit(int32_t event);
void MgCountdown_DrawText();

// ---- Pause menu ----

struct MgPauseMenu {
    MgPadReader reader;
    MgContext* context;
    int32_t page;  // 0 free play, 1 board play, 2 its confirmation
    UiNode* trees[3];
    uint32_t asset_flags;
    int32_t choice;  // 2 resume, 3 leave, 4 leave for the hub menu (or quit)
    uint16_t saved_pad_flags[4];
    uint8_t alpha;
    uint8_t flags;  // bit 7 open
    int32_t pulse;
};
extern MgPauseMenu gMgPause;

void MgPause_Init(MgContext* context);
// 0 not paused, 1 open, 2 resumed (or fading), 3 and 4 the confirmed leave entries.
int32_t MgPause_Update();
int32_t MgPause_IsPaused();
void MgPause_Draw();
void MgPause_BuildPage(int32_t page, int32_t layout);
void MgPause_CursorCallback(int32_t event, UiNode* node);
void MgPause_MarkCallback(int32_t event, UiNode* node);
void MgPause_DrawCursor(UiNode* node, uint32_t primitive, uint32_t environment, int32_t highlighted);
void MgPause_SavePads();
void MgPause_RestorePads();
void MgPause_PlayCloseSound();

// ---- After-game menu ----

struct MgAfterMenu {
    void* layout;
    UiNode* tree;
    uint32_t preload;
    int32_t choice;  // 1..3
    uint32_t flags;  // bit 28: the next update is the first of a showing
    MgPadReader pad;
    uint16_t saved_pad_flags[4];
    uint8_t alpha;
};
constexpr uint32_t kMgAfterMenuFirst = 1u << 28;
extern MgAfterMenu gMgAfterMenu;
extern MgAfterMenu* gMgCurrentAfterMenu;

void MgAfterMenu_Init(MgContext* context);
// 0 while open, else the confirmed item 1..3.
int32_t MgAfterMenu_Update();
void MgAfterMenu_Draw();
void MgAfterMenu_Reset();
void MgAfterMenu_CursorCallback(int32_t event, UiNode* node);
void MgAfterMenu_MarkCallback(int32_t event, UiNode* node);

// ---- Result banner and win counting ----

struct MgResultStamp {
    int32_t state;  // 0 off, 1 dropping, 2 growing, 3 fading in, 5 done
    float x, y;
    float width;
    float speed;
    uint8_t colour[4];
    int32_t frames;
};

struct MgResultBanner {
    void* layouts[4];  // one winner, two, three, no single winner
    UiNode* trees[4];
    uint32_t asset_flags;
    UiNode* current;
    float y;
    float speed;
    int32_t input_frames;
    int32_t music_frames;
    int32_t flags;  // bit 0 shown, bit 1 landed, bit 2 stamp pending
    MgResultStamp stamp;
    MgPadReader reader;
};

void MgResult_Init(MgResultBanner* banner, MgContext* context);
void MgResult_Show(MgResultBanner* banner, MgContext* context, int32_t game, int32_t w0, int32_t w1, int32_t w2,
                   int32_t w3);
// 1 on the frame the banner closes.
int32_t MgResult_Update(MgResultBanner* banner);
void MgResult_Draw(MgResultBanner* banner);
void MgResult_ClearStamp(MgResultStamp* stamp);
void MgResult_StartStamp(MgResultStamp* stamp);
void MgResult_StepStamp(MgResultStamp* stamp);
void MgResult_DrawStamp(MgResultStamp* stamp);
// After a board game: each winner's creature kind in game g counts one win. Nothing for g above 11.
void MgCtx_CountWin(MgContext* context, int32_t game);

// ---- Demo play and stopwatch ----

struct MgDemo {
    int32_t frames;
    int32_t limit;
    uint32_t flags;  // bit 0 armed, bit 1 leaving
};
extern int32_t gMgTickerX;

void MgDemo_Init(MgDemo* demo);
// n half-seconds.
void MgDemo_Start(MgDemo* demo, int32_t n);
// 1 once the leaving fade has turned the screen black.
int32_t MgDemo_Update(MgDemo* demo);
void MgDemo_Stop(MgDemo* demo);
void MgDemo_Draw(MgDemo* demo);
void MgDemo_DrawTicker();
int32_t MgLib_Add12(int32_t n);

struct MgTimer {
    int32_t frames;
    int32_t hundredths;
    float place[2];
    int32_t running;
    int32_t visible;
};
extern MgTimer gMgTimer;
extern MgTimer* gMgCurrentTimer;

void MgTimer_Init();
void MgTimer_Tick(int32_t skip);
void MgTimer_Start();
void MgTimer_Stop();
void MgTimer_Show();
void MgTimer_Hide();
void MgTimer_Draw();
void MgTimer_DrawNumber(int32_t n, int32_t x, int32_t y);
// The shown time: {minutes, seconds, hundredths} of the draw's reading (0:00.00 with a cap or
// factor of 0).
void MgTimer_Reading(int32_t out[3]);

// ---- Fader and end music ----

struct MgFader {
    int32_t kind;  // 0 set, 1 pulse, 2 rise, 3 fall
    ScreenContext* screen;
    int32_t frame;
    int32_t duration;
    uint8_t value;
    uint8_t target;
    uint16_t flags;  // bit 0 running, bit 15 draw the picture
};
constexpr uint16_t kMgFadeRunning = 0x0001;
constexpr uint16_t kMgFadePicture = 0x8000;

void MgFade_Init(MgFader* fader, ScreenContext* screen);
// A duration of -1: kind 0 over one frame.
void MgFade_Start(MgFader* fader, int32_t kind, int32_t target, int32_t duration);
void MgFade_Stop(MgFader* fader);
void MgFade_Update(MgFader* fader);
void MgFade_DrawPicture(MgFader* fader);

// ---- Player markers ----

struct MgMarkerSet;
struct MgMarkerRecord {
    int32_t player;
    ModelObject* anchor;  // null: none
    MgMarkerSet* set;
};
struct MgMarkerSet {
    MgContext* context;  // whose players' AT_GOAL flags decide which markers show
    int32_t count;       // frames of the colour cycle
    uint8_t colour[4];
    MgActorPool pool;
    GraphNode* graph;  // null: no 3D markers
    Gfx* list;
    MgActor* slots;           // four, from the game heap (null without a root)
    MgMarkerRecord* records;  // four, slot k's data
};

// Without a root the set only draws 2D markers.
void MgMarker_Init(MgMarkerSet* set, MgContext* context, GraphNode* root);
// A marker for the player on `anchor` (the second group's games call it MgMarker_AttachToPlayer).
void MgMarker_Spawn(MgMarkerSet* set, int32_t player, ModelObject* anchor);
// Counts (unless the pause menu is open), steps the colour and the markers.
void MgMarker_Update(MgMarkerSet* set);
void MgMarker_StepColor(MgMarkerSet* set);
int32_t MgMarker_FollowCallback(int32_t event, GraphNode* node);
int32_t MgMarker_DrawCallback(int32_t event, GraphNode* node);
// Texel (6, 4) of the marker lands on (x, y); nothing unless the player is at the goal.
void MgMarker_DrawSprite(MgMarkerSet* set, int32_t player, int32_t x, int32_t y, float scale_x, float scale_y);

// Fades the music out as a game ends; returns the track that was playing.
int32_t MgGame_EndMusic(MgContext* context);
// Entry i of n colours over period frames each, blended towards the next (n or period 0: entry 0).
void MgColor_CyclePalette(uint8_t out[4], const uint8_t* palette, int32_t n, int32_t time, int32_t period);
