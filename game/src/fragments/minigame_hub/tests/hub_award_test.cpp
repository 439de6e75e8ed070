// The board's winner show on the mini-game harness with fragment63 and the model-loader thread:
// the phase clock and the finish the board asks for, creatures taking turns on an empty or
// peopled stage (the species table given here for the synthetic model files 1 and 2), the
// ring of tokens, the confetti, the drop object's bounce and rise, and the lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "models/model_loader.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint8_t kSpeciesA = 1, kSpeciesB = 2, kNoRow = 3;

// Rows for species A and B (the loader's model files 1 and 2 of the synthetic image): normal
// animation 0, special animation 1, scale 0.5 and 0.25, placed at (0, 0, 0).
void PutSpeciesRows() {
    std::memset(gMgHubAwardSpecies, 0, sizeof gMgHubAwardSpecies);
    const float scales[2] = {0.5f, 0.25f};
    const uint8_t species[2] = {kSpeciesA, kSpeciesB};
    for (int k = 0; k < 2; k++) {
        uint32_t* row = &gMgHubAwardSpecies[13 * k];
        row[0] = species[k];
        row[4] = 1;
        std::memcpy(&row[7], &scales[k], 4);
    }
    for (float& d : gMgHubAwardDistances) {
        d = 700;
    }
}

class HubAward : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub", "models"});
        LoadCart(cart);
    }
    void WithShow(std::function<void(MgHubAward&)> body) {
        static std::function<void(MgHubAward&)> b;
        b = std::move(body);
        ASSERT_TRUE(RunOnGame([] {
            ModelLoader_StartThread();
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries() && Testing::LoadFragment(kLinkRange_fragment63)) {
                Testing::BuildMgContext(&gMgContext, {.kind = 1, .humans = 1});
                Archive_OpenCommon(295);
                PutSpeciesRows();
                Heap_PushRegion(HeapTag("CMLB"));
                static MgHubAward show;
                MgHubAward_Init(&show, &gMgContext);
                b(show);
                MgHubAward_Free(&show);
                MgHub_PopPageRegion(HeapTag("CMLB"));
            }
            Heap_PopRegion(HeapTag("mini"));
        }, std::chrono::seconds(60)));
    }
};

// The phase after each frame, run-length coded: {phase, frames}.
std::vector<std::pair<int, int>> Clock(MgHubAward& show, int frames, int finish_at = -1) {
    std::vector<std::pair<int, int>> runs;
    for (int f = 0; f < frames; f++) {
        if (f == finish_at) {
            MgHubAward_Finish(&show);
        }
        MgHubAward_Update(&show);
        if (runs.empty() || runs.back().first != show.phase) {
            runs.push_back({show.phase, 0});
        }
        runs.back().second++;
    }
    return runs;
}

TEST_F(HubAward, ThePhaseClockAndTheFinish) {
    WithShow([](MgHubAward& show) {
        static MgCreatureEntry entry;
        entry.creature.species = kSpeciesA;
        struct Case {
            const char* name;
            int finish_at;
            std::vector<std::pair<int, int>> runs;
        } cases[] = {
            {"no finish", -1, {{0, 14}, {1, 20}, {2, 150}, {3, 30}, {0, 15}, {1, 1}}},
            {"finish in the showing cuts it at once", 100, {{0, 14}, {1, 20}, {2, 66}, {4, 10}, {5, 120}}},
            {"finish while waiting: at the wait's end", 5, {{0, 14}, {4, 10}, {5, 206}}},
            {"finish while appearing: at its end", 20, {{0, 14}, {1, 20}, {4, 10}, {5, 186}}},
            {"finish while vanishing: at its end", 190, {{0, 14}, {1, 20}, {2, 150}, {3, 30}, {4, 10}, {5, 6}}},
        };
        for (const Case& k : cases) {
            MgHubAward_Free(&show);
            MgHubAward_Init(&show, &gMgContext);
            MgHubAward_SetEntry(&show, 0, 4, &entry, false, true);
            MgHubAward_Start(&show, 3);
            EXPECT_EQ(Clock(show, 230, k.finish_at), k.runs) << k.name;
        }
    });
}

// Nobody shown: the stage stays empty and no token circles for zero tokens, while the clock runs.
// Two shown kinds with rows take turns on stage, their models from the loader at their rows'
// scales; a kind won with but not shown, or of a species the table does not hold, never comes on.
TEST_F(HubAward, CreaturesTakeTurnsOnStageAndAnEmptyStageStaysEmpty) {
    WithShow([](MgHubAward& show) {
        static MgCreatureEntry entries[3];
        entries[0].creature.species = kSpeciesA;
        entries[1].creature.species = kSpeciesB;
        entries[2].creature.species = kNoRow;
        MgHubAward_Start(&show, 0);
        const MgActor& creature = show.creature_slot;
        for (int f = 0; f < 430; f++) {
            MgHubAward_Update(&show);
            EXPECT_EQ(show.on_stage, -1) << "nobody shown: the stage stays empty";
            EXPECT_EQ(creature.model.node.flags & kNodeActive, 0);
        }
        EXPECT_EQ(show.phase, 0) << "the clock still runs: two whole rounds";
        EXPECT_EQ(show.tokens.pool.count, 0) << "no ring for zero tokens";

        MgHubAward_Free(&show);
        MgHubAward_Init(&show, &gMgContext);
        MgHubAward_SetEntry(&show, 0, 2, &entries[0], true, true);
        MgHubAward_SetEntry(&show, 0, 9, &entries[1], false, true);
        MgHubAward_SetEntry(&show, 0, 5, &entries[1], false, false);
        MgHubAward_SetEntry(&show, 0, 12, &entries[2], false, true);
        MgHubAward_Start(&show, 4);
        EXPECT_EQ(show.tokens.pool.count, 4);
        std::vector<int> shown;
        std::vector<float> scales;
        for (int f = 0; f < 3 * 215 - 1; f++) {
            MgHubAward_Update(&show);
            if (show.on_stage >= 0 && (shown.empty() || shown.back() != show.on_stage)) {
                shown.push_back(show.on_stage);
            }
            if (show.phase == 2) {
                ASSERT_NE(creature.model.node.first_child, nullptr) << "the loader's model on stage";
                EXPECT_NE(creature.model.node.flags & kNodeActive, 0) << "shown while its alpha is above 0";
                if (scales.empty() || scales.back() != creature.model.scale.x) {
                    scales.push_back(creature.model.scale.x);
                }
                int i = 0;
                for (const MgActor* t = show.tokens.pool.oldest; t != nullptr; t = t->newer, i++) {
                    EXPECT_NEAR(t->model.position.x * t->model.position.x + t->model.position.z * t->model.position.z,
                                125.0f * 125.0f, 1.0f)
                        << "the full ring while showing";
                    EXPECT_EQ(t->model.position.y, 55);
                }
                EXPECT_EQ(i, 4);
            }
        }
        EXPECT_EQ(shown, (std::vector<int>{2, 9, 2}));
        EXPECT_EQ(scales, (std::vector<float>{0.5f, 0.25f, 0.5f}));
    });
}

// The drop object falls in depth from 500 and comes to rest at 0 by damped bounces; when the show
// starts it rises and leaves above 360. 32 confetti pieces fade with the phases, a second batch
// keeps its alpha, and every piece stays within x -200..200 and falls back to the top below -200.
TEST_F(HubAward, TheDropObjectAndTheConfetti) {
    WithShow([](MgHubAward& show) {
        MgHubAward_StartDrop(&show);
        ASSERT_EQ(show.confetti.count, 1);
        MgActor* drop = show.confetti.oldest;
        EXPECT_EQ(drop->model.position.z, 500);
        float lowest = 500;
        bool bounced = false;
        for (int f = 0; f < 300; f++) {
            const float before = drop->model.position.z;
            MgHubAward_Update(&show);
            lowest = std::min(lowest, drop->model.position.z);
            bounced = bounced || drop->model.position.z > before;
        }
        EXPECT_EQ(lowest, 0.0f) << "never below the floor";
        EXPECT_TRUE(bounced);
        EXPECT_LT(drop->model.position.z, 1.0f) << "at rest after its bounces";

        MgHubAward_Start(&show, 0);
        EXPECT_EQ(show.confetti.count, 33) << "32 pieces beside the drop object";
        int frames = 0;
        while ((drop->flags & kMgActorLive) != 0 && frames < 100) {
            MgHubAward_Update(&show);
            frames++;
        }
        EXPECT_EQ(show.confetti.count, 32) << "the drop object rose away";
        EXPECT_LT(frames, 15);
        MgHubAward_StartConfetti(&show);
        EXPECT_EQ(show.confetti.count, 33) << "one slot was free for the second batch";
        for (int f = 0; f < 600; f++) {
            MgHubAward_Update(&show);
            for (const MgActor* a = show.confetti.oldest; a != nullptr; a = a->newer) {
                const auto* piece = static_cast<const MgHubAwardPiece*>(a->data);
                ASSERT_GE(a->model.position.x, -200.0f);
                ASSERT_LE(a->model.position.x, 200.0f);
                ASSERT_GE(a->model.position.y, -202.0f);
                if (piece->kind == 2) {
                    ASSERT_EQ(a->model.fade, 255) << "the second batch keeps its alpha";
                } else {
                    ASSERT_EQ(a->model.fade, MgHubAward_Alpha(&show));
                }
            }
        }
    });
}

// The light cone's colour follows the fading's shade; the second light plays to frame 30 and waits
// there while the creature appears and shows.
TEST_F(HubAward, TheLightsFollowThePhases) {
    WithShow([](MgHubAward& show) {
        MgHubAward_Start(&show, 0);
        ASSERT_EQ(show.lights.count, 2);
        ASSERT_NE(show.light_actor, nullptr);
        for (int f = 0; f < 60; f++) {
            MgHubAward_Update(&show);
            EXPECT_EQ(show.light_actor->model.fade, 255);
            EXPECT_EQ(show.light_actor->model.blend_color >> 24, uint32_t(220 * MgHubAward_Shade(&show) / 255))
                << "phase " << show.phase;
        }
    });
}

}  // namespace
