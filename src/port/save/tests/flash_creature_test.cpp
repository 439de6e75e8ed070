// The N64 save's stored creature and the Game Boy records: the DV word's byte order, the fields
// carried each way, the level that follows the experience in the model's edits, and what a
// first-generation conversion refuses.
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "TestGameData.h"

#include "data/save_format/save_format.h"
#include "port/save/FlashCreature.h"
#include "port/save/FlashModel.h"
#include "port/save/Gen2.h"
#include "testing/FlashImages.h"

namespace {

using namespace brevast_save;
using SaveModelTesting::ErrorOf;
using SaveModelTesting::WithGameData;

const uint8_t* FirstBoxEntry(const FlashModel& model, int box) {
    SaveElement e{};
    EXPECT_TRUE(Save_FindElement(17, 0, box, &e));
    return model.Image().data() + Save_ImageOffset(e, 0) + Save_GetBlockLayout(17)->first_entry;
}

Json Gen2Record() {
    return {{"species", 25},   {"egg", false},      {"item", 7},
            {"moves", {{{"move", 1}, {"pp", 30}, {"pp_up", 1}}, nullptr, {{"move", 3}, {"pp", 10}, {"pp_up", 0}}, nullptr}},
            {"ot_id", 4660},   {"exp", 0x012345},   {"stat_exp", {{"hp", 1}, {"atk", 2}, {"def", 3}, {"spd", 4}, {"spc", 5}}},
            {"dvs", {{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}},
            {"happiness", 99}, {"vintarus", 0x21}, {"caught", 0xBEEF}, {"level", 9},
            {"nickname", "NIB"}, {"ot_name", "KEN"}};
}

TEST(FlashCreature, TheDvWordIsLittleEndianWithAttackOnTop) {
    EXPECT_EQ(DvWord(Json{{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}), 0xA53C);
    EXPECT_EQ(DvsOfWord(0xA53C), (Json{{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}));
    EXPECT_EQ(DvWord(Json{{"atk", 99}}), 0xF000) << "each DV is held to four bits";

    // Stored through the model: byte 22 is the word's low byte (speed, special), byte 23 its high
    // byte; the Game Boy record keeps the same word big-endian.
    Json doc = FlashModel::FromImage(Testing::ResetFlashImage()).Export();
    doc["boxes"][0]["entries"] = Json::array({StoredFromGen2Mon(Gen2Record(), nullptr)});
    const FlashModel model = FlashModel::Import(doc);
    const uint8_t* stored = FirstBoxEntry(model, 0);
    EXPECT_EQ(stored[22], 0x3C);
    EXPECT_EQ(stored[23], 0xA5);
    const Bytes gb = vintari::EncodeGen2Mon(Gen2MonFromStored(model.Export()["boxes"][0]["entries"][0]), false);
    EXPECT_EQ(gb[21], 0xA5);
    EXPECT_EQ(gb[22], 0x3C);
}

TEST(FlashCreature, FieldsCarryBothWaysAndOtherBytesStay) {
    const Json stored = StoredFromGen2Mon(Gen2Record(), nullptr);
    EXPECT_EQ(stored["species"], 25);
    EXPECT_EQ(stored["held_item"], 7);
    EXPECT_EQ(stored["moves"], Json::array({1, 3, 0, 0})) << "the moves close up";
    EXPECT_EQ(stored["pp"], Json::array({64 + 30, 10, 0, 0}));
    EXPECT_EQ(stored["trainer_id"], 4660);
    EXPECT_EQ(stored["experience"], 0x012345);
    EXPECT_EQ(stored["stat_exp"], Json::array({1, 2, 3, 4, 5}));
    EXPECT_EQ(stored["friendship"], 99);
    EXPECT_EQ(stored["virus"], 0x21);
    EXPECT_EQ(stored["caught"], Json::array({0xBE, 0xEF}));
    EXPECT_EQ(stored["flags"], 0);
    EXPECT_EQ(stored["level"], 9) << "without game data the record's level stands";
    EXPECT_EQ(stored["nickname"], "NIB");
    EXPECT_EQ(stored["trainer_name"], "KEN");

    Json back = Gen2MonFromStored(stored);
    Json expected = Gen2Record();
    expected["moves"] = {{{"move", 1}, {"pp", 30}, {"pp_up", 1}}, {{"move", 3}, {"pp", 10}, {"pp_up", 0}}, nullptr, nullptr};
    EXPECT_EQ(back, expected);

    // An egg sets flag bit 0 and keeps the other flags; bytes no field covers stay.
    Json before = stored;
    before["flags"] = 0x02;
    before["_raw_001F"] = "5A";
    Json egg = Gen2Record();
    egg["egg"] = true;
    const Json again = StoredFromGen2Mon(egg, before);
    EXPECT_EQ(again["flags"], 0x03);
    EXPECT_EQ(again["_raw_001F"], "5A");
    EXPECT_TRUE(Gen2MonFromStored(again)["egg"]);
    // Bytes no Game Boy name field holds give an empty name.
    before["nickname"] = {{"text", "<00><00><00><00><00><00><00><00><00><00><00><00>"}, {"raw", "00"}};
    EXPECT_EQ(Gen2MonFromStored(before)["nickname"], "");
    // The game reads the moves up to the first empty one, and 24 bits of experience go to a Game Boy.
    before["moves"] = {5, 0, 6, 0};
    before["experience"] = 0x01000010;
    EXPECT_EQ(Gen2MonFromStored(before)["moves"][1], nullptr);
    EXPECT_EQ(Gen2MonFromStored(before)["moves"][2], nullptr);
    EXPECT_EQ(Gen2MonFromStored(before)["exp"], 0x10);
}

TEST(FlashCreature, TheLevelFollowsTheExperience) {
    const Bytes base = Testing::ResetFlashImage();
    {
        WithGameData data;  // species 25 grows by n cubed, species 1 by group 3
        EXPECT_EQ(StoredLevelForExp(25, 0), 2);
        EXPECT_EQ(StoredLevelForExp(25, 27), 3);
        EXPECT_EQ(StoredLevelForExp(25, 26), 2);
        EXPECT_EQ(StoredLevelForExp(25, 1000000), 100);
        EXPECT_EQ(StoredLevelForExp(25, 0xFFFFFFFF), 100);
        EXPECT_EQ(StoredLevelForExp(1, vintari::Gen2ExpForLevel(3, 37)), 37);
        EXPECT_EQ(StoredLevelForExp(0, 1000), std::nullopt);

        Json doc = FlashModel::FromImage(base).Export();
        Json mon = Gen2Record();
        mon["exp"] = 125000;
        doc["boxes"][0]["entries"] = Json::array({StoredFromGen2Mon(mon, nullptr)});
        EXPECT_EQ(doc["boxes"][0]["entries"][0]["level"], 50);
        Json saved = FlashModel::Import(doc).Export();
        EXPECT_EQ(saved["boxes"][0]["entries"][0]["level"], 50);

        // An edit of the experience moves the level byte with it; a level that does not follow is refused.
        saved["boxes"][0]["entries"][0]["experience"] = 1000;
        const FlashModel edited = FlashModel::Import(saved);
        EXPECT_EQ(FirstBoxEntry(edited, 0)[29], 10);
        saved["boxes"][0]["entries"][0]["level"] = 10;
        EXPECT_EQ(FlashModel::Import(saved).Image(), edited.Image());
        saved["boxes"][0]["entries"][0]["level"] = 11;
        EXPECT_EQ(ErrorOf([&] { FlashModel::Import(saved); }), "boxes/0/entries/0/level follows the experience");
    }
    // Without game data the level cannot be told: it stays as it is.
    Json doc = FlashModel::FromImage(base).Export();
    doc["boxes"][0]["entries"] = Json::array({StoredFromGen2Mon(Gen2Record(), nullptr)});
    Json saved = FlashModel::Import(doc).Export();
    EXPECT_EQ(saved["boxes"][0]["entries"][0]["level"], 9);
    saved["boxes"][0]["entries"][0]["experience"] = 5;
    EXPECT_EQ(FlashModel::Import(saved).Export()["boxes"][0]["entries"][0]["level"], 9);
}

TEST(FlashCreature, FirstGenerationConversionsRefuseWhatTheyCannotCarry) {
    const Json stored = StoredFromGen2Mon(Gen2Record(), nullptr);
    const Json gen1 = {{"species", 25}, {"catch_rate", 0x19}, {"moves", {{{"move", 1}, {"pp", 30}, {"pp_up", 0}}}},
                       {"exp", 1000}, {"nickname", "DOT"}, {"ot_name", "LAB"}};
    const char* const no_items =
        "The cartridge's first-generation item table is not loaded, so first-generation records cannot be converted.";
    std::string why;
    {
        WithGameData data;  // names and rows, but no catch-rate pairs from a cartridge
        EXPECT_TRUE(Gen1MonFromStored(stored, &why).is_null());
        EXPECT_EQ(why, no_items);
        EXPECT_TRUE(StoredFromGen1Mon(gen1, nullptr, &why).is_null());
        EXPECT_EQ(why, no_items);
    }
    GameData with_items = *SaveModelTesting::TestGameData();
    with_items.catch_rate_items = {{{0x19, 9}}};
    WithGameData data(std::make_shared<const GameData>(std::move(with_items)));
    Json late = stored;
    late["species"] = 152;
    EXPECT_TRUE(Gen1MonFromStored(late, &why).is_null());
    EXPECT_EQ(why, "Only Vintari #001-#151 have a first-generation form.");
    for (const Json& record : {Json{{"species_index", 0}}, Json{{"species", 152}}, Json{{"species", "NOBODY"}}}) {
        EXPECT_TRUE(StoredFromGen1Mon(record, nullptr, &why).is_null()) << record.dump();
        EXPECT_EQ(why, "This record's species is not one of the first generation's.");
    }
    const Json read = StoredFromGen1Mon(gen1, nullptr, &why);
    ASSERT_TRUE(read.is_object()) << why;
    EXPECT_EQ(read["held_item"], 9);
    EXPECT_EQ(read["friendship"], 70);
    EXPECT_EQ(read["virus"], 0);
    EXPECT_EQ(read["flags"], 0);
}

}  // namespace
