// The pose editor and icon maker: the pose records the lettered forms share, a species without a
// record, the icon batch's species and cartridge writes, the icon grid's wrap, and the
// downsampling's opacity rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/debug_tools/pose_editor/pose_editor.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/rom.h"
#include "libultra/os_cont.h"
#include "models/model_loader.h"
#include "models/portraits.h"
#include "testing/CartWrites.h"
#include "testing/ScreenHarness.h"

namespace {

TEST(PoseEditorTables, LetteredFormsEditRecord200AndSpecies279Record24) {
    std::vector<uint8_t> table(kPoseTableBytes, 0);
    for (int species = 254; species <= 278; species++) {
        PoseTable_SetTurn(table.data(), species, 0x100 + species);
        EXPECT_EQ(table[200 * 12 + 2] << 8 | table[200 * 12 + 3], 0x100 + species) << species;
    }
    PoseTable_SetScale(table.data(), 279, 2.5f);
    EXPECT_EQ(table[24 * 12] << 8 | table[24 * 12 + 1], 250);
    // Outside 1-279: the defaults are read and a change is dropped.
    const std::vector<uint8_t> before = table;
    for (int species : {0, 280, -1}) {
        PoseTable_SetScale(table.data(), species, 3.0f);
        PoseTable_SetTurn(table.data(), species, 7);
        EXPECT_FLOAT_EQ(PoseTable_GetScale(table.data(), species), 1.0f) << species;
        EXPECT_EQ(PoseTable_GetTurn(table.data(), species), 0) << species;
    }
    EXPECT_EQ(table, before);
}

TEST(PoseEditorIcons, TheGridBacksUpEvery160IconsAndFourOpaquePixelsAreTransparent) {
    int32_t x = 0, y = 0;
    PoseEditor_IconPosition(17, 8, 20, &x, &y);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 60);
    PoseEditor_IconPosition(160, 8, 20, &x, &y);  // the 161st: 400 pixels above its row's place
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 10 * 40 + 20 - 400);
    std::vector<uint16_t> image(160 * 160, 0);
    std::vector<uint16_t> icon(40 * 40, 0xFFFF);
    // Block (0, 0): four opaque white pixels of 16; block (1, 0): five; block (2, 0): the colour
    // fields' truncated means (31 x 15 / 16 = 29 in red).
    for (int i = 0; i < 4; i++) image[i] = 0xFFFF;
    for (int i = 0; i < 4; i++) image[4 + i] = 0x0001;
    image[160 + 4] = 0x0001;
    for (int i = 0; i < 15; i++) image[(i / 4) * 160 + 8 + i % 4] = 0xF801;
    Icon_Downsample(image.data(), icon.data());
    EXPECT_EQ(icon[0] & 1, 0);
    EXPECT_EQ(icon[0] >> 11, 31 * 4 / 16);
    EXPECT_EQ(icon[1] & 1, 1);
    EXPECT_EQ(icon[2], uint16_t(29 << 11 | 1));
}

class PoseEditorBatch : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
    }
    SynthCart::Cart cart;
};

// Kind 2: nine icons of species 235, each written after two rendered frames at
// archive 4's offset + 3,200 per icon; the index never passes the count. Kinds 0 and 1: 1-279.
TEST_F(PoseEditorBatch, KindTwoMakesNineIconsOfOneSpecies) {
    LoadCart(cart);
    static uint32_t start = 0;
    static IconBatch done{};
    Testing::CartWriteRecorder writes;
    ASSERT_TRUE(RunOnGame([] {
        start = RomTable_GetOffset(kIconArchive);
        static std::vector<uint16_t> image(160 * 160, 0x07C1);
        static std::vector<uint16_t> icon(40 * 40, 0);
        IconBatch b = PoseEditor_StartIcons(2);
        for (int frame = 0; frame < 200 && !PoseEditor_StepIcons(b, true, image.data(), icon.data()); frame++) {
            // Every icon: the species asked for, two rendered frames, the write.
        }
        for (int extra = 0; extra < 5; extra++) {
            PoseEditor_StepIcons(b, true, image.data(), icon.data());
        }
        done = b;
    }));
    EXPECT_EQ(done.index, 8);
    EXPECT_EQ(done.species, 235);
    const auto all = writes.All();
    ASSERT_EQ(all.size(), 9u);
    for (size_t i = 0; i < all.size(); i++) {
        EXPECT_EQ(all[i].offset, start + uint32_t(i) * kIconBytes) << i;
        EXPECT_EQ(all[i].bytes.size(), kIconBytes) << i;
    }
    const IconBatch all_species = PoseEditor_StartIcons(0);
    EXPECT_EQ(all_species.species, 1);
    EXPECT_EQ(all_species.count, 279);
}

// A run: A opens pose table 0's page; right takes species 153, down five rows and right add 1.0
// to its scale, down twice and A send the table's first 3,036 bytes to archive 9's offset; B
// goes back to the menu (up to its last item, the icon kind); B leaves.
TEST_F(PoseEditorBatch, ThePosePageEditsTheRecordAndItsSaveRowWritesTheTable) {
    cart = Testing::ScreenCart({"debug-tools", "models", "model-table"});
    LoadCart(cart);
    static uint32_t start = 0, answer = 1;
    Testing::CartWriteRecorder writes;
    ASSERT_TRUE(RunOnGame([] {
        ModelLoader_StartThread();
        start = RomTable_GetOffset(9);
        std::vector<Testing::PadRow> rows = Testing::Presses(
            {{100, A_BUTTON}, {130, R_JPAD}, {150, D_JPAD}, {160, D_JPAD}, {170, D_JPAD}, {180, D_JPAD},
             {190, D_JPAD}, {200, R_JPAD}, {220, D_JPAD}, {230, D_JPAD}, {250, A_BUTTON}, {280, B_BUTTON},
             {300, U_JPAD}, {310, R_JPAD}, {320, R_JPAD}, {330, R_JPAD}, {400, B_BUTTON}},
            3);
        Testing::PlayPadScript(rows);
        answer = Frag_RunImage(kLinkRange_fragment72, 0, 0);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answer, 0u);
    const auto all = writes.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].offset, start);
    ASSERT_EQ(all[0].bytes.size(), 3036u);
    const uint8_t* record = all[0].bytes.data() + 152 * 12;
    EXPECT_EQ(record[0] << 8 | record[1], 100) << "species 153's scale 0.0 + 1.0";
    const uint8_t* next = all[0].bytes.data() + 151 * 12;
    EXPECT_EQ(next[0] << 8 | next[1], 0) << "species 152's unchanged";
}

// The menu's last item with kind 2 runs the batch through the one-slot portrait set: nine icons
// written at archive 4's offset, B accepted once it is done, and B again leaves.
TEST_F(PoseEditorBatch, TheMenusIconItemWritesNineIconsOfKindTwo) {
    cart = Testing::ScreenCart({"debug-tools", "models", "model-table"});
    LoadCart(cart);
    static uint32_t start = 0, answer = 1;
    Testing::CartWriteRecorder writes;
    ASSERT_TRUE(RunOnGame([] {
        ModelLoader_StartThread();
        start = RomTable_GetOffset(kIconArchive);
        Testing::PlayPadScript(Testing::Presses({{100, U_JPAD}, {120, R_JPAD}, {140, R_JPAD}, {160, A_BUTTON},
                                                 {900, B_BUTTON}, {960, B_BUTTON}}, 3));
        answer = Frag_RunImage(kLinkRange_fragment72, 0, 0);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answer, 0u);
    const auto all = writes.All();
    ASSERT_EQ(all.size(), 9u);
    for (size_t i = 0; i < all.size(); i++) {
        EXPECT_EQ(all[i].offset, start + uint32_t(i) * kIconBytes) << i;
    }
}

}  // namespace
