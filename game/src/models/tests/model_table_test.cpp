// The model table: model numbers to rows, the defaults of numbers without one, the offset's
// packing and the setters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "models/model_table.h"

namespace {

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

}  // namespace
