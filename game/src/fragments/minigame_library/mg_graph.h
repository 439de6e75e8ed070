// Building the mini-games' scene graphs from the window's layouts and model files in an arena over
// the free heap, giving a model object a graph, and finding their nodes (the first of a kind, the
// link to a group) with a graph's list callback, as the games' scenes do when they hang their
// callbacks and groups on a layout's nodes; a root is drawn beside a linked one, as the games'
// scenes hang theirs. A graph's children form a ring, walked once each. Game main thread only.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

struct HeapArena;

// An arena over all of the heap that is free (trim it once its graphs are built).
HeapArena* MgGraph_NewFreeArena();
// The graph of the layout at a console address. A layout whose first word is empty (nothing at
// that place in the window), an address that resolves to nothing or a null arena builds nothing.
GraphNode* MgGraph_BuildLayout(HeapArena* arena, uint32_t address);
// The graph of a layout the game holds in its window's data: nothing for a null arena or a
// layout whose first word is empty (no layout in the data).
GraphNode* MgGraph_BuildLayoutData(HeapArena* arena, const uint8_t* layout);
// The first geo of a loaded model file (null without an arena).
GraphNode* MgGraph_BuildFirstGeo(HeapArena* arena, int32_t file);

// Gives a model object a graph (nothing without one) and answers whether it has it.
bool MgGraph_GiveObject(ModelObject& object, int32_t model, GraphNode* graph);

// The first node of `kind` at or below `root`, depth first; null for none or a null root.
GraphNode* MgGraph_FindKind(GraphNode* root, uint8_t kind);
// The first link node at or below `root` whose target is `target`, depth first.
LinkNode* MgGraph_FindLinkTo(GraphNode* root, const GraphNode* target);
// Draws `target` right after the first link to `beside` at or below `root`, through `storage` (a
// link node of the caller's, spliced in as the next sibling); false when `root` has no such link.
bool MgGraph_LinkBeside(GraphNode* root, const GraphNode* beside, LinkNode* storage, GraphNode* target);
// The callback of a graph's first display-list node (nothing when it has none).
void MgGraph_SetListCallback(GraphNode* graph, GraphCallback callback);
