// Geo layouts: the same words native, big-endian in a blob slot, build the same graph; the
// levels, the return stack, the callback values and the layouts the builder stops on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel_testing.h"
#include "models/geo.h"
#include "models_testing.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"

namespace {

using ModelsTesting::ModelsTest;
using ModelsTesting::Swap32;

// Builds node graphs from command words with Geo_BuildGraph and checks their shape, fields and
// stop conditions. FullLayout makes one word list relative to a base address, so the same commands
// can be placed behind segment 6, byte-swapped in a blob slot, or in the resident image.
// ExpectSameGraph then walks two results in step, taking from RecordSize how many bytes follow
// each node's header. The fixture owns the word buffers, and segment 6 keeps pointing at the
// native one until the next Native call. Smaller layouts made with Build cover levels, callback
// values and the limits of the builder.
size_t RecordSize(uint8_t kind) {
    switch (kind) {
        case kNodeLink: return sizeof(LinkNode);
        case kNodeCamera: return sizeof(CameraNode);
        case kNodeSubRoot: return sizeof(SubRootNode);
        case kNodeScene: return sizeof(SceneNode);
        case kNodeFill: return sizeof(FillNode);
        case kNodeFog: return sizeof(FogNode);
        case kNodeLight: return sizeof(LightNode);
        case kNodeAmbient: return sizeof(AmbientNode);
        case kNodeSkeleton: return sizeof(SkeletonNode);
        case kNodeLightRestore: return sizeof(LightRestoreNode);
        case kNodeRange: return sizeof(RangeNode);
        case kNodeSwitch: return sizeof(SwitchNode);
        case kNodeTransform: return sizeof(TransformNode);
        case kNodeScale: return sizeof(ScaleNode);
        case kNodeJoint: return sizeof(JointNode);
        case kNodeSkinnedList: return sizeof(SkinnedListNode);
        case kNodeObject: return sizeof(ModelObject);
        case kNodeMatrixList: return sizeof(MatrixListNode);
        case kNodeBillboard: return sizeof(BillboardNode);
        case kNodeList: return sizeof(ListNode);
        case kNodeMaterial: return sizeof(MaterialNode);
        case kNodeAttachPoint: return sizeof(AttachPointNode);
        case kNodeShadow: return sizeof(ShadowNode);
        // Kinds that land here have their fields after the header left out of the comparison, so a
        // kind that gains a record of its own needs a case above.
        default: return sizeof(GraphNode);
    }
}

// Walks two graphs together: kinds, header bytes, every field after the header (pointers into
// the layouts only by presence) and the ring order of the children.
void ExpectSameGraph(const GraphNode* a, const GraphNode* b, const std::string& path = "root") {
    // The recursion relies on this check when the child counts differ: one side arrives as null,
    // and the failure names the path of the extra child.
    ASSERT_EQ(a == nullptr, b == nullptr) << path;
    if (a == nullptr) {
        return;
    }
    // Must stop here on a difference, because the size and the casts below are taken from a's kind
    // and applied to both nodes.
    ASSERT_EQ(a->kind, b->kind) << path;
    EXPECT_EQ(a->flags, b->flags) << path;
    EXPECT_EQ(a->option, b->option) << path;
    EXPECT_EQ(a->layer, b->layer) << path;
    EXPECT_EQ(a->callback, b->callback) << path;
    EXPECT_EQ(a->callback_value, b->callback_value) << path;
    // Records begin with their GraphNode, so a + 1 is the first byte after the header. For a kind
    // without a record of its own the size is 0 and the memcmp passes trivially.
    const size_t size = RecordSize(a->kind) - sizeof(GraphNode);
    const auto* pa = reinterpret_cast<const uint8_t*>(a + 1);
    const auto* pb = reinterpret_cast<const uint8_t*>(b + 1);
    if (a->kind == kNodeLink) {
        EXPECT_EQ(reinterpret_cast<const LinkNode*>(a)->target == nullptr,
                  reinterpret_cast<const LinkNode*>(b)->target == nullptr) << path;
    } else {
        // This is a raw byte comparison: padding counts too, and floats must match bit for bit,
        // not just nearly.
        EXPECT_EQ(std::memcmp(pa, pb, size), 0) << path << " kind " << int(a->kind);
    }
    const GraphNode* ca = a->first_child;
    const GraphNode* cb = b->first_child;
    // Runs while either side still has a child, so a longer list on one side is reported and not
    // cut off at the shorter one.
    for (int i = 0; ca != nullptr || cb != nullptr; i++) {
        ExpectSameGraph(ca, cb, path + "/" + std::to_string(i));
        // A fatal assertion leaves only the call it fails in; this test passes the stop up through
        // the recursion, and keeps the lines below from reading through a null child.
        if (ca == nullptr || cb == nullptr || ::testing::Test::HasFatalFailure()) {
            return;
        }
        // Siblings form a ring without a null end, so coming back to the first child is turned
        // into null to finish the walk.
        ca = ca->next == a->first_child ? nullptr : ca->next;
        cb = cb->next == b->first_child ? nullptr : cb->next;
    }
}

// A layout with one command of nearly every kind, a call and a branch-and-link into sub-layouts;
// its jumps name addresses from base.
std::vector<uint32_t> FullLayout(uint32_t base) {
    // The top byte of a command's first word is its opcode, and operand words follow it. The two
    // opens put most nodes two levels down, below the camera and the 0x0F group; the pair of 0x06
    // words near the end closes both again.
    std::vector<uint32_t> w = {
        0x0B00002D, 0x00000000, (320u << 16) | 240, 100, 90, 1000,  // camera, fov 45
        0x05000000,
        0x0F000001,
        0x05000000,
        0x0D000003,
        0x13FF8040, (100u << 16) | 200,
        0x14000000, (45u << 16) | 0xFFA6, 0x11223344,
        0x16102030,
        0x18010004, (2u << 16) | 3,
        0x19000000, 0xFC18FE0C,
        0x1A020003,
        0x1B000000, (90u << 16) | 45, 0xFFD3000A, (20u << 16) | 0xFFE2,
        0x1C000000, 0x00018000, 0x00010000, 0xFFFF0000,
        0x1D050305, (1u << 16) | 2, (3u << 16) | 0x1234, 0x56789ABC, 0x10000, 0x20000, 0x8000,
        0x1E04FFFF, 0x06001234,
        0x1F000019, 90, 5, (6u << 16) | 7, (150u << 16) | 100, 50u << 16,
        0x20050000, 0, 1, (2u << 16) | 3, 0x06002000,
        0x21060007, (8u << 16) | 9, 0x00020000, 0x06003000,
        0x22010000, 0x06004000,
        0x23070002, 0x06005000, (1u << 16) | 2, 0xAABBCCDD,
        0x24000009,
        0x25000000,
        0x26020364, (5u << 16) | 6, (7u << 16) | 8, 0x12345678, 0x01020304,
        0x28000000,
        0x29000000,
        0x10FF0000,
        0x11000000,
        0x0C000042,
        0x0A000000, 0,
        0x07000000, 0,
        0x08000000, 0, 0x4321,
        0x0E000002,
        0x15000000, 0, 0,
        0x03000000, 0,  // call: patched below
        0x00000000, 0,  // branch and link: patched below
        0x06000000,
        0x06000000,
        0x02000000, 0,
    };
    // Counted from the end of the list: the last seven words are the call's target, the
    // branch-and-link command and its target, two closes and the final two-word command. Adding or
    // removing words in that tail means changing both offsets.
    const size_t call = w.size() - 7;
    const size_t link = w.size() - 5;
    // The size before the insert is the index of the sub-layout's first word, so the target has to
    // be patched before the words are appended. With 100 words and base 0x06000000 it would be
    // 0x06000190.
    w[call] = base + 4 * uint32_t(w.size());
    w.insert(w.end(), {0x09000000, 0x04000000});
    w[link] = base + 4 * uint32_t(w.size());
    // Opens two levels and ends without closing them, which leaves it to the return to restore the
    // caller's level; the two closes after the jump count on that.
    w.insert(w.end(), {0x05000000, 0x09000000, 0x05000000, 0x29000000, 0x01000000});
    return w;
}

// Holds the words as members, since segment 6 and the blob slot refer to the vectors' memory after
// the helpers return. Another call of a helper overwrites the layout that it made before.
class GeoTest : public ModelsTest {
protected:
    // The words in host memory behind segment 6; returns the layout's address.
    uint32_t Native(const std::function<std::vector<uint32_t>(uint32_t)>& make) {
        native_ = make(0x06000000);
        Seg_SetSegment(6, reinterpret_cast<uint64_t>(native_.data()), native_.size() * 4);
        return 0x06000000;
    }
    // The same words big-endian in a blob slot.
    uint32_t BigEndian(const std::function<std::vector<uint32_t>(uint32_t)>& make) {
        swapped_.assign(0x1000, 0);
        // The slot comes first because the jump words need its address. It maps the vector's own
        // memory, so words stored afterwards are seen through it, but the vector must not be
        // resized from here on. It holds 0x1000 words.
        const uint32_t base = vblob_alloc(swapped_.data(), uint32_t(swapped_.size() * 4), 0);
        EXPECT_NE(base, 0u);
        const std::vector<uint32_t> words = make(base);
        for (size_t i = 0; i < words.size(); i++) {
            swapped_[i] = Swap32(words[i]);
        }
        return base;
    }
    // A layout of plain words (no addresses) in host memory, built natively.
    GraphNode* Build(std::vector<uint32_t> words) {
        return Geo_BuildGraph(arena_, Native([&](uint32_t) { return words; }));
    }
    std::vector<uint32_t> native_;
    std::vector<uint32_t> swapped_;
};

TEST_F(GeoTest, NativeAndBigEndianLayoutsBuildTheSameGraph) {
    // This build also points segment 6 at native_, and BigEndian leaves it so. Operands such as
    // 0x06001234 therefore name the same place in both builds.
    GraphNode* native = Geo_BuildGraph(arena_, Native(FullLayout));
    GraphNode* swapped = Geo_BuildGraph(arena_, BigEndian(FullLayout));
    ASSERT_NE(native, nullptr);
    ExpectSameGraph(native, swapped);

    // The camera, the persp group below it and what the layout set.
    ASSERT_EQ(native->kind, kNodeCamera);
    auto* camera = reinterpret_cast<CameraNode*>(native);
    EXPECT_EQ(camera->fov, 45.0f);
    EXPECT_EQ(camera->target.y, 100.0f);
    // The words give a target height of 100, an angle of 90 degrees and a distance of 1000: the
    // eye stands straight above the target at 100 + 1000, and the cosine of 90 leaves about 0,
    // hence the tolerance.
    EXPECT_NEAR(camera->eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera->eye.y, 1100.0f, 1e-3f);
    EXPECT_NEAR(camera->eye.z, 0.0f, 1e-3f);
    GraphNode* group = native->first_child;
    ASSERT_EQ(group->kind, kNodePerspLayers);
    EXPECT_EQ(group->option, 1);
    std::vector<uint8_t> kinds;
    GraphNode* n = group->first_child;
    do {
        kinds.push_back(n->kind);
        n = n->next;
    } while (n != group->first_child);
    // The callback commands 0x07 and 0x08, as well as 0x15, 0x25 and 0x28, add no sibling. The
    // closing kNodeGroup comes from the called sub-layout, which shows that a call builds at the
    // caller's level.
    EXPECT_EQ(kinds, (std::vector<uint8_t>{kNodeScene, kNodeFog, kNodeLight, kNodeAmbient, kNodeLightRestore,
                                           kNodeRange, kNodeSwitch, kNodeTransform, kNodeScale, kNodeJoint,
                                           kNodeSkinnedList, kNodeObject, kNodeMatrixList, kNodeBillboard, kNodeList,
                                           kNodeMaterial, kNodeAttachPoint, kNodeShadow, kNodePlain, kNodeFill,
                                           kNodeDepthClear, kNodeSubRoot, kNodeLink, kNodeOrthoLayers,
                                           kNodeGroup}));
    // Finds the first child of a kind. The walk ends only on a match, so ask only for kinds in the
    // list above.
    auto child = [&](uint8_t kind) {
        GraphNode* c = group->first_child;
        while (c->kind != kind) {
            c = c->next;
        }
        return c;
    };
    auto* scale = reinterpret_cast<ScaleNode*>(child(kNodeScale));
    EXPECT_EQ(scale->scale.x, 1.5f);
    EXPECT_EQ(scale->scale.z, 65535.0f);  // 16.16 is unsigned
    auto* object = reinterpret_cast<ModelObject*>(child(kNodeObject));
    // The object's scale words are percentages, 150, 100 and 50, unlike the 16.16 values of the
    // scale node. Its angle of 90 degrees becomes 0x4000, a quarter of the 0x10000 units in a
    // turn.
    EXPECT_EQ(object->scale.x, 1.5f);
    EXPECT_EQ(object->scale.y, 1.0f);
    EXPECT_EQ(object->scale.z, 0.5f);
    EXPECT_EQ(object->rotation.y, 0x4000);
    auto* joint = reinterpret_cast<JointNode*>(child(kNodeJoint));
    EXPECT_EQ(joint->joint_index, 5);
    EXPECT_EQ(joint->joint_flags, 2);  // bit 9 set: camera-facing; bit 8 set: no RST matrix
    EXPECT_EQ(joint->channel_group, 5);
    EXPECT_EQ(uint16_t(joint->rotation.x), 0x1234);
    auto* transform = reinterpret_cast<TransformNode*>(child(kNodeTransform));
    // 0xFFD3 is -45 degrees, and -45 * 65536 / 360 = -8192. The translation's 0xFFE2 is likewise
    // read as signed, -30.
    EXPECT_EQ(transform->rotation.z, -8192);
    EXPECT_EQ(transform->translation.z, -30.0f);
    auto* shadow = reinterpret_cast<ShadowNode*>(child(kNodeShadow));
    // The first word 0x26020364 packs three of these: layer 0x02, list choice 0x03 and width 0x64
    // = 100.
    EXPECT_EQ(shadow->node.layer, 2);
    EXPECT_EQ(shadow->list_choice, 3);
    EXPECT_EQ(shadow->width, 100);
    EXPECT_EQ(shadow->color, 0x01020304u);
    // The 0x08 command follows the link's 0x0A, so its value lands on the node built last.
    EXPECT_EQ(child(kNodeLink)->callback_value, 0x4321u);
    // 0x25 after the attach point and 0x28 after the shadow.
    EXPECT_EQ(child(kNodeAttachPoint)->option, 0x04);
    EXPECT_EQ(shadow->node.option, 0x01);
    // The branch-and-link frame closed the two levels its layout left open.
    GraphNode* last = group->first_child->prev;
    ASSERT_NE(last->first_child, nullptr);
    EXPECT_EQ(last->first_child->kind, kNodeGroup);
    EXPECT_EQ(last->first_child->first_child->kind, kNodePlain);
}

// The same words in lifted resident data converted to host words (the tests' overlay map puts a
// word array at 0x80000800): read natively, they build the same graph.
TEST_F(GeoTest, LiftedWordArraysBuildTheSameGraph) {
    constexpr uint32_t kLifted = 0x80000800;
    const std::vector<uint32_t> words = FullLayout(kLifted);
    ASSERT_LE(words.size(), 256u);
    KernelTesting::FakeCart cart;
    for (size_t i = 0; i < words.size(); i++) {
        // The resident image starts at 0x1000 in the cart and at 0x80000400 in memory, so the
        // first word goes to 0x1400.
        cart.Put32(kLifted - 0x80000400 + 0x1000 + 4 * i, words[i]);  // the resident image's bytes
    }
    cart.Load();
    link_install(&game_link);
    lift_reset_for_tests();
    lift_image(kLinkImage_resident);
    ModelsTesting::FillSineTable();
    // Confirms that the range is recorded as 4-byte words already converted to host order; without
    // that the comparison below would not exercise the lifted case.
    ASSERT_EQ(lift_get_swap_width(reinterpret_cast<const void*>(Seg_ToPointer(kLifted))), 4u);

    GraphNode* native = Geo_BuildGraph(arena_, Native(FullLayout));
    GraphNode* lifted = Geo_BuildGraph(arena_, kLifted);
    ASSERT_NE(lifted, nullptr);
    ExpectSameGraph(native, lifted);
}

TEST_F(GeoTest, LevelsDecideTheParents) {
    // Group A, open, B, C, close, D: B and C are A's children; D is built but attached nowhere.
    GraphNode* root = Build({0x09000000, 0x05000000, 0x29000000, 0x0C000001, 0x06000000, 0x0C000002, 0x01000000});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, kNodeGroup);
    EXPECT_EQ(root->next, root);
    GraphNode* b = root->first_child;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, kNodePlain);
    EXPECT_EQ(b->next->kind, kNodeSubRoot);
    // The ring closes after two nodes, which is what shows that D did not join it.
    EXPECT_EQ(b->next->next, b);

    // Nodes that the arena cannot hold are skipped; the layout goes on.
    HeapArena* small = Heap_InitArena(arena_memory_.data(), 32 + 2 * sizeof(GraphNode));
    // The arena has room for the root and one child, so of the three nodes inside the level one is
    // attached and its ring holds only itself.
    root = Geo_BuildGraph(small, Native([](uint32_t) {
        return std::vector<uint32_t>{0x09000000, 0x05000000, 0x09000000, 0x09000000, 0x29000000, 0x01000000};
    }));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->first_child, nullptr);
    EXPECT_EQ(root->first_child->next, root->first_child);
    EXPECT_EQ(Geo_BuildGraph(nullptr, 0x06000000), nullptr);
}

TEST_F(GeoTest, CallbackValuesBelow0x10000PassAsNumbers) {
    struct Case {
        uint32_t w2;
        uint64_t value;
    };
    // 0xFFFF is the largest value kept as a number; from 0x10000 on the word is translated as an
    // address, also when it names a segment.
    for (Case c : {Case{0xFFFF, 0xFFFF}, Case{0x10000, Seg_ToPointer(0x10000)},
                   Case{0x06000010, 0}}) {
        GraphNode* root = Build({0x09000000, 0x08000000, 0, c.w2, 0x01000000, 0});
        ASSERT_NE(root, nullptr);
        // The address behind segment 6 is known only once Build has filled native_, so this case's
        // expectation is worked out here.
        const uint64_t expected = c.w2 == 0x06000010 ? reinterpret_cast<uint64_t>(native_.data()) + 0x10 : c.value;
        EXPECT_EQ(root->callback_value, expected) << std::hex << c.w2;
        EXPECT_EQ(root->callback, nullptr);
    }
}

TEST_F(GeoTest, LayoutsTheBuilderCannotFollowStopWithTheLine) {
    auto repeat = [](std::vector<uint32_t> head, uint32_t word, int n) {
        head.insert(head.end(), n, word);
        return head;
    };
    // The opcode is the text expected in the printed line, with lower-case hex digits. The
    // 17th-entry case calls its own address, 0x06000004, so each pass pushes one more return entry
    // until the stack is full.
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        const char* opcode;
    };
    const std::vector<Case> cases = {
        {"0x12 never advances", {0x09000000, 0x12000000, 0x29000000}, "0x12"},
        {"past the last opcode", {0x09000000, 0x2B000000}, "0x2b"},
        {"a 32nd level", repeat({0x09000000}, 0x05000000, 32), "0x05"},
        {"a close at level 0", {0x09000000, 0x06000000}, "0x06"},
        {"a 17th return entry", {0x09000000, 0x03000000, 0x06000004}, "0x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        GraphNode* root = Build(c.words);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // A stopped build still hands back what it had made, here the group from the first word.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->kind, kNodeGroup);
        EXPECT_NE(err.find(std::string("[geo] bad command ") + c.opcode + " at "), std::string::npos) << err;
    }
    // 31 levels are fine, and a return at the outermost level ends the build quietly.
    ::testing::internal::CaptureStderr();
    std::vector<uint32_t> deep = repeat({0x09000000}, 0x05000000, 31);
    deep.push_back(0x01000000);
    EXPECT_NE(Build(deep), nullptr);
    // With no return entry left, 0x04 ends the build. The bad opcode 0x2B behind it would print a
    // line if it were read, so the silence checked below proves that the builder stopped first.
    GraphNode* ended = Build({0x09000000, 0x04000000, 0x2B000000});
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("[geo]"), std::string::npos);
    EXPECT_NE(ended, nullptr);
}

}  // namespace
