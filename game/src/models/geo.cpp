/*
 * Interprets a layout, a stream of 32-bit words with an opcode in the top byte of each command,
 * and builds a tree of graph nodes from it. Geo_BuildGraph resets the shared state g and lets Run
 * pick a handler from kGeoCommands for one command after another. A handler reads its operands
 * with Word, may create a node and attach it at the current depth through Register, and returns
 * its length. Branches and calls move the cursor and keep return data on a small stack; a null
 * cursor ends the build. As g is shared, builds must not overlap.
 */
#include "models/geo.h"

#include <cstdio>

#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "host/address/address.h"
#include "host/address/lift.h"

// Cleared at the start of each build, so a node from an earlier layout does not linger.
GraphNode* gGeoCapturedNode;

namespace {

// Depths run from 0 to 31; Geo_CmdOpenChildren refuses to go deeper.
constexpr int32_t kNodeLevels = 32;
// Two of the 16 cells are taken from the start by Geo_BuildGraph. Of the other 14, a
// branch-and-link uses two and a call one.
constexpr int32_t kReturnEntries = 16;

// Word assembles bytes for kSwapped alone; the other two modes are both read as words in host
// order.
enum ReadMode { kNative = 0, kSwapped = 1, kLiftedWords = 2 };

// nodes[depth] is the node that callback and flag commands act on, and nodes[depth - 1] is the
// parent of the next one registered. The returns stack mixes return addresses with packed depth
// and link_base values, so pushes and pops must pair up exactly.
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

// The order of the tests matters: blob and raw data count as big-endian before the lift state is
// asked, and lifted data is read as big-endian unless its swap width is 4.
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

// A layout may branch into data with another byte order, so the mode is worked out again with each
// new target. Setting the cursor alone would leave Word reading in the old mode.
void SetCursor(uint64_t pointer) {
    g.cursor = reinterpret_cast<const uint8_t*>(pointer);
    g.mode = ModeOf(g.cursor);
}

// The target of a branch, jump or call: none for address 0.
void JumpTo(uint32_t address) {
    SetCursor(address != 0 ? Seg_ToPointer(address) : 0);
}

// Counts in words from the start of the current command, so word 0 is the command itself. The copy
// through memcpy makes no demand on alignment.
uint32_t Word(int32_t i) {
    const uint8_t* p = g.cursor + 4 * i;
    if (g.mode == kSwapped) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    uint32_t w;
    __builtin_memcpy(&w, p, 4);
    return w;
}

// Together with Lo this splits a word into two signed halves: 0xFFF60014 gives -10 and 20.
int16_t Hi(uint32_t w) {
    return int16_t(w >> 16);
}
int16_t Lo(uint32_t w) {
    return int16_t(w & 0xFFFF);
}
int32_t Bits16To23(uint32_t w) {
    return int32_t((w >> 16) & 0xFF);
}
// Turns degrees into 16-bit angle units, 65536 to a full turn: 90 gives 16384 and -45 gives -8192.
// 180 gives 32768, which wraps to -32768, the same angle.
int16_t Degrees(int16_t degrees) {
    return int16_t((int32_t(degrees) * 32768) / 180);
}
// Reads the word as unsigned 16.16 fixed point: 0x00018000 gives 1.5, and 0xFFFF0000 gives 65535,
// not -1.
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
    // Data of any other kind holds a full 64-bit host value, so eight bytes are read here and four
    // in the cases above.
    uint64_t v;
    __builtin_memcpy(&v, q, 8);
    return v;
}

// A failed command has not moved the cursor, so the message shows that command's own address. The
// nodes built before it are kept.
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

// A null node is left out and the layout goes on, since the handler still returns its length.
void Register(void* node) {
    if (node != nullptr) {
        Geo_RegisterNode(static_cast<GraphNode*>(node));
    }
}

// The commands, one per opcode: each answers the bytes the cursor advances by after it, 0 when it
// set the cursor itself, or -1 when the layout cannot be followed.
int32_t BranchAndLinkTo(uint64_t target) {
    // Two cells are pushed: the address after this two-word command, then the depth in the upper
    // half and link_base in the lower. At depth 3 with link_base 2 the second cell is 0x00030002.
    if (!Push(reinterpret_cast<uint64_t>(g.cursor + 8)) ||
        !Push((uint64_t(uint16_t(g.depth)) << 16) + uint16_t(g.link_base))) {
        return -1;
    }
    // Marks the cell above the saved pair, which is where Geo_CmdReturnFromLink looks for it, even
    // if calls have pushed more cells since.
    g.link_base = g.top;
    SetCursor(target != 0 ? Seg_ToPointer(target) : 0);
    return 0;
}

int32_t Geo_CmdBranchAndLink(uint32_t) {
    return BranchAndLinkTo(Word(1));
}

int32_t Geo_CmdBranchAndLinkIndirect(uint32_t) {
    return BranchAndLinkTo(StoredAddress(Word(1)));
}

// Undoes BranchAndLinkTo. With link_base 4 it takes depth and the old link_base from cell 3, sets
// top to 2 and continues at the address in cell 2. Cells above the pair are dropped and the depth
// is restored, whatever the branch left open.
int32_t Geo_CmdReturnFromLink(uint32_t) {
    if (g.link_base < 2) {
        return -1;
    }
    const uint64_t v = g.returns[g.link_base - 1];
    const int16_t old_base = g.link_base;
    g.link_base = int16_t(v & 0xFFFF);
    g.depth = int16_t((v >> 16) & 0xFFFF);
    g.top = int16_t(old_base - 2);
    SetCursor(g.returns[g.top]);
    return 0;
}

int32_t Geo_CmdJump(uint32_t) {
    JumpTo(Word(1));
    return 0;
}

// Saves just the return address. Unlike after a branch-and-link, depth changes made by the called
// layout stay in force once Geo_CmdReturn comes back.
int32_t CallTo(uint64_t target) {
    if (!Push(reinterpret_cast<uint64_t>(g.cursor + 8))) {
        return -1;
    }
    SetCursor(target != 0 ? Seg_ToPointer(target) : 0);
    return 0;
}

int32_t Geo_CmdCall(uint32_t) {
    return CallTo(Word(1));
}

int32_t Geo_CmdCallIndirect(uint32_t) {
    return CallTo(StoredAddress(Word(1)));
}

// Pops a single cell, so it pairs with the call commands. At the outermost level it pops a zero
// cell, which makes the cursor null and ends the build.
int32_t Geo_CmdReturn(uint32_t) {
    if (g.top < 1) {
        return -1;
    }
    g.top--;
    SetCursor(g.returns[g.top]);
    return 0;
}

int32_t Geo_CmdOpenChildren(uint32_t) {
    if (g.depth + 1 >= kNodeLevels) {
        return -1;
    }
    // The parent is copied to the new level, so a callback or flag command right after the opening
    // still acts on it. The first child registered then replaces the copy.
    g.nodes[g.depth + 1] = g.nodes[g.depth];
    g.depth++;
    return 4;
}

int32_t Geo_CmdCloseChildren(uint32_t) {
    if (g.depth <= 0) {
        return -1;
    }
    g.depth--;
    return 4;
}

// Attaches a node that already lies in memory instead of creating one in the arena.
int32_t Geo_CmdInsertNode(uint32_t) {
    const uint32_t address = Word(1);
    if (address != 0) {
        Register(reinterpret_cast<GraphNode*>(Seg_ToPointer(address)));
    }
    return 8;
}

int32_t Geo_CmdSetCallback(uint32_t) {
    if (GraphNode* node = g.nodes[g.depth]) {
        const uint32_t w2 = Word(2);
        // A value below 0x10000 is passed on as a plain number, a larger one as an address to
        // resolve: 5 stays 5, while 0x80123456 becomes a pointer.
        const uint64_t value = w2 < 0x10000 ? w2 : Seg_ToPointer(w2);
        GraphNode_SetCallback(node, Word(1), value);
    }
    return 12;
}

int32_t Geo_CmdGroup(uint32_t) {
    Register(GraphNode_InitGroup(g.arena, nullptr));
    return 4;
}

int32_t Geo_CmdLink(uint32_t) {
    const uint32_t address = Word(1);
    auto* target = reinterpret_cast<GraphNode*>(address != 0 ? Seg_ToPointer(address) : 0);
    Register(GraphNode_InitLink(g.arena, nullptr, target));
    return 8;
}

int32_t Geo_CmdCamera(uint32_t w0) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4), w5 = Word(5);
    CameraNode* c = Camera_Init(g.arena, nullptr, Hi(w1), Lo(w1), Hi(w2), Lo(w2));
    if (c != nullptr) {
        c->fov = float(w0 & 0xFFFF);
        // The layout gives the eye relative to the target, as a distance and two angles in
        // degrees, so the target has to be unpacked first.
        const Vec3f target = {float(Hi(w3)), float(Lo(w3)), float(Hi(w4))};
        Vec3f eye;
        Vec3f_AddPolar(&target, &eye, float(Lo(w5)), Degrees(Lo(w4)), Degrees(Hi(w5)));
        c->target = target;
        c->eye = eye;
    }
    Register(c);
    return 24;
}

int32_t Geo_CmdSubRoot(uint32_t w0) {
    Register(GraphNode_InitSubRoot(g.arena, nullptr, Lo(w0)));
    return 4;
}

int32_t Geo_CmdScene(uint32_t w0) {
    Register(GraphNode_InitScene(g.arena, nullptr, Lo(w0)));
    return 4;
}

int32_t Geo_CmdOrthoLayers(uint32_t w0) {
    Register(GraphNode_InitOrthoLayers(g.arena, nullptr, int32_t(w0 & 0xFF)));
    return 4;
}

int32_t Geo_CmdPerspLayers(uint32_t w0) {
    Register(GraphNode_InitPerspLayers(g.arena, nullptr, int32_t(w0 & 0xFF)));
    return 4;
}

int32_t Geo_CmdFill(uint32_t w0) {
    Register(GraphNode_InitFill(g.arena, nullptr, Bits16To23(w0), int32_t((w0 >> 8) & 0xFF), int32_t(w0 & 0xFF)));
    return 4;
}

int32_t Geo_CmdDepthClear(uint32_t) {
    Register(GraphNode_InitDepthClear(g.arena, nullptr));
    return 4;
}

// 0x12 builds nothing and never advances: a layout cannot go on past it.
int32_t Geo_CmdNone(uint32_t) {
    return -1;
}

int32_t Geo_CmdFog(uint32_t w0) {
    const uint32_t w1 = Word(1);
    Register(GraphNode_InitFog(g.arena, nullptr, Hi(w1), Lo(w1), Bits16To23(w0), int32_t((w0 >> 8) & 0xFF),
                               int32_t(w0 & 0xFF), 255));
    return 8;
}

int32_t Geo_CmdLight(uint32_t) {
    const uint32_t w1 = Word(1), w2 = Word(2);
    // The unsigned cast moves negative angles to the upper half of the range: -90 degrees becomes
    // -16384 and is passed as 49152.
    Register(GraphNode_InitLight(g.arena, nullptr, uint16_t(Degrees(Hi(w1))), uint16_t(Degrees(Lo(w1))),
                                 int32_t(w2 >> 24), int32_t((w2 >> 16) & 0xFF), int32_t((w2 >> 8) & 0xFF),
                                 int32_t(w2 & 0xFF)));
    return 12;
}

int32_t Geo_CmdSkip(uint32_t) {
    return 12;
}

int32_t Geo_CmdAmbient(uint32_t w0) {
    Register(GraphNode_InitAmbient(g.arena, nullptr, Bits16To23(w0), int32_t((w0 >> 8) & 0xFF), int32_t(w0 & 0xFF)));
    return 4;
}

int32_t Geo_CmdSkeleton(uint32_t w0) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4);
    // Operand address 0 becomes a null pointer without a segment lookup, so a skeleton may leave
    // out any of the three.
    auto resolve = [](uint32_t address) {
        return reinterpret_cast<void*>(address != 0 ? Seg_ToPointer(address) : 0);
    };
    Register(GraphNode_InitSkeleton(g.arena, nullptr, int32_t(w0 & 0xFF), resolve(w2), Bits16To23(w1), resolve(w3),
                                    Lo(w1), resolve(w4), int32_t((w0 >> 16) & 1)));
    return 20;
}

int32_t Geo_CmdLightRestore(uint32_t w0) {
    const uint32_t w1 = Word(1);
    Register(GraphNode_InitLightRestore(g.arena, nullptr, Bits16To23(w0), Hi(w1), Lo(w1), Lo(w0)));
    return 8;
}

int32_t Geo_CmdRange(uint32_t) {
    const uint32_t w1 = Word(1);
    Register(GraphNode_InitRange(g.arena, nullptr, Hi(w1), Lo(w1)));
    return 8;
}

int32_t Geo_CmdSwitch(uint32_t w0) {
    Register(GraphNode_InitSwitch(g.arena, nullptr, Bits16To23(w0), Lo(w0)));
    return 4;
}

int32_t Geo_CmdTransform(uint32_t) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3);
    // Six halfwords in a row: three angles in degrees, then three coordinates. The split falls
    // inside w2. Geo_CmdModelObject and Geo_CmdPlacedList pack theirs the same way.
    const Vec3s rotation = {Degrees(Hi(w1)), Degrees(Lo(w1)), Degrees(Hi(w2))};
    const Vec3f translation = {float(Lo(w2)), float(Hi(w3)), float(Lo(w3))};
    Register(GraphNode_InitTransform(g.arena, nullptr, &translation, &rotation));
    return 16;
}

int32_t Geo_CmdScale(uint32_t) {
    const Vec3f scale = {Fixed16(Word(1)), Fixed16(Word(2)), Fixed16(Word(3))};
    Register(GraphNode_InitScale(g.arena, nullptr, &scale));
    return 16;
}

int32_t Geo_CmdJoint(uint32_t w0) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3);
    const Vec3s position = {Hi(w1), Lo(w1), Hi(w2)};
    // The joint's rotation is passed on as stored, without the conversion from degrees that
    // Geo_CmdTransform makes.
    const Vec3s rotation = {Lo(w2), Hi(w3), Lo(w3)};
    const Vec3f scale = {Fixed16(Word(4)), Fixed16(Word(5)), Fixed16(Word(6))};
    // Bit 0x200 adds 2, while bit 0x100 is inverted and adds 1 when clear: 0x0000 gives 1, 0x0100
    // gives 0, 0x0200 gives 3 and 0x0300 gives 2.
    const int32_t flags = ((w0 & 0x200) != 0 ? 2 : 0) + ((w0 & 0x100) == 0 ? 1 : 0);
    Register(GraphNode_InitJoint(g.arena, nullptr, Bits16To23(w0), flags, int32_t(w0 & 0xFF), &position, &rotation,
                                 &scale));
    return 28;
}

int32_t Geo_CmdSkinnedList(uint32_t w0) {
    // The second word goes to the node as a 32-bit value and is not resolved here; the other list
    // commands do the same.
    Register(GraphNode_InitSkinnedList(g.arena, nullptr, Bits16To23(w0), Word(1), Lo(w0)));
    return 8;
}

int32_t Geo_CmdModelObject(uint32_t w0) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4), w5 = Word(5);
    const Vec3s rotation = {Degrees(Hi(w1)), Degrees(Lo(w1)), Degrees(Hi(w2))};
    const Vec3f position = {float(Lo(w2)), float(Hi(w3)), float(Lo(w3))};
    // Scale is stored in hundredths, so 150 means 1.5.
    const Vec3f scale = {float(Hi(w4)) / 100, float(Lo(w4)) / 100, float(Hi(w5)) / 100};
    Register(GraphNode_InitObject(g.arena, nullptr, Lo(w0), &position, &rotation, &scale));
    return 24;
}

int32_t Geo_CmdPlacedList(uint32_t w0) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3);
    const Vec3s rotation = {Degrees(Hi(w1)), Degrees(Lo(w1)), Degrees(Hi(w2))};
    const Vec3f position = {float(Lo(w2)), float(Hi(w3)), float(Lo(w3))};
    Register(GraphNode_InitPlacedList(g.arena, nullptr, Bits16To23(w0), Word(4), &position, &rotation));
    return 20;
}

int32_t Geo_CmdBillboard(uint32_t w0) {
    const uint32_t w1 = Word(1);
    // The position starts in the low half of the command word itself, which keeps this command to
    // four words.
    const Vec3f position = {float(Lo(w0)), float(Hi(w1)), float(Lo(w1))};
    Register(GraphNode_InitBillboard(g.arena, nullptr, Bits16To23(w0), Word(3), &position, Fixed16(Word(2))));
    return 16;
}

int32_t Geo_CmdList(uint32_t w0) {
    Register(GraphNode_InitList(g.arena, nullptr, Bits16To23(w0), Word(1)));
    return 8;
}

int32_t Geo_CmdMaterial(uint32_t w0) {
    const uint32_t w2 = Word(2), w3 = Word(3);
    Register(GraphNode_InitMaterial(g.arena, nullptr, Bits16To23(w0), Lo(w0), Word(1), Hi(w2), Lo(w2),
                                    int32_t(w3 >> 24), int32_t((w3 >> 16) & 0xFF), int32_t((w3 >> 8) & 0xFF),
                                    int32_t(w3 & 0xFF)));
    return 16;
}

int32_t Geo_CmdAttachPoint(uint32_t w0) {
    Register(GraphNode_InitAttachPoint(g.arena, nullptr, Lo(w0)));
    return 4;
}

int32_t Geo_CmdSetFlag2(uint32_t) {
    if (GraphNode* node = g.nodes[g.depth]) {
        // Changes the node at the current level and keeps its other option bits, so the command
        // has to follow the one that registers the node.
        node->option |= 0x04;
    }
    return 4;
}

int32_t Geo_CmdShadow(uint32_t w0) {
    const uint32_t w1 = Word(1), w2 = Word(2), w3 = Word(3), w4 = Word(4);
    // The lowest byte of the command word is signed, the one above it is not: 0xFF is passed as -1
    // in the first case and as 255 in the second.
    Register(GraphNode_InitShadow(g.arena, nullptr, Bits16To23(w0), Hi(w1), Lo(w1), Hi(w2), Lo(w2),
                                  int32_t((w0 >> 8) & 0xFF), int8_t(w0 & 0xFF), w3, int32_t(w4 >> 24),
                                  int32_t((w4 >> 16) & 0xFF), int32_t((w4 >> 8) & 0xFF), int32_t(w4 & 0xFF)));
    return 20;
}

int32_t Geo_CmdSetFlag0(uint32_t) {
    if (GraphNode* node = g.nodes[g.depth]) {
        node->option |= 0x01;
    }
    return 4;
}

int32_t Geo_CmdPlain(uint32_t) {
    Register(GraphNode_InitPlain(g.arena, nullptr));
    return 4;
}

using GeoCommand = int32_t (*)(uint32_t w0);

// The opcode is the index, so the order of the entries is part of the layout format. The assertion
// below checks their number, not their order.
constexpr GeoCommand kGeoCommands[] = {
    Geo_CmdBranchAndLink, Geo_CmdReturnFromLink, Geo_CmdJump, Geo_CmdCall,           // 0x00-0x03
    Geo_CmdReturn, Geo_CmdOpenChildren, Geo_CmdCloseChildren, Geo_CmdInsertNode,     // 0x04-0x07
    Geo_CmdSetCallback, Geo_CmdGroup, Geo_CmdLink, Geo_CmdCamera,                    // 0x08-0x0B
    Geo_CmdSubRoot, Geo_CmdScene, Geo_CmdOrthoLayers, Geo_CmdPerspLayers,            // 0x0C-0x0F
    Geo_CmdFill, Geo_CmdDepthClear, Geo_CmdNone, Geo_CmdFog,                         // 0x10-0x13
    Geo_CmdLight, Geo_CmdSkip, Geo_CmdAmbient, Geo_CmdSkeleton,                      // 0x14-0x17
    Geo_CmdLightRestore, Geo_CmdRange, Geo_CmdSwitch, Geo_CmdTransform,              // 0x18-0x1B
    Geo_CmdScale, Geo_CmdJoint, Geo_CmdSkinnedList, Geo_CmdModelObject,              // 0x1C-0x1F
    Geo_CmdPlacedList, Geo_CmdBillboard, Geo_CmdList, Geo_CmdMaterial,               // 0x20-0x23
    Geo_CmdAttachPoint, Geo_CmdSetFlag2, Geo_CmdShadow, Geo_CmdCallIndirect,         // 0x24-0x27
    Geo_CmdSetFlag0, Geo_CmdPlain, Geo_CmdBranchAndLinkIndirect,                     // 0x28-0x2A
};
static_assert(sizeof kGeoCommands / sizeof kGeoCommands[0] == 0x2B);

// Runs one command; false when it cannot be followed (nothing above 0x2A exists).
bool Run(uint32_t w0) {
    const uint8_t op = uint8_t(w0 >> 24);
    if (op >= sizeof kGeoCommands / sizeof kGeoCommands[0]) {
        return false;
    }
    const int32_t length = kGeoCommands[op](w0);
    if (length < 0) {
        return false;
    }
    // Handlers that moved the cursor themselves return 0, so the new position stands.
    g.cursor += length;
    return true;
}

}  // namespace

// Stores the node at the current level and makes it a child of the node one level up. At level 0
// the first node becomes the root, and later ones do not replace it.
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
    // The two lowest cells stay zero and act as the outermost return data: a return-from-link at
    // the top level reads them, gets a null cursor and so ends the loop below.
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
    // After a bad command this is the tree built up to that point; it is null if no node was
    // registered.
    return g.root;
}
