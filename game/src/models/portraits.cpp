/*
 * Renders still pictures of models into per-slot images, one slot at a time. The setters mark a
 * slot pending and fill in its pose, then repeated calls to Portrait_Update request the model,
 * render it when it is installed, wait out the settling count and report the slot finished. All
 * slots of a set share its loader, depth image and scene object, so a second slot is not requested
 * until the first has finished. The accessors at the top read and write pose-table rows in place,
 * in big-endian order.
 */
#include "models/portraits.h"

#include <cstring>
#include <iterator>

#include "data/creature.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "models/animation.h"
#include "models/model_scene.h"
#include "data/model_table.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "pending/pending.h"
#include "models/model_hooks.h"

ModelObject* gPortraitCapturedObject;

namespace {

// One-shot override: the next Portrait_Render that gets past its checks uses it, whichever set or
// slot that is, and puts kNoPattern back.
uint8_t g_next_pattern = kNoPattern;

// Null for a missing table or a model without a table index. The getters below then answer
// defaults and the setters do nothing. Rows are 12 bytes, so index 3 starts at byte 36.
const uint8_t* Row(const void* table, int32_t model) {
    const int32_t i = Species_ToTableIndex(model);
    return table != nullptr && i >= 0 ? static_cast<const uint8_t*>(table) + 12 * i : nullptr;
}
uint8_t* Row(void* table, int32_t model) {
    return const_cast<uint8_t*>(Row(static_cast<const void*>(table), model));
}

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void PutBe16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

// Gate for every slot access here: a null set or a number outside 0 to count - 1 gives null, which
// the setters report as 0.
PortraitSlot* SlotOf(PortraitSet* set, int32_t slot) {
    return set != nullptr && slot >= 0 && slot < set->count ? &set->slots[slot] : nullptr;
}

// The model-table pose of a species: its pose frame, offset and scale; turn 0.
void PoseFromTable(PortraitSlot* s, int32_t species) {
    s->turn = 0;
    s->frame = uint8_t(ModelDb_GetPoseFrame(species));
    float o[3];
    ModelDb_GetOffset(species, o);
    s->offset = {o[0], o[1], o[2]};
    s->scale = ModelDb_GetScale(species);
}

uint16_t DvOf(const void* record) {
    return Be16(static_cast<const uint8_t*>(record) + 22);
}

}  // namespace

void* Portrait_LoadPoseTable(int32_t table) {
    if (table < 0 || table > 1) {
        return nullptr;
    }
    return Seg_LoadFile(0, kPoseTableRom[table], kPoseTableRom[table] + kPoseTableBytes, 0);
}

// The scale is a signed count of hundredths: bytes 0x00 0x96 are 150, which gives 1.5.
float PoseTable_GetScale(const void* table, int32_t model) {
    const uint8_t* r = Row(table, model);
    return r != nullptr ? float(int16_t(Be16(r))) / 100.0f : kModelDefaultScale;
}

uint16_t PoseTable_GetTurn(const void* table, int32_t model) {
    const uint8_t* r = Row(table, model);
    return r != nullptr ? Be16(r + 2) : 0;
}

int32_t PoseTable_GetOffset(const void* table, int32_t model, float out[3]) {
    const uint8_t* r = Row(table, model);
    if (r == nullptr) {
        for (int i = 0; i < 3; i++) {
            out[i] = gModelDefaultOffset[i];
        }
        return 0;
    }
    ModelDb_UnpackOffset(Be32(r + 4), out);
    return 1;
}

int32_t PoseTable_GetAnimFrame(const void* table, int32_t model) {
    const uint8_t* r = Row(table, model);
    return r != nullptr ? r[8] : 0;
}

// The conversion drops the fraction, so 1.239 is stored as 123 and reads back as 1.23. Only the
// low 16 bits are kept.
void PoseTable_SetScale(void* table, int32_t model, float scale) {
    if (uint8_t* r = Row(table, model)) {
        PutBe16(r, uint32_t(int32_t(scale * 100.0f)));
    }
}

void PoseTable_SetTurn(void* table, int32_t model, int32_t turn) {
    if (uint8_t* r = Row(table, model)) {
        PutBe16(r + 2, uint32_t(turn));
    }
}

void PoseTable_SetOffset(void* table, int32_t model, const float offset[3]) {
    if (uint8_t* r = Row(table, model)) {
        PutBe32(r + 4, ModelDb_PackOffset(offset));
    }
}

void PoseTable_SetAnimFrame(void* table, int32_t model, int32_t frame) {
    if (uint8_t* r = Row(table, model)) {
        r[8] = uint8_t(frame);
    }
}

PortraitSet* Portrait_Create(ModelLoader* loader, int32_t count, int32_t width, int32_t height) {
    auto* set = static_cast<PortraitSet*>(Heap_Alloc(sizeof(PortraitSet), 0));
    if (set == nullptr) {
        return nullptr;
    }
    std::memset(set, 0, sizeof *set);
    set->loader = loader;
    set->count = int16_t(count > 0 ? count : 0);
    set->width = int16_t(width);
    set->height = int16_t(height);
    // At least one slot is allocated, so a set with count 0 still has a slot array and null means
    // only that the heap failed.
    set->slots = static_cast<PortraitSlot*>(Heap_Alloc(uint32_t(sizeof(PortraitSlot) * (count > 0 ? count : 1)), 0));
    if (set->slots == nullptr) {
        Heap_Free(set);
        return nullptr;
    }
    // One depth image serves all slots, because only one is rendered at a time. Without a loader
    // there is none.
    if (loader != nullptr) {
        set->depth = Gfx_AllocImage(0, 2, width, height, 1);
    }
    for (int32_t i = 0; i < set->count; i++) {
        PortraitSlot& s = set->slots[i];
        std::memset(&s, 0, sizeof s);
        s.scale = 1.0f;
        s.image = Gfx_AllocImage(0, 2, width, height, 0);
        // An image that failed to allocate does not fail the set: Portrait_Render skips that slot
        // and Portrait_GetImage answers null for it. The 2 in the size is the bytes per RGBA16
        // pixel.
        if (s.image != nullptr) {
            std::memset(s.image->pixels, 0, size_t(width) * size_t(height) * 2);
            if (set->depth != nullptr) {
                Gfx_AttachDepthImage(s.image, set->depth);
            }
        }
    }
    // The scene comes last because its arena claims nearly all the free heap; the images must
    // already have their memory.
    Portrait_BuildScene(set, width, height);
    return set;
}

void Portrait_BuildScene(PortraitSet* set, int32_t width, int32_t height) {
    const int32_t free_bytes = Heap_GetFreeSize() - 64;
    HeapArena* arena = free_bytes > 0 ? Heap_CreateArena(uint32_t(free_bytes), 0) : nullptr;
    // Cleared first so that a build that captures nothing leaves set->object null, which
    // Portrait_Render checks, rather than an object of an earlier set.
    gPortraitCapturedObject = nullptr;
    set->root = ModelScene_Build(arena, PortraitGeoLayout, std::size(PortraitGeoLayout), Portrait_CaptureObject);
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    set->object = gPortraitCapturedObject;
    GraphNode* first = set->root != nullptr ? set->root->first_child : nullptr;
    // The kind is checked before the cast, since only a camera node has the layout that CameraNode
    // describes.
    if (first != nullptr && first->kind == kNodeCamera) {
        auto* camera = reinterpret_cast<CameraNode*>(first);
        Camera_SetViewport(camera, 0, 0, width, height);
        Camera_SetPerspective(camera, 30.0f, 100.0f, 12800.0f);
    }
}

// Overwrites the whole pose with the model-table one, so any custom turn, frame, offset or scale
// must be set after this call. The clear colour and background stay as they were.
int32_t Portrait_SetSpecies(PortraitSet* set, int32_t slot, int32_t species) {
    PortraitSlot* s = SlotOf(set, slot);
    if (s == nullptr) {
        return 0;
    }
    s->bits = 1;
    s->subject = uint64_t(species);
    PoseFromTable(s, species);
    return 1;
}

// Keeps the record's address, not a copy. Rendering and the later hue shift read it again, so the
// record must stay in place until the slot has finished.
int32_t Portrait_SetCreature(PortraitSet* set, int32_t slot, const void* record) {
    PortraitSlot* s = SlotOf(set, slot);
    if (s == nullptr || record == nullptr) {
        return 0;
    }
    s->bits = 3;
    s->subject = reinterpret_cast<uint64_t>(record);
    PoseFromTable(s, Creature_GetDisplaySpecies(record));
    return 1;
}

// The meaning of subject depends on creature: nonzero makes it a record address, zero a species
// number.
int32_t Portrait_SetSlot(PortraitSet* set, int32_t slot, int32_t creature, uint64_t subject) {
    return creature != 0 ? Portrait_SetCreature(set, slot, reinterpret_cast<const void*>(subject))
                         : Portrait_SetSpecies(set, slot, int32_t(subject));
}

// A null table leaves the pose untouched and returns 0. A species without a row still returns 1,
// with the default scale and offset and zero turn and frame.
int32_t Portrait_SetPose(PortraitSet* set, int32_t slot, const void* table, int32_t species) {
    PortraitSlot* s = SlotOf(set, slot);
    if (s == nullptr || table == nullptr) {
        return 0;
    }
    s->turn = int16_t(PoseTable_GetTurn(table, species));
    s->frame = uint8_t(PoseTable_GetAnimFrame(table, species));
    s->scale = PoseTable_GetScale(table, species);
    float o[3];
    PoseTable_GetOffset(table, species, o);
    s->offset = {o[0], o[1], o[2]};
    return 1;
}

int32_t Portrait_SetTurn(PortraitSet* set, int32_t slot, int32_t turn) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr ? (s->turn = int16_t(turn), 1) : 0;
}

int32_t Portrait_SetFrame(PortraitSet* set, int32_t slot, int32_t frame) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr ? (s->frame = uint8_t(frame), 1) : 0;
}

int32_t Portrait_SetOffset(PortraitSet* set, int32_t slot, const float offset[3]) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr ? (s->offset = {offset[0], offset[1], offset[2]}, 1) : 0;
}

int32_t Portrait_SetScale(PortraitSet* set, int32_t slot, float scale) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr ? (s->scale = scale, 1) : 0;
}

// A colour such as 0xFFFF is held as -1; Portrait_Render casts it back to unsigned, so the bits
// survive.
int32_t Portrait_SetClearColor(PortraitSet* set, int32_t slot, int32_t color) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr ? (s->clear_color = int16_t(color), 1) : 0;
}

int32_t Portrait_SetCallback(PortraitSet* set, int32_t slot, PortraitBackground background) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr ? (s->background = background, 1) : 0;
}

// Only the low byte is kept, and 255 is kNoPattern, so passing 255 or -1 cancels a waiting
// override.
void Portrait_SetNextPattern(int32_t pattern) {
    g_next_pattern = uint8_t(pattern);
}

// Needs the slot's model already installed in the loader, which is why Portrait_Update calls it
// only after the load completes. It only appends drawing commands; the pixels appear when the list
// runs.
void Portrait_Render(PortraitSet* set, int32_t slot) {
    PortraitSlot* s = SlotOf(set, slot);
    ModelObject* o = set != nullptr ? set->object : nullptr;
    if (s == nullptr || o == nullptr || s->image == nullptr) {
        return;
    }
    const bool creature = (s->bits & 2) != 0;
    const void* record = creature ? reinterpret_cast<const void*>(s->subject) : nullptr;
    const int32_t model = creature ? Creature_GetDisplaySpecies(record) : int32_t(s->subject);
    o->position = s->offset;
    o->scale = {s->scale, s->scale, s->scale};
    o->rotation.y = s->turn;
    // The scene object is reused for every slot, so the previous model is detached before the new
    // graph goes in.
    Obj3D_Detach(o);
    Obj3D_Init(o, 0, model, ModelLoader_GetModelGraph(set->loader));
    Obj3D_SetPatternVariant(o, model, creature ? DvOf(record) : 0);
    // Applied after the species' own pattern so that the override wins.
    if (g_next_pattern != kNoPattern) {
        o->pattern = g_next_pattern;
        g_next_pattern = kNoPattern;
    }
    Obj3D_LoadAnimation(set->loader, o, 1);
    Anim_SetFrame(o, s->frame);
    // Sets bit 7, clears bit 6 and leaves the other option bits alone.
    o->node.option = uint8_t((o->node.option & ~0xC0) | 0x80);
    GraphNode* first = set->root->first_child;
    if (first != nullptr && first->kind == kNodeCamera) {
        auto* camera = reinterpret_cast<CameraNode*>(first);
        Vec3f_AddPolar(&camera->target, &camera->eye, 1250.0f, int16_t(1820), int16_t(uint16_t(61895)));
    }
    Gfx_SetColorImage(&gGfxWritePos, s->image);
    Scene_NextFrame();
    // The root is drawn twice, in mode 3 before the background and in mode 1 after it, so that the
    // second pass lands on the finished background.
    Scene_SetDrawMode(3);
    Scene_DrawRoot(set->root);
    if (s->background != nullptr) {
        s->background(slot);
        Gfx_Append(&gGfxWritePos, 0xE7000000u, 0);
        Gfx_Append(&gGfxWritePos, 0xE3000C00u, 0x80000u);  // texture perspective
        // The depth image is shared between slots, so old depth has to go before the model is
        // drawn over the background.
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, set->width, set->height);
    } else {
        Gfx_ClearScreen(&gGfxWritePos, uint16_t(s->clear_color));
    }
    Scene_SetDrawMode(1);
    Scene_DrawRoot(set->root);
}

// Each call takes one branch: settle, finish a load, or request the next one. Even with wait set,
// a call that completes a load returns -1, as the slot must still settle.
int32_t Portrait_Update(PortraitSet* set, int32_t wait) {
    if (set == nullptr) {
        return -1;
    }
    if (set->countdown > 0) {
        // With a count of 2 the first call lowers it to 1 and returns -1; the second lowers it to
        // 0 and goes on to finish the slot.
        if (set->countdown-- != 1) {
            return -1;
        }
        const int32_t finished = set->index;
        PortraitSlot* s = SlotOf(set, finished);
        set->index = int16_t(finished + 1 < set->count ? finished + 1 : 0);
        if (s == nullptr) {
            return -1;
        }
        // Drops only the pending bit. Bit 1 stays, so the test below still knows whether subject
        // is a record address.
        s->bits &= int16_t(~1);
        if ((set->bits & kPortraitHueAfter) != 0 && (s->bits & 2) != 0 && s->image != nullptr) {
            const int32_t hue = Model_GetHueShift(reinterpret_cast<const CreatureRecord*>(s->subject));
            if (hue != 0) {
                auto* pixels = static_cast<uint8_t*>(s->image->pixels);
                const size_t count = size_t(set->width) * size_t(set->height);
                for (size_t i = 0; i < count; i++) {
                    const uint16_t c = Color_ShiftHue16(Be16(pixels + 2 * i), hue);
                    PutBe16(pixels + 2 * i, c);
                }
                // The pixels were changed by the CPU after rendering, so copies held for drawing
                // no longer match them.
                Heap_ForgetRenderCopies(pixels, count * 2);
            }
        }
        return finished;
    }
    if ((set->bits & kPortraitLoading) != 0) {
        const int32_t installed = wait != 0 ? ModelLoader_WaitModel(set->loader) : ModelLoader_PollModel(set->loader);
        if (installed != 0) {
            set->bits &= int16_t(~kPortraitLoading);
            Portrait_Render(set, set->index);
            set->countdown = int16_t(PortraitSettleCount > 0 ? PortraitSettleCount : 2);
        }
        return -1;
    }
    // The lowest pending slot goes first. If the loader refuses the request, nothing is recorded
    // and the next call tries the same slot again.
    for (int32_t i = 0; i < set->count; i++) {
        PortraitSlot& s = set->slots[i];
        if ((s.bits & 1) == 0) {
            continue;
        }
        int32_t model;
        int32_t hue = 0;
        int32_t alternate = (set->bits & kPortraitAlternate) != 0 ? 1 : 0;
        if ((s.bits & 2) != 0) {
            const auto* record = reinterpret_cast<const CreatureRecord*>(s.subject);
            model = Creature_GetDisplaySpecies(record);
            // The hue goes to the loader only when it is not left out or saved for the finished
            // image; doing both would shift it twice.
            if ((set->bits & (kPortraitHueAfter | kPortraitNoHue)) == 0) {
                hue = Model_GetHueShift(record);
            }
            if (alternate == 0) {
                alternate = ModelHooks_HueShinyShown(record, Creature_IsShinyDv(DvOf(record)) ? 1 : 0) ? 1 : 0;
            }
        } else {
            model = int32_t(s.subject);
        }
        if (ModelLoader_RequestModelEx(set->loader, model, uint32_t(hue), alternate) != 0) {
            set->bits |= kPortraitLoading;
            set->index = int16_t(i);
        }
        return -1;
    }
    return -1;
}

void* Portrait_GetImage(PortraitSet* set, int32_t slot) {
    PortraitSlot* s = SlotOf(set, slot);
    return s != nullptr && s->image != nullptr ? s->image->pixels : nullptr;
}

// The pending bit stays set through loading and settling, so idle means every requested picture is
// finished. A null set counts as idle.
int32_t Portrait_IsIdle(const PortraitSet* set) {
    if (set == nullptr) {
        return 1;
    }
    for (int32_t i = 0; i < set->count; i++) {
        if ((set->slots[i].bits & 1) != 0) {
            return 0;
        }
    }
    return 1;
}

// Layout callback: only event 0 on an object node is recorded, and a later object replaces an
// earlier one.
int32_t Portrait_CaptureObject(int32_t event, GraphNode* node) {
    if (event == 0 && node != nullptr && node->kind == kNodeObject) {
        gPortraitCapturedObject = reinterpret_cast<ModelObject*>(node);
    }
    return 0;
}
