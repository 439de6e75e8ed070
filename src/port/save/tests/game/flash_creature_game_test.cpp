// The model's stored creature against the game's own routines: the level it gives an amount of
// experience, and the stored bytes of a first- or second-generation record as the game's Lab PC
// converts it, and the way back.
#include <gtest/gtest.h>

#include <cstring>

#include "data/creature.h"
#include "data/handheld.h"
#include "game_link.h"
#include "port/save/FlashCreature.h"
#include "port/save/FlashModel.h"
#include "port/save/GameData.h"
#include "port/save/Gen1.h"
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
                      {"nickname", "NIB"},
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

// The stored bytes the model's flash document gives a creature of Lab box 1.
Bytes StoredBytes(const Json& creature) {
    Json doc = FlashModel::FromImage(Testing::ResetFlashImage()).Export();
    doc["boxes"][0]["entries"] = Json::array({creature});
    const FlashModel model = FlashModel::Import(doc);
    SaveElement e{};
    EXPECT_TRUE(Save_FindElement(17, 0, 0, &e));
    const uint8_t* stored = model.Image().data() + Save_ImageOffset(e, 0) + Save_GetBlockLayout(17)->first_entry;
    return Bytes(stored, stored + kCreatureStoredKept);
}

TEST_F(FlashCreatureGame, FirstGenerationRecordsConvertAsTheGameConvertsThem) {
    // Species 1 in both tables (base values, types, growth 0), the index maps, and the catch-rate
    // pairs, whose second 0x2D pair the first hides.
    const uint8_t base[6] = {45, 49, 49, 45, 65, 65};
    GameData data = GameData::Empty();
    std::copy(base, base + 6, data.species[1].base.begin());
    data.species[1].type1 = 22;
    data.species[1].type2 = 3;
    data.species[1].special = 65;
    data.catch_rate_items = {{{0x19, 0x92}, {0x2D, 0x53}, {0x2D, 0x07}}};
    SetGameData(std::make_shared<const GameData>(std::move(data)));
    std::memcpy(gSpeciesBase + 1, base, 6);  // species 1's row is the first
    gSpeciesBase[7] = 22;
    gSpeciesBase[8] = 3;
    std::memset(gGen1ToSpecies, 0, sizeof gGen1ToSpecies);
    std::memset(gSpeciesToGen1, 0, sizeof gSpeciesToGen1);
    gGen1ToSpecies[vintari::IndexFromBook(1)] = 1;
    gSpeciesToGen1[1] = uint8_t(vintari::IndexFromBook(1));
    std::memset(gGen1CatchRateItems, 0, sizeof gGen1CatchRateItems);
    const uint8_t pairs[] = {0x19, 0x92, 0x2D, 0x53, 0x2D, 0x07};
    std::memcpy(gGen1CatchRateItems, pairs, sizeof pairs);

    const struct {
        uint8_t catch_rate;
        uint8_t moves[4];
    } cases[] = {
        {0x00, {1, 3, 2, 0}},  // 0 stays 0
        {0x19, {1, 0, 3, 2}},  // the first empty slot ends the moves
        {0x2D, {3, 2, 1, 0}},  // the first pair of a byte wins
        {0x77, {2, 0, 0, 0}},  // a byte no pair lists is the item itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.catch_rate));
        uint8_t gb[55] = {};
        gb[0] = uint8_t(vintari::IndexFromBook(1));
        gb[2] = 70;  // HP
        gb[3] = 30;  // level
        gb[7] = c.catch_rate;
        std::memcpy(gb + 8, c.moves, 4);
        gb[12] = 0x12;  // trainer ID
        gb[13] = 0x34;
        gb[15] = 0x69;  // experience 27000: level 30 of growth 0
        gb[16] = 0x78;
        gb[18] = 9;      // HP stat experience
        gb[25] = 0xFF;   // special stat experience
        gb[26] = 0xFF;
        gb[27] = 0xA5;  // DVs
        gb[28] = 0x3C;
        const uint8_t pp[4] = {0x5E, 0x8A, 0x19, 0x05};
        std::memcpy(gb + 29, pp, 4);
        gb[33] = gb[44] = 0x50;  // empty names

        HandheldGen1Box box{};
        std::memcpy(box.bytes, gb, sizeof box.bytes);
        CreatureRecord record{};
        Creature_FromGen1Box(&record, &box);
        // The cartridge layer's repair gives the level the experience reaches.
        record.level = uint8_t(Creature_LevelFromExp(1, record.experience));
        CreatureStored game{};
        Creature_Pack(&game, &record);
        const Json lab = StoredFromGen1Mon(vintari::MonPtr()->Decode(gb), nullptr);
        ASSERT_TRUE(lab.is_object());
        EXPECT_EQ(StoredBytes(lab), Bytes(game.bytes, game.bytes + kCreatureStoredKept));

        // And back as the game writes a Lab creature: unpacked, its stats computed, HP at the top.
        CreatureRecord out{};
        Creature_Unpack(&out, &game);
        Creature_CalcStats(&out);
        out.hp = out.max_hp;
        HandheldGen1Box back{};
        Creature_ToGen1Box(&back, &out);
        const Json mon = Gen1MonFromStored(lab);
        ASSERT_TRUE(mon.is_object());
        const Bytes ours = vintari::MonPtr()->Encode(mon);
        EXPECT_EQ(Bytes(ours.begin(), ours.begin() + 33), Bytes(back.bytes, back.bytes + 33));
    }
}

}  // namespace
