// The program with a model screen in place of the game's main thread (the rest is the real kernel
// on the engine set-up): the scene of model_picture.h drawn every frame through perspective layers
// on the lo-res screen, and in the first frames into a model view's image as well. With
// MODEL_DEMO_VIEW_IMAGE=<file> the view's image is written out of game memory at frame
// kViewWrittenAt, once the interpreter's read-back has stored it there. With
// MODEL_DEMO_SLIDE=<units> the model moves that far to the right every game frame, from
// kSlideStart over kSlideRange and from the start again, and the screen presents a frame every two
// retraces (as the game's 3D scenes do), so that the frame interpolation has a moving object to
// draw in-between pictures of.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "model_picture.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/transition.h"

namespace {

using namespace ModelPicture;

// One square facing +z, its normal in the colour bytes, drawn counter-clockwise.
constexpr GameVertex kSquareVertices[4] = {
    {-kHalf, -kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
    {kHalf, -kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
    {kHalf, kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
    {-kHalf, kHalf, 0, 0, 0, 0, 0, 0, 127, 255},
};
Gfx g_square[3];

void BuildSquareList() {
    g_square[0] = {0x01004008u, reinterpret_cast<uintptr_t>(kSquareVertices)};  // G_VTX 4 at 0
    g_square[1] = {0x06000204u, 0x00000406u};                                   // G_TRI2 (0 1 2) (0 2 3)
    g_square[2] = {0xDF000000u, 0};
}

// The resident tables the scene drawing reads, with the synthetic contents of model_picture.h.
void FillTables() {
    std::memcpy(RenderCombineDescriptors, kShadedPrimitive, sizeof kShadedPrimitive);
    for (uint32_t& mode : RenderModes) {
        mode = kOpaqueSurface;
    }
    for (float& k : ObjectDefaultScale) {
        k = 1.0f;
    }
}

// The model's graph: the lights and the ambient colour, then the skeleton with its two joints
// and one material and skinned list per joint.
GraphNode* BuildModel(HeapArena* arena) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    for (const Light& l : kLights) {
        GraphNode_AddChild(root, &GraphNode_InitLight(arena, nullptr, l.pitch, l.yaw, l.r, l.g, l.b, 255)->node);
    }
    GraphNode_AddChild(root, &GraphNode_InitAmbient(arena, nullptr, kAmbient[0], kAmbient[1], kAmbient[2])->node);
    SkeletonNode* skeleton = GraphNode_InitSkeleton(arena, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    GraphNode_AddChild(root, &skeleton->node);
    const Vec3s at0 = {kJoint0X, 0, 0};
    const Vec3s at1 = {kJoint1X, 0, 0};
    const Vec3s straight = {0, 0, 0};
    const Vec3s turned = {0, 0, kJoint1Turn};
    const Vec3f unit = {1.0f, 1.0f, 1.0f};
    JointNode* joint0 = GraphNode_InitJoint(arena, nullptr, 0, 0, -1, &at0, &straight, &unit);
    JointNode* joint1 = GraphNode_InitJoint(arena, nullptr, 1, 0, -1, &at1, &turned, &unit);
    GraphNode_AddChild(&skeleton->node, &joint0->node);
    GraphNode_AddChild(&joint0->node, &joint1->node);
    for (int joint = 0; joint < 2; joint++) {
        const uint8_t* c = kMaterials[joint];
        MaterialNode* material = GraphNode_InitMaterial(arena, nullptr, 0, -1, 0, -1, -1, c[0], c[1], c[2], 255);
        GraphNode_AddChild(&skeleton->node, &material->node);
        GraphNode_AddChild(&material->node, &GraphNode_InitSkinnedList(arena, nullptr, 1,
                                                                       reinterpret_cast<uint64_t>(g_square), joint)
                                                 ->node);
    }
    return root;
}

// The screen's scene: root, camera over the whole screen, scene 1, a z-buffered perspective
// layer group and the model object (handed out through `moving`).
GraphNode* BuildScreenScene(HeapArena* arena, ModelObject** moving) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    CameraNode* camera = Camera_Init(arena, nullptr, 0, 0, 320, 240);
    Camera_SetPerspective(camera, kFov, kNear, kFar);
    Camera_LookAt(camera, 0, 0, kScreenDistance, 0, 0, 0, 0);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, 1);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 1);
    const Vec3f origin = {0, 0, 0};
    const Vec3s straight = {0, 0, 0};
    const Vec3f unit = {1.0f, 1.0f, 1.0f};
    ModelObject* object = GraphNode_InitObject(arena, nullptr, -1, &origin, &straight, &unit);
    Obj3D_Init(object, 1, -1, BuildModel(arena));
    *moving = object;
    GraphNode_AddChild(root, &camera->node);
    GraphNode_AddChild(&camera->node, &scene->node);
    GraphNode_AddChild(&scene->node, layers);
    GraphNode_AddChild(layers, &object->node);
    return root;
}

// The model-view layout: root, camera (target at the origin, the eye kViewDistance along z),
// scene 0, a z-buffered perspective layer group and the object the capture callback hands over.
void UseViewLayout() {
    const uint32_t words[] = {
        0x09000000, 0x05000000,
        0x0B000000u | uint32_t(kFov), 0, uint32_t(kViewSize) << 16 | uint32_t(kViewSize), 0, 0,
        uint32_t(uint16_t(kViewDistance)),
        0x05000000, 0x0D000000, 0x05000000, 0x0F000001, 0x05000000,
        0x1F000000, 0, 0, 0, 100u << 16 | 100, 100u << 16,
        0x08000000, 0x80001008,  // ModelView_CaptureObject in the models tests' overlay map
        0,
        0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000,
    };
    static_assert(sizeof words <= sizeof ModelViewGeoLayout);
    std::memcpy(ModelViewGeoLayout, words, sizeof words);
}

void WriteViewImage(const ModelView* view) {
    const char* path = std::getenv("MODEL_DEMO_VIEW_IMAGE");
    if (path == nullptr) {
        return;
    }
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(view->image->pixels, 2, size_t(kViewSize) * kViewSize, f);
        std::fclose(f);
        std::fprintf(stderr, "[model-demo] view image written\n");
    }
}

void DrawModels(void*) {
    const char* slideText = std::getenv("MODEL_DEMO_SLIDE");
    const float slide = slideText != nullptr ? std::strtof(slideText, nullptr) : 0.0f;
    Gfx_AllocDisplayLists(100352, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, slide != 0.0f ? 2 : 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);  // a new screen starts covered
    Screen_SetFillColor(kBackground);
    FillTables();
    BuildSquareList();
    UseViewLayout();
    ModelView* view = ModelView_Create(nullptr, kViewSize, kViewSize);
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    if (view == nullptr || view->object == nullptr || arena == nullptr) {
        std::fprintf(stderr, "[model-demo] no model view (view %p, object %p, arena %p)\n", static_cast<void*>(view),
                     view != nullptr ? static_cast<void*>(view->object) : nullptr, static_cast<void*>(arena));
        return;
    }
    view->control = 0;  // a still picture: neither the pad nor the automatic turn
    ModelView_SetClearColor(view, kViewClear);
    Obj3D_Detach(view->object);
    Obj3D_Init(view->object, 0, -1, BuildModel(arena));
    ModelObject* moving = nullptr;
    GraphNode* root = BuildScreenScene(arena, &moving);
    for (int32_t frame = 0;; frame++) {
        if (slide != 0.0f) {
            moving->position.x = kSlideStart + std::fmod(slide * static_cast<float>(frame), kSlideRange);
        }
        Screen_BeginDraw();
        if (frame < kViewFrames) {
            ModelView_Render(view);
        }
        Screen_ClearFrame();
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        Scene_NextFrame();
        Scene_DrawRoot(root);
        if (frame == kViewWrittenAt) {
            WriteViewImage(view);
        }
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawModels);
    return true;
}();

}  // namespace
