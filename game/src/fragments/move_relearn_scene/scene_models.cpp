// The scenes' model hooks with the model layer's defaults, and the camera tracks.
#include "fragments/move_relearn_scene/scene_models.h"

#include <initializer_list>

#include "kernel/archive.h"
#include "kernel/rom.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"

namespace {

// Gives the scenes their model access through a replaceable table of functions, whose defaults
// wrap the object, animation and loader calls and accept a null object. The table is handed out by
// reference, so a hook set by one caller holds for the others until the defaults are put back.
// Beside it, camera tracks are sampled from big-endian data, a species' two animation numbers are
// read straight from ROM (this is also the last default hook), and a scene's graph is built from
// its layout or, failing that, by hand.
int32_t DefaultFrame(const ModelObject* object) {
    return object != nullptr ? object->anim.position >> 16 : 0;
}
// A null object counts as finished, so a scene waiting for an animation to end is not held up by
// it.
bool DefaultFinished(const ModelObject* object) {
    return object == nullptr || Anim_IsFinished(object);
}
// The graph is asked for only after the wait reports success. The object is initialised last, so a
// false return comes before Obj3D_Init has run on it.
bool DefaultLoadSpecies(ModelLoader* loader, ModelObject* object, int32_t species, uint32_t hue) {
    if (loader == nullptr || object == nullptr) {
        return false;
    }
    ModelLoader_RequestModel(loader, species, hue);
    if (ModelLoader_WaitModel(loader) == 0) {
        return false;
    }
    GraphNode* graph = ModelLoader_GetModelGraph(loader);
    if (graph == nullptr) {
        return false;
    }
    Obj3D_Init(object, 0, species, graph);
    return true;
}
bool DefaultAttachPoint(ModelObject* object, int32_t id, Vec3f* out) {
    return object != nullptr && Obj3D_FindAttachPoint(object, id, out) != nullptr;
}
void DefaultStartAnimation(ModelObject* object, int32_t n, int32_t t) {
    if (object != nullptr) {
        Obj3D_SetAnimation(object, n);
        Obj3D_SetTexAnim(object, t);
    }
}

// The entries follow the field order of SceneModelHooks. The six signatures all differ, so a
// misplaced function does not compile.
constexpr SceneModelHooks kDefaults{DefaultFrame,          DefaultFinished,
                                    DefaultLoadSpecies,    DefaultAttachPoint,
                                    DefaultStartAnimation, SceneModels_ReadMoveAnimations};
SceneModelHooks g_hooks = kDefaults;

}  // namespace

SceneModelHooks& SceneModels() {
    return g_hooks;
}
void SceneModels_Reset() {
    g_hooks = kDefaults;
}

// Point 9 is looked up only when the first lookup fails. On false no position is chosen here, so
// the caller has to supply its own.
bool SceneModels_AttachPoint(ModelObject* object, int32_t first, Vec3f* out) {
    return g_hooks.attach_point(object, first, out) || g_hooks.attach_point(object, 9, out);
}

SceneTrackView SceneTrack_Sample(const uint8_t* d, int32_t eye_offset, int32_t fov_offset, const uint8_t* samples,
                                 int32_t sample_count, int32_t frame) {
    auto channel = [&](int32_t offset) {
        const int32_t flag = SceneBe32(d + offset), index = SceneBe32(d + offset + 4);
        // A flag of 1 marks a channel that does not move with the frame. With flag 0, index 100
        // and frame 5 the value is samples[105], bytes 210 and 211; sample_count therefore counts
        // samples, not bytes.
        const int32_t i = (flag == 1 ? 0 : frame) + index;
        return i >= 0 && i < sample_count ? float(SceneBe16(samples + 2 * i)) : 0.0f;
    };
    SceneTrackView v;
    v.eye = {channel(eye_offset), channel(eye_offset + 8), channel(eye_offset + 16)};
    v.target = {channel(eye_offset + 24), channel(eye_offset + 32), channel(eye_offset + 40)};
    v.fovy = channel(fov_offset);
    return v;
}

void SceneModels_ReadMoveAnimations(int32_t species, int32_t* move, int32_t* tex) {
    *move = 0;
    *tex = 0;
    RomArchive* archive = Archive_Open(RomTable_GetOffset(0), 0, kArchiveIndexOnly, 1);
    // Species count from 1 and entries from 0: with 251 entries, species 251 reads entry 250 and
    // 252 is turned away with the zeros stored above.
    if (archive == nullptr || species < 1 || uint32_t(species - 1) >= archive->count) {
        return;
    }
    const RomArchiveEntry& entry = archive->entries[species - 1];
    if (entry.size < 5042) {
        return;
    }
    uint8_t bytes[2] = {};
    // Only the archive's index was opened, so the two bytes are fetched by their ROM address. The
    // size check above, 5040 + 2, keeps the read inside the entry.
    const uint32_t start = archive->base + entry.offset + 5040;
    Rom_Read(bytes, start, start + 2, 0);
    *move = bytes[0];
    *tex = bytes[1];
}

namespace {

// Siblings form a ring, so the loop ends on coming back to the node it began with. A node is
// looked at before its children, and its children before its next sibling; the first match keeps
// its slot. The light counter is shared by the whole recursion, so lights at different depths fill
// slots 0 and 1 in that order and later ones are passed over.
void Find(GraphNode* node, SceneGraphNodes* out, int32_t* lights) {
    if (node == nullptr) {
        return;
    }
    GraphNode* n = node;
    do {
        switch (n->kind) {
            case kNodeCamera:
                // These casts need the GraphNode to be the first member of each typed node.
                if (out->camera == nullptr) out->camera = reinterpret_cast<CameraNode*>(n);
                break;
            case kNodeLight:
                if (*lights < 2) out->lights[(*lights)++] = reinterpret_cast<LightNode*>(n);
                break;
            case kNodeAmbient:
                if (out->ambient == nullptr) out->ambient = reinterpret_cast<AmbientNode*>(n);
                break;
            case kNodePerspLayers:
                if (out->layers == nullptr) out->layers = n;
                break;
            default: break;
        }
        Find(n->first_child, out, lights);
        n = n->next;
    } while (n != node);
}

}  // namespace

// A null root means that nothing could be built. With a layout that has a camera and layers, the
// lights and the ambient node stay null if the layout lacks them.
SceneGraphNodes SceneGraph_Build(HeapArena* arena, uint32_t layout) {
    SceneGraphNodes out{};
    if (arena == nullptr) {
        return out;
    }
    out.root = Geo_BuildGraph(arena, layout);
    int32_t lights = 0;
    if (out.root != nullptr) {
        Find(out.root, &out, &lights);
    }
    if (out.camera == nullptr || out.layers == nullptr) {
        // Dropping the partial finds keeps the layout's nodes out of the plain graph.
        out = {};
        out.root = GraphNode_InitGroup(arena, nullptr);
        out.camera = Camera_Init(arena, nullptr, 0, 0, 320, 240);
        SceneNode* scene = GraphNode_InitScene(arena, nullptr, 0);
        out.lights[0] = GraphNode_InitLight(arena, nullptr, 0, 0, 255, 255, 255, 255);
        out.lights[1] = GraphNode_InitLight(arena, nullptr, 0, 0, 255, 255, 255, 255);
        out.ambient = GraphNode_InitAmbient(arena, nullptr, 128, 128, 128);
        out.layers = GraphNode_InitPerspLayers(arena, nullptr, 0);
        if (out.root == nullptr || out.camera == nullptr || scene == nullptr || out.layers == nullptr) {
            return {};
        }
        GraphNode_AddChild(out.root, &out.camera->node);
        GraphNode_AddChild(&out.camera->node, &scene->node);
        for (GraphNode* n : {&out.lights[0]->node, &out.lights[1]->node, &out.ambient->node, out.layers}) {
            GraphNode_AddChild(&scene->node, n);
        }
    }
    // If the link cannot be made, the graph is still returned, without the 3D objects.
    if (LinkNode* link = GraphNode_InitLink(arena, nullptr, &gSceneRoot1)) {
        GraphNode_AddChild(out.layers, &link->node);
    }
    return out;
}
