// The colour variants' hooks over a creature of species 25 whose range is -30..30 degrees and
// whose game angle is 0: the setting read at every call, the picker's buttons and stick, the
// files they save, a shiny choice equal to the creature's own look, and the battle's notes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <vector>

#include "data/creature.h"
#include "enhancements/hue/hue.h"
#include "graphics/display_list.h"
#include "kernel/input.h"
#include "libultra/os_cont.h"
#include "data/model_table.h"
#include "port/enhancements/HueChoices.h"
#include "port/runtime/rt_env.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

namespace {

using KernelTesting::Recorder;

constexpr int32_t kDeg = 64;

class Hue : public ::testing::Test {
  protected:
    void SetUp() override {
        config_ = std::make_shared<Vev::Config>(dir_.File("norvane.cfg.json"));
        cvars_ = std::make_shared<Vev::ConsoleVariable>(config_);
        CVarBridgeSetInstance(cvars_);
        CVarSetInteger("gEnhancements.HueChoice", 2);
        flash_ = dir_.File("game.flash");
        setenv("PORT_FLASH_FILE", flash_.c_str(), 1);
        rt_env_reset_for_tests();
        hue_stores_reset_for_tests();
        hue_reset_for_tests();
        std::memset(gModelTable, 0, sizeof gModelTable);
        for (ModelTableRow& row : gModelTable) {
            row.range_low = uint16_t(-180);
            row.range_high = 180;
        }
        gModelTable[24].range_low = uint16_t(-30);
        gModelTable[24].range_high = 30;
        std::memset(&record_, 0, sizeof record_);
        record_.species = 25;
        record_.trainer_id = 0x1234;
        record_.dv = 0x0000;
        id_ = hue_creature_id(25, 0x1234, 0x0000);
        pad_.port = 1;
        Recorder::Get().Clear();
    }
    void TearDown() override {
        unsetenv("PORT_FLASH_FILE");
        rt_env_reset_for_tests();
        hue_stores_reset_for_tests();
        hue_reset_for_tests();
        CVarBridgeSetInstance(nullptr);
    }
    // One frame of the picker with these buttons newly pressed and held, and the stick's x.
    int32_t Frame(uint16_t pressed, uint16_t held = 0, float x = 0.0f, bool lz = false) {
        if (lz) {
            KernelTesting::TheFakes().Script("pad_press_edge", {1});
        }
        pad_.pressed = pressed;
        pad_.held = uint16_t(held | pressed);
        pad_.x = x;
        return hue_picker_input(&record_, &pad_);
    }
    int32_t Stored() {
        uint16_t v = 0;
        return hue_store(HueStore::kHue).Find(id_, &v) ? int32_t(v) : -1;
    }
    int Effects(SoundEvent event) { return Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", event)); }

    Testing::TempDir dir_{"hue-hooks"};
    std::shared_ptr<Vev::Config> config_;
    std::shared_ptr<Vev::ConsoleVariable> cvars_;
    std::string flash_;
    CreatureRecord record_{};
    uint64_t id_ = 0;
    InputPad pad_{};
};

}  // namespace

TEST_F(Hue, TheSettingIsReadAtEveryCallAndAnAngleOutsideTheRangeShowsAtTheNearerBound) {
    hue_store(HueStore::kHue).Set(id_, 40 * kDeg);
    const struct {
        int32_t setting;
        int32_t species;
        int32_t want;
    } cases[] = {
        {0, 25, 5},  {1, 25, 40 * kDeg}, {2, 25, 30 * kDeg}, {3, 25, 5},
        {2, 24, 40 * kDeg},  // the range of another species, unlimited
    };
    for (const auto& c : cases) {
        CVarSetInteger("gEnhancements.HueChoice", c.setting);
        EXPECT_EQ(hue_model_value(&record_, c.species, 5), c.want) << c.setting << " " << c.species;
    }
    EXPECT_EQ(Stored(), 40 * kDeg) << "the stored angle is kept";
    for (uint8_t species : {0, 252}) {
        CreatureRecord other = record_;
        other.species = species;
        EXPECT_EQ(hue_model_value(&other, 25, 5), 5);
    }
    EXPECT_EQ(hue_model_value(nullptr, 25, 5), 5);
}

TEST_F(Hue, CoarseStepsZAndTheRefusalAtTheRangesBound) {
    EXPECT_EQ(Frame(R_TRIG), 1);
    EXPECT_EQ(Stored(), 15 * kDeg);
    EXPECT_EQ(Frame(R_TRIG), 1);
    EXPECT_EQ(Stored(), 30 * kDeg);  // 45 clamped to the bound
    EXPECT_EQ(Frame(R_TRIG), 0);     // at the bound: refused
    EXPECT_EQ(Stored(), 30 * kDeg);
    EXPECT_EQ(Effects(kSoundEventRefused), 1);
    EXPECT_EQ(Frame(L_TRIG), 1);
    EXPECT_EQ(Stored(), 15 * kDeg);
    EXPECT_EQ(Effects(kSoundEventCursor), 3);
    EXPECT_TRUE(std::filesystem::exists(flash_ + ".hue")) << "coarse steps are saved";
    EXPECT_EQ(Frame(Z_TRIG), 1);  // back to the game's angle
    EXPECT_EQ(Stored(), -1);
    EXPECT_EQ(Frame(Z_TRIG), 0);
    // Any angle: down from 0 wraps.
    CVarSetInteger("gEnhancements.HueChoice", 1);
    EXPECT_EQ(Frame(L_TRIG), 1);
    EXPECT_EQ(Stored(), 23040 - 15 * kDeg);
}

TEST_F(Hue, FineStepsAreSavedOnceTheStickAndTheDPadRest) {
    CVarSetInteger("gEnhancements.HueChoice", 1);
    EXPECT_EQ(Frame(R_JPAD), 1);
    EXPECT_EQ(Stored(), 1 * kDeg);
    EXPECT_EQ(Frame(0, R_JPAD), 1);
    EXPECT_EQ(Stored(), 2 * kDeg);
    EXPECT_FALSE(std::filesystem::exists(flash_ + ".hue")) << "not while the button is held";
    EXPECT_EQ(Frame(0, 0, 64.0f), 1);  // the stick full right: 192 a frame
    EXPECT_EQ(Stored(), 2 * kDeg + 192);
    EXPECT_EQ(Frame(0, 0, 16.0f), 1);  // a quarter: 12
    EXPECT_EQ(Stored(), 2 * kDeg + 204);
    EXPECT_FALSE(std::filesystem::exists(flash_ + ".hue"));
    EXPECT_EQ(Frame(0), 0);  // at rest: saved
    ASSERT_TRUE(std::filesystem::exists(flash_ + ".hue"));
    hue_stores_reset_for_tests();
    EXPECT_EQ(Stored(), 2 * kDeg + 204);
    // Inside a limited range a fine step stops at the bound, with the refusal when newly pressed.
    CVarSetInteger("gEnhancements.HueChoice", 2);
    hue_store(HueStore::kHue).Set(id_, 30 * kDeg);
    Recorder::Get().Clear();
    EXPECT_EQ(Frame(R_JPAD), 0);
    EXPECT_EQ(Frame(0, R_JPAD), 0);
    EXPECT_EQ(Effects(kSoundEventRefused), 1);
    EXPECT_EQ(Frame(L_JPAD), 1);
    EXPECT_EQ(Stored(), 29 * kDeg);
}

TEST_F(Hue, AShinyChoiceEqualToTheCreaturesOwnLookLeavesNoEntry) {
    EXPECT_FALSE(hue_is_shiny(&record_));
    EXPECT_EQ(Frame(0, 0, 0.0f, true), 1);  // LZ: shown shiny
    EXPECT_TRUE(hue_is_shiny(&record_));
    EXPECT_TRUE(hue_store(HueStore::kShiny).Has(id_));
    EXPECT_TRUE(std::filesystem::exists(flash_ + ".shiny"));
    EXPECT_EQ(Frame(0, 0, 0.0f, true), 1);  // back to the natural look: no entry
    EXPECT_FALSE(hue_is_shiny(&record_));
    EXPECT_FALSE(hue_store(HueStore::kShiny).Has(id_));
    EXPECT_EQ(Effects(kSoundEventCursor), 1);
    EXPECT_EQ(Effects(kSoundEventBack), 1);
    CVarSetInteger("gEnhancements.HueChoice", 0);
    hue_store(HueStore::kShiny).Set(id_, 1);
    EXPECT_FALSE(hue_is_shiny(&record_)) << "off: the DVs decide";
    EXPECT_FALSE(hue_is_shiny(nullptr));
}

TEST_F(Hue, TheBattleShowsALookWhenItsSlotPlays) {
    hue_store(HueStore::kShiny).Set(id_, 1);
    hue_battle_record(4, 1, &record_);
    hue_battle_record(5, 0, &record_);
    hue_battle_record(30, 1, &record_);  // past the ring: ignored
    hue_battle_record(4, 2, &record_);
    EXPECT_EQ(hue_battle_shiny(1, 0), 0) << "not before its slot plays";
    hue_battle_play(4);
    EXPECT_EQ(hue_battle_shiny(1, 0), 1);
    EXPECT_EQ(hue_battle_shiny(0, 0), 0);
    hue_battle_play(5);
    EXPECT_EQ(hue_battle_shiny(0, 0), 1);
    EXPECT_EQ(hue_battle_shiny(1, 1), 1) << "no note: the game's flag";
    hue_battle_clear(5);
    hue_battle_play(5);
    EXPECT_EQ(hue_battle_shiny(0, 0), 0);
    hue_battle_record(-1, 0, &record_);
    EXPECT_EQ(hue_battle_shiny(0, 0), 1);
    hue_battle_play(31);
    EXPECT_EQ(hue_battle_shiny(0, 0), 0);
}

// The picker box: the band at alpha 160 and the two buttons, bright where a step is possible and
// faint where it is not (at the range's upper bound, R).
TEST_F(Hue, ThePickerBoxShowsWhichStepsArePossible) {
    std::vector<Gfx> list(4096);
    GfxImage screen{};
    alignas(64) uint8_t pixels[64] = {};
    Gfx_InitImage(&screen, 0, 2, 640, 480, pixels);
    gGfxWritePos = list.data();
    Gfx_SetColorImage(&gGfxWritePos, &screen);
    auto colours = [&] {
        gGfxWritePos = list.data();
        hue_picker_draw(100, 100, 200, 60, &record_);
        std::vector<uint32_t> prim;
        for (const Gfx* g = list.data(); g < gGfxWritePos; g++) {
            if ((g->w0 >> 24) == 0xFA) {
                prim.push_back(uint32_t(g->w1));
            }
        }
        return prim;
    };
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0x000000A0, 0xFFFFFF48, 0xFFFFFF48}));
    hue_store(HueStore::kHue).Set(id_, 30 * kDeg);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0x000000A0, 0xFFFFFF48, 0xFFFFFF18}));
    CVarSetInteger("gEnhancements.HueChoice", 0);
    EXPECT_TRUE(colours().empty());
    Gfx_ResetColorImage();
    gGfxWritePos = nullptr;
}
