// The board's winner show on its own: the phase clock, the finish the board asks for, the ring of
// tokens and a stage with nobody to show.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"

namespace {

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

TEST(HubAward, ThePhaseClockAndTheFinish) {
    static MgContext context;
    static MgCreatureEntry entry;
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
        MgHubAward show;
        MgHubAward_Init(&show, &context);
        MgHubAward_SetEntry(&show, 0, 4, &entry, false, true);
        MgHubAward_Start(&show, 3);
        EXPECT_EQ(Clock(show, 230, k.finish_at), k.runs) << k.name;
    }
}

TEST(HubAward, TheRingAndAnEmptyStage) {
    static MgContext context;
    static MgCreatureEntry entries[2];
    MgHubAward show;
    MgHubAward_Init(&show, &context);
    MgHubAward_Start(&show, 0);
    for (int f = 0; f < 430; f++) {
        MgHubAward_Update(&show);
        EXPECT_EQ(show.on_stage, -1) << "nobody shown: the stage stays empty";
    }
    EXPECT_EQ(show.phase, 0) << "the clock still runs: two whole rounds";
    for (const Vec3f& t : show.token_place) {
        EXPECT_EQ(t.x, 0);
        EXPECT_EQ(t.y, 0) << "no ring for zero tokens";
    }
    // Two shown kinds take turns; a kind won with but not shown never comes on stage.
    MgHubAward_Init(&show, &context);
    MgHubAward_SetEntry(&show, 0, 2, &entries[0], true, true);
    MgHubAward_SetEntry(&show, 0, 9, &entries[1], false, true);
    MgHubAward_SetEntry(&show, 0, 5, &entries[1], false, false);
    MgHubAward_Start(&show, 4);
    std::vector<int> shown;
    for (int f = 0; f < 3 * 215 - 1; f++) {
        MgHubAward_Update(&show);
        if (show.on_stage >= 0 && (shown.empty() || shown.back() != show.on_stage)) {
            shown.push_back(show.on_stage);
        }
        if (show.phase == 2) {
            const Vec3f& t = show.token_place[1];
            EXPECT_NEAR(t.x * t.x + t.z * t.z, 125.0f * 125.0f, 1.0f) << "the full ring while showing";
            EXPECT_EQ(t.y, 55);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 9, 2}));
}

}  // namespace
