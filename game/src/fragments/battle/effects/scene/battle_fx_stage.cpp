// The battle stage: its set-up from the stage file, the light and draw-pass callbacks of its scene
// graphs, the background clear and the scene tint.
#include "fragments/battle/effects/scene/battle_fx_stage.h"

#include <cstdio>
#include <cstring>

#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vectors.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "host/address/fragments.h"

// Holds the battle stage's look in shared globals and applies it while the scene graphs are drawn.
// BattleFx_SetUpStage picks the stage, clears the tint, runs the stage file's two entries and
// builds the first graph; the second graph is built by a separate call. The light and ambient
// callbacks then combine the stage's table row with gBattleFxLightTints at event 2, so a tint
// changed between frames shows at the next draw. The scene tint follows another path: it reaches
// model objects through ModelLib_TintCallback and the background through BattleFx_ClearBackground.
FxSceneTint gBattleFxTint{255, 255, 255, 0, 1.0f};
BATTLE_OVERLAY_VARIABLE(gBattleFxTint);
int32_t gBattleFxBackground = 0;
BATTLE_OVERLAY_VARIABLE(gBattleFxBackground);

// Only the low eight bits of each argument are kept, so a strength of 256 is stored as 0 and turns
// the tint off.
void BattleFx_SetSceneTint(int32_t r, int32_t g, int32_t b, int32_t strength) {
    gBattleFxTint.r = uint8_t(r);
    gBattleFxTint.g = uint8_t(g);
    gBattleFxTint.b = uint8_t(b);
    gBattleFxTint.strength = uint8_t(strength);
}

void BattleFx_SetSceneScale(float scale) { gBattleFxTint.scale = scale; }

int32_t ModelLib_TintCallback(int32_t event, GraphNode* node) {
    // The kind test must come before the cast below, since only an object node has the scale and
    // colour fields written here.
    if (event != 2 || node == nullptr || node->kind != kNodeObject) return 0;
    auto* object = reinterpret_cast<ModelObject*>(node);
    const float s = gBattleFxTint.scale;
    object->scale = {s, s, s};
    Obj3D_SetColor2(object, gBattleFxTint.r, gBattleFxTint.g, gBattleFxTint.b, gBattleFxTint.strength);
    return 0;
}

uint16_t BattleFx_TintColour16(uint16_t colour) {
    const int32_t a = gBattleFxTint.strength;
    // With no tint the colour passes through unchanged except for bit 0, the alpha bit of
    // RGBA5551, which is set on both paths.
    if (a == 0) return uint16_t(colour | 1);
    const int32_t tint[3] = {gBattleFxTint.r, gBattleFxTint.g, gBattleFxTint.b};
    uint16_t out = 1;
    for (int32_t i = 0; i < 3; i++) {
        // Red, green and blue sit at shifts 11, 6 and 1.
        const int32_t shift = 11 - 5 * i;
        const int32_t v = (colour >> shift) & 0x1F;
        // Repeating the top bits widens five bits to the full eight-bit range: 31 becomes 248 + 7
        // = 255, and 0 stays 0.
        const int32_t v8 = v << 3 | v >> 2;
        // 2040 is 255 * 8, so one division undoes the strength weight and returns to five bits. A
        // channel of 31 with tint 0 at strength 128 gives 255 * 127 / 2040 = 15.
        const int32_t mixed = (v8 * (255 - a) + tint[i] * a) / 2040;
        out = uint16_t(out | (mixed & 0x1F) << shift);
    }
    return out;
}

void BattleFx_ClearBackground() {
    const int32_t value = gBattleFxBackground;
    // Zero leaves the picture's colours alone and clears depth alone, so it can't be used to ask
    // for black; a value of 1 gives black with the alpha bit set.
    if (value == 0) {
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        return;
    }
    // Negative values and those above 0xFFFF keep this opaque black, and the scene tint isn't
    // applied to them.
    uint16_t colour = 1;
    if (value > 0 && value <= 0xFFFF) {
        colour = uint16_t(value | 1);
        if (gBattleFxTint.strength != 0) colour = BattleFx_TintColour16(colour);
    }
    Gfx_FillRect(&gGfxWritePos, 0, 0, 320, 240, colour);
}

// Stage set-up and lights.

uint8_t gBattleFxLightTints[3][3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
BATTLE_OVERLAY_VARIABLE(gBattleFxLightTints);
int32_t gBattleFxStageValue = 0;
BATTLE_OVERLAY_VARIABLE(gBattleFxStageValue);
uint8_t gBattleFxDrawPass = 0;
BATTLE_OVERLAY_VARIABLE(gBattleFxDrawPass);

namespace {

int32_t gStage = 0;
BATTLE_OVERLAY_VARIABLE(gStage);

// The stage's row of the light table: light 1, light 2, ambient (zeros past the table).
const uint8_t* LightRow(int32_t which) {
    static const uint8_t kNone[3] = {0, 0, 0};
    if (gStage < 0 || gStage >= kFxStageLightRows) return kNone;
    // A row is twelve bytes, four for each light: stage 2, light 1 starts at byte 2 * 12 + 4 = 28.
    return &BattleFxStageLights[gStage * 12 + which * 4];
}

// The table colour times the tint (the table colour itself under a white tint).
void Tinted(int32_t which, uint8_t out[3]) {
    const uint8_t* row = LightRow(which);
    const uint8_t* tint = gBattleFxLightTints[which];
    const bool white = tint[0] == 255 && tint[1] == 255 && tint[2] == 255;
    // The product is formed as an int, so it can't overflow a byte before the division: 200 under
    // a tint of 128 gives 25600 / 255 = 100.
    for (int32_t i = 0; i < 3; i++) out[i] = white ? row[i] : uint8_t(row[i] * tint[i] / 255);
}

uint32_t LightWord(const uint8_t c[3]) { return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8; }

// The pitch and yaw of the current camera's eye seen from its look-at point.
bool CameraAngles(int16_t* pitch, int16_t* yaw) {
    const CameraNode* camera = gSceneCurrentCamera;
    // Without a camera the caller still updates the light's colour but leaves its direction as it
    // was.
    if (camera == nullptr) return false;
    float distance = 0;
    Vec3f_DistAngles(&camera->target, &camera->eye, &distance, pitch, yaw);
    return true;
}

int32_t LightCallback(int32_t event, GraphNode* node, int32_t which) {
    auto* light = reinterpret_cast<LightNode*>(node);
    if (event == 0) {
        // Set-up takes the plain table colour; tints enter at event 2.
        light->color = LightWord(LightRow(which));
    } else if (event == 2) {
        uint8_t c[3];
        Tinted(which, c);
        light->color = LightWord(c);
        int16_t pitch = 0, yaw = 0;
        if (CameraAngles(&pitch, &yaw)) {
            if (which == 0) {
                // The offsets turn both lights with the camera. 0x2000 is an eighth of the 16-bit
                // angle range, and the casts wrap sums past its end, as a circular angle needs.
                Light_SetDirection(light, int16_t(pitch + 0x2000), int16_t(yaw - 0x2000));
            } else {
                Light_SetDirection(light, int16_t(-pitch - 0x2000), int16_t(yaw + 0x6000));
            }
        }
    }
    return 0;
}

}  // namespace

void BattleFx_ResetLightTints() { std::memset(gBattleFxLightTints, 255, sizeof gBattleFxLightTints); }

GraphNode* BattleFx_BuildLayout(HeapArena* arena, const uint32_t* layout) {
    if (arena == nullptr || layout == nullptr || layout[0] == 0) return nullptr;
    return Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
}

void BattleFx_SetUpStage(int32_t stage, HeapArena* arena, const void* stageFile) {
    // Set before anything is built, because LightRow chooses its row by this value whenever a
    // light callback runs.
    gStage = stage;
    BattleFx_SetSceneTint(255, 255, 255, 0);
    BattleFx_SetSceneScale(1.0f);
    const auto* image = static_cast<const uint8_t*>(stageFile);
    if (image == nullptr) std::fprintf(stderr, "[battlefx] stage %d has no stage file: its values are 0\n", stage);
    // The code interpreter answers 0, with its own line, for a routine it cannot run.
    gBattleFxStageValue = image != nullptr ? int32_t(vblob_run_entry(image, 0, 0)) : 0;
    gBattleScene.stageGraphs[0] = BattleFx_BuildLayout(arena, BattleFxStageLayoutA);
    gBattleFxBackground = image != nullptr ? int32_t(vblob_run_entry(image, 1, 0)) : 0;
}

void BattleFx_BuildSecondStageGraph(HeapArena* arena) {
    gBattleScene.stageGraphs[1] = BattleFx_BuildLayout(arena, BattleFxStageLayoutB);
}

int32_t BattleFx_Light1Callback(int32_t event, GraphNode* node) { return LightCallback(event, node, 0); }
int32_t BattleFx_Light2Callback(int32_t event, GraphNode* node) { return LightCallback(event, node, 1); }

int32_t BattleFx_AmbientCallback(int32_t event, GraphNode* node) {
    auto* ambient = reinterpret_cast<AmbientNode*>(node);
    uint8_t c[3];
    if (event == 0) {
        const uint8_t* row = LightRow(2);
        c[0] = row[0], c[1] = row[1], c[2] = row[2];
    } else if (event == 2) {
        Tinted(2, c);
    } else {
        // Other events must leave before the writes below, as c has no value for them.
        return 0;
    }
    ambient->r = c[0];
    ambient->g = c[1];
    ambient->b = c[2];
    return 0;
}

int32_t BattleFx_DrawPass3Callback(int32_t event, GraphNode*) {
    // The pass number stays at 3 until the other callback puts it back to 0, so the layout has to
    // place the two around the nodes concerned.
    if (event == 2) gBattleFxDrawPass = 3;
    return 0;
}

int32_t BattleFx_DrawPass0Callback(int32_t event, GraphNode*) {
    if (event == 2) gBattleFxDrawPass = 0;
    return 0;
}
