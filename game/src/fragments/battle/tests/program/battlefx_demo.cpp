// The program with a battle scene in place of the game's main thread (the rest is the real kernel
// on the engine set-up): fragment79 loaded from the synthetic image, the scene built from the
// battle-fx area, the cameras' programs and presets written into the overlay's tables, the move
// shot (program 0, its preset from group 40) on the main view and the hit shot (program 1) on the
// second, split top and bottom. Each view's stage graph films two squares standing in for the
// fighters (red at side 0's aim point, blue at side 1's), lit by a white light along +z; the scene
// is stepped and drawn every frame. With BATTLEFX_DEMO_FILM=effects it films a move effect instead
// (RunEffects, below); with BATTLEFX_DEMO_FILM=hud it shows the HUD of a battle (RunHud), with
// BATTLEFX_DEMO_FILM=queue the order queue's panel in that HUD (RunQueue), with
// BATTLEFX_DEMO_FILM=coded eight coded effects at once (RunCoded), with BATTLEFX_DEMO_FILM=opening
// it plays opening 1 and holds its wipe (RunOpening), with BATTLEFX_DEMO_FILM=material two effect
// objects of the same mesh, one part with its material and one without (RunMaterial).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battlefx_coded_film.h"
#include "battlefx_effects_film.h"
#include "battlefx_film_tables.h"
#include "enhancements/battle/order_queue.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/staging/battle_fx_openings.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/tests/hud_table.h"
#include "fragments/battle/tests/program/battlefx_hud_picture.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "models/transition.h"
#include "host/address/address.h"
#include "host/address/lift.h"
#include "host/dl/dl.h"
#include "host/runtime/input_replay.h"
#include "synth_cart/BattleFx.h"

namespace {

constexpr uint8_t kShadedPrimitive[16] = {3, 15, 4, 7, 7, 7, 7, 3, 15, 15, 31, 0, 7, 7, 7, 0};
constexpr uint32_t kOpaqueSurface = 0x03022230;
constexpr int16_t kHalf = 30;
constexpr uint16_t kBackground = 0x294B;

constexpr GameVertex kSquare[4] = {
    {-kHalf, -kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
    {kHalf, -kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
    {kHalf, kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
    {-kHalf, kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
};
Gfx g_square[3];
FxActionRow g_idleRows[kFxActionCount];


void WriteCameraTables() {
    BattleFxTables::WriteFilmTables();
    // The divider: white above, white below.
    std::memset(BattleFxDividerColours, 0xFF, sizeof BattleFxDividerColours);
}

ModelObject* Square(HeapArena* arena, uint8_t r, uint8_t g, uint8_t b) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    GraphNode_AddChild(root, &GraphNode_InitLight(arena, nullptr, 0, 0, 255, 255, 255, 255)->node);
    GraphNode_AddChild(root, &GraphNode_InitAmbient(arena, nullptr, 255, 255, 255)->node);
    SkeletonNode* skeleton = GraphNode_InitSkeleton(arena, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    GraphNode_AddChild(root, &skeleton->node);
    const Vec3s straight = {0, 0, 0};
    const Vec3f unit = {1.0f, 1.0f, 1.0f};
    JointNode* joint = GraphNode_InitJoint(arena, nullptr, 0, 0, -1, &straight, &straight, &unit);
    GraphNode_AddChild(&skeleton->node, &joint->node);
    MaterialNode* material = GraphNode_InitMaterial(arena, nullptr, 0, -1, 0, -1, -1, r, g, b, 255);
    GraphNode_AddChild(&skeleton->node, &material->node);
    GraphNode_AddChild(&material->node,
                       &GraphNode_InitSkinnedList(arena, nullptr, 1, reinterpret_cast<uint64_t>(g_square), 0)->node);
    const Vec3f origin = {0, 0, 0};
    ModelObject* object = GraphNode_InitObject(arena, nullptr, -1, &origin, &straight, &unit);
    Obj3D_Init(object, 1, -1, root);
    return object;
}

// A view's stage graph: its camera, scene 1, a z-buffered perspective layer group and the squares.
GraphNode* StageGraph(HeapArena* arena, CameraNode* camera, ModelObject* squares[2]) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, 1);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 1);
    GraphNode_AddChild(root, &camera->node);
    GraphNode_AddChild(&camera->node, &scene->node);
    GraphNode_AddChild(&scene->node, layers);
    for (int i = 0; i < 2; i++) GraphNode_AddChild(layers, &squares[i]->node);
    return root;
}

// fragment79 from the synthetic image; false (with one line) when it did not load. The window holds
// data only: the load answers null but the slot holds the image.
bool LoadOverlay() {
    const uint32_t window = (kLinkRange_fragment79[2] >> 20) & 0xFF;
    if (Frag_LoadImage(kLinkRange_fragment79) == nullptr && (window < 16 || Frag_GetSlotBase(window - 16) == 0)) {
        std::fprintf(stderr, "[battlefx-demo] fragment79 did not load\n");
        return false;
    }
    return true;
}

// Side 0's red square and side 1's blue one in each view (squares[view][side]), each view's stage
// graph filming its pair.
void SquaresInBothViews(HeapArena* arena, ModelObject* squares[2][2]) {
    for (int view = 0; view < 2; view++) {
        squares[view][0] = Square(arena, 255, 0, 0);
        squares[view][1] = Square(arena, 0, 0, 255);
    }
    gBattleScene.stageGraphs[0] = StageGraph(arena, gBattleScene.mainView, squares[0]);
    gBattleScene.stageGraphs[1] = StageGraph(arena, gBattleScene.secondView, squares[1]);
}

// One drawn frame of both views, the squares standing where each view aims: side 0's at the main
// view's aim, side 1's at the second's (the same in both views).
void DrawSquaresAtTheAims(ModelObject* squares[2][2]) {
    for (int view = 0; view < 2; view++) {
        squares[view][0]->position = gBattleCamMain->aim;
        squares[view][1]->position = gBattleCamSecond->aim;
    }
    Screen_BeginDraw();
    Screen_ClearFrame();
    BattleFx_DrawScene();
    Screen_PresentFrame();
}

// The main view alone (the second one hidden): its stage graph the view, scene 0 and a z-buffered
// perspective layer group, which is returned for the film's nodes.
GraphNode* MainViewLayers(HeapArena* arena) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, 0);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 1);
    GraphNode_AddChild(root, &gBattleScene.mainView->node);
    GraphNode_AddChild(&gBattleScene.mainView->node, &scene->node);
    GraphNode_AddChild(&scene->node, layers);
    gBattleScene.stageGraphs[0] = root;
    gBattleScene.secondView->node.flags &= uint8_t(~0x10);
    return layers;
}

// A node of the layers that draws the effects' draw phase.
void AddEffectPhase(HeapArena* arena, GraphNode* layers, int phase) {
    GraphNode* hook = GraphNode_InitGroup(arena, nullptr);
    hook->callback = BattleFx_EffectDrawCallback;
    hook->callback_value = uint64_t(phase);
    GraphNode_AddChild(layers, hook);
}

// The main view (shown) looks from eye at target, y up.
void LookFrom(const Vec3f& eye, const Vec3f& target) {
    CameraNode* view = gBattleScene.mainView;
    view->node.flags |= 0x10;
    view->eye = eye;
    view->target = target;
    view->up = Vec3f{0.0f, 1.0f, 0.0f};
}

// The kernel's start, the screen, fragment79 from the synthetic image and the scene built with idle
// action rows, the camera tables written and the render states the squares draw with; null (with
// one line) when something is missing.
ScreenContext* StartScene() {
    RomTable_Load();
    Input_Init();
    ModelLoader_StartThread();
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);
    Screen_SetFillColor(kBackground);
    g_square[0] = {0x01004008u, reinterpret_cast<uintptr_t>(kSquare)};
    g_square[1] = {0x06000204u, 0x00000406u};
    g_square[2] = {0xDF000000u, 0};
    // The objects' default scale: the synthetic image has no row for it.
    for (float& k : ObjectDefaultScale) k = 1.0f;
    if (!LoadOverlay()) return nullptr;
    for (FxActionRow& row : g_idleRows) {
        for (FighterSlot& slot : row) slot = BattleFx_IdleSlot;
    }
    gBattleFxActions = FxActionTable{g_idleRows, kFxActionCount};
    WriteCameraTables();
    BattleTurnRecord& record = gTurnRing.playing;
    std::memset(&record, 0, sizeof record);
    record.card[0].displaySpecies = 1;
    record.card[1].displaySpecies = 2;
    record.card[0].hp = record.card[1].hp = 50;
    if (BattleFx_BuildScene(screen, 0, &record) != 1) {
        std::fprintf(stderr, "[battlefx-demo] the scene was not built\n");
        return nullptr;
    }
    // The render states the squares draw with (after the model library's set-up).
    std::memcpy(RenderCombineDescriptors, kShadedPrimitive, sizeof kShadedPrimitive);
    for (uint32_t& mode : RenderModes) mode = kOpaqueSurface;
    return screen;
}

void RunBattle(void*) {
    if (StartScene() == nullptr) return;
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    ModelObject* squares[2][2];
    SquaresInBothViews(arena, squares);
    Rand_SetSeed(5);
    BattleCam_ChoosePreset(gBattleCamMain, 40);
    BattleCam_LoadFirst(&gBattleScene.fighters[0], 0);
    gBattleCamSecond->preset = 20;
    BattleCam_LoadSecond(&gBattleScene.fighters[1], 1);
    std::fprintf(stderr, "[battlefx-demo] filming: main preset %d\n", gBattleCamMain->preset);
    for (;;) {
        BattleFx_StepScene();
        DrawSquaresAtTheAims(squares);
    }
}

// Opening 1 on the same two views: side 0's fighter plays the opening's rows (prepare, start, the
// wipe's step); the main view films side 0's square and the second view side 1's, each following
// its fighter as programs 21 and 22. The
// fighters' own models are in neither view's graph, so their animations are moved on here as their
// draw would. Once the second view is BATTLEFX_DEMO_WIPE wide (30 if unset) the scene is no
// longer stepped and the frame stays, drawn every frame.
void RunOpening(void*) {
    if (StartScene() == nullptr) return;
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    ModelObject* squares[2][2];
    SquaresInBothViews(arena, squares);
    // Programs 21 and 22 follow their fighter (the film's follow shot); both views start low at
    // their own fighter, the presets the film's.
    for (int program : {21, 22}) {
        BattleFxTables::PutBe32(&BattleCamProgramTable[program * kCamProgramRowSize], BattleFxTables::kFollowShot);
    }
    std::memcpy(&BattleCamPresetTable[0], &BattleCamPresetTable[20 * kCamPresetRowSize], kCamPresetRowSize);
    BattleCam_PlaceLow(gBattleScene.mainView, &gBattleScene.fighters[0], 0);
    const char* wipe = std::getenv("BATTLEFX_DEMO_WIPE");
    const int16_t hold = int16_t(wipe != nullptr ? std::atoi(wipe) : 30);
    BattleFxFighter& f = gBattleScene.fighters[0];
    const FighterSlot opening[3] = {BattleFx_PrepareOpening, BattleFx_StartOpeningWipe, BattleFx_StepOpeningWipe};
    for (int i = 0; i < kFxActionSlots; i++) f.slots[i] = i < 3 ? opening[i] : BattleFx_IdleSlot;
    std::fprintf(stderr, "[battlefx-demo] opening, holding at width %d\n", hold);
    bool held = false;
    for (uint16_t tick = 1;; tick++) {
        if (!held) {
            BattleFx_StepScene();
            for (BattleFxFighter& g : gBattleScene.fighters) g.model.anim.position = Anim_Advance(&g.model.anim, tick);
            if (f.actionPhase >= 2 && gBattleCamSecond->viewRectWidth >= hold) {
                held = true;
                std::fprintf(stderr, "[battlefx-demo] wipe at %d: main %d wide, second from %d\n",
                             gBattleCamSecond->viewRectWidth, gBattleCamMain->viewRectWidth,
                             gBattleCamSecond->viewRectX);
            }
        }
        DrawSquaresAtTheAims(squares);
    }
}

// The filmed move effect: the scene as above, its first stage graph holding the effect draw phases
// 0 and 3 around the effect shapes, registry shape 40 a yellow square, side 0's fighter an attach
// point, facing +z as the square's light does; move 1's effect plays on the first frame, and the
// main view looks at the attach point from +z (the particle takes the fighter's facing). One line tells when
// a drawn frame's list held phase 3 (the 2D projection of matrix 366).
void RunEffects(void*) {
    ScreenContext* screen = StartScene();
    if (screen == nullptr) return;
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    ModelObject* yellow = Square(arena, 255, 255, 0);
    gFxRegistry[BattleFxEffectsFilm::kShapeId] = yellow->node.first_child;
    GraphNode* layers = MainViewLayers(arena);
    AddEffectPhase(arena, layers, 0);
    GraphNode_AddChild(layers, &gFxShapeGroup);
    AddEffectPhase(arena, layers, 3);
    BattleFxEffectTable[BattleFxEffectsFilm::kMove].moveWord = BattleFxEffectsFilm::kScriptId;
    BattleFxScriptTable[BattleFxEffectsFilm::kScriptId] = BattleFxEffectsFilm::kScript;
    BattleFxFighter& f = gBattleScene.fighters[0];
    const Vec3f anchor = {-150.0f, 60.0f, 0.0f};
    BattleFx_StartMoveEffect(BattleFxEffectsFilm::kMove, &f, &gBattleScene.fighters[1]);
    std::fprintf(stderr, "[battlefx-demo] filming the move effect\n");
    bool told = false;
    for (;;) {
        f.model.attach_count = 1;
        f.model.attach[0] = AttachPoint{BattleFxEffectsFilm::kAnchor, anchor};
        f.model.rotation.y = 0;  // facing +z, as the squares' light
        BattleFx_StepScene();
        LookFrom(Vec3f{anchor.x, anchor.y, anchor.z + 400.0f}, anchor);
        Screen_BeginDraw();
        Screen_ClearFrame();
        const Gfx* start = gGfxWritePos;
        BattleFx_DrawScene();
        if (!told && gFxMatrices.matrices != nullptr) {
            const uint64_t ortho = reinterpret_cast<uint64_t>(
                dl_resolve_matrix(reinterpret_cast<uint64_t>(&gFxMatrices.matrices[kFxOrthoMatrix])));
            for (const Gfx* g = start; g < gGfxWritePos; g++) {
                if (g->w0 == 0xDA380007u && g->w1 == ortho) {
                    std::fprintf(stderr, "[battlefx-demo] phase 3 drawn, %d particles, shape 0 %s\n",
                                 BattleObj_CountUsed(), gFxShapes[0].inUse ? "in use" : "free");
                    told = true;
                    break;
                }
            }
        }
        Screen_PresentFrame();
    }
}

// Two effect objects side by side (kind 8, drawn in pass 0, kept): on the left the mesh whose part
// names a material, on the right the same square whose part names none, each at 60 units from
// the centre of the main view, which looks from +z. The object without the material draws first,
// so that nothing of the other's material is in force when it draws.
void RunMaterial(void*) {
    if (StartScene() == nullptr) return;
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    GraphNode* layers = MainViewLayers(arena);
    AddEffectPhase(arena, layers, 0);
    AddEffectPhase(arena, layers, 3);
    static EffectTemplate with{}, without{};
    with.mesh = SynthCart::kSynthEffectMeshWithMaterial;
    without.mesh = SynthCart::kSynthEffectMeshWithout;
    for (const auto& [templ, x] : {std::pair{&without, 60.0f}, std::pair{&with, -60.0f}}) {
        EffectParticle* object = BattleObj_Alloc();
        object->kind = 8;
        object->flags = kObjDrawn | kObjKeep;
        object->templ = templ;
        object->position = Vec3f{x, 0.0f, 0.0f};
        object->scale = 1.0f;
    }
    std::fprintf(stderr, "[battlefx-demo] filming two effect objects, %d in use\n", BattleObj_CountUsed());
    for (;;) {
        BattleFx_StepScene();
        LookFrom(Vec3f{0.0f, 0.0f, 400.0f}, Vec3f{0.0f, 0.0f, 0.0f});
        Screen_BeginDraw();
        Screen_ClearFrame();
        BattleFx_DrawScene();
        Screen_PresentFrame();
    }
}

// The HUD of a battle between two teams of six: fragment79 loaded from the image (its element
// table and set-up lists), the layout and style of battlefx_hud_picture.h written into the
// overlay's block, the HUD set up as a battle does (its sprite files read from the image), then
// both creature panels with their HP bars, the move menu, both party rows and the message box
// entering, and the letterbox of style 1 standing open. The HUD is stepped and drawn every frame.
BattleSetupFields g_hudSetup;

// The HUD's set-up both HUD films share; false when the overlay did not load.
bool SetUpHud() {
    using namespace BattleHudPicture;
    RomTable_Load();
    Input_Init();
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);
    Screen_SetFillColor(kHudBackground);
    if (!LoadOverlay()) return false;
    Archive_OpenCommon(kAssetSprites);
    HudTesting::ClearLayout();
    for (const LayoutEntry& l : kLayout) HudTesting::Put(l.table, l.value, l.index);
    for (const StyleByte& b : kStyle) HudTesting::Style(b.offset, b.value);
    for (int t = 0; t < 19; t++) HudTesting::StyleColour(152 + 3 * t, kMoveSlot[0], kMoveSlot[1], kMoveSlot[2]);
    std::memset(&g_hudSetup, 0, sizeof g_hudSetup);
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = g_hudSetup.teams[side];
        team.broughtCount = team.memberCount = kMembers;
        team.controllerCount = 1;
        for (int m = 0; m < kMembers; m++) {
            CreatureRecord& r = team.members[m];
            r.species = uint8_t(1 + m);
            r.level = 50;
            r.hp = r.max_hp = 100;
            r.moves[0] = uint8_t(1 + m);
        }
        for (int k = 0; k < 4; k++) {
            team.fighter.moves[k] = uint8_t(1 + k);
            team.fighter.pp[k] = 10;
        }
    }
    return true;
}

void BindHud() {
    using namespace BattleHudPicture;
    Battle_Bind(&g_hudSetup);
    for (int side = 0; side < 2; side++) {
        gBattle.card[side].hp = float(kShownHp[side]);
        gBattle.card[side].maxHp = 100;
        gBattle.card[side].level = 50;
    }
    BattleHud_Init(0);
}

void RunHud(void*) {
    using namespace BattleHudPicture;
    if (!SetUpHud()) return;
    BindHud();
    for (auto [type, side] : {std::pair{1, 0}, {1, 1}, {9, 0}, {3, 0}, {3, 1}, {16, 0}}) {
        BattleHud_ApplyToElement(type, side, 0, 10, 0);
    }
    BattleHudElement& box = gBattleHudElements[kHudSlotLetterbox];
    box.value = 1;
    box.x = kLetterboxX;
    box.y = 0;
    box.w = int16_t(320 - 2 * kLetterboxX);
    box.h = 240;
    box.r = box.g = box.b = 0;
    box.a = 255;
    box.flags = 0;
    std::fprintf(stderr, "[battlefx-demo] showing the HUD\n");
    for (;;) {
        BattleHud_StepAnimations();
        Screen_BeginDraw();
        Screen_ClearFrame();
        BattleHud_Draw(0);
        Screen_PresentFrame();
    }
}

// The order queue's panel in the HUD of a player against the computer (BATTLEFX_DEMO_FILM=queue):
// while the turn is shown, the pad (a script of its own by frame number, kQueuePresses) arms the
// queue and enters move slot 1 (Z, A, C-right); then Z leaves it, Z and B open the party choice,
// which stands under the player's creature panel.
void RunQueue(void*) {
    using namespace BattleHudPicture;
    if (!SetUpHud()) return;
    for (const LayoutEntry& l : kQueueLayout) HudTesting::Put(l.table, l.value, l.index);
    for (const StyleByte& b : kQueueStyle) HudTesting::Style(b.offset, b.value);
    g_hudSetup.teams[1].trainerSpeech = 2;  // the computer
    BindHud();
    static InputPad pad{};
    gBattle.input[0].pads[0] = &pad;
    gBattle.input[0].useSecondPad = 0;
    for (auto [type, side] : {std::pair{1, 0}, {1, 1}, {3, 1}}) BattleHud_ApplyToElement(type, side, 0, 10, 0);
    gBattlePhase = 2;
    order_queue_battle_start();
    std::fprintf(stderr, "[battlefx-demo] showing the order queue\n");
    for (bool first = true;; first = false) {
        // The first command phase lets the queue act; the next turn is shown from then on.
        const uint64_t frame = replay_frame_number();
        gBattlePhase = first ? 1 : 2;
        gBattle.input[0].menuState = uint8_t(first ? 1 : 12);
        pad.pressed = 0;
        for (const QueuePress& p : kQueuePresses) {
            if (p.frame == frame) pad.pressed = p.buttons;
        }
        order_queue_frame();
        BattleHud_StepAnimations();
        Screen_BeginDraw();
        Screen_ClearFrame();
        BattleHud_Draw(0);
        Screen_PresentFrame();
    }
}

// Eight coded effects over the scene's two squares (the fighters' places): the water, trail C,
// the spiral at the effect fighter, tube pair 2 with its glow band, the beams, fan A, chain 1 and
// ripple sheet B, through the coded-effect tables. The main view looks at the arena from the front;
// the window's materials (battlefx_coded_film.h) draw each in its own colour. One line per frame
// near the shot tells the sheet's alpha, which veils the picture.
void RunCoded(void*) {
    namespace film = BattleFxCodedFilm;
    if (StartScene() == nullptr) return;
    // Eight effects write more than the other films: the water and the sheet 1,125 commands each.
    Gfx_FreeDisplayLists();
    Gfx_AllocDisplayLists(0x80000, 0);
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    ModelObject* squares[2] = {Square(arena, 255, 0, 0), Square(arena, 0, 0, 255)};
    squares[0]->position = Vec3f{-150.0f, 60.0f, 0.0f};
    squares[1]->position = Vec3f{150.0f, 60.0f, 0.0f};
    GraphNode* layers = MainViewLayers(arena);
    for (ModelObject* square : squares) GraphNode_AddChild(layers, &square->node);
    for (int phase : {0, 3}) AddEffectPhase(arena, layers, phase);

    for (uint32_t& entry : BattleFxShapeTextures) entry = film::kTexture;
    gFxRegistry[25] = lift_pointer(film::kTexture);
    BattleFxBeamSetupList[0] = film::kBeamMaterial;
    for (size_t i = 0; i < sizeof BattleFxCombinerTables; i += 4) {
        const uint32_t v = uint32_t(film::kPrimitiveInputs[(i / 4) % 8]);
        for (int b = 0; b < 4; b++) BattleFxCombinerTables[i + b] = uint8_t(v >> (24 - 8 * b));
    }
    const auto [c0, c1] = film::CombineFrom(5);
    const uint64_t strip[] = {c0, c1, 0xE200001Cu, film::kOpaque, film::kGeometryKeep, film::kGeometrySet, 0xDF000000u, 0};
    std::memcpy(BattleFxStripSetupList, strip, sizeof strip);

    struct Coded {
        FxCodedStart start;
        FxCodedUpdate update;
        FxCodedDraw draw;
        uint64_t from;  // the replay frame it starts at (or the first frame after)
    };
    const Coded coded[8] = {
        {BattleFx_WaterShapeStart, BattleFx_WaterShapeUpdate, BattleFx_WaterShapeDraw, 0},
        {BattleFx_TubePair2ShapeStart, BattleFx_TubeShapeUpdate, BattleFx_TubeShapeDraw, 0},
        {BattleFx_SpiralFighterShapeStart, BattleFx_SpiralFighterShapeUpdate, BattleFx_SpiralShapeDraw, 0},
        {BattleFx_TrailCShapeStart, BattleFx_TrailCShapeUpdate, BattleFx_TrailShapeDraw, 0},
        {BattleFx_BeamShapeStart, BattleFx_BeamShapeUpdate, BattleFx_BeamShapeDraw, 0},
        {BattleFx_FanAShapeStart, BattleFx_FanAShapeUpdate, BattleFx_FanAShapeDraw, 0},
        {BattleFx_Chain1ShapeStart, BattleFx_Chain1ShapeUpdate, BattleFx_Chain1ShapeDraw, film::kChainStart},
        {BattleFx_SheetBShapeStart, BattleFx_SheetBShapeUpdate, BattleFx_SheetBShapeDraw, film::kSheetStart},
    };
    for (int n = 0; n < 8; n++) {
        gFxCodedStart.routines[n] = reinterpret_cast<LinkFunction>(coded[n].start);
        gFxCodedUpdateTable.routines[n] = reinterpret_cast<LinkFunction>(coded[n].update);
        gFxCodedDrawTable.routines[n] = reinterpret_cast<LinkFunction>(coded[n].draw);
    }
    // Side 0 uses the effects on side 1; both at scale 1 (the factors are the overlay's data).
    for (BattleFxFighter& f : gBattleScene.fighters) f.scalePercent = 100;
    for (float& k : BattleFxScaleFactors) k = 0.01f;
    // The facing placement's degrees per angle unit (resident data the synthetic image leaves 0).
    PlaceFacingDegrees[0] = 360.0;
    PlaceFacingDegrees[1] = 65536.0;
    gBattleScene.user = gBattleScene.effectFighter = &gBattleScene.fighters[0];
    gBattleScene.target = &gBattleScene.fighters[1];
    BattleFx_ClearCodedSlots();
    bool started[8] = {};
    std::fprintf(stderr, "[battlefx-demo] filming eight coded effects\n");
    for (;;) {
        const uint64_t frame = replay_frame_number();
        for (int n = 0; n < 8; n++) {
            if (started[n] || frame < coded[n].from) continue;
            gFxCodedSlot = int8_t(n);
            BattleFx_StartCodedEffect(n, 0);
            started[n] = true;
        }
        BattleFx_StepScene();
        LookFrom(Vec3f{0.0f, 260.0f, 900.0f}, Vec3f{0.0f, 60.0f, 0.0f});
        // Near enough for the sheet, which hangs 105 / (f / 30) before the eye.
        gBattleScene.mainView->near_plane = 10.0f;
        Screen_BeginDraw();
        Screen_ClearFrame();
        BattleFx_DrawScene();
        if (frame + 4 >= film::kShot && frame <= film::kShot + 4) {
            int live = 0;
            for (int slot = 0; slot < kFxCodedSlots; slot++) live += gFxCodedDraw[slot] != nullptr;
            std::fprintf(stderr, "[battlefx-demo] frame %llu: %d coded effects, sheet alpha %d\n",
                         static_cast<unsigned long long>(frame), live, int(gFxSheets[1].alpha));
        }
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    // BATTLEFX_DEMO_FILM=effects films the move effect instead of the camera shots, =hud the HUD,
    // =queue the order queue's panel in it, =coded the coded effects, =opening opening 1's wipe,
    // =material the effect objects with and without their part's material.
    const char* film = std::getenv("BATTLEFX_DEMO_FILM");
    const bool effects = film != nullptr && std::strcmp(film, "effects") == 0;
    const bool hud = film != nullptr && std::strcmp(film, "hud") == 0;
    const bool coded = film != nullptr && std::strcmp(film, "coded") == 0;
    const bool opening = film != nullptr && std::strcmp(film, "opening") == 0;
    const bool queue = film != nullptr && std::strcmp(film, "queue") == 0;
    const bool material = film != nullptr && std::strcmp(film, "material") == 0;
    Boot_SetMainEntryForTests(effects ? RunEffects
                              : material ? RunMaterial
                              : hud   ? RunHud
                              : queue ? RunQueue
                              : coded ? RunCoded
                              : opening ? RunOpening
                                        : RunBattle);
    return true;
}();

}  // namespace
