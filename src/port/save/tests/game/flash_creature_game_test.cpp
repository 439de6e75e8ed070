// The model's stored creature against the game's own routines: the level it gives an amount of
// experience, and the stored bytes of a second-generation record as the game's Lab PC converts it.
#include <gtest/gtest.h>

#include <cstring>

#include "data/creature.h"
#include "data/handheld.h"
#include "game_link.h"
#include "port/save/FlashCreature.h"
#include "port/save/FlashModel.h"
#include "port/save/GameData.h"
#include "port/save/Gen2.h"
#include "testing/FlashImages.h"

namespace {

using namespace brevast_save;

// Species 1 of the game's base table and of the model's data grows by `group`.
class FlashCreatureGame : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        before_ = CurrentGameData();
    }
    void TearDown() override { SetGameData(before_); }
    void Group(uint8_t group) {
        gSpeciesBase[12] = group;
        GameData data = GameData::Empty();
        data.species[1].growth = group;
        SetGameData(std::make_shared<const GameData>(std::move(data)));
    }

  private:
    std::shared_ptr<const GameData> before_;
};

TEST_F(FlashCreatureGame, LevelsRoundTripThroughTheModelsGrowthData) {
    for (uint8_t group = 0; group <= 5; group++) {
        Group(group);
        for (int level = 1; level <= 100; level++) {
            const int64_t exp = vintari::Gen2ExpForLevel(group, level);
            EXPECT_EQ(StoredLevelForExp(1, exp), Creature_LevelFromExp(1, uint32_t(exp)))
                << "group " << int(group) << " level " << level;
            EXPECT_EQ(StoredLevelForExp(1, exp), level < 2 ? 2 : level) << "group " << int(group);
        }
    }
}

TEST_F(FlashCreatureGame, StoredBytesAreTheGamesConversionOfAHandheldRecord) {
    Group(0);
    const Json mon = {{"species", 1},
                      {"item", 7},
                      {"moves", {{{"move", 1}, {"pp", 30}, {"pp_up", 1}}, {{"move", 3}, {"pp", 10}, {"pp_up", 2}}}},
                      {"ot_id", 0x1234},
                      {"exp", 27000},  // level 30
                      {"stat_exp", {{"hp", 1}, {"atk", 258}, {"def", 3}, {"spd", 4}, {"spc", 65535}}},
                      {"dvs", {{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}},
                      {"happiness", 99},
                      {"vintarus", 0x21},
                      {"caught", 0xBEEF},
                      {"level", 30},
                      {"nickname", "ZIP"},
                      {"ot_name", "KEN"}};
    HandheldGen2Box box{};
    const Bytes gb = vintari::EncodeGen2Mon(mon, false);
    std::memcpy(box.bytes, gb.data(), sizeof box.bytes);
    CreatureRecord record{};
    Creature_FromGen2Box(&record, &box);
    CreatureStored game{};
    Creature_Pack(&game, &record);

    Json doc = FlashModel::FromImage(Testing::ResetFlashImage()).Export();
    doc["boxes"][0]["entries"] = Json::array({StoredFromGen2Mon(mon, nullptr)});
    const FlashModel model = FlashModel::Import(doc);
    SaveElement e{};
    ASSERT_TRUE(Save_FindElement(17, 0, 0, &e));
    const uint8_t* stored = model.Image().data() + Save_ImageOffset(e, 0) + Save_GetBlockLayout(17)->first_entry;
    EXPECT_EQ(std::memcmp(stored, game.bytes, kCreatureStoredKept), 0);

    // And back: the game's record written to the handheld form is the model's record.
    HandheldGen2Box back{};
    Creature_ToGen2Box(&back, &record);
    const Bytes ours = vintari::EncodeGen2Mon(Gen2MonFromStored(model.Export()["boxes"][0]["entries"][0]), false);
    EXPECT_EQ(std::memcmp(back.bytes, ours.data(), sizeof back.bytes), 0);
}

}  // namespace
