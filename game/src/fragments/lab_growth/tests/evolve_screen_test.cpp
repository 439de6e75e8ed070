// The evolution screen over a fake model view, driven through the lab panels frame by frame: a
// trade without a target, the cancelled change, A skipping the hold, the nickname rule and the HP
// gain, the held items after a trade, the learning with a full move list and the first-generation
// warning, and the starts that end at once.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/model_table.h"
#include "data/species.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "synth_cart/Areas.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000;

struct FakeView {
    std::vector<int> shownSpecies;
    int loadedAnimation = -1;
    int speed = -1;
    int started = -1;
    void (*background)(ModelView*) = nullptr;
};
FakeView g_view;
ModelView* const kView = reinterpret_cast<ModelView*>(&g_view);

EvolveViewOps FakeOps() {
    EvolveViewOps ops{};
    ops.create = [](int32_t, int32_t) { return kView; };
    ops.setCreature = [](ModelView*, const CreatureRecord* c) { g_view.shownSpecies.push_back(c->species); };
    ops.render = [](ModelView*) -> void* { return nullptr; };
    ops.loadAnimation = [](ModelView*, int32_t a) { g_view.loadedAnimation = a; };
    ops.setAnimationSpeed = [](ModelView*, int32_t s) { g_view.speed = s; };
    ops.startAnimation = [](ModelView*, int32_t a) { g_view.started = a; };
    ops.animationFinished = [](ModelView*) { return true; };
    ops.playingAnimation = [](ModelView*) { return g_view.loadedAnimation; };
    ops.setControl = [](ModelView*, uint8_t, bool) {};
    ops.setBackground = [](ModelView*, void (*b)(ModelView*)) { g_view.background = b; };
    ops.videoIdle = [] { return true; };
    return ops;
}

int g_finished, g_closed, g_opened;

class EvolveScreenTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-growth"});
        LoadCart(cart);
        TheFakes().cart.kind[1] = 5;
    }
    // The body on the game thread (the target's animation byte is read from the image there).
    void Run(const std::function<void()>& body) {
        ASSERT_TRUE(RunOnGame([&] {
            gLabShared.cartKind = 5;
            gLabShared.port = 1;
            g_view = {};
            g_finished = g_closed = g_opened = 0;
            gEvolveViewOps = FakeOps();
            LabUi_ResetPanels();
            body();
        }));
    }
    void TearDown() override {
        gEvolveViewOps = Evolve_DefaultViewOps();
        Testing::LabTest::TearDown();
    }
    static CreatureRecord Creature(uint8_t species, uint8_t level, std::vector<uint8_t> moves = {}) {
        CreatureRecord c{};
        c.species = species;
        c.level = level;
        EXPECT_LE(moves.size(), std::size(c.moves));
        for (size_t i = 0; i < moves.size() && i < std::size(c.moves); i++) {
            c.moves[i] = moves[i];
        }
        c.experience = Creature_ExpForLevel(species, level);
        Creature_CalcStats(&c);
        c.hp = uint16_t(c.max_hp - 5);
        std::snprintf(c.nickname, sizeof c.nickname, "BUDDY");
        return c;
    }
    uint8_t Start(EvolutionCause cause, CreatureRecord* c, int32_t warn = 0) {
        EXPECT_TRUE(Evolve_Open());
        return Evolve_Start(cause, c, 1, warn, [] { g_opened++; }, [] { g_closed++; Evolve_Close(); },
                            [] { g_finished++; }, 0);
    }
    static void Frame(uint16_t pressed = 0) {
        Testing::PadRecord(0).pressed = pressed;
        LabUi_UpdatePanels();
        Evolve_Poll();
    }
    // Frames until the predicate holds (false after the limit); `press` gives each frame's buttons.
    static bool RunUntil(const std::function<bool()>& done, int limit = 3000,
                         const std::function<uint16_t()>& press = [] { return uint16_t(0); }) {
        for (int i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            Frame(press());
        }
        return done();
    }
    static int State() { return gEvolveScreen != nullptr ? gEvolveScreen->state : -1; }
    // Presses A once the screen waits in the given state (after its text has come up).
    static bool AnswerIn(int state, uint16_t button = kA) {
        const bool timed = state == 4 || state == 5;
        if (!RunUntil([&] { return State() == state && (!timed || gEvolveScreen->timer == 0); })) {
            return false;
        }
        Frame(button);
        return true;
    }
    static bool Over() { return gEvolveScreen == nullptr; }
    SynthCart::Cart cart;
};

// The learning messages' arrow comes from sprite file 53, and the model view stands the creature
// on the lab's backdrop.
TEST_F(EvolveScreenTest, OpenLoadsTheArrowAndGivesTheViewTheBackdrop) {
    Run([&] {
        Archive_OpenCommon(kAssetSprites | kAssetMessages);  // as the lab mode opens them
        ASSERT_TRUE(Evolve_Open());
        EXPECT_NE(Sprite_Get(kEvolveArrowSprites, 0), nullptr);
        EXPECT_NE(Sprite_Get(kEvolveArrowSprites, SynthCart::kSynthArrowFrames[5]), nullptr);
        EXPECT_EQ(g_view.background, LabUi_DrawBackdropForScreen);
        Evolve_Close();
    });
}

TEST_F(EvolveScreenTest, TradeWithoutTargetShowsItsMessageAndEndsUnchanged) {
    Run([&] {
        CreatureRecord c = Creature(10, 30);
        const CreatureRecord before = c;
        EXPECT_EQ(Start(0, &c), 0);
        EXPECT_EQ(gEvolveScreen->next, 5);
        EXPECT_EQ(gEvolveScreen->dx, -26);
        int frames = 0;
        ASSERT_TRUE(RunUntil([&] { frames++; return State() == 5; }));
        EXPECT_GE(frames, 30);  // the one-second wait
        EXPECT_EQ(gEvolveScreen->timer, 12);  // 0.4 s more before A or B counts
        Frame(kA);
        EXPECT_EQ(State(), 5);
        ASSERT_TRUE(RunUntil([] { return gEvolveScreen->timer == 0; }));
        Frame(kB);
        EXPECT_EQ(g_finished, 1);
        ASSERT_TRUE(RunUntil(Over, 40));
        EXPECT_EQ(g_closed, 1);
        EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
    });
}

TEST_F(EvolveScreenTest, CancelledChangeKeepsTheCreature) {
    Run([&] {
        CreatureRecord c = Creature(2, 16);
        const CreatureRecord before = c;
        EXPECT_EQ(Start(1, &c), 8);
        ASSERT_TRUE(RunUntil([] { return State() == 2; }));
        Frame(kB);
        EXPECT_EQ(State(), 1);
        EXPECT_EQ(gEvolveScreen->step, -1);
        const int16_t amplitude = gEvolveScreen->amplitude;
        int frames = 0;
        ASSERT_TRUE(RunUntil([&] { frames++; return State() == 4; }));
        EXPECT_EQ(frames, 60 + 1);  // back over T2 frames
        EXPECT_LT(amplitude, 240);
        EXPECT_EQ(gEvolveScreen->amplitude, 0);
        EXPECT_NE(gEvolveScreen->flags & kEvolveCancelled, 0);
        ASSERT_TRUE(RunUntil([] { return gEvolveScreen->timer == 0; }));
        Frame(kA);
        ASSERT_TRUE(RunUntil(Over, 40));
        EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
    });
}

TEST_F(EvolveScreenTest, ChangeRenamesOnlyTheSpeciesNameAndGainsHp) {
    Run([&] {
        for (bool named : {true, false}) {
            g_finished = 0;
            CreatureRecord c = Creature(2, 16);
            if (named) {
                std::snprintf(c.nickname, sizeof c.nickname, "%s", Text_GetSpeciesName(2));
            }
            const std::string oldName = c.nickname;
            const uint16_t oldMax = c.max_hp, oldHp = c.hp;
            Start(1, &c);
            EXPECT_EQ(gEvolveScreen->t1, 600);
            EXPECT_EQ(gEvolveScreen->phaseStep, 4096);
            ASSERT_TRUE(RunUntil([] { return State() == 2; }));
            Frame(kA);  // skips the rest of the hold
            EXPECT_EQ(gEvolveScreen->step, (600 - 60) / 60);
            ASSERT_TRUE(RunUntil([] { return State() == 3; }, 80));
            EXPECT_EQ(c.species, 8);
            EXPECT_EQ(c.nickname, named ? std::string(Text_GetSpeciesName(8)) : oldName);
            EXPECT_STREQ(fragment38(), oldName.c_str());
            EXPECT_EQ(c.hp, oldHp + c.max_hp - oldMax);
            EXPECT_EQ(g_view.shownSpecies.back(), 8);
            ASSERT_TRUE(RunUntil([] { return State() == 4; }));
            EXPECT_EQ(g_view.speed, 0x10000);
            // Level 16 of species 8 offers moves 50, 170 and 51 (kind 5): each is learnt in turn.
            ASSERT_TRUE(AnswerIn(4));
            EXPECT_EQ(g_view.started, 1);
            for (uint8_t move : {50, 170, 51}) {
                ASSERT_TRUE(AnswerIn(6)) << int(move);
            }
            ASSERT_TRUE(RunUntil(Over, 60));
            EXPECT_EQ(c.moves[0], 50);
            EXPECT_EQ(c.moves[1], 170);
            EXPECT_EQ(c.moves[2], 51);
            EXPECT_EQ(c.pp[1], Move_GetBasePp(170));
            EXPECT_EQ(g_finished, 1);
        }
    });
}

// The change's animation is the byte at 0x13B0 of the target's species record, 0 when the record
// ends before it.
TEST_F(EvolveScreenTest, TradeClearsTheHeldItemOfTheItemTargetsOnly) {
    Run([&] {
        for (auto [species, item, target, kept, animation] :
             {std::tuple{61, 82, 186, 0, int(SynthCart::kSynthTradeAnimation)}, {64, 7, 65, 7, 0}}) {
            CreatureRecord c = Creature(uint8_t(species), 40);
            c.held_item = uint8_t(item);
            EXPECT_EQ(Start(0, &c), target);
            EXPECT_EQ(gEvolveScreen->targetAnimation, animation);
            ASSERT_TRUE(RunUntil([] { return State() == 4; }));
            EXPECT_EQ(g_view.loadedAnimation, animation);
            EXPECT_EQ(c.species, target);
            EXPECT_EQ(c.held_item, kept);
            ASSERT_TRUE(RunUntil([] { return gEvolveScreen->timer == 0; }));
            Frame(kA);
            ASSERT_TRUE(RunUntil(Over, 60));
        }
    });
}

// Level 16 of species 8 with four moves: yes to make room, the forget list, a slot, yes to forget.
TEST_F(EvolveScreenTest, FullMoveListForgetsTheChosenSlot) {
    Run([&] {
        CreatureRecord c = Creature(8, 16, {33, 45, 22, 51});
        Start(1, &c);  // no target, but moves at the level
        EXPECT_EQ(gEvolveScreen->pendingMove, 50);
        EXPECT_EQ(gEvolveScreen->next, 7);
        ASSERT_TRUE(AnswerIn(7));
        ASSERT_TRUE(AnswerIn(8));
        ASSERT_TRUE(RunUntil([] { return State() == 9 && gEvolveScreen->yesNo.panel != nullptr &&
                                         gEvolveScreen->yesNo.panel->state == kLabPanelOpen; }));
        Frame(kA);  // yes: make room
        ASSERT_TRUE(RunUntil([] { return State() == 13 && gEvolveScreen->forget.panel != nullptr &&
                                         gEvolveScreen->forget.panel->state == kLabPanelOpen; }));
        Frame(0x0400);
        Frame(0x0400);
        EXPECT_EQ(gEvolveScreen->forget.cursor, 2);
        Frame(kA);
        EXPECT_EQ(gEvolveForgetSlot, 2);
        ASSERT_TRUE(RunUntil([] { return State() == 14 && gEvolveScreen->yesNo.panel->state == kLabPanelOpen; }));
        Frame(kA);  // yes: forget it
        ASSERT_TRUE(RunUntil([] { return State() == 6; }));
        EXPECT_EQ(c.moves[2], 50);
        EXPECT_EQ(c.pp[2], Move_GetBasePp(50));
        EXPECT_EQ(c.moves[3], 51);
        // 170 next: B in the list and yes to give up: not learnt.
        Frame(kA);
        ASSERT_TRUE(AnswerIn(7));
        ASSERT_TRUE(AnswerIn(8));
        ASSERT_TRUE(RunUntil([] { return State() == 9 && gEvolveScreen->yesNo.panel->state == kLabPanelOpen; }));
        Frame(kA);
        ASSERT_TRUE(RunUntil([] { return State() == 13 && gEvolveScreen->forget.panel->state == kLabPanelOpen; }));
        Frame(kB);
        ASSERT_TRUE(RunUntil([] { return State() == 11 && gEvolveScreen->yesNo.panel != nullptr &&
                                         gEvolveScreen->yesNo.panel->state == kLabPanelOpen; }));
        Frame(kA);  // yes: give up
        ASSERT_TRUE(RunUntil([] { return State() == 10; }));
        Frame(kA);
        ASSERT_TRUE(RunUntil(Over, 60));
        EXPECT_EQ(c.moves[0], 33);
        EXPECT_EQ(c.moves[1], 45);
        EXPECT_EQ(c.moves[2], 50);
        EXPECT_EQ(c.moves[3], 51);  // 51 was known, so it is not offered
    });
}

// The warning before a move above 165 on a creature that still fits a first-generation cartridge.
TEST_F(EvolveScreenTest, FirstGenerationWarning) {
    Run([&] {
        for (bool yes : {true, false}) {
            CreatureRecord c = Creature(8, 16, {50});
            TheFakes().cart.kind[1] = 7;  // mask 0x08: 50, 170, 51
            Start(1, &c, 1);
            EXPECT_EQ(gEvolveScreen->pendingMove, 170);  // 50 is known, 60 not for this edition
            EXPECT_EQ(gEvolveScreen->next, 7);
            ASSERT_TRUE(AnswerIn(7));
            ASSERT_TRUE(RunUntil([] { return State() == 12 && gEvolveScreen->yesNo.panel->state == kLabPanelOpen; }));
            if (!yes) {
                Frame(0x0400);
            }
            Frame(kA);
            ASSERT_TRUE(RunUntil([&] { return State() == (yes ? 6 : 10); }));
            Frame(kA);
            ASSERT_TRUE(AnswerIn(6));  // 51
            ASSERT_TRUE(RunUntil(Over, 60));
            EXPECT_EQ(c.moves[1], yes ? 170 : 51);
        }
    });
}

TEST_F(EvolveScreenTest, StartsWithNothingToShowEndAtOnce) {
    Run([&] {
        struct Row {
            EvolutionCause cause;
            uint8_t species, level;
        } rows[] = {{1, 10, 30}, {2, 10, 30}, {7, 30, 30}};
        for (const Row& row : rows) {
            CreatureRecord c = Creature(row.species, row.level);
            const CreatureRecord before = c;
            Start(row.cause, &c);
            Frame();
            ASSERT_TRUE(RunUntil(Over, 20)) << row.cause;
            EXPECT_EQ(g_finished, 1);
            EXPECT_EQ(g_closed, 1);
            EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
            g_finished = g_closed = 0;
        }
        // Item cause 4 with a target runs.
        CreatureRecord young = Creature(25, 30);
        EXPECT_EQ(Start(4, &young), 26);
        ASSERT_TRUE(RunUntil([] { return State() == 4; }));
        EXPECT_EQ(young.species, 26);
    });
}

// No room for the screen (the record, or the panel): the exchange still gets its finish and
// closed callbacks, one frame later.
TEST_F(EvolveScreenTest, ScreenThatCannotOpenStillFinishes) {
    Run([&] {
        CreatureRecord c = Creature(64, 30);
        for (int i = 0; i < kLabPanelCount; i++) {
            LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 0, 0);
        }
        Start(0, &c);
        EXPECT_EQ(g_finished, 0);
        Evolve_Poll();
        EXPECT_EQ(g_finished, 1);
        EXPECT_EQ(g_closed, 1);
        EXPECT_EQ(gEvolveScreen, nullptr);
        EXPECT_EQ(c.species, 64);

        LabUi_ResetPanels();
        g_finished = g_closed = 0;
        std::vector<void*> taken;
        while (void* p = Heap_AllocScratch(256)) {
            taken.push_back(p);
        }
        EXPECT_FALSE(Evolve_Open());
        EXPECT_EQ(Evolve_Start(0, &c, 1, 0, LabUi_Nop, [] { g_closed++; }, [] { g_finished++; }, 0), 0);
        Evolve_Poll();
        EXPECT_EQ(g_finished, 1);
        EXPECT_EQ(g_closed, 1);
        Evolve_Close();
        for (void* p : taken) {
            Heap_FreeScratch(p);
        }
    });
}

}  // namespace
