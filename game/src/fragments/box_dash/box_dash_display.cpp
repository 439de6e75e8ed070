// The box dash's camera and displays: the stage camera, the corner plates and markers, the final
// count with its winners' colour cycle, the won-prize icon rows with their coin numbers and the
// reaction-time labels. (The effect actors and the labels' places: box_dash_effects.cpp.)
//
// The stage camera's callback sets the perspective and look-at from the camera words and keeps the
// matrices the labels are projected with; the two camera-facing node callbacks are here too. The
// final count's winners cycle through six colours. The camera-facing callbacks, the upper icon
// rows' callback and the materials have no console address for the window's layouts to name: the
// game hangs the camera callback on the stage's camera node, the others are attached to nothing,
// and the upper rows (players 0 and 1) are drawn with the displays.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_face_camera.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "libultra/gu.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "host/dl/dl.h"
#include "graphics/vectors.h"

using namespace MgCommands;

MgMarkerSet gBoxDashMarkers;

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D set-up
constexpr uint32_t kSpriteCloseList = 0x80094F50;  // and what closes a 2D block
constexpr uint64_t kSegment15 = 0x0F000000;
constexpr uint32_t kTallyColours[6] = {0xB43C3CFF, 0xB48C28FF, 0x28A028FF, 0x289696FF, 0x5050C8FF, 0x963C96FF};
constexpr int32_t kCorners[4][2] = {{22, 16}, {270, 16}, {22, 203}, {270, 203}};
BoxDashGame& G() {
    return gBoxDashGame;
}

int32_t Nearest(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}

// A sprite 1:1 (scale 1) or scaled: the texture step 1024 / s, the size x s rounded half away from 0.
void Blit(SpriteImage* image, int32_t x, int32_t y, float scale = 1.0f) {
    if (image == nullptr || !(scale > 0.0f) || Sprite_LoadTexture(image) == 0) {
        return;
    }
    const int32_t w = Nearest(float(image->width) * scale), h = Nearest(float(image->height) * scale);
    const int32_t step = Nearest(1024.0f / scale);
    if (w > 0 && h > 0) {
        Gfx_TexRect(x, y, w, h, 0, 0, step, step, 0);
    }
}

uint32_t Rgba(const int32_t* w) {
    return uint32_t(w[0] & 0xFF) << 24 | uint32_t(w[1] & 0xFF) << 16 | uint32_t(w[2] & 0xFF) << 8 | 0xFF;
}

}  // namespace

// ---- camera ----

int32_t BoxDash_CameraCallback(int32_t, GraphNode* node) {
    const BoxDashGame& g = G();
    auto* camera = reinterpret_cast<CameraNode*>(node);
    if (camera == nullptr) {
        return 1;
    }
    const float distance = gBoxDashCameraWords[0], elevation = gBoxDashCameraWords[1];
    const float height = gBoxDashCameraWords[2], fov = gBoxDashCameraWords[3];
    Camera_SetPerspective(camera, fov, 100, 12800);
    Camera_LookAt(camera, 0, std::sin(elevation) * distance + 400 + height, std::cos(elevation) * distance, 0, height, 0, 0);
    if (g.camera_hold == 0) {
        MgCam_BuildMatrices(BoxDash_Camera(), camera);
    }
    return 1;
}

int32_t BoxDash_FaceCamera(int32_t event, GraphNode* node) {
    if (event == 2) {
        MgNode_FaceCamera(node, false);
    }
    return 0;
}

int32_t BoxDash_FaceCameraMirrored(int32_t event, GraphNode* node) {
    if (event == 2) {
        MgNode_FaceCamera(node, true);
    }
    return 0;
}

// ---- displays ----

void BoxDash_LoadSprites() {
    BoxDashSprites& s = gBoxDashSprites;
    for (int32_t r = 0; r < 5; r++) {
        s.sign[r] = Sprite_Get(392, r);
    }
    for (int32_t p = 0; p < 4; p++) {
        s.human_plate[p] = Sprite_Get(434, 6 + p);
        s.computer_plate[p] = Sprite_Get(434, 2 + p);
    }
    static constexpr int32_t kIconEntry[3] = {2, 0, 3};
    for (int32_t k = 0; k < 3; k++) {
        s.icon[k] = Sprite_Get(389, kIconEntry[k]);
    }
    for (int32_t d = 0; d < 10; d++) {
        s.icon_digit[d] = Sprite_Get(390, d);
        s.count_digit[d] = Sprite_Get(429, d);
        s.label_digit[d] = Sprite_Get(394, d);
    }
    s.points = Sprite_Get(430, 1);
    s.label = Sprite_Get(393, 0);
    // The round sign's list (its first picture at 0, 0) and the shadow's, on segment 15's pixels.
    SpriteImage* sign = s.sign[0];
    SpriteImage* shadow = Sprite_Get(307, 0);
    s.sign_list = sign != nullptr ? MgSprite_MakeDisplayListAt(sign, 0, 0, kSegment15) : nullptr;
    s.shadow_list = shadow != nullptr ? MgSprite_MakeDisplayList(shadow, kSegment15) : nullptr;
}

uint32_t BoxDash_TallyBlend(uint32_t a, uint32_t b, float h) {
    uint32_t out = 0xFF;
    for (int32_t shift = 24; shift >= 8; shift -= 8) {
        const float ca = float(a >> shift & 0xFF), cb = float(b >> shift & 0xFF);
        out |= uint32_t(int32_t(ca * (1 - h) + cb * h) & 0xFF) << shift;
    }
    return out;
}

void BoxDash_StepTallyColours() {
    BoxDashGame& g = G();
    const int32_t ch = g.tally_color_frame;
    if (ch % 10 == 0 && ch >= 0 && ch < 60) {
        const int32_t k = ch / 10;
        g.tally_color_a = kTallyColours[k];
        g.tally_color_b = kTallyColours[(k + 1) % 6];
    }
    g.tally_color_frame = ch + 1 > 59 ? 0 : ch + 1;
}

uint32_t BoxDash_CountColour(int32_t i, uint32_t* env) {
    const BoxDashGame& g = G();
    if (g.tally_done != 0 && g.winner[i] != 0) {
        // The frame counter has already moved on: the blend is that of the frame drawn.
        const int32_t ch = (g.tally_color_frame + 59) % 60;
        *env = 0xFFFFFFFFu;
        return BoxDash_TallyBlend(g.tally_color_a, g.tally_color_b, float(ch % 10) / 10.0f);
    }
    *env = Rgba(&gBoxDashCountColours[6 * i + 3]);
    return Rgba(&gBoxDashCountColours[6 * i]);
}

namespace {

void DrawCount(int32_t i) {
    const BoxDashGame& g = G();
    uint32_t env = 0;
    const uint32_t prim = BoxDash_CountColour(i, &env);
    CallList(kSpriteSetupList);
    Emit(0xFA000000u, prim);
    Emit(0xFB000000u, env);
    Emit(0xFC30B261u, 0x5566FF7Fu);
    const int32_t x = gBoxDashCountPlaces[2 * i], y = gBoxDashCountPlaces[2 * i + 1];
    int32_t n = std::max(g.shown_score[i], 0);
    int32_t dx = 39;
    do {
        Blit(gBoxDashSprites.count_digit[n % 10], x + dx, y, 0.57f);
        n /= 10;
        dx -= 13;
    } while (n > 0);
    Blit(gBoxDashSprites.points, x + 55, y + 4, 0.8f);
    CallList(kSpriteCloseList);
}

void DrawIconRow(int32_t v) {
    const BoxDashGame& g = G();
    const int32_t* places = v < 2 ? &gBoxDashIconPlacesA[10 * v] : &gBoxDashIconPlacesB[10 * (v - 2)];
    const int32_t* offsets = v < 2 ? gBoxDashIconOffsetsA : gBoxDashIconOffsetsB;
    const int32_t count = std::clamp(g.icon_count[v], 0, 5);
    for (int32_t i = 0; i < count; i++) {
        const int32_t kind = std::clamp(g.icon_kind[v][i], 0, 2);
        const int32_t x = places[2 * i] + offsets[2 * kind], y = places[2 * i + 1] + offsets[2 * kind + 1];
        CallList(kSpriteSetupList);
        if (i == count - 1 && (g.icon_new[v] & 1) != 0) {
            Emit(0xFA000000u, 0xFFFFFFFFu);
            Emit(0xFC377E6Eu, 0x11FCF279u);
        }
        Blit(gBoxDashSprites.icon[kind], x, y);
        const int32_t number = g.icon_number[v][i];
        if (number != 0) {
            Emit(0xFA000000u, 0xFFB400FFu);
            Emit(0xFB000000u, 0x000000FFu);
            Emit(0xFC30FE61u, 0xFFFFF3F9u);
            if (number >= 10) {
                Blit(gBoxDashSprites.icon_digit[number / 10 % 10], x + 10, y + 13);
            }
            Blit(gBoxDashSprites.icon_digit[number % 10], x + 14, y + 13);
        }
        CallList(kSpriteCloseList);
    }
}

bool IconRowsShown() {
    return gBoxDash.context != nullptr && gBoxDash.context->kind != kMgKindDemo && gBoxDash.state > 2;
}

}  // namespace

void BoxDash_DrawHud() {
    const BoxDashGame& g = G();
    const MgContext* c = gBoxDash.context;
    for (int32_t p = 0; p < 4; p++) {
        const bool human = c != nullptr && (c->humans >> p & 1) != 0;
        CallList(kSpriteSetupList);
        Blit(human ? gBoxDashSprites.human_plate[p] : gBoxDashSprites.computer_plate[p], kCorners[p][0], kCorners[p][1], 0.8f);
        CallList(kSpriteCloseList);
        MgMarker_DrawSprite(&gBoxDashMarkers, p, kCorners[p][0], kCorners[p][1], 0.8f, 0.8f);
    }
    if (g.tally_running != 0) {
        BoxDash_StepTallyColours();
        for (int32_t i = 0; i < 4; i++) {
            DrawCount(i);
        }
    }
    if (IconRowsShown()) {
        DrawIconRow(2);
        DrawIconRow(3);
        // Players 0 and 1's rows belong to a node callback of the stage's layout, which has no
        // console address to be named by: they are drawn here, after the lower rows.
        DrawIconRow(0);
        DrawIconRow(1);
    }
}

int32_t BoxDash_DrawUpperPrizeRows(int32_t event, GraphNode*) {
    if (event == 5 && IconRowsShown()) {
        DrawIconRow(0);
        DrawIconRow(1);
    }
    return 1;
}

void BoxDash_DrawReactionLabels() {
    const BoxDashGame& g = G();
    for (int32_t p = 0; p < 4; p++) {
        if (!BoxDash_LabelShown(p)) {
            continue;
        }
        const float fx = g.label_screen[p][0], fy = g.label_screen[p][1];
        if (!std::isfinite(fx) || !std::isfinite(fy)) {
            continue;  // no camera had projected it
        }
        const int32_t x = int32_t(fx), y = int32_t(fy);
        CallList(kSpriteSetupList);
        Emit(0xFA000000u, Rgba(&gBoxDashLabelColours[6 * p]));
        Emit(0xFB000000u, Rgba(&gBoxDashLabelColours[6 * p + 3]));
        Emit(0xFC30B261u, 0x5566FF7Fu);
        Blit(gBoxDashSprites.label, x - 36, y);
        Emit(0xFB000000u, 0xFFFFFFFFu);
        Emit(0xFC61FEC3u, 0xFFFFF3F9u);
        const int32_t r = std::clamp(g.reaction[p], 0, 999);
        Blit(gBoxDashSprites.label_digit[r / 100], x - 28, y + 3);
        Blit(gBoxDashSprites.label_digit[r / 10 % 10], x - 16, y + 3);
        Blit(gBoxDashSprites.label_digit[r % 10], x - 8, y + 3);
        CallList(kSpriteCloseList);
    }
}

