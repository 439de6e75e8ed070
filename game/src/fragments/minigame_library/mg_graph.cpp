/*
 * Builds scene graphs in an arena and then searches and edits them. The builders answer null for a
 * null arena, and the searches and the object step take a null graph as nothing to do, so a scene
 * can pass one result straight to the next. Edits keep each sibling ring closed, because the walks
 * stop only on a null or on meeting the first child again.
 */
#include "fragments/minigame_library/mg_graph.h"

#include <algorithm>

#include "kernel/heap.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "host/address/address.h"

HeapArena* MgGraph_NewFreeArena() {
    // The size is signed: without the floor at 0, a -1 would become 4294967295 as uint32_t.
    return Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
}

GraphNode* MgGraph_BuildLayout(HeapArena* arena, uint32_t address) {
    const auto* first = reinterpret_cast<const uint8_t*>(Seg_ToPointer(address));
    if (arena == nullptr || first == nullptr || (first[0] | first[1] | first[2] | first[3]) == 0) {
        return nullptr;
    }
    return Geo_BuildGraph(arena, address);
}

GraphNode* MgGraph_BuildLayoutData(HeapArena* arena, const uint8_t* layout) {
    if (arena == nullptr || (layout[0] | layout[1] | layout[2] | layout[3]) == 0) {
        return nullptr;
    }
    // The host pointer is widened to 64 bits, not cut to the 32 of a console address.
    return Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
}

GraphNode* MgGraph_BuildFirstGeo(HeapArena* arena, int32_t file) {
    return arena != nullptr ? static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, file)) : nullptr;
}

bool MgGraph_GiveObject(ModelObject& object, int32_t model, GraphNode* graph) {
    if (graph == nullptr) {
        return false;
    }
    // A null graph has already returned, so an object that gets nothing new keeps its place and
    // its old graph.
    Obj3D_Detach(&object);
    Obj3D_Init(&object, 0, model, graph);
    return true;
}

GraphNode* MgGraph_FindKind(GraphNode* root, uint8_t kind) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->kind == kind) {
        return root;
    }
    GraphNode* first = root->first_child;
    for (GraphNode* c = first; c != nullptr;) {
        if (GraphNode* found = MgGraph_FindKind(c, kind)) {
            return found;
        }
        c = c->next;
        if (c == first) {
            break;
        }
    }
    return nullptr;
}

LinkNode* MgGraph_FindLinkTo(GraphNode* root, const GraphNode* target) {
    if (root == nullptr) {
        return nullptr;
    }
    // The kind is tested before the cast, as only a link node has a target to compare.
    if (root->kind == kNodeLink && reinterpret_cast<LinkNode*>(root)->target == target) {
        return reinterpret_cast<LinkNode*>(root);
    }
    GraphNode* first = root->first_child;
    for (GraphNode* c = first; c != nullptr;) {
        if (LinkNode* found = MgGraph_FindLinkTo(c, target)) {
            return found;
        }
        c = c->next;
        if (c == first) {
            break;
        }
    }
    return nullptr;
}

// The storage itself becomes part of the graph, so it must live as long as the graph does. Use
// fresh storage for each call: it is zeroed here, and a node already in a ring would lose its
// neighbours.
bool MgGraph_LinkBeside(GraphNode* root, const GraphNode* beside, LinkNode* storage, GraphNode* target) {
    LinkNode* first = MgGraph_FindLinkTo(root, beside);
    if (first == nullptr) {
        return false;
    }
    *storage = {};
    LinkNode* link = GraphNode_InitLink(nullptr, storage, target);
    // The old next is read before it is overwritten. For a lone child, next is the child itself,
    // and the same four writes leave a ring of two.
    GraphNode* next = first->node.next;
    link->node.prev = &first->node;
    link->node.next = next;
    next->prev = &link->node;
    first->node.next = &link->node;
    return true;
}

void MgGraph_SetListCallback(GraphNode* graph, GraphCallback callback) {
    if (GraphNode* list = MgGraph_FindKind(graph, kNodeList)) {
        GraphNode_SetCallback(list, reinterpret_cast<uint64_t>(callback), 0);
    }
}
