// The HUD on the booted kernel with synthetic sprite files (30-36, 122, 305, 313, 343), message
// files (6, 7, 8, 16, 22), pictures of archive 15 and two test fonts: the set-up (the move
// descriptions' cache, every element hidden, the demo ticker with and without a standard pad),
// names drawn as text, the party row, the status icon, message lines, the picture's bound and the
// letterbox iris's saturation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cart_builders.h"
#include "fragments/battle/hud/battle_hud_contents.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "hud_table.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "resident_data.h"
#include "testing/DlCapture.h"
#include "testing/ScreenHarness.h"

using namespace KernelTesting;

namespace {

// Boots the kernel on a cart built in memory, then checks the HUD through its globals and the
// display-list commands its draw calls write. SetUp lays the data out at the offsets below; Run
// opens the archives, resets the HUD and battle globals and only then calls the test's body, so a
// body relies on Run having prepared that state. Drawing is judged by counting commands or by
// looking for a sprite's pixel address in them, not by comparing rendered pixels. The last test
// boots through the screen harness instead, because it needs a connected pad.
constexpr uint32_t kCharMap = 0x500000;
constexpr uint32_t kFonts = 0x501000;
// End of the font archive's range. The font-offset fake returns it for every index past 1, so the
// archive written at kFonts has to fit in the 0x3F000 bytes before it.
constexpr uint32_t kFontsEnd = 0x540000;
constexpr uint32_t kSprites = 0x300000;
constexpr uint32_t kMessages = 0x380000;
constexpr uint32_t kPictures = 0x3C0000;
// Must stay one above the highest glyph Map() hands out, which is 1 + 6 = 7, because each font has
// exactly this many widths.
constexpr uint16_t kGlyphs = 8;

// Ten characters longer than the 120 the move-text cache keeps, so the set-up test can see the
// cut.
std::string LongText() { return std::string(130, 'A'); }

std::vector<std::vector<uint8_t>> SpriteFiles() {
    // The size of 344 makes 343 the last valid index. Files not replaced below keep one 2 x 2
    // image, so loading them still finds a well-formed file.
    std::vector<std::vector<uint8_t>> files(344, SpriteFile({{2, 2, 0, 2}}));
    auto frames = [](int n, uint16_t w, uint16_t h) { return std::vector<SpriteSpec>(size_t(n), SpriteSpec{w, h, 0, 2}); };
    files[30] = SpriteFile(frames(9, 16, 16));
    files[31] = SpriteFile(frames(1, 64, 8));
    // Images 5 to 7 get sizes of their own; the other seven stay 8 x 8.
    auto f32 = frames(10, 8, 8);
    f32[5] = {8, 6, 0, 2};
    f32[6] = {16, 7, 0, 2};
    f32[7] = {104, 9, 0, 2};
    files[32] = SpriteFile(f32);
    files[33] = SpriteFile(frames(4, 16, 16));
    files[34] = SpriteFile(frames(2, 16, 16));
    files[35] = SpriteFile(frames(7, 16, 8));
    files[36] = SpriteFile(frames(19, 16, 8));
    files[122] = SpriteFile(frames(1, 24, 14));
    files[305] = SpriteFile(frames(2, 32, 16));
    files[313] = SpriteFile(frames(1, 32, 16));
    files[343] = SpriteFile({{16, 12, 0, 2}, {64, 32, 0, 2}});
    return files;
}

std::vector<std::vector<uint8_t>> MessageFiles() {
    std::vector<std::vector<uint8_t>> files(80, MessageFile({"x"}));
    std::vector<std::string> names, texts, items, labels;
    // Moves count from 1 but messages from 0, so move m's text is message m - 1: move 8 reads
    // message 7, "TEXT8". Only move 5 gets the overlong text.
    for (int m = 1; m <= 20; m++) {
        names.push_back("MOVE" + std::to_string(m));
        texts.push_back(m == 5 ? LongText() : "TEXT" + std::to_string(m));
        items.push_back("ITEM" + std::to_string(m));
    }
    // Unlike the moves, labels are numbered by their message index, so message 7 is "LABEL7".
    for (int e = 0; e < 8; e++) labels.push_back("LABEL" + std::to_string(e));
    files[6] = MessageFile(names);
    files[7] = MessageFile(texts);
    files[8] = MessageFile(items);
    files[16] = MessageFile(labels);
    files[22] = MessageFile({"TICKER LINE"});
    return files;
}

// Every printable character is a glyph of the two test fonts (glyph n advances 8 + n).
SynthCart::CharMap Map() {
    SynthCart::CharMap m;
    m.single_byte = 1;
    m.glyph_count = kGlyphs;
    m.ascii.assign(96, 0);
    // The table starts at the space, hence the index c - 0x20. The result lies in 1 to 7: '%' is
    // 37, 37 % 7 = 2, so it takes glyph 3. The loop starts after the space, which keeps entry 0,
    // so a printable character never shares the space's entry.
    for (int c = 0x21; c < 0x7F; c++) m.ascii[c - 0x20] = uint8_t(1 + c % 7);
    m.extended.assign(96, 0);
    m.kana.assign(83, 0);
    return m;
}

// Carries the test's body into the boot lambda in Run, which captures nothing and so cannot see
// Run's parameter.
void (*g_body)();

class BattleHudSetupTest : public KernelTest {
  protected:
    void SetUp() override {
        KernelTest::SetUp();
        // These boots never start the pads: none is connected, whatever a test before started.
        Input_ForgetPadsForTests();
        FakeCart cart(0x600000);
        cart.Put(kCharMap, SynthCart::CharMapFile(Map()));
        std::vector<SynthCart::Bytes> fonts;
        for (int slot = 0; slot < 6; slot++) {
            SynthCart::Bytes widths;
            // Widths run from 8 to 15, so text widths depend on which letters are drawn, not just
            // on how many.
            for (int g = 0; g < kGlyphs; g++) widths.push_back(uint8_t(8 + g));
            fonts.push_back(SynthCart::FontEntry(widths, 16, 12, uint8_t(slot * 16)));
        }
        cart.Put(kFonts, SynthCart::Archive(fonts));
        RomTable tables{cart};
        tables.Put(1, kSprites, Archive(SpriteFiles()));
        tables.Put(2, kMessages, Archive(MessageFiles()));
        // Archive 15, file 1: a 16 x 16 picture and one of 64 x 65, past the 8,200-byte buffer.
        tables.Put(15, kPictures, Archive({SpriteFile({{2, 2, 0, 2}}), SpriteFile({{16, 16, 0, 2}, {64, 65, 0, 2}})}));
        cart.Load();
        InstallGameTables();
        // Serves the character map for index 0 and the font archive for index 1. The hook is
        // global, so TearDown has to clear it again.
        TheFakes().rom_font_offset = [](int index, uint32_t) { return index == 0 ? kCharMap : index == 1 ? kFonts : kFontsEnd; };
    }
    // Undoes what would outlive the test: the font hook, the colour image pointing at Run's static
    // screen, and the display-list write position. This happens before the base class tears the
    // kernel down.
    void TearDown() override {
        TheFakes().rom_font_offset = nullptr;
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
        KernelTest::TearDown();
    }
    // Boots, opens the HUD's archives over a 320 x 240 image, binds the teams and runs the body.
    static void Run(void (*body)()) {
        g_body = body;
        ASSERT_TRUE(BootAndRun([] {
            RomTable_Load();
            Text_LoadCharMaps();
            Heap_PushRegion(HeapTag("TEST"));
            Archive_OpenCommon(kAssetSprites | kAssetMessages | kAssetArchive15);
            // The pixels, the image and the set-up below are static because globals still point at
            // them after the lambda returns. Being static they also survive into the next test,
            // which is why the set-up is zeroed on every run.
            static std::vector<uint16_t> pixels(320 * 240);
            static GfxImage screen;
            Gfx_AllocDisplayLists(0x20000, 0);
            Gfx_InitImage(&screen, 0, 2, 320, 240, pixels.data());
            Gfx_SetColorImage(&gGfxWritePos, &screen);
            HudTesting::FillSlots();
            HudTesting::ClearLayout();
            static BattleSetupFields setup;
            std::memset(&setup, 0, sizeof setup);
            // Has to come before Battle_Bind: zeroing gBattle afterwards would wipe the set-up
            // pointer that the bodies reach through gBattle.setup.
            std::memset(&gBattle, 0, sizeof gBattle);
            Battle_Bind(&setup);
            TurnRec_Reset();
            g_body();
            Heap_PopRegion(HeapTag("TEST"));
        }));
    }
    template <typename F>
    static std::vector<Testing::DlCommand> Captured(F draw) {
        // The start is taken before drawing, so the capture holds just the commands that draw()
        // appended and nothing from earlier calls.
        const Gfx* start = gGfxWritePos;
        draw();
        return Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
    }
    static int Count(const std::vector<Testing::DlCommand>& list, uint8_t opcode) {
        int n = 0;
        // The opcode is the top byte of a command's first word. The tests count 0xE4, the textured
        // rectangle, as the measure of how much was drawn.
        for (const auto& c : list) n += (c.w0 >> 24) == opcode;
        return n;
    }
    static bool Loads(const std::vector<Testing::DlCommand>& list, const void* pixels) {
        for (const auto& c : list) {
            // 0xFD sets the texture image and its second word is the address, so a match means
            // that very sprite was used, not one with equal pixels.
            if ((c.w0 >> 24) == 0xFD && c.w1 == uint64_t(reinterpret_cast<uintptr_t>(pixels))) return true;
        }
        return false;
    }
};

TEST_F(BattleHudSetupTest, SetUpCachesTheTeamsMovesAndHidesEveryElement) {
    Run([] {
        BattleTeamFields* teams = gBattle.setup->teams;
        teams[0].broughtCount = 2;
        teams[1].broughtCount = 1;
        // The lists cover both rules of the cache. A 0 ends a member's moves, so the 7 after it in
        // the first list is not cached, and a move met again (5 in the second, 6 in the third) is
        // stored once. That leaves 5, 6, 8, 9, 10 and then a 0.
        const uint8_t a[4] = {5, 6, 0, 7}, b[4] = {5, 8, 9, 0}, c[4] = {6, 10, 0, 0};
        std::memcpy(teams[0].members[0].moves, a, 4);
        std::memcpy(teams[0].members[1].moves, b, 4);
        std::memcpy(teams[1].members[0].moves, c, 4);
        HudTesting::PutSides(0x84186BAC, 16, 200);
        BattleHud_Init(0);
        const uint8_t cached[] = {5, 6, 8, 9, 10, 0};
        for (int i = 0; i < 6; i++) EXPECT_EQ(gBattleHudMoveTexts[i].move, cached[i]) << i;
        EXPECT_EQ(std::string(BattleHud_GetMoveText(5)), LongText().substr(0, 120));
        EXPECT_EQ(std::string(BattleHud_GetMoveText(8)), "TEXT8");
        // Move 7 was cut off by the 0 before it and 200 is in no list, so both must give the same
        // fallback text.
        EXPECT_EQ(std::string(BattleHud_GetMoveText(7)), std::string(BattleHud_GetMoveText(200)));  // the fallback
        EXPECT_EQ(Msg_Get(7, 0), nullptr);  // unloaded again
        EXPECT_STREQ(Msg_Get(16, 7), "LABEL7");
        for (int slot = 0; slot < kHudElementCount; slot++) EXPECT_EQ(gBattleHudElements[slot].flags & 3, 3) << slot;
        // Side 1's x from PutSides above, which shows that Init lays the elements out as well as
        // hiding them.
        EXPECT_EQ(gBattleHudElements[4].x, 200);
        EXPECT_NE(Sprite_Get(122, 0), nullptr);
        EXPECT_EQ(Sprite_Get(313, 0), nullptr);
        BattleHud_Release();
        EXPECT_EQ(Sprite_Get(30, 0), nullptr);
        // File 305 stays loaded after the release, whereas file 30 is gone.
        EXPECT_NE(Sprite_Get(305, 1), nullptr);
    });
}

TEST_F(BattleHudSetupTest, DemoTickerWithoutAStandardPad) {
    Run([] {
        ASSERT_FALSE(Input_IsPad1Standard());
        BattleHud_Init(1);
        EXPECT_EQ(gBattleHudElements[kHudSlotTicker].flags & 3, 0);
        const int width = Text_MeasureFormat(2, -1, "%s", "TICKER LINE");
        EXPECT_GT(width, 0);
        EXPECT_EQ(gBattleHudTickerWidth, width + 80);
        EXPECT_NE(Sprite_Get(313, 0), nullptr);
        // The demo set-up loads file 313 and leaves file 30 out, the reverse of the normal set-up.
        EXPECT_EQ(Sprite_Get(30, 0), nullptr);
    });
}

// Names are drawn as text: a '%' shows as itself, whatever follows it.
TEST_F(BattleHudSetupTest, NamesAreNeverFormats) {
    Run([] {
        BattleHud_Init(0);
        Text_Begin();
        Text_SetFont(2, -1);
        // Both names have eight characters and every one has a visible glyph, so equal rectangle
        // counts mean the '%' sequences were drawn letter by letter and not expanded.
        const int formats = Count(Captured([] { BattleHud_DrawCreatureName(40, 40, 0, 0, "%d%s%n%x"); }), 0xE4);
        const int letters = Count(Captured([] { BattleHud_DrawCreatureName(40, 40, 0, 0, "abcdefgh"); }), 0xE4);
        EXPECT_GT(letters, 0);
        EXPECT_EQ(formats, letters);
        Text_End();
    });
}

TEST_F(BattleHudSetupTest, PartyRowStatusIconAndMessageLines) {
    Run([] {
        BattleHud_Init(0);
        BattleTeamFields& team = gBattle.setup->teams[1];
        team.broughtCount = 4;
        for (int m = 0; m < 4; m++) team.members[m].hp = uint16_t(m == 2 ? 0 : 10);
        HudTesting::Put(0x84186BFC, 20);
        BattleHudElement& row = *BattleHud_FindElement(3, 1, 0);
        row.x = 100;
        row.y = 30;
        // Init left every element with both hide bits set; clearing them makes this row a shown
        // one.
        row.flags = 0;
        std::vector<int> xs;
        const auto list = Captured([&] { BattleHudContents::PartyRow(&row); });
        for (const auto& c : list) {
            // A textured rectangle keeps its left edge from bit 12 up in quarter pixels. Shifting
            // by 14 drops the two fraction bits: x 140 is stored as 560 and comes back as 140.
            if ((c.w0 >> 24) == 0xE4) xs.push_back(int((c.w1 >> 14) & 0x3FF));
        }
        // The row starts at 100 with a step of 20, so two places in is 100 + 2 * 20 = 140, and the
        // four members follow 20 apart.
        EXPECT_EQ(xs, (std::vector<int>{140, 160, 180, 200}));  // two places in from the left
        EXPECT_TRUE(Loads(list, Sprite_GetPixels(Sprite_Get(34, 1))));  // the fainted member

        // HP 0.4 shows the status icon of class 1.
        HudTesting::Style(225, 3);
        gBattle.card[0].hp = 0.4f;
        gBattle.card[0].maxHp = 200;
        BattleHudElement& panel = *BattleHud_FindElement(1, 0, 0);
        // Image 3 is the value written at style offset 225 above, and it is within the seven
        // images of file 35.
        EXPECT_TRUE(Loads(Captured([&] { BattleHudContents::StatusIcons(&panel); }), Sprite_GetPixels(Sprite_Get(35, 3))));

        // Message lines of 2, 1 and 1 rows: the third would reach a fourth row.
        BattleTurnRecord& record = gTurnRing.playing;
        std::strcpy(record.messageText[0], "AB\nCD");
        std::strcpy(record.messageText[1], "EF");
        std::strcpy(record.messageText[2], "GH");
        BattleHudElement& box = *BattleHud_FindElement(16, 0, 0);
        box.flags = 0;
        Text_Begin();
        Text_SetFont(2, -1);
        record.messageCount = 2;
        const int two = Count(Captured([&] { BattleHudContents::Texts(&box); }), 0xE4);
        record.messageCount = 3;
        const int three = Count(Captured([&] { BattleHudContents::Texts(&box); }), 0xE4);
        record.messageCount = 1;
        const int one = Count(Captured([&] { BattleHudContents::Texts(&box); }), 0xE4);
        Text_End();
        // With one message only "AB" and "CD" are drawn, and the second adds "EF". Equal counts
        // for two and three messages then show that "GH" is dropped whole while the earlier lines
        // stay.
        EXPECT_GT(two, one);
        EXPECT_EQ(three, two);
    });
}

// A picture larger than the 8,200-byte buffer draws nothing and keeps the pair remembered; the
// iris of a letterbox of style 0 saturates its 16-bit size.
TEST_F(BattleHudSetupTest, PictureBoundAndIrisSaturation) {
    Run([] {
        BattleHud_Init(0);
        BattleTurnRecord& record = gTurnRing.playing;
        // The first tag picks the file in archive 15 and the second the image in it, here the 16 x
        // 16 one that fits the buffer.
        record.speechTag1 = 1;
        record.speechTag2 = 0;
        EXPECT_GT(Count(Captured([] { BattleHud_DrawPortrait(10, 10, 32, 32); }), 0xE4), 0);
        EXPECT_EQ(gBattleHudPicturePair[0], 1);
        EXPECT_EQ(gBattleHudPicturePair[4], 0);
        // The 64 x 65 image takes 64 * 65 * 2 = 8,320 bytes, 120 too many. The remembered pair
        // must still name image 0, the last one that was drawn.
        record.speechTag2 = 1;
        EXPECT_EQ(Count(Captured([] { BattleHud_DrawPortrait(10, 10, 32, 32); }), 0xE4), 0);
        EXPECT_EQ(gBattleHudPicturePair[4], 0);
        record.speechTag2 = 2;  // no such image
        EXPECT_EQ(Count(Captured([] { BattleHud_DrawPortrait(10, 10, 32, 32); }), 0xE4), 0);
        EXPECT_EQ(gBattleHudPicturePair[4], 0);

        // The style's frame count becomes the starting counter, so 255 gives the largest zoom an
        // 8-bit counter can reach.
        HudTesting::Style(52, 255);
        BattleHudElement& box = gBattleHudElements[kHudSlotLetterbox];
        box.value = 0;
        BattleHud_ApplyToElement(23, 0, 0, 10, 0);
        BattleHud_StepAnimations();  // counter 255: 16 x 2^252
        EXPECT_EQ(box.w, 32767);
        EXPECT_EQ(box.h, 32767);
        // The position is worked out from the saturated width: (320 - 32767) / 2 = -16223, which
        // still fits 16 bits.
        EXPECT_EQ(box.x, (320 - 32767) / 2);
        // The first step used counter 255, so 251 more use 254 down to 4.
        for (int frame = 0; frame < 251; frame++) BattleHud_StepAnimations();
        // The zoom is 2 to the power counter - 3, so here 16 * 2 * 1.33 = 42.56, cut to 42.
        EXPECT_EQ(box.w, int16_t(16 * 2 * 1.33f));  // counter 4: 2^1
        EXPECT_EQ(box.h, 24);
    });
}

}  // namespace

namespace {

// With the runtime's controller start-up a standard controller sits in port 1: the demo ticker stays
// hidden.
class BattleHudPadTest : public Testing::ScreenTest {};

TEST_F(BattleHudPadTest, DemoTickerStaysHiddenWithAStandardPad) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        // Checked first because the result below means nothing unless the pad was really found.
        ASSERT_TRUE(Input_IsPad1Standard());
        HudTesting::FillSlots();
        std::memset(&gBattle, 0, sizeof gBattle);
        BattleHud_Init(1);
        // The same Init(1) clears both bits when no standard pad is present, so the pad alone
        // decides whether the ticker shows.
        EXPECT_EQ(gBattleHudElements[kHudSlotTicker].flags & 3, 3);
    }));
}

}  // namespace
