// The box dash's camera, displays and effects: the stage camera, the corner plates and markers,
// the final count with its winners' colour cycle, the won-prize icon rows with their coin numbers,
// the reaction-time labels, the round sign rising from the box, and the effect actors (shadows, the
// box glow, the pickups flying to their takers, the bomb's blast and smoke).
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_face_camera.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "libultra/gu.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "port/dl/dl.h"
#include "graphics/vectors.h"

MgActorPool gBoxDashShadows, gBoxDashGlow, gBoxDashSign, gBoxDashPickups, gBoxDashBlasts, gBoxDashSmoke;
BoxDashSprites gBoxDashSprites;

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D set-up
constexpr uint32_t kSpriteCloseList = 0x80094F50;  // and what closes a 2D block
constexpr uint32_t kTallyColours[6] = {0xB43C3CFF, 0xB48C28FF, 0x28A028FF, 0x289696FF, 0x5050C8FF, 0x963C96FF};
constexpr int32_t kCorners[4][2] = {{22, 16}, {270, 16}, {22, 203}, {270, 203}};
constexpr uint32_t kSignPrim[5] = {0x96E6FF, 0xDCDCDC, 0xFFFF78, 0xE1D7FF, 0xFFB400};
constexpr uint32_t kSignEnv[5] = {0x28507CFF, 0xBE8200FF, 0xB44600FF, 0x734BA5FF, 0x000000FF};
constexpr float kPickupRise[3] = {12.0f, 13.0f, 12.5f};

MgActor g_shadow_slots[4], g_glow_slot[1], g_sign_slot[1], g_pickup_slots[39], g_blast_slots[10], g_smoke_slots[33];
GraphNode g_effects_root, g_smoke_group, g_sign_group;
// The blast's kind and the smoke's value word, by slot.
int32_t g_blast_kind[10];
int32_t g_smoke_value[33];
int32_t g_shadow_player[4];
int32_t g_glow_value;

BoxDashGame& G() {
    return gBoxDashGame;
}

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    if (const Gfx* list = dl_resolve_display_list(address)) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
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

int32_t SlotOf(const MgActorPool& pool, const MgActor* a) {
    return int32_t(a - pool.slots);
}

// A direction from a draw: (draw mod 0xFFFF) >> 4 as a step of the 4096-step sine table.
uint16_t Turn(uint32_t draw) {
    return uint16_t(((draw % 0xFFFF) >> 4) << 4);
}

void Despawn(MgActorPool* pool) {
    MgActor_Despawn(pool, gMgCurrentActor);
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

MgCamMatrices* BoxDash_Camera() {
    return reinterpret_cast<MgCamMatrices*>(G().camera);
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
        // Players 0 and 1's rows hang on a node of the stage's layout; without the stage they are
        // drawn here, after the lower rows.
        if (gBoxDash.stage == nullptr) {
            DrawIconRow(0);
            DrawIconRow(1);
        }
    }
}

int32_t BoxDash_DrawUpperPrizeRows(int32_t event, GraphNode*) {
    if (event == 5 && IconRowsShown()) {
        DrawIconRow(0);
        DrawIconRow(1);
    }
    return 1;
}

void BoxDash_StepLabelTimers(uint16_t scene_frame) {
    BoxDashGame& g = G();
    if (gBoxDash.label_stamp == scene_frame) {
        return;
    }
    gBoxDash.label_stamp = scene_frame;
    for (int32_t& t : g.label_timer) {
        t = t > 0 ? t - 1 : t;
    }
}

bool BoxDash_LabelShown(int32_t p) {
    const BoxDashGame& g = G();
    return g.press_a[p] - g.open_frame > 4 && g.label_timer[p] > 0;
}

void BoxDash_PlaceLabel(int32_t p) {
    BoxDashGame& g = G();
    const Vec3f at{g.label_anchor[p][0], g.label_anchor[p][1], g.label_anchor[p][2]};
    Vec3f screen{};
    MgCam_ProjectPoint(BoxDash_Camera(), &at, &screen);
    g.label_screen[p][0] = screen.x;
    g.label_screen[p][1] = screen.y;
    g.label_screen[p][2] = screen.z;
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

// ---- effects ----

void BoxDash_InitEffects() {
    GraphNode_InitGroup(nullptr, &g_effects_root);
    GraphNode_InitGroup(nullptr, &g_smoke_group);
    GraphNode_InitGroup(nullptr, &g_sign_group);
    MgActorPool_InitWithRoot(&g_effects_root, &gBoxDashShadows, g_shadow_slots, 4);
    MgActorPool_InitWithRoot(&g_effects_root, &gBoxDashGlow, g_glow_slot, 1);
    MgActorPool_InitWithRoot(&g_sign_group, &gBoxDashSign, g_sign_slot, 1);
    MgActorPool_InitWithRoot(&g_effects_root, &gBoxDashPickups, g_pickup_slots, 39);
    MgActorPool_InitWithRoot(&g_effects_root, &gBoxDashBlasts, g_blast_slots, 10);
    MgActorPool_InitWithRoot(&g_smoke_group, &gBoxDashSmoke, g_smoke_slots, 33);
}

void BoxDash_EndEffects() {
    for (MgActorPool* pool : {&gBoxDashShadows, &gBoxDashGlow, &gBoxDashPickups, &gBoxDashBlasts}) {
        MgActorPool_ReleaseFrom(&g_effects_root, pool);
        *pool = {};
    }
    MgActorPool_ReleaseFrom(&g_smoke_group, &gBoxDashSmoke);
    MgActorPool_ReleaseFrom(&g_sign_group, &gBoxDashSign);
    gBoxDashSmoke = {};
    gBoxDashSign = {};
}

void BoxDash_UpdateEffects() {
    for (MgActorPool* pool : {&gBoxDashShadows, &gBoxDashGlow, &gBoxDashSign, &gBoxDashPickups, &gBoxDashBlasts,
                              &gBoxDashSmoke}) {
        if (pool->slots != nullptr) {
            MgActor_UpdateAll(pool);
        }
    }
}

void BoxDash_ShadowUpdate() {}

MgActor* BoxDash_SpawnShadow(int32_t p) {
    if (gBoxDashShadows.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashShadows, BoxDash_ShadowUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    g_shadow_player[SlotOf(gBoxDashShadows, a)] = p & 3;
    a->model.node.callback_value = uint64_t(p & 3);
    a->model.position = {G().pos[p & 3].x, 0, G().pos[p & 3].z};
    a->model.rotation.x = int16_t(0xBFFF);
    a->model.scale = {2.5f, 2.5f, 2.5f};
    return a;
}

int32_t BoxDash_ShadowCallback(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    auto* shadow = reinterpret_cast<ModelObject*>(node);
    const int32_t p = int32_t(node->callback_value & 3);
    const BoxDashGame& g = G();
    shadow->position.x = g.pos[p].x;
    shadow->position.z = g.pos[p].z;
    if (g.player_state[p] == 16 && g.radius[p] != 180.0f && (gBoxDash.anim_frame[p] + 1) % 3 == 0) {
        BoxDash_SpawnSmoke(g.pos[p].x, 0, g.pos[p].z, 255);
    }
    return 0;
}

void BoxDash_BoxGlowUpdate() {
    MgActor* a = gMgCurrentActor;
    const int32_t next = gBoxDash.box_frame + 1;
    switch (G().box_state) {
    case 0:
        a->model.scale = {7, 7, 7};
        a->model.fade = 255;
        break;
    case 1: {
        const float f = float(next - 1) / 30.0f;
        const float s = 7 * (1 - f) + 3.5f * f;
        a->model.scale = {s, s, s};
        g_glow_value = int32_t(128 * (1 - f) + 64 * f);
        a->model.node.callback_value = uint64_t(uint32_t(g_glow_value));
        break;
    }
    case 2: {
        const float f = float(next - 1) / 27.0f;
        const float s = 3.5f * (1 - f) + 7 * f;
        a->model.scale = {s, s, s};
        a->model.fade = uint8_t(int32_t(64 * (1 - f) + 128 * f));
        break;
    }
    default: break;
    }
}

MgActor* BoxDash_SpawnBoxGlow() {
    if (gBoxDashGlow.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashGlow, BoxDash_BoxGlowUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    a->model.rotation.x = int16_t(0xBFFF);
    a->model.node.callback_value = 64;
    g_glow_value = 64;
    a->model.position = {0, 0, 0};
    a->model.scale = {3.5f, 3.5f, 3.5f};
    return a;
}

void BoxDash_RoundSignUpdate() {
    MgActor* a = gMgCurrentActor;
    BoxDashGame& g = G();
    // frames: the updates before this one (the pool counts them after each update).
    if (a->frames > 10) {
        const float s = 2 + float(a->frames - 10) * 0.06f;
        a->model.scale = {s, s, s};
        g.sign_alpha = std::max(g.sign_alpha - 12, 0);
    }
    if (a->frames > 30) {
        Despawn(&gBoxDashSign);
    }
}

MgActor* BoxDash_SpawnRoundSign() {
    if (gBoxDashSign.slots == nullptr || G().round > 4) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashSign, BoxDash_RoundSignUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    a->frames = 0;
    a->model.position = {0, 0, 0};
    a->model.scale = {2, 2, 2};
    G().sign_alpha = 255;
    return a;
}

int32_t BoxDash_RoundSignMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const BoxDashGame& g = G();
    Emit(0xE7000000u, 0);
    if (g.round >= 0 && g.round <= 4) {
        Emit(0xFA000000u, kSignPrim[g.round] << 8 | uint32_t(std::clamp(g.sign_alpha, 0, 255)));
        Emit(0xFB000000u, kSignEnv[g.round]);
        Emit(0xFC30B3FFu, 0x5FFEFE38u);
        if (SpriteImage* picture = gBoxDashSprites.sign[g.round]) {
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
        }
        if (gBoxDashSprites.sign_list != nullptr) {
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(gBoxDashSprites.sign_list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

namespace {

void FlatMaterial(uint32_t env_alpha) {
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0xFFFFFF00u | (env_alpha & 0xFF));
    Emit(0xFCFFD3FFu, 0xFFFEFE38u);
    if (SpriteImage* picture = Sprite_Get(307, 0)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
    }
    if (gBoxDashSprites.shadow_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(gBoxDashSprites.shadow_list));
    }
    Render_ApplyMaterial();
}

}  // namespace

int32_t BoxDash_ShadowMaterial(int32_t event, GraphNode*) {
    if (event == 5) {
        FlatMaterial(128);
    }
    return 0;
}

int32_t BoxDash_GlowMaterial(int32_t event, GraphNode* node) {
    if (event == 5) {
        FlatMaterial(node != nullptr ? uint32_t(node->callback_value) : 0);
    }
    return 0;
}

void BoxDash_PickupUpdate() {
    MgActor* a = gMgCurrentActor;
    constexpr int32_t kGravity = 35;
    a->model.position.x += a->velocity[0];
    a->model.position.y += a->velocity[1];
    a->model.position.z += a->velocity[2];
    a->velocity[1] -= float(kGravity / 30);
    a->model.fade = uint8_t(std::max(int32_t(a->model.fade) - kGravity % 30, 0));
    if (a->frames + 1 >= 25) {
        Despawn(&gBoxDashPickups);
    }
}

MgActor* BoxDash_SpawnPickup(int32_t type, int32_t variant, int32_t mask, int32_t takers, float x, float y, float z) {
    if (gBoxDashPickups.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashPickups, BoxDash_PickupUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    const BoxDashGame& g = G();
    int32_t taker = 0;
    for (int32_t p = 0; p < 4; p++) {
        if ((mask & gBoxDashPlayerBit[p]) != 0) {
            taker = p;
            break;
        }
    }
    a->frames = 0;
    a->model.position = {x, y, z};
    a->model.fade = 255;
    a->velocity[0] = a->velocity[2] = 0;
    a->velocity[1] = kPickupRise[guRandom() % 3];
    if (type == 0) {
        if (takers != 1) {
            a->velocity[0] = g.pos[taker].x / 25.0f;
            a->velocity[2] = g.pos[taker].z / 25.0f;
        }
        a->model.scale = {0.3555556f, 0.3555556f, 0.3555556f};
        a->model.model = int16_t(variant == 0 ? 216 : 209);
    } else {
        a->velocity[0] = (g.pos[taker].x - x) / 25.0f;
        a->velocity[2] = (g.pos[taker].z - z) / 25.0f;
        a->model.scale = {0.2488889f, 0.2488889f, 0.2488889f};
        a->model.model = 211;
    }
    return a;
}

void BoxDash_BlastUpdate() {
    MgActor* a = gMgCurrentActor;
    const int32_t kind = g_blast_kind[SlotOf(gBoxDashBlasts, a)];
    const int32_t f = a->frames;
    if (kind == 0) {
        if (f <= 8 && f % 2 == 0) {
            BoxDash_SpawnBlast(1);
        }
        if (f >= 9) {
            Despawn(&gBoxDashBlasts);
        }
    } else if (f >= 8) {
        Despawn(&gBoxDashBlasts);
    }
}

MgActor* BoxDash_SpawnBlast(int32_t kind) {
    if (gBoxDashBlasts.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashBlasts, BoxDash_BlastUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    g_blast_kind[SlotOf(gBoxDashBlasts, a)] = kind;
    a->frames = 0;
    const float s = gBoxDashCameraWords[4] / 9.0f;
    a->model.scale = {s, s, s};
    if (kind == 0) {
        a->model.position = {0, 0, 0};
        a->model.model = 203;
    } else {
        const uint16_t turn = Turn(guRandom());
        const float d = 45.0f * gBoxDashCameraWords[5];
        a->model.position = {Math_Cos(turn) * d, Math_Sin(turn) * d, 0};
        a->model.model = 204;
    }
    return a;
}

void BoxDash_SmokeUpdate() {
    MgActor* a = gMgCurrentActor;
    a->model.fade = uint8_t(g_smoke_value[SlotOf(gBoxDashSmoke, a)] & 0xFF);
    if (a->frames > 23) {
        Despawn(&gBoxDashSmoke);
    }
}

MgActor* BoxDash_SpawnSmoke(float x, float y, float z, int32_t value) {
    if (gBoxDashSmoke.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashSmoke, BoxDash_SmokeUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    g_smoke_value[SlotOf(gBoxDashSmoke, a)] = value;
    a->frames = 0;
    const float s = gBoxDashCameraWords[4] / 9.0f;
    a->model.scale = {s, s, s};
    a->model.position = {x, y, z};
    a->model.model = 207;
    return a;
}

MgActor* BoxDash_SpawnBombPuff(float distance, uint32_t direction_draw) {
    const uint16_t turn = Turn(direction_draw);
    return BoxDash_SpawnSmoke(Math_Cos(turn) * distance, 35, Math_Sin(turn) * distance, 255);
}
