// The round clear scene's entry (fragment58): set-up of the screen, the scene graph with the
// opening model, the sparkle and the creature, the frame loop with its drawing, and on leaving the
// record of the cleared round.
//
// The entry `fragment58` (region "PMPR") with the scene graph, its camera and light callbacks, and
// the drawing.
#include <cmath>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "graphics/texture.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/move_relearn_scene/scene_box.h"
#include "fragments/move_relearn_scene/scene_models.h"
#include "fragments/round_clear_scene/round_clear.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model.h"
#include "graphics/sprite.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "pending/pending.h"

using namespace FrontEndDraw;

namespace {

// Runs the round clear scene from set-up to exit. The entry resets the shared state, lets
// ClearScene_Begin read the round, loads the assets and has ClearScene_InitScene build the graph.
// Its loop then draws a frame and steps the scene until the step returns the end state. The step
// logic and the drawing meet in gRoundClear, whose pointers lead into g_parts, where the models,
// particle pools and fader live. The camera and light callbacks read the same state when the graph
// calls them with event 2.
constexpr uint32_t kRegionTag = 0x504D5052;  // "PMPR"
constexpr uint32_t kSceneLayout = 0x83403E20;
constexpr int32_t kOpeningModelFile = 222;
constexpr int32_t kSparkleModelFile = 217;
constexpr uint8_t kBoxFill[3] = {10, 50, 160};

// The graph and gRoundClear keep pointers to these members, so the storage is static and must not
// move while the scene runs. ClearScene_InitScene zeroes it on each entry.
struct ClearSceneParts {
    SceneGraphNodes graph;
    GraphNode groups[2];
    ModelObject opening;
    ModelObject creature;
    ModelObject sparkle;
    MgFader fader;
    MgParticlePool burst_pool;
    MgParticlePool trickle_pool;
    ModelLoader* loader;
    uint8_t* species_record;
};
ClearSceneParts g_parts;

// Places the camera in one of two ways: while frame_source is unset it circles orbit_target at the
// tunable angles, and once it is set the view comes from the track sampled at s.frame. Events
// other than 2 leave the camera alone.
int32_t ClearScene_CameraCallback(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    RoundClearScene& s = gRoundClear;
    // The cast works because the callback is set on the camera's own node member, which has to sit
    // at the start of CameraNode. The light and ambient callbacks rely on the same layout.
    auto* camera = reinterpret_cast<CameraNode*>(node);
    if (!s.frame_source) {
        const float a = float(s.orbit_radius[0]), b = float(s.orbit_radius[1]);
        Vec3f eye;
        // The two radii are the legs of a right triangle, so 300 and 400 put the eye 500 from the
        // target.
        Vec3f_AddPolar(&s.orbit_target, &eye, std::sqrt(a * a + b * b), s.orbit_angles[0], s.orbit_angles[1]);
        Camera_SetPerspective(camera, 45.0f, s.tuning.near_plane, s.tuning.far_plane);
        Camera_LookAt(camera, eye.x, eye.y, eye.z, s.orbit_target.x, s.orbit_target.y, s.orbit_target.z, 0);
        return 0;
    }
    const SceneTrackView v = SceneTrack_Sample(gClearTrack, 4, 60, gClearTrackSamples, 636, s.frame);
    Camera_SetPerspective(camera, v.fovy, s.tuning.near_plane, s.tuning.far_plane);
    Camera_LookAt(camera, v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, 0);
    return 0;
}

// The camera's angles from its target to its eye.
void CameraAngles(int16_t* pitch, int16_t* yaw) {
    float distance;
    *pitch = 0;
    *yaw = 0;
    // Without a camera both angles stay 0, and the lights still get a defined direction.
    if (CameraNode* c = g_parts.graph.camera) {
        Vec3f_DistAngles(&c->target, &c->eye, &distance, pitch, yaw);
    }
}

int32_t LightCallback(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    RoundClearScene& s = gRoundClear;
    auto* light = reinterpret_cast<LightNode*>(node);
    // The light is told apart by its address, so any node other than lights[0] takes the second
    // light's tuning.
    const int32_t n = light == g_parts.graph.lights[0] ? 0 : 1;
    const uint8_t* c = s.tuning.lights[n].colour;
    // Packs red into the top byte and the fourth component into the lowest: 255, 128, 0, 255
    // becomes 0xFF8000FF.
    light->color = uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
    int16_t pitch, yaw;
    CameraAngles(&pitch, &yaw);
    // Both lights share the camera's pitch, and the second takes the first one's yaw negated. A
    // yaw of 0x1000 gives 0x3000 and -0x3000. The cast wraps sums beyond 16 bits, so 0x7000
    // becomes -0x7000.
    Light_SetDirection(light, pitch, n == 0 ? int16_t(yaw + 0x2000) : int16_t(-yaw - 0x2000));
    return 0;
}

int32_t AmbientCallback(int32_t event, GraphNode* node) {
    if (event == 2) {
        auto* ambient = reinterpret_cast<AmbientNode*>(node);
        ambient->r = gRoundClear.tuning.ambient[0];
        ambient->g = gRoundClear.tuning.ambient[1];
        ambient->b = gRoundClear.tuning.ambient[2];
    }
    return 0;
}

void SetCallback(GraphNode* node, GraphCallback callback) {
    if (node != nullptr) {
        GraphNode_SetCallback(node, reinterpret_cast<uint64_t>(callback), 0);
    }
}

void ClearScene_InitScene(RoundClearScene* s) {
    ClearSceneParts& p = g_parts;
    // Has to come before any node is linked or pool created, since it would wipe their links. It
    // also drops pointers left from an earlier run.
    std::memset(&p, 0, sizeof p);
    ModelArchive_LoadFile(kOpeningModelFile);
    ModelArchive_LoadFile(kSparkleModelFile);
    // The arena takes all free heap but 64 bytes because the size of the built graphs is not known
    // beforehand. With too little left, arena stays null.
    const int32_t free_bytes = Heap_GetFreeSize() - 64;
    HeapArena* arena = free_bytes > 0 ? Heap_CreateArena(uint32_t(free_bytes), 0) : nullptr;
    p.graph = SceneGraph_Build(arena, kSceneLayout);
    auto* opening_graph = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kOpeningModelFile));
    auto* sparkle_graph = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kSparkleModelFile));
    if (arena != nullptr) {
        // Must follow both model builds and precede the loader and the 2040-byte record, which
        // need the heap that the arena had claimed.
        Heap_TrimArena(arena);
    }
    // The roots are set up first because the groups below are attached to gSceneRoot1.
    Scene_InitRoots();
    ModelLoader_Init();
    for (GraphNode& g : p.groups) {
        GraphNode_InitGroup(nullptr, &g);
        GraphNode_AddChild(&gSceneRoot1, &g);
    }
    MgScene_ResetRoot();
    MgParticle_CreatePool(&p.groups[0], &p.burst_pool, 200);
    MgParticle_CreatePool(&p.groups[1], &p.trickle_pool, 99);
    s->burst_pool = &p.burst_pool;
    s->trickle_pool = &p.trickle_pool;
    p.loader = ModelLoader_Create(kLoaderModels);
    Scene_AddObject(&p.creature);
    SceneModels().load_species(p.loader, &p.creature, s->species, 0);
    // Clears just the active bit and keeps the other flags, so the creature is loaded but not
    // active when the scene opens.
    p.creature.node.flags &= uint8_t(~kNodeActive);
    p.species_record = static_cast<uint8_t*>(Heap_Alloc(2040, 0));
    if (p.species_record != nullptr) {
        std::memset(p.species_record, 0, 2040);
        p.species_record[1624] = uint8_t(s->species);
    }
    SceneModels().move_animations(s->species, &s->move_animation, &s->tex_animation);
    Scene_AddObjectTo(&p.sparkle, &p.groups[0]);
    Scene_AddObjectTo(&p.opening, &p.groups[0]);
    // The objects are already linked under group 0 here. A model whose graph could not be built
    // leaves its object zeroed instead of initialised.
    if (sparkle_graph != nullptr) Obj3D_Init(&p.sparkle, 0, -1, sparkle_graph);
    if (opening_graph != nullptr) Obj3D_Init(&p.opening, 0, -1, opening_graph);
    p.sparkle.node.flags &= uint8_t(~kNodeActive);
    // Lends the step logic the objects it moves and shows. They remain owned by g_parts.
    s->opening = &p.opening;
    s->creature = &p.creature;
    s->sparkle = &p.sparkle;
    s->fader = &p.fader;
    SetCallback(&p.graph.camera->node, ClearScene_CameraCallback);
    for (LightNode* light : p.graph.lights) {
        SetCallback(light != nullptr ? &light->node : nullptr, LightCallback);
    }
    SetCallback(p.graph.ambient != nullptr ? &p.graph.ambient->node : nullptr, AmbientCallback);
}

void DrawIntro(const RoundClearScene& s) {
    const ClearSpriteIntro& in = s.intro;
    SpriteImage* sprite = Sprite_Get(249, 0);
    CallList(kTextureSetUp);
    RenderMode(0x00504240);
    Prim(Rgba(255, 255, 255, s.sprite_alpha));
    const float mx = gClearMeetingPoint[0], my = gClearMeetingPoint[1];
    // In phase 0 four sprites are drawn, and from phase 1 on only the first.
    const int32_t shown = in.phase >= 1 ? 1 : 4;
    for (int32_t i = 0; i < shown; i++) {
        // With both factors at 1 the mirrored copy would land exactly on this sprite, so it is
        // drawn only when one of them differs.
        Sprite_Draw(int32_t(in.x[i]), int32_t(in.y[i]), sprite, 0, 0);
        // The copy mirrored about the meeting point by the factors (1 keeps an axis, -1 mirrors it).
        if (in.mirror_x[i] != 1.0f || in.mirror_y[i] != 1.0f) {
            // With the meeting point at x 100, a sprite at 40 and a factor of -1, the copy lands
            // at 100 + (40 - 100) * -1 = 160.
            Sprite_Draw(int32_t(mx + (in.x[i] - mx) * in.mirror_x[i]), int32_t(my + (in.y[i] - my) * in.mirror_y[i]),
                        sprite, 0, 0);
        }
    }
    if (in.phase >= 2 && in.phase <= 3) {
        Prim(Rgba(255, 255, 255, in.flash_alpha));
        Sprite_Draw(67, 67, Sprite_Get(248, 0), 0, 0);
    }
}

void DrawCaption(const RoundClearScene& s) {
    const ClearCaption& c = s.caption;
    if (c.position < 0 || c.box == 0) {
        return;
    }
    const int32_t cx = c.x + c.width / 2;
    const int32_t w = 2 * c.half_width;
    // The height follows the width in proportion, so the box opens from its centre. For a 200 by
    // 60 box with half_width 50, w is 100, h is 30, and top lies 15 below c.y. A zero width gives
    // height 0 and avoids the division.
    const int32_t h = c.width > 0 ? c.height * w / c.width : 0;
    const int32_t left = cx - w / 2, top = c.y + (c.height - h) / 2;
    SceneBox_Draw(left, top, w, h, kBoxFill, 128, 5);
    // Text and prompt wait for box value 2; before that only the frame is drawn.
    if (c.box != 2) {
        return;
    }
    char text[100];
    if (const char* t = ClearScene_CaptionText(&s, c.shown, text, sizeof text)) {
        Text_Begin();
        Text_SetFont(2, 0);
        Text_UseDualTexture();
        Text_SetLineSpacing(14);
        Text_SetColor(255, 255, 255, c.text_alpha);
        Text_SetColor2(255, 255, 255, c.text_alpha);
        Text_DrawAligned(left + 14, top + 10, 0, t);
        Text_End();
    }
    // The prompt hangs from the lower right corner and has its own alpha, so it can fade in
    // separately from the text.
    SceneBox_DrawPrompt(left + w - 28, top + h - 30, c.frames, c.prompt_alpha);
}

void ClearScene_Draw(RoundClearScene& s) {
    Screen_BeginDraw();
    if (s.clearing) {
        Gfx_ClearScreen(&gGfxWritePos, 1);
    }
    // While paused the scene is still drawn but not advanced, so the picture stands still behind
    // the tuning lines.
    if (!s.paused) {
        Scene_NextFrame();
    }
    if (g_parts.graph.root != nullptr) {
        Scene_DrawRoot(g_parts.graph.root);
    }
    Gfx_Begin2D();
    if (s.state == 2) {
        DrawIntro(s);
    }
    DrawCaption(s);
    if (s.paused) {
        TuningLine lines[kTuningMaxLines];
        Tuning_Blink(&s.tuning);
        // Tuning_LightPageLines fills the array and returns the number of lines to draw.
        Tuning_DrawLines(lines, Tuning_LightPageLines(s.tuning, lines));
    }
    // The fade comes after the scene, caption and tuning lines so that it covers them all.
    MgFade_DrawPicture(&g_parts.fader);
    Screen_PresentFrame();
}

}  // namespace

uint32_t fragment58(uint64_t, uint64_t round_pointer) {
    RoundClearScene& s = gRoundClear;
    // gRoundClear outlives the fragment, so it is emptied before ClearScene_Begin fills in the new
    // round.
    s = {};
    ClearScene_Begin(&s, Video_GetFrameRate(), reinterpret_cast<const int16_t*>(round_pointer));
    // Opened before the display lists, assets and models are allocated; the pop at the end has to
    // use the same tag.
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 2, 1);
    Archive_OpenCommon(295);
    Archive_GetRomt8File(24);
    Msg_LoadFile(0);
    Msg_LoadFile(20);
    for (uint16_t file : {356, 258, 257, 78, 249, 248}) {
        Sprite_LoadFile(file);
    }
    Text_CreatePrinter(19, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    ClearScene_InitScene(&s);
    Screen_Open(screen);
    // Must come after ClearScene_InitScene, whose memset would erase an initialised fader.
    MgFade_Init(&g_parts.fader, screen);

    Save_OpenBank(3);
    Settings_SetPairByte(s.second_round ? 1 : 0, 1);
    Screen_PresentBlankFrames(2);
    Screen_SetFillColor(1);
    Screen_FadeIn(20);
    int32_t state = 1;
    while (state != kClearStateEnd) {
        Input_ReadPads();
        const InputPad& pad = Input_ReadPad(0);
        ClearScene_SetInput(pad.pressed, pad.held, pad.x, pad.y);
        // Drawing precedes the step, so each frame shows the state left by the previous step,
        // while the input set just above is used by the step that follows.
        ClearScene_Draw(s);
        state = ClearScene_Step(&s, state);
    }
    Screen_Close();
    // Reached only through the end state, so the round is recorded once, after the scene has run
    // through.
    ClearScene_RecordClear(s.second_round);
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(kRegionTag);
    return 0;
}
