// The save model's game data read from a synthetic cartridge image: the tables the Game Boy
// documents show, the refusal of a cut or unchecked image, and the documents named through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/runtime/rt_env.h"
#include "host/save/Gen1.h"
#include "host/save/Gen2.h"
#include "app/save_rom/GameDataRom.h"
#include "app/save_rom/tests/GameDataCart.h"
#include "synth_cart/Areas.h"
#include "testing/TempDir.h"
#include "testing/HostileFiles.h"

namespace {

using namespace brevast_save;

uint32_t Resident(uint32_t address) {
    return address - 0x7FFFF400u;
}

// One cartridge is built on first use and shared by the tests, so a test that damages bytes works
// on its own copy.
const SynthCart::Cart& Cart() {
    return SaveRomTesting::GameDataCart();
}

TEST(GameDataFromTheCartridge, FillsTheTables) {
    std::string error;
    const auto data = GameDataFromImage(Cart().Image(), &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->SpeciesName(1), SynthCart::MessageText(0, 0));
    // Message n names number n + 1, so species 8 takes message 7.
    EXPECT_EQ(data->SpeciesName(8), SynthCart::MessageText(0, 7));
    EXPECT_EQ(data->SpeciesName(9), "");
    EXPECT_EQ(data->MoveName(3), SynthCart::MessageText(6, 2));  // from the compressed file
    EXPECT_EQ(data->ItemName(1), SynthCart::MessageText(8, 0));
    const SpeciesRow* one = data->Species(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->base, (std::array<uint8_t, 6>{45, 49, 49, 45, 65, 65}));
    EXPECT_EQ(one->type1, 22);
    EXPECT_EQ(one->type2, 3);
    EXPECT_EQ(one->growth, 3);
    EXPECT_EQ(one->special, 65);
    EXPECT_EQ(one->level1_moves, (std::array<uint8_t, 4>{33, 45, 0, 0}));
    // Only species up to kBookCount have a first-generation record, so 200 keeps a special of 0,
    // and 252 lies past the species table.
    EXPECT_EQ(data->Species(151)->special, 100);
    EXPECT_EQ(data->Species(200)->special, 0);
    EXPECT_EQ(data->Species(252), nullptr);
    EXPECT_EQ(data->Move(1)->pp, 35);
    EXPECT_EQ(data->Move(2)->power, 50);
    EXPECT_EQ(data->Move(3)->pp, 10);
    const std::vector<LearnsetPair> pairs = data->Learnset(1);
    ASSERT_EQ(pairs.size(), 11u);
    EXPECT_EQ(pairs[0].move, 33);
    EXPECT_EQ(pairs[10].level, 46);
    EXPECT_TRUE(data->Learnset(2).empty());
    // The catch-rate pairs up to the first byte 0; a rate's first pair wins.
    ASSERT_TRUE(data->catch_rate_items.has_value());
    const std::vector<std::array<uint8_t, 2>> pairs_placed(SynthCart::kSynthCatchRateItems.begin(),
                                                            SynthCart::kSynthCatchRateItems.end());
    EXPECT_EQ(*data->catch_rate_items, pairs_placed);
    // Rate 0 can never be listed, because a first byte of 0 ends the table; it comes back
    // unchanged, as 0x77 does.
    const std::pair<uint8_t, uint8_t> items[] = {{0, 0}, {0x19, 0x92}, {0x2D, 0x53}, {0xFF, 0xAD}, {0x77, 0x77}};
    for (const auto& [rate, item] : items) {
        EXPECT_EQ(data->ItemFromGen1CatchRate(rate), item) << int(rate);
    }
    EXPECT_EQ(GameData::Empty().ItemFromGen1CatchRate(0x19), std::nullopt) << "no pairs read";

    // The vintari calls below take no GameData argument and look at the installed one. It is
    // removed again at the end so that later tests do not inherit it.
    SetGameData(data);
    uint8_t moves[4];
    vintari::Gen2DefaultMoves(1, 20, moves);
    EXPECT_EQ((std::array<uint8_t, 4>{moves[0], moves[1], moves[2], moves[3]}), (std::array<uint8_t, 4>{22, 77, 79, 75}));
    EXPECT_EQ(vintari::SpeciesName(1), SynthCart::MessageText(0, 0));
    // Species 1 has a first base value of 45; with 15 everywhere and no training, level 100 gives
    // (45 + 15) * 2 + 100 + 10 = 230.
    EXPECT_EQ((*vintari::ComputeStats(1, 100, {{"atk", 15}, {"def", 15}, {"spd", 15}, {"spc", 15}}, Json::object()))["hp"],
              230);
    SetGameData(nullptr);
}

TEST(GameDataFromTheCartridge, RefusesDamagedImages) {
    const Bytes image = Cart().Image();
    // Each cut passes the reads that come earlier in Read and fails at the named one. The first
    // leaves 0x80097900 - 0x8009782A = 214 bytes of move records; the last keeps one word of the
    // ROM table, while the archive's word is at 0x437728.
    const struct {
        const char* name;
        size_t cut;
        const char* error;
    } cuts[] = {
        {"inside the move records", Resident(0x80097900), "the cartridge image ends before the move records"},
        {"inside the learnset", Resident(0x8009DE50) + 4, "the cartridge image ends before a species' learnset"},
        {"before the ROM table", 0x437724, "the cartridge image ends before the ROM table"},
    };
    for (const auto& c : cuts) {
        // A copy of exactly the cut length, so that a read past it would leave the buffer.
        const Bytes cut(image.begin(), image.begin() + ptrdiff_t(c.cut));
        std::string error;
        EXPECT_FALSE(GameDataFromImage(cut, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    Bytes wrong = image;
    // Slot 1 of the book-to-index map, so the very first comparison in Read fails.
    wrong[Resident(0x800976D7 + 1)] ^= 1;
    std::string error;
    EXPECT_FALSE(GameDataFromImage(wrong, &error));
    EXPECT_EQ(error, "the cartridge's first-generation species numbers are not the known ones");
    Bytes far = image;
    // Replaces the top byte of the big-endian address. The result is still above 0x7FFFF400, so it
    // gets past the lower bound in Read and it is Image::At that refuses it.
    far[Resident(0x8009D278 + 12 + 8)] = 0x8F;  // species 1's learnset far past the image
    EXPECT_FALSE(GameDataFromImage(far, &error));
    EXPECT_EQ(error, "the cartridge image ends before a species' learnset");
}

TEST(GameDataFromTheCartridge, LoadsOnlyAcceptedImages) {
    Testing::TempDir dir("norvane-gamedata");
    const std::string path = (dir.Path() / "synth.z64").string();
    ASSERT_TRUE(Cart().Write(path));
    std::string error;
    unsetenv("PORT_ANY_ROM");
    // Each change of PORT_ANY_ROM in this test is followed by this reset, so that the next check
    // goes by the new value.
    rt_env_reset_for_tests();
    EXPECT_FALSE(LoadGameData(path, &error));
    EXPECT_EQ(error, "Not the original dump");
    setenv("PORT_ANY_ROM", "1", 1);
    rt_env_reset_for_tests();
    const auto data = LoadGameData(path, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->Move(1)->pp, 35);
    // Installed once per path: a second call keeps the same data.
    ASSERT_TRUE(EnsureGameData(path, &error)) << error;
    const auto installed = CurrentGameData();
    ASSERT_TRUE(EnsureGameData(path, &error));
    // Equal pointers show that the second call did not load again, since a fresh load would have
    // made a new object.
    EXPECT_EQ(CurrentGameData(), installed);
    // The path differs from the remembered one, so a load is tried; its failure must not disturb
    // what is installed.
    EXPECT_FALSE(EnsureGameData((dir.Path() / "none.z64").string(), &error));
    EXPECT_EQ(CurrentGameData(), installed);
    SetGameData(nullptr);
    EXPECT_FALSE(LoadGameData((dir.Path() / "none.z64").string(), &error));
    EXPECT_EQ(error, "Cannot open the file (no such file or directory)");
    // A cartridge that is a FIFO or a device is not waited on or read to its end.
    for (Testing::Hostile kind : {Testing::Hostile::Fifo, Testing::Hostile::DeviceLink, Testing::Hostile::Folder}) {
        const std::string hostile = (dir.Path() / "hostile.z64").string();
        ASSERT_TRUE(Testing::MakeHostile(kind, hostile));
        EXPECT_FALSE(LoadGameData(hostile, &error));
        // The reason is the platform reader's, which shows that the refusal came before the image
        // check.
        EXPECT_EQ(error, std::string("Cannot open the file (") + Testing::HostileReason(kind) + ")");
    }
    unsetenv("PORT_ANY_ROM");
    rt_env_reset_for_tests();
}

}  // namespace
