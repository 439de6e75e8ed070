// UI trees: building from scripts (and the scripts that stop the build), finding, drawing with
// callbacks and origins, panels, images with cursors, tiled pictures and the type report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/display_list.h"
#include "graphics/ui.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "synth_cart/Formats.h"
#include "testing/DlCapture.h"

namespace {

using SynthCart::Bytes;
using Testing::DlCapture;

// Writes UI scripts byte by byte, builds node trees from them in a small arena, and checks the
// links, the callbacks and the drawing commands. Script appends big-endian commands, and
// Ui_BuildTree reads them from the address it hands out. The fixture supplies the arena and a
// command list, reached through the global write position. Callback visits are gathered in a
// global vector, which tests clear before the step they measure. Cursors, combine modes and
// reports are tested on nodes set up directly, without a script.
constexpr uint32_t Tag(const char (&s)[5]) {
    return HeapTag(s);
}

// A UI script writer: each command with its number and its fields at their offsets.
struct Script {
    Bytes b;
    // Appends the command as zeroed bytes with its code in front. It returns an offset rather than
    // a pointer, because later commands can move the buffer as it grows.
    size_t Command(uint16_t code, size_t length) {
        const size_t at = b.size();
        b.resize(at + length, 0);
        SynthCart::PutBe16(b, at, code);
        return at;
    }
    void Root() { Command(0x0F, 16); }
    void Open() { Command(0x01, 4); }
    void Close() { Command(0x02, 4); }
    void End() { Command(0x00, 4); }
    // The common head takes 16 bytes, with the tag at 4 and the position and size from 8 to 15, so
    // length must be at least 16. Longer kinds put their own fields after it.
    size_t Node(uint16_t code, size_t length, uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h) {
        const size_t at = Command(code, length);
        SynthCart::PutBe32(b, at + 4, tag);
        SynthCart::PutBe16(b, at + 8, uint16_t(x));
        SynthCart::PutBe16(b, at + 10, uint16_t(y));
        SynthCart::PutBe16(b, at + 12, uint16_t(w));
        SynthCart::PutBe16(b, at + 14, uint16_t(h));
        return at;
    }
    void Group(uint32_t tag, int16_t x = 0, int16_t y = 0) { Node(0x10, 16, tag, x, y, 0, 0); }
    size_t Text(uint32_t tag, int32_t font) {
        const size_t at = Node(0x13, 36, tag, 0, 0, 0, 0);
        SynthCart::PutBe32(b, at + 16, uint32_t(font));
        b[at + 28] = 0x21;  // alignment 1 (the high nibble is not kept)
        // The low nibble of this byte becomes the high nibble of the node's placement: 0x21 and
        // 0x03 give 0x31.
        b[at + 29] = 0x03;
        return at;
    }
    // Take the address only after the last command is written, since growing the buffer may move
    // it.
    uint64_t Address() const { return uint64_t(reinterpret_cast<uintptr_t>(b.data())); }
};

class UiTest : public ::testing::Test {
protected:
    // Nodes live in the fixture's own arena memory, so they need no freeing one by one. As setting
    // the colour image goes through the write position, the list is rewound afterwards.
    void SetUp() override {
        arena_ = Heap_InitArena(arena_memory_.data(), uint32_t(arena_memory_.size()));
        list_.assign(4096, Gfx{});
        gGfxWritePos = list_.data();
        Gfx_InitImage(&image_, 0, 2, 320, 240, pixels_);
        Gfx_SetColorImage(&gGfxWritePos, &image_);
        gGfxWritePos = list_.data();
    }
    void TearDown() override {
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
    }
    // Hands over the commands since the last call and rewinds, so a following size check of 0
    // means that the step just made wrote nothing.
    DlCapture Written() {
        DlCapture got(list_.data(), gGfxWritePos, DlCapture::Calls::kKeep);
        gGfxWritePos = list_.data();
        return got;
    }
    std::vector<uint8_t> arena_memory_ = std::vector<uint8_t>(16384);
    HeapArena* arena_ = nullptr;
    std::vector<Gfx> list_;
    GfxImage image_{};
    alignas(64) uint8_t pixels_[64] = {};
};

// Siblings form a ring: child is the first, and the last one's next leads back to it. The loop
// therefore compares after stepping, and a node without children gives an empty list.
std::vector<uint32_t> ChildTags(const UiNode* node) {
    std::vector<uint32_t> tags;
    if (const UiNode* first = node->child) {
        const UiNode* c = first;
        do {
            tags.push_back(c->tag);
            c = c->next;
        } while (c != first);
    }
    return tags;
}

TEST_F(UiTest, ScriptsBuildTreesInTheirOrder) {
    Script s;
    s.Root();
    // Open makes the nodes that follow children of the node before it, and Close returns to that
    // node's level. So BBBB goes under AAAA, and CCCC becomes its sibling.
    s.Open();
    s.Group(Tag("AAAA"));
    s.Open();
    s.Text(Tag("BBBB"), 3);
    s.Close();
    s.Group(Tag("CCCC"));
    s.Close();
    s.Group(Tag("LOST"));  // a second node at the top level is linked nowhere
    s.End();
    UiNode* root = Ui_BuildTree(arena_, s.Address());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, kUiRoot);
    EXPECT_EQ(root->tag, Tag("ROOT"));
    EXPECT_EQ(ChildTags(root), (std::vector<uint32_t>{Tag("AAAA"), Tag("CCCC")}));
    UiNode* a = Ui_FindNode(root, Tag("AAAA"));
    EXPECT_EQ(ChildTags(a), (std::vector<uint32_t>{Tag("BBBB")}));
    // The cast relies on the text node beginning with the common head. The kind is checked first
    // among the fields, since it tells whether the cast was right.
    auto* text = reinterpret_cast<UiTextNode*>(Ui_FindNode(root, Tag("BBBB")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->head.kind, kUiText);
    EXPECT_EQ(text->font, 4);  // font number 3 is bit 4
    // The script leaves its remaining bytes at zero, so this spacing comes from the build and not
    // from the script.
    EXPECT_EQ(text->line_spacing, 18);
    EXPECT_EQ(text->placement, 0x31);
    EXPECT_EQ(Ui_FindNode(root, Tag("DDDD")), nullptr);
    EXPECT_EQ(Ui_FindNode(root, Tag("LOST")), nullptr);
    EXPECT_EQ(text->head.flags, kUiVisible | kUiDraws);
}

TEST_F(UiTest, BadScriptsStopTheBuildWithOneLine) {
    struct Case {
        const char* what;
        void (*write)(Script&);
        size_t children;
    };
    // The children column counts what hangs on the root when the build stops. Nodes linked before
    // the bad command stay, so the unknown command keeps AAAA and loses BBBB, while 32 nested
    // opens still leave a single direct child.
    const Case cases[] = {
        {"unknown command", [](Script& s) {
             s.Root(); s.Open(); s.Group(Tag("AAAA")); s.Command(0x0007, 4); s.Group(Tag("BBBB")); s.Close(); s.End();
         }, 1},
        {"open past 31 levels", [](Script& s) {
             s.Root();
             for (int i = 0; i < 32; i++) { s.Open(); s.Group(Tag("DEEP")); }
             s.End();
         }, 1},
        {"close below the top", [](Script& s) { s.Root(); s.Close(); s.Close(); s.Group(Tag("AAAA")); s.End(); }, 0},
    };
    for (const Case& c : cases) {
        Script s;
        c.write(s);
        // Empties the arena, so a case does not depend on the space its predecessors took.
        Heap_ResetArena(arena_);
        testing::internal::CaptureStderr();
        UiNode* root = Ui_BuildTree(arena_, s.Address());
        // The capture ends before the first assertion, since a failing ASSERT leaves the test at
        // once and would keep stderr redirected.
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(ChildTags(root).size(), c.children) << c.what;
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(err.rfind("[ui] ", 0), 0u) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    }
    // A full arena leaves nodes out but reads the script on.
    Script s;
    s.Root();
    s.End();
    uint8_t tiny[40];
    // Forty bytes do not hold even the root node, and a tree without a root is reported as null.
    EXPECT_EQ(Ui_BuildTree(Heap_InitArena(tiny, sizeof tiny), s.Address()), nullptr);
}

struct Visit {
    uint32_t tag;
    int32_t event;
    int16_t origin[2];
};
// Callbacks are plain functions that get only the event and the node, so their record has to be
// global.
std::vector<Visit> g_visits;
// Reads the origin inside the call, because it belongs to the draw in progress and is (0, 0)
// outside one.
void Record(int32_t event, UiNode* node) {
    Visit v{node->tag, event, {}};
    Ui_GetDrawOrigin(v.origin);
    g_visits.push_back(v);
}

TEST_F(UiTest, DrawingCallsVisibleNodesWithTheirParentsOrigin) {
    Script s;
    s.Root();
    s.Open();
    s.Group(Tag("AAAA"), 10, 20);
    s.Open();
    s.Group(Tag("BBBB"), 1, 2);
    s.Close();
    s.Group(Tag("HIDE"), 5, 5);
    s.Open();
    s.Group(Tag("SUBH"));
    s.Close();
    s.Close();
    s.End();
    UiNode* root = Ui_BuildTree(arena_, s.Address());
    // Moved after the build, so the origins below show that drawing uses the node's present
    // position.
    root->x = 100;
    g_visits.clear();
    const uint64_t record = uint64_t(reinterpret_cast<uintptr_t>(&Record));
    for (uint32_t t : {Tag("AAAA"), Tag("BBBB"), Tag("HIDE"), Tag("SUBH")}) {
        Ui_SetNodeCallback(Ui_FindNode(root, t), record, 7);
    }
    ASSERT_EQ(g_visits.size(), 4u);  // event 0 at once, origin (0, 0) outside a draw
    EXPECT_EQ(g_visits[0].event, 0);
    // The complement is computed as an int, so it is cast back to the width of the flags.
    Ui_FindNode(root, Tag("HIDE"))->flags &= uint8_t(~kUiVisible);
    g_visits.clear();
    Ui_DrawTree(root);
    // SUBH still has its visible flag, but it hangs under HIDE, and a hidden node takes its whole
    // branch out of the draw.
    ASSERT_EQ(g_visits.size(), 2u);
    EXPECT_EQ(g_visits[0].tag, Tag("AAAA"));
    EXPECT_EQ(g_visits[0].event, 1);
    EXPECT_EQ(g_visits[0].origin[0], 100);  // the root hands down its own position
    EXPECT_EQ(g_visits[1].tag, Tag("BBBB"));
    // A node sees the sum of the positions above it, without its own: the root's 100 plus AAAA's
    // 10. Its own offset of (1, 2) is not in it.
    EXPECT_EQ(g_visits[1].origin[0], 110);
    EXPECT_EQ(g_visits[1].origin[1], 20);
    // An invisible tree calls nothing.
    root->flags = 0;
    g_visits.clear();
    Ui_DrawTree(root);
    EXPECT_TRUE(g_visits.empty());
    // A console address without host code is never called; null clears the callback.
    UiNode* a = Ui_FindNode(root, Tag("AAAA"));
    Ui_SetNodeCallback(a, 0x80123450, 9);
    EXPECT_EQ(a->callback, nullptr);
    // The value is stored even though no callback was accepted.
    EXPECT_EQ(a->value, 9u);
    EXPECT_TRUE(g_visits.empty());
}

TEST_F(UiTest, PanelsFillSolidGradientOrTranslucent) {
    struct Case {
        const char* what;
        uint8_t fill1[4], fill2[4];
        bool solid, gradient;
        uint32_t frame;
    };
    // The colours and the first alpha choose the way of filling. Equal colours with a first alpha
    // of 255 are solid, differing colours make a gradient, and equal colours at alpha 100 are
    // neither. The frame column is the colour expected in the list, which is white for the
    // gradient although the same frame bytes are passed in.
    const Case cases[] = {
        {"solid: the second alpha forced", {255, 0, 0, 255}, {255, 0, 0, 128}, true, false, 0x11223344},
        {"gradient", {255, 0, 0, 255}, {0, 0, 255, 128}, false, true, 0xFFFFFFFF},
        {"translucent", {255, 0, 0, 100}, {255, 0, 0, 100}, false, false, 0x11223344},
    };
    // The display-list buffer the gradient's records come from.
    KernelTesting::SmallHeap heap;
    Gfx_AllocDisplayLists(65536, 0);
    // The write position now lies in the newly allocated buffer. Its start is kept so that each
    // case can rewind there and capture one panel alone.
    Gfx* start = gGfxWritePos;
    for (const Case& c : cases) {
        const uint16_t fields[12] = {2, 3, 20, 10, 9, 1, 9, 1, 9, 1, 9, 1};
        const uint8_t frame[4] = {0x11, 0x22, 0x33, 0x44};
        UiPanelNode* p = Ui_InitPanelNode(arena_, nullptr, Tag("PANE"), 0, 0, 40, 30, fields, c.fill1, c.fill2, frame);
        gGfxWritePos = start;
        Ui_DrawPanel(&p->head, 50, 60);
        const DlCapture got(start, gGfxWritePos, DlCapture::Calls::kKeep);
        bool fill = false, gradient = false, frame_color = false;
        for (const auto& cmd : got.Commands()) {
            // Fill colours hold two 16-bit pixels. Opaque red is 31 << 11 | 1 = 0xF801, written
            // twice.
            fill = fill || (cmd.w0 == 0xF7000000 && cmd.w1 == 0xF801F801);
            gradient = gradient || cmd.w0 == 0xDC080008;
            frame_color = frame_color || (cmd.w0 == 0xFB000000 && cmd.w1 == c.frame);
        }
        EXPECT_EQ(fill, c.solid) << c.what;
        EXPECT_EQ(gradient, c.gradient) << c.what;
        EXPECT_TRUE(frame_color) << c.what;
        if (c.solid) {
            // The second alpha went in as 128, and the node itself now holds 255.
            EXPECT_EQ(p->fill2[3], 255) << c.what;
        }
    }
    gGfxWritePos = start;
    Gfx_FreeDisplayLists();
    // The buffer has just been freed, so the write position goes back to the fixture's list.
    gGfxWritePos = list_.data();
}

TEST_F(UiTest, CursorsLoopOrHoldTheirLastStep) {
    // A step is a number of frames and a sprite: sprite 5 for two frames, then sprite 6 for one.
    static const UiCursorStep steps[] = {{2, 5}, {1, 6}};
    // The first field chooses what follows the last step: 0 starts again, 1 stays on it. The
    // second is the number of steps.
    const UiCursorTable loop{0, 2, steps}, hold{1, 2, steps};
    UiImageNode node{};
    Ui_InitImageNode(nullptr, &node, Tag("IMAG"), 0, 0, 0, 0, 1, 2, 1, 0, 0, 0);
    EXPECT_EQ(node.head.image_flags, 2);  // the script's flip bits cross over
    UiCursor cursor{};
    EXPECT_EQ(Ui_StepCursor(&cursor), -2);  // not playing
    Ui_AttachCursor(&node.head, &cursor);
    EXPECT_EQ(Ui_StepCursor(&cursor), -2);  // no table
    Ui_SetCursorTable(&node.head, &loop);
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; i++) {
        seen.push_back(Ui_StepCursor(&cursor));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 5, 6, 5, 5, 6}));
    // A newly set table plays from its first step, whatever the cursor showed before.
    Ui_SetCursorTable(&node.head, &hold);
    seen.clear();
    std::vector<int32_t> at_last;
    for (int i = 0; i < 5; i++) {
        seen.push_back(Ui_StepCursor(&cursor));
        at_last.push_back(Ui_IsCursorAtLast(&node.head));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 5, 6, 6, 6}));
    // The last step counts as reached on the frame that first shows it, the third here, and stays
    // so while it is held.
    EXPECT_EQ(at_last, (std::vector<int32_t>{0, 0, 1, 1, 1}));
    // A step whose sprite is -1 draws nothing for its frame.
    static const UiCursorStep blank[] = {{1, -1}};
    const UiCursorTable nothing{0, 1, blank};
    Ui_SetCursorTable(&node.head, &nothing);
    Ui_DrawImage(&node, 10, 10);
    EXPECT_EQ(Written().size(), 0u);
}

TEST_F(UiTest, ImageCombineAndTiledPictures) {
    UiImageNode node{};
    Ui_InitImageNode(nullptr, &node, Tag("TILE"), 0, 0, 64, 16, 0, 3, 0, 1, 2, 1);
    node.combine = 0x21;
    Ui_SetImageCombine(&node);
    // The comparison starts at the second command, so the first is left unchecked. White goes into
    // the primitive colour and opaque black into the environment colour.
    EXPECT_TRUE(Written().StartsWithAt(1, {{0xFC119623, 0xFF2FFFFF}, {0xE200001C, 0x0F0A7008}, {0xFA000000, 0xFFFFFFFF},
                                           {0xFB000000, 0x000000FF}}));
    node.combine = 0x03;
    Ui_SetImageCombine(&node);
    // This combine value adds no commands, so the state set by earlier ones stays in force.
    EXPECT_EQ(Written().size(), 0u);

    // Without a picture archive (no shared asset context here) a tiled picture draws nothing; the
    // sprite tests draw one from the archive.
    Ui_DrawTiledPicture(&node, 10, 20);
    EXPECT_EQ(Written().size(), 0u);
}

TEST_F(UiTest, TypeReportsStopAfterSixtyFour) {
    UiNode node{};
    Ui_InitNode(&node, kUiGroup, Tag("GRUP"), 0, 0, 0, 0);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 70; i++) {
        ui_report_node_type(&node, 4, "screen.cpp", 12);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[ui] screen.cpp:12: node 'GRUP' is type 0, the code reads it as type 4\n", 0), 0u) << err;
    // A report is one line, so newlines count reports: of 70 calls the last 6 print nothing.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 64);
}

TEST(UiSmallTest, Helpers) {
    EXPECT_EQ(Ui_FontBitFromNumber(1), 1u);
    // Number n becomes 1 << (n - 1), so 6 gives 32. Zero and negative numbers are returned
    // unchanged.
    EXPECT_EQ(Ui_FontBitFromNumber(6), 32u);
    EXPECT_EQ(Ui_FontBitFromNumber(0), 0u);
    EXPECT_EQ(Ui_FontBitFromNumber(-3), uint32_t(-3));
    uint16_t packed = 0;
    const uint8_t rgb[3] = {255, 8, 16};
    // Channels drop to 5 bits and alpha is set: 31 << 11 | 1 << 6 | 2 << 1 | 1 = 0xF845.
    EXPECT_EQ(Ui_PackRgba5551(&packed, rgb), 0xF845);
    EXPECT_EQ(packed, 0xF845);
    EXPECT_EQ(Ui_GetTextAlignment(0x52), 2);
    const uint8_t cmd[4] = {0x00, 0x11, 0, 0};
    // The command number is the big-endian 0x0011, and the length comes from that number alone, as
    // the other bytes are zero.
    EXPECT_EQ(Ui_GetCommandLength(cmd), 52u);
    EXPECT_EQ(Ui_ReadU16(cmd), 0x11);
    // The limit of 640 is itself still on screen, and 641 is the first x outside.
    EXPECT_EQ(Ui_IsOnScreen(640, -479), 1);
    EXPECT_EQ(Ui_IsOnScreen(641, 0), 0);
}

}  // namespace
