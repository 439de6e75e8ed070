// The creatures' colours: four defaults of one species told apart by the player, an empty range,
// a cartridge creature's own value, the shiny alternate model, and no creature (colour 0).
#include <gtest/gtest.h>

#include "data/minigame.h"
#include "data/model_table.h"
#include "fragments/minigame_library/mg_colour.h"
#include "graphics/graphics_hooks.h"

namespace {

class MgColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int p = 0; p < 4; p++) {
            for (int g = 0; g < 12; g++) {
                c_.game_entry[p][g] = &c_.defaults[0];
            }
        }
    }
    void TearDown() override { GraphicsHooks_Set({}); }
    MgContext c_{};
};

TEST_F(MgColourTest, FourDefaultsOfOneSpeciesGetFourTints) {
    struct Case {
        int16_t lo, hi;
        int32_t t[4];  // players 0-3
    } cases[] = {
        {10, 40, {10, 30, 20, 40}},
        {-20, 10, {-20, 0, -10, 10}},
        {7, 7, {7, 7, 7, 7}},  // an empty range: the same for all
        {0, 5, {0, 2, 1, 3}},  // a third of 5 truncated
    };
    c_.defaults[0].creature.species = 33;
    for (const Case& k : cases) {
        ModelDb_SetRange(33, 0, k.lo);
        ModelDb_SetRange(33, 1, k.hi);
        for (int p = 0; p < 4; p++) {
            EXPECT_EQ(MgCtx_GetPlayerCreatureColor(&c_, 3, p), int32_t(uint32_t(uint16_t(k.t[p] * 64)) << 16))
                << k.lo << ".." << k.hi << " player " << p;
        }
    }
}

TEST_F(MgColourTest, ACartridgeCreatureKeepsItsOwnValue) {
    MgCreatureEntry& e = c_.slots[1].entries[4];
    e.list_index = 3;
    e.creature.species = 33;
    std::snprintf(e.creature.nickname, sizeof e.creature.nickname, "ZED");
    const int32_t own = Model_GetHueShift(&e.creature);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(MgCreature_GetColor(&e, p), own);
    }
    int32_t out = -1;
    EXPECT_EQ(MgCtx_GetSlotCreatureColor(&out, 4, &c_, 1), own);
    EXPECT_EQ(out, own);
    GraphicsHooks hooks;
    hooks.hue_is_shiny = [](const void*) { return true; };
    GraphicsHooks_Set(hooks);
    ModelDb_SetAltColorId(33, 0x1234);
    EXPECT_EQ(MgCreature_GetColor(&e, 0), ModelDb_GetAltColorId(33)) << "shown shiny: its alternate model";
    c_.game_entry[2][7] = &e;
    EXPECT_EQ(MgCtx_IsPlayerCreatureShiny(&c_, 7, 2), 1);
}

// What has no creature gets colour 0, no tint: a game above 11, a player outside 0-3, an entry
// from 18, a game with no entry chosen.
TEST_F(MgColourTest, NoCreatureNoTint) {
    c_.defaults[0].creature.species = 33;
    ModelDb_SetRange(33, 0, 100);
    ModelDb_SetRange(33, 1, 200);
    int32_t out = -1;
    EXPECT_EQ(MgCtx_GetPlayerCreatureColor(&c_, 12, 0), 0);
    EXPECT_EQ(MgCtx_GetPlayerCreatureColor(&c_, -1, 0), 0);
    EXPECT_EQ(MgCtx_GetPlayerCreatureColor(&c_, 0, 4), 0);
    EXPECT_EQ(MgCtx_GetSlotCreatureColor(&out, 18, &c_, 0), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(MgCtx_GetGameCreature(&c_, 12, 0), nullptr);
    c_.game_entry[1][2] = nullptr;
    EXPECT_EQ(MgCtx_GetPlayerCreatureColor(&c_, 2, 1), 0);
    EXPECT_EQ(MgCtx_IsPlayerCreatureShiny(&c_, 2, 1), 0);
}

}  // namespace
