// The hue of a creature's model: from its species' colour range and the sum of its trainer id,
// nickname and trainer name; none for species 235 or a nickname that is the species' name.
#include <gtest/gtest.h>

#include <cstring>

#include "data/creature.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "pending_fakes.h"

namespace {

using KernelTesting::TheFakes;

CreatureRecord Creature(uint8_t species, uint16_t trainer_id, const char* nickname, const char* trainer) {
    CreatureRecord r{};
    r.species = species;
    r.trainer_id = trainer_id;
    std::strncpy(r.nickname, nickname, sizeof r.nickname - 1);
    std::strncpy(r.trainer_name, trainer, sizeof r.trainer_name - 1);
    return r;
}

int32_t HueOf(const CreatureRecord& r, int16_t lo, int16_t hi) {
    ModelDb_SetRange(r.species, 0, lo);
    ModelDb_SetRange(r.species, 1, hi);
    return Model_GetHueShift(&r);
}

TEST(HueTest, FromTheRangeAndTheNames) {
    TheFakes().NameEverySpecies("TIMBEL");
    const CreatureRecord a = Creature(25, 0x0102, "AB", "C");
    // 1 + 2 + 'A' + 'B' + 'C' = 201; 2 * 64 + (8 * 201 * 64) / 255 = 531.
    EXPECT_EQ(HueOf(a, 2, 10), 531 << 16);
    // A sum above 255 wraps; a negative range divides toward zero.
    const CreatureRecord b = Creature(25, 0xFFFF, "ZZ", "ZZ");
    const int32_t sum = (0xFF + 0xFF + 4 * 'Z') & 0xFF;
    EXPECT_EQ(HueOf(b, 5, -3), (5 * 64 + (-8 * sum * 64) / 255) << 16);
    EXPECT_NE(HueOf(a, 2, 10), HueOf(Creature(25, 0x0102, "AC", "C"), 2, 10));

    // No hue for species 235, nor for a nickname that is the species' name.
    EXPECT_EQ(HueOf(Creature(235, 0x0102, "AB", "C"), 2, 10), 0);
    EXPECT_EQ(HueOf(Creature(25, 0x0102, "TIMBEL", "C"), 2, 10), 0);

    // The colour choice of the enhancements replaces the game's hue.
    TheFakes().Script("hue_model_value", {77});
    EXPECT_EQ(HueOf(a, 2, 10), 77 << 16);
    TheFakes().NameEverySpecies("");
}

}  // namespace
