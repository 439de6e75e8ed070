/*
 * Places model objects in the scene, hangs loaded graphs on them and starts their animations.
 * Scene_InitRoots must run before objects are added to the two roots; an added object stays
 * inactive until Obj3D_Init gives it a graph. The animation calls find the model's descriptor
 * through the skeleton at the head of that graph, check the number against its lists, and then
 * start from the descriptor or from curves the loader fetches. The ModelParts functions follow one
 * parts request through its state bits.
 */
#include "models/objects.h"

#include "data/creature.h"

#include "models/soft_body.h"

#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "models/animation.h"
#include "models/soft_body.h"
#include "pending/pending.h"
#include "host/address/address.h"
#include "host/address/fragments.h"

GraphNode gSceneRoot1;
GraphNode gSceneRoot2;
ModelObject* gSceneCurrentObject;

namespace {

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Address 0 stands for an absent list and gives null, so it is never translated.
const uint8_t* Resolve(uint32_t address) {
    return address != 0 ? reinterpret_cast<const uint8_t*>(Seg_ToPointer(address)) : nullptr;
}

// What the object operations read of a model's descriptor, in either form.
struct DescriptorView {
    bool found = false;
    int32_t model = 0;
    int32_t anim_count = 0;
    int32_t tex_anim_count = 0;
    int32_t buffer = 0;
    const ModelDescriptor* host = nullptr;
    const uint8_t* cartridge = nullptr;

    // The list entry for n, 64 bits wide in the host form and a big-endian 32-bit word in the
    // cartridge's. Neither form checks n, so callers first compare it with the count, which is 0
    // when no descriptor was found.
    uint64_t Anim(int32_t n) const {
        if (host != nullptr) {
            return host->anims != nullptr ? host->anims[n] : 0;
        }
        const uint8_t* list = Resolve(Be32(cartridge + 12));
        return list != nullptr ? Be32(list + 4 * n) : 0;
    }
    uint64_t TexAnim(int32_t n) const {
        if (host != nullptr) {
            return host->tex_anims != nullptr ? host->tex_anims[n] : 0;
        }
        const uint8_t* list = Resolve(Be32(cartridge + 16));
        return list != nullptr ? Be32(list + 4 * n) : 0;
    }
};

// Only an object whose first child is a skeleton has a descriptor; otherwise found stays false and
// the counts 0. The cache of parsed descriptors is asked first, and the cartridge form serves
// images that are not in it.
DescriptorView Describe(const ModelObject* object) {
    DescriptorView v;
    const GraphNode* root = object != nullptr ? object->node.first_child : nullptr;
    if (root == nullptr || root->kind != kNodeSkeleton) {
        return v;
    }
    const void* image = reinterpret_cast<const SkeletonNode*>(root)->image;
    if (const ModelDescriptor* m = model_desc_cache_find(image)) {
        v.found = true;
        v.host = m;
        v.model = m->model;
        v.anim_count = m->anim_count;
        v.tex_anim_count = m->tex_anim_count;
        // The low four bits name the model buffer, which Obj3D_LoadAnimation passes on with its
        // curve request. The cartridge form leaves this at 0.
        v.buffer = m->flags & 15;
        return v;
    }
    if (const auto* d = static_cast<const uint8_t*>(model_get_descriptor(root, 0))) {
        v.found = true;
        v.cartridge = d;
        v.model = (d[0] << 8) | d[1];
        v.anim_count = d[4];
        v.tex_anim_count = d[5];
    }
    return v;
}

// Builds an object in the caller's memory with the default placement and links it under parent.
// The active flag is cleared because there is no graph yet.
ModelObject* AddObject(void* memory, GraphNode* parent, int32_t model) {
    const Vec3f position = {ObjectDefaultPosition[0], ObjectDefaultPosition[1], ObjectDefaultPosition[2]};
    const Vec3s rotation = {ObjectDefaultRotation[0], ObjectDefaultRotation[1], ObjectDefaultRotation[2]};
    const Vec3f scale = {ObjectDefaultScale[0], ObjectDefaultScale[1], ObjectDefaultScale[2]};
    ModelObject* o = GraphNode_InitObject(nullptr, memory, model, &position, &rotation, &scale);
    if (o != nullptr) {
        GraphNode_AddChild(parent, &o->node);
        o->node.flags &= uint8_t(~kNodeActive);
    }
    return o;
}

}  // namespace

void Scene_InitRoots() {
    GraphNode_Init(&gSceneRoot1, kNodeGroup);
    GraphNode_Init(&gSceneRoot2, kNodeGroup);
}

ModelObject* Scene_AddObject(void* memory) {
    return AddObject(memory, &gSceneRoot1, -1);
}

ModelObject* Scene_AddObjectTo(void* memory, GraphNode* parent) {
    return AddObject(memory, parent, -1);
}

ModelObject* Scene_AddOverlayObject(void* memory) {
    return AddObject(memory, &gSceneRoot2, 0);
}

// Gives the object its graph and resets its drawing and animation state, but not position,
// rotation or scale. Animations and options must therefore be set after this call, while placement
// may be set before it.
int32_t Obj3D_Init(ModelObject* o, int32_t scene_id, int32_t model, GraphNode* graph) {
    GraphNode_AddChild(&o->node, graph);
    Mtx_Identity(o->matrix);
    o->scene_id = int16_t(scene_id);
    o->model = int16_t(model);
    o->env_mode = 0;
    o->fade = 255;
    o->node.flags |= kNodeActive;
    o->blend_color = 0xFFFFFF00u;
    o->tint = 0xFFFFFF00u;
    o->pattern = 0;
    Anim_Stop(o);
    TexAnim_Stop(o);
    // Bits 7, 4 and 0 survive and bits 6 and 5 are set: 0x8F becomes 0xE1.
    o->node.option = uint8_t((o->node.option & 0x91) | 0x60);
    // The test uses the 16-bit value that was stored; a negative number such as -1 means no model,
    // so soft bodies are left alone.
    return int16_t(model) >= 0 ? SoftBody_ResetModel(o) : 0;
}

// Only the object's link is cut. The graph's memory is not freed here and stays with whoever owns
// it.
void Obj3D_Detach(ModelObject* o) {
    o->node.first_child = nullptr;
    o->node.flags &= uint8_t(~kNodeActive);
}

void* Obj3D_GetModelInfo(ModelObject* o, int32_t index) {
    // Null means the scene's current object, which may itself be null; Obj3D_GetEffectTable has no
    // such fallback.
    if (o == nullptr) {
        o = gSceneCurrentObject;
    }
    return o != nullptr ? model_get_descriptor(o->node.first_child, index) : nullptr;
}

void* Obj3D_GetEffectTable(ModelObject* o) {
    return o != nullptr ? model_get_effect_table(o->node.first_child) : nullptr;
}

int32_t Obj3D_SetColor(ModelObject* o, int32_t r, int32_t g, int32_t b, int32_t a) {
    // Each channel must be 0 to 255, as nothing masks it: b = 256 would set the lowest bit of g.
    o->blend_color = (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
    return a;
}

int32_t Obj3D_SetColor2(ModelObject* o, int32_t r, int32_t g, int32_t b, int32_t a) {
    return Obj3D_SetColor(o, r, g, b, a);
}

void Obj3D_SetFade(ModelObject* o, int32_t value) {
    o->fade = uint8_t(value);
}

void Obj3D_SetEnvMode(ModelObject* o, int32_t value) {
    o->env_mode = uint8_t(value);
}

int32_t Pattern_ForSpecies(int32_t species, int32_t value) {
    // Species 235 alone takes its pattern from the value; others get pattern 0.
    return species == 235 ? Pattern_FromValue(value) : 0;
}

int32_t Obj3D_SetPatternVariant(ModelObject* o, int32_t species, int32_t value) {
    if (o == nullptr) {
        return 0;
    }
    o->pattern = uint8_t(Pattern_ForSpecies(species, value));
    return 1;
}

namespace {

// The common start of the animation operations: the model's descriptor (none: 0), -1 stops the
// animation (0), a number beyond the list gives 0. True when n may start.
bool MayStart(ModelObject* o, int32_t n, bool texture, DescriptorView* d) {
    *d = Describe(o);
    if (!d->found) {
        return false;
    }
    // Stopping also answers false, so the callers return 0 both for a stop and for a number they
    // cannot start.
    if (n == -1) {
        if (texture) {
            TexAnim_Stop(o);
        } else {
            Anim_Stop(o);
        }
        return false;
    }
    return n >= 0 && n < (texture ? d->tex_anim_count : d->anim_count);
}

}  // namespace

int32_t Obj3D_CountAnimations(const ModelObject* o, int32_t texture) {
    const DescriptorView d = Describe(o);
    return texture != 0 ? d.tex_anim_count : d.anim_count;
}

uint64_t Obj3D_GetAnimationHeader(const ModelObject* o, int32_t texture, int32_t n) {
    const DescriptorView d = Describe(o);
    // Without a descriptor both counts are 0, so this also keeps the lookup below from reading a
    // null descriptor.
    if (n < 0 || n >= (texture != 0 ? d.tex_anim_count : d.anim_count)) {
        return 0;
    }
    return texture != 0 ? d.TexAnim(n) : d.Anim(n);
}

int32_t Obj3D_SetAnimation(ModelObject* o, int32_t n) {
    DescriptorView d;
    if (!MayStart(o, n, false, &d)) {
        return 0;
    }
    Anim_Start(o, n, d.Anim(n), 0x10000);
    return 1;
}

// Starts animation n from a curve file, where Obj3D_SetAnimation uses the descriptor's entry as
// the animation itself. Here the entry's low 16 bits are the curve number to request. The call
// blocks until the curves arrive.
int32_t Obj3D_LoadAnimation(ModelLoader* loader, ModelObject* o, int32_t n) {
    DescriptorView d;
    if (!MayStart(o, n, false, &d)) {
        return 0;
    }
    // When the object already plays n from the loader's present curves, the request is skipped and
    // the animation simply restarts.
    if (!(o->anim.header == loader->curves && o->anim.header != nullptr && o->anim.id == n)) {
        const int32_t b = d.buffer;
        const bool pending = (loader->pending & kRequestCurves) != 0;
        // A refused request still goes on to the wait if curves were pending before the call; only
        // a refusal with none pending fails.
        if (ModelLoader_RequestCurves(loader, b, d.model, int32_t(d.Anim(n) & 0xFFFF)) || pending) {
            ModelLoader_WaitCurves(loader);
        } else {
            // The buffer number can be as high as 15 but free_bytes has two entries, hence the 0
            // printed for anything above 1.
            std::fprintf(stderr,
                         "[animation-load] rejected model=%u animation=%d format=%d flags=%u pending=%u modelSize=%d "
                         "capacity=%d curveCapacity=%d\n",
                         unsigned(d.model), n, b, unsigned(loader->flags), unsigned(loader->pending), loader->model_size,
                         loader->model_buffer_size, b > 1 ? 0 : loader->free_bytes[b]);
            return 0;
        }
    }
    // A curve file the cartridge lacks leaves no curves: nothing starts.
    if (loader->curves == nullptr) {
        return 0;
    }
    Anim_Start(o, n, reinterpret_cast<uint64_t>(loader->curves), 0x10000);
    return 1;
}

int32_t Obj3D_SetTexAnim(ModelObject* o, int32_t n) {
    DescriptorView d;
    if (!MayStart(o, n, true, &d)) {
        return 0;
    }
    // Texture animations start straight from the descriptor's entry, with no request to the
    // loader.
    TexAnim_Start(o, n, d.TexAnim(n));
    return 1;
}

void ModelParts_Init(ModelPartsRequest* request, ModelLoader* loader) {
    *request = ModelPartsRequest{};
    request->loader = loader;
}

// Only the pointers are kept, so the id list must still be valid when ModelParts_Issue hands it
// on.
void ModelParts_SetRequest(ModelPartsRequest* request, const int16_t* ids, PartsEntry** output) {
    request->ids = ids;
    request->output = output;
    request->state |= 0x80;
}

void ModelParts_ClearDone(ModelPartsRequest* request) {
    request->state &= uint8_t(~0x10);
}

// Posts a request that is set (0x80) and not already issued (0x40), so it can be called every
// frame. Issuing drops the done bit: 0x90 becomes 0xC0.
void ModelParts_Issue(ModelPartsRequest* request) {
    if ((request->state & 0x80) == 0 || (request->state & 0x40) != 0) {
        return;
    }
    ModelLoader_RequestParts(request->loader, request->ids, request->output);
    request->state = uint8_t((request->state & 0xAF) | 0x40);
    // Bit 0x20 asks for a blocking load. It ends with the top bits cleared, 0xA0 going through
    // 0xE0 to 0, so done (0x10) is not set and the flag serves one request only.
    if (request->state & 0x20) {
        ModelLoader_WaitParts(request->loader);
        request->output = request->loader->parts;
        request->state &= uint8_t(~0xE0);
    }
}

// Answers 0 until the parts arrive, then points output at the loader's list and leaves the low
// four bits plus done: 0xC0 becomes 0x10, so the result is never 0 on success.
int32_t ModelParts_Poll(ModelPartsRequest* request) {
    if (!ModelLoader_PollParts(request->loader)) {
        return 0;
    }
    request->output = request->loader->parts;
    request->state = uint8_t((request->state & 0x0F) | 0x10);
    return request->state;
}
