// The lamp-press game's sparks and press markers: two sparks at every judged press at a lit lamp,
// thrown out on the lamp's side of the creature, and one a frame over a shaken loser in the result,
// flying in the spark pool the set-up makes, anchored to the creatures; each
// player's press marker (a host object) placed on the pressed side and hidden by a scale of 0; and the
// loser effects (host objects) fading in over the fallen creatures.
//
// A press spark's angle is folded toward the pressed side and thrown wider once a big creature has
// pressed. The press markers stand at scale 6, 8 while the pause menu runs.
#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "fragments/minigame_library/mg_effects.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "models/scene_graph.h"

namespace {

MgFlipbookPool g_sparks;
bool g_sparks_ready;

struct Offset {
    int32_t x, y;
};
// The sparks' centres by direction (up, down, right, left).
constexpr Offset kCentres[4] = {{0, 220}, {0, -20}, {130, 130}, {-130, 130}};

// A number in [0, 1) from the game's shared generator.
float Unit() {
    return float((Rand_Next() >> 8) & 0xFFFFFF) * (1.0f / 16777216.0f);
}

// The press markers' places by player and direction (up, down, right, left).
constexpr Offset kMarkerPlaces[4][4] = {
    {{-280, 274}, {-280, 134}, {-140, 204}, {-420, 204}},
    {{320, 274}, {320, 134}, {450, 204}, {170, 204}},
    {{-280, -186}, {-280, -326}, {-140, -256}, {-420, -256}},
    {{320, -186}, {320, -326}, {450, -256}, {170, -256}},
};

}  // namespace

ModelObject gLampPressMarkerObjects[4];
ModelObject gLampPressLoserObjects[4];

void LampPress_StepLoserEffects() {
    for (int32_t i = 0; i < 4; i++) {
        const int32_t anim = gLampPressPlayers[i].anim;
        if (anim != 6 && anim != 8) {
            continue;
        }
        ModelObject& e = gLampPressLoserObjects[i];
        e.fade = uint8_t(e.fade > 245 ? 255 : e.fade + 10);
        const Vec3f& at = gLampPressCreatureObjects[i].position;
        e.position = {at.x - 85, at.y + 140, at.z};
        e.scale = {0.33f, 0.33f, 0.33f};
        e.rotation.x = int16_t(i < 2 ? -256 : 256);
    }
}

void LampPress_StartLoserEffect(int32_t player) {
    gLampPressLoserObjects[player & 3].fade = 0;
}

void LampPress_PlaceMarker(int32_t player) {
    const LampPressPlayer& p = gLampPressPlayers[player];
    ModelObject& m = gLampPressMarkerObjects[player & 3];
    if (p.dir < 1 || p.dir > 4) {
        return;
    }
    const Offset& at = kMarkerPlaces[player & 3][p.dir - 1];
    m.position = {float(at.x), float(at.y), 150};
    m.scale = {gLampPress.marker_scale, gLampPress.marker_scale, 1};
}

void LampPress_HideMarker(int32_t player) {
    ModelObject& m = gLampPressMarkerObjects[player & 3];
    m.scale = {0, 0, 1};
}

void LampPress_ScaleMarkersForPause() {
    for (int32_t i = 0; i < 4; i++) {
        if (gLampPressPlayers[i].press_marked != 0) {
            gLampPressMarkerObjects[i].scale = {8.0f, 8.0f, 1};
        }
    }
}

uint16_t LampPress_FoldSparkAngle(uint32_t a, int32_t dir) {
    switch (dir) {
    case 1:
        return uint16_t(a > 0x8000 ? a - 0x4000 : a);
    case 2:
        return uint16_t(a < 0x8000 ? a + 0x4000 : a);
    case 3:
        return uint16_t(a >= 0x4001 && a < 0xC000 ? a - 0x4000 : a);
    case 4:
        return uint16_t(a < 0x4000 || a > 0xC000 ? (a + 0x4000) & 0xFFFF : a);
    default:
        return uint16_t(a);
    }
}

void LampPress_InitSparks() {
    MgFlipbook_CreateDefaultPool(&g_sparks, 99);
    g_sparks_ready = true;
}

void LampPress_EndSparks() {
    g_sparks_ready = false;
}

int32_t LampPress_SparkCount() {
    return g_sparks_ready ? g_sparks.actors.count : 0;
}

void LampPress_SpawnPressSparks(int32_t player) {
    const LampPressPlayer& p = gLampPressPlayers[player];
    if (!g_sparks_ready || p.dir < 1 || p.dir > 4) {
        return;
    }
    const float spread = float(gLampPress.spark_spread);
    const Offset& c = kCentres[p.dir - 1];
    for (int32_t n = 0; n < 2; n++) {
        const uint16_t a = LampPress_FoldSparkAngle(Rand_Next() & 0xFFFF, p.dir);
        const float size = Unit() * 0.7f * 6;
        const int32_t life = int32_t(Rand_Next() % 5) + 2;
        MgFlipbook_Spawn(&g_sparks, 1, &gLampPressCreatureObjects[player], spread * Math_Cos(a) + float(c.x),
                         spread * Math_Sin(a) + float(c.y), -260, int32_t(a) - 0x3FFF, size, life);
    }
}

void LampPress_SpawnResultSpark(int32_t player) {
    if (!g_sparks_ready) {
        return;
    }
    const bool late = gLampPressState.result_frame >= gLampPress.demo_wait;
    const float x = float((late ? 45 : 5) + (player == 1 || player == 3 ? 28 : 0));
    const float y = float((late ? 200 : 105) - (player >= 2 ? 18 : 0));
    const int32_t angle = int32_t(Rand_Next() % 31) * 512;
    const float size = Unit() * 1.5f * (late ? 12 : 8);
    const int32_t life = int32_t(Rand_Next() % (late ? 3 : 2)) + 1;
    MgFlipbook_Spawn(&g_sparks, 0, &gLampPressCreatureObjects[player], x, y, -260, angle, size, life);
}
