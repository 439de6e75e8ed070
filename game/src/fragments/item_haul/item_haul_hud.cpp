// The item haul's camera and 2D layer: the camera over the field, the HUD (plates, labels, markers,
// badges, delivered counts, combo bursts and labels, the clock) and the result table with the
// winner rows' colour cycle.
//
// Plates come in the player's colour; the delivered count has one, two or three digits. The
// stack-frame and footstep rules of the creatures' animation are here too.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/item_haul/item_haul.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "models/scene_graph.h"
#include "host/dl/dl.h"
#include "host/runtime/console_trig.h"

using namespace MgCommands;

namespace {

// This list is called afresh for each image in Draw, because other set-up such as the marker list
// may have come between.
constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D texture rectangles' set-up
constexpr uint32_t kMarkerSetupList = 0x80094F50;  // the commands before the marker sprites
// Colour (prim - env) x texel + env, alpha prim x texel.
constexpr uint32_t kLerpCombine0 = 0xFC30B3FFu;
constexpr uint64_t kLerpCombine1 = 0x5FFEFE38u;
// Colour and alpha texel x prim, in both cycles.
constexpr uint32_t kTintCombine0 = 0xFC119623u;
constexpr uint64_t kTintCombine1 = 0xFF2FFFFFu;

// Indexed by player and passed as env with a white prim, so dark texels take this colour and
// bright ones go to white.
constexpr uint32_t kPlateColours[4] = {0x000858FF, 0x0D3817FF, 0x580808FF, 0x683800FF};
// Indexed by combo step 0 to 3, as are the two label tables below, not by player.
constexpr uint32_t kBurstColours[4] = {0x508CC8FF, 0x64AA00FF, 0xDC50A0FF, 0xF0AA00FF};
constexpr uint32_t kLabelPrim[4] = {0xDCE6FFFF, 0xE6FFC8FF, 0xFFDCF0FF, 0xFFFFC8FF};
constexpr uint32_t kLabelEnv[4] = {0x283278FF, 0x3C7800FF, 0xC81E50FF, 0xC85A00FF};
constexpr uint32_t kWinnerColours[6] = {0xB43C3CFF, 0xB48C28FF, 0x28A028FF, 0x289696FF, 0x5050C8FF, 0x963C96FF};

int32_t Nearest(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}

// A sprite image at (x, y), scaled kx by ky, in the given colours (env 0: texel x prim).
void Draw(int32_t file, int32_t frame, int32_t x, int32_t y, float kx, float ky, uint32_t prim, uint32_t env) {
    SpriteImage* image = Sprite_Get(file, frame);
    if (image == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    Emit(0xE7000000u, 0);
    // An env of 0 selects the tint mode, so it can't be asked for as a colour.
    if (env != 0) {
        Emit(kLerpCombine0, kLerpCombine1);
        Emit(0xFB000000u, env);
    } else {
        Emit(kTintCombine0, kTintCombine1);
    }
    Emit(0xFA000000u, prim);
    // The size grows with the scale while the texel step shrinks with it, 1024 being one texel per
    // pixel: a scale of 0.5 gives 2048, two texels per pixel.
    const int32_t w = Nearest(float(image->width) * kx), h = Nearest(float(image->height) * ky);
    // A scale of 0 makes w or h 0, so this test also keeps 1024 / kx from dividing by zero.
    if (w > 0 && h > 0 && Sprite_LoadTexture(image) != 0) {
        Gfx_TexRect(x, y, w, h, 0, 0, Nearest(1024.0f / kx), Nearest(1024.0f / ky), 0);
    }
}

// Computer players take frames 2 to 5 and the others 6 to 9; in the demo each player takes 6 to 9.
int32_t LabelFrame(int32_t i) {
    return ItemHaul_IsComputer(i) && gItemHaulContext->kind != kMgKindDemo ? 2 + i : 6 + i;
}

// A counter outside the table holds its first or last entry instead of reading past the ends.
float TableScale(const float* table, int32_t count, int32_t index) {
    return table[std::clamp(index, 0, count - 1)];
}

// Digits stand 7 pixels apart: 305 puts 3 at x + 22, 0 at x + 29 and 5 at x + 36. A single digit
// is centred between the last two places and drawn wider. Counts above 999 show as 999.
void DrawCount(int32_t x, int32_t y, int32_t count) {
    const int32_t n = std::clamp(count, 0, 999);
    if (n < 10) {
        Draw(380, n, x + 32, y + 10, 1.2f, 1.0f, 0xFFFFFFFF, 0);
    } else {
        if (n >= 100) {
            Draw(380, n / 100, x + 22, y + 10, 1, 1, 0xFFFFFFFF, 0);
        }
        Draw(380, n / 10 % 10, x + 29, y + 10, 1, 1, 0xFFFFFFFF, 0);
        Draw(380, n % 10, x + 36, y + 10, 1, 1, 0xFFFFFFFF, 0);
    }
}

}  // namespace

int32_t ItemHaul_UpdateCamera(int32_t event, CameraNode* camera) {
    const Vec3f eye = ItemHaul_CameraEye();
    Camera_SetPerspective(camera, gItemHaulCameraFov[0], 100, 12800);
    Camera_LookAt(camera, eye.x, eye.y, eye.z, 0, gItemHaulCameraTargetY[0], gItemHaulCameraTargetZ[0], 0);
    return 1;
}

// The eye lies in the plane x = 0, at distance d from a point 400 above the target. With an
// elevation of 0 it is straight in front at that height; a larger angle raises it and brings it
// nearer in z.
Vec3f ItemHaul_CameraEye() {
    const float d = gItemHaulCameraDistance[0], theta = gItemHaulCameraElevation[0];
    return {0, gItemHaulCameraTargetY[0] + 400.0f + d * console_trig::sinf(theta),
            gItemHaulCameraTargetZ[0] + d * console_trig::cosf(theta)};
}

// Rounds up, so a started second still counts: at 60 fps, 61 frames left show 2, 60 show 1, and 0
// is reached only when no frame is left.
int32_t ItemHaul_ClockSeconds() {
    const int32_t fps = std::max(gItemHaul.fps, 1);
    return std::max((gHaulState.framesLeft + fps - 1) / fps, 0);
}

// The counter runs down from 30. Values 30 and 29 read entries 9 and 10; from 28 on, entries 0 to
// 8 repeat every nine steps, so 28 and 19 both read entry 0.
float ItemHaul_BurstScale(int32_t t) {
    return TableScale(gItemHaulBurstScales, 11, t < 29 ? (28 - t) % 9 : 39 - t);
}

// Counters 30 to 25 step through entries 0 to 5, then entry 6 holds until the label goes.
float ItemHaul_LabelScale(int32_t t) {
    return TableScale(gItemHaulLabelScales, 7, t < 25 ? 6 : 30 - t);
}

// Besides drawing, this counts the combo displays down, so it has to run once a frame: a second
// call would halve the time they stay up.
void ItemHaul_DrawHud() {
    const HaulState& s = gHaulState;
    for (int32_t i = 0; i < 4; i++) {
        const int32_t x = gItemHaulHudAnchors[2 * i], y = gItemHaulHudAnchors[2 * i + 1];
        Draw(376, 0, x + 26, y - 3, 1, 1, 0xFFFFFFFF, kPlateColours[i]);
        Draw(434, LabelFrame(i), x, y, 0.7f, 0.7f, 0xFFFFFFFF, 0);
        // Draw leaves its own set-up in force, so the marker's commands are issued again for each
        // player.
        CallList(kMarkerSetupList);
        MgMarker_DrawSprite(&gItemHaulMarkers, i, x, y, 0.7f, 0.7f);
        Draw(381, 0, x + 32, y, 1, 1, 0xFFFFFFFF, 0);
        DrawCount(x, y, s.delivered[i]);
    }
    for (int32_t i = 0; i < 4; i++) {
        const int32_t t = s.comboShow[i];
        const int32_t c = std::clamp(s.combo[i], 1, 4) - 1;
        if (t == 0) {
            continue;
        }
        // The offset keeps the burst roughly centred while its scale changes, with no shift at
        // 0.72. A scale of 1.0 moves it 7 pixels left and 5 up.
        const float j = ItemHaul_BurstScale(t);
        Draw(398, 0, gItemHaulBurstX[i] + int32_t((0.72f - j) * 28), gItemHaulBurstY[i] + int32_t((0.72f - j) * 21), j,
             j, kBurstColours[c], 0);
    }
    // A second loop, so that each label lies over all the bursts, a neighbour's included.
    for (int32_t i = 0; i < 4; i++) {
        const int32_t t = s.comboShow[i];
        const int32_t c = std::clamp(s.combo[i], 1, 4) - 1;
        if (t == 0) {
            continue;
        }
        const float j = ItemHaul_LabelScale(t);
        Draw(377, c, gItemHaulLabelX[i] + int32_t((0.85f - j) * 12), gItemHaulLabelY[i] + int32_t((0.85f - j) * 8), j, j,
             kLabelPrim[c], kLabelEnv[c]);
    }
    if (gItemHaul.freeze == 0) {
        // The step goes through the global because s is a const view. It comes after both loops,
        // so the value 30 is drawn once before it falls, and a freeze holds the displays where
        // they are.
        for (int32_t& t : gHaulState.comboShow) {
            if (t > 0) {
                t -= 1;
            }
        }
    }
    if (gItemHaulContext->kind != kMgKindDemo) {
        const int32_t sec = ItemHaul_ClockSeconds();
        if (sec < 10) {
            Draw(404, sec, 152, 55, 1.2f, 1.0f, 0x3C3C3CC8, 0xDCDCDCFF);
        } else {
            Draw(404, sec / 10 % 10, 145, 55, 1, 1, 0x3C3C3CC8, 0xDCDCDCFF);
            Draw(404, sec % 10, 159, 55, 1, 1, 0x3C3C3CC8, 0xDCDCDCFF);
        }
    }
}

// Six colours blend into one another over ten calls each, 60 calls for the cycle. Phase 25 is
// halfway from the third colour to the fourth.
uint32_t ItemHaul_StepFlash() {
    HaulState& s = gHaulState;
    if (s.flashPhase < 0 || s.flashPhase > 59) {
        s.flashPhase = 0;
    }
    const int32_t phase = s.flashPhase;
    // The two end colours are kept in the state and change only on each tenth phase; a reset to
    // phase 0 loads them again.
    if (phase % 10 == 0) {
        const int32_t k = phase / 10;
        s.flashFrom = kWinnerColours[k];
        s.flashTo = kWinnerColours[(k + 1) % 6];
    }
    const float f = float(phase % 10) / 10.0f;
    uint32_t rgba = 0xFF;
    for (int32_t shift : {24, 16, 8}) {
        const float a = float((s.flashFrom >> shift) & 0xFF), b = float((s.flashTo >> shift) & 0xFF);
        rgba |= uint32_t(int32_t(a * (1 - f) + b * f)) << shift;
    }
    s.flashPhase = phase >= 59 ? 0 : phase + 1;
    return rgba;
}

void ItemHaul_DrawResults() {
    const HaulState& s = gHaulState;
    // Stepped once, ahead of the rows, so tied winners share one colour and the cycle keeps its
    // pace however many rows are lit.
    const uint32_t flash = ItemHaul_StepFlash();
    for (int32_t i = 0; i < 4; i++) {
        const int32_t y = 114 + 23 * i;
        Draw(434, LabelFrame(i), 98, y, 0.8f, 0.8f, 0xFFFFFFFF, 0);
        const bool lit = s.tallyDone != 0 && s.winner[i] != 0;
        const uint32_t prim = lit ? flash : kMgHudPlayerPrim[i];
        const uint32_t env = lit ? 0xFFFFFFFF : kMgHudPlayerEnv[i];
        int32_t v = std::clamp(s.shownScore[i], 0, 99999);
        int32_t x = 182;
        // Digits go from right to left, 13 pixels apart: 305 puts 5 at 182, 0 at 169 and 3 at 156.
        // The test at the end lets a score of 0 still draw its digit.
        do {
            Draw(429, v % 10, x, y + 2, 0.57f, 0.57f, prim, env);
            v /= 10;
            x -= 13;
        } while (v > 0);
        Draw(430, 1, 198, y + 6, 0.8f, 0.8f, prim, env);
    }
}

// Each load from 1 to 5 has its own block of 11 frames. Load 3 gives m = 34: for actions 0 to 5
// and 8 a next frame above 34 yields 33, and for action 9 one below 23 does. The result -1 means
// the rule does not apply.
int32_t ItemHaul_StackFrameRule(int32_t action, int32_t load, int32_t next) {
    const int32_t k = load >= 1 && load <= 5 ? load : 0;
    const int32_t m = k != 0 ? 11 * k + 1 : 1;
    if (action == 0 || (action >= 1 && action <= 5) || action == 8) {
        return next > m ? m - 1 : -1;
    }
    if (action == 9) {
        return next < m - 11 ? m - 1 : -1;
    }
    return -1;
}

bool ItemHaul_FootstepDue(int32_t action, int32_t load, int32_t next) {
    static constexpr int32_t kSteps[5][2] = {{3, 7}, {5, 10}, {5, 14}, {10, 23}, {15, 35}};
    if (action < 1 || action > 5 || load > 3) {
        return false;
    }
    // The frames are compared for equality, so action 3 is due at 5 and 14 and not on the frames
    // between.
    return next == kSteps[action - 1][0] || next == kSteps[action - 1][1];
}
