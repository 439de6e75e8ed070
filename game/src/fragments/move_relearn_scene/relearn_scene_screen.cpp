// The move relearn scene's entry (fragment57): set-up with the intro models, the sparkle and the
// creature, the camera and light callbacks, the scrolling background, the captions, the tuning
// pages and the save dialog, and the frame loop.
//
// The entry `fragment57` (region "MRSW", "SWCH" around each creature load), the scene graph, the
// camera and light callbacks on its nodes (the geo layout's callbacks have no addresses of their
// own), the scrolling background, the caption box and the pages.
#include <cmath>
#include <cstring>

#include "fragments/menu_library/dialog_draw.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_scene/scene_box.h"
#include "fragments/move_relearn_scene/scene_models.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model.h"
#include "graphics/sprite.h"
#include "kernel/video.h"
#include "libultra/os_cont.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

using namespace FrontEndDraw;

namespace {

constexpr uint32_t kRegionTag = 0x4D525357;  // "MRSW"
// Has to equal the literal that RelearnScene_LoadCreature pushes, because fragment57 pops that
// region with it.
constexpr uint32_t kSwitchTag = 0x53574348;  // "SWCH"
constexpr uint32_t kSceneLayout = 0x833090E0;
constexpr int32_t kIntroModelFiles[3] = {187, 189, 214};
constexpr int32_t kSparkleModelFile = 217;
constexpr int32_t kExtraModelFile = 219;
constexpr uint8_t kBoxFill[3] = {0, 0, 60};

// Static storage for the nodes: the scene graph and RelearnScene hold pointers into it, so it must
// stay in place for as long as frames are drawn.
struct RelearnSceneParts {
    SceneGraphNodes graph;
    GraphNode groups[3];
    ModelObject intro[3];
    ModelObject creature;
    ModelObject sparkle;
    MgParticlePool pool;
    int32_t scroll;
    CameraPageValues camera_page;
};
RelearnSceneParts g_parts;

const uint8_t* TrackSamples(int32_t phase, int32_t* count) {
    switch (phase) {
        case 1: *count = 8; return gRelearnTrack1Samples;
        case 2: *count = 406; return gRelearnTrack2Samples;
        default: *count = 456; return gRelearnTrack3Samples;
    }
}

void CameraAngles(int16_t* pitch, int16_t* yaw) {
    float distance;
    *pitch = 0;
    *yaw = 0;
    if (CameraNode* c = g_parts.graph.camera) {
        Vec3f_DistAngles(&c->target, &c->eye, &distance, pitch, yaw);
    }
}

// Chooses the view by phase: recorded tracks for 1 to 3, the follow camera for 4, a fixed orbit
// position for the rest. Phases 1 to 4 also record their values for the debug camera page.
int32_t RelearnScene_CameraCallback(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    RelearnScene& s = gRelearnScene;
    auto* camera = reinterpret_cast<CameraNode*>(node);
    Camera_SetPerspective(camera, 45.0f, s.tuning.near_plane, s.tuning.far_plane);
    CameraPageValues& page = g_parts.camera_page;
    page.frame = s.frame;
    if (s.phase >= 1 && s.phase <= 3) {
        int32_t count = 0;
        const uint8_t* samples = TrackSamples(s.phase, &count);
        // Each phase's track lies 68 elements after the one before, so phase 2 reads from
        // gRelearnTracks + 68.
        const SceneTrackView v = SceneTrack_Sample(gRelearnTracks + 68 * (s.phase - 1), 0, 56, samples, count,
                                                   s.frame);
        Camera_SetPerspective(camera, v.fovy, s.tuning.near_plane, s.tuning.far_plane);
        Camera_LookAt(camera, v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, 0);
        page.fovy = v.fovy;
        // Phase 3 reports O and T, not the track's view that is on screen.
        if (s.phase <= 2) {
            page.eye = v.eye;
            page.target = v.target;
        } else {
            page.eye = s.O;
            page.target = s.T;
        }
        return 0;
    }
    if (s.phase == 4) {
        Vec3f eye, target;
        // The follow state advances during drawing, so a second event 2 in one frame would move
        // the camera twice.
        RelearnScene_FollowCamera(&s, &eye, &target);
        Camera_LookAt(camera, eye.x, eye.y, eye.z, target.x, target.y, target.z, 0);
        page.eye = s.O;
        page.target = s.T;
        return 0;
    }
    // The orbit radius ignores O.x: the default offset (0, 600, 700) gives about 922. The
    // cameraoffset shifts the eye but not the look-at point.
    const float r = std::sqrt(s.O.y * s.O.y + s.O.z * s.O.z);
    const Vec3f base = {s.T.x + s.place.cameraoffset.x, s.T.y + s.place.cameraoffset.y,
                        s.T.z + s.place.cameraoffset.z};
    Vec3f eye;
    Vec3f_AddPolar(&base, &eye, r, int16_t(gRelearnOrbitAngles[0]), int16_t(gRelearnOrbitAngles[1]));
    Camera_SetPerspective(camera, 45.0f, 100.0f, s.tuning.far_plane);
    Camera_LookAt(camera, eye.x + 1.0f, eye.y, eye.z, s.T.x, s.T.y, s.T.z, 0);
    return 0;
}

int32_t LightCallback(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    RelearnScene& s = gRelearnScene;
    auto* light = reinterpret_cast<LightNode*>(node);
    const int32_t n = light == g_parts.graph.lights[0] ? 0 : 1;
    const SceneLight& l = s.tuning.lights[n];
    light->color = uint32_t(l.colour[0]) << 24 | uint32_t(l.colour[1]) << 16 | uint32_t(l.colour[2]) << 8 |
                   l.colour[3];
    int16_t pitch, yaw;
    CameraAngles(&pitch, &yaw);
    const bool creature = s.phase == 4;
    // A full turn is 65536 units and the int16 casts wrap. With yaw 0x1000 and a_x 0x800, light 0
    // gets yaw 0x3800 and light 1 its negative. The a_y angle counts only in phase 4.
    if (n == 0) {
        Light_SetDirection(light, int16_t(pitch - (creature ? l.a_y + 0x2000 : 0)), int16_t(l.a_x + yaw + 0x2000));
    } else {
        Light_SetDirection(light, int16_t(pitch + (creature ? l.a_y + 0x6000 : 0)), int16_t(-yaw - l.a_x - 0x2000));
    }
    return 0;
}

// The two lights share their filling; which one a node is decides its colour and direction.
int32_t RelearnScene_Light0Callback(int32_t event, GraphNode* node) {
    return LightCallback(event, node);
}

int32_t RelearnScene_Light1Callback(int32_t event, GraphNode* node) {
    return LightCallback(event, node);
}

// Copies the ambient bytes at each event 2, so a step of RelearnScene_FadeLights shows at the next
// draw.
int32_t RelearnScene_AmbientCallback(int32_t event, GraphNode* node) {
    if (event == 2) {
        auto* ambient = reinterpret_cast<AmbientNode*>(node);
        ambient->r = gRelearnScene.tuning.ambient[0];
        ambient->g = gRelearnScene.tuning.ambient[1];
        ambient->b = gRelearnScene.tuning.ambient[2];
    }
    return 0;
}

void SetCallback(GraphNode* node, GraphCallback callback) {
    if (node != nullptr) {
        GraphNode_SetCallback(node, reinterpret_cast<uint64_t>(callback), 0);
    }
}

}  // namespace

// Builds the graphs, then the roots and groups, then the objects. The pointers handed to s refer
// to g_parts, which is cleared first, so anything left there from an earlier run is gone.
void RelearnScene_InitScene(RelearnScene* s) {
    RelearnSceneParts& p = g_parts;
    std::memset(&p, 0, sizeof p);
    for (int32_t file : {187, 189, 214, kSparkleModelFile, kExtraModelFile}) {
        ModelArchive_LoadFile(file);
    }
    // The arena claims all of the free heap but 64 bytes, so the model files have to be loaded
    // before it. Trimming it after the last build leaves room for the pool, the loader and the
    // creature.
    const int32_t free_bytes = Heap_GetFreeSize() - 64;
    HeapArena* arena = free_bytes > 0 ? Heap_CreateArena(uint32_t(free_bytes), 0) : nullptr;
    p.graph = SceneGraph_Build(arena, kSceneLayout);
    GraphNode* intro_graphs[3];
    for (int32_t i = 0; i < 3; i++) {
        intro_graphs[i] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kIntroModelFiles[i]));
    }
    auto* sparkle_graph = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kSparkleModelFile));
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    Scene_InitRoots();
    ModelLoader_Init();
    MgScene_ResetRoot();
    for (GraphNode& g : p.groups) {
        GraphNode_InitGroup(nullptr, &g);
        GraphNode_AddChild(&gSceneRoot1, &g);
    }
    MgParticle_CreatePool(&p.groups[2], &p.pool, 99);
    s->pool = &p.pool;
    s->loader = ModelLoader_Create(kLoaderModels);
    Scene_AddObject(&p.creature);
    s->creature = &p.creature;
    const uint32_t hue = s->debug ? 0 : uint32_t(Model_GetHueShift(reinterpret_cast<const CreatureRecord*>(s->request.creature)));
    SceneModels().load_species(s->loader, &p.creature, s->species, hue);
    p.creature.node.flags &= uint8_t(~kNodeActive);
    Scene_AddObjectTo(&p.sparkle, &p.groups[1]);
    if (sparkle_graph != nullptr) Obj3D_Init(&p.sparkle, 0, -1, sparkle_graph);
    p.sparkle.scale = {0.45f, 0.45f, 0.45f};
    p.sparkle.node.flags &= uint8_t(~kNodeActive);
    s->sparkle = &p.sparkle;
    for (int32_t i = 0; i < 3; i++) {
        ModelObject& m = p.intro[i];
        Scene_AddObject(&m);
        if (intro_graphs[i] != nullptr) Obj3D_Init(&m, 0, -1, intro_graphs[i]);
        m.position = {};
        m.scale = {1, 1, 1};
        m.node.flags &= uint8_t(~kNodeActive);
        s->intro[i] = &m;
    }
    SetCallback(p.graph.camera != nullptr ? &p.graph.camera->node : nullptr, RelearnScene_CameraCallback);
    for (LightNode* light : p.graph.lights) {
        SetCallback(light != nullptr ? &light->node : nullptr,
                    light == p.graph.lights[0] ? RelearnScene_Light0Callback : RelearnScene_Light1Callback);
    }
    SetCallback(p.graph.ambient != nullptr ? &p.graph.ambient->node : nullptr, RelearnScene_AmbientCallback);
}

namespace {

// A combine word pair from the two cycles' colour (a, b, c, d) and alpha (a, b, c, d) inputs.
void Combine2(const int32_t c0[4], const int32_t a0[4], const int32_t c1[4], const int32_t a1[4]) {
    const uint32_t w0 = 0xFC000000u | uint32_t(c0[0]) << 20 | uint32_t(c0[2]) << 15 | uint32_t(a0[0]) << 12 |
                        uint32_t(a0[2]) << 9 | uint32_t(c1[0]) << 5 | uint32_t(c1[2]);
    const uint32_t w1 = uint32_t(c0[1]) << 28 | uint32_t(c1[1]) << 24 | uint32_t(a1[0]) << 21 |
                        uint32_t(a1[2]) << 18 | uint32_t(c0[3]) << 15 | uint32_t(a0[1]) << 12 |
                        uint32_t(a0[3]) << 9 | uint32_t(c1[3]) << 6 | uint32_t(a1[1]) << 3 | uint32_t(a1[3]);
    Emit(w0, w1);
}

void LoadTile(SpriteImage* image, int32_t tmem, int32_t tile) {
    // A mask is the smallest exponent whose power of two covers the size: 64 texels give 6. The
    // sampler repeats at that power of two, which the scrolling relies on.
    int32_t mask_s = 0, mask_t = 0;
    while ((1 << mask_s) < image->width) mask_s++;
    while ((1 << mask_t) < image->height) mask_t++;
    Gfx_LoadTextureBlockTmem(Sprite_GetPixels(image), tmem, tile, image->format, image->size, image->width,
                             image->height, 1, 0, 0, 0, mask_s, mask_t, 0, 0);
}

// A tile's window moved by (s, t) texels (10.2 fixed point).
void ScrollTile(int32_t tile, float s, float t, const SpriteImage* image) {
    // Negative positions rely on the mask: s = -0.5 becomes -2 and then 0xFFE. For a width of 64
    // the right edge is 0xFFE + 252, which wraps to 250.
    const int32_t uls = int32_t(s * 4.0f) & 0xFFF, ult = int32_t(t * 4.0f) & 0xFFF;
    const int32_t lrs = (uls + (image->width - 1) * 4) & 0xFFF, lrt = (ult + (image->height - 1) * 4) & 0xFFF;
    Emit(0xF2000000u | uint32_t(uls) << 12 | uint32_t(ult), uint32_t(tile) << 24 | uint32_t(lrs) << 12 | uint32_t(lrt));
}

void RelearnScene_DrawBackground() {
    SpriteImage* first = Sprite_Get(311, 1);
    SpriteImage* second = Sprite_Get(311, 0);
    if (first == nullptr || second == nullptr) {
        return;
    }
    Gfx_Begin2D();
    Emit(0xE3000A01, 0x00100000);  // two cycles
    LoadTile(first, 0, 0);
    // The second image starts at texture memory word 256, half of the 512, so the first has to fit
    // below it.
    LoadTile(second, 256, 1);
    const float f = float(g_parts.scroll);
    // The images drift sideways in opposite directions, half a texel a frame, and share the
    // vertical motion. Both 0.5 and 0.25 are whole steps in 10.2, so nothing is rounded away.
    ScrollTile(0, 0.5f * f, -0.25f * f, first);
    ScrollTile(1, -0.5f * f, -0.25f * f, second);
    Sync();
    Prim(0xFF3796FFu);
    // The alpha 0x96 is 150 of 255, so cycle 1 mixes about 59% of the first image with 41% of the
    // second.
    Env(0x64FF6496u);
    // Cycle 1: the two textures blended by the environment alpha; cycle 2: tinted by the primitive.
    const int32_t c0[4] = {1, 2, 12, 2}, a0[4] = {7, 7, 7, 6};
    const int32_t c1[4] = {0, 15, 3, 7}, a1[4] = {7, 7, 7, 6};
    Combine2(c0, a0, c1, a1);
    RenderMode(0x0C192078);  // opaque, two cycles
    // The step 1024 is 1.0 in 5.10 fixed point: one texel per pixel.
    Gfx_TexRectTile(0, 0, 320, 240, 0, 0, 1024, 1024, 0, 0);
    // Back to one cycle, so that what is drawn next doesn't inherit the two-cycle mode.
    Emit(0xE3000A01, 0x00000000);
}

void DrawCaption(const RelearnScene& s) {
    const RelearnCaption& c = s.caption;
    if (c.box == 0) {
        return;
    }
    // The box grows from its centre with half_width, and its height keeps the proportion. A 240 by
    // 60 caption with half_width 60 is drawn 120 by 30, starting 15 below c.y.
    const int32_t cx = c.x + c.width / 2;
    const int32_t w = 2 * c.half_width;
    const int32_t h = c.width > 0 ? c.height * w / c.width : 0;
    const int32_t left = cx - w / 2, top = c.y + (c.height - h) / 2;
    // The box has full alpha from a width of 96; at 48 it is 255 * 48 / 96 = 127.
    const int32_t alpha = w >= 96 ? 255 : 255 * w / 96;
    SceneBox_Draw(left, top, w, h, kBoxFill, alpha, 5);
    if (c.box == 2) {
        Text_Begin();
        Text_SetFont(2, 0);
        Text_UseDualTexture();
        Text_SetLineSpacing(14);
        Text_SetColor(255, 255, 255, 255);
        Text_SetColor2(255, 255, 255, 200);
        Text_DrawAligned(left + 14, top + 14, 0, c.text);
        if (s.debug) {
            Text_DrawAlignedFormat(cx, top - 6, 1, "(%d)", s.species);
        }
        Text_End();
    }
    // Only entries 16 and 17 carry the prompt, placed from the lower right corner so that it
    // follows the box size.
    if ((c.entry == 16 || c.entry == 17) && c.prompt_state != 0) {
        SceneBox_DrawPrompt(left + w - 28, top + h - 30, c.frames, c.prompt_alpha);
    }
}

}  // namespace

void RelearnScene_DrawFrame(RelearnScene& s, uint16_t held) {
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    Gfx_ClearScreen(&gGfxWritePos, 1);
    if (s.background) {
        RelearnScene_DrawBackground();
        g_parts.scroll++;
    }
    // A pause stops the step to the next frame, but the scene is still drawn, so changes to the
    // tuning stay visible.
    if (!s.paused) {
        Scene_NextFrame();
    }
    if (g_parts.graph.root != nullptr) {
        Scene_DrawRoot(g_parts.graph.root);
    }
    Gfx_Begin2D();
    DrawCaption(s);
    // One buffer serves both pages: the camera page is drawn before the pause page overwrites it.
    TuningLine lines[kTuningMaxLines];
    if (s.debug && (held & Z_TRIG)) {
        Tuning_DrawLines(lines, Tuning_CameraPageLines(g_parts.camera_page, lines));
    }
    if (s.paused) {
        Tuning_Blink(&s.tuning);
        const int32_t n = s.phase == 4 ? Tuning_CreaturePageLines(s.tuning, s.place, lines)
                                       : Tuning_LightPageLines(s.tuning, lines);
        Tuning_DrawLines(lines, n);
    }
    // Drawn last, so the dialog lies over everything else.
    CartSave_Draw(&s.dialog);
}

namespace {

void RelearnScene_Draw(RelearnScene& s, uint16_t held) {
    Screen_BeginDraw();
    RelearnScene_DrawFrame(s, held);
    Screen_PresentFrame();
}

}  // namespace

uint32_t fragment57(uint64_t, uint64_t request) {
    RelearnScene& s = gRelearnScene;
    // The global outlives a run, so the old state is wiped before RelearnScene_Begin fills it.
    s = {};
    RelearnScene_Begin(&s, Video_GetFrameRate(), reinterpret_cast<const RelearnSceneRequest*>(request));
    // Ports count from 1 in the request and from 0 in the slot calls. The slot marked here is
    // released after the loop, and debug mode skips both.
    const int32_t port = s.request.port - 1;
    if (!s.debug) {
        GbCart_MarkSlotInUse(port);
    }
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 2, 1);
    Archive_OpenCommon(295);
    Archive_GetRomt8File(24);
    for (int32_t file : {73, 6, 0}) {
        Msg_LoadFile(file);
    }
    for (uint16_t file : {78, 356, 311}) {
        Sprite_LoadFile(file);
    }
    Text_CreatePrinter(19, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    if (!s.debug) {
        GbCart_LoadMainExtraAndBoxes(port);
    }
    RelearnScene_InitScene(&s);
    // Set after RelearnScene_InitScene: from now on each creature load opens its own region, which
    // can be dropped without losing the scene's models.
    s.own_region = true;
    CartSave_Init(&s.dialog);
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_SetFillColor(1);
    Screen_FadeIn(10);
    int32_t state = 1;
    while (state != kRelearnStateEnd) {
        uint16_t held = 0;
        // Buttons reach the scene only while the dialog's result is -1; otherwise zeros are
        // passed, so an earlier press isn't seen again.
        if (s.dialog.result == -1) {
            Input_ReadPads();
            const InputPad& pad = Input_ReadPad(0);
            held = pad.held;
            RelearnScene_SetInput(pad.pressed, held, pad.x, pad.y);
        } else {
            RelearnScene_SetInput(0, 0, 0.0f, 0.0f);
        }
        // Drawing comes first, so in phase 4 RelearnScene_Step sees the settled flag of the frame
        // just drawn.
        RelearnScene_Draw(s, held);
        state = RelearnScene_Step(&s, state);
    }
    Screen_PresentBlankFrames(2);
    Screen_Close();
    if (!s.debug) {
        GbCart_ClearSlotInUse(port);
    }
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // This region was pushed inside the scene's, so it goes first; if no creature load opened one,
    // there is none to pop.
    if (s.region_pushed) {
        Heap_PopRegion(kSwitchTag);
    }
    Heap_PopRegion(kRegionTag);
    return 0;
}
