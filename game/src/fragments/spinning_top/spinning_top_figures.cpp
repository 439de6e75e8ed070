// The pre-game figures: each player's creature standing small at its HUD icon place, simulated
// with the tops' bodies, running off humming when START is pressed.
//
// The pre-game figures and their hum (placed by the scene camera's node once its callback has run,
// centred before).
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/spinning_top/spinning_top.h"
#include "kernel/game_math.h"
#include "models/objects.h"
#include "sound/game_sound.h"

// Four small bodies run through the same solver as the tops, and their models follow them. A reset
// stands each figure at its icon; SpinTop_FiguresStep then gathers pushes from steering, floor and
// neighbours and integrates them, and the node callback copies the position to the model. Leaving
// has two stages: SpinTop_FigureLeave starts a sequence and picks a target, and steering stays
// zero until anim.ended is set. The player field must be filled in before a reset, which reads it.
SpinTopFigure gSpinTopFigures[4];
const int16_t kSpinTopLeaveSeq[] = {10, 2, 2, -4};

// The scene's camera node, as its callback last saw it (null before the first call).
CameraNode* gSpinTopCameraNode;

void SpinTop_InitFigure(SpinTopFigure* f, GraphNode* model) {
    ModelObject* o = Scene_AddObjectTo(&f->model, &gMgSceneRoot);
    Obj3D_Init(o, 0, -1, model);
    MgAnim_Init(&f->anim, &f->model, kSpinTopAnimTable);
    GraphNode_SetCallback(&f->model.node, reinterpret_cast<uint64_t>(&SpinTop_FigureNodeCallback),
                          reinterpret_cast<uint64_t>(f));
    SpinTop_ResetFigure(f);
}

void SpinTop_ResetFigure(SpinTopFigure* f) {
    f->leaving = 0;
    SpinTop_InitBody(&f->body, 14.0);
    Vec3f icon = {};
    MgHud_PlacePlayerIcon(&icon, f->player);
    // Comes after SpinTop_InitBody, which zeroes the position. Base and tip still belong to the
    // origin here, until SpinTop_FiguresStep refreshes them ahead of its forces.
    f->body.pos = {icon.x, icon.y, icon.z};
    f->model.scale = {0.07f, 0.07f, 0.07f};
    f->anim.ended = 0;
    MgAnim_PlaySequence(&f->anim, Rand_GetUnitFloat() > 0.5f ? kSpinTopIdleB : kSpinTopIdleA, 1);
    const int32_t entry = int32_t(4.0f * Rand_GetUnitFloat());
    f->anim.position = int16_t(entry);
    MgAnim_SetSpeed(&f->anim, 0.99f + 0.02f * Rand_GetUnitFloat());
    // Separate statements fix the order of the draws, since C++ leaves the evaluation order of
    // call arguments open.
    const float a = Rand_GetUnitFloat();
    const float b = Rand_GetUnitFloat();
    MgAnim_PlaySequenceAt(&f->anim, a, b);
}

// The callback value is the figure pointer registered by SpinTop_InitFigure. The model hangs 26
// units below the body's centre: a body at height 100 puts it at 74.
int32_t SpinTop_FigureNodeCallback(int32_t, GraphNode* node) {
    auto* f = reinterpret_cast<SpinTopFigure*>(uintptr_t(node->callback_value));
    if (f == nullptr) {
        return 0;
    }
    MgAnim_Apply(&f->anim);
    f->model.position = {float(f->body.pos.x), float(f->body.pos.y - 26.0), float(f->body.pos.z)};
    return 0;
}

void SpinTop_FigureLeave(SpinTopFigure* f) {
    f->leaving = 1;
    f->anim.ended = 0;
    MgAnim_PlaySequence(&f->anim, kSpinTopLeaveSeq, 1);
    const float u1 = Rand_GetUnitFloat();
    const float u2 = Rand_GetUnitFloat();
    // The target spreads widely in x and hardly in z: a first draw of 0.8 adds 450 to x, while z
    // moves by 5 at most.
    f->run_target = {f->body.pos.x + 1500.0 * u1 - 750.0, f->body.pos.y, f->body.pos.z + 10.0 * u2 - 5.0};
    f->facing = Rand_GetUnitFloat() < 0.5f ? 1 : 0;
}

void SpinTop_FigureSteer(const SpinTopFigure* f, float* x, float* y) {
    *x = 0.0f;
    *y = 0.0f;
    if (f->leaving == 0 || f->anim.ended == 0) {
        return;
    }
    Vec3d v;
    Vec3d_Sub(&v, &f->run_target, &f->body.pos);
    Vec3d_SetLength(&v, &v, 140.0);
    // The components trade places and SpinTop_ApplySteer negates y, so the push is at right angles
    // to v. With v = (140, 0, 0), facing set gives a force along -z and facing clear one along +z.
    if (f->facing != 0) {
        *x = float(v.z), *y = float(v.x);
    } else {
        *x = float(-v.z), *y = float(-v.x);
    }
}

void SpinTop_FiguresStep(double h) {
    const double gravity = gSpinTopTuning.gravity;
    const Vec3d a = {0.0, -gravity * gSpinTopFigureGravity[0], gravity * gSpinTopFigureGravity[1]};
    SpinTopPlane floor;
    const double* d = gSpinTopFloorPlane;
    floor.normal = {d[0], d[1], d[2]};
    floor.offset = d[3];
    floor.restitution[0] = d[4], floor.restitution[1] = d[5];
    floor.friction[0] = d[6], floor.friction[1] = d[7];
    for (SpinTopFigure& f : gSpinTopFigures) {
        SpinTop_RefreshBody(&f.body);
    }
    for (SpinTopFigure& f : gSpinTopFigures) {
        float x, y;
        SpinTop_FigureSteer(&f, &x, &y);
        SpinTop_ApplySteer(&f.body, x, y, h);
    }
    for (SpinTopFigure& f : gSpinTopFigures) {
        SpinTop_PlaneContacts(&f.body, h, &floor, 1, nullptr);
    }
    Vec3d contact;
    // Both (i, j) and (j, i) are visited, so a touching pair is normally pushed twice per step:
    // with radii of 14 the first visit leaves the centres 28 apart, still within the reach of 29.
    for (int32_t i = 0; i < 4; i++) {
        for (int32_t j = 0; j < 4; j++) {
            if (i != j) {
                SpinTop_CollideTops(&gSpinTopFigures[i].body, &gSpinTopFigures[j].body, h, 5.0, &contact);
            }
        }
    }
    for (SpinTopFigure& f : gSpinTopFigures) {
        SpinTop_Integrate(&f.body, &a, h);
    }
}

void SpinTop_FiguresSound(SpinTopGame* g) {
    // The scene's camera node, once its callback has run; before that the matrices stay as they
    // are and every placement is centred.
    if (gSpinTopCameraNode != nullptr) {
        MgCam_BuildMatrices(&g->camera, gSpinTopCameraNode);
    }
    for (int32_t i = 0; i < 4; i++) {
        const SpinTopFigure& f = gSpinTopFigures[i];
        if (f.leaving == 0) {
            continue;
        }
        // Figure i borrows player i's placement, so the buffer outlives this call.
        int8_t* placement = g->players[i].placement;
        if (gSpinTopCameraNode != nullptr) {
            const Vec3f at = {float(f.body.pos.x), float(f.body.pos.y), float(f.body.pos.z)};
            MgCam_GetSoundPan(&g->camera, &at, placement);
        } else {
            placement[0] = 0;
            placement[1] = 0;
        }
        Sound_PlayPitchedAt(kSoundRequestSpinTopDashHum, i, placement, 1.25f);
    }
}
