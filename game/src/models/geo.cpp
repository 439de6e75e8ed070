#include "models/geo.h"

#include <cstdio>

#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "port/address/address.h"
#include "port/address/lift.h"

GraphNode* gGeoCapturedNode;

namespace {

constexpr int32_t kNodeLevels = 32;
constexpr int32_t kReturnEntries = 16;

enum ReadMode { kNative = 0, kSwapped = 1, kLiftedWords = 2 };

struct GeoBuildState {
    const uint8_t* cursor;
    int32_t mode;
    HeapArena* arena;
    GraphNode* root;
    int16_t depth;
    GraphNode* nodes[kNodeLevels];
    uint64_t returns[kReturnEntries];
    int16_t top;
    int16_t link_base;
    bool stopped;
};

GeoBuildState g;

int32_t ModeOf(const void* p) {
    if (p == nullptr) {
        return kNative;
    }
    if (vblob_contains(p) || lift_is_raw_data(p)) {
        return kSwapped;
    }
    if (lift_get_swap_width(p) == 4) {
        return kLiftedWords;
    }
    return lift_is_lifted(p) ? kSwapped : kNative;
}

void SetCursor(uint64_t pointer) {
    g.cursor = reinterpret_cast<const uint8_t*>(pointer);
    g.mode = ModeOf(g.cursor);
}

// The target of a branch, jump or call: none for address 0.
void JumpTo(uint32_t address) {
    SetCursor(address != 0 ? Seg_ToPointer(address) : 0);
}

uint32_t Word(int32_t i) {
    const uint8_t* p = g.cursor + 4 * i;
    if (g.mode == kSwapped) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    uint32_t w;
    __builtin_memcpy(&w, p, 4);
    return w;
}

int16_t Hi(uint32_t w) {
    return int16_t(w >> 16);
}
int16_t Lo(uint32_t w) {
    return int16_t(w & 0xFFFF);
}
int32_t Bits16To23(uint32_t w) {
    return int32_t((w >> 16) & 0xFF);
}
int16_t Degrees(int16_t degrees) {
    return int16_t((int32_t(degrees) * 32768) / 180);
}
float Fixed16(uint32_t w) {
    return float(w) * (1.0f / 65536.0f);
}

// The 32-bit address stored at the location W1 names (0x27 and 0x2A).
uint64_t StoredAddress(uint32_t location) {
    const auto* q = reinterpret_cast<const uint8_t*>(Seg_ToPointer(location));
    if (q == nullptr) {
        return 0;
    }
    if (vblob_contains(q) || lift_is_raw_data(q)) {
        return (uint32_t(q[0]) << 24) | (uint32_t(q[1]) << 16) | (uint32_t(q[2]) << 8) | uint32_t(q[3]);
    }
    if (lift_get_swap_width(q) == 4) {
        uint32_t v;
        __builtin_memcpy(&v, q, 4);
        return v;
    }
    uint64_t v;
    __builtin_memcpy(&v, q, 8);
    return v;
}

void Stop(uint32_t w0) {
    std::fprintf(stderr, "[geo] bad command 0x%02x at %p\n", unsigned(w0 >> 24), static_cast<const void*>(g.cursor));
    g.stopped = true;
}

bool Push(uint64_t value) {
    if (g.top >= kReturnEntries) {
        return false;
    }
    g.returns[g.top++] = value;
    return true;
}

void Register(void* node) {
    if (node != nullptr) {
        Geo_RegisterNode(static_cast<GraphNode*>(node));
    }
}

// Runs one command; false when it cannot be followed.
bool Run(uint32_t w0) {
    const uint8_t op = uint8_t(w0 >> 24);
    HeapArena* a = g.arena;
    uint32_t length = 4;
    switch (op) {
        case 0x00:
        case 0x2A: {
            const uint64_t target = op == 0x00 ? Word(1) : StoredAddress(Word(1));
            if (!Push(reinterpret_cast<uint64_t>(g.cursor + 8)) ||
                !Push((uint64_t(uint16_t(g.depth)) << 16) + uint16_t(g.link_base))) {
                return false;
            }
            g.link_base = g.top;
            SetCursor(target != 0 ? Seg_ToPointer(target) : 0);
            return true;
        }
        case 0x01: {
            if (g.link_base < 2) {
                return false;
            }
            const uint64_t v = g.returns[g.link_base - 1];
            const int16_t old_base = g.link_base;
            g.link_base = int16_t(v & 0xFFFF);
            g.depth = int16_t((v >> 16) & 0xFFFF);
            g.top = int16_t(old_base - 2);
            SetCursor(g.returns[g.top]);
            return true;
        }
        case 0x02:
            JumpTo(Word(1));
            return true;
        case 0x03:
        case 0x27: {
            const uint64_t target = op == 0x03 ? Word(1) : StoredAddress(Word(1));
            if (!Push(reinterpret_cast<uint64_t>(g.cursor + 8))) {
                return false;
            }
            SetCursor(target != 0 ? Seg_ToPointer(target) : 0);
            return true;
        }
        case 0x04:
            if (g.top < 1) {
                return false;
            }
            g.top--;
            SetCursor(g.returns[g.top]);
            return true;
        case 0x05:
            if (g.depth + 1 >= kNodeLevels) {
                return false;
            }
            g.nodes[g.depth + 1] = g.nodes[g.depth];
            g.depth++;
            break;
        case 0x06:
            if (g.depth <= 0) {
                return false;
            }
            g.depth--;
            break;
        case 0x07: {
            length = 8;
            const uint32_t address = Word(1);
            if (address != 0) {
                Register(reinterpret_cast<GraphNode*>(Seg_ToPointer(address)));
            }
            break;
        }
        case 0x08: {
            length = 12;
            if (GraphNode* node = g.nodes[g.depth]) {
                const uint32_t w2 = Word(2);
                const uint64_t value = w2 < 0x10000 ? w2 : Seg_ToPointer(w2);
                GraphNode_SetCallback(node, Word(1), value);
            }
            break;
        }
        case 0x09:
            Register(GraphNode_InitGroup(a, nullptr));
            break;
        case 0x0A: {
            length = 8;
            const uint32_t address = Word(1);
            auto* target = reinterpret_cast<GraphNode*>(address != 0 ? Seg_ToPointer(address) : 0);
            Register(GraphNode_InitLink(a, nullptr, target));
            break;
        }
        case 0x0B: {
            length = 24;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4), w5 = Word(5);
            CameraNode* c = Camera_Init(a, nullptr, Hi(w1), Lo(w1), Hi(w2), Lo(w2));
            if (c != nullptr) {
                c->fov = float(w0 & 0xFFFF);
                const Vec3f target = {float(Hi(w3)), float(Lo(w3)), float(Hi(w4))};
                Vec3f eye;
                Vec3f_AddPolar(&target, &eye, float(Lo(w5)), Degrees(Lo(w4)), Degrees(Hi(w5)));
                c->target = target;
                c->eye = eye;
            }
            Register(c);
            break;
        }
        case 0x0C:
            Register(GraphNode_InitSubRoot(a, nullptr, Lo(w0)));
            break;
        case 0x0D:
            Register(GraphNode_InitScene(a, nullptr, Lo(w0)));
            break;
        case 0x0E:
            Register(GraphNode_InitOrthoLayers(a, nullptr, int32_t(w0 & 0xFF)));
            break;
        case 0x0F:
            Register(GraphNode_InitPerspLayers(a, nullptr, int32_t(w0 & 0xFF)));
            break;
        case 0x10:
            Register(GraphNode_InitFill(a, nullptr, Bits16To23(w0), int32_t((w0 >> 8) & 0xFF), int32_t(w0 & 0xFF)));
            break;
        case 0x11:
            Register(GraphNode_InitDepthClear(a, nullptr));
            break;
        case 0x13: {
            length = 8;
            const uint32_t w1 = Word(1);
            Register(GraphNode_InitFog(a, nullptr, Hi(w1), Lo(w1), Bits16To23(w0), int32_t((w0 >> 8) & 0xFF),
                                       int32_t(w0 & 0xFF), 255));
            break;
        }
        case 0x14: {
            length = 12;
            const uint32_t w1 = Word(1), w2 = Word(2);
            Register(GraphNode_InitLight(a, nullptr, uint16_t(Degrees(Hi(w1))), uint16_t(Degrees(Lo(w1))),
                                         int32_t(w2 >> 24), int32_t((w2 >> 16) & 0xFF), int32_t((w2 >> 8) & 0xFF),
                                         int32_t(w2 & 0xFF)));
            break;
        }
        case 0x15:
            length = 12;
            break;
        case 0x16:
            Register(GraphNode_InitAmbient(a, nullptr, Bits16To23(w0), int32_t((w0 >> 8) & 0xFF), int32_t(w0 & 0xFF)));
            break;
        case 0x17: {
            length = 20;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4);
            auto resolve = [](uint32_t address) {
                return reinterpret_cast<void*>(address != 0 ? Seg_ToPointer(address) : 0);
            };
            Register(GraphNode_InitSkeleton(a, nullptr, int32_t(w0 & 0xFF), resolve(w2), Bits16To23(w1), resolve(w3),
                                            Lo(w1), resolve(w4), int32_t((w0 >> 16) & 1)));
            break;
        }
        case 0x18: {
            length = 8;
            const uint32_t w1 = Word(1);
            Register(GraphNode_InitLightRestore(a, nullptr, Bits16To23(w0), Hi(w1), Lo(w1), Lo(w0)));
            break;
        }
        case 0x19: {
            length = 8;
            const uint32_t w1 = Word(1);
            Register(GraphNode_InitRange(a, nullptr, Hi(w1), Lo(w1)));
            break;
        }
        case 0x1A:
            Register(GraphNode_InitSwitch(a, nullptr, Bits16To23(w0), Lo(w0)));
            break;
        case 0x1B: {
            length = 16;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3);
            const Vec3s rotation = {Degrees(Hi(w1)), Degrees(Lo(w1)), Degrees(Hi(w2))};
            const Vec3f translation = {float(Lo(w2)), float(Hi(w3)), float(Lo(w3))};
            Register(GraphNode_InitTransform(a, nullptr, &translation, &rotation));
            break;
        }
        case 0x1C: {
            length = 16;
            const Vec3f scale = {Fixed16(Word(1)), Fixed16(Word(2)), Fixed16(Word(3))};
            Register(GraphNode_InitScale(a, nullptr, &scale));
            break;
        }
        case 0x1D: {
            length = 28;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3);
            const Vec3s position = {Hi(w1), Lo(w1), Hi(w2)};
            const Vec3s rotation = {Lo(w2), Hi(w3), Lo(w3)};
            const Vec3f scale = {Fixed16(Word(4)), Fixed16(Word(5)), Fixed16(Word(6))};
            const int32_t flags = ((w0 & 0x200) != 0 ? 2 : 0) + ((w0 & 0x100) == 0 ? 1 : 0);
            Register(GraphNode_InitJoint(a, nullptr, Bits16To23(w0), flags, int32_t(w0 & 0xFF), &position, &rotation,
                                         &scale));
            break;
        }
        case 0x1E:
            length = 8;
            Register(GraphNode_InitSkinnedList(a, nullptr, Bits16To23(w0), Word(1), Lo(w0)));
            break;
        case 0x1F: {
            length = 24;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4), w5 = Word(5);
            const Vec3s rotation = {Degrees(Hi(w1)), Degrees(Lo(w1)), Degrees(Hi(w2))};
            const Vec3f position = {float(Lo(w2)), float(Hi(w3)), float(Lo(w3))};
            const Vec3f scale = {float(Hi(w4)) / 100, float(Lo(w4)) / 100, float(Hi(w5)) / 100};
            Register(GraphNode_InitObject(a, nullptr, Lo(w0), &position, &rotation, &scale));
            break;
        }
        case 0x20: {
            length = 20;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3);
            const Vec3s rotation = {Degrees(Hi(w1)), Degrees(Lo(w1)), Degrees(Hi(w2))};
            const Vec3f position = {float(Lo(w2)), float(Hi(w3)), float(Lo(w3))};
            Register(GraphNode_InitPlacedList(a, nullptr, Bits16To23(w0), Word(4), &position, &rotation));
            break;
        }
        case 0x21: {
            length = 16;
            const uint32_t w1 = Word(1);
            const Vec3f position = {float(Lo(w0)), float(Hi(w1)), float(Lo(w1))};
            Register(GraphNode_InitBillboard(a, nullptr, Bits16To23(w0), Word(3), &position, Fixed16(Word(2))));
            break;
        }
        case 0x22:
            length = 8;
            Register(GraphNode_InitList(a, nullptr, Bits16To23(w0), Word(1)));
            break;
        case 0x23: {
            length = 16;
            const uint32_t w2 = Word(2), w3 = Word(3);
            Register(GraphNode_InitMaterial(a, nullptr, Bits16To23(w0), Lo(w0), Word(1), Hi(w2), Lo(w2),
                                            int32_t(w3 >> 24), int32_t((w3 >> 16) & 0xFF), int32_t((w3 >> 8) & 0xFF),
                                            int32_t(w3 & 0xFF)));
            break;
        }
        case 0x24:
            Register(GraphNode_InitAttachPoint(a, nullptr, Lo(w0)));
            break;
        case 0x25:
        case 0x28:
            if (GraphNode* node = g.nodes[g.depth]) {
                node->option |= op == 0x25 ? 0x04 : 0x01;
            }
            break;
        case 0x26: {
            length = 20;
            const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4);
            Register(GraphNode_InitShadow(a, nullptr, Bits16To23(w0), Hi(w1), Lo(w1), Hi(w2), Lo(w2),
                                          int32_t((w0 >> 8) & 0xFF), int8_t(w0 & 0xFF), w3, int32_t(w4 >> 24),
                                          int32_t((w4 >> 16) & 0xFF), int32_t((w4 >> 8) & 0xFF), int32_t(w4 & 0xFF)));
            break;
        }
        case 0x29:
            Register(GraphNode_InitPlain(a, nullptr));
            break;
        default:  // 0x12 never advances; nothing above 0x2A exists
            return false;
    }
    g.cursor += length;
    return true;
}

}  // namespace

void Geo_RegisterNode(GraphNode* node) {
    if (node == nullptr) {
        return;
    }
    g.nodes[g.depth] = node;
    if (g.depth > 0) {
        GraphNode_AddChild(g.nodes[g.depth - 1], node);
    } else if (g.root == nullptr) {
        g.root = node;
    }
}

GraphNode* Geo_BuildGraph(HeapArena* arena, uint64_t layout) {
    g = GeoBuildState{};
    g.top = 2;
    g.link_base = 2;
    gGeoCapturedNode = nullptr;
    SetCursor(Seg_ToPointer(layout));
    g.arena = arena;
    while (g.cursor != nullptr && !g.stopped) {
        const uint32_t w0 = Word(0);
        if (!Run(w0)) {
            Stop(w0);
        }
    }
    return g.root;
}
