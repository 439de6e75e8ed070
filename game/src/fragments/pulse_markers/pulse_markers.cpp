/*
 * One model graph and one display list, both made at set-up, serve all four markers, so a marker
 * is little more than a scene object plus an active flag. The set-up has to run first, since
 * showing a marker hands its object the model built there. A show places the object at zero scale
 * and restarts the shared phase; each update then writes one common scale to the active objects.
 * The draw callback finds the player through the scene's current object and emits that player's
 * colours ahead of the shared list.
 */
#include "fragments/pulse_markers/pulse_markers.h"

#include <cmath>

#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/utilities.h"
#include "kernel/heap.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/render_layers.h"

GraphNode gPulseMarkerRoot;
ModelObject gPulseMarkerObjects[4];

namespace {

constexpr uint32_t kLayout1 = 0x8190071C;
constexpr uint32_t kLayout2 = 0x81900750;
constexpr int16_t kStep = 2048;

struct Pulse {
    int32_t active[4];
    float size;
    uint16_t phase;
    GraphNode* model;
    Gfx* list;
};
Pulse g_pulse;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint32_t Byte(uint32_t v) {
    return v & 0xFF;
}

}  // namespace

uint32_t fragment2(uint64_t) {
    gPulseMarkerStep[0] = kStep;
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    // Without an arena the model stays null, and the rest of the set-up still runs.
    g_pulse.model = arena != nullptr ? Geo_BuildGraph(arena, gPulseMarkerAltLayout != 0 ? kLayout2 : kLayout1) : nullptr;
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    g_pulse.size = 0;
    g_pulse.phase = 0;
    Sprite_LoadFile(kPulseMarkerSpriteFile);
    g_pulse.list = MgSprite_MakeDisplayList(Sprite_Get(kPulseMarkerSpriteFile, 0), kMgSpriteSegmentAddress);
    GraphNode_InitGroup(nullptr, &gPulseMarkerRoot);
    for (int32_t i = 0; i < 4; i++) {
        Scene_AddObjectTo(&gPulseMarkerObjects[i], &gPulseMarkerRoot);
        g_pulse.active[i] = 0;
    }
    return 0;
}

void PulseMarker_UseAltLayout() {
    gPulseMarkerAltLayout = 1;
}

void PulseMarker_Show(uint64_t, float x, float y, float size, int32_t player) {
    if (player < 0 || player > 3) {
        return;
    }
    ModelObject& o = gPulseMarkerObjects[player];
    g_pulse.size = size;
    g_pulse.active[player] = 1;
    g_pulse.phase = 0;
    Obj3D_Init(&o, 0, -1, g_pulse.model);
    o.position.x = x;
    o.position.y = y;
    // Zero scale hides the marker until the next update writes x and y; z stays 0.
    o.scale = {0, 0, 0};
    // The draw callback reads this value back to choose the colour entry.
    o.node.callback_value = uint64_t(player);
}

void PulseMarker_Update() {
    const float a = g_pulse.size * 0.5f;
    // The absolute sine repeats every half turn, 32768 phase units. With size 30, a is 15: phase 0
    // gives 15 and phase 16384 gives 30.
    const float v = std::fabs(Math_Sin(g_pulse.phase)) * a + a;
    for (int32_t i = 0; i < 4; i++) {
        if (g_pulse.active[i] != 0) {
            gPulseMarkerObjects[i].scale.x = v;
            gPulseMarkerObjects[i].scale.y = v;
        }
    }
    // Advancing after use makes the first update following a show run at phase 0; the 16-bit sum
    // wraps at a full turn.
    g_pulse.phase = uint16_t(g_pulse.phase + uint16_t(gPulseMarkerStep[0]));
}

void PulseMarker_HideAll(uint64_t) {
    for (int32_t i = 0; i < 4; i++) {
        Obj3D_Detach(&gPulseMarkerObjects[i]);
        g_pulse.active[i] = 0;
    }
}

int32_t PulseMarker_DrawCallback(int32_t event, GraphNode*) {
    const ModelObject* o = gSceneCurrentObject;
    if (event != 5 || o == nullptr || g_pulse.list == nullptr) {
        return 0;
    }
    const uint64_t player = o->node.callback_value < 4 ? o->node.callback_value : 0;
    // An entry is seven words, two colour triples around one shared alpha at index 3; player 2
    // starts at word 14.
    const uint32_t* e = &gPulseMarkerColours[7 * player];
    const uint32_t alpha = Byte(e[3]);
    Emit(0xE7000000u, 0);
    Emit(0xFA000000u, Byte(e[0]) << 24 | Byte(e[1]) << 16 | Byte(e[2]) << 8 | alpha);
    Emit(0xFB000000u, Byte(e[4]) << 24 | Byte(e[5]) << 16 | Byte(e[6]) << 8 | alpha);
    Emit(0xFC30B3FFu, 0x5FFEFE38u);
    Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(Sprite_Get(kPulseMarkerSpriteFile, 0))));
    Emit(0xDE000000u, reinterpret_cast<uint64_t>(g_pulse.list));
    Render_ApplyMaterial();
    return 0;
}

void PulseMarker_DrawDebug() {
    DebugText_Print(32, 32, "STEP %d SIZE %d", int(gPulseMarkerStep[0]), int(g_pulse.size));
}

int32_t PulseMarker_IsShown(int32_t player) {
    return player >= 0 && player < 4 ? g_pulse.active[player] : 0;
}

float PulseMarker_GetSize() {
    return g_pulse.size;
}

uint16_t PulseMarker_GetPhase() {
    return g_pulse.phase;
}
