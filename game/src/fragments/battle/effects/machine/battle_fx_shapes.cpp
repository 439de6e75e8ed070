// The 32 model shapes particles show, hung under one group node of the battle scene graph.
#include <cstdio>
#include <cstring>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_draw.h"

// Lends shapes from a fixed pool to particles and keeps the two linked. BattleFx_InitShapePool
// prepares the slots and must run before a shape is asked for. An allocation for a particle takes
// the first free slot, stores the particle in the node's callback_value and points the particle's
// attached at the slot's object. Models and animations are then looked up by id in gFxRegistry,
// and release finds the slot again by its address.
HmsShape gFxShapes[kFxShapeCount];
BATTLE_OVERLAY_VARIABLE(gFxShapes);
GraphNode gFxShapeGroup;
BATTLE_OVERLAY_VARIABLE(gFxShapeGroup);
GraphNode* gFxScreenShapeGraph;
BATTLE_OVERLAY_VARIABLE(gFxScreenShapeGraph);

namespace {

using battle_fx::Checked;

// The game's debug print, which prints nothing.
void DebugPrint(const char*) {}

const void* AnimationHeader(ModelObject* object) { return object->anim.header; }

}  // namespace

void BattleFx_InitShapeSlot(ModelObject* object) {
    const Vec3f position{0.0f, 0.0f, 0.0f};
    const Vec3s rotation{0, 0, 0};
    const Vec3f scale{1.0f, 1.0f, 1.0f};
    GraphNode_InitObject(nullptr, object, -1, &position, &rotation, &scale);
    object->node.layer = 0;
    GraphNode_AddChild(&gFxShapeGroup, &object->node);
    object->node.flags &= uint8_t(~kNodeActive);
}

void BattleFx_InitShapePool() {
    std::memset(&gFxShapeGroup, 0, sizeof(gFxShapeGroup));
    GraphNode_InitGroup(nullptr, &gFxShapeGroup);
    for (HmsShape& shape : gFxShapes) {
        std::memset(&shape, 0, sizeof(shape));
        BattleFx_InitShapeSlot(&shape.object);
        shape.inUse = 0;
    }
}

HmsShape* BattleFx_AllocShape() {
    for (HmsShape& shape : gFxShapes) {
        if (shape.inUse == 0) {
            shape.inUse = 1;
            return &shape;
        }
    }
    DebugPrint("Can't Alloc Hms Effect Dynamic");
    return nullptr;
}

void BattleFx_RemoveShape(HmsShape* shape) {
    for (HmsShape& slot : gFxShapes) {
        if (&slot != shape) continue;
        slot.inUse = 0;
        // BattleFx_AllocParticleShape may have copied this bit from the fighter; left set, it
        // would carry over to the slot's next user.
        slot.object.node.option &= uint8_t(~0x02);
        Obj3D_Detach(&slot.object);
        return;
    }
    DebugPrint("Can't Remove Hms Shape");
}

void BattleFx_RemoveParticleShape(EffectParticle* particle) {
    if (particle == nullptr || particle->attached == nullptr) return;
    // The cast from object to slot holds as long as object is the first member of HmsShape.
    BattleFx_RemoveShape(reinterpret_cast<HmsShape*>(particle->attached));
    // Clearing the pointer makes a second call for this particle do nothing, so it cannot release
    // a slot that another particle has taken since.
    particle->attached = nullptr;
}

EffectParticle* BattleFx_GetShapeOwner(HmsShape* shape) {
    return reinterpret_cast<EffectParticle*>(shape->object.node.callback_value);
}

int32_t BattleFx_IsShapeAtStart(ModelObject* object) { return object->anim.position == 0 ? 1 : 0; }

void BattleFx_SetShapeFrame(ModelObject* object, int32_t frame) { Anim_SetFrame(object, frame); }

void BattleFx_AttachShapeModel(ModelObject* object, int32_t id) {
    if (id < 0 || id >= kFxRegistrySize || gFxRegistry[id] == nullptr) return;
    Obj3D_Init(object, 0, -1, static_cast<GraphNode*>(gFxRegistry[id]));
}

void BattleFx_StartShapeAnimation(ModelObject* object, int32_t id) {
    if (id < 0 || id >= kFxRegistrySize || gFxRegistry[id] == nullptr) return;
    Anim_Start(object, id, reinterpret_cast<uint64_t>(gFxRegistry[id]), 0x10000);
}

void BattleFx_ShapeToLastFrame(ModelObject* object) {
    const void* header = AnimationHeader(object);
    // Frames count from 0, so a 30-frame animation ends at 29; an object with no animation header
    // is left alone.
    if (header != nullptr) Anim_SetFrame(object, int32_t(anim_frame_count(header)) - 1);
}

void BattleFx_StartShapeAnimationBackward(ModelObject* object, int32_t id) {
    if (id < 0 || id >= kFxRegistrySize || gFxRegistry[id] == nullptr) return;
    Anim_Start(object, id, reinterpret_cast<uint64_t>(gFxRegistry[id]), -0x10000);
    // A backward run has to begin at the last frame, and that is read from the animation just
    // started.
    BattleFx_ShapeToLastFrame(object);
}

void BattleFx_PublishShapePoint(HmsShape* shape, const SpawnerDef* definition) {
    const FxMotion* motion = definition != nullptr ? Checked(definition->motion) : nullptr;
    const FxPair* link = motion != nullptr ? Checked(motion->link) : nullptr;
    // Mode 0 publishes into the point that mode 1 in BattleFx_SetParticleOrigin reads; the index
    // must lie within the 16 entries of gFxSharedPoints.
    if (link == nullptr || link->mode != 0 || link->value < 0 || link->value >= 16) return;
    Obj3D_FindAttachPoint(&shape->object, 1, &gFxSharedPoints[link->value]);
}

// With no free slot this returns null before touching the particle, and BattleFx_EmitAtAnchor then
// decides whether the particle is kept.
HmsShape* BattleFx_AllocParticleShape(EffectSpawner* spawner, EffectParticle* particle, int32_t anchor) {
    HmsShape* shape = BattleFx_AllocShape();
    if (shape == nullptr) return nullptr;
    const auto* def = static_cast<const SpawnerDef*>(spawner->definition);
    const FxLook* look = Checked(def->look);
    shape->object.node.callback_value = reinterpret_cast<uint64_t>(particle);
    particle->attached = &shape->object;
    // Has to be stored before the origin is computed, because BattleFx_SetParticleOrigin looks up
    // the attach point by it.
    particle->anchor = uint8_t(anchor);
    if ((def->flags1 & 1) != 0) {
        BattleFx_GetPointAlongView(&particle->origin, look != nullptr ? float(look->distance) : 0.0f);
    } else {
        BattleFx_SetParticleOrigin(particle);
    }
    Vec3f at = particle->origin;
    Vec3f_Add(&at, &particle->offset);
    // Taken before velocity and track offset are added: an origin of (10, 0, 0) with an offset of
    // (0, 5, 0) is kept as (10, 5, 0) for later particles whose flags2 has 0x20.
    if ((def->flags2 & 0x10) != 0) gFxLastSharedOrigin = at;
    Vec3f_Add(&at, &particle->velocity);
    Vec3f_Add(&at, &particle->trackOffset);
    shape->object.position = at;
    BattleFx_PublishShapePoint(shape, def);
    if (look != nullptr && look->shape != 0) {
        BattleFx_AttachShapeModel(&shape->object, look->shape);
        if (particle->model != nullptr && (particle->model->node.option & 0x02) != 0) shape->object.node.option |= 0x02;
        if ((def->flags2 & 0x2) != 0) shape->object.node.layer = 3;
    }
    if (look != nullptr && look->animation != 0) {
        if ((def->flags1 & (1u << 14)) != 0) {
            BattleFx_StartShapeAnimationBackward(&shape->object, look->animation);
        } else {
            BattleFx_StartShapeAnimation(&shape->object, look->animation);
            BattleFx_SetShapeFrame(&shape->object, 0);
        }
        if ((def->flags1 & (1u << 15)) != 0) BattleFx_ShapeToLastFrame(&shape->object);
    }
    // The alpha must be final by now, so BattleFx_EmitAtAnchor applies appearance and colours
    // before it asks for a shape.
    shape->object.fade = particle->colors[kColourFirst + 3];
    return shape;
}

HmsShape* BattleFx_AllocScreenShape(EffectParticle* particle) {
    HmsShape* shape = BattleFx_AllocShape();
    if (shape == nullptr) return nullptr;
    shape->object.node.callback_value = reinterpret_cast<uint64_t>(particle);
    particle->attached = &shape->object;
    BattleFx_GetPointAlongView(&shape->object.position, 50.0f);
    if (gFxScreenShapeGraph != nullptr) Obj3D_Init(&shape->object, 0, -1, gFxScreenShapeGraph);
    return shape;
}

// Finds the side through the owning particle, whose model is compared with those of both fighters.
// The answer is -1 for an object outside the pool, a shape with no owner or an owner with another
// model.
int32_t BattleFx_ShapeSide(const ModelObject* object) {
    for (const HmsShape& shape : gFxShapes) {
        if (&shape.object != object) continue;
        const auto* owner = reinterpret_cast<const EffectParticle*>(shape.object.node.callback_value);
        if (owner == nullptr) return -1;
        for (int32_t side = 0; side < 2; side++) {
            if (owner->model == &gBattleScene.fighters[side].model) return side;
        }
        return -1;
    }
    return -1;
}
