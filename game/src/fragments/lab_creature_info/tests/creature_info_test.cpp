// The information pages on the lab harness over the "lab-info" area: the prepared lines (an egg's
// placeholders, level 100 with nothing to go, the trainer's sign only for places 1-126, the place
// byte read only below 96), the warnings of a late move with its refusal in a cross-generation
// trade, the questions and their answers, the reordering (one move cannot be reordered; two give
// the caller their slots), and a full panel pool, at 60 and 50 Hz.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/creature.h"
#include "fragments/lab_creature_info/creature_info.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000, kDown = 0x0400, kLeft = 0x0200, kCUp = 0x0008;
constexpr uint8_t kMailItem = 181;

struct Swap {
    int calls = 0;
    uint8_t first = 0, second = 0;
};
Swap g_swap;
int g_dismissed, g_closed;

bool MoveSwap(uint8_t first, uint8_t second, uint8_t) {
    g_swap.calls++;
    g_swap.first = first;
    g_swap.second = second;
    return true;
}
void Dismissed() {
    g_dismissed++;
}
void Closed() {
    g_closed++;
}

std::string Msg(int32_t entry) {
    const char* t = Msg_Get(38, entry);
    return t != nullptr ? t : "";
}

CreatureRecord Record(uint8_t species, uint8_t level, std::initializer_list<uint8_t> moves) {
    CreatureRecord c{};
    c.species = species;
    c.level = level;
    int i = 0;
    for (uint8_t m : moves) {
        c.moves[i] = m;
        c.pp[i] = 10;
        i++;
    }
    c.trainer_id = 42;
    std::memcpy(c.nickname, "TUFT", 4);
    std::memcpy(c.trainer_name, "TAV", 3);
    c.experience = 1000;
    c.hp = c.max_hp = 20;
    return c;
}

class CreatureInfoTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-info"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        LabUi_ResetPanels();
        gLabShared.cartKind = 5;
        g_swap = {};
        g_dismissed = g_closed = 0;
    }
    // The body on the booted game's main thread, between the pages' entry and their release.
    void Run(const std::function<void()>& body) {
        ASSERT_TRUE(RunOnGame([&] {
            Archive_OpenCommon(kAssetSprites | kAssetMessages);
            Heap_CreateScratchPool();
            LabUi_ResetPanels();
            ASSERT_TRUE(fragment37());
            body();
            LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
            CreatureInfo_Free();
        }));
    }
    void Open(int32_t mode) {
        ASSERT_TRUE(CreatureInfo_Open(mode, &record, nullptr, Closed, Dismissed, MoveSwap, 0, 0));
        Frames(20);
        KernelTesting::Recorder::Get().Clear();
    }
    void Press(uint16_t buttons) {
        InputPad& pad = Testing::PadRecord(0);
        pad.pressed = buttons;
        pad.held = buttons;
        LabUi_UpdatePanels();
        pad.pressed = 0;
        pad.held = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Press(0);
        }
    }
    std::vector<SoundEvent> Sounds() {
        return KernelTesting::RecordedEffects();
    }

    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
    CreatureRecord record = Record(25, 30, {33, 45});
};

TEST_F(CreatureInfoTest, TheLinesFollowTheRecord) {
    Run([&] {
        const std::string sign0 = Msg(0), sign1 = Msg(1);
        const struct {
            const char* what;
            uint8_t level, flags, time, place;
            std::string id, trainer, next, caught;
        } cases[] = {
            {"an egg", 5, kCreatureFlagEgg, 0, 0, Msg(14) + Msg(19), Msg(15) + Msg(19), "", ""},
            {"level 100", 100, 0, 0, 0, Msg(14) + "00042", Msg(15) + "TAV", "NEXT 0 TO 100", ""},
            {"place 0", 30, 0, 65, 0, Msg(14) + "00042", Msg(15) + "TAV", "", "MET " + Msg(47) + " " + Msg(50) + " LV 5"},
            {"place 1", 30, 0, 10, 1, Msg(14) + "00042", Msg(15) + "TAV" + sign0, "", "MET " + Msg(46) + " " + Msg(51) + " LV 10"},
            {"place 126, bit 7", 30, 0, 192, 0x80 | 126, Msg(14) + "00042", Msg(15) + "TAV" + sign1, "",
             "MET " + Msg(49) + " " + Msg(50)},
            {"place 127", 30, 0, 3, 127, Msg(14) + "00042", Msg(15) + "TAV", "", "MET " + Msg(46) + " " + Msg(50) + " LV 3"},
            {"place 95", 30, 0, 3, 95, Msg(14) + "00042", Msg(15) + "TAV" + sign0, "", "MET " + Msg(46) + " " + Msg(145) + " LV 3"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            record = Record(25, c.level, {33});
            record.flags = c.flags;
            record.caught[0] = c.time;
            record.caught[1] = c.place;
            ASSERT_TRUE(CreatureInfo_Open(0, &record, nullptr, nullptr, nullptr, nullptr, 0, 0));
            EXPECT_EQ(gCreatureInfo->idLine, c.id);
            EXPECT_EQ(gCreatureInfo->trainerLine, c.trainer);
            if (!c.next.empty()) {
                EXPECT_EQ(gCreatureInfo->nextLine, c.next);
            }
            EXPECT_EQ(gCreatureInfo->caughtLine, c.caught);
            if (c.flags != 0) {
                EXPECT_STREQ(gCreatureInfo->expLine, "");
                EXPECT_STREQ(gCreatureInfo->levelLine, "");
            }
            LabUi_ResetPanels();
        }
        // Below level 100 the line names the points still needed and the next level.
        record = Record(25, 30, {33});
        record.experience = Creature_ExpForLevel(25, 31) - 7;
        ASSERT_TRUE(CreatureInfo_Open(0, &record, nullptr, nullptr, nullptr, nullptr, 0, 0));
        EXPECT_STREQ(gCreatureInfo->nextLine, "NEXT 7 TO 31");
    });
}

// A move above 165 is a warning that blinks; in a cross-generation trade it gets refusal 35, A does
// nothing and only B closes. Species above 151 give 34, mail 37; the same generation asks 31.
TEST_F(CreatureInfoTest, TradeQuestionsAndRefusals) {
    Run([&] {
        const struct {
            const char* what;
            uint8_t cartKind, species, move2, item;
            int32_t text;
            bool refusal;
            uint8_t warnings;
        } cases[] = {
            {"late move across", 1, 25, 200, 0, 35, true, 1 << 2},
            {"late species across", 1, 200, 45, 0, 34, true, 1},
            {"mail across", 1, 25, 45, kMailItem, 37, true, 0},
            {"late move, same generation", 5, 25, 200, 0, 31, false, 1 << 2},
        };
        for (int rate : {60, 50}) {
            Video_SetFrameRateForTests(rate);
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.what << " at " << rate);
                LabUi_ResetPanels();
                g_dismissed = 0;
                gLabShared.cartKind = c.cartKind;
                record = Record(c.species, 30, {33, c.move2});
                record.held_item = c.item;
                Open(3);
                EXPECT_EQ(gCreatureInfo->warnings, c.warnings);
                EXPECT_EQ(gCreatureInfo->refusal, c.refusal);
                EXPECT_EQ(std::string(gCreatureInfo->question).rfind(Msg(c.text), 0), 0u) << gCreatureInfo->question;
                if (c.warnings != 0) {
                    EXPECT_EQ(gCreatureInfo->warningStrip, 1u);
                    int16_t low = 255, high = 0;
                    for (int i = 0; i < 60; i++) {
                        const int16_t v = LabUi_StepPulse(&gCreatureInfo->warningBlink);
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                    EXPECT_EQ(low, 0);
                    EXPECT_EQ(high, 255);
                }
                Press(kA);
                EXPECT_EQ(g_dismissed, c.refusal ? 0 : 1);
                EXPECT_EQ(gCreatureInfoAnswer, c.refusal ? 0u : 1u);
                if (c.refusal) {
                    Press(kB);
                    EXPECT_EQ(g_dismissed, 1);
                    EXPECT_EQ(gCreatureInfoAnswer, 0u);
                    EXPECT_EQ(Sounds(), (std::vector<SoundEvent>{kSoundEventBack, kSoundEventLabPanelClose}));
                } else {
                    EXPECT_EQ(Sounds(), (std::vector<SoundEvent>{kSoundEventFinish, kSoundEventLabPanelClose}));
                }
            }
        }
    });
}

// The release question starts on no (36 when the creature holds an item); yes needs Left first.
TEST_F(CreatureInfoTest, TheReleaseQuestionStartsOnNo) {
    Run([&] {
        record.held_item = 5;
        Open(4);
        EXPECT_EQ(std::string(gCreatureInfo->question).rfind(Msg(36), 0), 0u);
        Press(kA);
        EXPECT_EQ(gCreatureInfoAnswer, 0u);
        EXPECT_EQ(Sounds(), (std::vector<SoundEvent>{kSoundEventLabBack, kSoundEventLabPanelClose}));
        Frames(20);
        EXPECT_EQ(g_closed, 1);

        LabUi_ResetPanels();
        record.held_item = 0;
        Open(4);
        EXPECT_EQ(std::string(gCreatureInfo->question).rfind(Msg(32), 0), 0u);
        Press(kLeft);
        Press(kA);
        EXPECT_EQ(gCreatureInfoAnswer, 1u);
        EXPECT_EQ(Sounds(),
                  (std::vector<SoundEvent>{kSoundEventLabCursor, kSoundEventFinish, kSoundEventLabPanelClose}));
    });
}

// Start opens the reordering; with one move A does nothing; with three, A picks the first, the
// cursor skips the empty slot and the second A hands both slots to the caller with sounds 93, 99.
TEST_F(CreatureInfoTest, ReorderingTheMoves) {
    Run([&] {
        for (int rate : {60, 50}) {
            CreatureInfo_Free();
            Video_SetFrameRateForTests(rate);
            ASSERT_TRUE(fragment37());
            SCOPED_TRACE(rate);
            LabUi_ResetPanels();
            g_swap = {};
            record = Record(25, 30, {33});
            Open(0);
            EXPECT_EQ(gCreatureInfo->blinkPeriod, rate == 60 ? 16 : 14);
            Press(kStart);
            Frames(20);
            ASSERT_EQ(gCreatureInfo->mode, kInfoReorder);
            Press(kA);
            Frames(5);
            EXPECT_EQ(gCreatureInfo->firstSlot, -1);
            EXPECT_EQ(g_swap.calls, 0);

            LabUi_ResetPanels();
            record = Record(25, 30, {33, 45, 0, 0});
            record.moves[3] = 52;
            record.moves[2] = 0;
            Open(0);
            Press(kStart);
            Frames(20);
            ASSERT_EQ(gCreatureInfo->mode, kInfoReorder);
            Press(kA);  // slot 0 first; the cursor moves to 1
            Frames(4);
            Press(kDown);  // past the empty slot 2 to 3
            Frames(1);
            KernelTesting::Recorder::Get().Clear();
            Press(kA);
            EXPECT_EQ(g_swap.calls, 1);
            EXPECT_EQ(g_swap.first, 0);
            EXPECT_EQ(g_swap.second, 3);
            EXPECT_EQ(Sounds(), (std::vector<SoundEvent>{kSoundEventPcAct, kSoundEventPcMark}));
        }
    });
}

// A C button on an empty slot is refused; on a move it opens the details, B closes them again.
TEST_F(CreatureInfoTest, MoveDetails) {
    Run([&] {
        Open(0);
        Press(0x0004);  // C-down: slot 2 is empty
        EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabRefused});
        Press(kCUp);
        Frames(20);
        EXPECT_EQ(gCreatureInfo->mode, kInfoMoveDetails);
        EXPECT_EQ(gCreatureInfo->firstSlot, 0);
        Press(kB);
        Frames(20);
        EXPECT_EQ(gCreatureInfo->mode, kInfoView);
        EXPECT_EQ(gCreatureInfo->trainerPane, 1u);
    });
}

// With every panel in use nothing opens and no callback runs.
TEST_F(CreatureInfoTest, AFullPanelPoolOpensNothing) {
    Run([&] {
        for (int i = 0; i < kLabPanelCount; i++) {
            ASSERT_LT(LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, nullptr, nullptr, 0, 0),
                      kLabPanelCount);
        }
        EXPECT_FALSE(CreatureInfo_Open(0, &record, Closed, Closed, Dismissed, MoveSwap, 0, 0));
        Frames(20);
        EXPECT_EQ(g_closed, 0);
        EXPECT_EQ(gCreatureInfoShown, nullptr);
    });
}

// The type icons by type number: the 18 images, none for other numbers; the egg hint's classes.
TEST(CreatureInfoTables, TypeIconsAndEggClasses) {
    const int expected[28] = {12, 5, 7, 13, 10, 15, -1, 0, 8, 16, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                              3,  6, 17, 9, 2,  14, 11, 1, 4};
    for (int t = 0; t < 28; t++) {
        EXPECT_EQ(CreatureInfo_TypeIconImage(t), expected[t]) << t;
    }
    EXPECT_EQ(CreatureInfo_TypeIconImage(28), -1);
    const struct {
        uint8_t cycles;
        int cls;
    } eggs[] = {{0, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {40, 3}, {41, 4}};
    for (const auto& e : eggs) {
        EXPECT_EQ(CreatureInfo_EggClass(e.cycles), e.cls) << int(e.cycles);
    }
}

}  // namespace
