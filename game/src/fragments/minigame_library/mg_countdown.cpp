// The start countdown: five counts of frames_per_count frames; the digits 3, 2, 1 and the closing
// picture pop up and wobble, and the last squashes away as play starts.
#include <cmath>

#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/overlay_variables.h"
#include "models/objects.h"
#include "models/render_layers.h"

using namespace MgCommands;

MgCountdown gMgCountdown;
OVERLAY_VARIABLE("fragment64", gMgCountdown);
GraphNode gMgCountdownRoot;
OVERLAY_VARIABLE("fragment64", gMgCountdownRoot);

namespace {

constexpr int32_t kDigitSpriteFile = 360;
constexpr uint32_t kSegment15 = 0xDB06003Cu;

// The game's sine and cosine of an angle in degrees times a factor, rounded to a 16-bit angle.
float SinDeg(float factor, float degrees) {
    // The cast to 16 bits wraps the angle, so inputs of more than one turn are fine.
    return Math_Sin(uint16_t(int32_t(std::lround(factor * degrees))));
}
float CosDeg(float factor, float degrees) {
    return Math_Cos(uint16_t(int32_t(std::lround(factor * degrees))));
}

}  // namespace

void MgCountdown_Init() {
    MgCountdown& c = gMgCountdown;
    c.frames_per_count = 20;
    c.frames_left = 100;
    // Neither bit is set, so updates count nothing until MgCountdown_StartAt sets bit 1.
    c.flags = 0;
    c.event = 0;
    c.count = 5;
    c.fraction = 0;
    // The digit's geo layout has no known place in the library's data: the digit is a model object
    // without a graph (stepped, not drawn by the scene), and MgCountdown_DrawDigit draws it.
    c.model = nullptr;
    Sprite_LoadFile(kDigitSpriteFile);
    c.digit_lists[0] = MgSprite_MakeDisplayList(Sprite_Get(kDigitSpriteFile, 0), kMgSpriteSegmentAddress);
    c.digit_lists[1] = MgSprite_MakeDisplayList(Sprite_Get(kDigitSpriteFile, 3), kMgSpriteSegmentAddress);
    GraphNode_InitGroup(nullptr, &gMgCountdownRoot);
    MgActorPool_InitWithRoot(&gMgCountdownRoot, &c.pool, &c.slot, 1);
}

// The total length is worked out at the start, so set the pace before it: 30 gives 150 frames.
void MgCountdown_SetPace(int32_t frames) {
    gMgCountdown.frames_per_count = frames;
}

void MgCountdown_StartAt(float x, float y) {
    MgCountdown& c = gMgCountdown;
    c.frames_left = 5 * c.frames_per_count;
    c.flags = 2;
    c.event = 0;
    c.count = 5;
    c.fraction = 0;
    MgCountdown_SpawnDigit(x, y);
}

void MgCountdown_Start() {
    MgCountdown_StartAt(0, 0);
}

int32_t MgCountdown_Update() {
    MgCountdown& c = gMgCountdown;
    c.event = 0;
    // Once finished, each update reports 3 until the next start.
    if ((c.flags & 1) != 0) {
        // A pace of 0 or less holds the countdown still and keeps the divisions below from
        // dividing by zero.
        c.event = 3;
    } else if ((c.flags & 2) != 0 && c.frames_per_count > 0) {
        c.frames_left -= 1;
        c.count = c.frames_left / c.frames_per_count;
        const int32_t rest = c.frames_left % c.frames_per_count;
        c.fraction = float(rest) / float(c.frames_per_count);
        // Events fall on the last frame of a count. At 20 frames per count, frames_left of 80, 60
        // and 40 give event 1, 20 gives event 2 just before the closing picture, and 0 gives event
        // 3.
        if (rest == 0) {
            if (c.count == 1) {
                c.event = 2;
            } else if (c.count == 0) {
                c.event = 3;
                // Sets bit 0, which is known to be clear in this branch.
                c.flags += 1;
                if (c.slot.flags != 0) {
                    c.slot.flags |= kMgDigitLeaving;
                }
            } else {
                c.event = 1;
            }
        }
    }
    // Runs after the fraction is set, so the digit uses this frame's value, and also after the
    // end, so a leaving digit can finish shrinking.
    MgActor_UpdateAll(&c.pool);
    return c.event;
}

int32_t MgCountdown_GetEvent() {
    return gMgCountdown.event;
}

void MgCountdown_SpawnDigit(float x, float y) {
    MgCountdown& c = gMgCountdown;
    if (c.pool.slots == nullptr) {
        return;  // the countdown was never set up
    }
    // The pool has a single slot, so a digit still showing would make the spawn fail.
    MgActor_DespawnAll(&c.pool);
    MgActor* a = MgActor_Spawn(&c.pool, &MgCountdown_DigitCallback);
    if (a == nullptr) {
        return;
    }
    GraphNode_SetCallback(&a->model.node, 0, 0);
    Obj3D_Detach(&a->model);
    if (c.model != nullptr) {
        Obj3D_Init(&a->model, 0, -1, c.model);
    }
    a->model.position = {x, y, 0};
    // Starts with no width or height; the callback sets both from the first update.
    a->model.scale = {0, 0, 1};
}

void MgCountdown_DigitCallback() {
    MgActor* a = gMgCurrentActor;
    const float* k = gMgCountdownAnim;  // leave factor, leave step, end size, a3, a4, a5, wobble
    Vec3f& scale = a->model.scale;
    if ((a->flags & kMgDigitLeaving) == 0) {
        // t climbs to 1 within each count. At 20 frames per count it starts at 0.05, where the
        // base angle is 28 degrees, and the cap of 90 is reached on the fourth frame.
        const float t = 1.0f - gMgCountdown.fraction;
        const float base = SinDeg(k[3], std::min(90.0f, 560.0f * t));
        // The wobble fades as t grows. Its angle covers 1080 degrees per count, with sine on x and
        // cosine on y so that the two stretch at different moments.
        const float wobble = k[6] * base * (1.0f - SinDeg(k[4], 90.0f * t));
        scale.x = 2.0f * (base + wobble * SinDeg(k[5], 1080.0f * t));
        scale.y = 2.0f * (base + wobble * CosDeg(k[5], 1080.0f * t));
        return;
    }
    scale.x *= 1.0f + k[0];
    scale.y += k[1];
    // Only x decides when the digit goes, so the leave factor has to shrink it.
    if (scale.x < k[2]) {
        MgActor_Despawn(gMgCurrentPool, a);
    }
}

void MgCountdown_DrawDigit(int32_t event) {
    const MgCountdown& c = gMgCountdown;
    // The event is the caller's, not the countdown's own, which stops at 3. The count check keeps
    // the image index within 0 to 3, so nothing is drawn during count 4.
    if (event != 5 || c.count > 3 || c.count < 0) {
        return;
    }
    SpriteImage* image = Sprite_Get(kDigitSpriteFile, gMgCountdownImages[c.count]);
    PipeSync();
    Prim(0xFF96F0FFu);
    Env(0x1E0019FFu);
    Combine(0xFC30FFFFu, 0x5FFEF238u);
    Emit(kSegment15, reinterpret_cast<uint64_t>(image != nullptr ? Sprite_GetPixels(image) : nullptr));
    // The texels come through segment 15, so one list serves the digits 3, 2 and 1, and the second
    // serves the closing picture.
    if (const Gfx* list = c.digit_lists[c.count == 0 ? 1 : 0]) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
    Render_ApplyMaterial();
}

void MgCountdown_DrawText() {
    const MgCountdown& c = gMgCountdown;
    if ((c.flags & 1) != 0 || c.count > 3) {
        return;
    }
    Text_Begin();
    Text_SetFont(0x100, 0);
    // The opacity follows the fraction, so the text fades out within each count: 0.5 gives 127,
    // and the last frame gives 0.
    Text_SetColor(255, 255, 0, int32_t(c.fraction * 255.0f));
    if (c.count == 0) {
        // The precision stops the read after 15 bytes, even without a terminator there.
        Text_DrawFormat(128, 110, "%.15s", reinterpret_cast<const char*>(gMgCountdownClosingText));
    } else {
        Text_DrawFormat(144, 110, "%d", c.count);
    }
    Text_End();
}
