// The second-generation tables, lookups and creature record, with game data and without.
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "TestGameData.h"
#include "port/save/Gen2.h"
#include "port/save/SaveText.h"

namespace {

using namespace brevast_save;
using namespace brevast_save::vintari;
using SaveModelTesting::ErrorOf;
using SaveModelTesting::TestGameData;
using SaveModelTesting::WithGameData;

// The array starts uninitialised, so Gen2DefaultMoves has to fill all four places, with 0 for an
// empty one.
std::vector<int> Defaults(int species, int level) {
    uint8_t m[4];
    Gen2DefaultMoves(species, level, m);
    return {m[0], m[1], m[2], m[3]};
}

TEST(Gen2Tables, Lookups) {
    WithGameData data;
    // A number counts only as a JSON integer within 1-251: 25.0, "25" and true give 0, which means
    // no species. Names are found in lower case too.
    const struct {
        Json value;
        uint32_t species;
    } species[] = {{0, 0}, {252, 0}, {25.0, 0}, {25, 25}, {"dormavelle", 25}, {"25", 0}, {nullptr, 0}, {true, 0}};
    for (const auto& c : species) {
        EXPECT_EQ(Gen2SpeciesIndex(c.value), c.species) << c.value.dump();
    }
    EXPECT_EQ(Gen2SpeciesCount(), 251);
    EXPECT_EQ(Gen2SpeciesName(252), "");
    EXPECT_EQ(Gen2MoveIndex("late move"), 200u);
    EXPECT_EQ(Gen2MaxPp(200, 3), 61);  // base 40: 64 held to 61
    // Each PP Up adds a fifth of the base: 35 + 3 * 7 = 56.
    EXPECT_EQ(Gen2MaxPp(1, 3), 56);
    EXPECT_EQ(Gen2MaxPp(252, 3), 0);
    EXPECT_EQ(Gen2MovePower(2), 50);
    EXPECT_STREQ(Gen2MoveTypeName(2), "Fighting");
    EXPECT_EQ(Gen2MoveTypeName(0), nullptr);
    const char* t1 = nullptr;
    const char* t2 = nullptr;
    Gen2SpeciesTypes(1, &t1, &t2);
    EXPECT_STREQ(t1, "Grass");
    EXPECT_STREQ(t2, "Poison");
    // t1 and t2 still point at the types of species 1 here, so an unknown species must reset them
    // to null.
    Gen2SpeciesTypes(300, &t1, &t2);
    EXPECT_EQ(t1, nullptr);
    EXPECT_EQ(t2, nullptr);
    EXPECT_EQ(Gen2TypeName(6), nullptr);
    EXPECT_EQ(Gen2TypeName(15), nullptr);
    EXPECT_STREQ(Gen2TypeName(19), "???");
    EXPECT_EQ(Gen2TypeName(28), nullptr);
    for (const int item : {0, 6, 255, 256, -1}) {
        EXPECT_EQ(Gen2ItemName(item), "") << item;
        EXPECT_EQ(Gen2ItemPocket(item), -1) << item;
    }
    EXPECT_EQ(Gen2ItemName(9), "ÉLIXIR");
    EXPECT_EQ(Gen2ItemIndex("élixir"), 9u);
    EXPECT_EQ(Gen2ItemPocket(1), 1);
    EXPECT_EQ(Gen2ItemPocket(7), 2);
    EXPECT_EQ(Gen2ItemPocket(8), 0);
    EXPECT_TRUE(Gen2ItemIsTmHm(191));
    EXPECT_FALSE(Gen2ItemIsTmHm(195));
    EXPECT_EQ(Gen2TmHmName(0), "TM01");
    // The index counts from 0 with the fifty TMs first, so 50 is the first HM and 57 is one past
    // the last.
    EXPECT_EQ(Gen2TmHmName(50), "HM01 SLICE");
    EXPECT_EQ(Gen2TmHmName(57), "");

    EXPECT_EQ(Defaults(1, 1), (std::vector<int>{33, 0, 0, 0}));
    EXPECT_EQ(Defaults(1, 7), (std::vector<int>{33, 45, 73, 0}));
    // By level 20 the species has learned more than four moves and the latest four are kept: 33,
    // 45 and 73 have been pushed out.
    EXPECT_EQ(Defaults(1, 20), (std::vector<int>{22, 77, 79, 75}));
    EXPECT_EQ(Defaults(2, 50), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Defaults(252, 50), (std::vector<int>{0, 0, 0, 0}));
}

TEST(Gen2Tables, TheWalkStopsAtTheFirstHigherLevel) {
    GameData d = GameData::Empty();
    // Species 89 keeps a level-23 pair after its level-45 pair.
    d.learnset = {{1, 1}, {1, 2}, {33, 3}, {45, 4}, {23, 5}, {31, 6}};
    // Species 89 gets the whole list: its range ends where species 90 starts, and from 90 on the
    // starts are set to 6, the end of the list.
    for (size_t s = 90; s < d.learnset_start.size(); s++) {
        d.learnset_start[s] = uint16_t(d.learnset.size());
    }
    WithGameData data(std::make_shared<const GameData>(d));
    // At level 40 the walk takes the pairs of levels 1, 1 and 33 and stops at 45, so the later
    // pairs of levels 23 and 31 are missed although 40 is high enough.
    EXPECT_EQ(Defaults(89, 40), (std::vector<int>{1, 2, 3, 0}));
    // Starts out of order or past the pairs give nothing.
    d.learnset_start[90] = 200;
    // The first WithGameData was given its own copy of d, so the changed start has to be put in
    // place again.
    WithGameData broken(std::make_shared<const GameData>(d));
    EXPECT_EQ(Defaults(89, 40), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(d.Learnset(89).empty());
}

TEST(Gen2Tables, WithoutGameDataNothingIsNamed) {
    WithGameData none(nullptr);
    EXPECT_EQ(Gen2SpeciesName(25), "");
    EXPECT_EQ(Gen2SpeciesIndex("dormavelle"), 0u);
    // A number needs no table and is still accepted, while a name cannot be looked up.
    EXPECT_EQ(Gen2SpeciesIndex(25), 25u);
    EXPECT_EQ(Gen2MaxPp(1, 0), 0);
    EXPECT_EQ(Gen2ItemPocket(1), 1);
    EXPECT_EQ(Defaults(1, 20), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(ComputeGen2Stats(1, 50, Json::object(), Json::object()));
}

Bytes Name(const std::string& text) {
    return EncodeGbText(text, 11, 0x50);
}

TEST(Gen2Record, DecodesAndEncodes) {
    WithGameData data;
    Bytes record(48, 0);
    record[0] = 25;
    record[2] = 1;
    // The top two bits of a PP byte are the PP Ups and the low six the PP left: 0xFF is 3 and 63.
    record[23] = 0xFF;
    record[21] = 0xAB;
    record[31] = 30;
    record[34] = 0;
    record[35] = 50;
    const Bytes ot = Name("IVO"), nick = Name("DOT");
    const Json mon = DecodeGen2Mon(record.data(), true, ot.data(), nick.data(), false);
    EXPECT_EQ(mon["species"], "DORMAVELLE");
    EXPECT_EQ(mon["moves"][0], (Json{{"move", "TAP"}, {"pp", 63}, {"pp_up", 3}}));
    EXPECT_EQ(mon["dvs"], (Json{{"atk", 10}, {"def", 11}, {"spd", 0}, {"spc", 0}}));
    EXPECT_EQ(mon["hp"], 50);
    // The raw bytes are the 48-byte record and two 11-byte names, 70 bytes or 140 hex digits.
    EXPECT_EQ(mon["_raw"].get<std::string>().size(), 140u);
    EXPECT_EQ(mon["nickname"], "DOT");

    const auto encoded = [](Json m) { return EncodeGen2Mon(m, true); };
    Json edit = mon;
    const auto stats = *ComputeGen2Stats(25, 30, mon["dvs"], mon["stat_exp"]);
    edit["hp"] = 5000;
    Bytes out = encoded(edit);
    EXPECT_EQ((out[34] << 8) | out[35], stats[0]);
    edit.erase("hp");
    out = encoded(edit);
    // With no HP given, the creature is stored at full health; the 5000 above was held to the same
    // maximum.
    EXPECT_EQ((out[34] << 8) | out[35], stats[0]);
    EXPECT_EQ((out[36] << 8) | out[37], stats[0]);
    // Levels are held to 1-100. A number as text is read, and the text that is no number becomes
    // 1.
    for (const auto& [level, stored] : std::vector<std::pair<Json, int>>{{0, 1}, {"many", 1}, {150, 100}, {"42", 42}}) {
        edit["level"] = level;
        EXPECT_EQ(encoded(edit)[31], stored) << level.dump();
    }
    // A DV above 15 is stored as 15, and the stats follow what is stored.
    edit["level"] = 50;
    edit["dvs"]["atk"] = 20;
    out = encoded(edit);
    EXPECT_EQ(out[21] >> 4, 15);
    const Json stored_dvs = {{"atk", 15}, {"def", 11}, {"spd", 0}, {"spc", 0}};
    EXPECT_EQ((out[38] << 8) | out[39], (*ComputeGen2Stats(25, 50, stored_dvs, mon["stat_exp"]))[1]);
    edit["moves"] = {nullptr, {{"move", "nothing"}}, {{"move", "low twirl"}}};
    out = encoded(edit);
    // A null, an unknown name and a place past the end of the list each store move 0.
    EXPECT_EQ((Bytes{out[2], out[3], out[4], out[5]}), (Bytes{0, 0, 2, 0}));
    EXPECT_EQ(out[25], 25);
    // The OT name and nickname keep 11 bytes.
    edit["ot_name"] = "ABCDEFGHIJ";
    EXPECT_EQ(DecodeGbText(encoded(edit).data() + 48, 11), "ABCDEFGHIJ");

    record[0] = 0;
    Json unknown = DecodeGen2Mon(record.data(), true, ot.data(), nick.data(), false);
    EXPECT_EQ(unknown["species"], 0);
    // Species 0 can be read but not written back.
    EXPECT_EQ(ErrorOf([&] { EncodeGen2Mon(unknown, true); }), "unknown species");
}

TEST(Gen2Record, StatsFollowTheStatExperienceRoot) {
    WithGameData data;
    const Json dvs = {{"atk", 0}, {"def", 0}, {"spd", 0}, {"spc", 0}};
    // With all DVs 0 at level 100, HP is 2 * 45 for the base, a quarter of the stat experience's
    // root, and 110 for the level. 65535 and 65025 (255 squared) both count as root 255 and add
    // 63; 62001 is 249 squared and adds 62.
    const auto hp = [&](int e) { return (*ComputeGen2Stats(1, 100, dvs, {{"hp", e}}))[0]; };
    EXPECT_EQ(hp(65535), 90 + 63 + 110);
    EXPECT_EQ(hp(65025), 90 + 63 + 110);
    EXPECT_EQ(hp(62001), 90 + 62 + 110);
    EXPECT_EQ(hp(0), 90 + 110);
    EXPECT_EQ(Gen2ExpForLevel(3, 1), 0);
    EXPECT_EQ(Gen2ExpForLevel(0, 100), 1000000);
    EXPECT_EQ(Gen2ExpForLevel(1, 2), 3 * 8 / 4 + 40 - 30);
    EXPECT_EQ(Gen2ExpForLevel(9, 4), 80);
}

TEST(Gen2Record, NameFields) {
    Bytes field = Name("TAV");
    field[6] = 0x12;  // bytes after the terminator that a text does not give back
    EXPECT_EQ(DecodeGen2Text(field.data()), "TAV");
    // Eleven letters and no terminator: no text gives that back within the field.
    const Bytes odd(11, 0x80);
    // An object carries the raw bytes beside the text, so a field that text cannot give back is
    // still written unchanged.
    const Json value = DecodeGen2Text(odd.data());
    EXPECT_TRUE(value.is_object());
    EXPECT_EQ(EncodeGen2Text(value, 11), odd);
    Json changed = value;
    changed["text"] = "SELO";
    // Once the text differs from what the raw bytes read as, the text is written and the raw bytes
    // are dropped.
    EXPECT_EQ(EncodeGen2Text(changed, 8), EncodeGbText("SELO", 8, 0x50));
    EXPECT_EQ(ErrorOf([] { EncodeGen2Text({{"raw", "808080808080808080808080"}}, 11); }),
              "a name's raw bytes must fit its 11-byte field, got 12");
}

TEST(Gen2Record, CompletesADraft) {
    WithGameData data;
    // Five of the six are known moves. The unknown one is left out and the first four of the rest
    // are kept, so move 15 is dropped.
    const Json six = Json::array({{{"move", 1}}, {{"move", "nothing"}}, {{"move", 2}, {"pp_up", 9}}, {{"move", 3}},
                                  {{"move", 200}}, {{"move", 15}}});
    const Json made = MakeGen2Mon({{"species", "melvorin"}, {"level", 200}, {"moves", six}});
    const Json& mon = made["mon"];
    EXPECT_EQ(mon["level"], 100);
    EXPECT_EQ(mon["moves"].size(), 4u);
    // pp_up 9 is held to 3, and the base of 25 gives 25 + 3 * 5 = 40.
    EXPECT_EQ(mon["moves"][1], (Json{{"move", "LOW TWIRL"}, {"pp", 40}, {"pp_up", 3}}));
    EXPECT_EQ(mon["moves"][3]["move"], "LATE MOVE");
    EXPECT_EQ(mon["nickname"], "MELVORIN");
    EXPECT_EQ(mon["exp"], Gen2ExpForLevel(3, 100));
    EXPECT_EQ(mon["hp"], mon["_info"]["stats"]["hp"]);
    EXPECT_FALSE(mon.contains("_raw"));
    EXPECT_TRUE(made["warnings"].empty());
    EXPECT_EQ(EncodeGen2Mon(mon, true).size(), 70u);

    // An empty nickname counts as none and becomes the species name. Having no moves gives a
    // warning instead of a refusal.
    const Json bare = MakeGen2Mon({{"species", 25}, {"level", 5}, {"nickname", ""}});
    EXPECT_EQ(bare["warnings"], Json::array({"a Vintari without moves cannot battle"}));
    EXPECT_EQ(bare["mon"]["moves"], Json::array({nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(bare["mon"]["nickname"], "DORMAVELLE");
    EXPECT_EQ(ErrorOf([] { MakeGen2Mon({{"species", 0}, {"level", 5}}); }), "choose a species");
    EXPECT_EQ(ErrorOf([] { MakeGen2Mon({{"species", 1}, {"level", 5}, {"nickname", "ABCDEFGHIJK"}}); }),
              "text 'ABCDEFGHIJK' needs 12 bytes, field has 11");
    // A draft's OT name has to fit 8 bytes, although EncodeGen2Mon takes ten letters in the
    // 11-byte field.
    EXPECT_EQ(ErrorOf([] { MakeGen2Mon({{"species", 1}, {"level", 5}, {"ot_name", "ABCDEFGH"}}); }),
              "text 'ABCDEFGH' needs 9 bytes, field has 8");
}

}  // namespace
