/*
 * Shows one model in an offscreen image: a request goes to the loader context, the arrived model
 * is hung on the object captured while the scene was built, and each render applies input, writes
 * the background and draws the scene. A request stores its subject and sets the outstanding bit.
 * ModelView_Attach reads that subject again and clears the bit, whether it is reached at once,
 * through ModelView_Poll or through ModelView_ShareModel. The ModelRequest functions keep the same
 * two state bits but never touch a loader.
 */
#include "models/model_views.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "data/creature.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/model_scene.h"
#include "data/model_table.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "pending/pending.h"
#include "graphics/graphics_hooks.h"

// Handover slot between the scene build and ModelView_CaptureObject. A later build overwrites it,
// so ModelView_BuildScene copies it into the view straight after building.
ModelObject* gModelViewCapturedObject;

namespace {

constexpr int16_t kIdleFrames = 120;
// Angles are 16-bit with 65,536 units to a full turn, so 1,024 is 5.625 degrees a frame and 256
// about 1.4 degrees.
constexpr int16_t kTurnStep = 1024;
constexpr int16_t kMaxSpeed = 256;

// Held buttons of controller 1 (console bits).
uint16_t Held() {
    return Input_Held(0);
}

// Moves value towards 0 by step and stops there without crossing: 5 with step 8 gives 0, -20 with
// step 8 gives -12. The step must not be negative.
int16_t Approach(int16_t value, int32_t step) {
    if (value > 0) {
        return int16_t(value - step < 0 ? 0 : value - step);
    }
    return int16_t(value + step > 0 ? 0 : value + step);
}

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

const void* RecordOf(const ModelView* v) {
    return reinterpret_cast<const void*>(v->subject);
}

// The object's placement from the model table: position = offset, rotation = the default.
void Place(ModelView* v, int32_t model) {
    // The scale is kept in the view because ModelView_UpdateControls overwrites the object's own
    // scale with it; debug mode 5 changes the view's value for the same reason.
    v->scale = ModelDb_GetScale(model);
    ModelObject* o = v->object;
    float offset[3];
    ModelDb_GetOffset(model, offset);
    o->position = {offset[0], offset[1], offset[2]};
    o->rotation = {ModelViewDefaultRotation[0], ModelViewDefaultRotation[1], ModelViewDefaultRotation[2]};
}

// d-pad left and right adjust one value of the shown object (debug control modes 1-6).
void DebugAdjust(ModelView* v) {
    const int32_t mode = ModelViewDebugControl;
    ModelObject* o = v->object;
    const uint16_t held = Held();
    // Left counts +1 and right -1; holding both cancels to 0 and leaves the object alone.
    const int32_t d = ((held & 0x0200) != 0 ? 1 : 0) - ((held & 0x0100) != 0 ? 1 : 0);
    if (o == nullptr || d == 0) {
        return;
    }
    switch (mode) {
        case 1:
            o->position.x += float(d);
            break;
        case 2:
            o->position.y += float(d);
            break;
        case 3:
            o->position.z += float(d);
            break;
        case 4:
            o->rotation.y = int16_t(o->rotation.y + 64 * d);
            break;
        case 5:
            v->scale += 0.01f * float(d);
            break;
        case 6: {
            const auto* header = static_cast<const uint8_t*>(o->anim.header);
            const int32_t length = header != nullptr ? Be16(header + 10) : 0;
            if (length > 0) {
                // The upper 16 bits of the position are the whole frame. Adding length before the
                // remainder keeps a step back from frame 0 in range: with length 30, (0 - 1 + 30)
                // % 30 gives 29.
                const int32_t frame = ((o->anim.position >> 16) + d + length) % length;
                Anim_SetFrame(o, frame);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

ModelView* ModelView_Create(ModelLoader* loader, int32_t width, int32_t height) {
    auto* v = static_cast<ModelView*>(Heap_Alloc(sizeof(ModelView), 0));
    if (v == nullptr) {
        return nullptr;
    }
    // Zeroing matters beyond tidiness: a null background selects the plain clear colour, and a
    // zero request word means nothing is outstanding, so the first request is accepted.
    std::memset(v, 0, sizeof *v);
    v->control = kViewPlayerTurns | kViewAutoTurn;
    v->load = 1;
    v->clear_color = 0x0001;
    v->width = int16_t(width);
    v->height = int16_t(height);
    v->scale = 1.0f;
    v->loader = loader;
    v->image = Gfx_AllocImage(0, 2, width, height, 0);
    v->depth = Gfx_AllocImage(0, 2, width, height, 1);
    if (v->image == nullptr || v->depth == nullptr) {
        Heap_Free(v->image);
        Heap_Free(v->depth);
        Heap_Free(v);
        return nullptr;
    }
    Gfx_AttachDepthImage(v->image, v->depth);
    // The scene comes after both images because its arena is sized from nearly all the heap that
    // is still free.
    ModelView_BuildScene(v, 0, 0, width, height);
    return v;
}

// Builds the scene graph and finds the object the model will hang on. When no arena or no graph
// can be had, root and object stay null, and the attach and render steps skip them.
void ModelView_BuildScene(ModelView* v, int32_t x, int32_t y, int32_t width, int32_t height) {
    // The arena claims the free heap less 64 bytes, since the scene's size is not known
    // beforehand; trimming it after the build returns the unused rest.
    const int32_t free_bytes = Heap_GetFreeSize() - 64;
    HeapArena* arena = free_bytes > 0 ? Heap_CreateArena(uint32_t(free_bytes), 0) : nullptr;
    // Cleared first, so a build that captures nothing cannot leave this view holding another
    // view's object.
    gModelViewCapturedObject = nullptr;
    v->root = ModelScene_Build(arena, ModelViewGeoLayout, std::size(ModelViewGeoLayout), ModelView_CaptureObject);
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    v->object = gModelViewCapturedObject;
    GraphNode* first = v->root != nullptr ? v->root->first_child : nullptr;
    if (first != nullptr && first->kind == kNodeCamera) {
        auto* camera = reinterpret_cast<CameraNode*>(first);
        Camera_SetViewport(camera, x, y, width, height);
        Camera_SetPerspective(camera, 30.0f, 100.0f, 12800.0f);
    }
}

int32_t ModelView_SetClearColor(ModelView* v, int32_t color) {
    return v != nullptr ? (v->clear_color = int16_t(color), 1) : 0;
}

int32_t ModelView_SetBackground(ModelView* v, ModelViewBackground background) {
    return v != nullptr ? (v->background = background, 1) : 0;
}

// Starts showing a creature record or a species number, and answers 0 while an earlier request is
// outstanding. For a creature only the record's address is kept, and ModelView_Attach reads the
// record again, so it must stay valid and unchanged until then.
int32_t ModelView_Request(ModelView* v, int32_t creature, uint64_t subject, int32_t post) {
    if (v == nullptr || (v->request & kViewOutstanding) != 0) {
        return 0;
    }
    int32_t model;
    uint32_t hue = 0;
    int32_t alternate = 0;
    if (creature != 0) {
        const void* record = reinterpret_cast<const void*>(subject);
        model = Creature_GetDisplaySpecies(record);
        hue = uint32_t(Model_GetHueShift(static_cast<const CreatureRecord*>(record)));
        v->request |= kViewCreature | kViewOutstanding;
        alternate = GraphicsHooks_HueIsShiny(record) ? 1 : 0;
    } else {
        model = int32_t(subject);
        v->request = uint16_t((v->request & ~3u) | kViewOutstanding);
    }
    v->subject = subject;
    // Without a post the loader is expected to hold the model already; only the view's own state
    // is set, and the attach follows at once if load bit 0 is set.
    if (post == 0) {
        if (v->load & 1) {
            ModelView_Attach(v);
        }
        return 1;
    }
    const int32_t r = ModelLoader_RequestModelEx(v->loader, model, hue, alternate);
    if ((v->load & 1) != 0 && r == 1) {
        // This blocks until the model arrives. With load bit 0 clear the caller has to use
        // ModelView_Poll instead.
        ModelLoader_WaitModel(v->loader);
        ModelView_Attach(v);
    }
    return r;
}

int32_t ModelView_SetCreature(ModelView* v, const void* record) {
    return ModelView_Request(v, 1, reinterpret_cast<uint64_t>(record), 1);
}

int32_t ModelView_SetSpecies(ModelView* v, int32_t species) {
    return ModelView_Request(v, 0, uint64_t(species), 1);
}

int32_t ModelView_UseSpecies(ModelView* v, int32_t species) {
    return ModelView_Request(v, 0, uint64_t(species), 0);
}

// Both views must use the same loader, because the attach takes the graph from the view's loader
// and the request state copied here describes the model held there.
int32_t ModelView_ShareModel(ModelView* v, const ModelView* other) {
    if (v == nullptr || other == nullptr || v->loader != other->loader) {
        return 0;
    }
    v->request = other->request;
    v->subject = other->subject;
    ModelView_Attach(v);
    return 1;
}

int32_t ModelView_Poll(ModelView* v) {
    if (v == nullptr || ModelLoader_PollModel(v->loader) == 0) {
        return 0;
    }
    ModelView_Attach(v);
    return 1;
}

// Hangs the loader's current model on the view's object and starts its animation. Countdown 0 and
// speed 256 make a new model turn at full speed from the first frame, without the idle wait.
void ModelView_Attach(ModelView* v) {
    ModelObject* o = v != nullptr ? v->object : nullptr;
    if (o == nullptr) {
        return;
    }
    const bool creature = (v->request & kViewCreature) != 0;
    const int32_t model = creature ? Creature_GetDisplaySpecies(RecordOf(v)) : int32_t(v->subject);
    const int32_t dv = creature ? Be16(static_cast<const uint8_t*>(RecordOf(v)) + 22) : 0;
    v->countdown = 0;
    v->speed = kMaxSpeed;
    Place(v, model);
    // The old graph is dropped before the new one is added, since the animation code looks only at
    // the object's first child.
    Obj3D_Detach(o);
    Obj3D_Init(o, 0, model, ModelLoader_GetModelGraph(v->loader));
    Obj3D_SetPatternVariant(o, model, dv);
    // This has to follow Obj3D_Init, which stops animations and hangs the graph through which the
    // descriptor is found. Entry 1 is the second in the model's list.
    Obj3D_LoadAnimation(v->loader, o, 1);
    // Also after Obj3D_Init, which sets bit 0x40 again: an option of 0 becomes 0x60 there and 0xA0
    // here.
    o->node.option = uint8_t((o->node.option & ~0x40) | 0x80);
    v->request &= uint16_t(~kViewOutstanding);
}

// The sums are made in 32 bits and cut to 16, so an angle wraps round the full turn. Opposite
// buttons cancel in the angle but still return 1, which counts as input and restarts the idle
// wait.
int32_t ModelView_RotateByPad(int32_t c_buttons, int16_t* rotation_x, int16_t* rotation_y) {
    const uint16_t held = Held();
    const uint16_t up = c_buttons != 0 ? 0x0008 : 0x0800;
    const uint16_t down = c_buttons != 0 ? 0x0004 : 0x0400;
    const uint16_t left = c_buttons != 0 ? 0x0002 : 0x0200;
    const uint16_t right = c_buttons != 0 ? 0x0001 : 0x0100;
    int32_t x = *rotation_x, y = *rotation_y;
    x += (held & up) != 0 ? kTurnStep : 0;
    x -= (held & down) != 0 ? kTurnStep : 0;
    y += (held & left) != 0 ? kTurnStep : 0;
    y -= (held & right) != 0 ? kTurnStep : 0;
    *rotation_x = int16_t(x);
    *rotation_y = int16_t(y);
    return (held & (up | down | left | right)) != 0 ? 1 : 0;
}

// One frame of turning by itself: first the countdown runs out, then the speed builds up, then yaw
// advances while pitch eases back to level.
void ModelView_AutoRotateStep(ModelView* v) {
    ModelObject* o = v->object;
    if (v->countdown > 0) {
        v->countdown--;
        return;
    }
    // From 0 the speed grows 16, 32 and so on, reaching 256 on the 16th frame; the test then fails
    // and it stays there.
    if (v->speed <= 255) {
        v->speed = int16_t(v->speed + 16);
    }
    if (o == nullptr) {
        return;
    }
    o->rotation.y = int16_t(o->rotation.y + v->speed);
    // Pitch closes a twelfth of its distance a frame, but at least 8 units, since the integer
    // division would give 0 for angles under 12 and never arrive. The turning speed caps the step:
    // at pitch 1,200 it is 100, but only 16 on the first frame after the wait.
    const int32_t m = std::abs(int32_t(o->rotation.x)) / 12 > 8 ? std::abs(int32_t(o->rotation.x)) / 12 : 8;
    o->rotation.x = Approach(o->rotation.x, m < v->speed ? m : v->speed);
}

void ModelView_UpdateControls(ModelView* v) {
    if (v == nullptr) {
        return;
    }
    if (ModelViewDebugControl != 0) {
        DebugAdjust(v);
    }
    ModelObject* o = v->object;
    if ((v->control & kViewPlayerTurns) != 0 && o != nullptr) {
        if (ModelView_RotateByPad(v->control & kViewCButtons, &o->rotation.x, &o->rotation.y) != 0) {
            v->countdown = kIdleFrames;
            // Input drops the speed to 0, so turning starts gently again once the countdown ends.
            v->speed = 0;
        } else if ((v->control & kViewAutoTurn) != 0) {
            ModelView_AutoRotateStep(v);
        }
    } else if ((v->control & kViewAutoTurn) != 0) {
        ModelView_AutoRotateStep(v);
    }
    if (o != nullptr) {
        o->scale = {v->scale, v->scale, v->scale};
    }
}

void ModelView_DrawBackground(ModelView* v) {
    if (v->background != nullptr) {
        v->background(v);
        Gfx_Append(&gGfxWritePos, 0xE7000000u, 0);
        Gfx_Append(&gGfxWritePos, 0xE3000C00u, 0x80000u);  // texture perspective
        // The callback has drawn only its own picture, so depth is cleared separately before the
        // model is drawn over it.
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, v->width, v->height);
    } else {
        Gfx_ClearScreen(&gGfxWritePos, uint16_t(v->clear_color));
    }
}

void* ModelView_Render(ModelView* v) {
    if (v == nullptr) {
        return nullptr;
    }
    ModelView_UpdateControls(v);
    Gfx_SetColorImage(&gGfxWritePos, v->image);
    ModelView_DrawBackground(v);
    Scene_NextFrame();
    if (v->root != nullptr) {
        Scene_DrawRoot(v->root);
    }
    return v->image->pixels;
}

// Event 0 is the one ModelScene_Build raises when it sets the callback on its object. Other events
// and node kinds are ignored, and the answer is 0 in each case.
int32_t ModelView_CaptureObject(int32_t event, GraphNode* node) {
    if (event == 0 && node != nullptr && node->kind == kNodeObject) {
        gModelViewCapturedObject = reinterpret_cast<ModelObject*>(node);
    }
    return 0;
}

void ModelView_SetDebugControl(int32_t mode) {
    // A mode outside 0 to 6 turns the debug control off.
    ModelViewDebugControl = mode >= 0 && mode <= 6 ? mode : 0;
}

int32_t ModelView_GetDebugControl() {
    return ModelViewDebugControl;
}

void ModelRequest_Init(ModelRequest* r) {
    r->bits = 0;
}

// Sets the bits as ModelView_Request does but posts nothing, and does not refuse when a request is
// outstanding. The hue is written on both paths, 0 for a species number.
int32_t ModelRequest_Prepare(ModelRequest* r, int32_t creature, uint64_t subject, uint32_t* hue) {
    if (creature != 0) {
        const auto* record = reinterpret_cast<const CreatureRecord*>(subject);
        r->bits = uint16_t(r->bits | kViewCreature | kViewOutstanding);
        *hue = uint32_t(Model_GetHueShift(record));
        return Creature_GetDisplaySpecies(record);
    }
    r->bits = uint16_t((r->bits & ~3u) | kViewOutstanding);
    *hue = 0;
    return int32_t(subject);
}

void ModelRequest_ClearPending(ModelRequest* r) {
    r->bits &= uint16_t(~kViewOutstanding);
}
