// The progress flag viewer on the save layer over a fake flash: the lesson steps and their class,
// the medal's bits, the rows the cursor reaches, the talk flags, and a visit without a change that
// puts the block back and writes nothing; the swirl's commands on a display list of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/debug_tools/flag_viewer/flag_viewer.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "testing/SaveTesting.h"

namespace {

class FlagViewer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(Save_OpenBank(3), 1); }
    static void PressA(int32_t row) {
        gFlagViewer.cursor = row;
        EXPECT_EQ(FlagViewer_HandleInput(0, A_BUTTON), 0);
    }
    Testing::SaveHarness save;
};

// Seven presses of Battle 1 fill the mask one bit at a time and set class 0; the eighth clears the
// mask, list byte 0 and the class.
TEST_F(FlagViewer, BattleOneFillsItsSevenLessonsThenClears) {
    FlagViewer_Setup();
    const uint8_t masks[7] = {1, 3, 7, 15, 31, 63, 127};
    for (int press = 0; press < 7; press++) {
        PressA(1);
        EXPECT_EQ(gFlagViewer.masks[0], masks[press]) << press;
        EXPECT_EQ(Academy_GetListByte(press), 1) << press;
        EXPECT_EQ(Academy_GetCounter(0), press == 6 ? 1 : 0) << press;
    }
    EXPECT_EQ(Academy_GetListByte(7), 0) << "Battle 2's lessons untouched";
    PressA(1);
    EXPECT_EQ(gFlagViewer.masks[0], 0);
    EXPECT_EQ(Academy_GetListByte(0), 0);
    EXPECT_EQ(Academy_GetCounter(0), 0);
    // Battle 3: four lessons, class 2 after the fourth press.
    for (int press = 0; press < 4; press++) {
        PressA(3);
    }
    EXPECT_EQ(Academy_GetListByte(15), 1);
    EXPECT_EQ(Academy_GetCounter(2), 1);
}

// Medal bit 0 needs battle class 0, test class 0 and talk counter 0 together; bits 3-7 stay as
// stored.
TEST_F(FlagViewer, TheMedalsFirstBitNeedsAllThreeCountersAndTheHighBitsStay) {
    Progress_SetLastByte(0xA8);
    FlagViewer_Setup();
    EXPECT_EQ(Progress_GetLastByte(), 0xA8);
    for (int press = 0; press < 7; press++) {
        PressA(1);
    }
    PressA(5);  // test classes 1, 0, 0
    EXPECT_EQ(Academy_GetCounter(3), 1);
    EXPECT_EQ(Progress_GetLastByte(), 0xA8) << "talk counter 0 still 0";
    PressA(6);  // talk flags 1, 0, 0: bit 0 of all twenty flag bytes
    EXPECT_EQ(Academy_GetCounter(6), 1);
    EXPECT_EQ(Academy_GetCounter(7), 0);
    EXPECT_EQ(Academy_GetFlagByte(19) & 7, 1);
    EXPECT_EQ(Progress_GetLastByte(), 0xA9);
    PressA(5);  // 1, 1, 0
    PressA(5);  // 1, 1, 1
    PressA(5);  // back to 0, 0, 0
    EXPECT_EQ(Academy_GetCounter(3), 0);
    EXPECT_EQ(Progress_GetLastByte(), 0xA8);
}

// The talk counters read only the first 20 (bit 0) or 11 flag bytes; the cursor stays on rows
// 0-6; row 0 switches the item flag between 0xFF and 0; row 4 does nothing.
TEST_F(FlagViewer, TalkCountersRowsAndTheItemFlag) {
    FlagViewer_Setup();
    for (int32_t i = 0; i < 11; i++) {
        FlagViewer_SetFlagBit(1, i, 1);
    }
    FlagViewer_UpdateTalkCounter(1);
    EXPECT_EQ(Academy_GetCounter(7), 1);
    FlagViewer_SetFlagBit(0, 19, 0);
    FlagViewer_UpdateTalkCounter(0);
    EXPECT_EQ(Academy_GetCounter(6), 0);

    gFlagViewer.cursor = 0;
    FlagViewer_HandleInput(U_JPAD, 0);
    EXPECT_EQ(gFlagViewer.cursor, 0);
    for (int i = 0; i < 10; i++) {
        FlagViewer_HandleInput(D_JPAD, 0);
    }
    EXPECT_EQ(gFlagViewer.cursor, 6);
    PressA(4);
    EXPECT_FALSE(gFlagViewer.edited);
    PressA(0);
    EXPECT_EQ(Progress_GetFlags(), 0xFF);
    PressA(0);
    EXPECT_EQ(Progress_GetFlags(), 0);
    EXPECT_EQ(FlagViewer_HandleInput(0, B_BUTTON), 1);
}

// Opened and left without a change: the talk flags were shown cleared, but the block goes back byte
// for byte and the flash is not written. After a change the block is sealed and bank 3 written.
TEST_F(FlagViewer, OpeningAndLeavingChangesNothingButAnEditIsWritten) {
    for (int32_t i = 0; i < 20; i++) {
        Academy_SetFlagByte(i, 0x07);
    }
    Save_UpdateBlockChecksum(19, 0);
    Save_WriteBank(3);
    const std::vector<uint8_t> flash = save.flash.image;
    const int writes = save.flash.file_writes;
    const uint8_t* block = Save_GetBlockAddress(0, 19, 0);
    const std::vector<uint8_t> before(block, block + Save_GetBlockSize(19));

    FlagViewer_Setup();
    EXPECT_EQ(Academy_GetFlagByte(3) & 7, 0) << "shown cleared";
    EXPECT_EQ(FlagViewer_HandleInput(D_JPAD, B_BUTTON), 1);
    FlagViewer_Finish();
    EXPECT_EQ(std::vector<uint8_t>(block, block + Save_GetBlockSize(19)), before);
    EXPECT_EQ(save.flash.file_writes, writes);
    EXPECT_EQ(save.flash.image, flash);

    FlagViewer_Setup();
    PressA(0);
    FlagViewer_Finish();
    EXPECT_GT(save.flash.file_writes, writes);
    EXPECT_TRUE(save.flash.ElementValid(19, 0, 0, 0));
    EXPECT_EQ(save.flash.Element(19, 0, 0, 0)[kSaveProgressFlags], 0xFF);
    EXPECT_EQ(save.flash.Element(19, 0, 0, 0)[kSaveAcademyFlags + 3] & 7, 0) << "the talk flags now cleared";
}

// The swirl: the colours (the primitive's LOD fraction 0x37), the sprite loaded as tile 0 at TMEM
// 0 in its own format and as tile 1 at TMEM 256 as intensities, both wrapping at 32 texels, the
// tiles' sizes starting at their scroll pairs (after two frames (6, -2) and (-6, 2), in 10.2
// units, 12 bits each) and spanning the image, and the rectangle at half a texel a pixel across.
TEST(FlagViewerSwirl, TheColoursTilesScrollsAndRectangle) {
    KernelTesting::SmallHeap heap;
    Gfx_AllocDisplayLists(0x4000, 0);
    GfxImage screen{};
    alignas(64) static uint8_t pixels[64];
    Gfx_InitImage(&screen, 0, 2, 320, 240, pixels);
    Gfx_SetColorImage(&gGfxWritePos, &screen);
    std::vector<uint8_t> sprite(8 + 32 * 32 * 2, 0);
    const SpriteImage header{32, 32, 0, 2, 0};
    std::memcpy(sprite.data(), &header, sizeof header);
    std::memset(&gFlagViewer, 0, sizeof gFlagViewer);
    FlagViewer_DrawSwirl(200, 140, 64, 64);  // the first frame's
    gFlagViewer.swirl = reinterpret_cast<SpriteImage*>(sprite.data());
    FlagViewer_DrawSwirl(200, 140, 64, 64);
    Gfx* start = gGfxWritePos;
    FlagViewer_DrawSwirl(200, 140, 64, 64);
    std::vector<std::pair<uint32_t, uint32_t>> words;
    for (const Gfx* g = start; g < gGfxWritePos; g++) {
        words.push_back({uint32_t(g->w0), uint32_t(g->w1)});
    }
    auto all = [&](uint8_t opcode) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& w : words) {
            if (w.first >> 24 == opcode) {
                out.push_back(w);
            }
        }
        return out;
    };
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].first, 0xDE000000u) << "the set-up list first";
    EXPECT_EQ(all(0xFA), (std::vector<std::pair<uint32_t, uint32_t>>{{0xFA000037u, 0x0000FFFFu}}));
    EXPECT_EQ(all(0xFB), (std::vector<std::pair<uint32_t, uint32_t>>{{0xFB000000u, 0x00FFFFFFu}}));
    // The render tiles (the second set-tile of each load): format and size, TMEM, tile, masks 5
    // and shift s 14 (tile 0) or 15 (tile 1).
    std::vector<uint32_t> tiles;
    for (const auto& w : all(0xF5)) {
        if ((w.second >> 24 & 7) != 7) {
            tiles.push_back(w.second);
        }
    }
    ASSERT_EQ(tiles.size(), 2u);
    for (uint32_t tile = 0; tile < 2; tile++) {
        EXPECT_EQ(tiles[tile] >> 24 & 7, tile);
        EXPECT_EQ(tiles[tile] >> 4 & 15, 5u) << "mask s";
        EXPECT_EQ(tiles[tile] >> 14 & 15, 5u) << "mask t";
        EXPECT_EQ(tiles[tile] & 15, 14u + tile) << "shift s";
        EXPECT_EQ(tiles[tile] >> 10 & 15, 0u) << "shift t";
    }
    const auto sets = all(0xF5);
    bool intensity = false;
    for (const auto& w : sets) {
        intensity = intensity || ((w.first >> 21 & 7) == 4 && (w.first & 0x1FF) == 256);
    }
    EXPECT_TRUE(intensity) << "tile 1 in format 4 at TMEM 256";
    const auto sizes = all(0xF2);
    ASSERT_GE(sizes.size(), 2u);
    const auto t0 = sizes[sizes.size() - 2], t1 = sizes.back();
    EXPECT_EQ(t0, (std::pair<uint32_t, uint32_t>{0xF2000000u | 6u << 12 | 0xFFEu, 0u << 24 | (6u + 124u) << 12 | (0xFFEu + 124u) % 0x1000u}));
    EXPECT_EQ(t1, (std::pair<uint32_t, uint32_t>{0xF2000000u | 0xFFAu << 12 | 2u, 1u << 24 | (0xFFAu + 124u) % 0x1000u << 12 | (2u + 124u)}));
    const auto rects = all(0xE4);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].first, 0xE4000000u | 264u * 4 << 12 | 204u * 4);
    EXPECT_EQ(rects[0].second, 200u * 4 << 12 | 140u * 4);
    EXPECT_EQ(words.back().second, 512u << 16 | 1024u) << "half a texel a pixel across, one down";
    Gfx_ResetColorImage();
    Gfx_FreeDisplayLists();
}

}  // namespace
