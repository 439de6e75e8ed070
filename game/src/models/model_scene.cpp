#include "models/model_scene.h"

#include "models/geo.h"

namespace {

constexpr int16_t kFieldOfView = 30;
constexpr int16_t kEyePitch = 10;   // degrees, as the portraits' camera angle 1,820
constexpr int16_t kEyeYaw = -20;    // degrees, as 61,895
constexpr int16_t kEyeDistance = 1250;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t Halves(int16_t hi, int16_t lo) {
    return uint32_t(uint16_t(hi)) << 16 | uint16_t(lo);
}

// The host's layout in native words (the geo builder reads a layout in host memory as such).
const uint32_t* HostLayout() {
    static const uint32_t words[] = {
        0x09000000,                                        // the root
        0x05000000,
        0x0B000000u | uint16_t(kFieldOfView), 0, 0,        // the camera; its viewport is the caller's
        0, Halves(0, kEyePitch), Halves(kEyeYaw, kEyeDistance),
        0x05000000,
        0x0D000000,                                        // scene 0
        0x05000000,
        0x14000000, Halves(kEyePitch, kEyeYaw), kWhite,    // the light, from the eye's side
        0x0F000001,                                        // z-buffered perspective layers
        0x05000000,
        0x1F000000, 0, 0, 0, Halves(100, 100), Halves(100, 0),  // the object, scale 1.0
        0x06000000, 0x06000000, 0x06000000, 0x06000000,
        0x01000000,
    };
    return words;
}

GraphNode* FirstObject(GraphNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    GraphNode* n = node;
    do {
        if (n->kind == kNodeObject) {
            return n;
        }
        if (GraphNode* found = FirstObject(n->first_child)) {
            return found;
        }
        n = n->next;
    } while (n != nullptr && n != node);
    return nullptr;
}

}  // namespace

bool ModelScene_HoldsLayout(const uint32_t* layout, size_t count) {
    return layout != nullptr && count >= 2 && (layout[0] != 0 || layout[1] != 0);
}

GraphNode* ModelScene_Build(HeapArena* arena, const uint32_t* layout, size_t count, GraphCallback capture) {
    if (arena == nullptr) {
        return nullptr;
    }
    if (ModelScene_HoldsLayout(layout, count)) {
        return Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
    }
    GraphNode* root = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(HostLayout()));
    if (GraphNode* object = FirstObject(root); object != nullptr && capture != nullptr) {
        GraphNode_SetCallback(object, reinterpret_cast<uint64_t>(capture), 0);
    }
    return root;
}
