/*
 * Draws one frame of a screen transition by appending commands at the shared gGfxWritePos, then
 * moves the transition on by one step. Transition_Draw is the entry: it settles a frame count of
 * 0, returns if the state is 0, sets the matrices, and sends states up to 3 to the fade and higher
 * ones to the wipe. Both build their vertices from frames_done before the step, so the last frame
 * stops one step short of the end, and the state set then gives the full cover or nothing from the
 * next call.
 */
#include "models/transition.h"

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/identity.h"
#include "graphics/vectors.h"
#include "host/dl/dl.h"

namespace {

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint64_t Host(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

// Positions are cut to 16 bits without clamping, so callers must keep them within -32768 to 32767.
void SetVertex(GameVertex* v, int32_t x, int32_t y, int32_t s, int32_t t, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a) {
    *v = GameVertex{int16_t(x), int16_t(y), -1, 0, int16_t(s), int16_t(t), r, g, b, a};
}

// Frames done + 1; at the end a fade in or a wipe that ends uncovered turns off, others cover.
void StepFade(CameraTransition* t) {
    // A standing cover (state 1) does not count, so it can stay for any number of frames.
    if (t->state != 1) {
        t->frames_done++;
    }
    if (t->frames_done == t->frames) {
        if (t->state == 2) {
            t->state = 0;
        } else if (t->state == 3) {
            t->state = 1;
        }
    }
}

// A transition without frames would divide by its count: it ends as one of a single frame.
void EndWithoutFrames(CameraTransition* t) {
    // States 0 and 1 never divide by the count and stay as they are. The split must match the ends
    // in StepFade and Transition_DrawIris: state 5 without frames becomes 1, state 4 becomes 0.
    if (t->frames == 0 && t->state != 0 && t->state != 1) {
        t->state = (t->state == 2 || t->state == 4) ? 0 : 1;
    }
}

}  // namespace

GameVertex* Transition_BuildQuad(const CameraTransition* t, const OrthoParams* ortho) {
    int32_t alpha = 255;
    if (t->state == 3) {
        alpha = t->frames_done * 255 / t->frames;
    } else if (t->state == 2) {
        // For 0 to 255 the XOR equals 255 minus the value: frame 5 of 10 gives 127 in state 3 and
        // 128 here.
        alpha = (t->frames_done * 255 / t->frames) ^ 0xFF;
    }
    auto* v = static_cast<GameVertex*>(Gfx_AllocListTail(4 * sizeof(GameVertex)));
    if (v == nullptr) {
        return nullptr;
    }
    const int32_t left = int32_t(ortho->left), right = int32_t(ortho->right);
    const int32_t top = int32_t(ortho->top), bottom = int32_t(ortho->bottom);
    const uint8_t a = uint8_t(alpha);
    SetVertex(&v[0], left, top, 0, 0, t->r, t->g, t->b, a);
    SetVertex(&v[1], left, bottom, 0, 0, t->r, t->g, t->b, a);
    SetVertex(&v[2], right, bottom, 0, 0, t->r, t->g, t->b, a);
    SetVertex(&v[3], right, top, 0, 0, t->r, t->g, t->b, a);
    return v;
}

int32_t Transition_DrawFade(CameraTransition* t, const OrthoParams* ortho) {
    const int32_t before = t->state;
    if (GameVertex* v = Transition_BuildQuad(t, ortho)) {
        Emit(0xFCFFFFFFu, 0xFFFE793Cu);
        Emit(0xE200001Cu, 0x5041C8u);
        Emit(0x01004008u, Host(dl_resolve_vertices(Host(v), 4)));
        Emit(0x06000204u, 0x406u);
    }
    // Steps even when no quad was built, so a full buffer cannot hold a fade up.
    StepFade(t);
    return before;
}

void Transition_RotatedVertex(GameVertex* vertex, const CameraTransition* t, int32_t x, int32_t y, int32_t dx,
                              int32_t dy, int32_t s, int32_t tc) {
    const float sn = Math_Sin(t->angle);
    const float cs = Math_Cos(t->angle);
    // The offset is turned about (x, y) and truncated toward zero before the whole-number centre
    // is added. Texture coordinates are in 1/32 texel, so 63 becomes 2016.
    SetVertex(vertex, x + int32_t(float(dx) * cs - float(dy) * sn), y + int32_t(float(dx) * sn + float(dy) * cs),
              s * 32, tc * 32, t->r, t->g, t->b, 255);
}

GameVertex* Transition_BuildIris(CameraTransition* t) {
    auto* v = static_cast<GameVertex*>(Gfx_AllocListTail(8 * sizeof(GameVertex)));
    if (v != nullptr) {
        const int32_t done = t->frames_done, n = t->frames;
        // Multiplying before dividing keeps the precision: from 0 to 100 over 8 frames, frame 3
        // gives 300 / 8 = 37. The count must not be 0 here, which Transition_Draw sees to.
        const int32_t cx = t->start_x + (t->end_x - t->start_x) * done / n;
        const int32_t cy = t->start_y + (t->end_y - t->start_y) * done / n;
        const int32_t h = t->start_size + (t->end_size - t->start_size) * done / n;
        Transition_RotatedVertex(&v[0], t, cx, cy, -h, -h, 0, 63);
        Transition_RotatedVertex(&v[1], t, cx, cy, h, -h, 63, 63);
        Transition_RotatedVertex(&v[2], t, cx, cy, h, h, 63, 0);
        Transition_RotatedVertex(&v[3], t, cx, cy, -h, h, 0, 0);
        // The outer corners turn by the same angle as the inner square, so the covered ring
        // between them keeps its shape while the hole rotates.
        Transition_RotatedVertex(&v[4], t, cx, cy, -2000, -2000, 0, 0);
        Transition_RotatedVertex(&v[5], t, cx, cy, 2000, -2000, 0, 0);
        Transition_RotatedVertex(&v[6], t, cx, cy, 2000, 2000, 0, 0);
        Transition_RotatedVertex(&v[7], t, cx, cy, -2000, 2000, 0, 0);
    }
    // The angle advances here, apart from frames_done, and wraps at 16 bits: 0xF000 + 0x2000
    // becomes 0x1000.
    t->angle = uint16_t(t->angle + t->angle_step);
    return v;
}

void Transition_DrawIris(CameraTransition* t) {
    if (GameVertex* v = Transition_BuildIris(t)) {
        const bool narrow = t->size_selector != 0;
        Emit(0xFCFFFFFFu, 0xFFFE793Cu);
        Emit(0xE200001Cu, 0x552048u);
        Emit(0x01008010u, Host(dl_resolve_vertices(Host(v), 8)));
        Emit(0x06000802u, 0x2080Au);
        Emit(0x06020A04u, 0x40A0Cu);
        Emit(0x06040C0Eu, 0x40E06u);
        Emit(0x06060800u, 0x60E08u);
        Emit(0xE7000000u, 0);
        Emit(0xFC127E24u, 0xFFFFF3F9u);
        Emit(0xE200001Cu, 0x5041C8u);
        Emit(0xE3001201u, 0x2000u);
        Emit(0xFD700000u, Host(t->texture));
        Emit(0xF5700000u, narrow ? 0x07058150u : 0x07098260u);
        Emit(0xE6000000u, 0);
        Emit(0xF3000000u, narrow ? 0x073FF200u : 0x077FF100u);
        Emit(0xE7000000u, 0);
        if (narrow) {
            Emit(0xF5680800u, 0x58150u);
        } else {
            Emit(0xF5681000u, 0x98260u);
        }
        Emit(0xF2000000u, narrow ? 0x7C0FCu : 0xFC0FCu);
        Emit(0xD7000002u, 0xFFFFFFFFu);
        // Loads the first four of the eight vertices again, now for the textured square that fills
        // the ring's hole.
        Emit(0x01004008u, Host(dl_resolve_vertices(Host(v), 4)));
        Emit(0x06000204u, 0x406u);
        Emit(0xD7000000u, 0xFFFFFFFFu);
        Emit(0xE3001201u, 0x2000u);
    }
    t->frames_done++;
    if (t->frames_done == t->frames) {
        t->state = t->state == 4 ? 0 : 1;
    }
}

void Transition_Draw(CameraTransition* t, const OrthoParams* ortho) {
    // Must come before the state test, since it can turn the state to 0, and before the drawing,
    // which divides by the count.
    EndWithoutFrames(t);
    if (t->state == 0) {
        return;
    }
    Emit(0xE7000000u, 0);
    Emit(0xE3000A01u, 0);
    Emit(0xD9FDFFFEu, 0);
    Emit(0xDB0E0000u, 0xFFFF);
    const void* ortho_matrix = gSceneCurrentCamera != nullptr ? gSceneCurrentCamera->ortho_matrix : nullptr;
    Emit(0xDA380007u, Host(dl_resolve_matrix(Host(ortho_matrix))));
    Emit(0xDA380003u, Host(dl_resolve_matrix(Host(Gfx_IdentityMatrix()))));
    if (t->state <= 3) {
        Transition_DrawFade(t, ortho);
    } else {
        Transition_DrawIris(t);
    }
    Emit(0xE7000000u, 0);
    Emit(0xE3000A01u, 0x100000);
}
