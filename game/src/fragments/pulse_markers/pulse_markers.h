// The pulsing player markers (fragment2): up to four flat markers, one per player, a sprite of
// sprite file 433 tinted in the player's colours, pulsing in size together between half the shown
// size and the size, a beat every 16 updates at the set-up's step. The step, the layout switch,
// the two geo layouts and the colour entries are rows of the overlay's data (lifted afresh at each
// load); the scene root the markers hang under is host storage. Game main thread only.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

constexpr int32_t kPulseMarkerSpriteFile = 433;

// The markers' scene root (a group node) and their model objects, object i for player i.
extern GraphNode gPulseMarkerRoot;
extern ModelObject gPulseMarkerObjects[4];

// The overlay's entry: the set-up (the argument is not used).
uint32_t fragment2(uint64_t arg);
// Every later set-up in this stay of the overlay builds the second layout.
void PulseMarker_UseAltLayout();
void PulseMarker_Show(uint64_t arg, float x, float y, float size, int32_t player);
void PulseMarker_Update();
void PulseMarker_HideAll(uint64_t arg);
int32_t PulseMarker_DrawCallback(int32_t event, GraphNode* node);
void PulseMarker_DrawDebug();
// The pulse's state, for a readout: whether marker i is shown, the size, the phase.
int32_t PulseMarker_IsShown(int32_t player);
float PulseMarker_GetSize();
uint16_t PulseMarker_GetPhase();
