// The spinning-top game's flow: the set-up, play set-up, the state machine, the result code, and
// its description on the mini-games' skeleton (the set-up's order, the frame loop).
//
// The game's description on the skeleton (`fragments/minigame_overlay/`: display lists of 0x30000
// bytes, three frame buffers, its set-up in its order with the tuning rows and the HUD sprites, its
// own frame step `SpinTop_StepFrame` whose word ends the loop at 2), the set-up, play set-up, the
// states (page, fade, countdown, play, result, after-game menu, back to the page), the result
// banner's winners and the result code.
#include "fragments/spinning_top/spinning_top.h"

#include <algorithm>
#include <iterator>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tune.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/geo.h"
#include "models/objects.h"
#include "sound/game_sound.h"

// Steps a four-player game from its page through countdown, play and result to the after-game menu
// and back. SpinTop_Flow gives the skeleton a description whose callbacks set the game up, draw it
// and step it; SpinTop_StepFrame calls SpinTop_Update, which sets the frame time, runs the current
// state's handler and then updates the players. The handlers pass their decisions on through
// g->state and the bits of g->flags, from which SpinTop_Result also takes the result code.
// SpinTop_InitGame must run before SpinTop_InitModels, and both before the first update.
SpinTopGame gSpinTop;
SpinTopGame* gSpinTopGame;
MgContext* gSpinTopContext;
extern CameraNode* gSpinTopCameraNode;

// The overlay's other records, in the host layout.
MgPlayerTags gSpinTopTags;
MgParticlePool gSpinTopParticles;
MgMarkerSet gSpinTopMarkers;
MgResultBanner gSpinTopBanner;
MgIntroPage gSpinTopIntro;
PreloadTable gSpinTopPreload;
GraphNode* gSpinTopSceneRoot;
GraphNode* gSpinTopCreatureModels[4];

namespace {

const SpinTopTuning& T() {
    return gSpinTopTuning;
}

// False while no context is set, so it can be asked before SpinTop_InitGame has run.
bool Demo() {
    return gSpinTopContext != nullptr && gSpinTopContext->kind == kMgKindDemo;
}

bool Paused() {
    return MgPause_IsPaused() != 0;
}

void ResetFigures() {
    for (SpinTopFigure& f : gSpinTopFigures) {
        SpinTop_ResetFigure(&f);
    }
}

// The step length is taken once per frame and used for each of the tuned substeps; with zero
// substeps the figures stay where they are.
void FiguresPhysics(SpinTopGame* g) {
    const double h = SpinTop_Step(g);
    for (int32_t i = 0; i < T().substeps; i++) {
        SpinTop_FiguresStep(h);
    }
}

void FiguresFrame(SpinTopGame* g) {
    for (SpinTopFigure& f : gSpinTopFigures) {
        MgAnim_Update(&f.anim);
    }
    SpinTop_FiguresSound(g);
}

void SpinTop_UpdateIntroPage(SpinTopGame* g) {
    FiguresFrame(g);
    // The page reads its answer only at fade state 0, so a press during the fade back to the page
    // does nothing.
    if (Screen_GetFadeState() == 0) {
        const int32_t answer = MgIntro_ReadStartOrBack(&gSpinTopIntro);
        if (answer == 2) {
            g->flags |= kSpinTopLeave;
            Sound_PlayEventEffect(kSoundEventBack);
        } else if (answer == 1) {
            g->state = kSpinTopFadeToPlay;
            Screen_SetFillColor(0xFFFF);
            Screen_FadeOut(20);
            for (SpinTopFigure& f : gSpinTopFigures) {
                SpinTop_FigureLeave(&f);
            }
            // The remainder 0 to 11 divided by 3 picks one of the four figures, three values for
            // each: 7 gives figure 2.
            SpinTopFigure& k = gSpinTopFigures[(Rand_GetU16() % 12) / 3];
            k.facing = k.body.pos.x > k.run_target.x ? 1 : 0;
            Sound_StopMusic(40);
            Sound_Play(kSoundRequestStart);
        }
    }
    FiguresPhysics(g);
}

void SpinTop_UpdateIntroFade(SpinTopGame* g) {
    FiguresFrame(g);
    // Fade state 1 is taken as the end of the fade-out, so play is set up behind the filled screen
    // and SpinTop_StartPlay fades it in again.
    if (Screen_GetFadeState() == 1) {
        g->state = kSpinTopCountdown;
        SpinTop_StartPlay(g);
    }
    FiguresPhysics(g);
}

// The pause menu: true when it answered this frame (the handler ends there).
bool PauseAnswered(SpinTopGame* g) {
    const int32_t answer = MgPause_Update();
    // Both answers raise bits 0 and 3 and differ in bit 2, which 4 clears and 3 raises; the other
    // bits are kept. From 0x06, answer 4 gives 0x0B and answer 3 gives 0x0F.
    if (answer == 4) {
        g->flags = uint8_t((g->flags & 0xF2) | 0x09);
    } else if (answer == 3) {
        g->flags |= 0x0D;
    }
    return answer != 0;
}

void SpinTop_UpdateCountdown(SpinTopGame* g) {
    // PauseAnswered must come first because it also updates the pause menu, which has to go on
    // while the game is paused.
    if (PauseAnswered(g) || Paused()) {
        return;
    }
    MgCountdown_Update();
    SpinTop_PhysicsFrame(g, 1);
    switch (MgCountdown_GetEvent()) {
    case 1: Sound_Play(kSoundRequestCountdownCount); break;
    case 2: Sound_Play(kSoundRequestCountdownGo); break;
    case 3:
        g->state = kSpinTopPlay;
        Music_Start(33);
        SpinTop_ClearSparks(g);
        // SpinTop_InitGame raises this flag, so a game other than a demo gives result 0 until play
        // begins here.
        g->flags &= uint8_t(~kSpinTopResultZero);
        break;
    default: break;
    }
}

void SpinTop_UpdatePlay(SpinTopGame* g) {
    // Ranked before the pause check, so this also runs in paused frames.
    SpinTop_RankComputers(g);
    if (PauseAnswered(g)) {
        return;
    }
    if (!Paused()) {
        MgCountdown_Update();
        // The clock moves only in frames that are not paused, so a pause costs no playing time.
        g->elapsed += g->dt;
        SpinTop_PhysicsFrame(g, 1);
        SpinTop_CheckEnd(g);
    }
    // With a limit of 120 this starts once elapsed has passed 90; at exactly 90 it does not. From
    // then on each frame that gets here repeats the tempo request and raises the flag that
    // SpinTop_Result turns into 0.
    if (double(T().time_limit) - g->elapsed < 30.0) {
        Sound_RequestTempoRamp(4);
        g->flags |= kSpinTopResultZero;
    }
}

void SpinTop_UpdateAfterMenu(SpinTopGame* g) {
    SpinTop_PhysicsFrame(g, 0);
    switch (MgAfterMenu_Update()) {
    case 1:
        g->state = kSpinTopBackToPage;
        Screen_SetFillColor(1);
        Screen_FadeOut(10);
        break;
    // Answers 2 and 3 both raise bit 0; 2 also raises bit 2, while 3 clears it. From 0x14 they
    // give 0x15 and 0x11.
    case 2: g->flags |= 0x05; break;
    case 3: g->flags = uint8_t((g->flags & 0xFA) | 0x01); break;
    default: break;
    }
}

}  // namespace

void SpinTop_ClearSparks(SpinTopGame* g) {
    std::fill(std::begin(g->sparks), std::end(g->sparks), 0.0f);
}

void SpinTop_UpdateResult(SpinTopGame* g) {
    SpinTop_PhysicsFrame(g, 0);
    // The flag splits the state in two: until it is raised the players are watched, and afterwards
    // only the banner is updated.
    if ((g->flags & kSpinTopBannerUp) == 0) {
        bool below4 = false, shows9 = false;
        for (SpinTopPlayer& p : g->players) {
            below4 = below4 || p.state < 4;
            shows9 = shows9 || SpinTop_SideOf(&p)->anim_number == 9 || MgAnim_GetCurrent(&SpinTop_SideOf(&p)->anim) == 9;
        }
        // The banner waits until no player's state is below 4, but a single side showing animation
        // 9 is enough to end the wait early.
        if (below4 && !shows9) {
            return;
        }
        g->flags |= kSpinTopBannerUp;
        int32_t w[4];
        int32_t count = 0;
        for (int32_t i = 0; i < 4; i++) {
            SpinTopPlayer& p = g->players[i];
            if (p.state == kSpinTopLost) {
                SpinTop_SetPlayerState(&p, kSpinTopLostStanding);
            }
            w[i] = p.state == kSpinTopWinnerPose || p.state == kSpinTopWinnerWalk ? 1 : 0;
            count += w[i];
        }
        // Four winners are passed on as none; three would go through unchanged as three ones and a
        // zero.
        if (count == 4) {
            w[0] = w[1] = w[2] = w[3] = 0;
        }
        MgResult_Show(&gSpinTopBanner, gSpinTopContext, 1, w[0], w[1], w[2], w[3]);
        for (SpinTopPlayer& p : g->players) {
            SpinTopSide* side = SpinTop_SideOf(&p);
            // Only a side with no sequence running gets the fall sequence, so one already under
            // way is not restarted.
            if (p.state == kSpinTopFallen && side->anim.sequence == nullptr) {
                MgAnim_PlaySequence(&side->anim, gSpinTopFallSequence, 1);
            }
        }
        return;
    }
    if (MgResult_Update(&gSpinTopBanner) != 0) {
        // A game of kind 1 leaves at once, with bit 0 raised and bit 2 cleared; the other kinds go
        // on to the after-game menu.
        if (gSpinTopContext != nullptr && gSpinTopContext->kind == 1) {
            g->flags = uint8_t((g->flags & ~0x05) | 0x01);
        } else {
            g->state = kSpinTopAfterMenu;
        }
    }
}

// The order of the tests is the rule: a demo gives 3 whatever the flags say, then
// kSpinTopResultZero gives 0, and only then does the kind count. Kind 1 gives 2 unless
// kSpinTopResultOne is raised; everything else gives 1. The context must not be null.
int32_t SpinTop_Result(const SpinTopGame* g, const MgContext* context) {
    if (context->kind == kMgKindDemo) {
        return 3;
    }
    if ((g->flags & kSpinTopResultZero) != 0) {
        return 0;
    }
    return context->kind == 1 && (g->flags & kSpinTopResultOne) == 0 ? 2 : 1;
}

void SpinTop_InitGame(SpinTopGame* g, MgContext* context) {
    // The globals are set first because Demo and the state handlers reach the context through
    // them.
    gSpinTopGame = g;
    gSpinTopContext = context;
    gSpinTopCameraNode = nullptr;
    MgDemo_Init(&g->demo);
    MgMarker_Init(&gSpinTopMarkers, context, nullptr);
    if (context->kind == kMgKindDemo) {
        MgDemo_Start(&g->demo, 20);
    }
    Sprite_LoadFile(223);
    Preload_InitTable(nullptr, &gSpinTopPreload);
    Preload_LoadFiles(&gSpinTopPreload, gSpinTopPreloadList, std::size(gSpinTopPreloadList));
    gSpinTopSceneRoot = nullptr;
    const uint8_t* geo = gSpinTopSceneGeo;
    // If the first four bytes are all zero there is no scene to build, and the root stays null.
    if ((geo[0] | geo[1] | geo[2] | geo[3]) != 0) {
        if (HeapArena* arena = MgGraph_NewFreeArena()) {
            gSpinTopSceneRoot = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(geo));
            Heap_TrimArena(arena);
        }
    }
    // Each player gets a graph of its own, tinted with that player's colour. An entry stays null
    // when no arena could be had, and SpinTop_InitModels passes it on as it is.
    for (int32_t i = 0; i < 4; i++) {
        gSpinTopCreatureModels[i] = nullptr;
        ModelArchive_LoadFile(115);
        if (HeapArena* arena = MgGraph_NewFreeArena()) {
            gSpinTopCreatureModels[i] = static_cast<GraphNode*>(
                ModelArchive_BuildFirstGeoTinted(arena, 115, MgCtx_GetPlayerCreatureColor(context, 1, i)));
            Heap_TrimArena(arena);
        }
    }
    // The table holds eight doubles: the normal in 0 to 2, the offset in 3, then two restitutions
    // and two frictions. The ground is filled in before the arena is built.
    const double* plane = gSpinTopGroundPlane;
    g->ground.normal = {plane[0], plane[1], plane[2]};
    g->ground.offset = plane[3];
    g->ground.restitution[0] = plane[4];
    g->ground.restitution[1] = plane[5];
    g->ground.friction[0] = plane[6];
    g->ground.friction[1] = plane[7];
    SpinTop_BuildArena(g);
    for (int32_t i = 0; i < 4; i++) {
        // All four begin under computer control; SpinTop_StartPlay settles later who is played by
        // a person.
        SpinTop_InitPlayer(&g->players[i], i, T().radius_default, SpinTop_ComputerControl, g);
        gSpinTopFigures[i].player = i;
    }
    MgCountdown_Init();
    MgPause_Init(context);
    MgAfterMenu_Init(context);
    MgIntro_Init(109, &gSpinTopIntro, context);
    MgResult_Init(&gSpinTopBanner, context);
    g->flags = uint8_t((g->flags & ~0x07) | kSpinTopResultZero);
    g->flags &= uint8_t(~(kSpinTopResultOne | kSpinTopDemoEnded));
    g->rotation = uint8_t(Rand_GetU16() % 4);
    SpinTop_ClearSparks(g);
}

void SpinTop_InitModels(SpinTopGame* g) {
    MgPlayerTag_CreateDefault(&gSpinTopTags, gSpinTopContext->humans);
    MgParticle_CreateDefaultPool(&gSpinTopParticles, 99);
    for (int32_t i = 0; i < 4; i++) {
        SpinTop_InitPlayerModels(&g->players[i], &gSpinTopPreload, gSpinTopCreatureModels[i]);
        SpinTop_InitFigure(&gSpinTopFigures[i], gSpinTopCreatureModels[i]);
    }
    // One object per set for each pair of players with i below j: six pairs, twelve objects. The
    // pair (1, 3) sits at index 4 * 1 + 3 = 7, and slots with j not above i are left alone here.
    for (int32_t i = 0; i < 4; i++) {
        for (int32_t j = i + 1; j < 4; j++) {
            for (int32_t set = 0; set < 2; set++) {
                ModelObject* o = Scene_AddObject(&gSpinTopSparks[set][4 * i + j]);
                Obj3D_Init(o, 0, -1, static_cast<GraphNode*>(Preload_GetModel(&gSpinTopPreload, set == 0 ? 199 : 200)));
                o->node.flags &= uint8_t(~1);
            }
        }
    }
    // A demo skips the page and goes straight into the countdown, so play is set up here, once the
    // player models exist.
    if (Demo()) {
        g->state = kSpinTopCountdown;
        SpinTop_StartPlay(g);
    } else {
        g->state = kSpinTopPage;
        ResetFigures();
    }
}

// Runs at the start of every round, from the demo's set-up or after the page's fade, so whatever
// the last round changed in the clock, arena, sparks and players has to be reset here.
void SpinTop_StartPlay(SpinTopGame* g) {
    g->elapsed = 0.0;
    Screen_SetFillColor(0xFFFF);
    Screen_FadeIn(20);
    MgCountdown_Start();
    SpinTop_BuildArena(g);
    SpinTop_ClearSparks(g);
    for (int32_t i = 0; i < 4; i++) {
        // Bit i of humans marks player i as a person: 0b0101 gives players 0 and 2 to people, who
        // get a null control function, and 1 and 3 to the computer. In a demo the computer plays
        // all four.
        const bool computer = (gSpinTopContext->humans >> i & 1) == 0 || Demo();
        SpinTop_ResetPlayer(&g->players[i], i, T().radius_default, computer ? SpinTop_ComputerControl : nullptr, g);
    }
    // Players past the tuned number are put out of the round after the reset above, which handles
    // all four alike. With 3 players tuned, only index 3 is affected.
    for (int32_t i = 0; i < 4; i++) {
        if (i >= T().players) {
            SpinTop_SetPlayerState(&g->players[i], kSpinTopLostStanding);
        }
    }
    g->rotation = uint8_t(Rand_GetU16() % 4);
    g->seconds_shown = 90000;
}

void SpinTop_Update(SpinTopGame* g, int32_t) {
    const int32_t rate = Video_GetFrameRate();
    // Set before the handlers because they use it. A frame counter of 2 at a rate of 60 and a
    // scale of 1 gives about 0.033 seconds; a rate of zero gives 0 instead of a division by zero.
    g->dt = rate > 0 ? double(Screen_GetFrameCounter()) / double(rate) * T().time_scale : 0.0;
    MgMarker_Update(&gSpinTopMarkers);
    switch (g->state) {
    case kSpinTopPage: SpinTop_UpdateIntroPage(g); break;
    case kSpinTopFadeToPlay: SpinTop_UpdateIntroFade(g); break;
    case kSpinTopCountdown: SpinTop_UpdateCountdown(g); break;
    case kSpinTopPlay: SpinTop_UpdatePlay(g); break;
    case kSpinTopResult: SpinTop_UpdateResult(g); break;
    case kSpinTopAfterMenu: SpinTop_UpdateAfterMenu(g); break;
    case kSpinTopBackToPage:
        if (Screen_GetFadeState() == 1) {
            Screen_FadeIn(10);
            g->state = kSpinTopPage;
            ResetFigures();
        }
        break;
    default: break;
    }
    // This tests the state as the handler above left it and relies on the numeric order of the
    // states, so a new state must be placed in the enum with care.
    if (g->state > kSpinTopFadeToPlay && !Paused()) {
        for (SpinTopPlayer& p : g->players) {
            SpinTop_UpdatePlayer(&p);
        }
    }
    // The demo is updated only until a leave is asked for; the two bits in 0x41 are the pair
    // SpinTop_StepFrame looks for while a fade is running.
    if ((g->flags & kSpinTopLeave) == 0 && MgDemo_Update(&g->demo) != 0) {
        g->flags |= 0x41;
    }
}

// Step 0 is the running game, 1 waits for the screen to finish fading, and 2 ends the loop; other
// values come back unchanged. The game is updated in every step, so it keeps moving during the
// last fade.
int32_t SpinTop_StepFrame(SpinTopGame* g, int32_t step) {
    SpinTop_Update(g, step);
    if (step == 1) {
        return Screen_GetFadeState() == 1 ? 2 : 1;
    }
    if (step != 0) {
        return step;
    }
    // While the screen is fading a plain leave has to wait for the fade to end; only the full 0x41
    // goes on to step 1 at once.
    if (Screen_GetFadeState() != 0) {
        return (g->flags & 0x41) == 0x41 ? 1 : 0;
    }
    if ((g->flags & kSpinTopLeave) == 0) {
        return 0;
    }
    // A demo starts no fade of its own here, while other games begin a fade-out of 10 frames.
    // Either way step 1 then waits for fade state 1.
    if (Demo()) {
        if ((g->flags & kSpinTopDemoEnded) == 0) {
            MgDemo_Stop(&g->demo);
        }
    } else {
        Screen_SetFillColor(0xFFFF);
        Screen_FadeOut(10);
    }
    return 1;
}

namespace {

int32_t g_loop_step;
MgOverlayFlow g_flow;

void LoadTrailSprite() {
    Sprite_LoadFile(151);
}

// The game's own set-up, in its order: the tuning menu and the HUD sprites, the game record, the
// scene roots and the models, the printer with the game's fonts.
void Setup() {
    MgLib_ResetState();
    SpinTop_AddTuningRows();
    SpinTop_LoadHudSprites();
    MgScene_ResetRoot();
    // Cleared before SpinTop_InitGame, which changes only some of the flags and would otherwise
    // keep the rest from an earlier run.
    gSpinTop = {};
    SpinTop_InitGame(&gSpinTop, g_flow.context);
    // The roots must stand before SpinTop_InitModels adds its objects to the scene.
    Scene_InitRoots();
    SpinTop_InitModels(&gSpinTop);
    // The font bits are added first because the printer takes the flags when it is created.
    gSpinTopFontFlags[0] |= 0x0C;
    Text_CreatePrinter(int32_t(gSpinTopFontFlags[0]), 0);
}

void DrawScene() {
    SpinTop_Draw(&gSpinTop);
}

void DrawFrame() {
    MgOverlay_Draw(g_flow, DrawScene);
}

int32_t StepFrame(int32_t step) {
    return SpinTop_StepFrame(&gSpinTop, step);
}

// The load step comes before the game step, so the trail sprite file is requested before Setup
// runs.
constexpr MgSetupStep kSetupOrder[] = {kMgSetupScreen, kMgSetupArchive, kMgSetupLoad, kMgSetupSegment, kMgSetupGame,
                                       kMgSetupEnd};

// The frame loop (SpinTop_RunFrames) is the skeleton's: pads, the frame drawn, the step word taken
// from SpinTop_StepFrame until it is 2. The states, the leave and the result stay the game's own:
// the result is carried by the flags.
constexpr MgOverlay kSpinTopOverlay = {
    .heap_tag = HeapTag("MGKP"), .archive_bits = 291, .frame_buffers = 3, .order = kMgLoopDrawThenStep,
    .states = {.end = 2}, .display_lists = 0x30000, .setup_order = kSetupOrder, .load = LoadTrailSprite,
    .setup = Setup, .draw_frame = DrawFrame, .own_step = StepFrame};

}  // namespace

// Starts each run afresh: a step word left at 2 would end the next loop at once. The whole flow
// record is replaced, so the context that Setup reads from it must be filled in after this call.
// The reference is to the one shared record, so a second call resets a flow still in use.
MgOverlayFlow& SpinTop_Flow() {
    g_loop_step = 0;
    g_flow = {.overlay = &kSpinTopOverlay, .state = &g_loop_step};
    return g_flow;
}
