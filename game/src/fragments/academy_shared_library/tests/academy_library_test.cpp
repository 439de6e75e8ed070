// The academy library on the booted kernel over the academy's synthetic image: progress bits and
// rank completion with the save, type order, word lists inside their table, the scroll record,
// the palette, counted regions, the redraw control and the background patch, node animation
// records, the scaled sprite's blocks, the grow box, bursts and text lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "testing/AcademyHarness.h"

namespace {

class AcademyLibrary : public Testing::AcademyTest {};

// The display-list commands written by `draw`, as (w0, w1) pairs.
template <typename F>
std::vector<Gfx> Commands(F draw) {
    Gfx* start = gGfxWritePos;
    draw();
    std::vector<Gfx> out(start, gGfxWritePos);
    gGfxWritePos = start;
    return out;
}

// The texture rectangles among commands: left, top, right, bottom in whole pixels.
struct Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};
std::vector<Rect> TexRects(const std::vector<Gfx>& commands) {
    std::vector<Rect> out;
    for (const Gfx& g : commands) {
        if ((g.w0 >> 24) == 0xE4 || (g.w0 >> 24) == 0xE5) {
            out.push_back({int32_t(g.w1 >> 12 & 0xFFF) / 4, int32_t(g.w1 & 0xFFF) / 4, int32_t(g.w0 >> 12 & 0xFFF) / 4,
                           int32_t(g.w0 & 0xFFF) / 4});
        }
    }
    return out;
}

TEST_F(AcademyLibrary, RankCompletionSavesOnceAndAFailedWriteIsRetried) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        for (int32_t i = 0; i < 11; i++) {
            AcademyLib_SetFlagBit(1, i, 1);
        }
        EXPECT_EQ(AcademyLib_GetFlagBit(1, 10), 1);
        EXPECT_EQ(AcademyLib_GetFlagBit(0, 10), 0);
        uint32_t writes = flash->file_writes;
        EXPECT_EQ(AcademyLib_CompleteRankAndSave(1), 1);
        EXPECT_EQ(Academy_GetCounter(7), 1);
        EXPECT_GT(flash->file_writes, writes);
        writes = flash->file_writes;
        EXPECT_EQ(AcademyLib_CompleteRankAndSave(1), 0) << "a second completion";
        EXPECT_EQ(flash->file_writes, writes);
        EXPECT_EQ(AcademyLib_CompleteRankAndSave(0), 0) << "rank 0's bits are missing";
        EXPECT_EQ(AcademyLib_CompleteRankAndSave(5), 1) << "a rank above 2 only saves";
        // A failed write says so and keeps bank 3 dirty: the next write carries the change.
        Academy_SetFlagByte(3, 0x7);
        flash->fail_erases = 1000;
        testing::internal::CaptureStderr();
        EXPECT_EQ(AcademyLib_SaveProgress(), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[academy] progress not saved"), std::string::npos);
        flash->fail_erases = 0;
        writes = flash->file_writes;
        EXPECT_EQ(AcademyLib_SaveProgress(), 1);
        EXPECT_GT(flash->file_writes, writes);
        Close();
    }));
}

TEST_F(AcademyLibrary, TypeOrderWordListsAndScroll) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        EXPECT_EQ(Academy_GetTypeOrder(gAcademyTypeOrder[16]), 16);
        EXPECT_EQ(Academy_GetTypeOrder(200), 17);
        EXPECT_EQ(Academy_GetTypeByOrder(3), gAcademyTypeOrder[3]);
        // Word table 0: lists 1-12, 13-25, 26-30, each ending in -1.
        const int16_t* t0 = gAcademyWordTables.words[0];
        ASSERT_NE(t0, nullptr);
        EXPECT_EQ(gAcademyWordTables.count[0], 33u);
        EXPECT_EQ(Academy_SkipLists(t0, 0), t0);
        EXPECT_EQ(*Academy_SkipLists(t0, 1), 13);
        EXPECT_EQ(*Academy_SkipLists(t0, 2), 26);
        EXPECT_EQ(AcademyLib_CountList(Academy_SkipLists(t0, 1)), 13);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Academy_SkipLists(t0, 4), nullptr) << "list 4 lies beyond the table";
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[academy]"), std::string::npos);
        // A table whose last list has no end word is counted only to the table's end.
        int16_t* t1 = gAcademyWordTables.words[1];
        t1[gAcademyWordTables.count[1] - 1] = 9;
        EXPECT_EQ(AcademyLib_CountList(t1 + 4), 4);
        // Six steps of 10 pixels reach the next row of 60.
        AcademyScroll scroll;
        AcademyLib_InitScroll(&scroll, 5, 60, 3, 10);
        std::vector<int32_t> directions;
        for (int32_t i = 0; i < 7; i++) {
            directions.push_back(AcademyLib_StepScroll(&scroll, 4));
        }
        EXPECT_EQ(directions, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 0}));
        EXPECT_EQ(scroll.first_row, 1);
        EXPECT_EQ(scroll.offset, 60);
        // The brightened palette: 20 on each colour channel, at most 255, alpha kept.
        const uint8_t before[4] = {250, 10, 0, 255};
        std::copy(before, before + 4, gAcademyDefaultColours);
        AcademyLib_BrightenPalette(0x14141400);
        EXPECT_EQ(std::vector<int>(gAcademyColours[0], gAcademyColours[0] + 4), (std::vector<int>{255, 30, 20, 255}));
        Close();
    }));
}

TEST_F(AcademyLibrary, TheTreeWalkEndsWhenTheSiblingsComeRound) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        // The topic menu's tree: a root with eighteen siblings in a ring.
        const void* file = Archive_GetRomt3File(32);
        HeapArena* arena = Heap_CreateArena(0x8000, 0);
        ASSERT_NE(arena, nullptr);
        UiNode* tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(file)));
        ASSERT_NE(tree, nullptr);
        AcademyLib_WalkTree(tree);
        Close();
    }));
}

TEST_F(AcademyLibrary, CountedRegionsAndRedrawControl) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        AcademyLib_ResetRegionStack();
        AcademyLib_PopRegion(HeapTag("NONE"));
        EXPECT_EQ(AcademyLib_GetRegionCount(), 1) << "a pop without a push pops nothing";
        testing::internal::CaptureStderr();
        for (int32_t i = 0; i < kAcademyRegionDepth + 2; i++) {
            AcademyLib_PushRegion(HeapTag("DEEP"));
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[academy] region"), std::string::npos);
        EXPECT_EQ(AcademyLib_GetRegionCount(), kAcademyRegionDepth + 1);
        for (int32_t i = 0; i < kAcademyRegionDepth; i++) {
            AcademyLib_PopRegion(HeapTag("DEEP"));
        }
        // Still on every frame: two full backgrounds, then patches; moving: the full background.
        AcademyLib_ForceFullRedraw(0);
        std::vector<int32_t> still, moving;
        for (int32_t i = 0; i < 4; i++) {
            AcademyLib_MarkScreenMoving();
            AcademyLib_MarkScreenStill();
            still.push_back(AcademyLib_NeedsFullRedraw());
        }
        for (int32_t i = 0; i < 3; i++) {
            AcademyLib_MarkScreenMoving();
            moving.push_back(AcademyLib_NeedsFullRedraw());
        }
        EXPECT_EQ(still, (std::vector<int32_t>{1, 1, 0, 0}));
        EXPECT_EQ(moving, (std::vector<int32_t>{1, 1, 1}));
        // A patch at x -10, 50 wide repaints columns 0 to 39; no picture, nothing.
        static uint8_t picture[10240 * 15];
        const auto rects = TexRects(Commands([] { AcademyLib_DrawBackgroundPatch(picture, -10, 20, 50, 10); }));
        EXPECT_EQ(rects, (std::vector<Rect>{{0, 20, 32, 30}, {32, 20, 40, 30}}));
        EXPECT_TRUE(Commands([] { AcademyLib_DrawBackgroundPatch(nullptr, 0, 0, 50, 50); }).empty());
        Close();
    }));
}

TEST_F(AcademyLibrary, ScaledSpriteBlocksFitTextureMemory) {
    struct Case {
        int32_t pixel_size, width, rows;
    };
    const Case cases[] = {
        {2, 64, 32}, {2, 50, 40}, {1, 24, 170},  // 16-bit and 8-bit as the console
        {0, 32, 256}, {0, 1, 4096},             // 4-bit: no division by zero
        {3, 64, 16}, {3, 2048, 1},              // 32-bit: rows of the row's true size, at least one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcademyLib_RowsPerBlock(c.pixel_size, c.width), c.rows) << c.pixel_size << " " << c.width;
        EXPECT_LE(AcademyLib_RowsPerBlock(c.pixel_size, c.width) * (c.pixel_size == 0 ? (c.width + 1) / 2
                                                                    : c.width << (c.pixel_size - 1)),
                  std::max(4096, c.pixel_size == 0 ? (c.width + 1) / 2 : c.width << (c.pixel_size - 1)));
    }
}

TEST_F(AcademyLibrary, NodeRecordsLabelBoxGrowBoxAndBursts) {
    cart.SetArchiveFile(3, 5,
                        Testing::TagScript({{"anch", 100, 50, 16, 32, 286, 0}, {"bar_", 116, 50, 16, 32, 286, 1},
                                            {"foll", 10, 10, 16, 16}}));
    // The title's text: six glyphs of the test font (10 pixels each in font 8), 60 pixels.
    std::vector<std::string> titles;
    for (uint32_t e = 0; e < 20; e++) {
        titles.push_back(e == 15 ? "ABCDEF" : SynthCart::MessageText(54, e));
    }
    cart.SetArchiveFile(2, 54, SynthCart::MessageFile(titles));
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Academy_Start();
        AcademyTreeSlot* slot = Academy_LoadTree(5);
        ASSERT_NE(slot, nullptr);
        UiNode* tree = slot->tree;
        static AcademyNodeAnim anchor, follower;
        AcademyLib_AttachNodeAnim(tree, HeapTag("anch"), &anchor, 0);
        AcademyLib_AttachNodeAnim(tree, HeapTag("foll"), &follower, 0);
        UiNode* foll = AcademyLib_FindNode(tree, HeapTag("foll"));
        // A kind-2 request: not drawn by itself on the first frame, at its new place from the second.
        for (int32_t frame = 0; frame < 2; frame++) {
            anchor.kind = 0;
            follower.kind = 2;
            follower.anchor = &anchor;
            follower.offset[0] = 20;
            follower.offset[1] = 5;
            Ui_DrawTree(tree);
            EXPECT_EQ((foll->flags & kUiDraws) != 0, frame == 1) << frame;
        }
        EXPECT_EQ(foll->x, 120);
        EXPECT_EQ(foll->y, 55);
        Ui_DrawTree(tree);  // no request: the node stays
        EXPECT_EQ(foll->x, 120);

        // A label box: the cap 16 wide, the text 60 wide, opening in steps of 10 and staying at 76.
        static AcademyNodeAnim cap, bar;
        AcademyLib_AttachNodeAnimColor(tree, HeapTag("anch"), &cap, 0xFFFFFFFF);
        AcademyLib_AttachNodeAnimColor(tree, HeapTag("bar_"), &bar, 0xFFFFFFFF);
        UiTextNode text{};
        text.head.kind = kUiText;
        text.font = 8;
        text.message_file = 54;
        text.message_entry = 15;
        const char* title = Msg_Get(54, 15);
        const int32_t width = Text_MeasureFormat(8, 0, "%s", title);
        ASSERT_GT(width, 0);
        std::vector<int32_t> widths;
        for (int32_t i = 0; i < 10; i++) {
            AcademyLib_SetAnimTextWidthBar(&bar, &cap, &text.head, Sprite_Get(286, 3));
            widths.push_back(bar.current_width);
        }
        ASSERT_EQ(width, 60);
        EXPECT_EQ(bar.target_width, 76);
        EXPECT_EQ(widths, (std::vector<int32_t>{16, 26, 36, 46, 56, 66, 76, 76, 76, 76}));

        // The grow box: 200 x 50 measures 180 x 28, 200 x 42, 200 x 50, then shows its content.
        UiPanelNode window{};
        window.head.kind = kUiPanel;
        window.head.width = 200;
        window.head.height = 50;
        UiNode content{};
        content.flags = kUiVisible | kUiDraws;
        static AcademyGrowBox grow;
        grow = {};
        grow.content = &content;
        window.head.value = uint64_t(reinterpret_cast<uintptr_t>(&grow));
        AcademyLib_GrowBoxCallback(0, &window.head);
        EXPECT_EQ(content.flags & kUiDraws, 0);
        std::vector<std::pair<int, int>> sizes;
        for (int32_t i = 0; i < 3; i++) {
            AcademyLib_GrowBoxCallback(1, &window.head);
            sizes.push_back({window.head.width, window.head.height});
        }
        EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{180, 28}, {200, 42}, {200, 50}}));
        EXPECT_EQ(window.fill_width, 192);
        AcademyLib_GrowBoxCallback(1, &window.head);
        EXPECT_NE(content.flags & kUiDraws, 0);

        // Bursts: a fourth start is refused; ten frames at full alpha, then equal steps to the end.
        Sprite_LoadFile(147);
        AcademyLib_ResetBursts();
        const uint8_t colour[3] = {255, 200, 0};
        for (int32_t i = 0; i < 3; i++) {
            EXPECT_EQ(AcademyLib_StartBurst(5, 5, colour, colour), 1);
        }
        EXPECT_EQ(AcademyLib_StartBurst(100, 100, colour, colour), 0);
        EXPECT_EQ(gAcademyBursts[2].x, 5);
        std::vector<int32_t> alphas;
        for (int32_t n = 1; gAcademyBursts[0].active != 0 && n < 100; n++) {
            const auto rects = TexRects(Commands([] { AcademyLib_DrawBursts(); }));
            for (const Rect& r : rects) {
                EXPECT_GE(r.left, 0);
                EXPECT_GE(r.top, 0);
            }
            alphas.push_back(gAcademyBursts[0].active != 0 ? gAcademyBursts[0].alpha : 0);
        }
        ASSERT_GT(alphas.size(), 10u);
        EXPECT_EQ(alphas[9], 255);
        EXPECT_LT(alphas[10], 255);
        EXPECT_EQ(int32_t(alphas.size()), 10 + gAcademyBurstFadeFrames);
        Close();
    }));
}

TEST_F(AcademyLibrary, TextListsStopAtEndAndDrawTheCursor) {
    // Message file 12's third entry reads "end".
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 40; e++) {
        texts.push_back(e == 2 ? "end" : SynthCart::MessageText(12, e));
    }
    cart.SetArchiveFile(2, 12, SynthCart::MessageFile(texts));
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        AcademyTextItem items[4] = {};
        for (int32_t i = 0; i < 4; i++) {
            items[i].state = 1;
            items[i].file = 12;
            items[i].entry = i;
            items[i].x = 0;
            items[i].y = int16_t(30 * i);
        }
        EXPECT_EQ(AcademyLib_PrepareTextList(items, 4), 2);
        EXPECT_GT(items[0].width, 0);
        items[1].state = 0;
        EXPECT_EQ(AcademyLib_DrawTextList(100, 50, items, 2, 1), -1) << "a hidden selected item";
        int16_t at[2];
        AcademyLib_GetTextListCursor(at);
        EXPECT_EQ(at[0], 90);
        EXPECT_EQ(at[1], 75);
        EXPECT_EQ(AcademyLib_DrawTextList(100, 50, items, 2, 0), items[0].width + 20);
        EXPECT_EQ(items[0].state, 2);
        // The frame: rows 10-11 and 50-51 from x 10 to 100, columns 10-11 and 100-101 from y 10 to 50.
        const auto rects = TexRects(Commands([] { AcademyLib_DrawColorFrame(10, 10, 100, 50, 0xFFFFFFFF); }));
        EXPECT_EQ(rects, (std::vector<Rect>{{10, 10, 100, 12}, {10, 50, 100, 52}, {10, 10, 12, 50}, {100, 10, 102, 50}}));
        AcademyLib_SetScissorSize(20, 30, 100, 40);
        const auto scissor = Commands([] { AcademyLib_ApplyScissor(); });
        ASSERT_EQ(scissor.size(), 2u);
        EXPECT_EQ(scissor[1].w0, 0xED000000u | (20u * 4) << 12 | 30u * 4);
        EXPECT_EQ(scissor[1].w1, uint64_t((120u * 4) << 12 | 70u * 4));
        AcademyLib_ResetScissor();
        Close();
    }));
}

}  // namespace
