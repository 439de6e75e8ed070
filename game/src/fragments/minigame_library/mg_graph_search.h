// Finding nodes in a built graph, as the mini-games' scenes do when they hang their callbacks and
// groups on a layout's nodes. A graph's children form a ring, walked once each. Game main thread only.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

// The first node of `kind` at or below `root`, depth first; null for none or a null root.
GraphNode* MgGraph_FindKind(GraphNode* root, uint8_t kind);
// The first link node at or below `root` whose target is `target`, depth first.
LinkNode* MgGraph_FindLinkTo(GraphNode* root, const GraphNode* target);
// The callback of a graph's first display-list node (nothing when it has none).
void MgGraph_SetListCallback(GraphNode* graph, GraphCallback callback);
