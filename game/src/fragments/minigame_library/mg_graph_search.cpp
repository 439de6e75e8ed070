/*
 * Searches a graph by recursion and hangs a callback on what it finds. A node is tested first,
 * then each child's whole subtree in ring order, and the first match ends the search.
 */
#include "fragments/minigame_library/mg_graph_search.h"

GraphNode* MgGraph_FindKind(GraphNode* root, uint8_t kind) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->kind == kind) {
        return root;
    }
    GraphNode* first = root->first_child;
    for (GraphNode* c = first; c != nullptr;) {
        // Depth beats nearness: a match deep under the first child is returned before the second
        // child itself is looked at.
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

void MgGraph_SetListCallback(GraphNode* graph, GraphCallback callback) {
    // Only the first list node gets the callback; later ones keep theirs.
    if (GraphNode* list = MgGraph_FindKind(graph, kNodeList)) {
        GraphNode_SetCallback(list, reinterpret_cast<uint64_t>(callback), 0);
    }
}
