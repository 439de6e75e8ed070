// The first-generation creature: lookups of species and moves written by the user, the stat and
// experience formulas, the 55-byte codec, and building and checking creatures, with game data and
// without.
#include <gtest/gtest.h>

#include <cstring>

#include "ErrorText.h"
#include "TestGameData.h"
#include "port/save/Gen1.h"

namespace {

using namespace brevast_save;
using namespace brevast_save::vintari;
using SaveModelTesting::ErrorOf;
using SaveModelTesting::WithGameData;

// HP has no entry of its own because its DV is made from the lowest bits of the other four.
Json Dvs(int v) {
    return {{"atk", v}, {"def", v}, {"spd", v}, {"spc", v}};
}
// Varies HP alone; the other stats keep no experience, so a change in the HP result has one cause.
Json StatExp(int hp) {
    return {{"hp", hp}, {"atk", 0}, {"def", 0}, {"spd", 0}, {"spc", 0}};
}

TEST(Gen1Lookups, SpeciesAndMovesAsWritten) {
    WithGameData data;
    // Numbers may come as text with leading zeros or spaces, and 200 passes although no such
    // species exists, so callers must check the range themselves. Names match without regard to
    // case, spaces or dots.
    const struct {
        Json value;
        int64_t book;
    } species[] = {
        {25, 25},           {"025", 25},         {" 25 ", 25},         {200, 200}, {true, 1},
        {"melvorin", 1},    {"Dr Osko", 151},    {"dr.osko", 151},     {"VARN", 29},
    };
    for (const auto& c : species) {
        EXPECT_EQ(SpeciesIndex(c.value), c.book) << c.value.dump();
    }
    // A float is refused even when its value is whole, while true counts as 1.
    EXPECT_EQ(ErrorOf([] { SpeciesIndex(25.0); }), "unknown species '25.0'");
    EXPECT_EQ(ErrorOf([] { SpeciesIndex(nullptr); }), "unknown species 'null'");
    EXPECT_EQ(ErrorOf([] { SpeciesIndex("nobody"); }), "unknown species 'nobody'");
    EXPECT_EQ(MoveIndex("lowtwirl"), 2u);
    // A space matches the hyphen of FOLD-SPIN, since separators are dropped before names are
    // compared.
    EXPECT_EQ(MoveIndex("fold spin"), 3u);
    EXPECT_EQ(MoveIndex("0"), 0u);
    // A move of the second generation is not a first-generation move.
    EXPECT_EQ(ErrorOf([] { MoveIndex("late move"); }), "unknown move 'late move'");

    // The key is in upper case without spaces and hyphens. The second argument decides whether
    // accents are dropped too, turning É into E, or kept.
    EXPECT_EQ(NameKey("Éa-b é", true), "EABE");
    EXPECT_EQ(NameKey("Éa-b é", false), "ÉABÉ");
    // The internal index is not the book number and has gaps such as 31, for which the lookup
    // gives an empty result. The other direction answers 0 for a number without an index.
    EXPECT_FALSE(BookFromIndex(191));
    EXPECT_FALSE(BookFromIndex(31));
    EXPECT_EQ(BookFromIndex(153), 1u);
    EXPECT_EQ(IndexFromBook(1), 153u);
    EXPECT_EQ(IndexFromBook(152), 0u);
    // Going there and back for each number shows that no two species share an index; if two did,
    // one of them would come back as the other.
    for (int book = 1; book <= kBookCount; book++) {
        ASSERT_EQ(BookFromIndex(IndexFromBook(book)), uint32_t(book));
    }
    EXPECT_STREQ(TypeName(26), "Dragon");
    // Numbers between and beyond the known types give a null pointer, so a caller must test the
    // result before using it as text.
    EXPECT_EQ(TypeName(6), nullptr);
    EXPECT_EQ(TypeName(27), nullptr);
    EXPECT_STREQ(ModeName(8), "Vs. Zenith");
    EXPECT_EQ(ModeName(9), nullptr);
    EXPECT_EQ(ModeName(11), nullptr);
}

TEST(Gen1Lookups, StatsExperienceAndPp) {
    WithGameData data;
    // At level 100 the DV of 15 counts twice and HP adds level + 10, which gives 230. Full stat
    // experience adds a quarter of its root: 255 / 4 = 63 makes 293, where a root of 256 would
    // make 294.
    EXPECT_EQ((*ComputeStats(1, 100, Dvs(15), StatExp(0)))["hp"], 230);
    // Stat experience 65535 stops the root at 255, not 256.
    EXPECT_EQ((*ComputeStats(1, 100, Dvs(15), StatExp(65535)))["hp"], 293);
    // The other stats add 5 where HP adds level + 10, so they must not go through the HP branch.
    EXPECT_EQ((*ComputeStats(151, 100, Dvs(15), StatExp(0)))["spc"], 235);
    // A species missing from loaded game data is an error. The empty result is kept for having no
    // game data at all, as checked further down.
    EXPECT_EQ(ErrorOf([] { ComputeStats(152, 5, Dvs(0), StatExp(0)); }), "'NoneType' object is not subscriptable");
    // The curve dips below zero at level 1: 6 / 5 rounds down to 1, and 1 - 15 + 100 - 140 = -54.
    // The result has to be signed.
    EXPECT_EQ(*ExpForLevel(1, 1), -54);
    EXPECT_EQ(*ExpForLevel(25, 10), 1000);
    EXPECT_EQ(LevelForExp(1, 0), 1);
    EXPECT_EQ(LevelForExp(1, *ExpForLevel(1, 100)), 100);
    EXPECT_EQ(LevelForExp(1, *ExpForLevel(1, 37)), 37);
    // One point short of a level's threshold still belongs to the level below, so 37 is reached
    // exactly at its own value.
    EXPECT_EQ(LevelForExp(1, *ExpForLevel(1, 37) - 1), 36);
    // Each PP Up adds a fifth of the base PP: 35 / 5 = 7, so three of them give 56.
    EXPECT_EQ(MaxPp(1, 3), 35 + 3 * 7);
    EXPECT_EQ(MaxPp(200, 1), 0);

    // This guard takes the game data away for the rest of the test. The formulas then return an
    // empty result, the level falls back to 1 and the PP to 0, none of them with an error.
    WithGameData none(nullptr);
    EXPECT_FALSE(ComputeStats(1, 100, Dvs(15), StatExp(0)));
    EXPECT_FALSE(ExpForLevel(1, 5));
    EXPECT_EQ(LevelForExp(1, 100000), 1);
    EXPECT_EQ(MaxPp(1, 0), 0);
}

TEST(Gen1MonCodec, DecodesAndEncodesTheRecord) {
    WithGameData data;
    const Codec& codec = SharedMonCodec();
    EXPECT_EQ(MonPtr().get(), &codec);

    // An all-zero record has no species, so it gets no "_info", and its moves read as null. It
    // must still encode to the same zeros.
    const Bytes zeros(55, 0);
    const Json blank = codec.Decode(zeros.data());
    EXPECT_EQ(blank["species_index"], 0);
    EXPECT_EQ(blank["level"], 0);
    EXPECT_EQ(blank["moves"], Json::array({nullptr, nullptr, nullptr, nullptr}));
    EXPECT_FALSE(blank.contains("_info"));
    EXPECT_EQ(codec.Encode(blank), zeros);

    // One move is a bare name and the other an object with its own PP, to cover both ways of
    // writing a move.
    Json mon = {{"species", 25}, {"level", 100}, {"moves", {"tap", {{"move", 2}, {"pp_up", 5}, {"pp", 70}}}},
                {"dvs", Dvs(15)}, {"exp", 1000000}, {"type1", 23}, {"type2", 23}, {"nickname", "DOT"}, {"ot_name", "IVO"}};
    const Bytes b = codec.Encode(mon);
    mon["species"] = "dormavelle";
    EXPECT_EQ(codec.Encode(mon), b);
    EXPECT_EQ(b[0], IndexFromBook(25));
    EXPECT_EQ(b[29], 35);                 // a bare move name gets its full PP
    // 5 is binary 101, whose low two bits are 1; 70 - 64 leaves 6. The byte is therefore 0x46.
    EXPECT_EQ(b[30], (1 << 6) | 6);       // pp_up 5 keeps its low bits, pp 70 its low six
    const Json back = codec.Decode(b.data());
    EXPECT_EQ(back["species"], "DORMAVELLE");
    EXPECT_EQ(back["moves"][0], (Json{{"move", "TAP"}, {"pp", 35}, {"pp_up", 0}}));
    // The "_info" part is worked out from the record for the reader. Encoding the document with it
    // still in place must give the same bytes.
    EXPECT_EQ(back["_info"]["book"], 25);
    EXPECT_EQ(back["_info"]["hp_dv"], 15);
    EXPECT_EQ(back["_info"]["types"], Json::array({"Electric", "Electric"}));
    EXPECT_EQ(back["_info"]["level_from_exp"], 100);
    EXPECT_EQ(codec.Encode(back), b);

    Bytes moveless = zeros;
    moveless[0] = uint8_t(IndexFromBook(1));
    // 0x45 splits into one PP Up and 5 PP although the move itself is 0. The slot is then shown as
    // an object and not as null, or those bits would be lost on the way back.
    moveless[29] = 0x45;
    EXPECT_EQ(codec.Decode(moveless.data())["moves"][0], (Json{{"move", 0}, {"pp", 5}, {"pp_up", 1}}));

    // Numbers just outside the book are not refused here: they are written as index 0.
    for (const int book : {0, 152}) {
        EXPECT_EQ(codec.Encode({{"species", book}})[0], 0) << book;
    }
    // Each value is just outside what its field can hold: four bits for a DV, one byte for the
    // level, two for HP and three for experience. Being refused, it is not cut to fit as the PP
    // values above are.
    const struct {
        Json mon;
        const char* error;
    } refused[] = {
        // A DV of 16 would spill into the neighbouring nibble.
        {{{"species", 1}, {"dvs", {{"spc", 16}}}}, "DVs must be 0..15"},
        {{{"species", 1}, {"dvs", {{"atk", -1}}}}, "DVs must be 0..15"},
        {{{"species", 1}, {"hp", 65536}}, "int too big to convert"},
        {{{"species", 1}, {"exp", 0x1000000}}, "int too big to convert"},
        {{{"species", 1}, {"level", 256}}, "byte must be in range(0, 256)"},
        {{{"species_index", 256}}, "byte must be in range(0, 256)"},
        {{{"species", 1}, {"moves", {256}}}, "byte must be in range(0, 256)"},
        {{{"species", 1}, {"nickname", {{"text", "A"}, {"raw", "50505050505050505050505050"}}}},
         "raw field must be 11 bytes, got 13"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ErrorOf([&] { codec.Encode(c.mon); }), c.error) << c.mon.dump();
    }
}

TEST(Gen1MonCodec, WithoutGameDataNumbersStandForNames) {
    // Encoded while game data is present and decoded after the inner guard has gone, so a real
    // record is read by a codec that knows no names.
    Bytes record(55, 0);
    {
        WithGameData data;
        record = SharedMonCodec().Encode(MakeMon(151, 50, nullptr, nullptr, "IVO", 7, nullptr, nullptr));
    }
    const Json mon = SharedMonCodec().Decode(record.data());
    EXPECT_EQ(mon["species"], 151);
    EXPECT_EQ(mon["moves"][0]["move"], 1);
    // The book number needs no game data, but stats and the level from experience do, so those
    // keys are left out instead of filled with zeros.
    EXPECT_EQ(mon["_info"]["book"], 151);
    EXPECT_FALSE(mon["_info"].contains("stats"));
    EXPECT_FALSE(mon["_info"].contains("level_from_exp"));
    // Numbers in place of names must give the same record, or a save edited without game data
    // would change its creatures.
    EXPECT_EQ(SharedMonCodec().Encode(mon), record);
    EXPECT_EQ(ErrorOf([] { SpeciesIndex("melvorin"); }), "unknown species 'melvorin'");
    // The builder still builds, with what it knows.
    const Json built = MakeMon(25, 10, nullptr, nullptr, "IVO", 0, nullptr, nullptr);
    // With neither names nor base data the species stays a number, the catch rate is 0 and no
    // starting moves are filled in.
    EXPECT_EQ(built["species"], 25);
    EXPECT_EQ(built["catch_rate"], 0);
    EXPECT_EQ(built["moves"], Json::array({nullptr, nullptr, nullptr, nullptr}));
}

TEST(Gen1Builder, MakeValidateAndCreate) {
    WithGameData data;
    const Json made = MakeMon("melvorin", 5, nullptr, nullptr, "IVO", 99, nullptr, nullptr);
    // Null for the moves means the species' own starting moves, padded with null to four slots. An
    // empty list, tried below, means no moves at all.
    EXPECT_EQ(made["moves"][1], (Json{{"move", 45}, {"pp", 0}, {"pp_up", 0}}));
    EXPECT_EQ(made["moves"].size(), 4u);
    EXPECT_EQ(made["moves"][2], nullptr);
    // A null nickname takes the species name in upper case.
    EXPECT_EQ(made["nickname"], "MELVORIN");
    EXPECT_EQ(made["type1"], 22);
    EXPECT_EQ(made["catch_rate"], 0);
    EXPECT_EQ(made["exp"], *ExpForLevel(1, 5));
    // A new creature starts with full HP, worked out with the default DVs of 15 and no stat
    // experience.
    EXPECT_EQ(made["hp"], (*ComputeStats(1, 5, Dvs(15), StatExp(0)))["hp"]);
    EXPECT_EQ(MakeMon(1, 5, Json::array(), nullptr, "IVO", 0, nullptr, nullptr)["moves"],
              Json::array({nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(ErrorOf([] { MakeMon(1, 5, Json::array({166}), nullptr, "A", 0, nullptr, nullptr); }),
              "list index out of range");
    EXPECT_EQ(ErrorOf([] { MakeMon(152, 5, nullptr, nullptr, "A", 0, nullptr, nullptr); }),
              "'NoneType' object is not subscriptable");

    Json mon = MakeMon(1, 5, Json::array({1}), nullptr, "IVO", 0, nullptr, nullptr);
    EXPECT_TRUE(ValidateMon(mon).empty());
    // One point above the maximum is the smallest value to be reported; the untouched creature
    // gave no warnings.
    mon["hp"] = mon["hp"].get<int>() + 1;
    EXPECT_EQ(ValidateMon(mon), std::vector<std::string>{"current HP " + std::to_string(mon["hp"].get<int>()) +
                                                         " above max HP " + std::to_string(mon["hp"].get<int>() - 1)});
    mon["hp"] = 1;
    mon["level"] = 101;
    // Null and an empty object count as empty slots and are passed over. Only the move that names
    // something unknown is reported, after the level.
    mon["moves"] = {nullptr, Json::object(), {{"move", "nothing"}}, nullptr};
    EXPECT_EQ(ValidateMon(mon), (std::vector<std::string>{"level 101 outside 1..100", "invalid move \"nothing\""}));
    mon["moves"] = {nullptr, nullptr, nullptr, nullptr};
    mon["level"] = 5;
    EXPECT_EQ(ValidateMon(mon), std::vector<std::string>{"no moves"});
    // Index 31 is one of the gaps. Without a species nothing else can be judged, so level 500 is
    // not reported as well.
    EXPECT_EQ(ValidateMon({{"species_index", 31}, {"level", 500}}), std::vector<std::string>{"invalid species index"});

    // The level may be written as text. Left-out fields get defaults: DVs of 15, the trainer name
    // BREVAST and id 0.
    const Json plain = CreateMon({{"species", "melvorin"}, {"level", "12"}});
    EXPECT_EQ(plain["mon"]["dvs"], Dvs(15));
    EXPECT_EQ(plain["mon"]["ot_name"], "BREVAST");
    EXPECT_EQ(plain["mon"]["ot_id"], 0);
    EXPECT_EQ(plain["mon"]["level"], 12);
    EXPECT_TRUE(plain["warnings"].empty());
    EXPECT_EQ(plain["mon"]["moves"][1]["move"], 45);
    // Once one DV is given, the missing ones become 0, not 15. An empty object counts as none
    // given, as the check further down shows.
    const Json picked = CreateMon({{"species", 1},
                                   {"level", 9},
                                   {"dvs", {{"atk", 3}}},
                                   {"moves", {{{"pp_up", 1}}, {{"move", "tap"}, {"pp_up", 7}}, {{"move", 3}}}}});
    EXPECT_EQ(picked["mon"]["dvs"], (Json{{"atk", 3}, {"def", 0}, {"spd", 0}, {"spc", 0}}));
    // The object without a move is dropped, so TAP is the first move.
    EXPECT_EQ(picked["mon"]["moves"][0], (Json{{"move", "TAP"}, {"pp", 35 + 3 * 7}, {"pp_up", 3}}));
    EXPECT_EQ(picked["mon"]["moves"][1]["move"], "FOLD-SPIN");
    EXPECT_TRUE(picked["warnings"].empty());
    EXPECT_EQ(CreateMon({{"species", 1}, {"level", 9}, {"dvs", Json::object()}})["mon"]["dvs"], Dvs(15));
    // Each value lies one step outside its range, so the limits themselves, such as level 100 or a
    // DV of 15, stay allowed.
    const struct {
        Json description;
        const char* error;
    } refused[] = {
        {{{"species", 1}, {"level", 0}}, "level must be 1..100"},
        {{{"species", 1}, {"level", 101}}, "level must be 1..100"},
        {{{"species", 1}, {"level", 5}, {"dvs", {{"atk", 16}}}}, "DVs must be 0..15"},
        {{{"species", 1}, {"level", 5}, {"stat_exp", {{"hp", 65536}}}}, "stat experience must be 0..65535"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ErrorOf([&] { CreateMon(c.description); }), c.error) << c.description.dump();
    }
}

TEST(Gen1Builder, CollectsSpeciesOfNamedEntries) {
    WithGameData data;
    std::set<int64_t> found;
    // Only entries with "species" count. One that has just a "species_index" is skipped, as are a
    // bare number and null, and the name is resolved to its number, 1.
    CollectSpecies(found, Json::array({{{"species", "melvorin"}}, {{"species_index", 25}}, 7, nullptr}));
    EXPECT_EQ(found, (std::set<int64_t>{1}));
}

}  // namespace
