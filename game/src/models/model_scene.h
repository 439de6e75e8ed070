// The scene in which a model view, a portrait set or a card portrait shows its one model: the
// game's resident geo layout of that scene when its row holds one, else a layout made on the host.
// The game keeps those layouts (and the capture callbacks they name) in its resident data at
// addresses this build does not know, so the rows read as zeros; the host's layout is the scene
// the views describe: a root whose first child is the camera (field of view 30; the eye 1,250
// units from the origin, 10 degrees above it and 20 degrees to its side, where the portraits put
// it), then a scene with one white light from the eye's side and a z-buffered perspective layer
// group holding one model object (model 0, scale 1.0). The object is handed to the caller's
// capture callback, a host function, as the game's layout hands it to the callback it names. In
// the program the views' scenes are therefore the host's, not the cartridge's. The settle count,
// the default rotation and the debug control word are rows without an address yet too; tests fill
// the rows, with capture callbacks their overlay gives console addresses.
// Game threads only, one build at a time (the geo builder's rule).
#pragma once

#include <cstddef>
#include <cstdint>

#include "models/scene_graph.h"

// The scene in the arena from `layout` (words, `count` of them) when its first command is not a
// branch to address 0 (the zeros of a row nothing filled), else from the host's layout with
// `capture` set on its object (which runs it at once, with event 0). Null without an arena.
GraphNode* ModelScene_Build(HeapArena* arena, const uint32_t* layout, size_t count, GraphCallback capture);

// Whether a layout row holds a layout (its first two words are not both zero).
bool ModelScene_HoldsLayout(const uint32_t* layout, size_t count);
