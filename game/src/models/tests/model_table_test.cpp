// The model table: model numbers to rows, the defaults of numbers without one, the offset's
// packing and the setters; the table read from the cartridge at start-up and written back, the
// colour accessors and the species names.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cart_builders.h"
#include "kernel/assets.h"
#include "kernel/rom.h"
#include "kernel_testing.h"
#include "data/model_table.h"
#include "pending_fakes.h"
#include "synth_cart/Formats.h"

namespace {

using namespace KernelTesting;

class ModelTableTest : public ::testing::Test {
protected:
    void SetUp() override { std::memset(gModelTable, 0, sizeof gModelTable); }
    static std::vector<float> Offset(uint32_t word) {
        std::vector<float> out(3);
        ModelDb_UnpackOffset(word, out.data());
        return out;
    }
};

TEST_F(ModelTableTest, NumbersMapToRows) {
    struct Case {
        int32_t model, row;
    };
    const Case cases[] = {{1, 0}, {201, 200}, {253, 252}, {254, 200}, {278, 200}, {279, 24}, {0, -1}, {280, -1},
                          {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Species_ToTableIndex(c.model), c.row) << c.model;
    }
    gModelTable[200].scale = 150;
    gModelTable[200].pose_frame = 9;
    for (int32_t model : {201, 254, 278}) {
        EXPECT_FLOAT_EQ(ModelDb_GetScale(model), 1.5f) << model;
        EXPECT_EQ(ModelDb_GetPoseFrame(model), 9) << model;
    }
}

TEST_F(ModelTableTest, NumbersWithoutARowReadTheDefaults) {
    gModelDefaultOffset[1] = 7.0f;
    for (int32_t model : {0, 280}) {
        float out[3] = {1, 1, 1};
        EXPECT_EQ(ModelDb_GetOffset(model, out), 0);
        EXPECT_EQ(out[1], 7.0f);
        EXPECT_FLOAT_EQ(ModelDb_GetScale(model), 1.0f);
        EXPECT_EQ(ModelDb_GetHeightByte(model), 0);
        ModelDb_SetScale(model, 3.0f);
        ModelDb_SetRange(model, 0, 5);
    }
    gModelDefaultOffset[1] = 0.0f;
    for (const ModelTableRow& r : gModelTable) {
        EXPECT_EQ(r.scale, 0);
        EXPECT_EQ(r.range_low, 0);
    }
}

TEST_F(ModelTableTest, OffsetsPackAsSignedFields) {
    EXPECT_EQ(Offset(0xFFC00000u), (std::vector<float>{-1, 0, 0}));
    EXPECT_EQ(Offset(0x000003FFu), (std::vector<float>{0, 0, -1}));
    EXPECT_EQ(Offset(0x00200000u), (std::vector<float>{0, -2048, 0}));
    const float set[3] = {1.5f, -2.5f, 0.4f};
    ModelDb_SetOffset(25, set);
    float out[3];
    EXPECT_EQ(ModelDb_GetOffset(25, out), 1);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{2, -3, 0}));

    ModelDb_SetScale(25, 1.239f);
    EXPECT_EQ(gModelTable[24].scale, 123);  // truncated
    ModelDb_SetRange(25, 1, 0xFFFF);
    ModelDb_SetRange(25, 2, 9);
    EXPECT_EQ(gModelTable[24].range_high, 0xFFFF);
    EXPECT_EQ(gModelTable[24].range_low, 0);
}

// The table as the cartridge holds it: row r has scale 100 + r, height r & 0xFF, pose frame 3,
// hue r * 0x10000 (-1 for row 24), range (r, 1000 + r) and offset (r, -r, 1).
std::vector<uint8_t> CartridgeTable() {
    std::vector<uint8_t> t(kModelTableBytes, 0);
    for (int r = 0; r < kModelTableRows; r++) {
        uint8_t* row = t.data() + 16 * r;
        auto be16 = [](uint8_t* p, uint16_t v) {
            p[0] = uint8_t(v >> 8);
            p[1] = uint8_t(v);
        };
        auto be32 = [](uint8_t* p, uint32_t v) {
            for (int i = 0; i < 4; i++) {
                p[i] = uint8_t(v >> (24 - 8 * i));
            }
        };
        be16(row, uint16_t(100 + r));
        row[2] = uint8_t(r);
        row[3] = 3;
        be32(row + 4, r == 24 ? 0xFFFFFFFFu : uint32_t(r) << 16);
        be16(row + 8, uint16_t(r));
        be16(row + 10, uint16_t(1000 + r));
        const float offset[3] = {float(r), float(-r), 1.0f};
        be32(row + 12, ModelDb_PackOffset(offset));
    }
    return t;
}

class ModelTableLoadTest : public KernelTest {
protected:
    static constexpr uint32_t kTableAt = 0x300000;
    void SetUp() override {
        KernelTest::SetUp();
        std::memset(gModelTable, 0, sizeof gModelTable);
        RomTable table{cart_};
        table.Put(int(kModelTableArchive), kTableAt, CartridgeTable());
        cart_.Load();
    }
    FakeCart cart_;
};

TEST_F(ModelTableLoadTest, LoadsAtStartUpAndSavesTheBigEndianForm) {
    static std::vector<uint8_t> before, after;
    static int32_t free_before, free_after;
    static ModelTableRow saved_row;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        free_before = Heap_GetFreeSize();
        ModelDb_Load();
        free_after = Heap_GetFreeSize();
        before.assign(kModelTableBytes, 0);
        Rom_Read(before.data(), kTableAt, kTableAt + kModelTableBytes, 0);
        ModelDb_SetScale(2, 9.0f);
        saved_row = gModelTable[1];
        ModelDb_Save();
        after.assign(kModelTableBytes, 0);
        Rom_Read(after.data(), kTableAt, kTableAt + kModelTableBytes, 0);
    }));
    EXPECT_EQ(free_after, free_before);  // the "VXDB" region is gone again
    // Rows in host order; the bytes at 2 and 3 as they were.
    EXPECT_FLOAT_EQ(ModelDb_GetScale(1), 1.0f);
    EXPECT_FLOAT_EQ(ModelDb_GetScale(253), 3.52f);
    EXPECT_EQ(ModelDb_GetHeightByte(101), 100);
    EXPECT_EQ(ModelDb_GetPoseFrame(101), 3);
    float out[3];
    EXPECT_EQ(ModelDb_GetOffset(101, out), 1);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{100, -100, 1}));
    EXPECT_EQ(ModelDb_GetRange(101, 0), 100);
    EXPECT_EQ(ModelDb_GetRange(101, 1), 1100);
    EXPECT_EQ(ModelDb_GetRange(101, 2), 0);
    // 201, 254 and 278 read row 200; 279 row 24.
    for (int32_t model : {201, 254, 278}) {
        EXPECT_EQ(ModelDb_GetRange(model, 1), 1200) << model;
    }
    EXPECT_EQ(ModelDb_GetRange(279, 1), 1024);
    // The write goes to the cartridge's bytes, which the runtime keeps as they were; the rows in
    // memory stay in host order with the edit.
    EXPECT_EQ(after, before);
    EXPECT_EQ(after, CartridgeTable());
    EXPECT_EQ(saved_row.scale, 900);
    EXPECT_EQ(gModelTable[1].scale, 900);
}

TEST(ModelTableColours, AlternateColoursAndNames) {
    std::memset(gModelTable, 0, sizeof gModelTable);
    gModelTable[24].alt_hue = -1;
    gModelTable[5].alt_hue = 0x120000;
    // Kind 2 with a hue, kind 1 when the colour tables are replaced, 0 without a row.
    EXPECT_EQ(ModelDb_GetAltColorKind(6), 2);
    EXPECT_EQ(ModelDb_GetAltColorKind(25), 1);
    EXPECT_EQ(ModelDb_GetAltColorKind(279), 1);
    EXPECT_EQ(ModelDb_GetAltColorKind(0), 0);
    // The hue passes through the enhancements' choice, which is given the row number + 1.
    EXPECT_EQ(ModelDb_GetAltColorId(6), 0x120000);
    TheFakes().Script("enh_hdq_shiny_color_id", {0x58047});
    EXPECT_EQ(ModelDb_GetAltColorId(6), 0x58047);
    EXPECT_EQ(ModelDb_GetAltColorId(280), 0);

    // Names: message file 0, entry = the row.
    std::vector<std::string> names;
    for (int r = 0; r < kModelTableRows; r++) {
        names.push_back("ROW" + std::to_string(r));
    }
    static std::vector<uint8_t> file;
    file = SynthCart::MessageFile(names);
    assets_set_for_tests(nullptr, file.data(), nullptr);
    EXPECT_STREQ(Text_GetSpeciesName(1), "ROW0");
    for (int32_t model : {201, 254, 278}) {
        EXPECT_STREQ(Text_GetSpeciesName(model), "ROW200") << model;
    }
    EXPECT_STREQ(Text_GetSpeciesName(279), "ROW24");
    EXPECT_EQ(Text_GetSpeciesName(0), nullptr);
    EXPECT_EQ(Text_GetSpeciesName(280), nullptr);
    assets_reset_for_tests();
}

}  // namespace
