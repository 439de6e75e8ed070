// The item haul's entry over the overlays' skeleton: its description, its loads and set-up, the
// game reset from the window's template, the play step with the end of the game, the tally and the
// winners, and the tables' guarded reads.
//
// States: 0 opening, 1 page, 2 walk-in, 3 countdown, 4 play, 5 tally, 6 banner, 7 after-game menu,
// 8 leave fade, 9 end; the replay's fade 10 and 11. The reset converts the lifted template into the
// record: 16-bit angles and 8-bit sound positions unpacked, a stack count above 5 or head above 4
// read as empty, an action outside 0..10 as standing; the level comes from the context (1 when all
// four are human). The play step ramps the tempo, ticks at 3, 2 and 1 s and plays the end sound,
// spawns, and ends at time-up once nothing is in flight, at most 62 frames later.
#include "fragments/item_haul/item_haul.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/model.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

// Supplies the mini-game's own steps to the shared overlay skeleton, which calls them through the
// constant description below. The entry function hands the skeleton pointers to the state, result,
// leave and freeze words, so a callback changes the game's phase simply by writing the state word.
// Each game starts from a reset that overwrites the whole state record; anything that must differ
// from the template is set after that copy. In play and tally, the players are stepped before the
// pools, so they act on the lists and counts of the previous pool pass.
HaulState gHaulState;
ItemHaulWords gItemHaul;
ItemHaulPools gItemHaulPools;
MgContext* gItemHaulContext;
MgIntroPage gItemHaulPage;
MgResultBanner gItemHaulBanner;
MgDemo gItemHaulDemo;
MgMarkerSet gItemHaulMarkers;

namespace {

constexpr int32_t kTally = 5;
constexpr int32_t kBanner = 6;
// The skeleton's numbers: 0 opening, 1 page, 2 walk-in, 3 countdown, 4 play, 6 banner, 7 after-game
// menu, 8 the leave fade, 9 the end; the replay's fade and restart take 10 and 11.
constexpr MgOverlayStates kItemHaulStates = {0, 1, 2, 3, 4, kBanner, 7, 10, 11, 8, 9};

MgOverlayFlow g_flow;
// State seen at the end of the previous step; AfterStep compares against it to act once on a
// transition and not on every frame of a state.
int32_t g_last_state;

HaulState& S() {
    return gHaulState;
}

bool IsDemo() {
    return gItemHaulContext != nullptr && gItemHaulContext->kind == kMgKindDemo;
}

void Load() {
    for (int32_t file : {103, 82, 92, 96, 175, 176, 181, 169, 180, 174, 184, 177, 170, 148, 147}) {
        ModelArchive_LoadFile(file);
    }
}

// The order matters: the rate words come first because ItemHaul_ResetGame derives the clock from
// fps, and the pools are initialised before the reset that despawns their actors. The reset also
// overwrites the whole state record, so values written to it earlier in the set-up do not survive.
void ItemHaul_SetUp() {
    ItemHaul_SetRateWords();
    MgDemo_Init(&gItemHaulDemo);
    if (IsDemo()) {
        MgDemo_Start(&gItemHaulDemo, 20);
    }
    ItemHaul_BuildScene();
    Scene_InitRoots();
    MgScene_ResetRoot();
    MgPause_Init(gItemHaulContext);
    MgMarker_Init(&gItemHaulMarkers, gItemHaulContext, nullptr);
    ItemHaul_AddProps();
    ItemHaul_InitPools();
    ItemHaul_CreatePuffs();
    for (uint16_t bank : {381, 380, 434, 429, 430, 376, 398, 377, 404, 379, 307}) {
        Sprite_LoadFile(bank);
    }
    ItemHaul_BuildPlayerModels();
    ItemHaul_SetUpPreGameObjects();
    ItemHaul_AddPlayObjects();
    ItemHaul_CreateShadowsAndTags();
    ItemHaul_ResetGame();
    ModelLoader_Init();
}

void PlayReady() {
    ItemHaul_EndWalkIn();
    // The counter that numbered the walk-off frames is used again by the tally, which recognises
    // its first step by a count of 0.
    S().stepCount = 0;
}

void DemoModels() {
    PlayReady();
    Sound_StopMusic(40);
}

void ToPlayStep() {
    ItemHaul_WalkOff(S().stepCount);
    S().stepCount += 1;
}

void CountdownStep() {
    const int32_t event = MgCountdown_GetEvent();
    if (event == 1) {
        Sound_Play(kSoundRequestCountdownCount);
    } else if (event == 2) {
        ItemHaul_UpdatePropA();
        Sound_Play(kSoundRequestCountdownGo);
        Music_Start(52);
        // The step itself moves the game into play; until this event arrives the state stays at
        // the countdown.
        gItemHaul.state = 4;
    }
}

void ReplayReset() {
    ItemHaul_ResetGame();
}

int32_t CustomStep(int32_t state) {
    if (state == kTally && MgOverlay_StepPause(g_flow)) {
        ItemHaul_StepTally();
    }
    // Read after the step, so that a move to the banner made by ItemHaul_StepTally is passed on in
    // the same frame.
    return gItemHaul.state;
}

void AfterStep() {
    const int32_t state = gItemHaul.state;
    if ((state == 0 || state == 1) && !IsDemo()) {
        ItemHaul_HoldPageObjects();
    }
    // Play again: the page's creatures and stacks come back for the next game.
    if (state == kItemHaulStates.replay_fade && g_last_state == 7) {
        ItemHaul_SetUpPreGameObjects();
    }
    g_last_state = state;
    // The leave fade keeps whatever the flag was, so a fade begun from the after-game menu still
    // counts as showing it; every state other than 7 and 8 clears it.
    gItemHaul.afterMenuShown = gItemHaul.state == 7 ? 1 : gItemHaul.state == 8 ? gItemHaul.afterMenuShown : 0;
    gItemHaul.introShown = gItemHaul.state == 8 && gItemHaul.leaveView == kMgViewPage ? 1 : 0;
}

void DrawScene() {
    Gfx_ClearScreen(&gGfxWritePos, 1);
    // A frozen game is still drawn, but its scene does not advance.
    if (gItemHaul.freeze == 0) {
        Scene_NextFrame();
    }
    ItemHaul_DrawStage();
    // The skeleton draws no views in the tally: the HUD and the table are drawn here.
    if (gItemHaul.state == kTally) {
        ItemHaul_DrawHud();
        ItemHaul_DrawResults();
    }
}

void DrawHud() {
    ItemHaul_DrawHud();
    const int32_t state = gItemHaul.state;
    // The leave fade can follow the page as well as a finished game; tallyDone tells them apart,
    // so the table stays up only after a completed tally.
    if (state == kBanner || state == 7 || (state == 8 && S().tallyDone != 0)) {
        ItemHaul_DrawResults();
    }
}

void ItemHaul_Draw() {
    MgOverlay_Draw(g_flow, DrawScene);
}

// ItemHaul_Update is the skeleton's MgOverlay_Step on this description; the page
// (ItemHaul_StepIntro), the walk-in (ItemHaul_StepWalkIn) and the leave (ItemHaul_Leave,
// MgOverlay_Leave) are its states with these steps.
constexpr MgOverlay kItemHaulOverlay = {
    .heap_tag = kMgSharedHeapTag, .layout = 111, .archive_bits = 0x12F, .frame_buffers = 2, .push_first = 1,
    .printer_fonts = 255, .demo_fade_in = 20, .order = kMgLoopStepThenDraw, .states = kItemHaulStates, .load = Load,
    .setup = ItemHaul_SetUp, .draw_frame = ItemHaul_Draw, .draw_hud = DrawHud, .to_play_step = ToPlayStep,
    .play_ready = PlayReady, .demo_models = DemoModels, .countdown_step = CountdownStep,
    .play_step = ItemHaul_StepPlay, .replay_reset = ReplayReset, .custom_step = CustomStep, .after_step = AfterStep};

// Stands in for the table's entry 0 in both fetch sets, so the two share one value.
HaulXZ g_fetch_candidate;

}  // namespace

// Tables.

const HaulItemKind& ItemHaul_Kind(int32_t kind) {
    return gItemHaulKinds[kind >= 0 && kind <= 8 ? kind : 0];
}

// The result points at four player numbers. A row is checked in full before it is handed out, so a
// caller can index players with it without a range check of its own.
const int32_t* ItemHaul_OrderRow(int32_t row) {
    static constexpr int32_t kPlain[4] = {0, 1, 2, 3};
    if (row < 0 || row >= 24) {
        return kPlain;
    }
    const int32_t* r = &gItemHaulOrders[4 * row];
    for (int32_t n = 0; n < 4; n++) {
        if (r[n] < 0 || r[n] > 3) {
            return kPlain;
        }
    }
    return r;
}

HaulXZ ItemHaul_Candidate(int32_t set, int32_t k) {
    set = std::clamp(set, 0, 3);
    k = std::clamp(k, 0, 8);
    if (set >= 2 && k == 0) {
        return g_fetch_candidate;
    }
    // A set is nine x, z pairs, or 18 floats: set 1, candidate 2 starts at 18 + 4 = 22, with x at
    // 22 and z at 23.
    const float* c = &gItemHaulCandidates[18 * set + 2 * k];
    return {c[0], c[1]};
}

void ItemHaul_SetFetchCandidate(const HaulXZ& c) {
    g_fetch_candidate = c;
}

int32_t ItemHaul_LoadIndex(int32_t load) {
    return std::clamp(load, 0, 5);
}

// Set-up and reset.

void ItemHaul_SetRateWords() {
    gItemHaul.is60Hz = Video_GetFrameRate() == 60 ? 1 : 0;
    // The game steps at half the video rate, and its durations are counted in these steps; a rate
    // other than 60 is taken as the 25-step case.
    gItemHaul.fps = gItemHaul.is60Hz != 0 ? 30 : 25;
    static constexpr float kReach[2] = {20.1f, 19.35f};
    static constexpr float kBody[2] = {11.1f, 11.85f};
    gItemHaul.reachMargin = kReach[gItemHaul.is60Hz];
    gItemHaul.bodyMargin = kBody[gItemHaul.is60Hz];
    Save_OpenBank(3);
    uint8_t unlocks[8] = {};
    Settings_GetUnlocks(unlocks);
    // Bits 0 and 1 of the first byte: a value of 2 leaves kind 7 locked and unlocks kind 8.
    gItemHaul.unlockKind7 = unlocks[0] & 1;
    gItemHaul.unlockKind8 = (unlocks[0] >> 1) & 1;
}

void ItemHaul_InitPools() {
    ItemHaulPools& p = gItemHaulPools;
    GraphNode* root = &gMgSceneRoot;
    MgActorPool_InitWithRoot(root, &p.items, p.itemSlots, 99);
    MgActorPool_InitWithRoot(root, &p.thrown, p.thrownSlots, 198);
    MgActorPool_InitWithRoot(root, &p.scattered, p.scatteredSlots, 198);
    MgActorPool_InitWithRoot(root, &p.runners, p.runnerSlots, 3);
    // The group must be initialised before the pool is attached beneath it; the same holds for the
    // shadow group below.
    GraphNode_InitGroup(nullptr, &gItemHaulFullMarkGroup);
    MgActorPool_InitWithRoot(&gItemHaulFullMarkGroup, &p.fullMarks, p.fullMarkSlots, 4);
    MgActorPool_InitWithRoot(root, &p.runnerShadows, p.runnerShadowSlots, 4);
    GraphNode_InitGroup(nullptr, &gItemHaulShadowGroup);
    MgActorPool_InitWithRoot(&gItemHaulShadowGroup, &p.playerShadows, p.playerShadowSlots, 4);
}

void ItemHaul_LoadTemplate(HaulState* state) {
    static_assert(sizeof(gItemHaulTemplate) == sizeof(HaulState));
    std::memcpy(state, gItemHaulTemplate, sizeof(HaulState));
    // The 16-bit angles (the four arrays from the facings to the spins) and the 8-bit sound
    // positions sit two and four to a console word; each array is written through itself.
    const auto* words = reinterpret_cast<const uint32_t*>(gItemHaulTemplate);
    constexpr size_t kAngles = offsetof(HaulState, facing) / 4;
    int16_t* const angles[4] = {state->facing, state->stackAngle, state->targetFacing, state->spin};
    for (size_t i = 0; i < 16; i++) {
        const uint32_t word = words[kAngles + i / 2];
        // The first element of each pair is the high half, which a plain copy would swap on a
        // little-endian host: 0x12345678 gives 0x1234, then 0x5678. For i = 5 this takes the low
        // half of the third word and fills stackAngle[1].
        angles[i / 4][i % 4] = int16_t(i % 2 == 0 ? word >> 16 : word);
    }
    constexpr size_t kSound = offsetof(HaulState, soundPos) / 4;
    for (size_t i = 0; i < 8; i++) {
        // Bytes come out from the highest down, with shifts of 24, 16, 8 and 0; i = 6 reads the
        // second word shifted by 8 and fills soundPos[3][0].
        state->soundPos[i / 2][i % 2] = uint8_t(words[kSound + i / 4] >> (24 - 8 * (i % 4)));
    }
    for (int32_t i = 0; i < 4; i++) {
        HaulStack& st = state->stack[i];
        // Count and head are cleared together, since a ring position means nothing without a valid
        // count.
        if (st.count < 0 || st.count > 5 || st.head < 0 || st.head > 4) {
            st.count = 0;
            st.head = 0;
        }
        if (state->action[i] < 0 || state->action[i] > 10) {
            state->action[i] = 0;
        }
    }
}

void ItemHaul_ResetGame() {
    std::memset(gItemHaul.runnerLanes, 0, sizeof gItemHaul.runnerLanes);
    std::memset(gItemHaul.laneCells, 0, sizeof gItemHaul.laneCells);
    for (HaulItemRecord& r : gItemHaul.records) {
        // Clearing the flag is enough to free a record, because a new item takes the first one
        // that is not live.
        r.live = 0;
    }
    ItemHaulPools& p = gItemHaulPools;
    for (MgActorPool* pool : {&p.items, &p.thrown, &p.scattered, &p.runners, &p.runnerShadows, &p.playerShadows,
                              &p.fullMarks}) {
        // A pool without slots has not been initialised and has nothing to despawn.
        if (pool->slots != nullptr) {
            MgActor_DespawnAll(pool);
        }
    }
    HaulState& s = S();
    ItemHaul_LoadTemplate(&s);
    // Sixty seconds in game steps: 1,800 at 30 a second, 1,500 at 25. It has to follow the
    // template copy, which would overwrite it.
    s.framesLeft = gItemHaul.fps * 60;
    const MgContext* c = gItemHaulContext;
    // A level above 3 is ignored and the template's value stays.
    if (c != nullptr && c->level <= 3) {
        s.level = c->level;
    }
    if (c != nullptr && (c->humans & 0x0F) == 0x0F) {
        s.level = 1;
        s.allHuman = 1;
    } else {
        s.allHuman = 0;
    }
    MgAfterMenu_Reset();
}

// The frame's steps.

void ItemHaul_UpdatePools() {
    HaulState& s = S();
    // Emptied before the actors update, so that each pass gathers its lists and count afresh
    // instead of adding to the last one.
    s.runnerListCount = 0;
    s.itemListCount = 0;
    s.thrownInFlight = 0;
    ItemHaulPools& p = gItemHaulPools;
    for (MgActorPool* pool : {&p.items, &p.thrown, &p.scattered, &p.runners, &p.runnerShadows, &p.playerShadows,
                              &p.fullMarks}) {
        MgActor_UpdateAll(pool);
    }
}

void ItemHaul_StepPlay() {
    HaulState& s = S();
    const int32_t f = gItemHaul.fps;
    int32_t& t = s.framesLeft;
    if (t <= 30 * f) {
        Sound_RequestTempoRamp(8);
    }
    // The clock falls by one each step, so each equality holds for a single step: at 30 steps a
    // second, 90, 60 and 30. Zero is likewise met once, since the overtime branch below carries on
    // into negative values.
    if (t == 3 * f || t == 2 * f || t == f) {
        Sound_Play(kSoundRequestLastSeconds);
    } else if (t == 0) {
        Sound_Play(kSoundRequestTimeUp);
    }
    if (t > 0) {
        t -= 1;
        ItemHaul_StepPlayers();
        // Tested after the decrement: new items stop once three seconds are left, and runners wait
        // until more than one second has passed, which at 30 steps a second means below 1,770.
        if (t > 3 * f) {
            ItemHaul_SpawnItem();
            if (t < 59 * f) {
                ItemHaul_SpawnRunner();
            }
        }
    } else {
        // Play goes on past time-up while a throw is in the air, an edge item has been captured
        // but is still live, or a player is in the throwing action, so that those can finish.
        bool busy = s.thrownInFlight != 0;
        for (const HaulItemRecord& r : gItemHaul.records) {
            busy = busy || (r.live != 0 && r.captured != 0);
        }
        for (int32_t i = 0; i < 4; i++) {
            busy = busy || s.action[i] == 9;
        }
        if (!busy) {
            gItemHaul.state = kTally;
            return;
        }
        ItemHaul_StepPlayers();
        const int32_t was = t;
        t -= 1;
        // Overtime steps run with the clock at 0 down to -61, which makes 62; the last one leaves
        // for the tally even if something is still busy.
        if (was <= -61) {
            gItemHaul.state = kTally;
        }
    }
    ItemHaul_UpdatePools();
}

void ItemHaul_StepTally() {
    HaulState& s = S();
    const int32_t was = s.stepCount++;
    ItemHaul_UpdatePools();
    if (was == 0) {
        gItemHaul.tallyStep = 0;
    }
    if (IsDemo()) {
        MgDemo_Stop(&gItemHaulDemo);
    }
    if (s.tallyDone != 0) {
        return;
    }
    ItemHaul_StepPlayers();
    ItemHaul_UpdatePools();
    bool moved = false;
    for (int32_t i = 0; i < 4; i++) {
        if (s.shownScore[i] < s.score[i]) {
            // The increment grows by one each step, so the count accelerates: from 0, a score of
            // 10 is reached on the fifth step (0 + 1 + 2 + 3 + 4). All four players share the
            // increment, and a lower score simply stops earlier.
            s.shownScore[i] += gItemHaul.tallyStep;
            moved = true;
            if (s.shownScore[i] >= s.score[i]) {
                // Clamped because the growing increment can overshoot; the equality test that ends
                // the tally depends on an exact match.
                s.shownScore[i] = s.score[i];
                Sound_Play(kSoundRequestTallyReached);
            }
        }
    }
    if (moved) {
        Sound_Play(kSoundRequestTallyCounting);
    }
    gItemHaul.tallyStep += 1;
    if (!std::equal(s.shownScore, s.shownScore + 4, s.score)) {
        return;
    }
    s.tallyDone = 1;
    const int32_t best = *std::max_element(s.score, s.score + 4);
    int32_t winners = 0;
    for (int32_t i = 0; i < 4; i++) {
        // Ties share the win: scores of 30, 50, 50 and 10 mark the second and third players.
        s.winner[i] = s.score[i] == best ? 1 : 0;
        winners += s.winner[i];
    }
    for (int32_t i = 0; i < 4; i++) {
        // Cleared before the action is chosen, so when all four are level everyone takes the
        // losing pose.
        if (winners == 4) {
            s.winner[i] = 0;
        }
        s.action[i] = s.winner[i] != 0 ? 6 : 7;
        s.facing[i] = 0;
        s.stackAngle[i] = 0;
    }
    if (IsDemo()) {
        MgDemo_Stop(&gItemHaulDemo);
    } else {
        MgResult_Show(&gItemHaulBanner, gItemHaulContext, 9, s.winner[0], s.winner[1], s.winner[2], s.winner[3]);
    }
    // Demo play takes this state too, though no banner was shown for it.
    gItemHaul.state = kBanner;
}

uint32_t fragment60(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    // Set before the skeleton runs, because the callbacks read the context through this global;
    // the control words below are cleared so that nothing carries over from an earlier entry.
    gItemHaulContext = context;
    gItemHaul.state = 0;
    gItemHaul.result = 0;
    gItemHaul.leaveView = 0;
    gItemHaul.freeze = 0;
    g_last_state = 0;
    g_flow = {.overlay = &kItemHaulOverlay, .state = &gItemHaul.state, .leave_view = &gItemHaul.leaveView,
              .result = &gItemHaul.result, .freeze = &gItemHaul.freeze, .page = &gItemHaulPage,
              .banner = &gItemHaulBanner, .demo = &gItemHaulDemo, .markers = &gItemHaulMarkers};
    return MgOverlay_Run(g_flow, context);
}
