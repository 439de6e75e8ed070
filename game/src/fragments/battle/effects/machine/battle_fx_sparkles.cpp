// The two sparkle sets: camera-facing sprites that swell and shrink over their frames as they sink.
#include <cmath>
#include <numbers>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vector_ops.h"
#include "models/scene_draw.h"
#include "host/dl/dl.h"

// Animates small sprites in two independently claimed sets. A caller claims a set, adds sparkles
// under the number it got, then steps and draws that set until both sets are released together.
// Adding, stepping and drawing go through Active, so a failed claim's number can be passed on and
// does nothing.
FxSparkleSet gFxSparkleSets[2];
BATTLE_OVERLAY_VARIABLE(gFxSparkleSets);

namespace {

// Set n when it is one of the two and claimed; any other number (a failed claim's -1) is none.
FxSparkleSet* Active(int32_t n) {
    if (n != 0 && n != 1) return nullptr;
    return gFxSparkleSets[n].active != 0 ? &gFxSparkleSets[n] : nullptr;
}

uint64_t Host(const void* p) { return reinterpret_cast<uint64_t>(p); }

}  // namespace

void BattleFx_ReleaseSparkleSets() {
    gFxSparkleSets[0].active = 0;
    gFxSparkleSets[1].active = 0;
}

int16_t BattleFx_ClaimSparkleSet() {
    const int16_t n = gFxSparkleSets[0].active == 0 ? 0 : gFxSparkleSets[1].active == 0 ? 1 : -1;
    if (n < 0) return -1;
    FxSparkleSet& set = gFxSparkleSets[n];
    // Release clears just the set's own flag, so sparkles left from the previous claim are wiped
    // here.
    for (FxSparkle& s : set.sparkles) {
        s.active = 0;
        s.frame = 0;
        s.scale = 1.0f;
        s.x = s.y = s.z = 0.0f;
    }
    set.active = 1;
    return n;
}

void BattleFx_AddSparkle(int32_t n, float x, float y, float z, int32_t lastFrame, float scale) {
    FxSparkleSet* set = Active(n);
    if (set == nullptr) return;
    // Takes the first idle entry; when the set is full the new sparkle is dropped without notice.
    for (FxSparkle& s : set->sparkles) {
        if (s.active != 0) continue;
        s = FxSparkle{1, s.unused, 0, int16_t(lastFrame), scale, x, y, z};
        return;
    }
}

void BattleFx_StepSparkles(int32_t n) {
    FxSparkleSet* set = Active(n);
    if (set == nullptr) return;
    for (FxSparkle& s : set->sparkles) {
        if (s.active == 0) continue;
        s.frame++;
        // The last frame itself is still shown: with lastFrame 10, the tenth step leaves the
        // sparkle active and the eleventh ends it.
        if (s.lastFrame < s.frame) s.active = 0;
        s.y -= 0.75f;
    }
}

Gfx* BattleFx_DrawSparkles(int32_t n, Gfx* list) {
    FxSparkleSet* set = Active(n);
    CameraNode* camera = gSceneCurrentCamera;
    if (camera == nullptr) camera = gFxViewCamera;
    if (set == nullptr || camera == nullptr) return list;
    float view[4][4];
    float source[4][4];
    for (int32_t r = 0; r < 4; r++) {
        for (int32_t c = 0; c < 4; c++) source[r][c] = camera->view[r][c];
    }
    Mtx_RemoveScale(view, source);
    Mtx fixed;
    guMtxF2L(view, &fixed);
    for (const FxSparkle& s : set->sparkles) {
        if (s.active != 0) list = BattleFx_DrawSparkle(list, &s, &fixed);
    }
    return list;
}

Gfx* BattleFx_DrawSparkle(Gfx* list, const FxSparkle* sparkle, const Mtx* camera) {
    // The matrix must outlive this call because the list refers to it, so it comes from the list's
    // own memory; without room the sparkle is skipped.
    auto* matrix = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    if (matrix == nullptr) return list;
    // Half a sine wave over ten frames: size 0 at frame 0, the full scale at frame 5 and 0 again
    // at frame 10.
    const float a = sparkle->scale * std::sin(float(sparkle->frame) * std::numbers::pi_v<float> / 10.0f);
    Mtx scale, translate, product;
    guScale(&scale, a, a, a);
    guTranslate(&translate, sparkle->x, sparkle->y, sparkle->z);
    guMtxCatL(&scale, &translate, &product);
    // The left matrix acts first, so the sprite is turned to the camera about its own centre, then
    // scaled and moved into place.
    guMtxCatL(const_cast<Mtx*>(camera), &product, matrix);
    Gfx* out = list;
    auto put = [&out](uint32_t w0, uint64_t w1) { Gfx_Append(&out, w0, w1); };
    put(0xDA380002u, Host(dl_resolve_matrix(Host(matrix))));
    put(0xFA000000u, 0xFFFFFFC8u);
    if (Gfx* dl = dl_resolve_display_list(BattleFxSparkleList[0]); BattleFxSparkleList[0] != 0 && battle_fx::Valid(dl)) {
        put(0xDE000000u, Host(dl));
    }
    put(0xD8380002u, 0x40);
    return out;
}

void BattleFx_SparkleNothing() {}
void BattleFx_SparkleNothing2() {}
int32_t BattleFx_SparkleIdentity(int32_t value) { return value; }
